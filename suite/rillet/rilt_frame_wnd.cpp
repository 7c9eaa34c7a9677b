/*
 * Runs a document window: its menu, tool bars, message pane, printer and the path of the file it
 * holds. The constructor wires the menu's items to the window's commands, and New, Open and
 * closing first pass through save_modified, which can stop them. Opening and saving at this level
 * only record the path. Each window enters itself in a list shared by the whole process, from
 * which the main window, a file already open and the receivers of a notification are found.
 */
#include "rilt_frame_wnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "fio.h"
#include "fio_full_path_qt.h"
#include "fio_quote.h"
#include "malq_action.h"
#include "malq_file_dlg.h"
#include "malq_locate_menu.h"
#include "malq_page_info.h"
#include "malq_tool_bar.h"
#include "pellow.h"
#include "rilt_menu.h"
#include "rilt_processing_menu.h"
#include "rilt_qmenu.h"

namespace {
// Holds plain pointers that own nothing: the constructor adds a window and the destructor takes it
// out, so an entry lasts just as long as its window.
QList<RILT_FRAME_WND*>& frames()
{
    static QList<RILT_FRAME_WND*> list;
    return list;
}

QList<RILT_FLOW_REQUEST>& flow_requests()
{
    static QList<RILT_FLOW_REQUEST> list;
    return list;
}

QStringList action_names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names) {
        list << QString::fromLatin1(name);
    }
    return list;
}

}  // namespace

RILT_FRAME_WND::RILT_FRAME_WND(RILT_FRAME_INFO* frame_info, unsigned state, QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), m_frame_info(frame_info), m_state(state)
{
    // The menu comes first, because the connections and the tool bars made below look up their
    // actions in it.
    m_menu = new RILT_MENU(this);
    m_locate_menu = new MALQ_LOCATE_MENU(this);
    m_menu->get_tools_menu()->addMenu(m_locate_menu);
    if (is_main_window()) {
        // A stand-alone program's window holds its one document: the edit commands are its
        // own, in the menu and on its tool bars.
        RILT_QMENU::show_all_actions(m_menu->get_edit_menu()->actions(), true);
    }
    connect_framework_items();
    // Each name serves as the bar's title and as the key to its buttons; a name that
    // get_predefined_toolbar_buttons doesn't know would give an empty bar.
    for (const char* name : {"File", "Standard", "Utility Windows", "Applications", "Processing"}) {
        const QString toolbar_name = QString::fromLatin1(name);
        addToolBar(Qt::TopToolBarArea, create_toolbar(toolbar_name, get_predefined_toolbar_buttons(toolbar_name)));
    }
    frames().append(this);
}

RILT_FRAME_WND::~RILT_FRAME_WND()
{
    // Leaves the list before anything is freed, so no search or notification finds a window that
    // is partly gone.
    frames().removeAll(this);
    qDeleteAll(m_page_setup_list);
    m_page_setup_list.clear();
    delete m_printer;
    delete m_menu;
}

bool RILT_FRAME_WND::is_main_window() const
{
    return (m_state & RILT_FW_STATE_MAIN_WINDOW) != 0;
}

RILT_FRAME_WND* RILT_FRAME_WND::get_main_frame()
{
    // With several main windows the oldest one wins, as windows are listed in the order they were
    // made. Null until a window with the main-window flag exists.
    for (RILT_FRAME_WND* frame : frames()) {
        if (frame->is_main_window()) {
            return frame;
        }
    }
    return nullptr;
}

QList<RILT_FRAME_WND*> RILT_FRAME_WND::get_frame_list()
{
    // Returned by value, so a caller can go through its list while windows are being added to or
    // removed from the shared one.
    return frames();
}

void RILT_FRAME_WND::on_print_preview_action()
{
    // The same printer serves page setup, preview and printing, so a page layout chosen in one
    // holds in the others. Its resolution is noted before the dialog can change it and put back
    // after the dialog closes.
    QPrinter* printer = get_printer();
    const int resolution = printer->resolution();
    QPrintPreviewDialog dialog(printer, this);
    // The dialog hands over the window's own printer, painting into the preview or, from its
    // Print button, onto paper or into a file.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this] { on_print_file(); });
    dialog.exec();
    // A preview may leave the printer at the resolution its pages were painted at.
    printer->setResolution(resolution);
}

