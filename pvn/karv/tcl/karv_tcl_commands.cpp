// The work of the package's commands once their arguments are parsed. Every command but
// karv_do_locate, karv_add_node and karv_dlg_trigger_property_dialog_accept works on the
// host's main analyzer window; a script that reaches a missing window, layout or dialog
// gets TCL_ERROR and a message, and the host goes on.
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/karv_globals.h"
#include "core/karv_msg.h"
#include "core/karv_msg_reason.h"
#include "core/karv_open_error.h"
#include "core/karv_tx_manager.h"
#include "core/karv_value_text.h"
#include "malq_app.h"
#include "pellow_location_handle.h"
#include "rilt_app.h"
#include "rilt_frame_mgr.h"
#include "tcl/karv_tcl.h"
#include "tcl/karv_tcl_args_auto.h"
#include "tcl/karv_tcl_follow_up.h"
#include "tcl/karv_test.h"
#include "data/karv_list_file.h"
#include "fio.h"
#include "data/karv_mnemonic_import_source.h"
#include "data/karv_mnemonic_new_table_dlg.h"
#include "data/karv_time_units_dlg.h"
#include "nodes/karv_design_node.h"
#include "trigger/karv_trigger_value_dlg.h"
#include "view/karv_print_error.h"
#include "view/karv_view.h"
#include "wend_data_acquisition.h"
#include "wend_tx_session.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"

namespace {

// The headless host's window. Its code stays mapped even when the package is unloaded,
// since the window outlives that.
RILT_FRAME_WND* karv_tcl_headless_frame(unsigned state, RILT_FRAME_INFO* frame_info)
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&karv_tcl_headless_frame), &info) && info.dli_fname) {
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return pvn_karv_create_frame_wnd(state, frame_info);
}

// A script's interpreter drives its own headless main window when the host has none.
struct KARV_TCL_HEADLESS_HOST {
    KARV_TCL_HEADLESS_HOST() { rilt_set_headless_frame_factory(karv_tcl_headless_frame); }
};
const KARV_TCL_HEADLESS_HOST karv_tcl_headless_host;

const int k_follow_up_delay_ms = 1000;

// Tcl 8.6 keeps a character outside the Basic Multilingual Plane as a surrogate pair in its
// strings, which no UTF-8 reader takes whole: texts cross over as UTF-16, which both share.
static_assert(sizeof(Tcl_UniChar) == sizeof(char16_t), "Tcl's characters are UTF-16 units");

QString karv_tcl_text(const char* text)
{
    Tcl_Obj* object = Tcl_NewStringObj(text ? text : "", -1);
    Tcl_IncrRefCount(object);
    int length = 0;
    const Tcl_UniChar* units = Tcl_GetUnicodeFromObj(object, &length);
    const QString result = QString::fromUtf16(reinterpret_cast<const char16_t*>(units), length);
    Tcl_DecrRefCount(object);
    return result;
}

Tcl_Obj* karv_tcl_object(const QString& text)
{
    return Tcl_NewUnicodeObj(reinterpret_cast<const Tcl_UniChar*>(text.utf16()), text.size());
}

int karv_tcl_error(Tcl_Interp* interp, const char* command, const QString& text)
{
    Tcl_SetObjResult(interp, karv_tcl_object(QString::fromLatin1(command) + QStringLiteral(": ") + text));
    return TCL_ERROR;
}

// The program's messages are in the locale's encoding, as the paths in them.
int karv_tcl_error(Tcl_Interp* interp, const char* command, const char* text)
{
    return karv_tcl_error(interp, command, QString::fromLocal8Bit(text));
}

void karv_tcl_answer_one(Tcl_Interp* interp)
{
    Tcl_SetResult(interp, const_cast<char*>("1"), TCL_VOLATILE);
}

const char* raw_option(const TESL_ARGS& args, int id)
{
    const char* value = args.get_one_arg_option(id);
    return value ? value : "";
}

// A file name among the texts goes on to the system in the locale's encoding
// (QFile::encodeName) where the window opens or writes it.
QString text_option(const TESL_ARGS& args, int id)
{
    return karv_tcl_text(raw_option(args, id));
}

int int_option(const TESL_ARGS& args, int id)
{
    bool given = false;
    return args.get_int_arg_option(id, &given);
}

unsigned uint_option(const TESL_ARGS& args, int id)
{
    bool given = false;
    return args.get_uint_arg_option(id, &given);
}

// The host's main window as an analyzer window; null, with the error in interp, when
// there is none or it shows another kind of document.
KARV_FRAME_WND* main_analyzer_frame(Tcl_Interp* interp, const char* command)
{
    RILT_FRAME_WND* frame = rilt_get_main_frame_wnd();
    if (!frame) {
        karv_tcl_error(interp, command, "frame != NULL: there is no main window");
        return nullptr;
    }
    auto* analyzer = dynamic_cast<KARV_FRAME_WND*>(frame);
    if (!analyzer) {
        karv_tcl_error(interp, command, "the main window is not an analyzer window");
    }
    return analyzer;
}

// The follow-up text of options read from args, in the order given.
std::string follow_up(const char* command, const TESL_ARGS& args, std::initializer_list<int> ids)
{
    std::vector<std::pair<std::string, std::string>> options;
    for (int id : ids) {
        options.emplace_back(karv_option_id_to_name(id), raw_option(args, id));
    }
    return karv_follow_up_text(command, options);
}

