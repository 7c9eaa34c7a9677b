// The trigger expression of an object's subtree, its validation, and the texts the canvas
// writes: captions, the label text and the value of a Bus Value.
#include <QByteArray>
#include <QStringView>
#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/karv_number.h"
#include "advanced/karv_object.h"
#include "advanced/karv_object_tables.h"
#include "wend_data_mnemonics.h"
#include "wend_tx_trigger.h"

// The unvalidated text of one object without its inputs' texts: each input's text belongs
// at its offset into `own`. Sorting reads through them, so no text holds a copy of a subtree.
struct KARV_SORT_TEXT {
    // The characters the object writes itself. For a detector over two nodes this is "mbpm(,{,})",
    // with the inputs at offsets 7 and 8, where their own texts are to be read in.
    QString own;
    std::vector<std::pair<int, const KARV_OBJECT*>> inputs;  // (offset, input), in text order
};

// One top-level expression call. The unvalidated text of each object is made at most once
// per call: sorting operands asks for it at every level of the tree.
struct KARV_EQUATION_CALL {
    // May be null, as may the trigger: mnemonic symbols are then not translated and node names are
    // not checked.
    WEND_DATA_MNEMONICS* mnemonics;
    WEND_TX_TRIGGER* trigger;
    int* error;
    KARV_OBJECT** error_object;
    int level_number;
    // Chooses which of the two patterns a Condition writes; the property values follow the current
    // view instead.
    bool power_up;
    // An unordered_map leaves its elements in place when it grows, so the references
    // unvalidated_text returns and the pointers the readers hold stay valid while further texts
    // are added.
    std::unordered_map<const KARV_OBJECT*, KARV_SORT_TEXT> unvalidated;
    // Where the unvalidated text being written places its inputs.
    std::vector<std::pair<int, const KARV_OBJECT*>>* inputs = nullptr;
};

namespace {

// Indexed by KARV_EQUATION_ERROR: a new code needs its text at the same position, as code 13 finds
// the counter level text here.
const char* const ERROR_TEXTS[] = {
    "",
    "Output of the trigger expression must be a single bit.",
    "Input width cannot be determined.",
    "Input objects have different output widths.",
    "Object does not have enough inputs.",
    "Object has an incorrect number of inputs.",
    "Node object is missing a node name.",
    "The value is too large, only 64 bit integers are supported.",
    "The value is larger than the output bus width.",
    "The node name specified is invalid.",
    "The pattern specified contains invalid characters.",
    "The pattern specified doesn't contain enough characters.",
    "The pattern specified contains too many characters.",
    "Counter Operators can only be used in Advanced Trigger 1.",
    "The value is negative, only unsigned 64 bit integers are supported.",
    "The mnemonic table specified is invalid.",
    "The mnemonic symbol specified is invalid.",
    "The bus value specified is invalid.",
    "The input to the shift object must have a width greater than 1.",
    "Data delay for busses can only be used if all inputs are nodes or values.",
    "The counter value is invalid.",
    "The max counter value is invalid.",
    "The counter value is larger than the max counter value.",
    "The bitstream specified contains invalid characters.",
    "The object is missing a module name.",
};

// A later problem overwrites an earlier one, code and object together, so the order of the checks
// in write_equation decides which problem is reported. Without an error slot nothing is recorded,
// not even the object.
void raise(int* error, KARV_OBJECT** error_object, int code, KARV_OBJECT* object)
{
    if (error) {
        *error = code;
        if (error_object) {
            *error_object = object;
        }
    }
}

bool type_has_int(int type, int id)
{
    // Number parameters start at bit 8 of the type's mask: id 0 tests bit 8, id 3 tests bit 11.
    return (karv_type_mask(type) >> (8 + id) & 1u) != 0;
}

int int_param(const KARV_OBJECT* object, int id)
{
    return object->m_property.get_parameter(id);
}

QString string_param(const KARV_OBJECT* object, int id)
{
    const KARV_STRING_ENTRY& entry = object->m_property.get_string_entry(id, KARV_PROPERTY_CURRENT);
    // An entry that is not marked set reads as empty, whatever text it still holds.
    return entry.is_set ? entry.text : QString();
}

// The number when the entry is valid and not blank.
bool set_int(const KARV_OBJECT* object, int id, int& out)
{
    // On failure out keeps its former value, so callers have to initialise it.
    const KARV_INT_ENTRY& entry = object->m_property.get_int_entry(id, KARV_PROPERTY_CURRENT);
    if (!entry.valid || entry.blank) {
        return false;
    }
    out = entry.value;
    return true;
}

int digit_value(ushort c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    // 99 lies above every radix read_u64 is called with here (2, 8, 10 and 16), so a character
    // that is no digit fails the same test as a digit too large for the radix.
    return 99;
}

// A strict read of a 64-bit number: radix digits only, a "-" in front only when allowed,
// no blanks, at least one digit, the magnitude within 64 bits.
bool read_u64(const QString& text, int radix, bool allow_minus, unsigned long long& magnitude, bool& negative)
{
    int i = 0;
    negative = false;
    if (allow_minus && text.startsWith(QLatin1Char('-'))) {
        negative = true;
        i = 1;
    }
    // An empty text and a lone "-" have no digit and are refused.
    if (i >= text.length()) {
        return false;
    }
    unsigned long long value = 0;
    for (; i < text.length(); ++i) {
        const int d = digit_value(text.at(i).unicode());
        if (d >= radix) {
            return false;
        }
        const unsigned long long r = static_cast<unsigned long long>(radix);
        // Tests for overflow before multiplying, since unsigned arithmetic would wrap silently. In
        // radix 10, 1844674407370955161 may still take the digit 5, which gives 2^64 - 1, but not
        // the digit 6.
        if (value > (~0ULL - static_cast<unsigned long long>(d)) / r) {
            return false;
        }
        value = value * r + static_cast<unsigned long long>(d);
    }
    // The magnitude is written on success only, whereas negative is written even when the read
    // fails.
    magnitude = value;
    return true;
}

// Printable ASCII, blank included: the character class of an "8-bit ASCII" value.
bool is_ascii_value(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() > 126) {
            return false;
        }
    }
    return true;
}

bool is_signed_comparison(const KARV_OBJECT* object)
{
    // A null object counts as unsigned, which lets a value without a parent pass its parent
    // straight in.
    return object && int_param(object, KARV_INT_TYPE) == KARV_TYPE_COMPARISON &&
           int_param(object, KARV_INT_SIGNED_COMPARISON) == 1;
}

QString lower_value_name(const KARV_OBJECT* object, int id)
{
    QString text;
    object->m_property.get_int_value_text(id, text, KARV_PROPERTY_CURRENT);
    return text.toLower();
}

QString name_tail(const QString& text, bool elide)
{
    // Keeps what follows the last bar: "top|sub|q" gives "q", or "...q" with elide. A text without
    // a bar comes back whole and without dots.
    const int bar = text.lastIndexOf(QLatin1Char('|'));
    if (bar < 0) {
        return text;
    }
    return (elide ? QStringLiteral("...") : QString()) + text.mid(bar + 1);
}

}  // namespace

