// Feeds arbitrary text to the trigger-expression reader: it must answer without crashing,
// hanging or running out of memory; a refusal carries a message and a place inside the
// text, and an accepted text gives a whole tree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "crumley_test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader takes a NUL-terminated text: it ends at the first NUL byte.
    const std::string text(reinterpret_cast<const char*>(data), size);
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
    std::string why;
    if (factory.parse(text.c_str())) {
        if (!tree_is_consistent(factory, &why)) {
            __builtin_trap();
        }
    } else if (factory.get_error().message.empty() || factory.get_error().offset > text.size() ||
               factory.get_root() || factory.get_node_count() != 0) {
        __builtin_trap();
    }
    return 0;
}