// Runs a hook on the main analyzer window, after queueing the follow-up when one is given.
// Whatever failed in the chain of dialogs the hook opened fails the command too, with the
// first failure's text: that is the innermost, the one that says why. A command the script
// called itself leaves nothing queued; when its chain stopped before a queued follow-up
// found its dialog, the command fails with unopened (or the prompt that stopped it) unless
// unopened is empty.
template <typename HOOK>
int run_hook(Tcl_Interp* interp, const char* command, HOOK hook, bool answer_one = false,
             const std::string* queued = nullptr, const std::string& unopened = std::string())
{
    KARV_FRAME_WND* frame = main_analyzer_frame(interp, command);
    if (!frame) {
        return TCL_ERROR;
    }
    const std::size_t runs_before = rilt_get_modal_dlg_script_runs().size();
    const unsigned long prompts_before = msg_get_prompt_count();
    if (queued) {
        rilt_prepare_for_modal_dlg_if_in_test(queued->c_str(), k_follow_up_delay_ms, interp);
    }
    const KARV_TEST_ERROR error = hook(frame);
    const bool stopped_short = karv_tcl_is_outermost_command() && rilt_cancel_modal_dlg_if_in_test();
    if (error) {
        return karv_tcl_error(interp, command, error.c_str());
    }
    const std::vector<RILT_MODAL_SCRIPT_RUN>& runs = rilt_get_modal_dlg_script_runs();
    for (std::size_t i = std::min(runs_before, runs.size()); i < runs.size(); ++i) {
        if (runs[i].status != TCL_OK) {
            return karv_tcl_error(interp, command, karv_tcl_text(runs[i].result.c_str()));
        }
    }
    if (stopped_short && queued && !queued->empty() && !unopened.empty()) {
        return karv_tcl_error(interp, command,
                              msg_get_prompt_count() != prompts_before ? msg_get_last_prompt().text.c_str()
                                                                        : unopened.c_str());
    }
    if (answer_one) {
        karv_tcl_answer_one(interp);
    }
    return TCL_OK;
}

// What a follow-up's failure to find its dialog says.
std::string no_dialog_for(const std::string& queued)
{
    return "no dialog opened for " + queued.substr(0, queued.find(' '));
}

// Options the dialogs read as numbers, each read by the one reader of its kind: a word that
// is none, or an index outside the list it picks from, is refused before any dialog opens
// and changes nothing. An option left out reaches a follow-up as an empty text, so an empty
// one is left out too (karv_is_left_out): the field stays as the dialog opened it. A
// number's range is the dialog's to check.
enum class NUMBER_KIND { TIME, PERIOD, SAMPLE_NUMBER, INDEX, ROW };

struct NUMBER_OPTION {
    int id;
    NUMBER_KIND kind;
    // An index's entries in their order, numbered from 0.
    QStringList entries;
};

// Whether the text is a number of the option's kind; expected says what it must be when not.
bool read_number(const NUMBER_OPTION& option, const QString& text, QString* expected)
{
    KARV_DECIMAL time;
    int number = 0;
    switch (option.kind) {
    case NUMBER_KIND::TIME:
        return karv_read_time(text, &time, expected);
    case NUMBER_KIND::PERIOD:
        return karv_read_period(text, &time, expected);
    case NUMBER_KIND::SAMPLE_NUMBER:
        return karv_read_sample_number(text, &number, expected);
    case NUMBER_KIND::INDEX:
        return karv_read_list_index(text, option.entries.size(), &number, expected);
    case NUMBER_KIND::ROW:
        return karv_read_row(text, &number, expected);
    }
    return false;
}

// The error of the first option given that is no number or outside its entries.
int refuse_bad_numbers(Tcl_Interp* interp, int command, const TESL_ARGS& args,
                       std::initializer_list<NUMBER_OPTION> options)
{
    const TESL_CMD* cmd = karv_command_object(command);
    for (const NUMBER_OPTION& option : options) {
        const QString value = text_option(args, option.id);
        QString expected;
        if (karv_is_left_out(value) || read_number(option, value, &expected)) {
            continue;
        }
        // A word outside the list names the list; any other refusal shows the usage.
        QString usage = QLatin1Char('\n') + QString::fromStdString(cmd->get_usage());
        if (option.kind == NUMBER_KIND::INDEX && expected.startsWith(QLatin1String("an index"))) {
            QStringList numbered;
            for (int i = 0; i < option.entries.size(); ++i) {
                numbered << QString::number(i) + QLatin1Char(' ') + option.entries[i];
            }
            expected += QStringLiteral(" (%1)").arg(numbered.join(QLatin1String(", ")));
            usage.clear();
        }
        return karv_tcl_error(interp, cmd->get_name(),
                              QStringLiteral("option \"-%1\" expects %2 but got %3%4")
                                  .arg(QString::fromLatin1(karv_option_id_to_name(option.id)), expected,
                                       karv_quoted_value(value), usage));
    }
    return TCL_OK;
}