const char* karv_equation_error_text(int code)
{
    // A code outside the table, negative ones included, gives an empty text rather than a read
    // past the array.
    return code >= 0 && code < static_cast<int>(sizeof ERROR_TEXTS / sizeof ERROR_TEXTS[0]) ? ERROR_TEXTS[code] : "";
}

int karv_counter_width(int max_counter_value)
{
    if (max_counter_value <= 0) {
        return 1;
    }
    if (max_counter_value >= 2147483646) {
        return 31;
    }
    // Counts the binary digits of the maximum: 5 is 101 and gives 3, 8 is 1000 and gives 4.
    int bits = 0;
    for (unsigned int m = static_cast<unsigned int>(max_counter_value); m != 0; m >>= 1) {
        ++bits;
    }
    return bits;
}

unsigned long long karv_compute_shift(unsigned long long a, int w, int t, int d, int n)
{
    // A width of 64 or more gets its own case because C++ leaves a 64-bit shift by 64 undefined; a
    // width of 0 or less keeps no bit at all.
    const unsigned long long m = w >= 64 ? ~0ULL : w <= 0 ? 0ULL : (1ULL << w) - 1;
    // Rotation and sign bit work within 64 bits at most.
    const int bits = w > 64 ? 64 : w;
    const unsigned long long s = bits <= 0 ? 0ULL : 1ULL << (bits - 1);
    // The low six bits of the distance count in the plain shifts below, which keeps the machine
    // shift within the range C++ defines.
    const unsigned int machine = static_cast<unsigned int>(n) & 63u;
    a &= m;
    switch (t) {
    case 0:
        if (d == 0) {
            // The mask drops what leaves the width: 1011 in 4 bits, shifted left by 1, gives 0110.
            // Shifting right needs no mask, because a was already cut to the width.
            return m & (a << machine);
        }
        return d == 1 ? a >> machine : a;
    case 2:
        if (d == 0) {
            return m & (a << machine);
        }
        if (d == 1 && n > 0) {
            // Past the width every bit is the sign: n steps are min(n, 64) steps.
            const int steps = n < 64 ? n : 64;
            for (int i = 0; i < steps; ++i) {
                // One step copies the sign bit back in: in 4 bits 1000 becomes 1100 and then 1110.
                // The loop does this bit by bit since the value is unsigned and a plain right
                // shift would bring in zeros.
                a = ((a & s) ? s : 0ULL) | (a >> 1);
            }
        }
        return a;
    case 1: {
        if (bits <= 0 || n <= 0 || (d != 0 && d != 1)) {
            return a;
        }
        // A rotation within the width repeats every `bits` steps.
        const int k = n % bits;
        const unsigned long long all = bits >= 64 ? ~0ULL : (1ULL << bits) - 1;
        // Returning here also keeps bits - k below 64 in the next step; with 64 bits and k = 0 it
        // would be an undefined shift by 64.
        if (k == 0) {
            return a;
        }
        // What falls off one end comes in at the other: 1001 in 4 bits, rotated left by 1, is
        // 10010 joined with 0001, cut to 0011.
        const unsigned long long r = d == 1 ? (a >> k) | (a << (bits - k)) : (a << k) | (a >> (bits - k));
        return r & all & m;
    }
    default:
        return a;
    }
}

bool karv_compare_by_equation_text(KARV_OBJECT* a, KARV_OBJECT* b)
{
    QString ta;
    QString tb;
    a->get_equation_text(ta, nullptr, nullptr, nullptr, nullptr, 1, false);
    b->get_equation_text(tb, nullptr, nullptr, nullptr, nullptr, 1, false);
    if (ta != tb) {
        return ta < tb;
    }
    // The unvalidated text leaves out the names of operators, so two operators that read alike are
    // told apart here.
    return string_param(a, KARV_STRING_NAME) < string_param(b, KARV_STRING_NAME);
}

// ---- texts of one object

QString KARV_OBJECT::get_quoted_name()
{
    const QString name = string_param(this, KARV_STRING_NAME);
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        // A quote or backslash in the name would otherwise end or distort the quoted name in the
        // expression: a'b is written as a\'b.
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
        }
        out += c;
    }
    return out;
}

QString KARV_OBJECT::get_pipeline_text()
{
    int value = 0;
    // A length of 0 reads like a missing one, so write_equation adds no pipeline wrapper for it.
    if (!set_int(this, KARV_INT_PIPELINE_LENGTH, value) || value == 0) {
        return QString();
    }
    return QString::number(value);
}

QString KARV_OBJECT::get_data_delay_text(bool from_bus)
{
    const int type = int_param(this, KARV_INT_TYPE);
    if (!type_has_int(type, KARV_INT_DATA_DELAY)) {
        return QString();
    }
    QString text;
    int value = 0;
    if (set_int(this, KARV_INT_DATA_DELAY, value)) {
        text = QString::number(value);
    }
    // A node with a blank delay takes that of the Bus it sits in. The Bus is asked with false, so
    // the search goes no further up.
    if (from_bus && text.isEmpty() && type == KARV_TYPE_NODE && m_parent &&
        int_param(m_parent, KARV_INT_TYPE) == KARV_TYPE_BUS) {
        text = m_parent->get_data_delay_text(false);
    }
    // Zero is dropped after the look at the parent, not before: a node set to 0 inside a Bus with
    // delay 3 has its own text "0", does not inherit the 3, and ends up without a delay.
    return text == QLatin1String("0") ? QString() : text;
}

QString KARV_OBJECT::get_shift_type_token()
{
    return lower_value_name(this, KARV_INT_SHIFT_TYPE);
}

QString KARV_OBJECT::get_shift_direction_token()
{
    return lower_value_name(this, KARV_INT_SHIFT_DIRECTION);
}

QString KARV_OBJECT::get_shift_distance_text()
{
    int d = 0;
    if (!m_property.get_int_value(KARV_INT_SHIFT_DISTANCE, d)) {
        d = 0;
    }
    const int w = get_input_width();
    // Unknown (-1) or conflicting (-2) widths cap nothing.
    if (d > 0 && w >= 0 && w < d) {
        // A distance of 9 over a 4-bit input is written as 4.
        d = w;
    }
    return QString::number(d);
}

QString KARV_OBJECT::get_counter_width_text()
{
    int m = 0;
    if (!m_property.get_int_value(KARV_INT_MAX_COUNTER_VALUE, m)) {
        m = 0;
    }
    // The width follows from the maximum, not from the value counted to; a missing maximum is
    // taken as 0 and gives a width of 1.
    return QString::number(karv_counter_width(m));
}

