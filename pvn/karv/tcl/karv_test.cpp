/*
 * Drives the analyzer window's dialogs, waveform view and advanced trigger editor for script
 * commands, by calling their handlers, setting their fields and sending them Qt events. The
 * functions that take a frame and use it first resolve the view, the canvas or the transaction
 * manager from it, then act, and answer with a KARV_TEST_ERROR that is empty on success and
 * carries the script's message otherwise. Opening a dialog and filling it are separate calls: no
 * dialog pointer is kept between them, so a follow-up looks the dialog up again and fails if the
 * opening call has not left it open. Filling enters values and leaves accepting the dialog to the
 * caller.
 */
#include "tcl/karv_test.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleValidator>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QValidator>
#include <algorithm>
#include <iterator>
#include <string>

#include "advanced/karv_general_widget.h"
#include "advanced/karv_object_properties_dlg.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_parameter_widget.h"
#include "core/karv_tx_manager.h"
#include "core/karv_value_text.h"
#include "core/karv_whole_text.h"
#include "data/karv_insert_time_bar_dlg.h"
#include "data/karv_mnemonic_dlg.h"
#include "data/karv_mnemonic_import_dlg.h"
#include "data/karv_mnemonic_new_table_dlg.h"
#include "data/karv_mnemonic_set.h"
#include "data/karv_mnemonic_table_view.h"
#include "data/karv_time_units_dlg.h"
#include "malq_file_dlg.h"
#include "malq_locate_menu.h"
#include "pellow.h"
#include "rilt_app.h"
#include "trigger/karv_trigger_value_dlg.h"
#include "view/karv_find_dlg.h"
#include "view/karv_view.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"

// Answer of both view_of and canvas_of, for a null frame as well as for a frame without a layout
// widget.
const char* const karv_test_no_layout = "this->m_layout_widget != NULL: the window shows no document";

