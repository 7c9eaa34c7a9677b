/*
 * Turns a tree of trigger nodes into the text of one plain Verilog module, and works out the
 * pipeline latencies by which several trees are lined up. For a module,
 * create_advanced_trigger_hdl checks the name and the root, lets WRITER walk the tree, and then
 * hands the finished text to write_file. The walk takes inputs before their readers and gives each
 * node a number, from which the names of its wire and helper registers are formed. Ports and
 * statements collect in the writer during that walk, so its text is complete only after a
 * successful run. The first failure stops the work and leaves its reason in a message kept per
 * thread.
 */
#include "crum_advanced_trigger_utility.h"

#include "fio.h"
#include "fio_quote.h"
#include "fio_replacing_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>


namespace {
// Visits every node below and including root in post order (inputs before the node that
// reads them), without recursion, so deep trees cannot exhaust the stack. The visit
// returns false to stop the walk; the result says whether the walk ran to its end.
template <typename VISIT>
bool visit_post_order(const CRUM_ADVANCED_TRIGGER_BASE* root, VISIT&& visit)
{
    // One node still in progress: next is the index of the input to descend into, so a node is
    // handed to visit only after next has passed its last input.
    struct FRAME {
        const CRUM_ADVANCED_TRIGGER_BASE* node;
        int next;
    };
    // The root must not be null, as its frame is read at once. No set of visited nodes is kept: a
    // node reached along two paths is visited once for each.
    std::vector<FRAME> stack{{root, 0}};
    while (!stack.empty()) {
        FRAME& top = stack.back();
        if (top.next < top.node->get_input_count()) {
            const CRUM_ADVANCED_TRIGGER_BASE* input = top.node->get_input_connection_at(top.next++);
            if (input) {
                // push_back may move the frames and leave top dangling, so next was already
                // advanced above and the loop starts over without touching top again.
                stack.push_back({input, 0});
            }
            continue;
        }
        // The node is copied out before the pop, which destroys the frame that top refers to.
        const CRUM_ADVANCED_TRIGGER_BASE* done = top.node;
        stack.pop_back();
        if (!visit(done)) {
            return false;
        }
    }
    return true;
}

// Each thread has its own message, so threads that create modules at the same time do not
// overwrite each other's.
thread_local std::string g_last_error;

// These two names are ports of the written module, and custom() also expects them as port names of
// the module it instantiates.
const char* const CLOCK = "acq_clk";
const char* const OUTPUT = "trigger_out";
// Starts every name the writer makes up; a letter or word and a number follow, as in crum_n4 for
// the wire of node 4. port() keeps design names with this start out of the module, so the two sets
// cannot collide.
const char* const PREFIX = "crum_";
const size_t MAX_MODULE_NAME = 1024;

bool is_identifier(const std::string& name)
{
    // The empty test has to come first, because name[0] is read below.
    if (name.empty() || name.size() > MAX_MODULE_NAME) {
        return false;
    }
    const auto word = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!word(name[0])) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [&](char c) { return word(c) || (c >= '0' && c <= '9'); });
}

// Any printable name becomes an escaped identifier; blanks and control characters cannot.
bool escape_identifier(const std::string& name, std::string* out)
{
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Verilog ends an escaped identifier at the first blank, so the accepted range 0x21 to
        // 0x7e leaves out the space. For the same reason the result carries a trailing blank that
        // belongs to it: clk.a becomes \clk.a followed by a space, and without it the next comma
        // or bracket would join the name.
        if (u < 0x21 || u > 0x7e) {
            return false;
        }
    }
    *out = "\\" + name + " ";
    return true;
}

// Width 8 gives "[7:0] " and width 1 gives nothing, so a one-bit signal is declared as a scalar.
// The trailing blank lets the result stand directly before a name.
std::string range(int width)
{
    return width > 1 ? "[" + std::to_string(width - 1) + ":0] " : std::string();
}