QString KARV_OBJECT::get_counter_value_text(int* error, KARV_OBJECT** error_object)
{
    int v = 0;
    // A missing value is not reported here; write_equation puts 1 in its place.
    if (!set_int(this, KARV_INT_COUNTER_VALUE, v)) {
        return QString();
    }
    int m = 0;
    if (!m_property.get_int_value(KARV_INT_MAX_COUNTER_VALUE, m)) {
        m = 0;
    }
    if (m <= 0) {
        raise(error, error_object, KARV_EQUATION_MAX_COUNTER_VALUE, this);
        // Going on with 1 gives the checks below a usable limit. With a maximum of 0 and a value
        // of 5 both problems are raised, and the one about exceeding the maximum remains.
        m = 1;
    }
    if (v > m) {
        raise(error, error_object, KARV_EQUATION_COUNTER_OVER_MAX, this);
        // Still returns a usable number after raising: a value of 12 with a maximum of 10 is
        // written as 10.
        return QString::number(m);
    }
    if (v <= 0) {
        raise(error, error_object, KARV_EQUATION_COUNTER_VALUE, this);
        return QStringLiteral("1");
    }
    return QString::number(v);
}

QString KARV_OBJECT::get_counter_type_token()
{
    return lower_value_name(this, KARV_INT_COUNTER_TYPE).left(1);
}

QString KARV_OBJECT::get_counter_hold_token()
{
    QString text;
    m_property.get_int_value_text(KARV_INT_COUNTER_HOLD, text, KARV_PROPERTY_CURRENT);
    return text == QLatin1String("Yes") ? QStringLiteral("1") : QStringLiteral("0");
}

void KARV_OBJECT::get_name_tail(QString& out, bool elide)
{
    // A Bus shows its alias here; get_bus_name_tail reads its bus name instead.
    const int id = int_param(this, KARV_INT_TYPE) == KARV_TYPE_BUS ? KARV_STRING_ALIAS : KARV_STRING_NAME;
    out = name_tail(string_param(this, id), elide);
}

void KARV_OBJECT::get_bus_name_tail(QString& out, bool elide)
{
    out = name_tail(string_param(this, KARV_STRING_BUS_NAME), elide);
}

QString KARV_OBJECT::get_value_text(int width, WEND_DATA_MNEMONICS* mnemonics, int* error, KARV_OBJECT** error_object)
{
    QString v = string_param(this, KARV_STRING_BUS_VALUE);
    if (v.isEmpty()) {
        return QString();
    }
    const int format = int_param(this, KARV_INT_DISPLAY_FORMAT);
    const QString table_name = string_param(this, KARV_STRING_MNEMONIC_TABLE);
    // Display form: the stored text with a mark for its format, so "1F" in format 0 shows as
    // "1Fh". A mnemonic symbol stands alone, as its format describes the table's value and not the
    // symbol.
    if (width < 0) {
        if (!table_name.isEmpty()) {
            return v;
        }
        switch (format) {
        case 0: return v + QLatin1Char('h');
        case 2: return v + QLatin1Char('o');
        case 3: return v + QLatin1Char('b');
        case 4: return QLatin1Char('"') + v + QLatin1Char('"');
        default: return v;
        }
    }
    // Decides three things below: whether a minus is accepted, how many bits a plain decimal may
    // fill, and whether the result is written signed.
    const bool signed_parent = is_signed_comparison(m_parent);
    QString pattern;
    bool range_ok = true;
    int display_type = 5;
    if (v.length() > MAX_BUS_WIDTH) {
        // Longer than any bus: refused before any conversion.
        raise(error, error_object, KARV_EQUATION_VALUE_OVER_64_BITS, this);
        range_ok = false;
    } else {
        // Without a mnemonics object the symbol itself goes on to be read as if it were the value.
        if (mnemonics && !table_name.isEmpty()) {
            WEND_DATA_MNEMONICS_TABLE* table = mnemonics->find_table(table_name.toUtf8().constData());
            // Neither a missing table nor a missing symbol leaves a value to read.
            if (!table) {
                raise(error, error_object, KARV_EQUATION_MNEMONIC_TABLE, this);
                v.clear();
            } else {
                const char* value = table->get_value(v.toUtf8().constData());
                if (!value || !*value) {
                    raise(error, error_object, KARV_EQUATION_MNEMONIC_SYMBOL, this);
                    v.clear();
                } else {
                    v = QString::fromUtf8(value);
                }
            }
        }
        unsigned long long magnitude = 0;
        bool negative = false;
        bool readable = true;
        switch (format) {
        case 0:
            readable = read_u64(v, 16, false, magnitude, negative);
            break;
        case 1:
            // A minus is accepted under a signed comparison only; elsewhere the strict read
            // refuses the text and it is raised as an invalid bus value.
            if (v.startsWith(QLatin1Char('-')) && signed_parent) {
                display_type = 2;
                readable = read_u64(v, 10, true, magnitude, negative);
            } else {
                display_type = 4;
                readable = read_u64(v, 10, false, magnitude, negative);
            }
            break;
        case 2:
            display_type = 6;
            readable = read_u64(v, 8, false, magnitude, negative);
            break;
        case 3:
            display_type = 1;
            readable = read_u64(v, 2, false, magnitude, negative);
            break;
        case 4:
            display_type = 7;
            // Characters carry no number here, so the magnitude stays 0; the range is checked on
            // the bit pattern further down.
            readable = is_ascii_value(v);
            break;
        default:
            break;
        }
        // The text is already empty after a mnemonic problem, and an empty text fails the read as
        // well. Testing for it keeps the more precise mnemonic error from being overwritten.
        if (!readable && !v.isEmpty()) {
            raise(error, error_object, KARV_EQUATION_BUS_VALUE, this);
            v.clear();
            magnitude = 0;
        }
        const int kept = width > MAX_BUS_WIDTH ? MAX_BUS_WIDTH : width;
        KARV_NUMBER number(&v);
        pattern = QString::fromLatin1(number.to_binary_pattern(display_type, kept, false));
        if (display_type == 2) {
            // The magnitude may reach 2^(width - 1), or 2^63 from 64 bits on.
            if (width >= 64) {
                if (magnitude > (1ULL << 63)) {
                    raise(error, error_object, KARV_EQUATION_VALUE_OVER_64_BITS, this);
                    range_ok = false;
                }
            } else if (width == 0 ? magnitude > 0 : magnitude > (1ULL << (width - 1))) {
                // With a width of 8 the magnitude may reach 128: -128 passes and -129 is refused.
                raise(error, error_object, KARV_EQUATION_VALUE_OVER_WIDTH, this);
                range_ok = false;
            }
        } else {
            // A plain decimal under a signed comparison must leave the sign bit clear, which costs
            // it one place. Hexadecimal, octal and binary values may set that bit themselves.
            const int e = display_type == 4 && signed_parent ? 1 : 0;
            const char* wide = number.to_binary_pattern(display_type, 390, false);
            // Number of leading places of the 390 that must hold no 1. For width 8 these are 382,
            // leaving 8 bits and a largest value of 255; with e = 1 they are 383, so 127 passes
            // and 128 is refused. From width 64 on the first 326 are tested, whatever the bus
            // width, since values end at 64 bits.
            const int count = width >= 64 ? 326 + e : 390 - width + e;
            if (std::find(wide, wide + count, '1') != wide + count) {
                raise(error, error_object,
                      width >= 64 ? KARV_EQUATION_VALUE_OVER_64_BITS : KARV_EQUATION_VALUE_OVER_WIDTH, this);
                range_ok = false;
            }
        }
    }
    // The pattern was cut to the width, so keeping it would turn a value that is too large into a
    // different number.
    if (!range_ok) {
        pattern.clear();
    }
    KARV_NUMBER back(&pattern);
    return QString::fromLatin1(signed_parent ? back.to_signed_decimal() : back.to_unsigned_decimal());
}

