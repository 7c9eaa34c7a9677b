/*
 * Runs a text search engine over small lists of targets and checks what it finds, what it selects
 * and where it leaves the cursor. A table drives most of it: each row builds four new targets,
 * passes a cursor by pointer and reads the match back through the same variables. The targets
 * count their selections, so a row also shows that a miss selects nothing. The bit set that gives
 * a target its type is checked on its own at the end.
 */
#include "brik_find.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

class TEXT_TARGET : public BRIK_FIND_TARGET {
public:
    TEXT_TARGET(const char* text, unsigned long type) : m_text(text) { set_type(GEN_BITSET<unsigned long>(type)); }
    const char* get_text() override { return m_text.c_str(); }
    void select() override { ++selected; }
    int selected = 0;

private:
    std::string m_text;
};

// One search: the cursor before it (target, position) and the match expected after it. When found
// is -1, found_position and found_length are not compared.
struct FIND_CASE {
    const char* name;
    const char* text;
    // Met with the target's type bits: 1 takes the nodes, 2 the bus, 3 both.
    int mask;
    // As the rows use it: 0 is plain text with case folded, 1 matches case, 2 takes whole words, 4
    // reads a regular expression.
    int options;
    // 1 goes down the list and 2 goes up; 3 goes forward like 1. No row wraps round: up from
    // position 3 of target 0 misses the "uart" at 4.
    int direction;
    size_t target;
    size_t position;
    long found;  // expected target index, -1 for none
    size_t found_position;
    size_t found_length;
};

// Targets: 0 "cpu|uart_tx" (node), 1 "uart" (bus), 2 "UART_rx data" (node), 3 "gpio" (node).
const FIND_CASE k_cases[] = {
    {"first match down", "uart", 3, 0, 1, 0, 0, 0, 4, 4},
    {"a match may start at the cursor", "uart", 3, 0, 1, 0, 4, 0, 4, 4},
    {"one past the match goes on", "uart", 3, 0, 1, 0, 5, 1, 0, 4},
    {"all walks forward too", "uart", 3, 0, 3, 0, 5, 1, 0, 4},
    {"case folded by default", "uart_RX", 3, 0, 1, 1, 1, 2, 0, 7},
    {"match case skips other case", "uart_rx", 3, 1, 1, 0, 0, -1, 0, 0},
    {"bus bit alone", "uart", 2, 0, 1, 0, 0, 1, 0, 4},
    {"node bit alone skips the bus", "uart", 1, 0, 1, 0, 5, 2, 0, 4},
    {"mask 0 finds nothing", "uart", 0, 0, 1, 0, 0, -1, 0, 0},
    {"whole words skip part of a word", "uart", 3, 2, 1, 0, 0, 1, 0, 4},
    {"whole words with separators", "data", 3, 2, 1, 0, 0, 2, 8, 4},
    {"up from the end of the list", "uart", 3, 0, 2, 3, SIZE_MAX, 2, 0, 4},
    {"up from inside a text", "uart", 3, 0, 2, 0, 3, -1, 0, 0},
    {"up at the match start finds it", "uart", 3, 0, 2, 0, 4, 0, 4, 4},
    {"up with SIZE_MAX reads the whole text", "a", 3, 0, 2, 2, SIZE_MAX, 2, 11, 1},
    {"regular expression", "g[a-z]+o", 3, 4, 1, 0, 0, 3, 0, 4},
    {"regular expression case folded", "^UART$", 3, 4, 1, 0, 0, 1, 0, 4},
    {"bad regular expression matches nothing", "uart(", 3, 4, 1, 0, 0, -1, 0, 0},
    {"an index past the list finds nothing", "uart", 3, 0, 1, 4, 0, -1, 0, 0},
    {"an index past the list finds nothing up", "uart", 3, 0, 2, 9, 0, -1, 0, 0},
    {"SIZE_MAX down skips that text", "gpio", 3, 0, 1, 3, SIZE_MAX, -1, 0, 0},
    {"empty text matches nothing", "", 3, 0, 1, 0, 0, -1, 0, 0},
};

TEST(BrickerFindEngine, FindsFromTheCursor)
{
    for (const FIND_CASE& c : k_cases) {
        SCOPED_TRACE(c.name);
        std::vector<BRIK_FIND_TARGET*> targets;
        // Owns the targets; the engine's list holds plain pointers to the same objects.
        std::vector<std::unique_ptr<TEXT_TARGET>> owned;
        const std::pair<const char*, unsigned long> items[] = {
            {"cpu|uart_tx", 1}, {"uart", 2}, {"UART_rx data", 1}, {"gpio", 1}};
        for (const auto& item : items) {
            owned.push_back(std::make_unique<TEXT_TARGET>(item.first, item.second));
            targets.push_back(owned.back().get());
        }
        BRIK_FIND_ENGINE engine(&targets);
        size_t target = c.target;
        size_t position = c.position;
        // No row expects 77, so a match that leaves the length unwritten fails.
        size_t length = 77;
        BRIK_FIND_TARGET* found = engine.find(c.text, c.mask, c.options, c.direction, &target, &position, &length);
        if (c.found < 0) {
            EXPECT_EQ(found, nullptr);
            for (const auto& t : owned) {
                EXPECT_EQ(t->selected, 0);
            }
            continue;
        }
        ASSERT_EQ(found, targets[static_cast<size_t>(c.found)]);
        EXPECT_EQ(target, static_cast<size_t>(c.found));
        EXPECT_EQ(position, c.found_position);
        EXPECT_EQ(length, c.found_length);
        for (size_t i = 0; i < owned.size(); ++i) {
            EXPECT_EQ(owned[i]->selected, i == static_cast<size_t>(c.found) ? 1 : 0);
        }
    }
}

TEST(BrickerFindEngine, EmptyListFindsNothing)
{
    std::vector<BRIK_FIND_TARGET*> targets;
    BRIK_FIND_ENGINE engine(&targets);
    size_t target = 0, position = 0, length = 0;
    EXPECT_EQ(engine.find("a", 3, 0, 1, &target, &position, &length), nullptr);
    // Going up from SIZE_MAX must not turn into an index when the list has no last element.
    target = SIZE_MAX;
    EXPECT_EQ(engine.find("a", 3, 0, 2, &target, &position, &length), nullptr);
}

TEST(BrickerBitset, SetsTestsAndMeetsMasks)
{
    GEN_BITSET<unsigned long> bits;
    EXPECT_FALSE(bits.intersects(~0UL));
    bits.set(1);
    bits.set(4);
    EXPECT_TRUE(bits.test(1));
    EXPECT_FALSE(bits.test(0));
    // Bits 1 and 4 are 2 + 16 = 18.
    EXPECT_EQ(bits.value(), 18UL);
    EXPECT_TRUE(bits.intersects(2));
    // intersects takes a mask, not a bit number: 1 | 4 | 8 is bits 0, 2 and 3, and 18 & 13 is 0.
    EXPECT_FALSE(bits.intersects(1 | 4 | 8));
    bits.set(1, false);
    EXPECT_EQ(bits.value(), 16UL);
}

}  // namespace