// Widths below 1 count as 1, which keeps the ranges and the modulo in shift() valid.
int width_of(const CRUM_ADVANCED_TRIGGER_BASE* node)
{
    return std::max(1, node->get_width());
}

// A literal of width bits holding the low bits of value (sign-extended when negative).
std::string literal(long long value, bool negative, int width)
{
    char hex[32];
    unsigned long long bits = static_cast<unsigned long long>(value);
    // Shifting a 64-bit value by 64 is undefined in C++, so the mask is built only for smaller
    // widths. With width 4, the value -1 is cut to f and written as 4'hf.
    if (width < 64) {
        bits &= (1ULL << width) - 1;
    }
    std::snprintf(hex, sizeof(hex), "%llx", bits);
    if (width <= 64) {
        return std::to_string(width) + "'h" + hex;
    }
    // The value supplies only 64 bits, so the bits above them are a replicated sign. Width 70 and
    // a negative value give {{6{1'b1}}, 64'h...}.
    const std::string fill = "{" + std::to_string(width - 64) + "{1'b" + (negative ? "1" : "0") + "}}";
    return "{" + fill + ", 64'h" + hex + "}";
}

const char* logical_operator(CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION operation)
{
    switch (operation) {
    case CRUM_LTYPE_AND:
    case CRUM_LTYPE_NAND:
        return " & ";
    case CRUM_LTYPE_OR:
    case CRUM_LTYPE_NOR:
        return " | ";
    // Exclusive or, its negation and NOT end here. For a NOT over one input the operator is never
    // written, since it only goes between two inputs.
    default:
        return " ^ ";
    }
}

bool is_negated(CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION operation)
{
    return operation == CRUM_LTYPE_NAND || operation == CRUM_LTYPE_NOR || operation == CRUM_LTYPE_XNOR ||
           operation == CRUM_LTYPE_NOT;
}

// Collects one module: run() fills the ports and the body, then text() wraps them in the module
// frame. The ids, ports and body are never cleared, so each module needs a fresh writer.
class WRITER {
public:
    bool run(const CRUM_ADVANCED_TRIGGER_OUTPUT* root)
    {
        return number(root);
    }

    std::string text(const std::string& module, int latency, bool encrypt) const
    {
        std::ostringstream out;
        out << "// " << module << ".v: advanced trigger condition of a logic analyzer level.\n"
            << "// Written as plain text: this writer holds no encryption key"
            << (encrypt ? ", so the encryption that was asked for is not applied" : "") << ".\n"
            << "module " << module << " #(\n"
            << "    parameter PIPELINE_LATENCY = " << latency << "\n"
            << ") (\n"
            << "    input wire " << CLOCK << ",\n";
        // Ports appear in the order of their first use rather than in the map's arbitrary order,
        // so the same tree gives the same text. Every line here can end in a comma because the
        // output port always follows.
        for (const std::string& port : m_port_order) {
            out << "    input wire " << m_ports.at(port) << ",";
            auto comment = m_comments.find(port);
            if (comment != m_comments.end()) {
                out << "  // " << comment->second;
            }
            out << "\n";
        }
        out << "    output wire " << OUTPUT << "\n"
            << ");\n";
        out << m_body.str();
        out << "endmodule\n";
        return out.str();
    }

    const std::string& error() const { return m_error; }

private:
    // Post order, so that every wire is declared before a statement reads it.
    bool number(const CRUM_ADVANCED_TRIGGER_BASE* node)
    {
        return visit_post_order(node, [this](const CRUM_ADVANCED_TRIGGER_BASE* done) {
            // The number is taken before the node is inserted, so the first one is 0. It must be
            // stored before statement() runs, because wire() looks it up there.
            const int id = static_cast<int>(m_ids.size());
            m_ids[done] = id;
            return statement(done, id);
        });
    }

    std::string wire(const CRUM_ADVANCED_TRIGGER_BASE* node) const
    {
        return PREFIX + std::string("n") + std::to_string(m_ids.at(node));
    }

