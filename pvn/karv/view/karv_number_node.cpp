// A node's bus value as the grid shows it and as its editors offer it for entry.
#include <QString>
#include <cstring>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "view/karv_number.h"

namespace {
// These values are display type codes, since format_node_value assigns the type to its kind
// directly. Codes without a name here appear as plain numbers in the switch.
enum KIND { BINARY = 1, SIGNED = 2, SIGN_MAGNITUDE = 3, UNSIGNED = 4, HEX = 5, OCTAL = 6, ASCII = 7 };

// Characters from which a binary, hexadecimal or octal text is significant.
const char k_significant[] = "123456789ABCDEFabcdefXLRHxlrh";
}  // namespace

// Lists the characters an editor accepts for a display type. An unknown type gives an empty
// string.
QString KARV_NUMBER::get_allowed_characters(int display_type)
{
    switch (display_type) {
    case 0:
    case 7:
    case 12: {
        QString printable;
        // Symbols and ASCII text may use all 95 printable characters, from the space (32) to the
        // tilde (126).
        for (int c = 32; c <= 126; ++c) {
            printable.append(QChar(c));
        }
        return printable;
    }
    case 1:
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

// Returns true when the text is a symbol and false when it is a number, so false is no failure.
// The pointer put into first leads into m_result: the caller must not free it, and the next
// conversion overwrites it.
bool KARV_NUMBER::format_node_value(KARV_TX_MANAGER* manager, int node, char** first, bool use_display_type,
                                    bool suffix, QString* allowed, int level)
{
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
    // Without use_display_type everything is shown as binary, except types 0 and 12, which still
    // try for a symbol first.
    int kind = (use_display_type || type == 0 || type == 12) ? type : BINARY;
    if (kind == 0 || kind == 12) {
        QString symbol;
        // The plug-in's symbol comes first and is asked for only with a real level. The mnemonics
        // table is tried after it, with the value's bits as the key.
        bool found = level != -1 && manager->get_plugin_trigger_condition_symbol(&symbol, node, level, -1);
        int width = 0;
        if (!found && manager->get_node_mnemonics_width(node, &width)) {
            const QString bits = QString::fromLatin1(to_binary_text(false, width));
            // The look-up answers true without a symbol when the table has none for the value.
            found = manager->get_node_mnemonics_symbol(node, bits, &symbol, nullptr) && !symbol.isEmpty();
        }
        if (found) {
            // Cut to MAX_BUS_WIDTH bytes, so m_result needs room for one more, the closing zero.
            const QByteArray bytes = symbol.toLocal8Bit().left(MAX_BUS_WIDTH);
            std::memcpy(m_result, bytes.constData(), size_t(bytes.size()));
            m_result[bytes.size()] = '\0';
            if (first != nullptr) {
                *first = m_result;
            }
            return true;
        }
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
        // Unknown types are shown as hexadecimal; kind is changed too, so that the step below
        // strips their leading zeroes.
        kind = HEX;
        to_hex_text(suffix);
        break;
    }
    if (first != nullptr) {
        *first = m_result;
        if ((kind == BINARY || kind == HEX || kind == OCTAL) && !KARV_TX_MANAGER::cfg_show_leading_zeroes()) {
            // At least one digit stays, with its suffix letter.
            const int keep = suffix ? 2 : 1;
            const int length = int(std::strlen(m_result));
            const size_t offset = std::strcspn(m_result, k_significant);
            // "0012" has its first significant character at 2 and becomes "12". "0000" has none,
            // so its last digit stays. "0000H" with a suffix would leave only the letter, 1
            // character where 2 are needed, so the pointer goes to 5 - 2 = 3 and gives "0H".
            if (int(offset) >= length || length - int(offset) < keep) {
                *first = m_result + (length > keep ? length - keep : 0);
            } else {
                *first = m_result + offset;
            }
        }
    }
    return false;
}

// Gives hexadecimal with its suffix whatever the node's display type, and does not strip leading
// zeroes.
const char* KARV_NUMBER::format_node_hex(KARV_TX_MANAGER* manager, int node)
{
    KARV_ASSERT_TEXT(manager->get_node_lsb_to_msb(node, &m_lsb_to_msb),
                     "karv_tx_manager->get_node_lsb_to_msb(nItem, &this->m_lsb_to_msb)");
    return to_hex_text(true);
}
