#include "malq_app.h"

#include <QApplication>

#include <list>
#include <string>
#include <vector>

namespace {
// The texts and the pointer vector of one copy. The application object keeps the
// pointers, so every copy stays until the process ends.
struct ARGV_COPY {
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

std::list<ARGV_COPY>& argv_copies()
{
    static std::list<ARGV_COPY> copies;
    return copies;
}
}  // namespace

char** MALQ_APP::copy_argv_for_qt(int argc, const char* const* argv)
{
    ARGV_COPY& copy = argv_copies().emplace_back();
    for (int i = 0; i < argc && argv && argv[i]; ++i) {
        copy.texts.emplace_back(argv[i]);
    }
    for (std::string& text : copy.texts) {
        copy.pointers.push_back(&text[0]);
    }
    copy.pointers.push_back(nullptr);
    return copy.pointers.data();
}

QApplication* malq_get_app()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}