void RILT_FRAME_WND::on_page_setup_action()
{
    QPageSetupDialog dialog(get_printer(), this);
    dialog.exec();
}

QMenu* RILT_FRAME_WND::get_view_menu() const
{
    return m_menu->get_view_menu();
}

void RILT_FRAME_WND::modified()
{
    // Only counts the calls. The window's modified flag, which save_modified asks, is a separate
    // thing and is not set here.
    ++m_modified_count;
}

void RILT_FRAME_WND::connect_framework_items()
{
    // The items reach the virtual commands, so a document kind's overrides run.
    const struct {
        MALQ_ACTION_ENUM id;
        void (RILT_FRAME_WND::*command)();
    } commands[] = {
        {MALQ_ACTION_OPEN, &RILT_FRAME_WND::on_open_action},
        {MALQ_ACTION_PRINT, &RILT_FRAME_WND::on_print_action},
        {MALQ_ACTION_PRINT_PREVIEW, &RILT_FRAME_WND::on_print_preview_action},
        {MALQ_ACTION_PAGE_SETUP, &RILT_FRAME_WND::on_page_setup_action},
        {MALQ_ACTION_UNDO, &RILT_FRAME_WND::on_undo_action},
        {MALQ_ACTION_REDO, &RILT_FRAME_WND::on_redo_action},
        {MALQ_ACTION_CUT, &RILT_FRAME_WND::on_cut_action},
        {MALQ_ACTION_COPY, &RILT_FRAME_WND::on_copy_action},
        {MALQ_ACTION_PASTE, &RILT_FRAME_WND::on_paste_action},
        {MALQ_ACTION_DELETE, &RILT_FRAME_WND::on_delete_action},
        {MALQ_ACTION_SELECT_ALL, &RILT_FRAME_WND::on_select_all_action},
        {MALQ_ACTION_FIND, &RILT_FRAME_WND::on_find_action},
        {MALQ_ACTION_FIND_NEXT, &RILT_FRAME_WND::on_find_next_action},
        {MALQ_ACTION_MESSAGE_WINDOW, &RILT_FRAME_WND::on_message_window_action},
        {MALQ_ACTION_ATTACH, &RILT_FRAME_WND::attach_window},
        {MALQ_ACTION_DETACH, &RILT_FRAME_WND::detach_window},
    };
    for (const auto& entry : commands) {
        // The table is gone when this method returns, so each lambda keeps its own copy of the
        // member pointer. Calling a virtual method through such a pointer still picks the override
        // of the actual object.
        auto command = entry.command;
        connect(m_menu->get_action(entry.id), &QAction::triggered, this, [this, command]() { (this->*command)(); });
    }
    // New replaces the document, so its changes are offered for saving first, as on close.
    connect(m_menu->get_action(MALQ_ACTION_NEW), &QAction::triggered, this, [this]() {
        // True also when nothing was changed or the user declined to save; false, after a cancel
        // or a failed save, keeps the present document.
        if (save_modified(true)) {
            new_file();
        }
    });
    connect(m_menu->get_action(MALQ_ACTION_SAVE), &QAction::triggered, this, [this]() {
        if (m_file_path.isEmpty()) {
            save_as(FIO_PATH());
        } else {
            save_file(m_file_path);
        }
    });
    connect(m_menu->get_action(MALQ_ACTION_SAVE_AS), &QAction::triggered, this, [this]() { save_as(FIO_PATH()); });
    connect(m_menu->get_action(MALQ_ACTION_CLOSE), &QAction::triggered, this, &QWidget::close);
    connect(m_menu->get_action(MALQ_ACTION_EXIT), &QAction::triggered, this, &QWidget::close);
}

// ------------------------------------------------------------------------------------
// Documents