// ---- compatibility

bool KARV_OBJECT::is_input_compatible(KARV_OBJECT* input)
{
    // Asks the question from the other side, with this object as the input.
    if (!input) {
        return m_parent ? m_parent->is_input_compatible(this) : true;
    }
    const KARV_KIND_INFO& kind = karv_kind_info(get_kind());
    if (kind.input_signal == KARV_SIGNAL_NONE) {
        return false;
    }
    if (kind.input_signal == karv_kind_info(input->get_kind()).output_signal) {
        // With more inputs than the kind takes, those in front count as fitting and the surplus
        // does not: of two inputs on a one-input kind the second fails. An object that is not
        // among the inputs has index -1 and fails too.
        if (m_inputs.size() > kind.inputs) {
            const int index = m_inputs.indexOf(input);
            return index >= 0 && index < kind.inputs;
        }
        return true;
    }
    // Where the signals differ, only a kind that takes buses and any number of inputs accepts the
    // input.
    return kind.input_signal == KARV_SIGNAL_BUS && kind.inputs == KARV_MAX;
}

bool KARV_OBJECT::are_inputs_compatible()
{
    for (KARV_OBJECT* input : m_inputs) {
        if (!is_input_compatible(input)) {
            return false;
        }
    }
    // An object without inputs passes; write_equation tests the number of inputs separately.
    return true;
}

// ---- the expression

const KARV_SORT_TEXT& KARV_OBJECT::unvalidated_text(KARV_EQUATION_CALL& call)
{
    // Without this lookup the text of a deep object would be written anew for the sorting at each
    // level above it.
    auto found = call.unvalidated.find(this);
    if (found != call.unvalidated.end()) {
        return found->second;
    }
    KARV_SORT_TEXT text;
    auto* const outer = call.inputs;
    // Writing this object makes its inputs' texts through this same function, so the list being
    // filled is switched for the duration and put back before returning.
    call.inputs = &text.inputs;
    write_equation(text.own, call, false);
    call.inputs = outer;
    // Stored only when complete. The tree has no loops, so an object never asks for its own text
    // while that is still being written.
    return call.unvalidated.emplace(this, std::move(text)).first->second;
}

namespace {

// Reads a sort text with its inputs' texts in place, one run of characters at a time.
class SORT_TEXT_READER {
public:
    SORT_TEXT_READER(const KARV_EQUATION_CALL& call, const KARV_SORT_TEXT& text) : m_call(call)
    {
        m_stack.push_back({&text, 0, 0});
        // Moves to the first character at once, so that run is empty only when the whole text is.
        settle();
    }
    // The characters up to the next input's text; empty at the end.
    QStringView run() const
    {
        if (m_stack.empty()) {
            return QStringView();
        }
        const FRAME& f = m_stack.back();
        // A run ends where the next input belongs, or at the end of this object's own characters.
        const int end = f.input < f.text->inputs.size() ? f.text->inputs[f.input].first : f.text->own.size();
        return QStringView(f.text->own).mid(f.pos, end - f.pos);
    }
    // count may not exceed the length of the present run; going further would jump over an input's
    // place.
    void skip(int count)
    {
        m_stack.back().pos += count;
        settle();
    }

private:
    struct FRAME {
        const KARV_SORT_TEXT* text;
        int pos;
        // Index of the next input to enter; those before it have been read already.
        size_t input;
    };
    // Enters the inputs that start here and leaves the texts that end here.
    void settle()
    {
        while (!m_stack.empty()) {
            FRAME& f = m_stack.back();
            // Tested before the end of the text, so an input placed behind the last character is
            // still entered before its frame is dropped.
            if (f.input < f.text->inputs.size() && f.text->inputs[f.input].first == f.pos) {
                const KARV_SORT_TEXT* inner = &m_call.unvalidated.at(f.text->inputs[f.input].second);
                // Must come before the push: push_back may move the frames, and f would then refer
                // to freed memory.
                ++f.input;
                m_stack.push_back({inner, 0, 0});
            } else if (f.pos >= f.text->own.size()) {
                m_stack.pop_back();
            } else {
                return;
            }
        }
    }

    const KARV_EQUATION_CALL& m_call;
    std::vector<FRAME> m_stack;
};

// UTF-16 order of the two whole texts, as QString compares them; reads only up to the
// first difference.
int compare_sort_texts(const KARV_EQUATION_CALL& call, const KARV_SORT_TEXT& a, const KARV_SORT_TEXT& b)
{
    SORT_TEXT_READER ra(call, a);
    SORT_TEXT_READER rb(call, b);
    for (;;) {
        const QStringView x = ra.run();
        const QStringView y = rb.run();
        if (x.isEmpty() || y.isEmpty()) {
            // The text that ends first is the smaller, so a prefix sorts before the longer text;
            // two that end together are equal.
            return (x.isEmpty() ? 0 : 1) - (y.isEmpty() ? 0 : 1);
        }
        // The two texts break into runs at different places, so just the stretch both have is
        // compared. Runs are not empty here, so each round moves on by at least one character.
        const int n = static_cast<int>(std::min(x.size(), y.size()));
        const int order = x.left(n).compare(y.left(n));
        if (order != 0) {
            return order;
        }
        ra.skip(n);
        rb.skip(n);
    }
}

}  // namespace

void KARV_OBJECT::sort_by_equation_text(QList<KARV_OBJECT*>& list, KARV_EQUATION_CALL& call)
{
    // The comparison below looks texts up with at, which throws on a missing entry, so each text
    // has to exist before sorting starts.
    for (KARV_OBJECT* object : list) {
        object->unvalidated_text(call);
    }
    std::stable_sort(list.begin(), list.end(), [&call](KARV_OBJECT* a, KARV_OBJECT* b) {
        const int order = compare_sort_texts(call, call.unvalidated.at(a), call.unvalidated.at(b));
        if (order != 0) {
            return order < 0;
        }
        // Equal texts fall back on the names; if these agree too, the stable sort keeps the order
        // of the list.
        return string_param(a, KARV_STRING_NAME) < string_param(b, KARV_STRING_NAME);
    });
}

