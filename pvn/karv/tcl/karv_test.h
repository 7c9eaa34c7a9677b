// Widget-level hooks of the scripted user-interface tests: they open the editor's dialogs
// through the slots its menus use, fill and press dialog fields, and hand synthetic mouse,
// key and focus events to the advanced-trigger canvas. Nothing in normal operation calls
// them. Each answers null when it did its work, or the text of what was missing (no
// layout, no view or canvas, no dialog of the expected class); the host goes on.
#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <utility>

class KARV_FRAME_WND;
class QDialog;
class QLineEdit;

// What a hook could not do, in words for the script; none when it did its work. Each error
// owns its text: two refusals built in one call never share a buffer.
class KARV_TEST_ERROR {
public:
    KARV_TEST_ERROR() = default;
    KARV_TEST_ERROR(std::nullptr_t) {}
    KARV_TEST_ERROR(const char* text) : m_failed(text != nullptr), m_text(text ? text : "") {}
    KARV_TEST_ERROR(std::string text) : m_failed(true), m_text(std::move(text)) {}
    explicit operator bool() const { return m_failed; }
    // Null when there is no error.
    const char* c_str() const { return m_failed ? m_text.c_str() : nullptr; }

private:
    bool m_failed = false;
    std::string m_text;
};

// The error of a window whose manager has no layout widget.
extern const char* const karv_test_no_layout;

// The last window- or application-modal dialog under the application's main window.
QDialog* karv_find_active_modal_dialog();
// The first line edit among the dialog's descendants.
QLineEdit* karv_find_first_line_edit(QDialog* dialog);

KARV_TEST_ERROR karv_test_open_mnemonic_setup(KARV_FRAME_WND* frame);
KARV_TEST_ERROR karv_test_open_add_table_dialog(KARV_FRAME_WND* frame);
KARV_TEST_ERROR karv_test_fill_add_table_dialog(KARV_FRAME_WND* frame, const QString& name, const QString& width);
KARV_TEST_ERROR karv_test_open_add_entry_dialog(KARV_FRAME_WND* frame);
KARV_TEST_ERROR karv_test_fill_add_entry_dialog(KARV_FRAME_WND* frame, const QString& value, const QString& mnemonic,
                                                const QString& radix);
KARV_TEST_ERROR karv_test_open_import_file_dialog(KARV_FRAME_WND* frame);
KARV_TEST_ERROR karv_test_fill_file_dialog(KARV_FRAME_WND* frame, const QString& file_name);
KARV_TEST_ERROR karv_test_accept_import_dialog(KARV_FRAME_WND* frame);
KARV_TEST_ERROR karv_test_delete_mnemonic_table(KARV_FRAME_WND* frame);
KARV_TEST_ERROR karv_test_delete_mnemonic_entry(KARV_FRAME_WND* frame, const QString& row);
KARV_TEST_ERROR karv_test_open_time_units_dialog(KARV_FRAME_WND* frame);
KARV_TEST_ERROR karv_test_fill_time_units_dialog(KARV_FRAME_WND* frame, const QString& time, const QString& unit_index);
KARV_TEST_ERROR karv_test_open_insert_time_bar_dialog(KARV_FRAME_WND* frame);
KARV_TEST_ERROR karv_test_fill_time_bar_dialog(KARV_FRAME_WND* frame, const QString& time, const QString& unit_index,
                                               const QString& sample_number);
KARV_TEST_ERROR karv_test_double_click_advanced_editor(KARV_FRAME_WND* frame, int x, int y);
KARV_TEST_ERROR karv_test_drive_property_dialog(KARV_FRAME_WND* frame);
KARV_TEST_ERROR karv_test_set_property_general(KARV_FRAME_WND* frame);
KARV_TEST_ERROR karv_test_run_advanced_menu_action(KARV_FRAME_WND* frame, const QString& action, int x, int y);
KARV_TEST_ERROR karv_test_send_advanced_key(KARV_FRAME_WND* frame, const QString& key, unsigned modifier);
KARV_TEST_ERROR karv_test_focus_advanced_editor(KARV_FRAME_WND* frame);
KARV_TEST_ERROR karv_test_find_in_advanced_editor(KARV_FRAME_WND* frame, const QString& text, unsigned direction);
KARV_TEST_ERROR karv_test_drive_find_dialog(KARV_FRAME_WND* frame);
KARV_TEST_ERROR karv_test_select_advanced_condition(KARV_FRAME_WND* frame, int level);
KARV_TEST_ERROR karv_test_report_locate_enable(KARV_FRAME_WND* frame);
KARV_TEST_ERROR karv_test_delete_all_nodes(KARV_FRAME_WND* frame);
KARV_TEST_ERROR karv_test_set_active(KARV_FRAME_WND* frame, const QString& signal_set, const QString& trigger,
                                     const QString& log);
KARV_TEST_ERROR karv_test_update_view_waveform_menu(KARV_FRAME_WND* frame);

// The key and modifier a key text and modifier number stand for.
int karv_test_key_of(const QString& key);
unsigned karv_test_modifier_of(unsigned modifier);