bool RILT_FRAME_WND::new_file()
{
    // An empty path marks a document that has no file yet; Save and save_modified then take the
    // save_as way. Qt shows the "[*]" in a title as an asterisk while the window is marked
    // modified, and hides it otherwise.
    m_file_path.clear();
    setWindowTitle((m_frame_info ? m_frame_info->untitled_name : QStringLiteral("Untitled")) +
                   QStringLiteral("[*]"));
    return true;
}

void RILT_FRAME_WND::set_qstring_filepath(const QString& path)
{
    m_file_path = fio_full_qpath(path);
}

// Records the path without reading the file. An empty path is refused and leaves the former one in
// place.
bool RILT_FRAME_WND::open_file(const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    set_qstring_filepath(path);
    return true;
}

void RILT_FRAME_WND::bring_design_of(const QString& path)
{
    // The host sets the callback in the frame info that it hands to the window; RILT_APP's one
    // opens the project of the file's folder. Without frame info, a callback or a path, nothing
    // happens.
    if (m_frame_info && m_frame_info->bring_design && !path.isEmpty()) {
        m_frame_info->bring_design(path);
    }
}

// Wraps the one-argument open_file, which does the opening, with the title and the error message.
// The three unnamed flags have no effect here.
bool RILT_FRAME_WND::open_file(const QString& path, bool, bool, bool, bool update_title, bool report_failure)
{
    const bool result = open_file(path);
    if (result && update_title) {
        // The document may have told the window a new name while opening.
        setWindowTitle(QFileInfo(m_file_path).fileName() + QStringLiteral("[*]"));
    }
    // open_failure_reported keeps the user from being told twice, when the opening has already
    // given its own reason.
    if (!result && report_failure && !open_failure_reported()) {
        MSG_E message;
        // The file named as every message names one.
        message.fill_args("Can't open file %1!s!", fio_quoted_file(path.toLocal8Bit().toStdString()).c_str());
        message.post();
    }
    return result;
}

// Takes the path as the window's own and writes no file at this level. An empty path fails and
// changes nothing.
bool RILT_FRAME_WND::save_file(const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    set_qstring_filepath(path);
    return true;
}

bool RILT_FRAME_WND::save_as(const FIO_PATH& path)
{
    // An empty argument stands for the window's present file. When there is none either, the
    // result is false, since no name is asked for here.
    const std::string target = path.is_empty() ? m_file_path.toStdString() : path.get_string();
    if (target.empty()) {
        return false;
    }
    return save_file(QString::fromStdString(FIO_PATH(target).get_full_path()));
}

// Tells the caller whether it may drop the present document: true when there was nothing to save,
// the save succeeded or the user said No; false when the user cancelled or the save failed. With
// prompt false the changes are saved without a question.
bool RILT_FRAME_WND::save_modified(bool prompt)
{
    if (!isWindowModified()) {
        return true;
    }
    if (prompt) {
        // The user decides whether changes are written, kept unsaved or the close stopped.
        const QString name = m_file_path.isEmpty() ? windowTitle().remove(QStringLiteral("[*]")) : m_file_path;
        MSG_YNC question;
        question.fill_args("Do you want to save the changes to %1!s!?",
                           fio_quoted_file(name.toLocal8Bit().toStdString(), "'").c_str());
        switch (question.prompt()) {
        case MSG_PROMPT::MSG_VALUE_YES:
            break;
        case MSG_PROMPT::MSG_VALUE_NO:
            return true;
        // Any answer but Yes and No, such as Cancel, stops the New, Open or close that asked.
        default:
            return false;
        }
    }
    // The save's own result is returned, so a failed save also stops the caller and the changes
    // stay in the window.
    return m_file_path.isEmpty() ? save_as(FIO_PATH()) : save_file(m_file_path);
}

void RILT_FRAME_WND::on_open_action()
{
    MALQ_FILE_DLG dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowTitle(QStringLiteral("Open File"));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    for (const QString& path : dialog.get_selected_files()) {
        // The order matters: a file that some window already holds is just brought forward, and
        // the user is asked about unsaved changes only when this window's document is really about
        // to be replaced.
        if (!find_open_file(path, true) && save_modified(true)) {
            open_file(path, false, false, false, true, true);
        }
    }
}

