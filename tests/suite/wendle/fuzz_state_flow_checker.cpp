// Feeds arbitrary text to the state-flow checker: it must answer without crashing or
// hanging, and a false answer carries a message and a line inside the text.
#include "wend_state_flow_checker.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const WEND_STATE_FLOW_NAMES names = [] {
        WEND_STATE_FLOW_NAMES n;
        n.conditions = {"condition1", "condition2"};
        n.flags = {"f1", "f2"};
        n.counters = {{"c1", 8, 0}, {"c2", 32, 0}};
        return n;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string message;
    int line = 0;
    if (!wend_check_state_flow(text, names, &message, &line)) {
        int lines = 1;
        for (char c : text)
            lines += c == '\n';
        if (message.empty() || line < 1 || line > lines)
            __builtin_trap();
    }
    return 0;
}
