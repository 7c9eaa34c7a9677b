/*
 * Connects the chain widget to the session held by KARV_TX_MANAGER and rebuilds its file row to
 * make room for the list of embedded programming files. Names flow both ways: the base widget's
 * calls are forwarded to the manager, and the manager's updates come back through on_update, which
 * refreshes, locks or unlocks the controls. When programming ends, on_jtag_state_changed reports
 * the outcome first and restores the user's file name afterwards, because the reports still need
 * the temporary file. A non-null m_saved_glm_file_name marks a programming started from the list;
 * the end of programming and the destructor both depend on it.
 */
#include "window/karv_jtag_widget.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "fio.h"
#include "jesp_environment.h"
#include "malq_resources.h"
#include "window/karv_frame_wnd.h"
#include "wend_data_session.h"
#include "wend_tx_session.h"

namespace {
// Holds neither the content nor a lock bit, so on_update goes through to its last branch and
// refills the list.
const int HINT_JTAG_RESET = KARV_HINT_RESET | KARV_HINT_JTAG;                          // 0x10000020
const int HINT_WAITING_FOR_JTAG = KARV_HINT_INSTANCE | KARV_HINT_WAITING_FOR_JTAG;  // 0x810
const char* const JTAG_WIDGET_VISIBLE = "jtag widget visible";

// Takes the grid item at (row, column) out of the grid; the grid no longer holds it.
QLayoutItem* take_grid_item(QGridLayout* grid, int row, int column)
{
    // An empty cell gives null, which the callers assert on. A taken item belongs to the caller,
    // while the widget inside it stays a child of the pane.
    QLayoutItem* item = grid->itemAtPosition(row, column);
    if (item) {
        grid->takeAt(grid->indexOf(item));
    }
    return item;
}

void select_name(QComboBox* list, const QString& name)
{
    // An empty name leaves the current choice alone. A name that is not in the list gives index
    // -1, which clears the choice.
    if (!name.isEmpty()) {
        list->setCurrentIndex(list->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}
}  // namespace

// Works only on a pane whose vertical layout has the grid as its third item, with cells (2,0) to
// (2,2) filled; anything else ends in an assertion. The caller must place the returned label and
// browse layout again, as both are out of the grid afterwards.
KARV_JTAG_FILE_ROW karv_take_jtag_file_row(QWidget* pane)
{
    KARV_JTAG_FILE_ROW row;
    row.layout = qobject_cast<QVBoxLayout*>(pane->layout());
    QVBoxLayout* layout = row.layout;
    KARV_ASSERT(layout != NULL);
    QLayoutItem* grid_item = layout->itemAt(2);
    row.grid = grid_item ? qobject_cast<QGridLayout*>(grid_item->layout()) : nullptr;
    QGridLayout* sub_layout = row.grid;
    KARV_ASSERT(sub_layout != NULL);

    QLayoutItem* item = take_grid_item(sub_layout, 2, 2);
    KARV_ASSERT(item != NULL);
    // A nested layout is its own layout item, so this pointer and item are one object and item
    // must not be deleted here.
    row.file_browse_layout = qobject_cast<QGridLayout*>(item->layout());
    QGridLayout* file_browse_layout = row.file_browse_layout;
    KARV_ASSERT(file_browse_layout != NULL);

    item = take_grid_item(sub_layout, 2, 1);
    KARV_ASSERT(item != NULL);
    // The row control it held is placed again by the caller.
    if (!item->layout()) {
        // A plain widget item is only a wrapper, so deleting it keeps the widget. If the cell held
        // a layout, this would destroy the layout itself.
        delete item;
    }

    item = take_grid_item(sub_layout, 2, 0);
    KARV_ASSERT(item != NULL);
    row.label = qobject_cast<QLabel*>(item->widget());
    QLabel* static_text_widget = row.label;
    KARV_ASSERT(static_text_widget != NULL);
    delete item;
    return row;
}

// The frame must already have its manager, because the initializer list fetches it and the body
// uses it at once. The order below matters: initialize() comes before the row is taken apart, and
// every control exists before the closing on_update.
KARV_JTAG_WIDGET::KARV_JTAG_WIDGET(QWidget* parent, KARV_FRAME_WND* frame)
    : PVNQ_JTAG_WIDGET(parent), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager())
{
    m_owner = QString::fromLatin1(PVNQ_JTAG_WIDGET::PVNQ_KARV);
    initialize();
    // Queued, so an update broadcast by the manager reaches on_update from the event loop, after
    // the code that sent it has returned. Direct calls to on_update in this class take effect at
    // once.
    connect(m_tx_manager, SIGNAL(updated(QObject*, int)), this, SLOT(on_update(QObject*, int)),
            Qt::QueuedConnection);

    const KARV_JTAG_FILE_ROW row = karv_take_jtag_file_row(this);
    m_glm_manager_button = new QPushButton(QStringLiteral(">>"), this);
    m_glm_manager_button->setToolTip(QStringLiteral("Toggle the GLM Manager"));
    m_glm_manager_button->setFixedWidth(get_first_button()->width());
    row.label->setText(QStringLiteral("GLM Manager:"));
    m_glm_attach_button = new QToolButton(this);
    m_glm_attach_button->setEnabled(false);
    m_glm_attach_button->setIcon(malq_get_icon(MALQ_ICON_ATTACH_GLM));
    m_glm_attach_button->setToolTip(QStringLiteral("Attach GLM File"));
    auto* file_row = new QHBoxLayout;
    file_row->addWidget(m_glm_manager_button);
    file_row->addWidget(row.label);
    file_row->addWidget(get_row_control());
    file_row->addWidget(m_glm_attach_button);
    file_row->addLayout(row.file_browse_layout);
    // One row high and four columns wide from column 0, over the three cells just emptied.
    row.grid->addLayout(file_row, 2, 0, 1, 4);
    // Room for a programming file's path, not only its last letters: the pane widens to it.
    QLineEdit* file_field = get_file_field();
    file_field->setMinimumWidth(file_field->fontMetrics().horizontalAdvance(QString(FILE_FIELD_CHARACTERS, QLatin1Char('x'))));

    m_glm_manager_view = new QTreeView(this);
    m_glm_manager_view->setFrameStyle(0);
    m_glm_manager_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_glm_manager_view->setAllColumnsShowFocus(true);
    m_glm_manager_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_glm_manager_view->setModel(&m_glm_model);
    connect(&m_glm_model, SIGNAL(itemChanged(QStandardItem*)), this, SLOT(on_glm_manager_item_renamed(QStandardItem*)));
    // The selection model exists only once setModel has run, and each refill replaces it, so
    // refill_glm_list has to make this connection again.
    connect(m_glm_manager_view->selectionModel(), SIGNAL(selectionChanged(const QItemSelection&, const QItemSelection&)),
            this, SLOT(on_glm_manager_update_actions()));
    m_glm_model.setHorizontalHeaderLabels({QStringLiteral("Attached GLM Files")});

    // The item after the grid is lifted out so that the tree can go before it. With four items at
    // first, the tree becomes index 3 and the lifted item index 4, the index that
    // on_glm_manager_toggle uses for its stretch.
    QLayoutItem* item = row.layout->takeAt(3);
    KARV_ASSERT(item != NULL);
    row.layout->addWidget(m_glm_manager_view, 1);
    m_glm_manager_view->hide();
    row.layout->addItem(item);
    row.layout->setStretch(4, 1);

    // The order in which actions are added is the order of the context menu: delete, a separator,
    // then attach, rename, extract and program.
    m_glm_manager_view->addAction(m_tx_manager->get_action(MALQ_ACTION_GLM_DELETE));
    auto* separator = new QAction(m_glm_manager_view);
    separator->setSeparator(true);
    m_glm_manager_view->addAction(separator);
    for (MALQ_ACTION_ENUM id : {MALQ_ACTION_GLM_ATTACH, MALQ_ACTION_GLM_RENAME, MALQ_ACTION_GLM_EXTRACT,
                                MALQ_ACTION_GLM_PROGRAM}) {
        m_glm_manager_view->addAction(m_tx_manager->get_action(id));
    }
    // With this policy the view only emits a signal, which lets on_glm_manager_context_menu bring
    // the actions up to date before the menu opens.
    m_glm_manager_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_glm_manager_view, SIGNAL(customContextMenuRequested(const QPoint&)), this,
            SLOT(on_glm_manager_context_menu(const QPoint&)));

