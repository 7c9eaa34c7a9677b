/*
 * Runs a cable list, a device list and a programming-file row against JESP_ENVIRONMENT, while the
 * owner stores the chosen names through virtual calls. Scanning and programming each run in two
 * halves joined by a single-shot timer: the first sets m_busy and locks the buttons, the second
 * reads the faults, shows the outcome, unlocks and then tells the owner. List refills block
 * signals, so a refill alone does not reach the change handlers. The handlers use the controls
 * without checking them, so initialize() has to come first.
 */
#include "pvnq_jtag_widget.h"

#include "pvnq_name_list.h"
#include "pvnq_status_field.h"

#include "jesp_environment.h"
#include "malq_file_dlg.h"
#include "pellow.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

const char* const PVNQ_JTAG_WIDGET::PVNQ_KARV = "karv";

namespace {
// Names go through the same local 8-bit conversion that fills the lists, so list text can be
// looked up directly. An unknown cable and a cable without devices both give an empty vector.
std::vector<JESP_ENVIRONMENT::DEVICE> devices_of(const QString& hardware)
{
    for (const JESP_ENVIRONMENT::HARDWARE& h : JESP_ENVIRONMENT::get_hardware()) {
        if (QString::fromLocal8Bit(h.name.c_str()) == hardware) {
            return h.devices;
        }
    }
    return {};
}

bool has_device(const std::vector<JESP_ENVIRONMENT::DEVICE>& devices, const QString& name)
{
    return std::any_of(devices.begin(), devices.end(), [&name](const JESP_ENVIRONMENT::DEVICE& d) {
        return QString::fromLocal8Bit(d.name.c_str()) == name;
    });
}
}  // namespace

// The controls stay null until initialize(), which calls the owner's pure virtuals; those cannot
// reach the derived class while this base is being constructed.
PVNQ_JTAG_WIDGET::PVNQ_JTAG_WIDGET(QWidget* parent) : QFrame(parent) {}

PVNQ_JTAG_WIDGET::~PVNQ_JTAG_WIDGET() = default;