// The numbers of the time dialogs' commands: the time (Time Units': the sample period), the
// unit's index in the dialog's list, and, for a time bar, its sample number; each read as its
// dialog reads it.
int refuse_bad_time_numbers(Tcl_Interp* interp, int command, const TESL_ARGS& args, bool time_bar)
{
    const NUMBER_OPTION time{KARV_ARG_TIME, time_bar ? NUMBER_KIND::TIME : NUMBER_KIND::PERIOD, {}};
    const NUMBER_OPTION unit{KARV_ARG_TIME_UNIT_INDEX, NUMBER_KIND::INDEX, KARV_TIME_UNITS_DLG::units()};
    const NUMBER_OPTION sample{KARV_ARG_SAMPLE_NUMBER, NUMBER_KIND::SAMPLE_NUMBER, {}};
    return time_bar ? refuse_bad_numbers(interp, command, args, {time, unit, sample})
                    : refuse_bad_numbers(interp, command, args, {time, unit});
}

// The radix of a mnemonic entry: an index in the entry dialog's radix list.
int refuse_bad_radix(Tcl_Interp* interp, int command, const TESL_ARGS& args)
{
    return refuse_bad_numbers(interp, command, args,
                              {{KARV_ARG_ENTRY_RADIX, NUMBER_KIND::INDEX, KARV_TRIGGER_VALUE_DLG::radix_texts()}});
}

// The row of a mnemonic entry to delete: an integer, as the radix is. Whether the table has
// that row is the dialog's to say.
int refuse_bad_row(Tcl_Interp* interp, int command, const TESL_ARGS& args)
{
    return refuse_bad_numbers(interp, command, args, {{KARV_ARG_ENTRY_ROW, NUMBER_KIND::ROW, {}}});
}

// Why the import would refuse the file, in the words of its dialogs; empty for a file it reads.
std::string import_refusal(KARV_FRAME_WND* frame, const QString& file)
{
    const QByteArray name = QFile::encodeName(file);
    struct stat status {};
    std::string reason;
    if (::stat(name.constData(), &status) != 0) {
        reason = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
    }
    if (!reason.empty()) {
        const std::unique_ptr<MSG_O> message(new_OKARV_FILE_NOT_FOUND(file.toLocal8Bit().toStdString(), reason));
        return message->get_text();
    }
    WEND_TX_SESSION* session = frame->get_tx_manager() ? frame->get_tx_manager()->get_tx_session() : nullptr;
    KARV_MNEMONIC_IMPORT_SOURCE source =
        karv_read_mnemonic_import_source(file, session ? session->get_data_session() : nullptr);
    std::string text;
    if (!source.session) {
        const std::unique_ptr<MSG_O> message(
            new_OKARV_INVALID_LMQ_FILE_STRUCTURE(QFileInfo(file).fileName().toLocal8Bit().toStdString(), source.error));
        text = message->get_text();
    }
    karv_close_mnemonic_import_source(&source);
    return text;
}

// The open analyzer windows, in opening order.
std::list<RILT_FRAME_WND*> analyzer_windows()
{
    auto* app = qobject_cast<RILT_APP*>(malq_get_app());
    if (!app) {
        return {};
    }
    return app->get_frame_wnd_mgr()->get_opened_frame_wnd_list(MAL_CLSID_KAR_DEFAULT_DOC);
}

const char* const k_new_file_source = "New Lumascope File";

// The open analyzer window of the file, compared as the file system sees it (the same file
// however spelled); null, with the error in interp naming the file and the sessions open,
// when none has it.
RILT_FRAME_WND* window_of_file(Tcl_Interp* interp, const char* command, const std::list<RILT_FRAME_WND*>& windows,
                               const QString& file)
{
    const FIO_PATH wanted(QFile::encodeName(file).toStdString());
    QStringList open;
    for (RILT_FRAME_WND* window : windows) {
        const QString path = window->get_qstring_filepath();
        if (wanted.is_same_file(FIO_PATH(QFile::encodeName(path).toStdString()))) {
            return window;
        }
        open << karv_quoted_file(path);
    }
    karv_tcl_error(interp, command,
                   QStringLiteral("no open session is the file %1: nothing was added; %2")
                       .arg(karv_quoted_file(file), open.isEmpty() ? QStringLiteral("no session is open")
                                                 : QStringLiteral("the sessions open are ") +
                                                       open.join(QLatin1String(", "))));
    return nullptr;
}

// A node the design does not have is not added, however a script names it: true, with the
// refusal in interp, for such a node.
bool refuse_node_not_in_design(Tcl_Interp* interp, const char* command, const QString& node)
{
    if (karv_may_be_design_node(node)) {
        return false;
    }
    karv_tcl_error(interp, command,
                   QStringLiteral("the design has no node %1: nothing was added").arg(karv_quoted_value(node)));
    return true;
}

// Adds the node to the window's active instance; false when it has none to add to.
bool insert_node_into(KARV_FRAME_WND* frame, const QString& name)
{
    if (!frame->get_tx_manager() || !frame->get_tx_manager()->get_tx_instance()) {
        return false;
    }
    karv_insert_node_into_frame(frame, name);
    return true;
}

}  // namespace