    connect(m_glm_manager_button, SIGNAL(clicked(bool)), this, SLOT(on_glm_manager_toggle()));
    connect(m_glm_attach_button, SIGNAL(clicked(bool)), this, SLOT(on_glm_manager_embed()));
    connect(m_tx_manager->get_action(MALQ_ACTION_GLM_DELETE), SIGNAL(triggered(bool)), this,
            SLOT(on_glm_manager_delete()));
    connect(m_tx_manager->get_action(MALQ_ACTION_GLM_ATTACH), SIGNAL(triggered(bool)), this,
            SLOT(on_glm_manager_attach()));
    connect(m_tx_manager->get_action(MALQ_ACTION_GLM_RENAME), SIGNAL(triggered(bool)), this,
            SLOT(on_glm_manager_rename()));
    connect(m_tx_manager->get_action(MALQ_ACTION_GLM_EXTRACT), SIGNAL(triggered(bool)), this,
            SLOT(on_glm_manager_extract()));
    connect(m_tx_manager->get_action(MALQ_ACTION_GLM_PROGRAM), SIGNAL(triggered(bool)), this,
            SLOT(on_glm_manager_program()));

    set_visibility_action(m_tx_manager->get_action(MALQ_ACTION_JTAG_PANE));
    // Fills the list for the first time, without waiting for a broadcast from the manager.
    on_update(this, HINT_JTAG_RESET);
}

