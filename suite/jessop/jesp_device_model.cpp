/*
 * Reads a compiled design with the program of its CPU, and plays the example design's signals one
 * sample at a time. load() builds a shared, read-only model; source_of() turns a node name into
 * one bit of one signal; a RUN started from the model then fills its table of signal values, which
 * bit() reads. Each step calls compute() once. It runs at most one instruction through execute()
 * before it works out the memory bus and the serial line, because a store made in that instruction
 * shows on both in the same sample.
 */
#include "jesp_device_model.h"
#include "jesp_environment.h"

#include "cran_instance_name.h"
#include "cran_namespace.h"
#include "fio.h"
#include "fio_quote.h"
#include "glnd_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>

namespace {

// Must stay a power of two: load_word() and store_word() mask addresses with MEMORY_BYTES - 4,
// here 0xFFFC, to wrap and align them in one step.
constexpr size_t MEMORY_BYTES = 0x10000;
// Far more than a program for that memory with its symbols and debug sections.
constexpr size_t MAX_ELF_BYTES = 16 << 20;

std::string lower(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for the negative values a
    // plain char may hold.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "||top|led" becomes "top|led"; a path of bars alone, or an empty one, gives an empty string.
std::string without_leading_bars(const std::string& path)
{
    const size_t first = path.find_first_not_of('|');
    return first == std::string::npos ? std::string() : path.substr(first);
}

// Puts the bytes together from the lowest up, so the result does not depend on the host's byte
// order. The caller must have checked that at + 3 is inside the vector.
uint32_t read32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

uint16_t read16(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Loads the PT_LOAD segments of a little-endian 32-bit ELF executable into memory.
bool load_elf(const std::string& path, std::vector<uint8_t>* memory, uint32_t* entry, std::string* error)
{
    // error must not be null here, unlike in JESP_DEVICE_MODEL::load(), which passes a string of
    // its own.
    std::string text, reason;
    const bool read = fio_read_regular_file(path, MAX_ELF_BYTES, &text, &reason);
    // A file over the bound is let through to the next check, so that it and a text that came back
    // too long get the same message.
    if (!read && reason != FIO_TOO_LARGE) {
        *error = fio_quoted_file(path, "") + ": " + reason;
        return false;
    }
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    if (!read || bytes.size() > MAX_ELF_BYTES) {
        *error = fio_quoted_file(path, "") + ": too large for the CPU's program";
        return false;
    }
    // 52 bytes is a whole ELF32 header, so the fixed reads below, the last of them at offset 44,
    // need no bounds checks of their own.
    if (bytes.size() < 52 || std::memcmp(bytes.data(), "\x7f" "ELF", 4) != 0 || bytes[4] != 1 || bytes[5] != 1) {
        *error = fio_quoted_file(path, "") + ": not a little-endian 32-bit ELF file";
        return false;
    }
    *entry = read32(bytes, 24);
    const uint32_t phoff = read32(bytes, 28);
    const uint16_t phentsize = read16(bytes, 42), phnum = read16(bytes, 44);
    // Zeroing all of the memory first also clears the tail of a segment that has no bytes in the
    // file, since the segment's size in memory is not read.
    memory->assign(MEMORY_BYTES, 0);
    for (uint32_t i = 0; i < phnum; ++i) {
        // With phoff 52 and entries of 32 bytes, entry 1 starts at 84 and needs a file of at least
        // 116 bytes.
        const size_t at = size_t(phoff) + size_t(i) * phentsize;
        if (phentsize < 32 || at + 32 > bytes.size()) {
            *error = fio_quoted_file(path, "") + ": program headers out of the file";
            return false;
        }
        if (read32(bytes, at) != 1) // PT_LOAD
            continue;
        // The address is the virtual one (p_vaddr) and the size is the count of bytes in the file
        // (p_filesz).
        const uint32_t offset = read32(bytes, at + 4), address = read32(bytes, at + 8),
                       size = read32(bytes, at + 16);
        // A segment may end exactly at the top of the memory: address 0xF000 with size 0x1000
        // still fits.
        if (size_t(offset) + size > bytes.size() || size_t(address) + size > MEMORY_BYTES) {
            *error = fio_quoted_file(path, "") + ": a segment lies outside the file or the CPU's memory";
            return false;
        }
        std::copy_n(bytes.begin() + offset, size, memory->begin() + address);
    }
    return true;
}

struct NAMED
{
    JESP_DEVICE_MODEL::SIGNAL signal;
    // State machines: the member names in bit order.
    std::vector<const char*> states;
};

// Keys are in the form source_of() reduces a name to: lower case, without the top entity, the last
// bit index or the state member. The order of the state names must match the one-hot values
// compute() writes: "run" is third, so it reads bit 2 of CTRL_STATE.
const std::map<std::string, NAMED>& signal_names()
{
    using M = JESP_DEVICE_MODEL;
    static const std::map<std::string, NAMED> names = {
        {"clk", {M::CLK, {}}},
        {"clk_buf", {M::CLK, {}}},
        {"reset_n", {M::RESET_N, {}}},
        {"trig_out", {M::TRIG_OUT, {}}},
        {"led", {M::LED, {}}},
        {"gpio", {M::GPIO, {}}},
        {"uart_tx", {M::UART_TX, {}}},
        {"uart_rx", {M::UART_RX, {}}},
        {"cpu|w_iw", {M::CPU_IW, {}}},
        {"cpu|w_pc", {M::CPU_PC, {}}},
        {"cpu|w_valid", {M::CPU_VALID, {}}},
        {"cpu|e_pcb_phy", {M::CPU_PCB, {}}},
        {"cpu|w_estatus_reg", {M::CPU_ESTATUS, {}}},
        {"mem|addr", {M::MEM_ADDR, {}}},
        {"mem|wdata", {M::MEM_WDATA, {}}},
        {"mem|rdata", {M::MEM_RDATA, {}}},
        {"mem|we", {M::MEM_WE, {}}},
        {"mem|re", {M::MEM_RE, {}}},
        {"mem|ack", {M::MEM_ACK, {}}},
        {"mem|bank_sel", {M::MEM_BANK, {}}},
        {"uart|rx_shift", {M::UART_RX_SHIFT, {}}},
        {"uart|tx_shift", {M::UART_TX_SHIFT, {}}},
        {"uart|baud_cnt", {M::UART_BAUD, {}}},
        {"uart|rx_ready", {M::UART_RX_READY, {}}},
        {"uart|tx_busy", {M::UART_TX_BUSY, {}}},
        {"uart|tx_state", {M::UART_TX_STATE, {"idle", "start", "data", "stop"}}},
        {"uart|rx_fifo[0]", {M::UART_RX_FIFO0, {}}},
        {"uart|rx_fifo[1]", {M::UART_RX_FIFO1, {}}},
        {"uart|rx_fifo[2]", {M::UART_RX_FIFO2, {}}},
        {"uart|rx_fifo[3]", {M::UART_RX_FIFO3, {}}},
        {"ctrl|state", {M::CTRL_STATE, {"idle", "load", "run", "done"}}},
        {"ctrl|go", {M::CTRL_GO, {}}},
        {"ctrl|done", {M::CTRL_DONE, {}}},
        {"timer|count", {M::TIMER_COUNT, {}}},
        {"timer|prescale", {M::TIMER_PRESCALE, {}}},
        {"timer|tick", {M::TIMER_TICK, {}}},
    };
    return names;
}

// Ctrl's machine: IDLE 8 samples, LOAD 4, RUN 16, DONE 4.
constexpr int CTRL_PERIOD = 32;
// Gives the state's number, which compute() turns into a one-hot value. Sample 4 is phase 0
// (idle), sample 12 is phase 8 (load), sample 20 is phase 16 (run), sample 32 is phase 28 (done),
// and sample 36 is idle again.
int ctrl_state_at(int64_t sample)
{
    if (sample < JESP_DEVICE_MODEL::RESET_SAMPLES)
        return 0;
    const int phase = static_cast<int>((sample - JESP_DEVICE_MODEL::RESET_SAMPLES) % CTRL_PERIOD);
    return phase < 8 ? 0 : phase < 12 ? 1 : phase < 28 ? 2 : 3;
}

// Expects a 16-bit field with nothing above it: 0xFFFC becomes 0xFFFFFFFC, which is -4, and 0x0010
// stays as it is.
uint32_t sign16(uint32_t imm)
{
    return (imm & 0x8000) ? (imm | 0xFFFF0000u) : imm;
}

using VIEWS = std::shared_ptr<CRAN_NAMESPACE>[2];

// Reads the project and its compiled views; false with the reader's reason.
bool read_design(const std::string& project, GLND_PROJECT_DESC* desc, VIEWS& views, std::string* error)
{
    if (!GLND_READER::read_project(project, desc, error))
        return false;
    const std::string* paths[2] = {&desc->pre_synthesis_view, &desc->post_fitting_view};
    for (int v = 0; v < 2; ++v) {
        // An empty path means the design has no such view, which is no failure; its slot stays
        // null and is_tapped() turns to the other one.
        if (paths[v]->empty())
            continue;
        views[v] = GLND_READER::read_view(*paths[v], *desc, v == 1, error);
        if (!views[v])
            return false;
    }
    return true;
}

// Walks the tree below the given instance depth first; the starting instance itself is not tested.
// Keys come out in the order of the walk, so the caller sorts them.
void tappable_keys(const CRAN_NAMESPACE& view, const CRAN_INSTANCE_NAME& at, std::vector<std::string>* keys)
{
    for (auto it = at.begin_child(); it != at.end_child(); ++it) {
        if ((*it)->check_flag(CRAN_FLAG_TAPPABLE))
            keys->push_back(view.key_of((*it)->get_short_hpath()));
        tappable_keys(view, **it, keys);
    }
}

// What makes a design the one it is for the device: its top entity and the tappable nodes of
// each view, in one text.
std::string identity_of(const GLND_PROJECT_DESC& desc, const VIEWS& views)
{
    std::string text = lower(desc.top_entity);
    for (const auto& view : views) {
        std::vector<std::string> keys;
        if (view)
            tappable_keys(*view, *view->get_rooted_at(), &keys);
        // Sorting makes the text independent of the order in which the reader built the tree.
        std::sort(keys.begin(), keys.end());
        // The separator is written for a missing view too, so that a key's place in the text tells
        // which view it belongs to.
        text += "\n--";
        for (const std::string& key : keys)
            text += "\n" + key;
    }
    return text;
}

// The identity of the example design, the one design the device has a model of; empty when
// the example project does not read (then no design is modelled).
const std::string& example_identity()
{
    // Worked out once per process, at the first call; a later change of the example project on
    // disk is not noticed.
    static const std::string identity = [] {
        GLND_PROJECT_DESC desc;
        VIEWS views;
        std::string ignored;
        const std::string project = JESSOP_EXAMPLE_PROJECT;
        return !project.empty() && read_design(project, &desc, views, &ignored) ? identity_of(desc, views)
                                                                                : std::string();
    }();
    return identity;
}

// Whether the design read is the example, by its identity.
bool is_example(const GLND_PROJECT_DESC& desc, const VIEWS& views)
{
    return !example_identity().empty() && identity_of(desc, views) == example_identity();
}

} // namespace

// Reads the project's files at each call, without load()'s cache and without needing a program for
// the CPU.
bool jesp_is_example_design(const std::string& project)
{
    GLND_PROJECT_DESC desc;
    VIEWS views;
    std::string ignored;
    return read_design(project, &desc, views, &ignored) && is_example(desc, views);
}

JESP_DEVICE_MODEL::~JESP_DEVICE_MODEL() = default;


std::shared_ptr<const JESP_DEVICE_MODEL> JESP_DEVICE_MODEL::load(const std::string& project,
                                                                 const std::string& program, std::string* error)
{
    // The lock is held for the whole load, so two threads asking for the same pair read the files
    // once, and callers for other pairs wait meanwhile. The cache holds weak pointers: a model
    // lives as long as some caller keeps it.
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, std::weak_ptr<const JESP_DEVICE_MODEL>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    const auto key = std::make_pair(project, program);
    // Looking up a new pair leaves an expired entry behind, and a failed load does not fill it, so
    // the next call tries again.
    if (auto found = cache[key].lock())
        return found;

    std::string reason;
    GLND_PROJECT_DESC desc;
    std::shared_ptr<JESP_DEVICE_MODEL> model(new JESP_DEVICE_MODEL);
    if (!read_design(project, &desc, model->m_views, &reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    // Kept in lower case because source_of() compares it with a name already lowered.
    model->m_top = lower(desc.top_entity);
    model->m_name = JESP_ENVIRONMENT::design_name(project);
    model->m_modelled = is_example(desc, model->m_views);
    std::string elf = program;
    // The default program is optional, and its absence is no error. A program the caller names
    // goes to load_elf() even when it does not exist, and then the load fails.
    if (elf.empty()) {
        elf = desc.folder + "/sw/demo.elf";
        if (!fio_is_regular_file(elf))
            elf.clear();
    }
    // In an all-zero memory the word at address 0 decodes as a call to address 0, so a CPU without
    // a program repeats that call every second sample once reset ends.
    if (elf.empty())
        model->m_memory.assign(MEMORY_BYTES, 0);
    else if (!load_elf(elf, &model->m_memory, &model->m_entry, &reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    cache[key] = model;
    return model;
}

bool JESP_DEVICE_MODEL::is_tapped(const std::string& node_name, bool post_fitting) const
{
    const std::string path = without_leading_bars(node_name);
    const CRAN_NAMESPACE* view = m_views[post_fitting ? 1 : 0].get();
    // The other view stands in only when the wanted one is missing, not when it merely lacks the
    // node.
    if (view == nullptr)
        view = m_views[post_fitting ? 0 : 1].get();
    const CRAN_INSTANCE_NAME* found = view ? view->get_instance_name(path) : nullptr;
    return found != nullptr && found->check_flag(CRAN_FLAG_TAPPABLE);
}

// Strips the name down to a key of signal_names(). With a top entity "top",
// "|top|uart|rx_fifo[2][5]" gives the key "uart|rx_fifo[2]" and bit 5, while "ctrl|state.run"
// gives the key "ctrl|state" and bit 2.
JESP_DEVICE_MODEL::SOURCE JESP_DEVICE_MODEL::source_of(const std::string& node_name, bool post_fitting) const
{
    SOURCE none;
    if (!m_modelled || !is_tapped(node_name, post_fitting))
        return none;
    std::string name = lower(without_leading_bars(node_name));
    if (name.compare(0, m_top.size() + 1, m_top + "|") == 0)
        name.erase(0, m_top.size() + 1);
    int bit = 0;
    std::string member;
    // A name ending in ']' with no '[' (an escaped name) has no bit index.
    if (const size_t open = name.rfind('['); !name.empty() && name.back() == ']' && open != std::string::npos) {
        bit = std::atoi(name.c_str() + open + 1);
        name.erase(open);
    } else if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > name.rfind('|') + 1) {
        // The dot must follow at least one character of the last path segment. Without a bar,
        // rfind gives npos and adding 1 wraps to 0, so the same test then asks for a dot past the
        // first character.
        member = name.substr(dot + 1);
        name.erase(dot);
    }
    const auto it = signal_names().find(name);
    SOURCE source;
    // Every tappable node of the example is described (a test holds it to that).
    if (it == signal_names().end())
        return none;
    source.kind = SOURCE::SIGNAL_BIT;
    source.signal = it->second.signal;
    if (!member.empty()) {
        const auto& states = it->second.states;
        const auto at = std::find_if(states.begin(), states.end(), [&](const char* s) { return member == s; });
        // Also taken when a signal without states has a member suffix, since its list is empty.
        if (at == states.end())
            return none;
        bit = static_cast<int>(at - states.begin());
    }
    // RUN::bit() shifts a 32-bit value by this number, and a shift by 32 or more, or by a negative
    // count, would be undefined.
    source.bit = std::min(std::max(bit, 0), 31);
    return source;
}

// ---- stepping

JESP_DEVICE_MODEL::RUN::RUN(const JESP_DEVICE_MODEL& model) : m_model(model), m_memory(model.m_memory)
{
    // The memory was copied from the model, so what the program stores stays in this run.
    // compute() is called here so that sample 0 has its values before the first step().
    m_pc = model.m_entry;
    compute();
}

bool JESP_DEVICE_MODEL::RUN::bit(const SOURCE& source) const
{
    switch (source.kind) {
    case SOURCE::SIGNAL_BIT:
        return (m_values[source.signal] >> source.bit) & 1;
    default:
        return false;
    }
}

// The number goes up first because compute() derives the sample from it. compute() also advances
// the CPU and the serial line, so it must run exactly once per sample.
void JESP_DEVICE_MODEL::RUN::step()
{
    ++m_sample;
    compute();
}

// Any address lands on a whole word inside the memory: 0x10006 reads the word at 0x0004.
uint32_t JESP_DEVICE_MODEL::RUN::load_word(uint32_t address) const
{
    const size_t at = address & (MEMORY_BYTES - 4);
    return read32(m_memory, at);
}

void JESP_DEVICE_MODEL::RUN::store_word(uint32_t address, uint32_t value)
{
    const size_t at = address & (MEMORY_BYTES - 4);
    for (int i = 0; i < 4; ++i)
        m_memory[at + i] = static_cast<uint8_t>(value >> (8 * i));
    if (at == COUNTER_ADDRESS)
        m_led = value & 0xFF;
    // There is room for one waiting byte: another store before the current frame ends replaces the
    // one still waiting.
    if (at == TX_DATA_ADDRESS) {
        m_next_byte = value & 0xFF;
        m_pending = true;
    }
}

// One instruction of the CPU; sets m_bubble when it changes the flow.
void JESP_DEVICE_MODEL::RUN::execute(uint32_t iw)
{
    // Fields a, b and imm serve the immediate forms; c overlaps imm and serves the register forms.
    // 0x08400104 splits into op 4, a 1, b 1 and imm 4, which adds 4 to register 1.
    const unsigned op = iw & 0x3F, a = iw >> 27, b = (iw >> 22) & 31, c = (iw >> 17) & 31;
    const uint32_t imm = (iw >> 6) & 0xFFFF, simm = sign16(imm);
    const uint32_t ra = m_regs[a], rb = m_regs[b];
    uint32_t next = m_pc + 4;
    // Register 0 reads as zero because writes to it are dropped here.
    auto set = [this](unsigned reg, uint32_t value) {
        if (reg != 0)
            m_regs[reg] = value;
    };
    // The offset counts from the following instruction, so at address 0x100 an offset of -4
    // branches to 0x100 itself.
    auto branch = [&](bool taken) {
        if (taken)
            next = m_pc + 4 + simm;
    };
    switch (op) {
    case 0: // call
        set(31, m_pc + 4);
        // The upper 26 bits hold a word address; shifted to bytes they give 28 bits, and the top
        // four come from the current address.
        next = (m_pc & 0xF0000000u) | ((iw >> 6) << 2);
        break;
    case 1: // jmpi
        next = (m_pc & 0xF0000000u) | ((iw >> 6) << 2);
        break;
    case 4: set(b, ra + simm); break;
    case 12: set(b, ra & imm); break;
    case 20: set(b, ra | imm); break;
    case 28: set(b, ra ^ imm); break;
    case 44: set(b, ra & (imm << 16)); break;
    case 52: set(b, ra | (imm << 16)); break;
    case 60: set(b, ra ^ (imm << 16)); break;
    case 36: set(b, ra * simm); break;
    case 8: set(b, int32_t(ra) >= int32_t(simm)); break;
    case 16: set(b, int32_t(ra) < int32_t(simm)); break;
    case 24: set(b, ra != simm); break;
    case 32: set(b, ra == simm); break;
    case 40: set(b, ra >= imm); break;
    case 48: set(b, ra < imm); break;
    case 23: case 55: // ldw
        // Left for compute(), which puts the access on the memory bus in this same sample.
        m_read = true;
        m_address = ra + simm;
        m_data = load_word(m_address);
        set(b, m_data);
        break;
    case 21: case 53: // stw
        m_write = true;
        m_address = ra + simm;
        m_data = rb;
        store_word(m_address, rb);
        break;
    case 6: branch(true); break;
    case 14: branch(int32_t(ra) >= int32_t(rb)); break;
    case 22: branch(int32_t(ra) < int32_t(rb)); break;
    case 30: branch(ra != rb); break;
    case 38: branch(ra == rb); break;
    case 46: branch(ra >= rb); break;
    case 54: branch(ra < rb); break;
    case 58: {
        const unsigned opx = (iw >> 11) & 0x3F, imm5 = (iw >> 6) & 31;
        switch (opx) {
        case 5: next = m_regs[31]; break;  // ret
        case 13: next = ra; break;         // jmp
        // ra was read before register 31 is overwritten, so a call through register 31 still goes
        // to its old value.
        case 29: set(31, m_pc + 4); next = ra; break; // callr
        case 49: set(c, ra + rb); break;
        case 57: set(c, ra - rb); break;
        case 14: set(c, ra & rb); break;
        case 22: set(c, ra | rb); break;
        case 30: set(c, ra ^ rb); break;
        case 6: set(c, ~(ra | rb)); break;
        case 39: set(c, ra * rb); break;
        case 18: set(c, ra << imm5); break;
        case 19: set(c, ra << (rb & 31)); break;
        case 26: set(c, ra >> imm5); break;
        case 27: set(c, ra >> (rb & 31)); break;
        // The signed cast makes the shift copy the sign bit: 0x80000000 shifted by 4 gives
        // 0xF8000000.
        case 58: set(c, uint32_t(int32_t(ra) >> imm5)); break;
        case 59: set(c, uint32_t(int32_t(ra) >> (rb & 31))); break;
        case 32: set(c, ra == rb); break;
        case 24: set(c, ra != rb); break;
        case 16: set(c, int32_t(ra) < int32_t(rb)); break;
        case 8: set(c, int32_t(ra) >= int32_t(rb)); break;
        case 48: set(c, ra < rb); break;
        case 40: set(c, ra >= rb); break;
        case 28: set(c, m_pc + 4); break; // nextpc
        default: break;                   // anything else: no effect
        }
        break;
    }
    default:
        break; // not used by the program: no effect
    }
    // Decided by the address alone, so a taken branch with offset 0 costs no empty sample.
    m_bubble = next != m_pc + 4;
    m_pc = next;
}

void JESP_DEVICE_MODEL::RUN::compute()
{
    // Entries not written in a sample keep their last value, such as CPU_IW and CPU_PC during an
    // empty sample, or MEM_ADDR when there is no access.
    const int64_t s = m_sample;
    uint32_t* v = m_values;
    const bool in_reset = s < RESET_SAMPLES;
    v[CLK] = s & 1;
    v[RESET_N] = in_reset ? 0 : 1;

    // CPU: one instruction a sample, one empty sample after a change of flow.
    const bool accessed = m_read || m_write;
    // The flags still describe the previous sample when accessed is taken from them, so MEM_ACK
    // follows an access by one sample.
    m_read = m_write = false;
    if (in_reset) {
        v[CPU_VALID] = 0;
    } else if (m_bubble) {
        m_bubble = false;
        v[CPU_VALID] = 0;
    } else {
        const uint32_t iw = load_word(m_pc);
        v[CPU_IW] = iw;
        // Taken before execute() moves m_pc, and counted in words: address 0x120 shows as 0x48.
        // CPU_PCB below is set afterwards and so shows where the CPU goes next.
        v[CPU_PC] = (m_pc >> 2) & 0x3FFF;
        v[CPU_VALID] = 1;
        execute(iw);
    }
    v[CPU_PCB] = m_pc & 0xFFFF;
    v[CPU_ESTATUS] = 0;
    v[MEM_RE] = m_read;
    v[MEM_WE] = m_write;
    v[MEM_ACK] = accessed;
    if (m_read || m_write)
        v[MEM_ADDR] = m_address & 0xFFF;
    if (m_read)
        v[MEM_RDATA] = m_data;
    if (m_write)
        v[MEM_WDATA] = m_data;
    v[MEM_BANK] = 0;
    v[LED] = m_led;

    // Serial line: 10 bits (start, 8 data bits from the lowest, stop) of BAUD_SAMPLES each.
    uint32_t ready = 0;
    // Ten bits of 4 samples make a frame of 40 samples; the byte counts as received in the sample
    // after its stop bit.
    if (m_busy && s - m_frame_start >= 10 * BAUD_SAMPLES) {
        m_busy = false;
        m_received = m_byte;
        ready = 1;
        // Copies from the back because the ranges overlap; the oldest of the four bytes drops out.
        std::copy_backward(m_fifo, m_fifo + 3, m_fifo + 4);
        m_fifo[0] = m_received;
    }
    // Comes after the end-of-frame check, so that a waiting byte starts in the very sample the
    // last frame ends, with no idle time between.
    if (!m_busy && m_pending) {
        m_busy = true;
        m_pending = false;
        m_byte = m_next_byte;
        m_frame_start = s;
    }
    uint32_t line = 1, state = 1;
    if (m_busy) {
        const int64_t phase = s - m_frame_start;
        // For byte 0x41, phases 0 to 3 send the start bit, phases 4 to 7 send its lowest bit, 1,
        // and phases 36 to 39 the stop bit.
        const int bit = static_cast<int>(phase / BAUD_SAMPLES);
        line = bit == 0 ? 0 : bit <= 8 ? (m_byte >> (bit - 1)) & 1 : 1;
        state = bit == 0 ? 2 : bit <= 8 ? 4 : 8;
        v[UART_BAUD] = static_cast<uint32_t>(phase % BAUD_SAMPLES);
    } else {
        v[UART_BAUD] = 0;
    }
    v[UART_TX] = line;
    // The receive line repeats the transmit line one sample later, so m_previous_tx must be
    // updated after this.
    v[UART_RX] = m_previous_tx;
    m_previous_tx = line;
    v[UART_TX_SHIFT] = m_byte;
    v[UART_TX_BUSY] = m_busy;
    v[UART_TX_STATE] = state;
    v[UART_RX_SHIFT] = m_received;
    v[UART_RX_READY] = ready;
    // Relies on the four FIFO signals standing next to each other in SIGNAL.
    for (int k = 0; k < 4; ++k)
        v[UART_RX_FIFO0 + k] = m_fifo[k];

    const int ctrl = ctrl_state_at(s);
    v[CTRL_STATE] = 1u << ctrl;
    // Phase 7 is the last idle sample, so go is high at sample 11 and the load state begins at
    // sample 12.
    v[CTRL_GO] = !in_reset && (s - RESET_SAMPLES) % CTRL_PERIOD == 7;
    v[CTRL_DONE] = ctrl == 3;
    v[TRIG_OUT] = ctrl == 3;
    // The timer and GPIO count from sample 0 and ignore reset; the count wraps after 65536
    // samples, and GPIO moves on every 4096.
    v[TIMER_COUNT] = static_cast<uint32_t>(s & 0xFFFF);
    v[TIMER_PRESCALE] = static_cast<uint32_t>(s & 15);
    v[TIMER_TICK] = (s & 15) == 15;
    v[GPIO] = static_cast<uint32_t>((s >> 12) & 15);
    v[ZERO] = 0;
}
