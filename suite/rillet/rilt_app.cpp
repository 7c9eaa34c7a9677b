#include "rilt_app.h"
#include "rilt_file_name_codec.h"
#include "rilt_frame_mgr.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <cstdio>

#include "glnd_project.h"
#include "harw_manager.h"
#include "pellow.h"
#include "tesl.h"
#include "wplat.h"

namespace {
// Document kinds the shell can show: the library that makes their windows and its factory.
struct DOC_KIND {
    const MAL_CLSID* clsid;
    const char* library;
    const char* factory;
    const char* untitled_name;
};

const DOC_KIND g_doc_kinds[] = {
    {&MAL_CLSID_KAR_DEFAULT_DOC, "pvn_karv.so", "pvn_karv_create_frame_wnd", "Untitled.lmq"},
};

const DOC_KIND* find_doc_kind(const MAL_CLSID& clsid)
{
    for (const DOC_KIND& kind : g_doc_kinds) {
        if (*kind.clsid == clsid) {
            return &kind;
        }
    }
    return nullptr;
}

// A session lives in its design's project folder: the first project file there (in name
// order) that the design layer reads becomes the open project, in place of one of another
// folder. A folder without a readable project leaves the open one as it is. False when no
// project was opened.
bool open_project_in(const QDir& folder)
{
    if (HARW_MANAGER::is_project_open() &&
        QFileInfo(QString::fromStdString(HARW_MANAGER::get_harw_manager()->get_project_path())) == QFileInfo(folder.absolutePath())) {
        return false;
    }
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Readable, QDir::Name)) {
        const std::string file = QFile::encodeName(folder.filePath(name)).toStdString();
        std::string error;
        if (glnd_open_project(file, &error)) {
            return true;
        }
    }
    return false;
}

template <typename... ARGS>
void post_error(const char* format, const ARGS&... args)
{
    MSG_E message;
    message.fill_args(format, args...);
    message.post();
}
}  // namespace

RILT_APP::RILT_APP(int& argc, char** argv) : QApplication(argc, argv)
{
    // A file named in bytes that are not UTF-8 (the command line, a folder) still opens.
    rilt_keep_file_name_bytes();
    // The panes' Locate menus ask for it whenever they open.
    if (!RILT_PRJ_UI_MGR::get_prj_ui_mgr()) {
        RILT_PRJ_UI_MGR::set_prj_ui_mgr(&m_prj_ui_mgr);
    }
}

RILT_APP::~RILT_APP()
{
    exit_instance();
    if (RILT_PRJ_UI_MGR::get_prj_ui_mgr() == &m_prj_ui_mgr) {
        RILT_PRJ_UI_MGR::set_prj_ui_mgr(nullptr);
    }
}

bool RILT_APP::load_document_library(RILT_CREATE_FRAME_WND_FN* factory)
{
    const DOC_KIND* kind = find_doc_kind(m_doc_clsid);
    if (!kind) {
        post_error("No document kind of this program is known to the shell");
        return false;
    }
    m_frame_info.untitled_name = QString::fromLatin1(kind->untitled_name);
    // Code comes only from the program's own installation, named absolutely: beside the
    // program or in ../lib, never from the current folder or the search path.
    const std::optional<std::string> folder = wplat::module_dir();
    if (!folder || folder->empty() || (*folder)[0] != '/') {
        post_error("Can't find the folder of this program");
        return false;
    }
    for (const std::string& candidate : {*folder + "/" + kind->library, *folder + "/../lib/" + kind->library}) {
        if (wplat::is_readable_file(candidate)) {
            m_library_path = QFileInfo(QString::fromStdString(candidate)).absoluteFilePath();
            break;
        }
    }
    if (m_library_path.isEmpty()) {
        post_error("Can't find the library '%1!s!' of this program", kind->library);
        return false;
    }
    m_library = wplat::load_library(m_library_path.toStdString());
    if (!m_library) {
        post_error("Can't load the library: %1!s!", wplat::library_error());
        return false;
    }
    *factory = reinterpret_cast<RILT_CREATE_FRAME_WND_FN>(wplat::find_symbol(m_library, kind->factory));
    if (!*factory) {
        post_error("The library has no window factory: %1!s!", m_library_path.toStdString());
        return false;
    }
    return true;
}

QSize rilt_first_window_size(const QSize& available)
{
    return available.boundedTo(QSize(1920, 1200));
}