void RILT_FRAME_WND::detach_window()
{
    // Only the flag changes; the window is neither moved nor given another parent here.
    m_detached = true;
}

void RILT_FRAME_WND::attach_window()
{
    m_detached = false;
}

RILT_FRAME_WND* RILT_FRAME_WND::find_open_file(const QString& path, bool activate)
{
    if (path.isEmpty()) {
        return nullptr;
    }
    // encodeName turns a name back into the system's bytes through the locale's codec. With the
    // codec that rilt_keep_file_name_bytes installs, a name holding bytes that are not UTF-8 is
    // compared by those same bytes.
    const FIO_PATH file(QFile::encodeName(path).toStdString());
    for (RILT_FRAME_WND* frame : frames()) {
        if (file.is_same_file(FIO_PATH(QFile::encodeName(frame->m_file_path).toStdString()))) {
            if (activate) {
                frame->raise();
                frame->activateWindow();
            }
            return frame;
        }
    }
    return nullptr;
}

void RILT_FRAME_WND::closeEvent(QCloseEvent* event)
{
    // The Close and Exit items come here too, through QWidget::close. An ignored event leaves the
    // window open with its document.
    if (save_modified(true)) {
        event->accept();
    } else {
        event->ignore();
    }
}

// ------------------------------------------------------------------------------------
// Message window

namespace {
// The message list asks for three lines, as an output pane of a desktop tool opens: the
// document keeps the window, and the user drags the pane taller when messages come.
class MESSAGE_LIST : public QListWidget {
public:
    using QListWidget::QListWidget;
    QSize sizeHint() const override
    {
        // Only the height is replaced. With a font 16 pixels high and a frame of 1, it is 3 * 16 +
        // 2 * 1 = 50 pixels.
        return QSize(QListWidget::sizeHint().width(), 3 * fontMetrics().height() + 2 * frameWidth());
    }
};
}  // namespace

void RILT_FRAME_WND::make_message_window()
{
    // The pane is made at its first use, by the menu item or by a message, and kept from then on;
    // callers may call this each time.
    if (m_message_window) {
        return;
    }
    auto* dock = new QDockWidget(QStringLiteral("Messages"), this);
    // QMainWindow's saveState and restoreState tell docks apart by their object names, so a
    // changed name would lose a saved layout.
    dock->setObjectName(QStringLiteral("rilt_message_window"));
    m_message_list = new MESSAGE_LIST(dock);
    m_message_list->setObjectName(QStringLiteral("rilt_message_list"));
    dock->setWidget(m_message_list);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    // Starts hidden, so a message that need not be seen at once can be stored without opening the
    // pane.
    dock->hide();
    QAction* item = m_menu->get_action(MALQ_ACTION_MESSAGE_WINDOW);
    // Keeps the menu item's tick in step however the pane is shown or hidden, its own close button
    // included.
    connect(dock, &QDockWidget::visibilityChanged, item, &QAction::setChecked);
    m_message_window = dock;
}

void RILT_FRAME_WND::on_message_window_action()
{
    // A pane made by this call is hidden, so the toggle that follows opens it.
    make_message_window();
    // isHidden: the window itself may not be shown yet.
    m_message_window->setVisible(m_message_window->isHidden());
}

void RILT_FRAME_WND::add_message(const QString& text, bool reveal)
{
    make_message_window();
    // The line is added whether or not the pane is open. Without reveal, the pane keeps its
    // visibility and its scroll position. The handler that RILT_APP installs calls this on the
    // window's thread, as widgets require.
    m_message_list->addItem(text);
    if (reveal) {
        m_message_window->show();
        m_message_list->scrollToBottom();
    }
}

// ------------------------------------------------------------------------------------
// Notifications and flows

