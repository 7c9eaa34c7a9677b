// A node's bus value as the grid shows it and as its editors offer it for entry.
#include <QString>
#include <algorithm>
#include <cstring>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "core/karv_number.h"
#include "wend_data_mnemonics.h"
#include "wend_data_session.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
// The values equal the display type numbers, which lets format_node_value use a type as a kind
// without a mapping. The types without a name here appear as plain numbers in the switches.
enum KIND { BINARY = 1, SIGNED = 2, SIGN_MAGNITUDE = 3, UNSIGNED = 4, HEX = 5, OCTAL = 6, ASCII = 7 };

// Characters from which a binary, hexadecimal or octal text is significant.
const char k_significant[] = "123456789ABCDEFabcdefXLRHxlrh";

bool contains_any(const QString& text, const char* letters)
{
    for (const char* c = letters; *c != '\0'; ++c) {
        if (text.contains(QLatin1Char(*c), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// Writes to out only when the character is known, so a caller's default survives a false result.
bool condition_of(QChar c, WEND_DATA_TRIGGER_CONDITION* out)
{
    switch (c.toUpper().toLatin1()) {
    case '0':
    case 'L': *out = WEND_CTYPE_LOW; return true;
    case '1':
    case 'H': *out = WEND_CTYPE_HIGH; return true;
    case 'R': *out = WEND_CTYPE_RISING_EDGE; return true;
    case 'F': *out = WEND_CTYPE_FALLING_EDGE; return true;
    case 'E': *out = WEND_CTYPE_EITHER_EDGE; return true;
    case 'X': *out = WEND_CTYPE_DONT_CARE; return true;
    default: return false;
    }
}

// Only 0, 1, F and E: a text that reads as hexadecimal and as a pattern of edges.
bool only_edge_digits(const QString& text)
{
    for (QChar c : text) {
        const char letter = c.toUpper().toLatin1();
        if (letter != '0' && letter != '1' && letter != 'F' && letter != 'E') {
            return false;
        }
    }
    return true;
}

// Where a bus condition's bit string came from decides how a short one is filled.
enum PATTERN_SOURCE { TYPED_BITS, PARSED_NUMBER, OTHER_LITERAL };

// The value of a symbol in the bus's mnemonic table; empty when there is none.
QString mnemonic_value(KARV_TX_MANAGER* manager, int node, WEND_TX_SIGNAL_NODES* list, const QString& symbol)
{
    // Each step may be missing, and any gap ends in an empty text, which set_bus_trigger_condition
    // takes as "not a symbol".
    WEND_TX_SESSION* session = manager->get_tx_session();
    WEND_DATA_SESSION* data = session != nullptr ? session->get_data_session() : nullptr;
    WEND_DATA_MNEMONICS* tables = data != nullptr ? data->get_mnemonics() : nullptr;
    QString name;
    if (tables == nullptr || !manager->get_node_mnemonics_table_name(node, &name, list)) {
        return QString();
    }
    const WEND_DATA_MNEMONICS_TABLE* table = tables->find_table(name.toLocal8Bit().constData());
    if (table == nullptr || table->get_num_entries() == 0) {
        return QString();
    }
    const char* value = table->get_value(symbol.toLocal8Bit().constData());
    return value != nullptr ? QString::fromLatin1(value) : QString();
}
}  // namespace

QString KARV_NUMBER::get_allowed_characters(int display_type)
{
    switch (display_type) {
    // Symbol and ASCII entries are free text, so every printable ASCII character from space to "~"
    // is allowed.
    case 0:
    case 7:
    case 12: {
        QString printable;
        for (int c = 32; c <= 126; ++c) {
            printable.append(QChar(c));
        }
        return printable;
    }
    case 1:
        // Digits and the letters that condition_of understands, in both cases.
        return QStringLiteral("01XLFRHExlfrhe");
    case 2:
    case 3:
        return QStringLiteral("-0123456789");
    case 4:
        return QStringLiteral("0123456789");
    case 5:
        return QStringLiteral("0123456789ABCDEFabcdefXx");
    case 6:
        return QStringLiteral("01234567Xx");
    case 13:
    case 14:
        return QStringLiteral("-0123456789.eE");
    default:
        return QString();
    }
}

// Writes the value into m_result and returns true only when that text is a symbol. The whole text
// stays in m_result, while first may point past its leading zeros, so a caller that wants the
// short form has to use first.
bool KARV_NUMBER::format_node_value(KARV_TX_MANAGER* manager, int node, char** first, bool use_display_type,
                                    bool suffix, QString* allowed, int level)
{
    // The call stands inside the macro's argument, so the macro must evaluate it in every build.
    // The bit order is loaded here before any conversion below runs.
    KARV_ASSERT_TEXT(manager->get_node_lsb_to_msb(node, &m_lsb_to_msb),
                     "karv_tx_manager->get_node_lsb_to_msb(nItem, &this->m_lsb_to_msb)");
    WEND_DATA_GROUP_DISPLAY_TYPE display_type = WEND_GTYPE_INVALID;
    KARV_ASSERT_TEXT(manager->get_node_group_display_type(node, &display_type),
                     "karv_tx_manager->get_node_group_display_type(nItem, &display_type)");
    if (allowed != nullptr) {
        WEND_DATA_GROUP_DISPLAY_TYPE real_display_type = WEND_GTYPE_INVALID;
        KARV_ASSERT_TEXT(manager->get_node_group_display_type(node, &real_display_type),
                         "karv_tx_manager->get_node_group_display_type(nItem, &real_display_type)");
        *allowed = get_allowed_characters(real_display_type);
    }
    const int type = display_type;
    // Without use_display_type, only the two symbol types keep their type; all others are shown in
    // binary.
    int kind = (use_display_type || type == 0 || type == 12) ? type : BINARY;
    if (kind == 0 || kind == 12) {
        QString symbol;
        // A level of -1 skips the trigger look-up. Otherwise the symbol stored for that level is
        // preferred to one looked up from the bits.
        bool found = level != -1 && manager->get_plugin_trigger_condition_symbol(&symbol, node, level, -1);
        int width = 0;
        if (!found && manager->get_node_mnemonics_width(node, &width)) {
            // fromLatin1 makes its own copy, so m_result can be overwritten by the symbol or by a
            // later conversion.
            const QString bits = QString::fromLatin1(to_binary_text(false, width));
            // The look-up answers true without a symbol when the table has none for the value.
            found = manager->get_node_mnemonics_symbol(node, bits, &symbol, nullptr) && !symbol.isEmpty();
        }
        if (found) {
            // Cut to MAX_BUS_WIDTH bytes, so that the text and its terminator fit in m_result.
            const QByteArray bytes = symbol.toLocal8Bit().left(MAX_BUS_WIDTH);
            std::memcpy(m_result, bytes.constData(), size_t(bytes.size()));
            m_result[bytes.size()] = '\0';
            if (first != nullptr) {
                *first = m_result;
            }
            return true;
        }
        // With no symbol for the value, the number itself is shown.
        kind = use_display_type ? HEX : BINARY;
    }
    switch (kind) {
    case BINARY:
        to_binary_text(suffix, -1);
        break;
    case SIGNED:
    case 10:
    case 11:
        to_signed_decimal();
        break;
    case SIGN_MAGNITUDE:
        to_sign_magnitude_decimal();
        break;
    case OCTAL:
        to_octal_text(suffix);
        break;
    case ASCII:
        to_ascii_text(suffix);
        break;
    case 13:
    case 14:
        to_float_text();
        break;
    case UNSIGNED:
    case 8:
    case 9:
        to_unsigned_decimal();
        break;
    default:
        // Types without a case of their own count as hexadecimal from here on, which lets the zero
        // removal below apply to them too.
        kind = HEX;
        to_hex_text(suffix);
        break;
    }
    if (first != nullptr) {
        *first = m_result;
        // With a suffix, "001Ah" is shown from "1Ah". In "0000h" the first significant character
        // is the suffix itself, which leaves fewer than two characters, so the last two are kept:
        // "0h". Signed, unsigned, ASCII and float texts are left whole.
        if ((kind == BINARY || kind == HEX || kind == OCTAL) && !KARV_TX_MANAGER::cfg_show_leading_zeroes()) {
            // At least one digit stays, with its suffix letter.
            const int keep = suffix ? 2 : 1;
            const int length = int(std::strlen(m_result));
            const size_t offset = std::strcspn(m_result, k_significant);
            if (int(offset) >= length || length - int(offset) < keep) {
                *first = m_result + (length > keep ? length - keep : 0);
            } else {
                *first = m_result + offset;
            }
        }
    }
    return false;
}

// Gives the full width with the "h" suffix and leading zeros, whatever the node's display type or
// the zero setting is.
const char* KARV_NUMBER::format_node_hex(KARV_TX_MANAGER* manager, int node)
{
    KARV_ASSERT_TEXT(manager->get_node_lsb_to_msb(node, &m_lsb_to_msb),
                     "karv_tx_manager->get_node_lsb_to_msb(nItem, &this->m_lsb_to_msb)");
    return to_hex_text(true);
}

// Turns the typed text into one character per bus line, most significant first, fits that to the
// number of leaf rows and sets a condition on each. Returns true if at least one set_trigger call
// did, and false for an empty or unreadable text.
bool KARV_NUMBER::set_bus_trigger_condition(KARV_TX_MANAGER* manager, int node, int level, int instance)
{
    // Everything from the trigger's rows: the shown list (the Data tab's) numbers other nodes.
    WEND_TX_SIGNAL_NODES* list = manager->get_trigger_nodes(instance);
    KARV_ASSERT_TEXT(list != nullptr, "return_value");
    const auto type = static_cast<WEND_DATA_GROUP_DISPLAY_TYPE>(list->get_node_group_display_type(node));
    KARV_ASSERT_TEXT(type != WEND_GTYPE_INVALID,
                     "karv_tx_manager->get_node_group_display_type(nItem, &display_type, nInstanceIndex)");
    const QString text = m_text != nullptr ? *m_text : QString();
    if (text.isEmpty()) {
        // Clearing the entry must also drop the plugin's stored symbol, or it would still be found
        // for this level.
        if (type == WEND_GTYPE_PLUGIN) {
            manager->set_plugin_trigger_condition_symbol(QString(), node, level, instance);
        }
        return false;
    }
    const int bus_width = manager->get_child_item_count(node, instance);

    QString bits;
    PATTERN_SOURCE source = PARSED_NUMBER;
    bool store_symbol = false;
    int kind = type;
    if (kind == WEND_GTYPE_MNEMONIC) {
        // A text that is no symbol of the table is read as a hexadecimal number instead.
        bits = mnemonic_value(manager, node, list, text);
        if (bits.isEmpty()) {
            kind = WEND_GTYPE_HEX;
        } else {
            source = OTHER_LITERAL;
            // No display type has this value, so the switch below leaves the finished bits alone.
            kind = -1;
        }
    } else if (kind == WEND_GTYPE_PLUGIN) {
        QString pattern;
        if (manager->get_plugin_trigger(&pattern, text.toLocal8Bit().constData(), node, instance) &&
            !pattern.isEmpty()) {
            bits = pattern;
            source = OTHER_LITERAL;
            store_symbol = true;
            kind = -1;
        } else {
            // The text is not a symbol of the plugin, so an earlier symbol is dropped before the
            // text is read as hexadecimal.
            manager->set_plugin_trigger_condition_symbol(QString(), node, level, instance);
            kind = WEND_GTYPE_HEX;
        }
    }
    auto literal = [&](PATTERN_SOURCE from) {
        bits = text;
        source = from;
    };
    switch (kind) {
    case -1:
        break;
    case WEND_GTYPE_HEX:
        // L, R and H are not hexadecimal digits, so one of them makes the text a pattern. "FE01"
        // needs 16 bits as a number: on a 16-line bus it is that number, on a 4-line bus it means
        // falling, either, low, high. "X" alone does not decide, as the hexadecimal parser reads
        // it as four don't-care bits.
        if (contains_any(text, "LRH")) {
            literal(OTHER_LITERAL);
        } else if (only_edge_digits(text) && get_required_width(WEND_GTYPE_HEX) > bus_width) {
            // Too wide for the bus as a number: F and E are the edges.
            literal(OTHER_LITERAL);
        } else {
            bits = QString::fromLatin1(from_hex_text());
        }
        break;
    case 2:
    case 3:
    case 4:
    case 8:
    case 9:
    case 10:
    case 11:
        // None of these letters can occur in a decimal number, so one is enough to read the text
        // as a pattern.
        if (contains_any(text, "XLFRHE")) {
            literal(OTHER_LITERAL);
        } else if (kind == 3) {
            bits = QString::fromLatin1(from_sign_magnitude_text(bus_width));
        } else if (kind == 4 || kind == 8 || kind == 9) {
            bits = QString::fromLatin1(from_unsigned_text());
        } else {
            bits = QString::fromLatin1(from_signed_text(bus_width));
        }
        break;
    case 6:
        // "X" is missing from this list because the octal parser turns it into three don't-care
        // bits.
        if (contains_any(text, "LFRHE")) {
            literal(OTHER_LITERAL);
        } else {
            bits = QString::fromLatin1(from_octal_text());
        }
        break;
    case 7:
        bits = QString::fromLatin1(from_ascii_text());
        break;
    case 13:
    case 14:
        // "E" is missing from this list because it starts an exponent, as in "1e5".
        if (contains_any(text, "XLFRH")) {
            literal(OTHER_LITERAL);
        } else {
            bits = QString::fromLatin1(kind == 13 ? from_float_text() : from_double_text());
        }
        break;
    default:
        literal(TYPED_BITS);
        break;
    }
    // Checked before the first set_trigger call, so a text such as "1A2" in binary leaves the
    // conditions of the rows as they were. Parsed numbers consist of 0, 1 and X only and need no
    // check.
    if (source != PARSED_NUMBER) {
        WEND_DATA_TRIGGER_CONDITION unused = WEND_CTYPE_DISABLED;
        for (QChar c : bits) {
            if (!condition_of(c, &unused)) {
                return false;
            }
        }
    }

    const bool lsb_to_msb = list->get_node_lsb_to_msb(node);
    m_lsb_to_msb = lsb_to_msb;
    // Only rows without children are bus lines; nested groups take no character.
    int leaves = 0;
    const int last = list->get_last_child_index(node);
    for (int row = node + 1; row <= last; ++row) {
        leaves += list->has_children(row) ? 0 : 1;
    }
    // On four lines a typed "11" becomes "0011", but the same bits from a symbol become "XX11", as
    // do short patterns such as "F1": "XXF1". A hexadecimal "X" on eight lines fills up to eight
    // don't-cares.
    const QChar fill = source == OTHER_LITERAL || contains_any(bits, "XLFRHE") ? QLatin1Char('X') : QLatin1Char('0');
    // Most significant first: the extra characters go, or the fill comes, on that side.
    if (bits.size() > leaves) {
        // Keeps the least significant end: "10110" on four lines becomes "0110".
        bits = bits.right(leaves);
    } else {
        bits.prepend(QString(leaves - bits.size(), fill));
    }
    // Rows are filled from the top, so the first one gets the most significant character unless
    // the bus lists its least significant line first.
    if (lsb_to_msb) {
        std::reverse(bits.begin(), bits.end());
    }
    bool set = false;
    int k = 0;
    for (int row = node + 1; row <= last; ++row) {
        if (list->has_children(row)) {
            continue;
        }
        WEND_DATA_TRIGGER_CONDITION condition = WEND_CTYPE_LOW;
        if (k < bits.size()) {
            condition_of(bits.at(k), &condition);
        }
        ++k;
        // set_trigger stands first in the expression, so it runs for every leaf even after set has
        // become true.
        set = manager->set_trigger(row, level, condition, instance) || set;
    }
    // Reached only when the pattern passed the check above, so a refused symbol is not stored.
    if (store_symbol) {
        manager->set_plugin_trigger_condition_symbol(text, node, level, instance);
    }
    return set;
}
