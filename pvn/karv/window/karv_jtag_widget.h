// The JTAG chain pane: the chain widget bound to the session's hardware, device and
// programming file, locked while the current instance acquires, with the list of the
// programming files embedded in the session (karv_jtag_widget_glm.cpp).
#pragma once

#include <QString>
#include <QStandardItemModel>

#include "pvnq_jtag_widget.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QStandardItem;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class KARV_FRAME_WND;
class KARV_TX_MANAGER;

// Row 2 of the chain widget's grid, taken apart: its label and its file-browse layout. The
// internal errors of a chain widget of another shape.
struct KARV_JTAG_FILE_ROW {
    QVBoxLayout* layout = nullptr;
    QGridLayout* grid = nullptr;
    QLabel* label = nullptr;
    QGridLayout* file_browse_layout = nullptr;
};
KARV_JTAG_FILE_ROW karv_take_jtag_file_row(QWidget* pane);

class KARV_JTAG_WIDGET : public PVNQ_JTAG_WIDGET {
    Q_OBJECT
public:
    // The temporary programming file's name.
    static const char* const TEMP_GLM_FILE_NAME;
    // The programming file field shows at least this many characters.
    static constexpr int FILE_FIELD_CHARACTERS = 26;

    KARV_JTAG_WIDGET(QWidget* parent, KARV_FRAME_WND* frame);
    ~KARV_JTAG_WIDGET() override;

    bool get_jtag_hardware_name(QString* out) override;
    bool get_jtag_device_name(QString* out) override;
    bool set_jtag_chain(const QString& name) override;
    bool get_glm_file_name(QString* out) override;
    bool set_jtag_hardware(const QString& name) override;
    bool set_jtag_device(const QString& name) override;
    void on_jtag_state_changed(int flags) override;
    MSG_I* create_ready_message() override;
    MSG_I* create_running_message() override;
    MSG_I* create_looking_for_devices_message() override;
    MSG_I* create_programming_device_message() override;
    MSG_I* create_no_device_selected_message() override;
    MSG_I* create_no_devices_detected_message() override;
    MSG_I* create_selected_device_not_found_message() override;
    MSG_I* create_communication_error_message() override;
    MSG_I* create_unreadable_file_message() override;
    MSG_I* create_other_design_message() override;

    QPushButton* get_glm_manager_button() const { return m_glm_manager_button; }
    QToolButton* get_glm_attach_button() const { return m_glm_attach_button; }
    QTreeView* get_glm_manager_view() const { return m_glm_manager_view; }
    QStandardItemModel* get_glm_model() { return &m_glm_model; }
    // The programming file name saved while the temporary file is programmed; null when none.
    const QString& get_saved_glm_file_name() const { return m_saved_glm_file_name; }
    // Where the program command writes the temporary file: in a folder of this process
    // that only its user may enter, one per pane; empty until the pane's first programming
    // from the list makes the folder.
    QString get_temp_glm_file_path() const;
    // The folder of this process that holds the panes' temporary folders.
    static QString get_private_temp_folder();

public slots:
    void on_glm_manager_toggle();
    void on_update(QObject* sender, int hint);
    void on_glm_manager_delete();
    void on_glm_manager_attach();
    void on_glm_manager_rename();
    void on_glm_manager_extract();
    void on_glm_manager_program();
    void on_glm_manager_embed();
    void on_glm_manager_item_renamed(QStandardItem* item);
    void on_glm_manager_context_menu(const QPoint& point);
    void on_glm_manager_update_actions();
    void on_set_visible(bool visible);

private:
    // Refills the programming-file list from the session.
    void refill_glm_list();
    // The list's rows and columns, without its view.
    void fill_glm_model();
    // The rows selected in the list.
    QList<int> selected_glm_rows() const;
    // The end of programming: the temporary file goes, and the saved name comes back while
    // the data session still names the temporary file.
    void end_programming();
    // The programming file's name for the user: a file from the list by its name there, not
    // by its temporary copy.
    QString programmed_file_title();
    // After Program Device: the Messages pane says which instances the file does not fit, and why.
    void report_glm_misfits();
    // After Program Device with a file that does not read, or one made for another design than
    // the device runs: one Messages line says so, why, and what the device still holds.
    void report_refused_file(bool unreadable);
    void size_glm_list();
    // get_temp_glm_file_path, with the pane's folder made when it is not there yet.
    QString make_temp_glm_file_path();

    QPushButton* m_glm_manager_button = nullptr;
    QToolButton* m_glm_attach_button = nullptr;
    QTreeView* m_glm_manager_view = nullptr;
    QStandardItemModel m_glm_model;
    QString m_saved_glm_file_name;
    KARV_FRAME_WND* m_frame_wnd;
    KARV_TX_MANAGER* m_tx_manager;
    QString m_temp_folder;
};