std::unique_ptr<MSG_GEN_LOCATION_SCHEMA> karv_location_schema_from_text(Tcl_Interp* interp, const char* text)
{
    if (!interp) {
        return nullptr;
    }
    const std::string words_text = std::string("func ") + (text ? text : "");
    int count = 0;
    const char** words = nullptr;
    if (Tcl_SplitList(interp, words_text.c_str(), &count, &words) != TCL_OK) {
        return nullptr;
    }
    std::unique_ptr<MSG_GEN_LOCATION_SCHEMA> generic;
    if (MSG_LOCATION_SCHEMA::from_tcl_string(nullptr, interp, count, words) == TCL_OK) {
        // The caller owns what the message library made, of whatever kind; a handle of
        // this type only ever names a holder of a location.
        std::unique_ptr<MSG_LOCATION_HANDLE> holder(static_cast<MSG_LOCATION_HANDLE*>(
            tesl_get_ptr(interp, Tcl_GetStringResult(interp), MSG_LOCATION_HANDLE_TYPE)));
        std::unique_ptr<MSG_LOCATION_SCHEMA> location(holder ? holder->release() : nullptr);
        if (location && location->get_kind() == MSG_LOCATION_KIND_GENERIC) {
            generic.reset(static_cast<MSG_GEN_LOCATION_SCHEMA*>(location.release()));
        }
    }
    Tcl_Free(reinterpret_cast<char*>(words));
    return generic;
}

int karv_do_locate(Tcl_Interp* interp, const char* schema)
{
    const char* const command = "karv_do_locate";
    const std::list<RILT_FRAME_WND*> windows = analyzer_windows();
    const std::unique_ptr<MSG_GEN_LOCATION_SCHEMA> location = karv_location_schema_from_text(interp, schema);
    if (!location) {
        return karv_tcl_error(interp, command, "the schema describes no generic location");
    }
    Tcl_ResetResult(interp);
    const std::string& source = location->get_source().get_string();
    RILT_FRAME_WND* target = nullptr;
    if (source == k_new_file_source) {
        target = windows.empty() ? nullptr : windows.back();
        if (!target) {
            return karv_tcl_error(interp, command, "no session is open: nothing was added");
        }
    } else if (!(target = window_of_file(interp, command, windows, QString::fromStdString(source)))) {
        return TCL_ERROR;
    }
    auto* frame = dynamic_cast<KARV_FRAME_WND*>(target);
    if (!frame) {
        return karv_tcl_error(interp, command, "the window of the file is not an analyzer window");
    }
    // A null object names nothing: it is passed over. Every label is checked before any is
    // added, so that a refused call adds nothing.
    QStringList labels;
    for (auto it = location->get_objects_begin(); it != location->get_objects_end(); ++it) {
        if (*it) {
            labels << QString::fromStdString((*it)->get_label());
            if (refuse_node_not_in_design(interp, command, labels.back())) {
                return TCL_ERROR;
            }
        }
    }
    for (const QString& label : labels) {
        if (!insert_node_into(frame, label)) {
            return karv_tcl_error(interp, command, "the window has no active instance");
        }
    }
    return TCL_OK;
}

int karv_tcl_run_do_locate(Tcl_Interp* interp, const TESL_ARGS& args)
{
    return karv_do_locate(interp, raw_option(args, KARV_ARG_SCHEMA));
}

int karv_tcl_run_add_node(Tcl_Interp* interp, const TESL_ARGS& args)
{
    const char* const command = "karv_add_node";
    const QString file = text_option(args, KARV_ARG_FILENAME);
    const QString node = text_option(args, KARV_ARG_NODENAME);
    // Without a node there is nothing to add: done would be no answer.
    if (karv_is_left_out(node)) {
        return karv_tcl_error(interp, command, "option \"-nodename\" is required: it names the node to add");
    }
    if (karv_is_left_out(file)) {
        return karv_tcl_error(interp, command,
                              "option \"-filename\" is required: it names the open session to add the node to");
    }
    RILT_FRAME_WND* window = window_of_file(interp, command, analyzer_windows(), file);
    if (!window) {
        return TCL_ERROR;
    }
    auto* frame = dynamic_cast<KARV_FRAME_WND*>(window);
    if (!frame) {
        return karv_tcl_error(interp, command, "the window of the file is not an analyzer window");
    }
    // A name the design does not have is not added: the script hears which.
    if (refuse_node_not_in_design(interp, command, node)) {
        return TCL_ERROR;
    }
    if (!insert_node_into(frame, node)) {
        return karv_tcl_error(interp, command, "the window has no active instance");
    }
    return TCL_OK;
}

int karv_tcl_run_open_file(Tcl_Interp* interp, const TESL_ARGS& args)
{
    const QString file = text_option(args, KARV_ARG_FILENAME);
    std::string text;
    return run_hook(interp, "karv_open_file", [&file, &text](KARV_FRAME_WND* frame) -> KARV_TEST_ERROR {
        karv_clear_open_error();
        // The window's own open brings the design of the file's folder, as File > Open does.
        if (frame->open_file(file)) {
            return nullptr;
        }
        // A refused file is the script's error too, with the text the user was shown; a
        // file refused before it was read is named as the shell names it.
        text = karv_get_open_error();
        if (text.empty()) {
            text = "Can't open file " + QFile::encodeName(karv_quoted_file(file)).toStdString();
        }
        return text.c_str();
    });
}

int karv_tcl_run_on_print_file(Tcl_Interp* interp, const TESL_ARGS&)
{
    return run_hook(interp, "karv_on_print_file", [](KARV_FRAME_WND* frame) -> KARV_TEST_ERROR {
        // PDF output without a file name, as scripts have always had it.
        frame->get_printer()->setOutputFormat(QPrinter::PdfFormat);
        frame->on_print_file();
        // Nothing printed (no file chosen, or one that cannot be written) is the script's error.
        const std::string& error = karv_get_print_error();
        return error.empty() ? nullptr : error.c_str();
    });
}

