// The JTAG chain widget: the cable (hardware) and device lists over the simulated chain, the
// programming-file row with its program button and a status line. Its owner supplies the
// names it shows and stores, and the status texts, through the virtual operations.
#pragma once

#include <QFrame>
#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class MSG_I;
class PVNQ_STATUS_FIELD;

// Layout, for owners that rearrange it: a QVBoxLayout of four items: 0 the title and the
// status line, 1 a rule, 2 a QGridLayout, 3 a stretch. Grid rows: 0 "Hardware:", the hardware
// list, the first button ("Scan Chain"); 1 "Device:", the device list, the second button
// ("Auto Detect"); 2 the label "Programming file:", the row control (the "..." browse
// button) and at column 2 a QGridLayout holding the programming-file field and the last
// control, the program button.
class PVNQ_JTAG_WIDGET : public QFrame {
    Q_OBJECT
public:
    // Owner names.
    static const char* const PVNQ_KARV;

    // Flags of on_jtag_state_changed.
    enum STATE_FLAG : int {
        STATE_CHANGED = 0x1,
        STATE_SCANNING = 0x10,
        STATE_PROGRAMMING = 0x40,
        STATE_PROGRAMMED = 0x400,
        // With STATE_PROGRAMMED: the device was not programmed.
        STATE_PROGRAM_FAILED = 0x800,
        // With STATE_PROGRAM_FAILED: the programming file does not read; the device holds
        // what it held.
        STATE_FILE_UNREADABLE = 0x1000,
        // With STATE_PROGRAM_FAILED: the programming file was made for another design than the
        // device runs (the program error names both); the device holds what it held.
        STATE_OTHER_DESIGN = 0x2000,
    };

    explicit PVNQ_JTAG_WIDGET(QWidget* parent = nullptr);
    ~PVNQ_JTAG_WIDGET() override;

    // Builds the contents; the owner string is set before.
    void initialize();
    // Enables the browse and program buttons when nothing runs and the lists are not
    // locked; programming also needs a device and a programming file.
    void enable_program_button();
    // Programs the selected device with the programming file the owner names, after the
    // environment's delay on the event loop: reports 0x1|0x40 at the start and, on every
    // outcome, 0x1|0x400 at the end (with 0x800 when the device was not programmed). Nothing while a scan or programming runs.
    void on_program();
    bool is_busy() const { return m_busy != IDLE; }

    // The pane's show/hide switch: its toggled(bool) shows or hides the widget and reaches
    // the owner's slot on_set_visible(bool).
    void set_visibility_action(QAction* action);
    QAction* get_visibility_action() const { return m_visibility_action; }

    QComboBox* get_hardware_list() const { return m_hardware_list; }
    QComboBox* get_device_list() const { return m_device_list; }
    QLineEdit* get_file_field() const { return m_file_field; }
    QPushButton* get_program_button() const { return m_program_button; }
    QPushButton* get_first_button() const { return m_first_button; }
    QPushButton* get_second_button() const { return m_second_button; }
    QToolButton* get_row_control() const { return m_row_control; }
    QWidget* get_last_control() const { return m_last_control; }
    QString get_status_text() const;
    // The status line: what fits of its text, the whole in its tool tip.
    PVNQ_STATUS_FIELD* get_status_field() const { return m_status; }
    // Why the last programming failed (in the status line's tool tip, below the status);
    // empty after a success.
    const QString& get_program_error() const { return m_program_error; }

    // ---- supplied by the owner, in this order
    // True when out is empty.
    virtual bool get_jtag_hardware_name(QString* out) = 0;
    virtual bool get_jtag_device_name(QString* out) = 0;
    // Stores the programming file name.
    virtual bool set_jtag_chain(const QString& name) = 0;
    virtual bool get_glm_file_name(QString* out) = 0;
    virtual bool set_jtag_hardware(const QString& name) = 0;
    virtual bool set_jtag_device(const QString& name) = 0;
    virtual void on_jtag_state_changed(int flags) = 0;
    // Status texts: new messages the widget deletes.
    virtual MSG_I* create_ready_message() = 0;
    virtual MSG_I* create_running_message() = 0;
    virtual MSG_I* create_looking_for_devices_message() = 0;
    virtual MSG_I* create_programming_device_message() = 0;
    virtual MSG_I* create_no_device_selected_message() = 0;
    virtual MSG_I* create_no_devices_detected_message() = 0;
    virtual MSG_I* create_selected_device_not_found_message() = 0;
    virtual MSG_I* create_communication_error_message() = 0;
    // The programming file does not read: the status names the file, not the chain.
    virtual MSG_I* create_unreadable_file_message() = 0;
    // The programming file was made for another design than the device runs.
    virtual MSG_I* create_other_design_message() = 0;

protected:
    // "JTAG ready" once a hardware and a device are chosen, else that no device is selected.
    void show_selection_status();
    // Words the failure of the last programming as the owner knows the file.
    void set_program_error(const QString& error);
    QString m_owner;
    // Passed along with the names the user chooses.
    bool m_notify = true;

private slots:
    void on_hardware_activated(int index);
    void on_hardware_changed(int index);
    void on_device_activated(int index);
    void on_device_changed(int index);
    void on_scan_chain();
    void on_auto_detect();
    void on_browse();
    void on_file_edited();
    void finish_scan();
    void finish_program();

private:
    enum BUSY { IDLE, SCANNING, PROGRAMMING };

    // Shows the message's text and deletes it.
    void show_status(MSG_I* message);
    // The hardware list from the environment, keeping the chosen entry.
    void fill_hardware_list();
    void fill_device_list();
    void select_text(QComboBox* list, const QString& text);
    void set_buttons_busy(bool busy);

    QComboBox* m_hardware_list = nullptr;
    QComboBox* m_device_list = nullptr;
    QLineEdit* m_file_field = nullptr;
    QPushButton* m_program_button = nullptr;
    QPushButton* m_first_button = nullptr;
    QPushButton* m_second_button = nullptr;
    QToolButton* m_row_control = nullptr;
    QWidget* m_last_control = nullptr;
    PVNQ_STATUS_FIELD* m_status = nullptr;
    QAction* m_visibility_action = nullptr;
    BUSY m_busy = IDLE;
    QString m_program_error;
};