    std::string input(const CRUM_ADVANCED_TRIGGER_BASE* node, int index) const
    {
        // An input left unconnected reads as constant 0, so the statement that uses it is still
        // complete.
        const CRUM_ADVANCED_TRIGGER_BASE* in = node->get_input_connection_at(index);
        return in ? wire(in) : std::string("1'b0");
    }

    // The port of a design node: its escaped name, or a made-up one (with the name in a
    // comment) for a name that Verilog cannot spell or that the module uses itself.
    bool port(const std::string& name, std::string* identifier)
    {
        // One name maps to one port: input nodes and the node names of an IMBPM that agree share
        // it, and it is declared once.
        auto found = m_ports.find(name);
        if (found != m_ports.end()) {
            *identifier = found->second;
            return true;
        }
        std::string escaped;
        const bool reserved =
            name == CLOCK || name == OUTPUT || name.compare(0, std::strlen(PREFIX), PREFIX) == 0;
        if (reserved || !escape_identifier(name, &escaped)) {
            // The number of ports so far makes the name unique, as each new port raises it by one:
            // a reserved name met as the third port becomes crum_port2.
            escaped = PREFIX + std::string("port") + std::to_string(m_port_order.size());
            std::string shown = name;
            for (char& c : shown) {
                const unsigned char u = static_cast<unsigned char>(c);
                // The shown name goes into a one-line comment, so a line break inside it would
                // spill the rest of the name into the Verilog code.
                c = u < 0x20 || u == 0x7f ? '?' : c;
            }
            m_comments[name] = shown;
        }
        m_ports[name] = escaped;
        m_port_order.push_back(name);
        *identifier = escaped;
        return true;
    }