void KARV_OBJECT::get_sorted_inputs(QList<KARV_OBJECT*>& out, int max)
{
    const int count = std::min(max, static_cast<int>(m_inputs.size()));
    for (int i = 0; i < count; ++i) {
        out.append(m_inputs.at(i));
    }
    KARV_EQUATION_CALL call{nullptr, nullptr, nullptr, nullptr, 1, false, {}};
    // Has to live until the texts are made, because some of them, such as that of a Custom Trigger
    // HDL, ask for widths.
    const KARV_WIDTH_PASS widths(this);
    sort_by_equation_text(out, call);
}

bool KARV_OBJECT::get_shift_text(QString& out)
{
    return write_folded_shift(out);
}

bool KARV_OBJECT::write_folded_shift(QString& out)
{
    KARV_OBJECT* value = m_inputs.isEmpty() ? nullptr : m_inputs.first();
    if (!value || int_param(value, KARV_INT_TYPE) != KARV_TYPE_BUS_VALUE) {
        return false;
    }
    // The display text is read as a decimal, so "1Fh" or "101b" is refused at its letter and the
    // shift is written out in full. An empty value folds as 0.
    const QString text = value->get_value_text(-1, nullptr, nullptr, nullptr);
    unsigned long long magnitude = 0;
    bool negative = false;
    if (!text.isEmpty() && !read_u64(text, 10, true, magnitude, negative)) {
        return false;
    }
    const int width = value->get_output_width(true);
    // A 64-bit constant cannot hold a wider result.
    if (width > 64) {
        // Each return of false comes before out is touched, so the caller can start the ordinary
        // form on the same text.
        return false;
    }
    int distance = 0;
    if (!m_property.get_int_value(KARV_INT_SHIFT_DISTANCE, distance)) {
        distance = 0;
    }
    // A negative value becomes its two's complement: -3 in 4 bits is 1101, and a logical shift
    // left by 1 gives 1010, written as 10.
    const unsigned long long a = negative ? 0ULL - magnitude : magnitude;
    const unsigned long long result =
        karv_compute_shift(a, width, int_param(this, KARV_INT_SHIFT_TYPE), int_param(this, KARV_INT_SHIFT_DIRECTION),
                           distance);
    // A non-zero KARV_INT_CONFIGURABLE means constant, as it does for comparisons in
    // write_equation.
    out += int_param(value, KARV_INT_CONFIGURABLE) != 0 ? QLatin1String("constant(") : QLatin1String("variable(");
    out += QString::number(result);
    out += QLatin1Char(')');
    return true;
}

void KARV_OBJECT::get_equation_text(QString& out, WEND_DATA_MNEMONICS* mnemonics, WEND_TX_TRIGGER* trigger, int* error,
                                    KARV_OBJECT** error_object, int level_number, bool power_up)
{
    KARV_EQUATION_CALL call{mnemonics, trigger, error, error_object, level_number, power_up, {}};
    // Stays alive through the whole call, including the reading of the sort texts below, so
    // nothing in between may change the objects.
    const KARV_WIDTH_PASS widths(this);
    if (error) {
        write_equation(out, call, true);
        return;
    }
    // The shorter text: this object's sort text with its inputs' texts in place.
    for (SORT_TEXT_READER reader(call, unvalidated_text(call));;) {
        const QStringView run = reader.run();
        // The reader never stops on an empty run inside the text, so an empty one marks the end.
        if (run.isEmpty()) {
            break;
        }
        out.append(run.data(), static_cast<int>(run.size()));
        reader.skip(static_cast<int>(run.size()));
    }
}

