// A small bit set over one word of the general utilities.
#ifndef GEN_BITSET_H
#define GEN_BITSET_H

template <typename WORD>
class GEN_BITSET {
public:
    GEN_BITSET() = default;
    explicit GEN_BITSET(WORD bits) : m_bits(bits) {}

    void set(unsigned bit, bool on = true)
    {
        const WORD mask = static_cast<WORD>(1) << bit;
        m_bits = on ? (m_bits | mask) : (m_bits & ~mask);
    }
    bool test(unsigned bit) const { return (m_bits >> bit) & 1; }
    // Some bit is set both here and in the mask.
    bool intersects(WORD mask) const { return (m_bits & mask) != 0; }
    WORD value() const { return m_bits; }
    bool operator==(const GEN_BITSET& other) const { return m_bits == other.m_bits; }

private:
    WORD m_bits = 0;
};

#endif