bool RILT_APP::init_instance(int argc, char** argv, RILT_CMD_LINE*)
{
    Tcl_FindExecutable(argc > 0 && argv ? argv[0] : nullptr);
    m_interp = Tcl_CreateInterp();
    tesl_set_interpreter(m_interp);

    // Posted messages go to the standard error stream and the main window's message
    // window (on the window's thread).
    msg_set_post_handler([](const MSG_RECORD& record) {
        std::fprintf(stderr, "%s\n", record.text.c_str());
        QPointer<RILT_FRAME_WND> frame(RILT_FRAME_WND::get_main_frame());
        if (!frame) {
            return;
        }
        const QString text = QString::fromStdString(record.text);
        // The pane opens for what the user must see; other lines wait there until asked for.
        const bool reveal = record.kind == MSG_KIND_ERROR || record.kind == MSG_KIND_WARNING;
        QMetaObject::invokeMethod(
            frame.data(),
            [frame, text, reveal]() {
                if (frame) {
                    frame->add_message(text, reveal);
                }
            },
            Qt::AutoConnection);
    });

    RILT_CREATE_FRAME_WND_FN factory = nullptr;
    if (!load_document_library(&factory)) {
        return false;
    }
    const unsigned state = m_single_document ? RILT_FW_STATE_MAIN_WINDOW : RILT_FW_STATE_NONE;
    bring_projects_of_opened_sessions();
    m_main_frame = factory(state, &m_frame_info);
    if (!m_main_frame) {
        post_error("The library made no window: %1!s!", m_library_path.toStdString());
        return false;
    }
    m_main_frame->new_file();
    // Room for the editor's panes: the screen's free area, maximized where it fills it (a
    // window manager then keeps the frame on the screen), not Qt's small default.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        const QSize size = rilt_first_window_size(available.size());
        QRect placed(QPoint(), size);
        placed.moveCenter(available.center());
        m_main_frame->setGeometry(placed);
        if (size == available.size()) {
            m_main_frame->setWindowState(Qt::WindowMaximized);
        }
    }
    m_main_frame->show();
    if (argc > 1 && argv && argv[1] && argv[1][0]) {
        // The shell's open brings the file's project before the document's nodes are
        // checked. A file that cannot be opened is reported; the window stays for the next one.
        m_main_frame->open_file(QFile::decodeName(argv[1]), false, false, false, true, true);
    } else if (open_project_in(QDir::current())) {
        // A new session started in a design's folder belongs to that design: its nodes can
        // be added from the start.
        m_opened_project = true;
    }
    return true;
}

void RILT_APP::exit_instance()
{
    delete m_main_frame;
    m_main_frame = nullptr;
    if (m_opened_project) {
        glnd_close_project();
        m_opened_project = false;
    }
    msg_set_post_handler(nullptr);
    // No hardware simulation runs in this shell yet; nothing to stop before unloading.
    if (m_library) {
        wplat::free_library(m_library);
        m_library = nullptr;
    }
    if (m_interp) {
        Tcl_DeleteInterp(m_interp);
        m_interp = nullptr;
    }
}

QWidget* RILT_APP::get_main_window() const
{
    if (RILT_FRAME_WND* frame = RILT_FRAME_WND::get_main_frame()) {
        return frame;
    }
    return m_main_frame;
}

void RILT_APP::bring_projects_of_opened_sessions()
{
    // Every session the document takes (command line, File > Open, recent files, a script's
    // open) brings the project of its folder, in place of another design's; one it refuses
    // brings nothing.
    m_frame_info.bring_design = [this](const QString& path) {
        if (open_project_in(QFileInfo(path).absoluteDir())) {
            m_opened_project = true;
        }
    };
}

bool RILT_APP::init_headless(RILT_CREATE_FRAME_WND_FN factory)
{
    if (m_main_frame || !factory) {
        return m_main_frame != nullptr;
    }
    const DOC_KIND* kind = find_doc_kind(MAL_CLSID_KAR_DEFAULT_DOC);
    m_doc_clsid = MAL_CLSID_KAR_DEFAULT_DOC;
    m_single_document = true;
    if (kind) {
        m_frame_info.untitled_name = QString::fromLatin1(kind->untitled_name);
    }
    // A script's session names its nodes as the design does, as the program's would.
    bring_projects_of_opened_sessions();
    m_main_frame = factory(RILT_FW_STATE_MAIN_WINDOW, &m_frame_info);
    if (!m_main_frame) {
        return false;
    }
    m_main_frame->new_file();
    return true;
}

RILT_FRAME_MGR* RILT_APP::get_frame_wnd_mgr()
{
    static RILT_FRAME_MGR manager;
    return &manager;
}