void RILT_FRAME_WND::notify_all(RILT_NOTIFY_ENUM kind, std::uint64_t message, bool flag)
{
    // Goes through a copy of the list, so a window opened by a handler neither disturbs the loop
    // nor gets this notification. The copy holds plain pointers: a handler must not delete a
    // window whose turn is still to come.
    for (RILT_FRAME_WND* frame : QList<RILT_FRAME_WND*>(frames())) {
        switch (kind) {
        case RILT_NOTIFY_FLOW_FINISHED:
            // One window goes through all three steps, in this order, before the next begins. A
            // handler can't count on the other windows having had their first step.
            frame->ntfq_msg_pre_notify_flow_finish(message, flag);
            frame->ntfq_msg_notify_flow_finish(message, flag);
            frame->refresh_node_validity(message, flag);
            break;
        case RILT_NOTIFY_ASSIGNMENTS_CHANGED:
            frame->ntfq_msg_harw_assignments_changed(message, flag);
            break;
        case RILT_NOTIFY_USER_SETTINGS:
            frame->refresh_user_settings(message, flag);
            break;
        }
    }
}

namespace {
// One answer for all windows, although it is asked through a window; false until
// set_can_start_flow changes it.
bool g_can_start_flow = false;
}

bool RILT_FRAME_WND::can_start_flow() const
{
    return g_can_start_flow;
}

void RILT_FRAME_WND::set_can_start_flow(bool can)
{
    g_can_start_flow = can;
}

void RILT_FRAME_WND::start_flow(int flow_id, const QString& arguments, bool save_first, bool silent,
                                bool recompile)
{
    // Nothing is run: the request is stored with its arguments, in the order of the calls, and a
    // message says so. can_start_flow is not consulted, so a request is recorded whatever it
    // answers.
    flow_requests().append(RILT_FLOW_REQUEST{flow_id, arguments, save_first, silent, recompile});
    MSG_I message;
    message.fill_args("Compilation flow %1!d! is not available in this program", flow_id);
    message.post();
}

const QList<RILT_FLOW_REQUEST>& RILT_FRAME_WND::get_flow_requests()
{
    // This is the live list, not a copy: later requests appear in it and clear_flow_requests
    // empties it under the caller.
    return flow_requests();
}

void RILT_FRAME_WND::clear_flow_requests()
{
    flow_requests().clear();
}

// ------------------------------------------------------------------------------------
// Tool bars

QStringList RILT_FRAME_WND::get_predefined_toolbar_buttons(const QString& name)
{
    // Names are compared exactly, letter case included, and an unknown one gives an empty list.
    // The order of the names is the order of the buttons.
    if (name == QLatin1String("File")) {
        return action_names({"MALQ_NEW_ACTION", "MALQ_OPEN_ACTION", "MALQ_SAVE_ACTION", "MALQ_SEPARATOR_ACTION",
                             "MALQ_PRINT_ACTION"});
    }
    if (name == QLatin1String("Standard")) {
        return action_names({"MALQ_CUT_ACTION", "MALQ_COPY_ACTION", "MALQ_PASTE_ACTION", "MALQ_SEPARATOR_ACTION",
                             "MALQ_UNDO_ACTION", "MALQ_REDO_ACTION"});
    }
    if (name == QLatin1String("Utility Windows")) {
        return action_names({"MALQ_PROJECT_NAVIGATOR_ACTION", "MALQ_VOKQ_ACTION"});
    }
    if (name == QLatin1String("Applications")) {
        return action_names({"MALQ_PROGRAMMER_ACTION", "MALQ_MORVANE_HELP_ACTION"});
    }
    if (name == QLatin1String("Processing")) {
        return action_names({"MALQ_START_FULL_COMPILATION_ACTION", "MALQ_START_RECOMPILE_ACTION"});
    }
    return QStringList();
}

QMap<QString, QStringList> RILT_FRAME_WND::get_toolbar_categories()
{
    QMap<QString, QStringList> categories;
    // The category called "File" takes the shorter "File_short" list, Save and Print, and not the
    // five entries of the "File" tool bar.
    categories.insert(QStringLiteral("File"), get_toolbar_category(QStringLiteral("File_short")));
    categories.insert(QStringLiteral("Attached/Detached"), get_toolbar_category(QStringLiteral("Attached/Detached")));
    return categories;
}