namespace {

// "bad <what> "<value>": must be a, b, or c", as Tcl words a word that names no choice.
template <class ROWS>
std::string bad_choice(const char* what, const QString& value, const ROWS& rows)
{
    // rows must be a real array whose elements have a text member: the loop below tells the first
    // and the last row by address.
    std::string text = std::string("bad ") + what + " " + karv_quoted_value(value).toLocal8Bit().toStdString() +
                       ": must be ";
    for (const auto& row : rows) {
        // Separators go before the word: none for the first row, ", or " for the last, ", "
        // between. Three rows a, b and c give "a, b, or c"; a single row gets no separator,
        // because the test for the first comes first. The loop variable has to stay a reference,
        // since a copy's address would match neither end.
        text += std::string(&row == std::begin(rows) ? "" : &row == std::end(rows) - 1 ? ", or " : ", ") + row.text;
    }
    return text;
}

// What a follow-up expected open, and the command that opens it.
const char* const k_no_mnemonic_dialog =
    "no mnemonic table dialog is open: call karv_on_mnemonic_dialog first";
const char* const k_no_add_table_dialog =
    "no Add Table dialog is open: call karv_dlg_trigger_add_table_dialog first";
const char* const k_no_add_entry_dialog =
    "no mnemonic entry dialog is open: call karv_dlg_trigger_add_entry_dialog first";
const char* const k_no_file_dialog =
    "no file dialog is open: call karv_dlg_trigger_file_dialog first";
const char* const k_no_import_dialog =
    "no Import Table dialog is open: call karv_dlg_trigger_file_dialog_accept first";
const char* const k_no_time_units_dialog =
    "no time units dialog is open: call karv_on_time_units_dialog first";
const char* const k_no_time_bar_dialog =
    "no Insert Time Bar dialog is open: call karv_on_insert_time_bar_dialog first";
const char* const k_no_properties_dialog =
    "no Object Properties dialog is open: call karv_on_property_dialog first";
const char* const k_no_find_dialog = "no Find dialog is open: call karv_find first";

// An index in a list, as the command read it; 0 when it was left out.
int index_of(const QString& text, int count)
{
    // A failed read gives 0 just as a left-out option does, so a caller cannot tell the two apart
    // by the result. The index is used only when karv_read_list_index reports success.
    int index = 0;
    return karv_is_left_out(text) || !karv_read_list_index(text, count, &index) ? 0 : index;
}

// An empty error means *view is set and not null. When there is no layout, *view is not written,
// which is why callers start it at nullptr.
KARV_TEST_ERROR view_of(KARV_FRAME_WND* frame, KARV_VIEW** view)
{
    KARV_LAYOUT_WIDGET* layout = frame ? frame->get_layout_widget() : nullptr;
    if (!layout) {
        return karv_test_no_layout;
    }
    *view = layout->get_view();
    return *view ? nullptr : "the window has no waveform view";
}

// Works as view_of does, but for the canvas of the advanced trigger editor; *canvas is likewise
// left unwritten when there is no layout.
KARV_TEST_ERROR canvas_of(KARV_FRAME_WND* frame, KARV_OBJECT_WIDGET** canvas)
{
    KARV_LAYOUT_WIDGET* layout = frame ? frame->get_layout_widget() : nullptr;
    if (!layout) {
        return karv_test_no_layout;
    }
    *canvas = layout->get_object_widget();
    return *canvas ? nullptr : "the window has no advanced trigger editor";
}

// The open dialog of the class, found under the main window.
template <typename DIALOG>
DIALOG* found_dialog()
{
    // The cast gives null both when no modal dialog is found and when the one found is of another
    // class. The lookup starts from the application's main window, not from a frame the caller
    // holds.
    return dynamic_cast<DIALOG*>(karv_find_active_modal_dialog());
}

// The active modal widget as the class; missing says which dialog was expected when
// none, or another, is open.
template <typename DIALOG>
DIALOG* active_modal(KARV_TEST_ERROR* error, KARV_TEST_ERROR missing)
{
    // activeModalWidget is asked only once an application is known to exist. Unlike found_dialog,
    // this takes the widget Qt itself holds as the active modal one, wherever its parent is.
    if (!rilt_get_app()) {
        *error = "there is no application";
        return nullptr;
    }
    // Writes *error on success too, clearing it, so an earlier error must be checked before this
    // is called.
    auto* dialog = qobject_cast<DIALOG*>(QApplication::activeModalWidget());
    *error = dialog ? nullptr : missing;
    return dialog;
}

// Runs work on the open Mnemonic Table Setup dialog, when there is a layout and one.
template <typename WORK>
KARV_TEST_ERROR with_mnemonic_dialog(KARV_FRAME_WND* frame, WORK work)
{
    // The view is fetched only to check that the window has one; the dialog is found separately.
    KARV_VIEW* view = nullptr;
    if (KARV_TEST_ERROR error = view_of(frame, &view)) {
        return error;
    }
    KARV_MNEMONIC_DLG* dialog = found_dialog<KARV_MNEMONIC_DLG>();
    if (!dialog) {
        return k_no_mnemonic_dialog;
    }
    // work runs before this returns, so a lambda may capture the caller's locals by reference. Its
    // result is not passed on: work that can refuse has to store its reason in such a local, as
    // karv_test_delete_mnemonic_entry does.
    work(dialog);
    return nullptr;
}

// The digits after the decimal point, before any exponent.
int decimals_of(const QString& text)
{
    // For "1.250e3" the point is at index 1 and the digits 2, 5 and 0 are counted, giving 3; the
    // "e" ends the count. Trailing zeros count, and "12" gives 0.
    const int point = text.indexOf(QLatin1Char('.'));
    if (point < 0) {
        return 0;
    }
    int count = 0;
    for (int i = point + 1; i < text.size() && text[i].isDigit(); ++i) {
        ++count;
    }
    return count;
}

// Why the field cannot take a script's text whole, as typing or pasting it could not. None
// when it can, or when the option was left out: its field stays as the dialog opened it.
KARV_TEST_ERROR refuse_unheld_text(const QLineEdit* edit, const char* option, const QString& text)
{
    // A missing field is no refusal, matching put_text, which does nothing for one.
    if (!edit || karv_is_left_out(text)) {
        return nullptr;
    }
    // QLineEdit::setText cuts text at the field's maximum length without a word, so the length is
    // checked before the text is entered. QString::size counts UTF-16 units, so a character
    // outside the basic plane takes two of them.
    const int most = KARV_WHOLE_TEXT::most_of(edit);
    // The value is quoted by its start: the error stays one short line however long it is.
    if (text.size() > most) {
        return std::string("option \"-") + option + "\" expects at most " + std::to_string(most) +
               " characters, all its field holds, but got " + karv_quoted_start(text).toLocal8Bit().toStdString() +
               " (" + std::to_string(karv_char_count(text)) + " characters)";
    }
    // setText does not consult the validator, so decimals are checked here. With a validator of 3
    // decimals, "1.2345" has 4 and is refused. The cast is null for a field with no validator or
    // one of another kind, and the check is then skipped.
    const auto* validator = qobject_cast<const QDoubleValidator*>(KARV_WHOLE_TEXT::validator_of(edit));
    if (validator && decimals_of(text) > validator->decimals()) {
        return std::string("option \"-") + option + "\" expects at most " + std::to_string(validator->decimals()) +
               " decimals, all its field takes, but got " + karv_quoted_value(text).toLocal8Bit().toStdString() +
               " (" + std::to_string(decimals_of(text)) +
               " decimals)";
    }
    return nullptr;
}

// A script's text into a field that can hold it (see refuse_unheld_text); one left out leaves it.
void put_text(QLineEdit* edit, const QString& text)
{
    // setText emits textChanged but not textEdited, so handlers that listen for typing alone do
    // not run.
    if (edit && !karv_is_left_out(text)) {
        edit->setText(text);
    }
}

// The option the open form has no field for: the script hears which one the window asks for,
// rather than a bar placed without it.
KARV_TEST_ERROR refuse_unasked(const char* option, const QString& text, const char* shown, const char* asked)
{
    // For the option time the script reads: option "-time" is not taken: the view shows sample
    // numbers, so Insert Time Bar asks for a sample number: give -sample_number.
    if (karv_is_left_out(text)) {
        return nullptr;
    }
    return std::string("option \"-") + option + "\" is not taken: the view shows " + shown +
           ", so Insert Time Bar asks for " + asked;
}

// Fills the time and unit; a unit left out stays the one the dialog opened with.
KARV_TEST_ERROR fill_time_form(const KARV_TIME_DLG_CONTROLS& controls, const QString& time, const QString& unit_index)
{
    // The time is checked before either field changes, so a refusal leaves the unit as it was too.
    if (KARV_TEST_ERROR error = refuse_unheld_text(controls.time_edit, "time", time)) {
        return error;
    }
    // The text goes in before the unit, so a handler of the combo's index change finds the new
    // time already in the field.
    put_text(controls.time_edit, time);
    if (controls.unit_combo && !karv_is_left_out(unit_index)) {
        controls.unit_combo->setCurrentIndex(index_of(unit_index, KARV_TIME_UNITS_DLG::units().size()));
    }
    return nullptr;
}

// x and y are in the canvas's own coordinates; the global position is derived from them. sendEvent
// delivers at once and does not take ownership, so the event can live on the stack. Only the one
// event is sent: a press is not followed by a release.
void send_mouse(KARV_OBJECT_WIDGET* canvas, QEvent::Type type, Qt::MouseButton button, int x, int y)
{
    const QPointF at(x, y);
    QMouseEvent event(type, at, canvas->mapToGlobal(at.toPoint()), button, button, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

// The view's menu slots, as its menus reach them.
void invoke_slot(QObject* object, const char* slot)
{
    // The slot is looked up by name at run time, so renaming it in the view does not break the
    // build here. The direct connection runs it within this call, before the function returns.
    QMetaObject::invokeMethod(object, slot, Qt::DirectConnection);
}

// Climbs the parent chain from the object itself, so an object counts as its own descendant; a
// null object gives false.
bool is_descendant(const QObject* object, const QObject* root)
{
    for (const QObject* o = object; o; o = o->parent()) {
        if (o == root) {
            return true;
        }
    }
    return false;
}

// A check box goes off, then on, so that its handlers see both changes.
void toggle_on(QCheckBox* box)
{
    // The box ends checked whatever its earlier state. One that was already off emits only the
    // second change, since setChecked signals nothing when the state stays the same.
    if (box) {
        box->setChecked(false);
        box->setChecked(true);
    }
}

}  // namespace

// Gives the last dialog in search order that is window modal or application modal, or null when
// there is none, no application or no main window. Modeless dialogs are passed over. A dialog that
// is the child of another is listed after it, so the inner one is chosen over the one it was
// opened from.
QDialog* karv_find_active_modal_dialog()
{
    RILT_APP* app = rilt_get_app();
    if (!app) {
        return nullptr;
    }
    QWidget* root = app->get_main_window();
    if (!root) {
        return nullptr;
    }
    QList<QDialog*> dialogs = root->findChildren<QDialog*>();
    // The view and the canvas stay outside the window's tree until a tab holds them; their
    // dialogs count as the window's.
    if (auto* frame = dynamic_cast<KARV_FRAME_WND*>(root)) {
        // Dialogs of a pane outside the tree are appended after the window's own, so they take
        // precedence in the search for the last one, those of the canvas over those of the view. A
        // pane already inside the tree is skipped, as the first search has listed its dialogs.
        if (KARV_LAYOUT_WIDGET* layout = frame->get_layout_widget()) {
            for (QWidget* pane : {static_cast<QWidget*>(layout->get_view()),
                                  static_cast<QWidget*>(layout->get_object_widget())}) {
                if (pane && !is_descendant(pane, root)) {
                    dialogs += pane->findChildren<QDialog*>();
                }
            }
        }
    }
    QDialog* last = nullptr;
    for (QDialog* dialog : dialogs) {
        if (dialog->windowModality() == Qt::WindowModal || dialog->windowModality() == Qt::ApplicationModal) {
            last = dialog;
        }
    }
    return last;
}

// The search goes down through nested widgets. A null dialog, or one without a line edit, gives
// null.
QLineEdit* karv_find_first_line_edit(QDialog* dialog)
{
    return dialog ? dialog->findChild<QLineEdit*>() : nullptr;
}

// Opens the dialog that with_mnemonic_dialog looks for, so this has to come before the functions
// that add, import or delete tables and entries.
KARV_TEST_ERROR karv_test_open_mnemonic_setup(KARV_FRAME_WND* frame)
{
    KARV_VIEW* view = nullptr;
    if (KARV_TEST_ERROR error = view_of(frame, &view)) {
        return error;
    }
    view->on_mnemonic_table_setup();
    return nullptr;
}

// Needs the mnemonic table dialog open already, because the new-table handler belongs to that
// dialog and not to the view.
KARV_TEST_ERROR karv_test_open_add_table_dialog(KARV_FRAME_WND* frame)
{
    return with_mnemonic_dialog(frame, [](KARV_MNEMONIC_DLG* dialog) { dialog->on_new(); });
}

// Both texts are optional; one left out keeps what the dialog put in its field.
KARV_TEST_ERROR karv_test_fill_add_table_dialog(KARV_FRAME_WND* frame, const QString& name, const QString& width)
{
    KARV_VIEW* view = nullptr;
    KARV_TEST_ERROR error = view_of(frame, &view);
    // active_modal overwrites the error, so it is called only when view_of gave none. A null
    // dialog therefore comes with an error that says why, either the missing view or the missing
    // dialog.
    auto* dialog = error ? nullptr : active_modal<KARV_MNEMONIC_NEW_TABLE_DLG>(&error, k_no_add_table_dialog);
    if (!dialog) {
        return error;
    }
    // Both refusals are worked out before a field is touched, so a width that is too long leaves
    // the name unchanged as well. When both are refused, the script hears about the name.
    for (KARV_TEST_ERROR refusal : {refuse_unheld_text(dialog->get_name_edit(), "table_name", name),
                                    refuse_unheld_text(dialog->get_width_edit(), "table_width", width)}) {
        if (refusal) {
            return refusal;
        }
    }
    put_text(dialog->get_name_edit(), name);
    put_text(dialog->get_width_edit(), width);
    return nullptr;
}

// Opens the entry dialog from the mnemonic table dialog, which must be open.
KARV_TEST_ERROR karv_test_open_add_entry_dialog(KARV_FRAME_WND* frame)
{
    return with_mnemonic_dialog(frame, [](KARV_MNEMONIC_DLG* dialog) { dialog->on_add_entry(); });
}

// Runs in three steps: the lengths of both texts, then the radix, then the value's digits in that
// radix. Only after the last check are the texts entered.
KARV_TEST_ERROR karv_test_fill_add_entry_dialog(KARV_FRAME_WND* frame, const QString& value, const QString& mnemonic,
                                                const QString& radix)
{
    KARV_VIEW* view = nullptr;
    KARV_TEST_ERROR error = view_of(frame, &view);
    auto* dialog = error ? nullptr : active_modal<KARV_TRIGGER_VALUE_DLG>(&error, k_no_add_entry_dialog);
    if (!dialog) {
        return error;
    }
    // These checks come before the radix is set, so a length refusal leaves the whole dialog as it
    // was.
    for (KARV_TEST_ERROR refusal : {refuse_unheld_text(dialog->get_value_edit(), "entry_value", value),
                                    refuse_unheld_text(dialog->get_mnemonic_edit(), "entry_mnemonic", mnemonic)}) {
        if (refusal) {
            return refusal;
        }
    }
    // The radix first, so that the value is read in it; a radix left out reads as 0.
    dialog->get_radix_combo()->setCurrentIndex(index_of(radix, KARV_TRIGGER_VALUE_DLG::RADIX_COUNT));
    // A value with digits the radix has not is refused, as typing could not enter it; the
    // dialog, cancelled, takes nothing.
    QString digits = value;
    // validate takes the text and the cursor position by reference and may change them, hence the
    // copy in digits and this variable. Only Invalid is refused; Intermediate passes, as it would
    // while typing. The radix combo has already changed by now and keeps its new index after a
    // refusal.
    int at = 0;
    const QValidator* validator = KARV_WHOLE_TEXT::validator_of(dialog->get_value_edit());
    if (validator && validator->validate(digits, at) == QValidator::Invalid) {
        return "option \"-entry_value\" expects a value in " +
               dialog->get_radix_combo()->currentText().toLocal8Bit().toStdString() + " but got " +
               karv_quoted_value(value).toLocal8Bit().toStdString();
    }
    put_text(dialog->get_value_edit(), value);
    put_text(dialog->get_mnemonic_edit(), mnemonic);
    return nullptr;
}

// Starts the import from the mnemonic table dialog. karv_test_fill_file_dialog then expects a
// MALQ_FILE_DLG to be the active modal widget.
KARV_TEST_ERROR karv_test_open_import_file_dialog(KARV_FRAME_WND* frame)
{
    return with_mnemonic_dialog(frame, [](KARV_MNEMONIC_DLG* dialog) { dialog->on_import(); });
}

KARV_TEST_ERROR karv_test_fill_file_dialog(KARV_FRAME_WND* frame, const QString& file_name)
{
    KARV_VIEW* view = nullptr;
    KARV_TEST_ERROR error = view_of(frame, &view);
    auto* dialog = error ? nullptr : active_modal<MALQ_FILE_DLG>(&error, k_no_file_dialog);
    if (!dialog) {
        return error;
    }
    // The file dialog is not asked for its name field: the first line edit found in it is taken to
    // be that field.
    QLineEdit* edit = karv_find_first_line_edit(dialog);
    if (!edit) {
        return "the file dialog has no file name field";
    }
    // Replaces whatever the field held, with an empty name as well.
    edit->setText(file_name);
    return nullptr;
}

KARV_TEST_ERROR karv_test_accept_import_dialog(KARV_FRAME_WND* frame)
{
    KARV_VIEW* view = nullptr;
    KARV_TEST_ERROR error = view_of(frame, &view);
    auto* dialog = error ? nullptr : active_modal<KARV_MNEMONIC_IMPORT_DLG>(&error, k_no_import_dialog);
    if (!dialog) {
        return error;
    }
    // Runs the three selection handlers in turn, without accepting the dialog. on_select_all comes
    // last, so the state it leaves is the one that remains when this returns.
    dialog->on_select();
    dialog->on_unselect();
    dialog->on_select_all();
    return nullptr;
}

// Acts on whatever the open mnemonic table dialog holds as current; the script names no table
// here.
KARV_TEST_ERROR karv_test_delete_mnemonic_table(KARV_FRAME_WND* frame)
{
    return with_mnemonic_dialog(frame, [](KARV_MNEMONIC_DLG* dialog) { dialog->on_delete(); });
}

// Can delete two entries: the selected one, if there is one, and then the given row of what
// remains. With 5 entries, row 2 selected and -entry_row 2, the first deletion moves old row 3 up
// to row 2, and the second deletes it.
KARV_TEST_ERROR karv_test_delete_mnemonic_entry(KARV_FRAME_WND* frame, const QString& row)
{
    // Filled inside the lambda, because with_mnemonic_dialog passes back only its own errors.
    std::string refusal;
    // A row left out reads as 0, as a radix does.
    int index = 0;
    // Only text that is no integer is refused here. The range depends on the open table and its
    // selection, so it is checked inside the lambda.
    if (!karv_is_left_out(row) && !karv_read_row(row, &index)) {
        return "option \"-entry_row\" expects an integer but got " + karv_quoted_value(row).toLocal8Bit().toStdString();
    }
    KARV_TEST_ERROR error = with_mnemonic_dialog(frame, [index, &refusal](KARV_MNEMONIC_DLG* dialog) {
        KARV_MNEMONIC_SET* table = dialog->get_current_table();
        if (!table) {
            refusal = "no entry row " + std::to_string(index) + ": the dialog shows no table";
            return;
        }
        // The selected entry goes first; the row is counted in what is left. A row outside
        // that is refused before either deletion.
        const int current = dialog->get_entry_view()->currentIndex().row();
        // currentIndex().row() is -1 when nothing is selected. With 5 entries and row 2 selected,
        // rows below is 4, so rows 0 to 3 are taken and 4 is refused; with no selection, row 4 is
        // taken.
        const bool selected = current >= 0 && current < table->count;
        const int rows = table->count - (selected ? 1 : 0);
        if (index < 0 || index >= rows) {
            refusal = "no entry row " + std::to_string(index) + ": table \"" +
                      table->name.toLocal8Bit().toStdString() + "\" has " +
                      (rows == 0   ? std::string("no entries")
                       : rows == 1 ? std::string("1 entry (row 0)")
                                   : std::to_string(rows) + " entries (rows 0 to " + std::to_string(rows - 1) + ")") +
                      (selected ? " once its selected row " + std::to_string(current) + " is deleted" : "");
            return;
        }
        // The view is refilled between the two deletions, so that it is built from the table as
        // the first one left it, the same table the given row is counted in.
        if (current != -1) {
            dialog->delete_entry_at(table, current);
            dialog->fill_entry_table(table);
        }
        dialog->delete_entry_at(table, index);
    });
    // An error here means the lambda did not run, so refusal is then empty and nothing was
    // deleted.
    if (error) {
        return error;
    }
    return refusal.empty() ? KARV_TEST_ERROR() : KARV_TEST_ERROR(refusal);
}

KARV_TEST_ERROR karv_test_open_time_units_dialog(KARV_FRAME_WND* frame)
{
    KARV_VIEW* view = nullptr;
    if (KARV_TEST_ERROR error = view_of(frame, &view)) {
        return error;
    }
    // Reached by slot name, so the string must match the view's slot.
    invoke_slot(view, "on_time_units");
    return nullptr;
}

// Both options are optional. Looks for the dialog under the main window, not for Qt's active modal
// widget as the mnemonic follow-ups do.
KARV_TEST_ERROR karv_test_fill_time_units_dialog(KARV_FRAME_WND* frame, const QString& time, const QString& unit_index)
{
    KARV_VIEW* view = nullptr;
    if (KARV_TEST_ERROR error = view_of(frame, &view)) {
        return error;
    }
    auto* dialog = found_dialog<KARV_TIME_UNITS_DLG>();
    if (!dialog) {
        return k_no_time_units_dialog;
    }
    return fill_time_form(dialog->controls(), time, unit_index);
}

// Which form opens depends on the view's display, so karv_test_fill_time_bar_dialog asks the view
// the same question again. The display has to stay unchanged between the two calls.
KARV_TEST_ERROR karv_test_open_insert_time_bar_dialog(KARV_FRAME_WND* frame)
{
    KARV_VIEW* view = nullptr;
    if (KARV_TEST_ERROR error = view_of(frame, &view)) {
        return error;
    }
    invoke_slot(view, "on_insert_time_bar");
    return nullptr;
}

KARV_TEST_ERROR karv_test_fill_time_bar_dialog(KARV_FRAME_WND* frame, const QString& time, const QString& unit_index,
                                               const QString& sample_number)
{
    KARV_VIEW* view = nullptr;
    if (KARV_TEST_ERROR error = view_of(frame, &view)) {
        return error;
    }
    // The form follows the view's display, as the view chose it when opening. An option the
    // form has no field for is refused: which form is open is the user's choice, which a
    // script cannot see, and a bar placed without the option is no bar the script asked for.
    if (view->is_showing_time_units()) {
        // In time display the form is the same class as the time units dialog, which is why
        // fill_time_form serves both.
        auto* dialog = found_dialog<KARV_TIME_UNITS_DLG>();
        if (!dialog) {
            return k_no_time_bar_dialog;
        }
        if (KARV_TEST_ERROR error = refuse_unasked("sample_number", sample_number, "time",
                                                   "a time: give -time and -time_unit_index")) {
            return error;
        }
        return fill_time_form(dialog->controls(), time, unit_index);
    }
    auto* dialog = found_dialog<KARV_INSERT_TIME_BAR_DLG>();
    if (!dialog) {
        return k_no_time_bar_dialog;
    }
    const char* const asked = "a sample number: give -sample_number";
    // Evaluated together before the field is written, so a refusal changes nothing. When both time
    // options are given, the script hears about -time, the first in the list.
    for (KARV_TEST_ERROR error : {refuse_unasked("time", time, "sample numbers", asked),
                                  refuse_unasked("time_unit_index", unit_index, "sample numbers", asked),
                                  refuse_unheld_text(dialog->controls().sample_edit, "sample_number", sample_number)}) {
        if (error) {
            return error;
        }
    }
    put_text(dialog->controls().sample_edit, sample_number);
    return nullptr;
}

KARV_TEST_ERROR karv_test_double_click_advanced_editor(KARV_FRAME_WND* frame, int x, int y)
{
    KARV_OBJECT_WIDGET* canvas = nullptr;
    if (KARV_TEST_ERROR error = canvas_of(frame, &canvas)) {
        return error;
    }
    // Sends the double click alone, without the press and release that a real mouse delivers
    // before it.
    send_mouse(canvas, QEvent::MouseButtonDblClick, Qt::LeftButton, x, y);
    return nullptr;
}

// The frame is not used: the dialog is found through the application's main window. Both pages are
// optional, and a missing one is skipped without an error.
KARV_TEST_ERROR karv_test_drive_property_dialog(KARV_FRAME_WND*)
{
    auto* dialog = found_dialog<KARV_OBJECT_PROPERTIES_DLG>();
    if (!dialog) {
        return k_no_properties_dialog;
    }
    KARV_GENERAL_WIDGET* general = dialog->get_general_widget();
    KARV_PARAMETER_WIDGET* parameters = dialog->get_parameter_widget();
    if (general) {
        // The handler is called directly with the text, as if its signal had arrived; this call
        // writes nothing into the alias field itself. The combo is set through Qt, so its change
        // signal comes only if the index differs.
        general->object_alias_edit_changed(QStringLiteral("test"));
        general->get_type_combo()->setCurrentIndex(3);
    }
    // Switches the tab before the parameter handlers run, so they run with the second page
    // current.
    dialog->get_tab_widget()->setCurrentIndex(1);
    if (parameters) {
        parameters->on_setting_combo_changed(1);
        parameters->on_setting_combo_edit_text_changed(QStringLiteral("setting"));
        parameters->on_reset_button();
        parameters->on_reset_all_button();
        parameters->on_parameter_configurable_check(Qt::Checked);
    }
    return nullptr;
}

// The smaller counterpart of karv_test_drive_property_dialog: it sets the first type instead of
// the fourth and leaves the parameter page and the current tab alone. Unlike that function, it
// also requires the canvas.
KARV_TEST_ERROR karv_test_set_property_general(KARV_FRAME_WND* frame)
{
    KARV_OBJECT_WIDGET* canvas = nullptr;
    if (KARV_TEST_ERROR error = canvas_of(frame, &canvas)) {
        return error;
    }
    auto* dialog = found_dialog<KARV_OBJECT_PROPERTIES_DLG>();
    if (!dialog) {
        return k_no_properties_dialog;
    }
    if (KARV_GENERAL_WIDGET* general = dialog->get_general_widget()) {
        general->object_alias_edit_changed(QStringLiteral("test"));
        general->get_type_combo()->setCurrentIndex(0);
    }
    return nullptr;
}

KARV_TEST_ERROR karv_test_run_advanced_menu_action(KARV_FRAME_WND* frame, const QString& action, int x, int y)
{
    KARV_OBJECT_WIDGET* canvas = nullptr;
    if (KARV_TEST_ERROR error = canvas_of(frame, &canvas)) {
        return error;
    }
    // Pairs the script's word with the action to trigger and the canvas handler that updates it.
    // bad_choice builds its message from the same rows, so a new row becomes both accepted and
    // listed in the error.
    const struct {
        const char* text;
        MALQ_ACTION_ENUM id;
        void (KARV_OBJECT_WIDGET::*update)();
    } actions[] = {
        {"arrange all objects", MALQ_ACTION_ARRANGE_ALL_OBJECTS, &KARV_OBJECT_WIDGET::update_edit_command_states},
        {"detach", MALQ_ACTION_DETACH_OBJECT, &KARV_OBJECT_WIDGET::on_update_detach},
        {"insert", MALQ_ACTION_INSERT_OBJECT, &KARV_OBJECT_WIDGET::on_update_insert},
        {"remove", MALQ_ACTION_REMOVE_OBJECT, &KARV_OBJECT_WIDGET::on_update_remove},
        {"append", MALQ_ACTION_APPEND_OBJECT, &KARV_OBJECT_WIDGET::on_update_append},
        {"move up", MALQ_ACTION_MOVE_OBJECT_UP, &KARV_OBJECT_WIDGET::on_update_move_up},
        {"move down", MALQ_ACTION_MOVE_OBJECT_DOWN, &KARV_OBJECT_WIDGET::on_update_move_down},
        {"expand", MALQ_ACTION_EXPAND_OBJECT, &KARV_OBJECT_WIDGET::on_update_expand},
        {"collapse", MALQ_ACTION_COLLAPSE_OBJECT, &KARV_OBJECT_WIDGET::on_update_collapse},
        {"properties", MALQ_ACTION_OBJECT_PROPERTIES, &KARV_OBJECT_WIDGET::on_update_properties},
    };
    // The comparison is exact and case-sensitive: "move up" is found, "Move Up" is not.
    const auto* chosen_row = std::find_if(std::begin(actions), std::end(actions),
                                          [&action](const auto& row) { return action == QLatin1String(row.text); });
    // A word that names no action is refused before the click, naming the actions; without
    // one only the right click is done.
    if (chosen_row == std::end(actions) && !karv_is_left_out(action)) {
        return bad_choice("action", action, actions);
    }
    // The right click comes first, so the update handlers work on the canvas as the click at this
    // point left it. These three run with or without an action.
    send_mouse(canvas, QEvent::MouseButtonPress, Qt::RightButton, x, y);
    canvas->on_update_locate();
    canvas->on_update_edit_undo();
    canvas->on_update_edit_redo();
    // chosen_row points past the table when the action was left out, so it must not be read
    // without this test.
    if (chosen_row != std::end(actions)) {
        // The row's update handler runs before the action is triggered, so whatever state it sets
        // is in place by then. It runs even when the manager has no such action; only the trigger
        // is skipped.
        QAction* chosen = canvas->get_manager()->get_action(chosen_row->id, QVariant());
        (canvas->*chosen_row->update)();
        if (chosen) {
            chosen->activate(QAction::Trigger);
        }
    }
    return nullptr;
}

namespace {
// Shared by karv_test_key_of and karv_test_send_advanced_key, which also lists these names in its
// refusal. "Enter" is Qt::Key_Enter, the keypad key, which Qt keeps apart from Qt::Key_Return.
const struct {
    const char* text;
    int key;
} k_advanced_keys[] = {
    {"D", Qt::Key_D},   {"I", Qt::Key_I},     {"R", Qt::Key_R},     {"A", Qt::Key_A},         {"Up", Qt::Key_Up},
    {"Down", Qt::Key_Down}, {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Enter", Qt::Key_Enter},
};
}  // namespace

// Names match exactly: "Up" gives Qt::Key_Up, while "up" falls through to Escape, like an empty or
// unknown name. karv_test_send_advanced_key refuses unknown names first, so there Escape stands
// for a key left out.
int karv_test_key_of(const QString& key)
{
    for (const auto& row : k_advanced_keys) {
        if (key == QLatin1String(row.text)) {
            return row.key;
        }
    }
    return Qt::Key_Escape;
}

// Maps the script's number to a Qt modifier. No modifier is 1, not 0: 0, 4 and larger numbers all
// fall to Control.
unsigned karv_test_modifier_of(unsigned modifier)
{
    switch (modifier) {
    case 1:
        return Qt::NoModifier;
    case 2:
        return Qt::ShiftModifier;
    case 3:
        return Qt::AltModifier;
    default:
        return Qt::ControlModifier;
    }
}

KARV_TEST_ERROR karv_test_send_advanced_key(KARV_FRAME_WND* frame, const QString& key, unsigned modifier)
{
    KARV_OBJECT_WIDGET* canvas = nullptr;
    if (KARV_TEST_ERROR error = canvas_of(frame, &canvas)) {
        return error;
    }
    // A name that is no key is refused before any key is pressed, naming the keys, as an unknown
    // action of the canvas's menu is; without one Escape is pressed.
    const auto* known = std::find_if(std::begin(k_advanced_keys), std::end(k_advanced_keys),
                                     [&key](const auto& row) { return key == QLatin1String(row.text); });
    if (known == std::end(k_advanced_keys) && !karv_is_left_out(key)) {
        return bad_choice("key", key, k_advanced_keys);
    }
    // One press, neither repeated nor followed by a release. Its text is empty, so a handler has
    // to go by the key code and the modifiers.
    QKeyEvent event(QEvent::KeyPress, karv_test_key_of(key),
                    Qt::KeyboardModifiers(static_cast<int>(karv_test_modifier_of(modifier))), QString(), false, 1);
    QApplication::sendEvent(canvas, &event);
    return nullptr;
}

KARV_TEST_ERROR karv_test_focus_advanced_editor(KARV_FRAME_WND* frame)
{
    KARV_OBJECT_WIDGET* canvas = nullptr;
    if (KARV_TEST_ERROR error = canvas_of(frame, &canvas)) {
        return error;
    }
    // The event is handed straight to the canvas, so its focus handler runs while the
    // application's real keyboard focus stays where it was. The view functions that call setFocus
    // ask for the real focus instead.
    QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(canvas, &event);
    return nullptr;
}

KARV_TEST_ERROR karv_test_find_in_advanced_editor(KARV_FRAME_WND* frame, const QString& text, unsigned direction)
{
    KARV_OBJECT_WIDGET* canvas = nullptr;
    if (KARV_TEST_ERROR error = canvas_of(frame, &canvas)) {
        return error;
    }
    // A reference to the canvas's own settings, so the values stay there after this returns.
    // karv_test_drive_find_dialog later reads the text from them for its "not found" answer.
    KARV_OBJECT_WIDGET::FIND_SETTINGS& settings = canvas->get_find_settings();
    settings.match_case = false;
    settings.whole_word = false;
    settings.wildcards = false;
    settings.in_names = settings.in_bus_names = settings.in_aliases = settings.in_types = settings.in_values = true;
    settings.text = text;
    // 1 searches up and 2 down; other numbers, 0 included, search in both directions as "All".
    settings.direction = direction == 1 ? QStringLiteral("Up") : direction == 2 ? QStringLiteral("Down")
                                                                                 : QStringLiteral("All");
    // Comes after the settings are complete, so that the search starts from them and not from
    // those of an earlier one.
    canvas->on_edit_find();
    return nullptr;
}

// Needs the dialog that karv_test_find_in_advanced_editor leads to. It switches on the search
// places, then moves through the matches.
KARV_TEST_ERROR karv_test_drive_find_dialog(KARV_FRAME_WND* frame)
{
    KARV_OBJECT_WIDGET* canvas = nullptr;
    if (KARV_TEST_ERROR error = canvas_of(frame, &canvas)) {
        return error;
    }
    auto* dialog = found_dialog<KARV_FIND_DLG>();
    if (!dialog) {
        return k_no_find_dialog;
    }
    // Node mode has fewer search places. The loop counts from 0 up to and including last, so it
    // relies on the order of the FIND_IN values; a new one must be placed with both limits in
    // mind.
    const int last = dialog->is_node_mode() ? KARV_FIND_DLG::FIND_IN_BUS_NAMES : KARV_FIND_DLG::FIND_IN_OBJECT_TYPES;
    for (int which = 0; which <= last; ++which) {
        toggle_on(dialog->get_find_in_box(which));
    }
    // Called once after the toggles, so that the options are taken over as they finally stand
    // before the matches are checked.
    dialog->on_find_option_changed();
    // A text found nowhere is the script's answer: nobody is asked to search again.
    if (!dialog->matches_anything()) {
        return karv_quoted_value(canvas->get_find_settings().text).toLocal8Bit().toStdString() + " not found";
    }
    // Reached only when something matches, so these searches have a result to move to.
    dialog->on_find_next_clicked();
    dialog->on_find_next_clicked();
    dialog->find_next_object();
    return nullptr;
}

// Levels from 0 up are the trigger's own; negative ones belong to the storage qualifier, as the
// refusal below explains.
KARV_TEST_ERROR karv_test_select_advanced_condition(KARV_FRAME_WND* frame, int level)
{
    KARV_VIEW* view = nullptr;
    if (KARV_TEST_ERROR error = view_of(frame, &view)) {
        return error;
    }
    // A level the trigger lacks changes nothing.
    QComboBox* combo = view->get_level_combo(level);
    // On failure the message is built from the current trigger, so the script learns which levels
    // it could have given. The frame cannot be null here, because view_of has already refused
    // that.
    if (!combo || !view->has_trigger_level(level)) {
        KARV_TX_MANAGER* manager = frame->get_tx_manager();
        WEND_TX_TRIGGER* trigger = manager ? manager->get_trigger_object() : nullptr;
        // A missing manager or trigger counts as 0 levels, and the count is capped at 10. A count
        // of 3 reads "levels (0 to 2)", 1 reads "level (0)" and 0 reads "levels" with no range.
        const int count = std::min(trigger ? trigger->get_trigger_level_count() : 0, 10);
        QString qualifier;
        if (manager) {
            manager->get_storage_qualifier_type(&qualifier, -1);
        }
        return "no trigger level " + std::to_string(level) + ": the trigger has " + std::to_string(count) +
               (count == 1 ? " level (0)" : count == 0 ? " levels" : " levels (0 to " + std::to_string(count - 1) + ")") +
               ", and levels -3 (Conditional) and -2, -1 (Start/Stop) follow the storage qualifier, here " +
               qualifier.toStdString();
    }
    combo->setCurrentIndex(3);
    return nullptr;
}

// The answer goes to the message output, not into the returned error: a disabled command is still
// a successful call.
KARV_TEST_ERROR karv_test_report_locate_enable(KARV_FRAME_WND* frame)
{
    KARV_VIEW* view = nullptr;
    if (KARV_TEST_ERROR error = view_of(frame, &view)) {
        return error;
    }
    // Focus and selection come before the update slot, so that it judges the command with the
    // first node selected.
    view->setFocus(Qt::OtherFocusReason);
    view->select_node(0, true);
    invoke_slot(view, "on_update_locate");
    MALQ_LOCATE_MENU* menu = frame->get_locate_menu();
    // A window without a locate menu is reported as disabled.
    const bool enabled = menu && menu->get_design_file_action()->isEnabled();
    msg_local_debug("KARV", 2, enabled ? "locate enabled" : "locate disabled");
    return nullptr;
}

KARV_TEST_ERROR karv_test_delete_all_nodes(KARV_FRAME_WND* frame)
{
    KARV_VIEW* view = nullptr;
    if (KARV_TEST_ERROR error = view_of(frame, &view)) {
        return error;
    }
    // The focus and the full selection are set up first, because the delete handler takes no nodes
    // as arguments and works on the view's selection.
    view->setFocus(Qt::OtherFocusReason);
    view->select_all_nodes(true);
    view->on_edit_delete();
    return nullptr;
}

KARV_TEST_ERROR karv_test_set_active(KARV_FRAME_WND* frame, const QString& signal_set, const QString& trigger,
                                     const QString& log)
{
    // Goes through the transaction manager alone, so it needs neither a layout nor a view.
    KARV_TX_MANAGER* manager = frame ? frame->get_tx_manager() : nullptr;
    if (!manager) {
        return "the window has no document";
    }
    // Taken before the activation, so that a question it asks can be told from one left over from
    // earlier. If the count is 4 before and 5 after, the last prompt is new; if it is still 4, the
    // last prompt has nothing to do with this call.
    const unsigned long prompts = msg_get_prompt_count();
    const bool accepted = manager->set_active(signal_set, trigger, log);
    // Sent whether or not the activation was accepted, and before the error text is gathered.
    emit manager->updated(nullptr, 0x20000005);
    if (accepted) {
        return nullptr;
    }
    // The question the activation asked and the answer that stopped it, or the names the
    // session has not, are the script's error. A question answered otherwise than Yes stops
    // the activation before the session is asked, so the session's error is then an
    // earlier call's.
    std::string text;
    const MSG_RECORD asked = msg_get_last_prompt();
    // Both conditions are needed: a new prompt answered Yes did not stop the activation, so the
    // reason is then looked for in the session.
    if (msg_get_prompt_count() != prompts && asked.answer != MSG_PROMPT::MSG_VALUE_YES) {
        text = "the data was not made active: the question \"" + asked.text + "\" (" + std::to_string(asked.id) +
               ") was answered " + msg_get_answer_text(asked.answer);
    } else if (manager->get_session() != nullptr) {
        text = manager->get_session()->get_last_error();
    }
    // Covers a missing session and a session with no error text, so a refused activation does not
    // come back as an empty error.
    return text.empty() ? std::string("the data was not made active") : text;
}

KARV_TEST_ERROR karv_test_update_view_waveform_menu(KARV_FRAME_WND* frame)
{
    KARV_VIEW* view = nullptr;
    if (KARV_TEST_ERROR error = view_of(frame, &view)) {
        return error;
    }
    // Calls the menu's update handler directly, without opening the menu.
    view->on_update_waveform_menu();
    return nullptr;
}