// Writes from the outside in: the opening wrappers, the body by kind, then the closings. When
// validating, inputs are written straight into out and problems are raised. Otherwise out is the
// object's own sort text, inputs are noted by offset, and settings such as names, patterns and the
// values of variables are left out, so that changing them does not reorder operands.
void KARV_OBJECT::write_equation(QString& out, KARV_EQUATION_CALL& call, bool validating)
{
    // Sorting makes unvalidated texts in the middle of a validating call; without the error slot
    // they raise nothing a second time or out of turn.
    int* const error = validating ? call.error : nullptr;
    KARV_OBJECT** const error_object = validating ? call.error_object : nullptr;
    const int kind = get_kind();
    const KARV_KIND_INFO& info = karv_kind_info(kind);
    int type = int_param(this, KARV_INT_TYPE);
    // These comparisons have a fixed result and are written as a plain bit. The changed type also
    // governs the wrappers and the choice of the body below.
    if (kind == KARV_KIND_CONSTANT_UNSIGNED_TRUE || kind == KARV_KIND_CONSTANT_UNSIGNED_FALSE) {
        type = KARV_TYPE_BIT_VALUE;
    }
    const int n = m_inputs.size();
    auto expr = [&](KARV_OBJECT* input) {
        if (!input) {
            // A missing operand leaves a gap and the commas around it stay, so the other arguments
            // keep their places.
            return;
        }
        if (validating) {
            input->write_equation(out, call, true);
        } else {
            // The input's text stays its own; sorting reads it in place.
            auto* const inputs = call.inputs;
            // The input's text must be in the map before its offset is noted, since the reader
            // looks it up there. unvalidated_text restores call.inputs, and out does not grow
            // meanwhile.
            input->unvalidated_text(call);
            inputs->push_back({out.size(), input});
        }
    };

    // 1. widths
    if (validating && (info.input_signal == KARV_SIGNAL_BUS || info.inputs == KARV_MAX)) {
        // Made for kinds that take buses or any number of inputs. It comes before the inputs are
        // written, so a problem inside an input replaces this one.
        const int width = get_input_width();
        if (width == -1) {
            raise(error, error_object, KARV_EQUATION_WIDTH_UNKNOWN, this);
        } else if (width == -2) {
            raise(error, error_object, KARV_EQUATION_WIDTHS_DIFFER, this);
        }
    }
    // 2. to 4. wrappers
    const QString pipeline = type_has_int(type, KARV_INT_PIPELINE_LENGTH) ? get_pipeline_text() : QString();
    const bool pipeline_wrapper = !pipeline.isEmpty();
    // The pipeline wrapper is the outermost: a body x with the name n and a length of 2 becomes
    // ('n':(x))#2.
    if (pipeline_wrapper) {
        out += QLatin1Char('(');
    }
    bool name_wrapper = false;
    // A node is left out because its name is its body. Names stay out of the sort text, where
    // equal texts are then ordered by name.
    if (validating && type != KARV_TYPE_NODE) {
        if (type == KARV_TYPE_CUSTOM_HDL) {
            out += QLatin1String("zop_custom_trigger_hdl(");
            // Set although no name is written: it makes the closing step add the bracket this call
            // needs.
            name_wrapper = true;
        } else {
            const QString quoted = get_quoted_name();
            if (!quoted.isEmpty()) {
                out += QLatin1Char('\'');
                out += quoted;
                out += QLatin1String("':(");
                name_wrapper = true;
            }
        }
    }
    const QString delay = type == KARV_TYPE_NODE ? get_data_delay_text(true) : QString();
    const bool delay_wrapper = !delay.isEmpty();
    if (delay_wrapper) {
        out += QLatin1Char('(');
    }
    // Each wrapper brings brackets of its own, so bitwise and reduction bodies add theirs only
    // when there is none.
    const bool any_wrapper = pipeline_wrapper || name_wrapper || delay_wrapper;
    // 5. first input
    KARV_OBJECT* first = n > 0 ? m_inputs.first() : nullptr;
    if (info.inputs == 2 && int_param(this, KARV_INT_FIRST_PORT_EMPTY) == 1) {
        first = nullptr;
    }
    // 6. input count
    if (validating) {
        // Kinds without a fixed number need at least one input; the others need exactly their
        // number. Either way an input whose signal does not fit is reported as a wrong count.
        if (info.inputs == KARV_MAX) {
            if (n == 0) {
                raise(error, error_object, KARV_EQUATION_TOO_FEW_INPUTS, this);
            } else if (!are_inputs_compatible()) {
                raise(error, error_object, KARV_EQUATION_WRONG_INPUT_COUNT, this);
            }
        } else if (n != info.inputs || !are_inputs_compatible()) {
            raise(error, error_object, KARV_EQUATION_WRONG_INPUT_COUNT, this);
        }
    }
    // 7. body
    const QLatin1String token(info.equation_token);
    if (kind == KARV_KIND_ADVANCED_TRIGGER_LEVEL_RESULT) {
        // The Result adds nothing to its input except wrappers.
        expr(first);
    } else if (kind == KARV_KIND_BITWISE_COMPLEMENT || kind == KARV_KIND_LOGICAL_NOT) {
        out += token;
        expr(first);
    } else if (type == KARV_TYPE_DETECTOR) {
        out += QLatin1String("mbpm(");
        // The pattern is absent from the sort text, so detectors over the same inputs sort alike
        // until their names decide.
        if (validating) {
            const QString pattern = string_param(this, KARV_STRING_PATTERN);
            const int width = get_input_width();
            if (!pattern.isEmpty()) {
                out += QLatin1Char('\'') + pattern + QLatin1Char('\'');
                // Without a known width there is no length to compare with, so the pattern goes
                // out unchecked. Otherwise one problem at most is raised, wrong characters before
                // a wrong length.
                if (width >= 0) {
                    bool valid = true;
                    for (const QChar c : pattern) {
                        if (!QStringLiteral("XLFRHExlfrhe01").contains(c)) {
                            valid = false;
                        }
                    }
                    if (!valid) {
                        raise(error, error_object, KARV_EQUATION_PATTERN_CHARACTERS, this);
                    } else if (pattern.length() < width) {
                        raise(error, error_object, KARV_EQUATION_PATTERN_TOO_SHORT, this);
                    } else if (pattern.length() > width) {
                        raise(error, error_object, KARV_EQUATION_PATTERN_TOO_LONG, this);
                    }
                }
            } else if (width >= 0) {
                // No pattern means that any value matches: an input width of 3 is written as
                // 'XXX'.
                out += QLatin1Char('\'') + QString(width, QLatin1Char('X')) + QLatin1Char('\'');
            }
        }
        out += QLatin1Char(',');
        if (n > 0) {
            // A lone Bus writes its own braces; adding them here would double them.
            if (n == 1 && int_param(m_inputs.first(), KARV_INT_TYPE) == KARV_TYPE_BUS) {
                expr(m_inputs.first());
            } else {
                out += QLatin1Char('{');
                for (int i = 0; i < n; ++i) {
                    if (i > 0) {
                        out += QLatin1Char(',');
                    }
                    expr(m_inputs.at(i));
                }
                out += QLatin1Char('}');
            }
        }
        out += QLatin1Char(')');
    } else if (type == KARV_TYPE_NODE) {
        const QString name = string_param(this, KARV_STRING_NAME);
        if (!name.isEmpty()) {
            out += QLatin1Char('\'') + get_quoted_name() + QLatin1Char('\'');
            // The check gets the plain name, not the one with escaped quotes, and is skipped
            // without a trigger.
            if (validating && call.trigger && !call.trigger->is_node_name_valid(name.toUtf8().constData())) {
                raise(error, error_object, KARV_EQUATION_INVALID_NODE_NAME, this);
            }
        } else if (validating) {
            raise(error, error_object, KARV_EQUATION_NO_NODE_NAME, this);
        }
    } else if (type == KARV_TYPE_BUS) {
        // A Bus does not write its delay itself: each node in it picks the delay up through
        // get_data_delay_text(true). Hence the check below that its inputs are nodes or values.
        const bool delayed = validating && !get_data_delay_text(false).isEmpty();
        const bool reversed = int_param(this, KARV_INT_BIT_ORDER) == 1;
        out += QLatin1Char('{');
        for (int i = 0; i < n; ++i) {
            // With the bit order set to 1, three inputs are written as 2, 1, 0; the pins
            // themselves keep their order.
            KARV_OBJECT* input = m_inputs.at(reversed ? n - 1 - i : i);
            if (i > 0) {
                out += QLatin1Char(',');
            }
            if (delayed) {
                const int input_type = int_param(input, KARV_INT_TYPE);
                if (input_type != KARV_TYPE_NODE && input_type != KARV_TYPE_BIT_VALUE &&
                    input_type != KARV_TYPE_BUS_VALUE) {
                    raise(error, error_object, KARV_EQUATION_BUS_DELAY_INPUT, this);
                }
            }
            expr(input);
        }
        out += QLatin1Char('}');
    } else if (type == KARV_TYPE_COMPARISON) {
        // Operands are written in text order, so exchanging the two inputs on the canvas can leave
        // the expression the same. Inputs beyond the second are ignored here and reported by the
        // count check.
        QList<KARV_OBJECT*> sorted;
        for (int i = 0; i < std::min(n, 2); ++i) {
            sorted.append(m_inputs.at(i));
        }
        sort_by_equation_text(sorted, call);
        KARV_OBJECT* a = n >= 1 ? sorted.at(0) : nullptr;
        KARV_OBJECT* b = n >= 2 ? sorted.at(1) : nullptr;
        const bool constant = int_param(this, KARV_INT_CONFIGURABLE) != 0;
        out += QLatin1String("compare(");
        expr(a);
        out += QLatin1Char(',');
        if (constant || validating) {
            // When sorting has exchanged the operands the relation has to turn with them: a < b is
            // written as b > a. The test of n keeps first() from being called on an empty list.
            const int token_kind = n == 0 || a == m_inputs.first() ? kind : karv_mirror_comparison_kind(kind);
            out += QLatin1String(karv_kind_info(token_kind).equation_token);
        }
        out += QLatin1Char(',');
        expr(b);
        out += constant ? QLatin1String(",cc,") : QLatin1String(",vc,");
        out += int_param(this, KARV_INT_SIGNED_COMPARISON) == 1 ? QLatin1String("sc)") : QLatin1String("uc)");
    } else if (type == KARV_TYPE_BITWISE || type == KARV_TYPE_LOGICAL) {
        // A sorted copy: the result does not depend on the order of the operands, and the object's
        // pins must not be rearranged by writing the text.
        QList<KARV_OBJECT*> sorted = m_inputs;
        sort_by_equation_text(sorted, call);
        const bool logical = type == KARV_TYPE_LOGICAL;
        if (logical) {
            out += token;
            out += QLatin1Char('(');
        } else if (!any_wrapper) {
            // Unlike a logical operator, which writes a call with commas, a bitwise one stands
            // between its operands and needs brackets to hold together inside a larger expression.
            out += QLatin1Char('(');
        }
        for (int i = 0; i < sorted.size(); ++i) {
            if (i > 0) {
                if (logical) {
                    out += QLatin1Char(',');
                } else {
                    out += token;
                }
            }
            expr(sorted.at(i));
        }
        if (logical || !any_wrapper) {
            out += QLatin1Char(')');
        }
    } else if (type == KARV_TYPE_REDUCTION) {
        if (!any_wrapper) {
            out += QLatin1Char('(');
        }
        out += token;
        expr(first);
        if (!any_wrapper) {
            out += QLatin1Char(')');
        }
    } else if (type == KARV_TYPE_SHIFT) {
        // A shift over a decimal Bus Value is replaced by its result; the form with an input is
        // written when that fails.
        if (!write_folded_shift(out)) {
            out += QLatin1String("shift(");
            out += get_shift_type_token();
            out += QLatin1Char(',');
            // The sort text keeps the commas but not direction and distance, so it reads "shift("
            // with the type, three commas and the input.
            if (validating) {
                out += get_shift_direction_token();
            }
            out += QLatin1Char(',');
            if (validating) {
                const QString distance = get_shift_distance_text();
                out += distance.isEmpty() ? QStringLiteral("0") : distance;
            }
            out += QLatin1Char(',');
            expr(first);
            out += QLatin1Char(')');
            // Shifting a single bit is refused; with another number of inputs the count check has
            // already spoken.
            if (validating && n == 1 && m_inputs.first()->get_output_width(true) == 1) {
                raise(error, error_object, KARV_EQUATION_SHIFT_INPUT_BIT, this);
            }
        }
    } else if (kind == KARV_KIND_CONSTANT_BUS_VALUE || kind == KARV_KIND_VARIABLE_BUS_VALUE) {
        const bool variable = kind == KARV_KIND_VARIABLE_BUS_VALUE;
        if (variable) {
            out += QLatin1String("variable(");
        }
        // A constant's value is part of the sort text, while a variable reads as "variable()"
        // there, so changing it does not alter the order of operands.
        if (!variable || validating) {
            const int width = get_output_width(true);
            // An unknown width of -1 must not reach get_value_text, which would take it as a
            // request for the display text; 0 is written instead.
            const QString value = width == -1 ? QString() : get_value_text(width, call.mnemonics, error, error_object);
            out += value.isEmpty() ? QStringLiteral("0") : value;
        }
        if (variable) {
            out += QLatin1Char(')');
        }
    } else if (kind == KARV_KIND_VARIABLE_HIGH || kind == KARV_KIND_VARIABLE_LOW) {
        out += QLatin1String("variable(");
        if (validating) {
            out += kind == KARV_KIND_VARIABLE_HIGH ? QLatin1Char('1') : QLatin1Char('0');
        }
        out += QLatin1Char(')');
    } else if (type == KARV_TYPE_BIT_VALUE) {
        out += token;
    } else if (type == KARV_TYPE_CONDITION) {
        out += QLatin1String("imbpm(");
        const QString& pattern = call.power_up ? m_power_up_pattern : m_pattern;
        // With neither a pattern nor nodes the body is just "imbpm()". The node list goes into the
        // sort text as well, the pattern does not.
        if (!pattern.isEmpty() || !m_node_list.isEmpty()) {
            if (validating) {
                out += QLatin1Char('\'') + pattern + QLatin1Char('\'');
            }
            out += QLatin1String(",{");
            out += m_node_list;
            out += QLatin1Char('}');
        }
        out += QLatin1Char(')');
    } else if (type == KARV_TYPE_COUNTER) {
        out += QLatin1String("ec(");
        // The width is written in both modes, the settings only when validating: a maximum of 5
        // with an input x gives the sort text "ec(3,,,,x)".
        out += get_counter_width_text();
        out += QLatin1Char(',');
        if (validating) {
            const QString value = get_counter_value_text(error, error_object);
            out += value.isEmpty() ? QStringLiteral("1") : value;
        }
        out += QLatin1Char(',');
        if (validating) {
            out += get_counter_type_token();
        }
        out += QLatin1Char(',');
        if (validating) {
            out += get_counter_hold_token();
        }
        out += QLatin1Char(',');
        expr(first);
        out += QLatin1Char(')');
        // Raised after the input has been written, so at a higher level it replaces whatever was
        // found below this counter.
        if (validating && call.level_number > 1) {
            raise(error, error_object, KARV_EQUATION_COUNTER_LEVEL, this);
        }
    } else if (type == KARV_TYPE_CUSTOM_HDL) {
        const QString bitstream = string_param(this, KARV_STRING_CONFIG_BITSTREAM);
        const QString module = string_param(this, KARV_STRING_MODULE_NAME);
        // The arguments are the input width, the input, the length of the bitstream, the
        // bitstream, the pipeline length and the module name; the opening call was written with
        // the wrappers.
        out += QString::number(get_input_width());
        out += QLatin1Char(',');
        expr(first);
        out += QLatin1Char(',');
        out += QString::number(bitstream.length());
        out += QLatin1String(",'");
        out += bitstream;
        out += QLatin1String("',");
        const QString pipe = get_pipeline_text();
        out += pipe.isEmpty() ? QStringLiteral("0") : pipe;
        out += QLatin1Char(',');
        out += module;
        if (validating) {
            // An empty bitstream passes this loop without a report. The module check comes later,
            // so a missing module name wins over wrong characters.
            for (const QChar c : bitstream) {
                if (c != QLatin1Char('0') && c != QLatin1Char('1')) {
                    raise(error, error_object, KARV_EQUATION_BITSTREAM, this);
                    break;
                }
            }
            if (module.isEmpty()) {
                raise(error, error_object, KARV_EQUATION_NO_MODULE_NAME, this);
            }
        }
    }
    // 8. closing
    if (name_wrapper) {
        // Wrappers close in the reverse order of their opening. Name and delay never meet on one
        // object, since the delay belongs to nodes and the name wrapper to the other types.
        out += QLatin1Char(')');
    }
    if (delay_wrapper) {
        out += QLatin1Char('@') + delay + QLatin1Char(')');
    }
    if (pipeline_wrapper) {
        out += QLatin1String(")#") + pipeline;
    }
}