int karv_tcl_run_show_list_view(Tcl_Interp* interp, const TESL_ARGS& args)
{
    const QString file = text_option(args, KARV_ARG_FILENAME);
    return run_hook(interp, "karv_show_list_view", [&file](KARV_FRAME_WND* frame) -> KARV_TEST_ERROR {
        KARV_LAYOUT_WIDGET* layout = frame->get_layout_widget();
        if (!layout || !layout->get_view()) {
            return karv_test_no_layout;
        }
        if (KARV_VIEW::write_list_file(layout->get_view(), file)) {
            return nullptr;
        }
        // What the user was told: the prompt's text, and the file and reason when it was the cause.
        const std::string& error = karv_get_list_file_error();
        return error.empty() ? "the list file was not written" : error.c_str();
    });
}

int karv_tcl_run_undo_view(Tcl_Interp* interp, const TESL_ARGS&)
{
    return run_hook(interp, "karv_undo_view", [](KARV_FRAME_WND* frame) -> KARV_TEST_ERROR {
        frame->get_tx_manager()->on_edit_undo();
        return nullptr;
    });
}

int karv_tcl_run_redo_view(Tcl_Interp* interp, const TESL_ARGS&)
{
    return run_hook(interp, "karv_redo_view", [](KARV_FRAME_WND* frame) -> KARV_TEST_ERROR {
        frame->get_tx_manager()->on_edit_redo();
        return nullptr;
    });
}

int karv_tcl_run_set_storage_qualifier(Tcl_Interp* interp, const TESL_ARGS& args)
{
    const QString type = text_option(args, KARV_ARG_TYPE);
    std::string text;
    return run_hook(interp, "karv_set_storage_qualifier", [&type, &text](KARV_FRAME_WND* frame) -> KARV_TEST_ERROR {
        // The wrapper took only a type's name; a type the trigger refuses (State-based in
        // sequential mode) leaves the stored one, and the script hears so.
        KARV_TX_MANAGER* manager = frame->get_tx_manager();
        manager->set_storage_qualifier_type(type);
        QString stored;
        manager->get_storage_qualifier_type(&stored, -1);
        if (stored == type) {
            return nullptr;
        }
        text = "the storage qualifier stays \"" + stored.toLocal8Bit().toStdString() + "\": \"" +
               type.toLocal8Bit().toStdString() + "\" is not available";
        if (type == QLatin1String(KARV_STORAGE_QUALIFIER_TYPE_NAMES[WEND_SQ_STATE_BASED])) {
            std::unique_ptr<MSG_O> reason(new_OKARV_STATE_BASED_STORAGE_QUALIFIER_NOT_AVAILABLE());
            text += ": " + reason->get_text();
        }
        return text.c_str();
    });
}

int karv_tcl_run_set_active(Tcl_Interp* interp, const TESL_ARGS& args)
{
    const QString log = text_option(args, KARV_ARG_LOG_NAME);
    const QString signal_set = text_option(args, KARV_ARG_SIGNAL_SET_NAME);
    const QString trigger = text_option(args, KARV_ARG_TRIGGER_NAME);
    return run_hook(interp, "karv_set_active", [&](KARV_FRAME_WND* frame) {
        return karv_test_set_active(frame, signal_set, trigger, log);
    });
}

int karv_tcl_run_delete_all_node_in_view(Tcl_Interp* interp, const TESL_ARGS&)
{
    return run_hook(interp, "karv_delete_all_node_in_view", karv_test_delete_all_nodes);
}

int karv_tcl_run_switch_to_advanced_view(Tcl_Interp* interp, const TESL_ARGS& args)
{
    const int level = int_option(args, KARV_ARG_COMBOBOX_TYPE);
    return run_hook(interp, "karv_switch_to_advanced_view",
                    [level](KARV_FRAME_WND* frame) { return karv_test_select_advanced_condition(frame, level); });
}

int karv_tcl_run_check_locate_enable(Tcl_Interp* interp, const TESL_ARGS&)
{
    return run_hook(interp, "karv_check_locate_enable", karv_test_report_locate_enable);
}

int karv_tcl_run_test_update_waveform_menu(Tcl_Interp* interp, const TESL_ARGS&)
{
    return run_hook(interp, "karv_test_update_waveform_menu", karv_test_update_view_waveform_menu);
}

// ---- dialog pairs ------------------------------------------------------------------------

namespace {
// The options of the setup dialog's actions. An action takes only its own: one given to
// another action would be dropped, and the action would act without it (a delete on the
// current table, not the one named).
constexpr int MNEMONIC_OPTIONS[] = {KARV_ARG_TABLE_NAME,  KARV_ARG_TABLE_WIDTH, KARV_ARG_IMPORT_FILENAME,
                                    KARV_ARG_ENTRY_VALUE, KARV_ARG_ENTRY_RADIX, KARV_ARG_ENTRY_MNEMONIC,
                                    KARV_ARG_ENTRY_ROW};

int refuse_untaken_options(Tcl_Interp* interp, const char* command, const TESL_ARGS& args,
                           std::initializer_list<int> taken)
{
    for (int id : MNEMONIC_OPTIONS) {
        if (std::find(taken.begin(), taken.end(), id) == taken.end() && !karv_is_left_out(text_option(args, id))) {
            const char* action = args.get_one_arg_option(KARV_ARG_ACTION);
            const std::string text = std::string("option \"-") + karv_option_id_to_name(id) + "\" is not taken: " +
                                     (action != nullptr && *action != '\0'
                                          ? "-action {" + std::string(action) + "} does not read it"
                                          : std::string("without -action only the setup dialog opens"));
            return karv_tcl_error(interp, command, text.c_str());
        }
    }
    return TCL_OK;
}
}  // namespace