    // The combinational value of the node, or false with the reason.
    bool expression(const CRUM_ADVANCED_TRIGGER_BASE* node, int id, std::string* out)
    {
        // Pattern, counter and custom nodes also append their own declarations to m_body here; the
        // text left in out only refers to them.
        const int count = node->get_input_count();
        std::string joined;
        switch (node->get_node_kind()) {
        case CRUM_NODE_KIND_OUTPUT:
            *out = input(node, 0);
            return true;
        case CRUM_NODE_KIND_INPUT_NODE:
            return port(node->get_name(), out);
        case CRUM_NODE_KIND_INPUT_BUS:
            // A Verilog concatenation lists the most significant bit first, so the inputs are
            // joined from last to first and input 0 becomes the lowest bit: three inputs give
            // {input 2, input 1, input 0}.
            for (int i = count - 1; i >= 0; --i) {
                joined += input(node, i) + (i > 0 ? ", " : "");
            }
            *out = "{" + (joined.empty() ? std::string("1'b0") : joined) + "}";
            return true;
        case CRUM_NODE_KIND_INPUT_CONSTANT:
        case CRUM_NODE_KIND_INPUT_VARIABLE: {
            const auto* value = static_cast<const CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT*>(node);
            *out = literal(value->get_value(), value->is_negative(), width_of(node));
            return true;
        }
        case CRUM_NODE_KIND_COMPARE_CONSTANT:
        case CRUM_NODE_KIND_COMPARE_VARIABLE: {
            const auto* compare = static_cast<const CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT*>(node);
            // Indexed by the operation's value, so the order must match the comparison enumeration
            // up to CRUM_CTYPE_NOT_EQUAL_TO.
            static const char* const operators[] = {" > ", " >= ", " < ", " <= ", " == ", " != "};
            const int operation = compare->get_operation();
            // The two constant results have no operator in the table, so they are settled before
            // the range check and the lookup.
            if (operation == CRUM_CTYPE_FALSE || operation == CRUM_CTYPE_TRUE) {
                *out = operation == CRUM_CTYPE_TRUE ? "1'b1" : "1'b0";
                return true;
            }
            if (operation < 0 || operation > CRUM_CTYPE_NOT_EQUAL_TO) {
                m_error = "a comparison has an unknown operation";
                return false;
            }
            // Verilog compares as signed only when both operands are signed, so the cast is put on
            // both sides or on neither.
            const bool s = compare->get_signed_mode();
            const std::string a = s ? "$signed(" + input(node, 0) + ")" : input(node, 0);
            const std::string b = s ? "$signed(" + input(node, 1) + ")" : input(node, 1);
            *out = "(" + a + operators[operation] + b + ")";
            return true;
        }
        case CRUM_NODE_KIND_LOGICAL:
        case CRUM_NODE_KIND_BITWISE: {
            const auto operation = node->get_node_kind() == CRUM_NODE_KIND_LOGICAL
                                       ? static_cast<const CRUM_ADVANCED_TRIGGER_LOGICAL*>(node)->get_operation()
                                       : static_cast<const CRUM_ADVANCED_TRIGGER_BITWISE*>(node)->get_operation();
            // Inputs a, b and c under NAND give ~(a & b & c): the operator joins them and the
            // negation is applied once around the whole.
            for (int i = 0; i < count; ++i) {
                joined += (i > 0 ? logical_operator(operation) : "") + input(node, i);
            }
            if (joined.empty()) {
                joined = "1'b0";
            }
            *out = is_negated(operation) ? "~(" + joined + ")" : "(" + joined + ")";
            return true;
        }
        case CRUM_NODE_KIND_UNARY: {
            const auto operation = static_cast<const CRUM_ADVANCED_TRIGGER_UNARY*>(node)->get_operation();
            // Folds all bits of the single input into one. NOT falls to the last choice and is
            // then negated, giving ~(|x), which is 1 only when every bit is 0.
            const char* reduce = operation == CRUM_LTYPE_AND || operation == CRUM_LTYPE_NAND ? "&"
                                 : operation == CRUM_LTYPE_XOR || operation == CRUM_LTYPE_XNOR ? "^"
                                                                                               : "|";
            const std::string reduced = std::string("(") + reduce + input(node, 0) + ")";
            *out = is_negated(operation) ? "~" + reduced : reduced;
            return true;
        }
        case CRUM_NODE_KIND_SHIFT:
            *out = shift(static_cast<const CRUM_ADVANCED_TRIGGER_SHIFT*>(node));
            return true;
        case CRUM_NODE_KIND_EVENT_COUNTER:
            return counter(static_cast<const CRUM_ADVANCED_TRIGGER_EVENT_COUNTER*>(node), id, out);
        case CRUM_NODE_KIND_MBPM: {
            const CRUM_ADVANCED_TRIGGER_BASE* in = node->get_input_connection_at(0);
            *out = pattern(static_cast<const CRUM_ADVANCED_TRIGGER_MBPM*>(node)->get_pattern(), input(node, 0),
                           in ? width_of(in) : 1, id);
            return true;
        }
        case CRUM_NODE_KIND_IMBPM: {
            const auto* match = static_cast<const CRUM_ADVANCED_TRIGGER_IMBPM*>(node);
            // Here the first name becomes the most significant bit, the reverse of the input bus,
            // so that name i lines up with character i of the pattern.
            for (int i = 0; i < match->get_node_count(); ++i) {
                std::string identifier;
                if (!port(match->get_node_name(i), &identifier)) {
                    return false;
                }
                joined += (i > 0 ? ", " : "") + identifier;
            }
            const int width = std::max(1, match->get_node_count());
            *out = pattern(match->get_pattern(), "{" + (joined.empty() ? std::string("1'b0") : joined) + "}", width, id);
            return true;
        }
        case CRUM_NODE_KIND_CUSTOM_HDL:
            return custom(static_cast<const CRUM_ADVANCED_TRIGGER_CUSTOM_HDL*>(node), id, out);
        default:
            m_error = "the tree holds a node kind " + std::to_string(node->get_node_kind()) +
                      " that has no Verilog form here";
            return false;
        }
    }