KARV_JTAG_WIDGET::~KARV_JTAG_WIDGET()
{
    // A pane closed while programming leaves neither the file nor the swapped name behind.
    // The manager is asked only then: a layout may outlive it in teardown.
    if (!m_saved_glm_file_name.isNull() && m_tx_manager->get_session() &&
        m_tx_manager->get_session()->get_data_session()) {
        end_programming();
    }
    // Empty when this pane has not programmed from the list. The file goes first because rmdir
    // removes only an empty folder.
    if (!m_temp_folder.isEmpty()) {
        FIO_FILE_SYSTEM::remove(FIO_PATH(get_temp_glm_file_path().toLocal8Bit().toStdString()));
        QDir().rmdir(m_temp_folder);
    }
}

// ------------------------------------------------------------------------------------
// Names and status texts the chain widget asks for

bool KARV_JTAG_WIDGET::get_jtag_hardware_name(QString* out)
{
    // The manager's answer is turned round: true from here means that there is no hardware, which
    // is how on_glm_manager_update_actions reads it. The device getter below works the same way.
    return !m_tx_manager->get_jtag_hardware(out);
}

bool KARV_JTAG_WIDGET::get_jtag_device_name(QString* out)
{
    return !m_tx_manager->get_jtag_device(out);
}

bool KARV_JTAG_WIDGET::set_jtag_chain(const QString& name)
{
    return m_tx_manager->set_jtag_chain(name);
}

bool KARV_JTAG_WIDGET::get_glm_file_name(QString* out)
{
    // Passed on without being turned round, unlike the two getters above. The callers in this
    // class ignore the result and look at the text.
    return m_tx_manager->get_glm_file_name(out);
}

bool KARV_JTAG_WIDGET::set_jtag_hardware(const QString& name)
{
    return m_tx_manager->set_jtag_hardware(name, m_notify);
}

bool KARV_JTAG_WIDGET::set_jtag_device(const QString& name)
{
    return m_tx_manager->set_jtag_device(name, m_notify);
}

MSG_I* KARV_JTAG_WIDGET::create_ready_message()
{
    return new_IKARV_JTAG_READY();
}

MSG_I* KARV_JTAG_WIDGET::create_running_message()
{
    return new_IKARV_JTAG_RUNNING();
}

MSG_I* KARV_JTAG_WIDGET::create_looking_for_devices_message()
{
    return new_IKARV_JTAG_LOOKING_FOR_DEVICES();
}

MSG_I* KARV_JTAG_WIDGET::create_programming_device_message()
{
    return new_IKARV_JTAG_PROGRAMMING_DEVICE();
}

MSG_I* KARV_JTAG_WIDGET::create_no_device_selected_message()
{
    return new_IKARV_JTAG_NO_DEVICE_SELECTED();
}

MSG_I* KARV_JTAG_WIDGET::create_no_devices_detected_message()
{
    return new_IKARV_JTAG_NO_DEVICES_DETECTED();
}

MSG_I* KARV_JTAG_WIDGET::create_selected_device_not_found_message()
{
    return new_IKARV_JTAG_SELECTED_DEVICE_NOT_FOUND();
}

MSG_I* KARV_JTAG_WIDGET::create_communication_error_message()
{
    return new_IKARV_JTAG_COMMUNICATION_ERROR();
}

MSG_I* KARV_JTAG_WIDGET::create_unreadable_file_message()
{
    // The file's own name: the status line is short, its tool tip says why.
    auto* message = new MSG_I;
    message->fill_args("%1!s! does not read", QFileInfo(programmed_file_title()).fileName().toLocal8Bit().toStdString());
    return message;
}

MSG_I* KARV_JTAG_WIDGET::create_other_design_message()
{
    auto* message = new MSG_I;
    message->fill_args("%1!s! is for another design",
                       QFileInfo(programmed_file_title()).fileName().toLocal8Bit().toStdString());
    return message;
}

// ------------------------------------------------------------------------------------
// Broadcasts and state changes

