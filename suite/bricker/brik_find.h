// The find engine: walks a list of find targets from a cursor (target index, character
// position, match length), matches a text in each target's text and selects the target
// it finds.
#ifndef BRIK_FIND_H
#define BRIK_FIND_H

#include <cstddef>
#include <string>
#include <vector>

#include "gen_bitset.h"

// One searchable item. Its type bits say which find-in choices reach it.
class BRIK_FIND_TARGET {
public:
    BRIK_FIND_TARGET();
    virtual ~BRIK_FIND_TARGET();
    // The searched text; valid until the target's next call.
    virtual const char* get_text() = 0;
    virtual std::string get_string();
    // Shows the target as the match.
    virtual void select() = 0;
    virtual std::string get_replacement_string();
    virtual void on_found() {}
    // Replaces part of the text; targets are read-only unless they say otherwise.
    virtual bool replace(size_t position, size_t length, const char* text);

    void set_type(const GEN_BITSET<unsigned long>& type) { m_type = type; }
    const GEN_BITSET<unsigned long>& get_type() const { return m_type; }

private:
    GEN_BITSET<unsigned long> m_type;
};

enum BRIK_FIND_OPTION { BRIK_MATCH_CASE = 1, BRIK_WHOLE_WORDS = 2, BRIK_REGULAR_EXPRESSION = 4 };
enum BRIK_FIND_DIRECTION { BRIK_DOWN = 1, BRIK_UP = 2, BRIK_ALL = 3 };

class BRIK_FIND_ENGINE {
public:
    explicit BRIK_FIND_ENGINE(std::vector<BRIK_FIND_TARGET*>* targets);
    ~BRIK_FIND_ENGINE();
    BRIK_FIND_ENGINE(const BRIK_FIND_ENGINE&) = delete;
    BRIK_FIND_ENGINE& operator=(const BRIK_FIND_ENGINE&) = delete;

    // Searches from the cursor: Down and All forward (a match may start at the position),
    // Up backward (a match may start at the position; SIZE_MAX is the end of that text).
    // Only targets whose type meets the mask are searched. A match leaves the cursor on
    // it (target, start, length), is selected and returned; null when there is none, an
    // index past the list included.
    BRIK_FIND_TARGET* find(const char* text, int type_mask, int options, int direction, size_t* target,
                           size_t* position, size_t* length);

private:
    std::vector<BRIK_FIND_TARGET*>* m_targets;
};

#endif