    std::string shift(const CRUM_ADVANCED_TRIGGER_SHIFT* node) const
    {
        const std::string in = input(node, 0);
        const CRUM_ADVANCED_TRIGGER_BASE* source = node->get_input_connection_at(0);
        const int width = source ? width_of(source) : 1;
        const int amount = std::max(0, node->get_shift_amount());
        const bool right = node->get_shift_direction();
        if (node->get_operation() == CRUM_STYPE_ROTATE) {
            // A rotation by the full width changes nothing, so only the remainder counts. Zero
            // must return early, since the bit ranges below would run outside the vector. An
            // unconnected input has width 1 and so always leaves here, which keeps a bit select
            // off the constant 1'b0.
            const int k = amount % width;
            if (k == 0) {
                return in;
            }
            // The vector is cut at low and its two parts change places. With width 8 and amount 3,
            // a right rotation cuts at 3 and gives {in[2:0], in[7:3]}; a left one cuts at 5 and
            // gives {in[4:0], in[7:5]}.
            const int low = right ? k : width - k;
            return "{" + in + "[" + std::to_string(low - 1) + ":0], " + in + "[" + std::to_string(width - 1) + ":" +
                   std::to_string(low) + "]}";
        }
        if (node->get_operation() == CRUM_STYPE_ARITHMETIC) {
            // The >>> operator copies the sign bit only when its operand is signed, hence the
            // cast; a left shift fills with zeros either way.
            return right ? "($signed(" + in + ") >>> " + std::to_string(amount) + ")"
                         : "(" + in + " <<< " + std::to_string(amount) + ")";
        }
        return "(" + in + (right ? " >> " : " << ") + std::to_string(amount) + ")";
    }

    // Bits most significant first; the previous sample gives the edges.
    std::string pattern(const std::string& text, const std::string& in, int width, int id)
    {
        const std::string bits = PREFIX + std::string("b") + std::to_string(id);
        const std::string previous = PREFIX + std::string("p") + std::to_string(id);
        // The range is written even for width 1, as [0:0], because the terms below select single
        // bits and Verilog does not allow that on a scalar.
        const std::string vector = "[" + std::to_string(width - 1) + ":0] ";
        m_body << "    wire " << vector << bits << " = " << in << ";\n"
               << "    reg " << vector << previous << ";\n"
               << "    always @(posedge " << CLOCK << ") " << previous << " <= " << bits << ";\n";
        std::string terms;
        // Character 0 belongs to the highest bit. A text shorter than the width is filled up with
        // X, and characters beyond the width are ignored. For node 5, width 3 and the text 1XR,
        // the result is (crum_b5[2] & (crum_b5[0] & ~crum_p5[0])).
        for (int bit = width - 1, i = 0; bit >= 0; --bit, ++i) {
            const char c = i < static_cast<int>(text.size()) ? text[static_cast<size_t>(i)] : 'X';
            const std::string now = bits + "[" + std::to_string(bit) + "]";
            const std::string was = previous + "[" + std::to_string(bit) + "]";
            std::string term;
            switch (std::toupper(static_cast<unsigned char>(c))) {
            case '0':
            case 'L':
                term = "~" + now;
                break;
            case '1':
            case 'H':
                term = now;
                break;
            case 'R':
                term = "(" + now + " & ~" + was + ")";
                break;
            case 'F':
                term = "(~" + now + " & " + was + ")";
                break;
            case 'E':
                term = "(" + now + " ^ " + was + ")";
                break;
            default:  // X: either level
                // Continues the loop over the bits, so an X adds no term; a pattern of X alone
                // leaves terms empty and is always true.
                continue;
            }
            terms += (terms.empty() ? "" : " & ") + term;
        }
        return terms.empty() ? "1'b1" : "(" + terms + ")";
    }