int karv_tcl_run_on_mnemonic_dialog(Tcl_Interp* interp, const TESL_ARGS& args)
{
    const char* const command = "karv_on_mnemonic_dialog";
    std::string queued;
    // What the chain will refuse, changing nothing: the script hears it as an error.
    std::string refusal;
    // A file the import cannot read stops the command before any dialog opens.
    bool import = false;
    // Queues the action's dialog with the options it takes, once the others are refused.
    auto take = [&](const char* dialog, std::initializer_list<int> taken) {
        if (refuse_untaken_options(interp, command, args, taken) != TCL_OK) {
            return false;
        }
        queued = taken.size() == 0 ? std::string(dialog) : follow_up(dialog, args, taken);
        return true;
    };
    switch (args.get_choice_index(KARV_ARG_ACTION)) {
    case KARV_MNEMONIC_ADD_TABLE: {
        if (!take("karv_dlg_trigger_add_table_dialog", {KARV_ARG_TABLE_NAME, KARV_ARG_TABLE_WIDTH})) {
            return TCL_ERROR;
        }
        // The Add Table dialog's own checks, with the texts of its prompts; a width left out
        // is the one the dialog shows.
        const QString width_text = text_option(args, KARV_ARG_TABLE_WIDTH);
        const int width = karv_is_left_out(width_text) ? KARV_MNEMONIC_NEW_TABLE_DLG::DEFAULT_WIDTH
                                                       : KARV_MNEMONIC_NEW_TABLE_DLG::read_width(width_text);
        MSG_O message;
        if (karv_is_left_out(text_option(args, KARV_ARG_TABLE_NAME))) {
            message.fill_args(OKARV_NO_NAME_TEXT);
            refusal = message.get_text();
        } else if (width < KARV_MNEMONIC_NEW_TABLE_DLG::MIN_WIDTH || width > KARV_MNEMONIC_NEW_TABLE_DLG::MAX_WIDTH) {
            message.fill_args(OKARV_VALUE_OUT_OF_RANGE_TEXT, std::to_string(KARV_MNEMONIC_NEW_TABLE_DLG::MIN_WIDTH),
                              std::to_string(KARV_MNEMONIC_NEW_TABLE_DLG::MAX_WIDTH));
            refusal = message.get_text();
        }
        break;
    }
    case KARV_MNEMONIC_IMPORT_FILE:
        if (!take("karv_dlg_trigger_file_dialog", {KARV_ARG_IMPORT_FILENAME})) {
            return TCL_ERROR;
        }
        import = true;
        break;
    case KARV_MNEMONIC_DELETE_TABLE:
        if (!take("karv_dlg_trigger_delete_table", {})) {
            return TCL_ERROR;
        }
        break;
    case KARV_MNEMONIC_ADD_ENTRY:
        if (refuse_bad_radix(interp, KARV_TCL_ON_MNEMONIC_DIALOG, args) != TCL_OK ||
            !take("karv_dlg_trigger_add_entry_dialog", {KARV_ARG_ENTRY_VALUE, KARV_ARG_ENTRY_RADIX, KARV_ARG_ENTRY_MNEMONIC})) {
            return TCL_ERROR;
        }
        break;
    case KARV_MNEMONIC_DELETE_ENTRY:
        if (refuse_bad_row(interp, KARV_TCL_ON_MNEMONIC_DIALOG, args) != TCL_OK ||
            !take("karv_dlg_trigger_delete_entry", {KARV_ARG_ENTRY_ROW})) {
            return TCL_ERROR;
        }
        break;
    default:
        // Without an action only the setup dialog is opened; the wrapper refused any other word.
        if (refuse_untaken_options(interp, command, args, {}) != TCL_OK) {
            return TCL_ERROR;
        }
        break;
    }
    const QString file = text_option(args, KARV_ARG_IMPORT_FILENAME);
    std::string unreadable;
    const int status = run_hook(
        interp, command,
        [&](KARV_FRAME_WND* frame) -> KARV_TEST_ERROR {
            if (import && !(unreadable = import_refusal(frame, file)).empty()) {
                return unreadable.c_str();
            }
            return karv_test_open_mnemonic_setup(frame);
        },
        false, &queued, no_dialog_for(queued));
    if (status == TCL_OK && !refusal.empty()) {
        return karv_tcl_error(interp, command, refusal.c_str());
    }
    return status;
}

int karv_tcl_run_dlg_trigger_add_table_dialog(Tcl_Interp* interp, const TESL_ARGS& args)
{
    const std::string queued =
        follow_up("karv_dlg_trigger_add_table_dialog_accept", args, {KARV_ARG_TABLE_NAME, KARV_ARG_TABLE_WIDTH});
    return run_hook(interp, "karv_dlg_trigger_add_table_dialog", karv_test_open_add_table_dialog, false, &queued);
}

int karv_tcl_run_dlg_trigger_add_table_dialog_accept(Tcl_Interp* interp, const TESL_ARGS& args)
{
    const QString name = text_option(args, KARV_ARG_TABLE_NAME);
    const QString width = text_option(args, KARV_ARG_TABLE_WIDTH);
    return run_hook(
        interp, "karv_dlg_trigger_add_table_dialog_accept",
        [&](KARV_FRAME_WND* frame) { return karv_test_fill_add_table_dialog(frame, name, width); }, true);
}