// ---- caption and label

QString KARV_OBJECT::get_caption()
{
    const int type = int_param(this, KARV_INT_TYPE);
    const KARV_KIND_INFO& info = karv_kind_info(get_kind());
    const QString alias = string_param(this, KARV_STRING_ALIAS);
    QString text;
    if (int_param(this, KARV_INT_EXPANDED) != 1 && !alias.isEmpty()) {
        // A collapsed object goes by its alias, whatever its height or type.
        text = alias;
    } else if (get_height() == 100) {
        // At a height of exactly 100 the short label wins over the alias of an expanded object.
        text = QLatin1String(info.short_label);
    } else if (!alias.isEmpty()) {
        text = alias;
    } else if (type == KARV_TYPE_BUS) {
        get_bus_name_tail(text, false);
        // The name itself is tested rather than the tail, so the short label appears only when no
        // name is set.
        if (string_param(this, KARV_STRING_BUS_NAME).isEmpty()) {
            text = QLatin1String(info.short_label);
        }
    } else if (type == KARV_TYPE_NODE) {
        get_name_tail(text, false);
        if (string_param(this, KARV_STRING_NAME).isEmpty()) {
            text = QLatin1String(info.short_label);
        }
    } else if (type == KARV_TYPE_BUS_VALUE && !get_value_text(-1, nullptr, nullptr, nullptr).isEmpty()) {
        text = get_value_text(-1, nullptr, nullptr, nullptr);
    } else {
        text = QLatin1String(info.short_label);
    }
    if (type_has_int(type, KARV_INT_DATA_DELAY)) {
        // Asked with false: a node shows its own delay, not one taken from its Bus. With a
        // pipeline length as well the caption ends like "q@2#1".
        const QString delay = get_data_delay_text(false);
        if (!delay.isEmpty()) {
            text += QLatin1Char('@') + delay;
        }
    }
    if (type_has_int(type, KARV_INT_PIPELINE_LENGTH)) {
        const QString pipeline = get_pipeline_text();
        if (!pipeline.isEmpty()) {
            text += QLatin1Char('#') + pipeline;
        }
    }
    return text;
}