    bool counter(const CRUM_ADVANCED_TRIGGER_EVENT_COUNTER* node, int id, std::string* out)
    {
        const int width = std::min(64, std::max(1, node->get_counter_width()));
        const std::string count = PREFIX + std::string("k") + std::to_string(id);
        const std::string target = literal(node->get_counter_value(), false, width);
        // The count stops when it reaches the target, so the output then stays high; nothing in
        // the written logic sets it back. With target 3 it runs 0, 1, 2, 3, one step for each
        // clock edge at which the input is nonzero. A target of 0 is met from the start.
        m_body << "    reg " << range(width) << count << " = " << width << "'d0;\n"
               << "    always @(posedge " << CLOCK << ") if (" << input(node, 0) << " && " << count << " != " << target
               << ") " << count << " <= " << count << " + 1'b1;\n";
        *out = "(" + count + " == " + target + ")";
        return true;
    }

    bool custom(const CRUM_ADVANCED_TRIGGER_CUSTOM_HDL* node, int id, std::string* out)
    {
        std::string module;
        if (!escape_identifier(node->get_module_name(), &module)) {
            m_error = "the custom trigger HDL module name holds a blank or a control character";
            return false;
        }
        // One configuration bit is written for each character, so the bitstream must consist of
        // binary digits: 1011 becomes 4'b1011. An empty one is passed as a single 0 bit.
        const std::string bits = node->get_bitstream();
        const std::string result = PREFIX + std::string("h") + std::to_string(id);
        m_body << "    wire " << result << ";\n"
               << "    " << module << " " << PREFIX << "u" << id << " (." << CLOCK << "(" << CLOCK
               << "), .trigger_in(" << input(node, 0) << "), .config_bits("
               << (bits.empty() ? std::string("1'b0") : std::to_string(bits.size()) + "'b" + bits)
               << "), .trigger_out(" << result << "));\n";
        *out = result;
        return true;
    }

    // One node: its wire and the statement that drives it, through a delay line when the
    // node has a delay.
    bool statement(const CRUM_ADVANCED_TRIGGER_BASE* node, int id)
    {
        std::string value;
        // Has to run before the node's own wire is written, because it may add helper declarations
        // to the body that the value refers to.
        if (!expression(node, id, &value)) {
            return false;
        }
        const int width = width_of(node);
        const std::string name = wire(node);
        // A delay set on the output node is not built into the module; its value goes straight to
        // the output port.
        const int delay = node->get_node_kind() == CRUM_NODE_KIND_OUTPUT ? 0 : std::max(0, node->get_delay());
        m_body << "    wire " << range(width) << name << ";\n";
        if (delay == 0) {
            m_body << "    assign " << name << " = " << value << ";\n";
        } else {
            const std::string line = PREFIX + std::string("d") + std::to_string(id);
            // The product is formed in 64 bits, since width times delay can exceed an int.
            const long long bits = static_cast<long long>(width) * delay;
            // The register holds delay samples. Each clock shifts the new value in at the bottom
            // while the oldest falls off the top, and the wire reads the top sample. Width 8 and
            // delay 3 give [23:0], read as [23 -: 8], so a value appears three clocks later.
            // Inside the concatenation the value keeps its own width, so it must be exactly width
            // bits wide for the samples to line up.
            m_body << "    reg [" << bits - 1 << ":0] " << line << ";\n"
                   << "    always @(posedge " << CLOCK << ") " << line << " <= {" << line << ", " << value << "};\n"
                   << "    assign " << name << " = " << line << "[" << bits - 1 << " -: " << width << "];\n";
        }
        if (node->get_node_kind() == CRUM_NODE_KIND_OUTPUT) {
            m_body << "    assign " << OUTPUT << " = " << name << ";\n";
        }
        return true;
    }

    std::unordered_map<const CRUM_ADVANCED_TRIGGER_BASE*, int> m_ids;
    std::unordered_map<std::string, std::string> m_ports;
    std::unordered_map<std::string, std::string> m_comments;
    std::vector<std::string> m_port_order;
    std::ostringstream m_body;
    std::string m_error;
};

