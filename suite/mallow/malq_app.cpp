#include "malq_app.h"

#include <string>
#include <vector>

namespace {
// The texts and the pointer vector of the latest copy; a new copy replaces the old one.
struct ARGV_COPY {
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

ARGV_COPY& argv_copy()
{
    static ARGV_COPY copy;
    return copy;
}
}  // namespace

char** MALQ_APP::copy_argv_for_qt(int argc, const char* const* argv)
{
    ARGV_COPY& copy = argv_copy();
    copy.texts.clear();
    copy.pointers.clear();
    for (int i = 0; i < argc && argv && argv[i]; ++i) {
        copy.texts.emplace_back(argv[i]);
    }
    for (std::string& text : copy.texts) {
        copy.pointers.push_back(&text[0]);
    }
    copy.pointers.push_back(nullptr);
    return copy.pointers.data();
}