void KARV_JTAG_WIDGET::on_update(QObject*, int hint)
{
    // The manager broadcasts for the whole window; a hint without the JTAG bit does not concern
    // this pane.
    if (!(hint & KARV_HINT_JTAG)) {
        return;
    }
    // One branch runs for each hint, in this order: a hint with both content and reset bits
    // updates the names but does not refill the list.
    if (hint & KARV_HINT_UNLOCKED) {
        for (QWidget* control : {static_cast<QWidget*>(get_hardware_list()), static_cast<QWidget*>(get_device_list()),
                                 static_cast<QWidget*>(get_first_button()), static_cast<QWidget*>(get_second_button())}) {
            control->setEnabled(true);
        }
        // Unlocking switches four controls on outright, while locking switches six off; the
        // program button is left to this call.
        enable_program_button();
    } else if (hint & KARV_HINT_LOCKED) {
        // The casts give the braced list a single element type, without which the loop would not
        // compile.
        for (QWidget* control : {static_cast<QWidget*>(get_hardware_list()), static_cast<QWidget*>(get_device_list()),
                                 static_cast<QWidget*>(get_first_button()), static_cast<QWidget*>(get_second_button()),
                                 static_cast<QWidget*>(get_row_control()), get_last_control()}) {
            control->setEnabled(false);
        }
    } else if (hint & KARV_HINT_CONTENT) {
        QString name;
        get_jtag_hardware_name(&name);
        select_name(get_hardware_list(), name);
        get_jtag_device_name(&name);
        select_name(get_device_list(), name);
        show_selection_status();
        get_glm_file_name(&name);
        // The field already showing it keeps the user's cursor and selection.
        if (get_file_field()->text() != name) {
            get_file_field()->setText(name);
        }
        enable_program_button();
        m_glm_attach_button->setEnabled(!name.isEmpty());
    } else if (hint & KARV_HINT_RESET) {
        refill_glm_list();
    }
}

void KARV_JTAG_WIDGET::on_jtag_state_changed(int flags)
{
    // Without this bit the call brings no news, so no view is updated and no programming is ended.
    if (!(flags & STATE_CHANGED)) {
        return;
    }
    // A file that did not read is the whole story; a chain fault has said its own in the status.
    if ((flags & STATE_PROGRAMMED) && !(flags & STATE_PROGRAM_FAILED)) {
        report_glm_misfits();
    } else if ((flags & STATE_PROGRAMMED) && (flags & (STATE_FILE_UNREADABLE | STATE_OTHER_DESIGN))) {
        report_refused_file(flags & STATE_FILE_UNREADABLE);
    }
    // The reports above have to run first: they read the temporary file's path from the session
    // and its list name through m_saved_glm_file_name, and end_programming takes both away. A
    // failed programming is ended here too.
    if ((flags & STATE_PROGRAMMED) && !m_saved_glm_file_name.isNull()) {
        // The device names the file as the list does, not by the copy about to go.
        if (!(flags & STATE_PROGRAM_FAILED)) {
            JESP_ENVIRONMENT::name_programmed_file(get_hardware_list()->currentText().toLocal8Bit().toStdString(),
                                                   get_device_list()->currentText().toLocal8Bit().toStdString(),
                                                   programmed_file_title().toLocal8Bit().toStdString());
        }
        end_programming();
    }
    const bool waiting = flags & (STATE_SCANNING | STATE_PROGRAMMING);
    // Sent after the user's file name is back, so views that read the name now do not find the
    // temporary one. Scanning or programming sends 0x810, any other state the instance hint alone.
    m_tx_manager->update_all_views(nullptr, waiting ? HINT_WAITING_FOR_JTAG : static_cast<int>(KARV_HINT_INSTANCE));
    // Runs after failure as well as success, since either can change what is to be shown for the
    // device.
    if (flags & STATE_PROGRAMMED) {
        m_tx_manager->show_device_holdings();
    }
    // The programmed design powers up with the power-up triggers armed.
    if ((flags & STATE_PROGRAMMED) && !(flags & STATE_PROGRAM_FAILED)) {
        m_tx_manager->program();
    }
}

void KARV_JTAG_WIDGET::on_set_visible(bool visible)
{
    WEND_TX_SESSION* session = m_tx_manager->get_session();
    KARV_ASSERT_TEXT(session != NULL, "this->m_tx_session != NULL");
    // Kept as 1 or 0 in the session's global data, so a session must exist whenever the pane is
    // shown or hidden.
    session->set_global_data(JTAG_WIDGET_VISIBLE, visible ? 1 : 0);
}

#include "moc_karv_jtag_widget.cpp"