int karv_tcl_run_dlg_trigger_add_entry_dialog(Tcl_Interp* interp, const TESL_ARGS& args)
{
    if (refuse_bad_radix(interp, KARV_TCL_DLG_TRIGGER_ADD_ENTRY_DIALOG, args) != TCL_OK) {
        return TCL_ERROR;
    }
    const std::string queued = follow_up("karv_dlg_trigger_add_entry_dialog_accept", args,
                                         {KARV_ARG_ENTRY_VALUE, KARV_ARG_ENTRY_RADIX, KARV_ARG_ENTRY_MNEMONIC});
    return run_hook(interp, "karv_dlg_trigger_add_entry_dialog", karv_test_open_add_entry_dialog, false, &queued);
}

int karv_tcl_run_dlg_trigger_add_entry_dialog_accept(Tcl_Interp* interp, const TESL_ARGS& args)
{
    if (refuse_bad_radix(interp, KARV_TCL_DLG_TRIGGER_ADD_ENTRY_DIALOG_ACCEPT, args) != TCL_OK) {
        return TCL_ERROR;
    }
    const QString value = text_option(args, KARV_ARG_ENTRY_VALUE);
    const QString radix = text_option(args, KARV_ARG_ENTRY_RADIX);
    const QString mnemonic = text_option(args, KARV_ARG_ENTRY_MNEMONIC);
    return run_hook(
        interp, "karv_dlg_trigger_add_entry_dialog_accept",
        [&](KARV_FRAME_WND* frame) { return karv_test_fill_add_entry_dialog(frame, value, mnemonic, radix); }, true);
}

int karv_tcl_run_dlg_trigger_file_dialog(Tcl_Interp* interp, const TESL_ARGS& args)
{
    const std::string queued = follow_up("karv_dlg_trigger_file_dialog_accept", args, {KARV_ARG_IMPORT_FILENAME});
    return run_hook(interp, "karv_dlg_trigger_file_dialog", karv_test_open_import_file_dialog, false, &queued);
}

int karv_tcl_run_dlg_trigger_file_dialog_accept(Tcl_Interp* interp, const TESL_ARGS& args)
{
    const QString file = text_option(args, KARV_ARG_IMPORT_FILENAME);
    const std::string queued = "karv_dlg_trigger_import_dialog_accept";
    return run_hook(
        interp, "karv_dlg_trigger_file_dialog_accept",
        [&](KARV_FRAME_WND* frame) { return karv_test_fill_file_dialog(frame, file); }, true, &queued);
}

int karv_tcl_run_dlg_trigger_import_dialog_accept(Tcl_Interp* interp, const TESL_ARGS&)
{
    return run_hook(interp, "karv_dlg_trigger_import_dialog_accept", karv_test_accept_import_dialog, true);
}

int karv_tcl_run_dlg_trigger_delete_table(Tcl_Interp* interp, const TESL_ARGS&)
{
    return run_hook(interp, "karv_dlg_trigger_delete_table", karv_test_delete_mnemonic_table, true);
}

int karv_tcl_run_dlg_trigger_delete_entry(Tcl_Interp* interp, const TESL_ARGS& args)
{
    if (refuse_bad_row(interp, KARV_TCL_DLG_TRIGGER_DELETE_ENTRY, args) != TCL_OK) {
        return TCL_ERROR;
    }
    const QString row = text_option(args, KARV_ARG_ENTRY_ROW);
    return run_hook(
        interp, "karv_dlg_trigger_delete_entry",
        [&row](KARV_FRAME_WND* frame) { return karv_test_delete_mnemonic_entry(frame, row); }, true);
}

int karv_tcl_run_on_time_units_dialog(Tcl_Interp* interp, const TESL_ARGS& args)
{
    if (refuse_bad_time_numbers(interp, KARV_TCL_ON_TIME_UNITS_DIALOG, args, false) != TCL_OK) {
        return TCL_ERROR;
    }
    const std::string queued =
        follow_up("karv_dlg_trigger_time_units_dialog", args, {KARV_ARG_TIME, KARV_ARG_TIME_UNIT_INDEX});
    return run_hook(interp, "karv_on_time_units_dialog", karv_test_open_time_units_dialog, false, &queued,
                    no_dialog_for(queued));
}

int karv_tcl_run_dlg_trigger_time_units_dialog(Tcl_Interp* interp, const TESL_ARGS& args)
{
    if (refuse_bad_time_numbers(interp, KARV_TCL_DLG_TRIGGER_TIME_UNITS_DIALOG, args, false) != TCL_OK) {
        return TCL_ERROR;
    }
    const QString time = text_option(args, KARV_ARG_TIME);
    const QString unit = text_option(args, KARV_ARG_TIME_UNIT_INDEX);
    return run_hook(
        interp, "karv_dlg_trigger_time_units_dialog",
        [&](KARV_FRAME_WND* frame) { return karv_test_fill_time_units_dialog(frame, time, unit); }, true);
}

