#pragma once

#include <string>

// Per trigger level: the user's name and the pattern enable. Levels past the count keep
// theirs until the count grows over them again, which gives them fresh ones.
struct WEND_DATA_TRIGGER_LEVELS
{
    static constexpr int LEVELS = 10;

    bool has_name[LEVELS] = {};
    std::string name[LEVELS];
    bool pattern_enabled[LEVELS] = {true, true, true, true, true, true, true, true, true, true};

    void reset(int level)
    {
        has_name[level] = false;
        name[level].clear();
        pattern_enabled[level] = true;
    }
    bool operator==(const WEND_DATA_TRIGGER_LEVELS& o) const
    {
        for (int l = 0; l < LEVELS; ++l)
            if (has_name[l] != o.has_name[l] || name[l] != o.name[l] || pattern_enabled[l] != o.pattern_enabled[l])
                return false;
        return true;
    }
    bool operator!=(const WEND_DATA_TRIGGER_LEVELS& o) const { return !(*this == o); }
};
