/*
 * Starts the stand-alone program. main hands its own copy of the arguments to analyzer_main, which
 * passes run_analyzer_app to msg_exe_main as a callback; the code that comes back through this
 * chain is the process exit status.
 */
#include "analyzer_main.h"

#include <QIcon>
#include <cstring>

#include "brask.h"
#include "dorrit.h"
#include "malq_app.h"
#include "pellow.h"
#include "rilt_app.h"

namespace {
const MEM_INITIALIZER g_memory_module("KARV_EXE");

QIcon analyzer_icon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/karv_icon0/%1.png").arg(size), QSize(size, size));
    }
    return icon;
}
}  // namespace

int run_analyzer_app(int argc, const char** argv)
{
    // Qt removes the options it recognises from the argument list it is given, so it gets a copy
    // and a separate count, while init_instance below still receives the full list.
    char** qt_argv = MALQ_APP::copy_argv_for_qt(argc, argv);
    int qt_argc = argc;
    int rc = 0;
    {
        RILT_APP app(qt_argc, qt_argv);
        app.m_doc_clsid = MAL_CLSID_KAR_DEFAULT_DOC;
        app.m_single_document = true;
        app.setWindowIcon(analyzer_icon());
        // When the start fails, the event loop is skipped and rc stays 0, but exit_instance still
        // runs.
        if (app.init_instance(argc, const_cast<char**>(argv), nullptr)) {
            rc = QApplication::exec();
        }
        app.exit_instance();
    }
    return rc;
}

int analyzer_main(int argc, char** argv)
{
    msg_set_stack_size(0);
    return msg_exe_main(argc, argv, run_analyzer_app);
}

int main(int argc, char** argv)
{
    // The program owns its copy of the arguments (the last entry null) until the
    // analyzer is done; UTF-8 arguments pass as they are.
    char** args = new char*[argc + 1];
    for (int i = 0; i < argc; ++i) {
        const std::size_t size = std::strlen(argv[i]) + 1;
        args[i] = new char[size];
        std::memcpy(args[i], argv[i], size);
    }
    args[argc] = nullptr;
    const int rc = analyzer_main(argc, args);
    for (int i = 0; args[i]; ++i) {
        delete[] args[i];
    }
    delete[] args;
    return rc;
}