int karv_tcl_run_on_insert_time_bar_dialog(Tcl_Interp* interp, const TESL_ARGS& args)
{
    if (refuse_bad_time_numbers(interp, KARV_TCL_ON_INSERT_TIME_BAR_DIALOG, args, true) != TCL_OK) {
        return TCL_ERROR;
    }
    const std::string queued = follow_up("karv_dlg_trigger_insert_time_bar_dialog", args,
                                         {KARV_ARG_TIME, KARV_ARG_TIME_UNIT_INDEX, KARV_ARG_SAMPLE_NUMBER});
    return run_hook(interp, "karv_on_insert_time_bar_dialog", karv_test_open_insert_time_bar_dialog, false, &queued,
                    no_dialog_for(queued));
}

int karv_tcl_run_dlg_trigger_insert_time_bar_dialog(Tcl_Interp* interp, const TESL_ARGS& args)
{
    if (refuse_bad_time_numbers(interp, KARV_TCL_DLG_TRIGGER_INSERT_TIME_BAR_DIALOG, args, true) != TCL_OK) {
        return TCL_ERROR;
    }
    const QString time = text_option(args, KARV_ARG_TIME);
    const QString unit = text_option(args, KARV_ARG_TIME_UNIT_INDEX);
    const QString sample = text_option(args, KARV_ARG_SAMPLE_NUMBER);
    return run_hook(
        interp, "karv_dlg_trigger_insert_time_bar_dialog",
        [&](KARV_FRAME_WND* frame) { return karv_test_fill_time_bar_dialog(frame, time, unit, sample); }, true);
}

int karv_tcl_run_on_property_dialog(Tcl_Interp* interp, const TESL_ARGS& args)
{
    const int x = int_option(args, KARV_ARG_X_COORD);
    const int y = int_option(args, KARV_ARG_Y_COORD);
    const std::string queued = "karv_dlg_trigger_property_dialog";
    return run_hook(
        interp, "karv_on_property_dialog",
        [x, y](KARV_FRAME_WND* frame) { return karv_test_double_click_advanced_editor(frame, x, y); }, false, &queued,
        "no object at (" + std::to_string(x) + ", " + std::to_string(y) +
            ") of the advanced trigger editor: no Object Properties dialog opened");
}

int karv_tcl_run_dlg_trigger_property_dialog(Tcl_Interp* interp, const TESL_ARGS&)
{
    return run_hook(interp, "karv_dlg_trigger_property_dialog", karv_test_drive_property_dialog, true);
}

int karv_tcl_run_dlg_trigger_property_dialog_insert(Tcl_Interp* interp, const TESL_ARGS&)
{
    return run_hook(interp, "karv_dlg_trigger_property_dialog_insert", karv_test_set_property_general, true);
}

int karv_tcl_run_dlg_trigger_property_dialog_accept(Tcl_Interp* interp, const TESL_ARGS&)
{
    // The Object Properties dialog is closed by the shell's follow-up; this only answers.
    karv_tcl_answer_one(interp);
    return TCL_OK;
}

int karv_tcl_run_find(Tcl_Interp* interp, const TESL_ARGS& args)
{
    const unsigned direction = uint_option(args, KARV_ARG_DIRECTION);
    const QString text = text_option(args, KARV_ARG_FIND_STRING);
    const std::string queued = "karv_dlg_trigger_find_dialog";
    return run_hook(
        interp, "karv_find",
        [&](KARV_FRAME_WND* frame) { return karv_test_find_in_advanced_editor(frame, text, direction); }, false,
        &queued);
}

int karv_tcl_run_dlg_trigger_find_dialog(Tcl_Interp* interp, const TESL_ARGS&)
{
    return run_hook(interp, "karv_dlg_trigger_find_dialog", karv_test_drive_find_dialog);
}

// ---- events on the advanced-trigger canvas -----------------------------------------------

int karv_tcl_run_test_advanced_menu_actions(Tcl_Interp* interp, const TESL_ARGS& args)
{
    const std::string action = raw_option(args, KARV_ARG_ACTION);
    const int x = int_option(args, KARV_ARG_X_COORD);
    const int y = int_option(args, KARV_ARG_Y_COORD);
    std::string queued;
    if (action == "properties") {
        queued = "karv_dlg_trigger_property_dialog_accept";
    } else if (action == "insert" || action == "append") {
        queued = "karv_dlg_trigger_property_dialog_insert";
    }
    const QString text = text_option(args, KARV_ARG_ACTION);
    return run_hook(
        interp, "karv_test_advanced_menu_actions",
        [&](KARV_FRAME_WND* frame) { return karv_test_run_advanced_menu_action(frame, text, x, y); }, false, &queued);
}

int karv_tcl_run_on_advanced_key_press(Tcl_Interp* interp, const TESL_ARGS& args)
{
    const std::string key = raw_option(args, KARV_ARG_KEYBOARD_KEY);
    const unsigned modifier = uint_option(args, KARV_ARG_KEYBOARD_MODIFIER);
    std::string queued;
    if (key == "Enter" && modifier == 1) {
        queued = "karv_dlg_trigger_property_dialog_accept";
    } else if (key == "I" || key == "A") {
        queued = "karv_dlg_trigger_property_dialog_insert";
    }
    const QString text = text_option(args, KARV_ARG_KEYBOARD_KEY);
    return run_hook(
        interp, "karv_on_advanced_key_press",
        [&](KARV_FRAME_WND* frame) { return karv_test_send_advanced_key(frame, text, modifier); }, false, &queued);
}

int karv_tcl_run_test_advanced_focus_in(Tcl_Interp* interp, const TESL_ARGS&)
{
    return run_hook(interp, "karv_test_advanced_focus_in", karv_test_focus_advanced_editor);
}
