#pragma once

#include <string>

// One data wire of a signal set: a signal row that a log captures, in the order of the
// log's signals.
struct WEND_DATA_SIGNAL_WIRE
{
    std::string name;
    int tap_mode = 0;
    // The row of the set's node list it comes from.
    int row = -1;

    const char* get_name() const { return name.c_str(); }
    int get_row() const { return row; }
};
