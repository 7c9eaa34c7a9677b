// A bus value of at most MAX_BUS_WIDTH bits, read from captured bit rows at one sample or
// from a pattern text, and its texts in the display types. Every conversion writes into
// one shared result buffer that stays valid until the next conversion (GUI thread only).
#pragma once

#include "core/karv_wave_rows.h"

class KARV_TX_MANAGER;
class QString;
class KARV_TX_MANAGER;

// The node limit of an instance: no bus is wider.
constexpr int MAX_BUS_WIDTH = 4096;

class KARV_NUMBER {
public:
    KARV_NUMBER(const KARV_WAVE_ROWS& rows, int sample);
    // The text must outlive the value.
    explicit KARV_NUMBER(QString* text);
    virtual ~KARV_NUMBER();

    // The values of one bus at two sample positions of the same rows.
    bool operator==(const KARV_NUMBER& other) const;

    // '0'/'1' most significant first; digits < 0 means the width.
    const char* to_binary_text(bool suffix, int digits);
    const char* to_ascii_text(bool quoted);
    const char* to_hex_text(bool suffix);
    const char* to_octal_text(bool suffix);
    const char* to_unsigned_decimal();
    const char* to_signed_decimal();
    const char* to_sign_magnitude_decimal();
    const char* to_float_text();
    // The bits folded in index order (bit 0 ends most significant); the bit order is ignored.
    unsigned int to_unsigned();
    int to_signed();
    const char* format(int display_type, int ignored, bool lsb_to_msb);
    // The value of a node's bus as it is shown or entered (karv_number_node.cpp): in its
    // display type (or binary), a symbol of its mnemonic or plug-in table when there is one.
    // first: the first character to show (leading zeros off); allowed: the characters an
    // entry in the type may hold; level: the trigger level of a plug-in symbol, or -1.
    // True when the text is a symbol.
    bool format_node_value(KARV_TX_MANAGER* manager, int node, char** first, bool use_display_type, bool suffix,
                           QString* allowed, int level);
    // Hexadecimal with the suffix "h", in the node's bit order.
    const char* format_node_hex(KARV_TX_MANAGER* manager, int node);
    // The characters an entry in the display type may hold; empty for the chart types.
    static QString get_allowed_characters(int display_type);

    // Parsers of the pattern text: a bit string, most significant first.
    const char* from_hex_text();
    const char* from_octal_text();
    const char* from_unsigned_text();
    const char* from_signed_text(int width);
    const char* from_sign_magnitude_text(int width);
    const char* from_ascii_text();
    const char* from_float_text();
    const char* from_double_text();
    const char* to_binary_pattern(int display_type, int width, bool lsb_first);
    int get_required_width(int display_type);
    // The text as per-bit trigger conditions of the bus members at the level; the caller
    // brackets it in an edit action. True when a member's condition was set.
    bool set_bus_trigger_condition(KARV_TX_MANAGER* manager, int node, int level, int instance);

    // Decimal digit strings held least significant digit first.
    static void add_reversed_decimal(char* dst, const char* src);
    static void double_reversed_decimal(char* digits, bool carry);
    static void increment_reversed_number(char* digits, int base);
    // Row i: 2^i as a reversed decimal string (0 <= i < MAX_BUS_WIDTH).
    static const char* get_power_of_two_text(int i);
    static void insert_digit_separators(QString& text, const char* separator, int group);

    // MAX_BUS_WIDTH digits, a suffix letter or two quotes, the terminator.
    static constexpr int RESULT_SIZE = MAX_BUS_WIDTH + 4;
    static char m_result[RESULT_SIZE];

    int m_width;
    int m_sample;
    char** m_data;
    QString* m_text;
    bool m_lsb_to_msb;

private:
    // Float texts are written and read in the C numeric locale, whatever the process's.
    class C_NUMERIC_SCOPE {
    public:
        C_NUMERIC_SCOPE();
        ~C_NUMERIC_SCOPE();
        C_NUMERIC_SCOPE(const C_NUMERIC_SCOPE&) = delete;
        C_NUMERIC_SCOPE& operator=(const C_NUMERIC_SCOPE&) = delete;

    private:
        void* m_previous;
    };

    bool bit(int index) const;
    // Text character as one byte: Latin-1, '?' for any other character.
    char text_byte(int index) const;
    int index_of(int significance) const;
    // The least significant min(width, 64) bits as one integer.
    unsigned long long low_bits() const;
    // Bits of significance [0, count) into 32-bit limbs; returns the limb count.
    int load_limbs(unsigned int* limbs, int count) const;
    const char* to_radix_text(int bits_per_digit, bool suffix, char suffix_letter);
    const char* to_decimal_with_sign(bool twos_complement);
    // Writes the parsed bit string of the display type into the parse area.
    int parse(int display_type, int width);
    const char* parsed_to_result(int length);
};
