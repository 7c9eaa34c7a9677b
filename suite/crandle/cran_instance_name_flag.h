// The flag word of a design instance and the bits it may carry.
#ifndef CRAN_INSTANCE_NAME_FLAG_H
#define CRAN_INSTANCE_NAME_FLAG_H

enum CRAN_INSTANCE_NAME_FLAG_BIT : unsigned {
    CRAN_FLAG_INPUT = 0x4,             // signal types: at most one of these seven
    CRAN_FLAG_OUTPUT = 0x8,            // an output also counts as trigger-out capable
    CRAN_FLAG_BIDIR = 0x10,
    CRAN_FLAG_MEMORY = 0x20,
    CRAN_FLAG_REGISTERED = 0x40,
    CRAN_FLAG_COMBINATORIAL = 0x80,
    CRAN_FLAG_STATE_MACHINE = 0x400,
    CRAN_FLAG_TRIGGER_OUT = 0x8,       // may drive a trigger-out signal (same bit as output)
    CRAN_FLAG_POST_FITTING = 0x2000,   // every instance of the post-fitting view
    CRAN_FLAG_TAPPABLE = 0x80000000u,  // can be tapped in this view
};

class CRAN_INSTANCE_NAME_FLAG {
public:
    explicit CRAN_INSTANCE_NAME_FLAG(unsigned word = 0) : m_word(word) {}

    // True when every bit of `bits` is set (never for no bits).
    bool test_flag(unsigned bits) const { return bits != 0 && (m_word & bits) == bits; }
    // The whole word, as the node finder hands it on.
    unsigned get_word() const { return m_word; }

private:
    unsigned m_word;
};

#endif