QStringList RILT_FRAME_WND::get_toolbar_category(const QString& name) const
{
    if (name == QLatin1String("File_short")) {
        return action_names({"MALQ_SAVE_ACTION", "MALQ_PRINT_ACTION"});
    }
    if (name == QLatin1String("Attached/Detached")) {
        return action_names({"MALQ_ATTACH_ACTION", "MALQ_DETACH_ACTION"});
    }
    return QStringList();
}

QAction* RILT_FRAME_WND::find_named_action(const QString& name) const
{
    // The window's own actions are searched before the framework's, so one added to the window
    // under a framework name takes its place on the tool bars.
    for (QAction* action : actions()) {
        if (action->objectName() == name) {
            return action;
        }
    }
    const int id = malq_find_action_id(name);
    // A negative id means that the name is unknown; it must not reach the cast.
    return id < 0 ? nullptr : m_menu->get_action(static_cast<MALQ_ACTION_ENUM>(id));
}

void RILT_FRAME_WND::fill_toolbar(MALQ_TOOL_BAR* toolbar, const QStringList& buttons)
{
    const QString separator = malq_get_action_identifier(MALQ_ACTION_SEPARATOR);
    for (const QString& name : buttons) {
        // The separator is tested first, as it stands for a gap and not for a command. A name
        // without an action is left out silently, so a bar can hold fewer buttons than its list
        // has names.
        if (name == separator) {
            toolbar->addSeparator();
        } else if (QAction* action = find_named_action(name)) {
            toolbar->addAction(action);
        }
    }
}

MALQ_TOOL_BAR* RILT_FRAME_WND::create_toolbar(const QString& name, const QStringList& buttons)
{
    auto* toolbar = new MALQ_TOOL_BAR(name, this);
    fill_toolbar(toolbar, buttons);
    // The bar is a child of the window and is noted here, but not placed: the constructor does
    // that with addToolBar.
    m_toolbars.append(toolbar);
    return toolbar;
}

MALQ_TOOL_BAR* RILT_FRAME_WND::get_toolbar(const QString& name) const
{
    // The name is matched against the object names of the window's direct children, so a bar whose
    // object name is changed is no longer found. Null when none matches.
    return findChild<MALQ_TOOL_BAR*>(name, Qt::FindDirectChildrenOnly);
}

bool RILT_FRAME_WND::update_toolbar(const QString& name, const QStringList& buttons)
{
    MALQ_TOOL_BAR* toolbar = get_toolbar(name);
    if (!toolbar) {
        return false;
    }
    // Clearing takes the actions off the bar without deleting them; they stay with the menu or the
    // window, so the new list may name the same ones again.
    toolbar->clear();
    fill_toolbar(toolbar, buttons);
    return true;
}

// ------------------------------------------------------------------------------------
// Printing

QPrinter* RILT_FRAME_WND::get_printer()
{
    // Made at the first need and then kept until the window's destructor deletes it, so settings
    // last from one print to the next. Callers must not delete it.
    if (!m_printer) {
        m_printer = new QPrinter(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    }
    return m_printer;
}

void RILT_FRAME_WND::on_print_action()
{
    MALQ_FILE_DLG dialog(this);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setWindowTitle(QStringLiteral("Print to File"));
    dialog.setNameFilter(QStringLiteral("PDF Files (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.run() != 1) {
        return;
    }
    const QStringList files = dialog.get_selected_files();
    if (files.isEmpty() || files.first().isEmpty()) {
        return;
    }
    QPrinter* printer = get_printer();
    // The target must be set before on_print_file starts painting, since a printer can't change
    // its file in the middle of a job. The name stays on the shared printer afterwards.
    printer->setOutputFileName(files.first());
    // A name without ".pdf" still gets PDF: the shell prints to nothing else.
    printer->setOutputFormat(QPrinter::PdfFormat);
    on_print_file();
}