void KARV_OBJECT::get_label_text(QString& out, bool mark, int outer)
{
    // The recursive calls below open passes too; those do nothing, and the widths of the outermost
    // call are used throughout.
    const KARV_WIDTH_PASS widths(this);
    const bool shown = (int_param(this, KARV_INT_SELECTED) == 1) == mark;
    auto write = [&](const QString& text) {
        if (shown) {
            out += text;
        } else {
            // Blanks of equal length keep both renderings in step, so a text must be written
            // through this function and not added to out directly.
            out += QString(text.length(), QLatin1Char(' '));
        }
    };
    int kind = get_kind();
    int type = int_param(this, KARV_INT_TYPE);
    // Comparisons with a fixed result are labelled as bits, and precedence and input count below
    // are taken from the bit's kind.
    if (kind == KARV_KIND_CONSTANT_UNSIGNED_TRUE || kind == KARV_KIND_VARIABLE_UNSIGNED_TRUE) {
        kind = KARV_KIND_VARIABLE_HIGH;
        type = KARV_TYPE_BIT_VALUE;
    } else if (kind == KARV_KIND_CONSTANT_UNSIGNED_FALSE || kind == KARV_KIND_VARIABLE_UNSIGNED_FALSE) {
        kind = KARV_KIND_VARIABLE_LOW;
        type = KARV_TYPE_BIT_VALUE;
    }
    const KARV_KIND_INFO& info = karv_kind_info(kind);
    const int p = info.precedence;
    // Brackets appear when this operator binds more weakly than the one around it: precedence 3
    // inside 5 gets them, 5 inside 5 does not. A precedence of -1 never does.
    const bool parenthesised = p < outer && p != -1;
    if (parenthesised) {
        write(QStringLiteral("("));
    }
    const int n = m_inputs.size();
    if (n == 0 || info.inputs == 0) {
        write(get_caption());
    } else if (int_param(this, KARV_INT_EXPANDED) == 1) {
        KARV_OBJECT* first = m_inputs.first();
        if (type == KARV_TYPE_DETECTOR || type == KARV_TYPE_CUSTOM_HDL) {
            write(get_caption() + QLatin1Char('('));
            // As in the expression, a lone Bus brings its own braces.
            if (n == 1 && int_param(first, KARV_INT_TYPE) == KARV_TYPE_BUS) {
                first->get_label_text(out, mark, p);
            } else {
                write(QStringLiteral("{"));
                for (int i = 0; i < n; ++i) {
                    if (i > 0) {
                        write(QStringLiteral(","));
                    }
                    m_inputs.at(i)->get_label_text(out, mark, p);
                }
                write(QStringLiteral("}"));
            }
            const QString pattern = string_param(this, KARV_STRING_PATTERN);
            if (!pattern.isEmpty()) {
                write(QLatin1Char(',') + pattern);
            }
            write(QStringLiteral(")"));
        } else if (type == KARV_TYPE_SHIFT) {
            // The shift stands behind its input, followed by the distance already limited to the
            // input width.
            first->get_label_text(out, mark, p);
            write(get_caption());
            const QString distance = get_shift_distance_text();
            if (!distance.isEmpty()) {
                write(distance);
            }
        } else if (kind == KARV_KIND_BITWISE_COMPLEMENT || kind == KARV_KIND_LOGICAL_NOT ||
                   type == KARV_TYPE_REDUCTION) {
            // Uses the short label and not the caption, so an alias, delay or pipeline length does
            // not show in front of the operand.
            write(QLatin1String(info.short_label));
            first->get_label_text(out, mark, p);
        } else if (type == KARV_TYPE_COUNTER) {
            first->get_label_text(out, mark, p);
            // Null error slots: the label shows the corrected number without reporting the
            // problem, and a missing value leaves the bare star.
            write(QLatin1Char('*') + get_counter_value_text(nullptr, nullptr));
        } else {
            const bool bus = type == KARV_TYPE_BUS;
            if (bus) {
                write(QStringLiteral("{"));
            }
            // Surplus inputs are not shown. For a reversed Bus the order is turned within the
            // inputs that are.
            const int count = std::min(info.inputs, n);
            const bool reversed = bus && int_param(this, KARV_INT_BIT_ORDER) == 1;
            const QString caption = bus ? QString() : get_caption();
            for (int i = 0; i < count; ++i) {
                m_inputs.at(reversed ? count - 1 - i : i)->get_label_text(out, mark, p);
                const bool last = i == count - 1;
                if (bus) {
                    if (!last) {
                        write(QStringLiteral(","));
                    }
                } else if (!last || count == 1) {
                    // With a single operand the operator is still written behind it, so the label
                    // shows that one is missing.
                    write(caption);
                }
            }
            if (bus) {
                // The delay belongs to the whole Bus and is shown once behind the brace, whereas
                // the expression writes it at the nodes.
                QString close = QStringLiteral("}");
                const QString delay = get_data_delay_text(false);
                if (!delay.isEmpty()) {
                    close += QLatin1Char('@') + delay;
                }
                write(close);
            }
        }
    } else {
        // A collapsed object stands for its whole subtree with its caption; its inputs, selected
        // or not, do not appear.
        write(get_caption());
    }
    if (parenthesised) {
        write(QStringLiteral(")"));
    }
}