// Written beside the target and renamed over it: a failed write leaves the old file whole,
// and a link at the target's place stays (the file it names is replaced).
bool write_file(const std::string& folder, const std::string& file_name, const std::string& text)
{
    struct stat info;
    // stat follows links, so a link to a folder is accepted as well.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        g_last_error = "the folder " + fio_quoted_file(folder, "'") + " does not exist";
        return false;
    }
    FIO_REPLACING_FILE out;
    // The steps run in this order and stop at the first that fails, so the message taken below
    // belongs to that step.
    if (!out.open(folder + "/" + file_name) || !out.write(text) || !out.commit()) {
        g_last_error = out.message();
        return false;
    }
    return true;
}
}  // namespace

int CRUM_ADVANCED_TRIGGER_UTILITY::get_tree_pipeline_latency(const CRUM_ADVANCED_TRIGGER_BASE* root)
{
    if (!root) {
        return 0;
    }
    // Post order over the tree, each node's latency above its deepest input.
    std::unordered_map<const CRUM_ADVANCED_TRIGGER_BASE*, long long> below;
    // Sums are kept in 64 bits and capped at INT_MAX below, so adding two large latencies cannot
    // overflow and the final cast loses nothing.
    long long result = 0;
    visit_post_order(root, [&](const CRUM_ADVANCED_TRIGGER_BASE* node) {
        long long deepest = 0;
        for (int i = 0; i < node->get_input_count(); ++i) {
            // An unconnected input is null and never in the map, so it adds nothing.
            auto found = below.find(node->get_input_connection_at(i));
            if (found != below.end()) {
                deepest = std::max(deepest, found->second);
            }
        }
        // Only the slowest input counts: inputs at 2 and 5 and an own latency of 1 give 6.
        // Negative latencies are taken as 0.
        const long long latency = std::min<long long>(deepest + std::max(0, node->get_pipeline_latency()), INT_MAX);
        below[node] = latency;
        // Overwritten at every node; the root is visited last, so its latency is what remains.
        result = latency;
        return true;
    });
    return static_cast<int>(result);
}

void CRUM_ADVANCED_TRIGGER_UTILITY::set_coordinated_latency_delay(CRUM_ADVANCED_TRIGGER_OUTPUT* const* roots,
                                                                  int* delays, int n)
{
    // Slower trees set the pace: latencies 2, 5 and 3 give delays 3, 0 and 2, so that all
    // conditions arrive together. A null root is skipped and gets delay 0. The delays are only
    // reported here; delays must have room for n values.
    int largest = 0;
    for (int i = 0; i < n; ++i) {
        if (roots[i]) {
            largest = std::max(largest, roots[i]->get_pipeline_latency());
        }
    }
    for (int i = 0; i < n; ++i) {
        delays[i] = roots[i] ? largest - roots[i]->get_pipeline_latency() : 0;
    }
}

bool CRUM_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl(const char* module,
                                                                const CRUM_ADVANCED_TRIGGER_OUTPUT* root, bool,
                                                                bool encrypt, bool, const char* folder)
{
    g_last_error.clear();
    const std::string name = module ? module : "";
    // The name is written into the module unescaped and also becomes the file name, so this check
    // keeps out slashes and dots too.
    if (!is_identifier(name)) {
        g_last_error = "the module name " + fio_quoted_value(name, "'") +
                       " is no plain Verilog identifier (a letter or '_', then letters, digits or '_')";
        return false;
    }
    if (!root) {
        g_last_error = "there is no trigger tree";
        return false;
    }
    WRITER writer;
    // The whole text is built in memory first, so a tree that cannot be written leaves the disk
    // untouched.
    if (!writer.run(root)) {
        g_last_error = writer.error();
        return false;
    }
    // A null or empty folder means the current directory.
    const std::string place = folder && *folder ? folder : ".";
    return write_file(place, name + ".v", writer.text(name, root->get_pipeline_latency(), encrypt));
}

const std::string& CRUM_ADVANCED_TRIGGER_UTILITY::get_last_error()
{
    // The reference is to the calling thread's own string: its content changes with that thread's
    // next create_advanced_trigger_hdl, and it is empty after a success. Copy it to keep it
    // longer.
    return g_last_error;
}