void PVNQ_JTAG_WIDGET::initialize()
{
    setObjectName(m_owner + QStringLiteral("_jtag_widget"));
    auto* layout = new QVBoxLayout(this);
    // Compact: the pane shares the window's top area, 120 pixels high at first.
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);

    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("JTAG Chain Configuration:"), this));
    // A status naming a long file shows what fits: the pane never widens the window for it.
    m_status = new PVNQ_STATUS_FIELD(this);
    m_status->setObjectName(QStringLiteral("jtag_status"));
    m_status->show_as_label();
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    title->addWidget(m_status, 1);
    layout->addLayout(title);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    // Names from the chain show what fits, as the status does.
    m_hardware_list = new PVNQ_NAME_LIST(this);
    m_device_list = new PVNQ_NAME_LIST(this);
    m_first_button = new QPushButton(QStringLiteral("Scan Chain"), this);
    m_second_button = new QPushButton(QStringLiteral("Auto Detect"), this);
    // Both buttons take the wider size hint: hints of 80 and 92 pixels fix each at 92.
    const int button_width = std::max(m_first_button->sizeHint().width(), m_second_button->sizeHint().width());
    m_first_button->setFixedWidth(button_width);
    m_second_button->setFixedWidth(button_width);
    m_row_control = new QToolButton(this);
    m_row_control->setText(QStringLiteral("..."));
    m_row_control->setToolTip(QStringLiteral("Select Programming File"));
    m_file_field = new QLineEdit(this);
    m_program_button = new QPushButton(QStringLiteral("Program Device"), this);
    m_last_control = m_program_button;
    grid->addWidget(new QLabel(QStringLiteral("Hardware:"), this), 0, 0);
    grid->addWidget(m_hardware_list, 0, 1);
    grid->addWidget(m_first_button, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Device:"), this), 1, 0);
    grid->addWidget(m_device_list, 1, 1);
    grid->addWidget(m_second_button, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Programming file:"), this), 2, 0);
    grid->addWidget(m_row_control, 2, 1);
    auto* file_browse = new QGridLayout;
    file_browse->setContentsMargins(0, 0, 0, 0);
    file_browse->addWidget(m_file_field, 0, 0);
    file_browse->addWidget(m_program_button, 0, 1);
    grid->addLayout(file_browse, 2, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);

    // Filling and selecting come before the connects, so this setup does not run the handlers or
    // store names back. Hardware is settled first because the device list is built from the
    // selected cable.
    fill_hardware_list();
    QString name;
    if (!get_jtag_hardware_name(&name)) {
        select_text(m_hardware_list, name);
    }
    fill_device_list();
    if (!get_jtag_device_name(&name)) {
        select_text(m_device_list, name);
    }
    QString file;
    get_glm_file_name(&file);
    m_file_field->setText(file);

    connect(m_hardware_list, SIGNAL(activated(int)), this, SLOT(on_hardware_activated(int)));
    connect(m_hardware_list, SIGNAL(currentIndexChanged(int)), this, SLOT(on_hardware_changed(int)));
    connect(m_device_list, SIGNAL(activated(int)), this, SLOT(on_device_activated(int)));
    connect(m_device_list, SIGNAL(currentIndexChanged(int)), this, SLOT(on_device_changed(int)));
    connect(m_first_button, SIGNAL(clicked()), this, SLOT(on_scan_chain()));
    connect(m_second_button, SIGNAL(clicked()), this, SLOT(on_auto_detect()));
    connect(m_row_control, SIGNAL(clicked()), this, SLOT(on_browse()));
    connect(m_file_field, SIGNAL(editingFinished()), this, SLOT(on_file_edited()));
    connect(m_program_button, &QPushButton::clicked, this, [this] { on_program(); });

    // Called directly because nothing was connected during the fill; it passes the starting device
    // to the environment.
    on_device_changed(m_device_list->currentIndex());
    // A new session names no hardware or device yet: the pane says so, as the instances do.
    show_selection_status();
    enable_program_button();
}

// Replaces the status only when idle and when it is blank, ready or no-device, so a result such as
// a communication error stays on display.
void PVNQ_JTAG_WIDGET::show_selection_status()
{
    const std::unique_ptr<MSG_I> ready(create_ready_message());
    const std::unique_ptr<MSG_I> none(create_no_device_selected_message());
    const QString shown = m_status->text();
    // A scan, a programming or a run in progress says so until it ends.
    if (m_busy != IDLE || (!shown.isEmpty() && shown != QString::fromStdString(ready->get_text()) &&
                           shown != QString::fromStdString(none->get_text()))) {
        return;
    }
    const bool chosen = m_hardware_list->currentIndex() >= 0 && m_device_list->currentIndex() >= 0;
    m_status->set_status_text(QString::fromStdString((chosen ? ready : none)->get_text()));
}

void PVNQ_JTAG_WIDGET::set_program_error(const QString& error)
{
    m_program_error = error;
    m_status->set_status_text(m_status->text(), m_program_error);
}

QString PVNQ_JTAG_WIDGET::get_status_text() const
{
    return m_status ? m_status->text() : QString();
}

void PVNQ_JTAG_WIDGET::show_status(MSG_I* message)
{
    const std::unique_ptr<MSG_I> owned(message);
    m_status->set_status_text(owned ? QString::fromStdString(owned->get_text()) : QString());
}

void PVNQ_JTAG_WIDGET::set_visibility_action(QAction* action)
{
    m_visibility_action = action;
    connect(action, SIGNAL(toggled(bool)), this, SLOT(setVisible(bool)));
    // This class declares no on_set_visible: the string-based connect looks it up in the runtime
    // class, which must declare it as a slot. Connected second, it runs after setVisible().
    connect(action, SIGNAL(toggled(bool)), this, SLOT(on_set_visible(bool)));
}

void PVNQ_JTAG_WIDGET::select_text(QComboBox* list, const QString& text)
{
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void PVNQ_JTAG_WIDGET::fill_hardware_list()
{
    const QString chosen = m_hardware_list->currentText();
    // Without the blocker, clear() and the first addItem() would move the current index and run
    // on_hardware_changed() in the middle of the refill. Callers therefore refill the device list
    // afterwards.
    const QSignalBlocker block(m_hardware_list);
    m_hardware_list->clear();
    for (const JESP_ENVIRONMENT::HARDWARE& h : JESP_ENVIRONMENT::get_hardware()) {
        m_hardware_list->addItem(QString::fromLocal8Bit(h.name.c_str()));
    }
    // Adding to an empty combo box makes row 0 current. If "B" was chosen and only "A" remains,
    // findText() gives -1 and the selection is cleared instead of silently becoming "A".
    select_text(m_hardware_list, chosen);
}

// Reads the selected cable, so the hardware list has to be settled first. A device of the same
// name on a new cable stays chosen; otherwise no row is.
void PVNQ_JTAG_WIDGET::fill_device_list()
{
    const QString chosen = m_device_list->currentText();
    const QSignalBlocker block(m_device_list);
    m_device_list->clear();
    for (const JESP_ENVIRONMENT::DEVICE& d : devices_of(m_hardware_list->currentText())) {
        m_device_list->addItem(QString::fromLocal8Bit(d.name.c_str()));
    }
    select_text(m_device_list, chosen);
}

void PVNQ_JTAG_WIDGET::enable_program_button()
{
    if (!m_program_button) {
        return;
    }
    // Locked lists keep the row locked too.
    const bool free = m_busy == IDLE && m_hardware_list->isEnabled();
    m_row_control->setEnabled(free);
    m_program_button->setEnabled(free && m_hardware_list->currentIndex() >= 0 &&
                                 m_device_list->currentIndex() >= 0 && !m_file_field->text().isEmpty());
}

// Update m_busy before calling this: the argument governs only the scan and detect buttons, while
// enable_program_button() reads m_busy itself.
void PVNQ_JTAG_WIDGET::set_buttons_busy(bool busy)
{
    m_first_button->setEnabled(!busy && m_hardware_list->isEnabled());
    m_second_button->setEnabled(!busy && m_hardware_list->isEnabled());
    enable_program_button();
}

// Qt emits currentIndexChanged before activated, so on a new row on_hardware_changed() has already
// refilled the device list. Only a user's pick emits activated, so selections made in code are not
// stored here.
void PVNQ_JTAG_WIDGET::on_hardware_activated(int index)
{
    if (index < 0) {
        return;
    }
    m_notify = true;
    set_jtag_hardware(m_hardware_list->itemText(index));
    QString device;
    get_jtag_device_name(&device);
    // If the owner still names "D1" and the new cable lists only "D2", no row is current and the
    // status says so. If "D1" is listed too, the status is left as it was.
    if (m_device_list->currentIndex() < 0 || m_device_list->currentText() != device) {
        show_status(create_no_device_selected_message());
    }
    on_jtag_state_changed(STATE_CHANGED);
    enable_program_button();
}

void PVNQ_JTAG_WIDGET::on_hardware_changed(int)
{
    fill_device_list();
    on_device_changed(m_device_list->currentIndex());
}

void PVNQ_JTAG_WIDGET::on_device_activated(int index)
{
    if (index < 0) {
        return;
    }
    m_notify = true;
    set_jtag_device(m_device_list->itemText(index));
    show_status(create_ready_message());
    on_jtag_state_changed(STATE_CHANGED);
    enable_program_button();
}

void PVNQ_JTAG_WIDGET::on_device_changed(int index)
{
    // Acquisitions run on the device chosen here; a device the owner names that is not on the
    // cable stays the choice, so that a run says so instead of taking another.
    QString hardware, device;
    // A row in the lists wins over the owner's stored names. Without one, both stored names must
    // be non-empty; if either is empty, select_device() is not called.
    if (index >= 0 && m_hardware_list->currentIndex() >= 0) {
        JESP_ENVIRONMENT::select_device(m_hardware_list->currentText().toLocal8Bit().toStdString(),
                                        m_device_list->itemText(index).toLocal8Bit().toStdString());
    } else if (!get_jtag_hardware_name(&hardware) && !get_jtag_device_name(&device)) {
        JESP_ENVIRONMENT::select_device(hardware.toLocal8Bit().toStdString(), device.toLocal8Bit().toStdString());
    }
    enable_program_button();
}

void PVNQ_JTAG_WIDGET::on_scan_chain()
{
    if (m_busy != IDLE) {
        return;
    }
    m_busy = SCANNING;
    set_buttons_busy(true);
    show_status(create_looking_for_devices_message());
    on_jtag_state_changed(STATE_CHANGED | STATE_SCANNING);
    // With this widget as the receiver, Qt drops the call if the widget is destroyed during the
    // delay.
    QTimer::singleShot(JESP_ENVIRONMENT::get_delay_ms(), this, SLOT(finish_scan()));
}

void PVNQ_JTAG_WIDGET::finish_scan()
{
    const JESP_ENVIRONMENT::FAULTS faults = JESP_ENVIRONMENT::get_faults();
    fill_hardware_list();
    fill_device_list();
    QString device;
    // Asks the owner, not the list, so a stored device that has left the chain can be told from
    // none stored.
    const bool no_device = get_jtag_device_name(&device);
    const std::vector<JESP_ENVIRONMENT::DEVICE> devices = devices_of(m_hardware_list->currentText());
    // The first match decides: a communication error hides an empty chain, and an empty chain
    // hides a missing choice. Ready needs the stored device to be listed on the selected cable.
    if (faults.comm_error) {
        show_status(create_communication_error_message());
    } else if (faults.busy) {
        show_status(create_running_message());
    } else if (devices.empty()) {
        show_status(create_no_devices_detected_message());
    } else if (no_device) {
        show_status(create_no_device_selected_message());
    } else if (faults.device_absent || !has_device(devices, device)) {
        show_status(create_selected_device_not_found_message());
    } else {
        show_status(create_ready_message());
    }
    // Idle comes before the last two calls: otherwise the programming row would stay locked, and
    // an owner calling on_program() from its callback would be ignored.
    m_busy = IDLE;
    set_buttons_busy(false);
    on_jtag_state_changed(STATE_CHANGED);
}

void PVNQ_JTAG_WIDGET::on_auto_detect()
{
    if (m_busy != IDLE) {
        return;
    }
    const std::vector<JESP_ENVIRONMENT::DEVICE> devices = devices_of(m_hardware_list->currentText());
    // No selected cable also gives an empty device vector, so the index is tested first to choose
    // the right message.
    if (m_hardware_list->currentIndex() < 0) {
        show_status(create_no_device_selected_message());
        return;
    }
    if (devices.empty()) {
        show_status(create_no_devices_detected_message());
        return;
    }
    fill_device_list();
    // If this changes the row, currentIndexChanged passes the device to the environment. A
    // selection made in code does not emit activated, so the owner is told directly below.
    select_text(m_device_list, QString::fromLocal8Bit(devices.front().name.c_str()));
    m_notify = true;
    set_jtag_device(m_device_list->currentText());
    show_status(create_ready_message());
    on_jtag_state_changed(STATE_CHANGED);
    enable_program_button();
}

void PVNQ_JTAG_WIDGET::on_browse()
{
    MALQ_FILE_DLG dialog(this);
    dialog.setWindowTitle(QStringLiteral("Select Programming File"));
    dialog.setNameFilters({QStringLiteral("Gleamfiles (*.glm)"), QStringLiteral("Cindrafile (*.cnd)")});
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.run() != 1 || dialog.get_selected_files().isEmpty()) {
        return;
    }
    m_file_field->setText(dialog.get_selected_files().first());
    // setText() does not emit editingFinished, so the name is stored here.
    set_jtag_chain(m_file_field->text());
    enable_program_button();
}

void PVNQ_JTAG_WIDGET::on_file_edited()
{
    QString stored;
    get_glm_file_name(&stored);
    // editingFinished also comes when the field loses focus; comparing first avoids storing an
    // unchanged name again.
    if (m_file_field->text() != stored) {
        set_jtag_chain(m_file_field->text());
    }
    enable_program_button();
}

void PVNQ_JTAG_WIDGET::on_program()
{
    if (m_busy != IDLE) {
        return;
    }
    m_busy = PROGRAMMING;
    set_buttons_busy(true);
    show_status(create_programming_device_message());
    on_jtag_state_changed(STATE_CHANGED | STATE_PROGRAMMING);
    QTimer::singleShot(JESP_ENVIRONMENT::get_delay_ms(), this, SLOT(finish_program()));
}

void PVNQ_JTAG_WIDGET::finish_program()
{
    QString file;
    // The file is the owner's stored name, not the field's text, while hardware and device are the
    // list rows current after the delay.
    get_glm_file_name(&file);
    const JESP_ENVIRONMENT::FAULTS faults = JESP_ENVIRONMENT::get_faults();
    const QString hardware = m_hardware_list->currentText();
    const QString device = m_device_list->currentText();
    std::string reason;
    bool programmed = false;
    bool file_fault = false;
    bool other_design = false;
    if (m_hardware_list->currentIndex() < 0 || m_device_list->currentIndex() < 0) {
        show_status(create_no_device_selected_message());
    } else if (faults.busy) {
        show_status(create_running_message());
    } else if (faults.device_absent) {
        show_status(create_selected_device_not_found_message());
    } else if (!JESP_ENVIRONMENT::program_device(hardware.toLocal8Bit().toStdString(),
                                                 device.toLocal8Bit().toStdString(),
                                                 file.toLocal8Bit().toStdString(), &reason, &file_fault,
                                                 &other_design)) {
        // An unreadable file takes precedence over another design; a failure with neither flag is
        // shown as a communication error.
        show_status(file_fault     ? create_unreadable_file_message()
                    : other_design ? create_other_design_message()
                                   : create_communication_error_message());
    } else {
        show_status(create_ready_message());
        programmed = true;
    }
    // Follows show_status() because set_program_error() sends the displayed status text again,
    // with the reason added. Branches that never reach program_device() leave the reason empty,
    // which clears the previous error.
    set_program_error(QString::fromLocal8Bit(reason.c_str()));
    m_busy = IDLE;
    set_buttons_busy(false);
    // Success gives 0x401. A failure with only the file flag gives 0x1 + 0x400 + 0x800 + 0x1000 =
    // 0x1C01, and one with only the design flag 0x2C01.
    on_jtag_state_changed(STATE_CHANGED | STATE_PROGRAMMED | (programmed ? 0 : STATE_PROGRAM_FAILED) |
                          (file_fault ? STATE_FILE_UNREADABLE : 0) | (other_design ? STATE_OTHER_DESIGN : 0));
}
