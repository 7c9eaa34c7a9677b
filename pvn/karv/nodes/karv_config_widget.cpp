/*
 * Builds the configuration pane of one instance and keeps it and the session in step. Changes made
 * by the user go from the controls' signals to slots of KARV_TX_MANAGER; the manager's updated
 * signal comes back queued to on_update, which refills the controls under a KARV_UPDATE_GUARD and
 * then sets the node allocation and the power-up tint. Four text fields keep what is being typed
 * in m_typing, so that a refill does not wipe it, and hold and restore carry that typing and the
 * scroll position over to a newly built pane.
 */
#include "nodes/karv_config_widget.h"

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/karv_acq_status.h"
#include "nodes/karv_allocation_type_button_group.h"
#include "nodes/karv_data_node_allocation.h"
#include "core/karv_enum.h"
#include "core/karv_group_box_style.h"
#include "core/karv_held_state.h"
#include "core/karv_pane_frame.h"
#include "core/karv_frame_services.h"
#include "core/karv_globals.h"
#include "core/karv_internal_error.h"
#include "core/karv_line_edit.h"
#include "nodes/karv_sample_depth_combo_box.h"
#include "nodes/karv_segment_combo_box.h"
#include "nodes/karv_storage_combo_box.h"
#include "nodes/karv_storage_qualifier_node_allocation.h"
#include "nodes/karv_trigger_node_allocation.h"
#include "core/karv_tx_manager.h"
#include "view/karv_view.h"
#include "malq_action.h"
#include "malq_resources.h"
#include "pvnq_name_list.h"
#include "wend_tx_session.h"
#include "core/karv_wheel_guard.h"
#include "core/karv_whole_text.h"
#include "data/karv_time_dlg_controls.h"

namespace {
constexpr int MAX_NODES_ALLOCATED = 2000;
// For the drop-down lists of the combo boxes: their views are styled by sheet, while the closed
// boxes take the palette set in apply_power_up_colouring.
const char* const POWER_UP_STYLE_SHEET = "background-color: rgb(153, 204, 255);";

// The panel's own order of the RAM types; items are matched by text, never by code.
const char* const RAM_TYPE_ITEMS[] = {"Auto", "Sivra/Quillo/Fenno", "Kesto/Brelo/Wuppo/Dasko", "Gropo/Hulko"};

QPalette invalid_clock_palette()
{
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Text, QBrush(Qt::red));
    return palette;
}

// No base brush, so the field does not paint an input background and looks more like plain text in
// the box.
QPalette read_only_palette()
{
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Base, QBrush(Qt::NoBrush));
    return palette;
}

// The combo's current text on every change of its current item, as the slot takes it.
template <typename Receiver, typename Slot>
void connect_current_text(QComboBox* combo, Receiver* receiver, Slot slot)
{
    // Fires for changes made in code as well as for picks. After clear() or setCurrentIndex(-1)
    // the index is -1 and the slot gets the empty text itemText returns for it. The receiver is
    // the context object, so the link ends when it is destroyed.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), receiver,
                     [combo, receiver, slot](int index) { (receiver->*slot)(combo->itemText(index)); });
}

QPushButton* browse_button()
{
    auto* button = new QPushButton(QStringLiteral("..."));
    button->resize(button->sizeHint());
    button->setFixedWidth(button->sizeHint().width());
    return button;
}

QHBoxLayout* edit_with_button(QWidget* edit, QPushButton* button)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(edit);
    row->addWidget(button);
    return row;
}

// A "Nodes Allocated:" row: label, Auto (id 0), Manual (id 1) and the spin box.
QHBoxLayout* allocation_row(KARV_NODE_ALLOCATION_IF* allocation, KARV_ALLOCATION_TYPE_BUTTON_GROUP** group,
                            QRadioButton** auto_radio, QRadioButton** manual_radio, QSpinBox** spin)
{
    // Hands the controls back through the pointers; they are members of the pane, which fills them
    // later. The group is a child of this row and keeps a bare pointer to the allocation, hence
    // the explicit deletes in the pane's destructor.
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Nodes Allocated:")));
    *auto_radio = new QRadioButton(QStringLiteral("Auto"));
    *manual_radio = new QRadioButton(QStringLiteral("Manual:"));
    row->addWidget(*auto_radio);
    row->addWidget(*manual_radio);
    *group = new KARV_ALLOCATION_TYPE_BUTTON_GROUP(row, allocation);
    (*group)->addButton(*auto_radio, 0);
    (*group)->addButton(*manual_radio, 1);
    *spin = new QSpinBox;
    (*group)->set_spin_box(*spin);
    (*spin)->setMinimum(1);
    (*spin)->setMaximum(MAX_NODES_ALLOCATED);
    // A paste or drop the box refuses is told, as every value field tells it. Keys reach the
    // box's field through the box, which the guard watches to tell them from a paste.
    QSpinBox* box = *spin;
    // The range is read when the message is shown, not here: after update_node_allocation has set
    // the minimum to, say, 12 nodes in use, the prompt names 12 and 2000, not the 1 set above.
    KARV_WHOLE_TEXT* guard = KARV_WHOLE_TEXT::hold(box->findChild<QLineEdit*>(), KARV_WHOLE_TEXT::MOST, [box](auto) {
        karv_prompt_value_out_of_range(QString::number(box->minimum()), QString::number(box->maximum()));
    });
    box->installEventFilter(guard);
    QObject::connect(box, &QSpinBox::textChanged, guard, &KARV_WHOLE_TEXT::keep);
    // An allocation of 0 stands for Auto. The box starts enabled only when there is a session and
    // a count of its own; is_empty is asked first, so without a session the count is not read.
    const bool manual = !allocation->get_tx_manager()->is_empty() && allocation->get_nodes_allocated() != 0;
    (*spin)->setEnabled(manual);
    row->addWidget(*spin);
    return row;
}

// The number beside each text is an icon id and 0 means no icon: {"0", 0} gives a bare item "0",
// {"Low", MALQ_ICON_LOW} one with a picture. The items keep the order of the list.
void add_items(QComboBox* combo, std::initializer_list<std::pair<const char*, int>> items)
{
    for (const auto& item : items) {
        if (item.second != 0) {
            combo->addItem(malq_get_icon(static_cast<MALQ_ICON_ENUM>(item.second)), QString::fromUtf8(item.first));
        } else {
            combo->addItem(QString::fromUtf8(item.first));
        }
    }
}
}  // namespace

// The three allocation objects are made before the body runs because build hands their bare
// pointers to the button groups. frame has to give services and a manager at once, as the manager
// is used from the first line of the body on.
KARV_CONFIG_WIDGET::KARV_CONFIG_WIDGET(QWidget* parent, int instance_index, KARV_FRAME_WND* frame)
    : QFrame(parent),
      m_instance_index(instance_index),
      m_frame_wnd(frame),
      m_tx_manager(karv_frame_services(frame)->get_tx_manager()),
      m_data_allocation(std::make_unique<KARV_DATA_NODE_ALLOCATION>(m_tx_manager)),
      m_sq_allocation(std::make_unique<KARV_STORAGE_QUALIFIER_NODE_ALLOCATION>(m_tx_manager)),
      m_trigger_allocation(std::make_unique<KARV_TRIGGER_NODE_ALLOCATION>(m_tx_manager))
{
    QAction* pane_action = m_tx_manager->get_action(MALQ_ACTION_CONFIG_PANE);
    QVBoxLayout* layout = karv_build_pane_frame(this, QStringLiteral("Signal Configuration:"), pane_action);

    auto* scroll = new QScrollArea;
    scroll->setFrameStyle(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // build also does the first fill, so the width measured below is that of the filled controls.
    // The scroll area takes ownership of the returned widget.
    scroll->setWidget(build());
    KARV_GROUP_BOX_STYLE::apply_to_group_boxes(scroll->widget());
    // Room for the vertical scroll bar beside the widest row, so it covers no button.
    scroll->setMinimumWidth(scroll->widget()->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    layout->addWidget(scroll, 1);
    KARV_WHEEL_GUARD::guard_children(this);

    // Queued, so a refill runs from the event loop and not in the middle of the manager's call.
    // The QObject that comes with the signal could be gone by then; on_update does not use it.
    const bool connected =
        connect(m_tx_manager, &KARV_TX_MANAGER::updated, this, &KARV_CONFIG_WIDGET::on_update, Qt::QueuedConnection);
    KARV_ASSERT_TEXT(connected, "connect(m_tx_manager, SIGNAL(updated(QObject*, int)), this, "
                                "SLOT(on_update(QObject*, int)), Qt::QueuedConnection)");
}

KARV_CONFIG_WIDGET::~KARV_CONFIG_WIDGET()
{
    // The groups hold the allocation objects, which go with the panel's members.
    delete m_data_allocation_group;
    // Children are destroyed by the QObject base, after the members, so left alone the groups
    // would for a while point at freed allocation objects. A deleted child takes itself off its
    // parent, so the row layout does not delete it again.
    delete m_sq_allocation_group;
    delete m_trigger_allocation_group;
}

// Returns the content without a parent. A new control needs its place in each phase: created,
// linked to other controls, filled, then connected to the manager. on_update runs at the very end
// because it touches controls from the whole pane.
QWidget* KARV_CONFIG_WIDGET::build()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);

    // Clock.
    auto* clock_row = new QHBoxLayout;
    clock_row->setSpacing(6);
    clock_row->addWidget(new QLabel(QStringLiteral("Clock:")));
    m_clock_edit = new KARV_LINE_EDIT;
    m_clock_button = browse_button();
    clock_row->addLayout(edit_with_button(m_clock_edit, m_clock_button));
    column->addLayout(clock_row);

    // Data.
    auto* data_box = new QGroupBox(QStringLiteral("Data"));
    auto* data_layout = new QVBoxLayout(data_box);
    auto* depth_row = new QHBoxLayout;
    depth_row->addWidget(new QLabel(QStringLiteral("Sample depth:")));
    m_sample_depth_combo = new KARV_SAMPLE_DEPTH_COMBO_BOX;
    depth_row->addWidget(m_sample_depth_combo, 1);
    depth_row->addWidget(new QLabel(QStringLiteral("RAM type:")));
    m_ram_type_combo = new QComboBox;
    depth_row->addWidget(m_ram_type_combo, 1);
    data_layout->addLayout(depth_row);

    auto* segment_row = new QHBoxLayout;
    m_segmented_check = new QCheckBox(QStringLiteral("Segmented:"));
    segment_row->addWidget(m_segmented_check);
    m_segment_combo = new KARV_SEGMENT_COMBO_BOX;
    segment_row->addWidget(m_segment_combo, 1);
    data_layout->addLayout(segment_row);

    data_layout->addLayout(allocation_row(m_data_allocation.get(), &m_data_allocation_group, &m_data_auto_radio,
                                          &m_data_manual_radio, &m_data_spin));

    auto* pipeline_row = new QHBoxLayout;
    pipeline_row->addWidget(new QLabel(QStringLiteral("Pipeline Factor:")));
    m_pipeline_combo = new QComboBox;
    pipeline_row->addWidget(m_pipeline_combo, 1);
    data_layout->addLayout(pipeline_row);

    auto* sq_box = new QGroupBox(QStringLiteral("Storage qualifier:"));
    auto* sq_grid = new QGridLayout(sq_box);
    sq_grid->setColumnStretch(1, 1);
    sq_grid->addWidget(new QLabel(QStringLiteral("Type:")), 0, 0);
    m_sq_type_combo = new KARV_STORAGE_COMBO_BOX;
    sq_grid->addWidget(m_sq_type_combo, 0, 1);
    sq_grid->addWidget(new QLabel(QStringLiteral("Input port:")), 1, 0);
    m_input_port_edit = new KARV_LINE_EDIT;
    m_input_port_button = browse_button();
    sq_grid->addLayout(edit_with_button(m_input_port_edit, m_input_port_button), 1, 1);
    sq_grid->addLayout(allocation_row(m_sq_allocation.get(), &m_sq_allocation_group, &m_sq_auto_radio,
                                      &m_sq_manual_radio, &m_sq_spin),
                       2, 0, 1, 2);
    m_record_discontinuities_check = new QCheckBox(QStringLiteral("Record data discontinuities"));
    sq_grid->addWidget(m_record_discontinuities_check, 3, 0, 1, 2);
    m_disable_sq_check = new QCheckBox(QStringLiteral("Disable storage qualifier"));
    sq_grid->addWidget(m_disable_sq_check, 4, 0, 1, 2);
    data_layout->addWidget(sq_box);
    column->addWidget(data_box);

    // Trigger.
    auto* trigger_box = new QGroupBox(QStringLiteral("Trigger"));
    auto* trigger_grid = new QGridLayout(trigger_box);
    trigger_grid->setColumnStretch(1, 1);
    trigger_grid->addLayout(allocation_row(m_trigger_allocation.get(), &m_trigger_allocation_group,
                                           &m_trigger_auto_radio, &m_trigger_manual_radio, &m_trigger_spin),
                            0, 0, 1, 2);
    trigger_grid->addWidget(new QLabel(QStringLiteral("Trigger flow control:")), 1, 0);
    m_flow_control_combo = new QComboBox;
    trigger_grid->addWidget(m_flow_control_combo, 1, 1);
    trigger_grid->addWidget(new QLabel(QStringLiteral("Trigger position:")), 2, 0);
    m_trigger_position_combo = new QComboBox;
    trigger_grid->addWidget(m_trigger_position_combo, 2, 1);
    trigger_grid->addWidget(new QLabel(QStringLiteral("Trigger conditions:")), 3, 0);
    m_trigger_conditions_combo = new QComboBox;
    trigger_grid->addWidget(m_trigger_conditions_combo, 3, 1);

    m_trigger_in_group = new QGroupBox(QStringLiteral("Trigger in"));
    m_trigger_in_group->setCheckable(true);
    m_trigger_in_group->setChecked(false);
    auto* in_grid = new QGridLayout(m_trigger_in_group);
    in_grid->setColumnStretch(1, 1);
    m_trigger_in_pin_radio = new QRadioButton(QStringLiteral("Pin:"));
    m_trigger_in_pin_edit = new KARV_LINE_EDIT;
    in_grid->addWidget(m_trigger_in_pin_radio, 0, 0);
    in_grid->addWidget(m_trigger_in_pin_edit, 0, 1);
    m_trigger_in_node_radio = new QRadioButton(QStringLiteral("Node:"));
    m_trigger_in_node_edit = new KARV_LINE_EDIT;
    m_trigger_in_node_button = browse_button();
    in_grid->addWidget(m_trigger_in_node_radio, 1, 0);
    in_grid->addLayout(edit_with_button(m_trigger_in_node_edit, m_trigger_in_node_button), 1, 1);
    m_trigger_in_instance_radio = new QRadioButton(QStringLiteral("Instance:"));
    // Instance names show what fits: a long one never widens the window.
    m_trigger_in_instance_combo = new PVNQ_NAME_LIST;
    in_grid->addWidget(m_trigger_in_instance_radio, 2, 0);
    in_grid->addWidget(m_trigger_in_instance_combo, 2, 1);
    m_trigger_in_vsk_radio = new QRadioButton(QStringLiteral("Vorsk (VSK) trigger out"));
    in_grid->addWidget(m_trigger_in_vsk_radio, 3, 0, 1, 2);
    in_grid->addWidget(new QLabel(QStringLiteral("Pattern:")), 4, 0);
    m_pattern_combo = new QComboBox;
    in_grid->addWidget(m_pattern_combo, 4, 1);
    // Ids are the trigger-in source values.
    m_trigger_in_source_group = new QButtonGroup(m_trigger_in_group);
    m_trigger_in_source_group->addButton(m_trigger_in_pin_radio, 0);
    m_trigger_in_source_group->addButton(m_trigger_in_node_radio, 1);
    m_trigger_in_source_group->addButton(m_trigger_in_instance_radio, 2);
    m_trigger_in_source_group->addButton(m_trigger_in_vsk_radio, 3);
    trigger_grid->addWidget(m_trigger_in_group, 4, 0, 1, 2);

    m_trigger_out_group = new QGroupBox(QStringLiteral("Trigger out"));
    m_trigger_out_group->setCheckable(true);
    m_trigger_out_group->setChecked(false);
    auto* out_grid = new QGridLayout(m_trigger_out_group);
    out_grid->setColumnStretch(1, 1);
    out_grid->setColumnStretch(2, 1);
    m_trigger_out_pin_check = new QCheckBox(QStringLiteral("Pin:"));
    m_trigger_out_pin_edit = new KARV_LINE_EDIT;
    out_grid->addWidget(m_trigger_out_pin_check, 0, 0);
    out_grid->addWidget(m_trigger_out_pin_edit, 0, 1, 1, 2);
    m_trigger_out_instance_check = new QCheckBox(QStringLiteral("Instance:"));
    m_trigger_out_instance_combo = new PVNQ_NAME_LIST;
    out_grid->addWidget(m_trigger_out_instance_check, 1, 0);
    out_grid->addWidget(m_trigger_out_instance_combo, 1, 1, 1, 2);
    m_trigger_out_vsk_trigger_in_check = new QCheckBox(QStringLiteral("Vorsk (VSK) trigger in"));
    out_grid->addWidget(m_trigger_out_vsk_trigger_in_check, 2, 0, 1, 3);
    m_trigger_out_vsk_event_check = new QCheckBox(QStringLiteral("Vorsk (VSK) event:"));
    m_event_index_combo = new QComboBox;
    out_grid->addWidget(m_trigger_out_vsk_event_check, 3, 0, 1, 2);
    out_grid->addWidget(m_event_index_combo, 3, 2);
    out_grid->addWidget(new QLabel(QStringLiteral("Level:")), 4, 0);
    m_level_combo = new QComboBox;
    out_grid->addWidget(m_level_combo, 4, 1, 1, 2);
    out_grid->addWidget(new QLabel(QStringLiteral("Latency delay:")), 5, 0);
    m_latency_edit = new QLineEdit;
    m_latency_edit->setReadOnly(true);
    m_latency_edit->setPalette(read_only_palette());
    out_grid->addWidget(m_latency_edit, 5, 1, 1, 2);
    trigger_grid->addWidget(m_trigger_out_group, 5, 0, 1, 2);
    column->addWidget(trigger_box);
    column->addStretch(1);

    // A depth picked is one step: the segment list rebuilt for it sets its count before the
    // manager sets the depth. The step opens before every other slot and closes after them.
    connect(m_sample_depth_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KARV_CONFIG_WIDGET::open_pick_step);

    // Links between the controls come before any item, so the first items already set
    // the dependent enables.
    connect(m_sample_depth_combo, &KARV_SAMPLE_DEPTH_COMBO_BOX::zero_sample_depth_selected, m_segmented_check,
            &QCheckBox::setChecked);
    // These two links make segments and the storage qualifier type exclude each other: checking
    // Segmented opens the segment list and closes the type list, unchecking does the reverse.
    connect(m_segmented_check, &QCheckBox::toggled, m_segment_combo, &QWidget::setEnabled);
    connect(m_segmented_check, &QCheckBox::toggled, m_sq_type_combo, &QWidget::setDisabled);
    connect(m_sq_type_combo, &KARV_STORAGE_COMBO_BOX::input_port_selected, m_input_port_edit, &QWidget::setEnabled);
    connect(m_sq_type_combo, &KARV_STORAGE_COMBO_BOX::input_port_selected, m_input_port_button,
            &QWidget::setEnabled);
    connect(m_sq_type_combo, &KARV_STORAGE_COMBO_BOX::storage_qualifier_selected, m_record_discontinuities_check,
            &QWidget::setEnabled);
    connect(m_sq_type_combo, &KARV_STORAGE_COMBO_BOX::storage_qualifier_selected, m_disable_sq_check,
            &QWidget::setEnabled);
    connect(m_sample_depth_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), m_segment_combo,
            &KARV_SEGMENT_COMBO_BOX::sample_depth_changed);
    connect(m_sample_depth_combo, &KARV_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected, m_ram_type_combo,
            &QWidget::setEnabled);
    connect(m_sample_depth_combo, &KARV_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected, m_segmented_check,
            &QWidget::setEnabled);
    // Goes through a slot of the pane, not setEnabled like its neighbours, because the Segmented
    // box has a say too.
    connect(m_sample_depth_combo, &KARV_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected, this,
            &KARV_CONFIG_WIDGET::set_enabled_property_sq_combo);
    connect(m_sample_depth_combo, &KARV_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected, m_trigger_position_combo,
            &QWidget::setEnabled);

    // Items.
    m_sample_depth_combo->addItems(KARV_SAMPLE_DEPTH_COMBO_BOX::depth_texts());
    for (const char* ram_type : RAM_TYPE_ITEMS) {
        m_ram_type_combo->addItem(QString::fromUtf8(ram_type));
    }
    add_items(m_pipeline_combo, {{"0", 0}, {"1", 0}, {"2", 0}, {"3", 0}, {"4", 0}, {"5", 0}});
    add_items(m_sq_type_combo, {{"Continuous", MALQ_ICON_DONT_CARE},
                                {"Input port", MALQ_ICON_INPUT_PORT},
                                {"Transitional", MALQ_ICON_EITHER_EDGE},
                                {"Conditional", MALQ_ICON_CENTER_TRIGGER},
                                {"Start/Stop", MALQ_ICON_START_STOP},
                                {"State-based", MALQ_ICON_STATE_BASED}});
    add_items(m_flow_control_combo, {{"Sequential", 0}, {"State-based", 0}});
    add_items(m_trigger_position_combo, {{"Pre trigger position", MALQ_ICON_PRE_TRIGGER},
                                         {"Center trigger position", MALQ_ICON_CENTER_TRIGGER},
                                         {"Post trigger position", MALQ_ICON_POST_TRIGGER}});
    for (int level = 1; level <= 10; ++level) {
        m_trigger_conditions_combo->addItem(QString::number(level));
    }
    add_items(m_pattern_combo, {{"Don't Care", MALQ_ICON_DONT_CARE},
                                {"Low", MALQ_ICON_LOW},
                                {"Falling Edge", MALQ_ICON_FALLING_EDGE},
                                {"Rising Edge", MALQ_ICON_RISING_EDGE},
                                {"High", MALQ_ICON_HIGH},
                                {"Either Edge", MALQ_ICON_EITHER_EDGE}});
    for (int event = 0; event < 28; ++event) {
        m_event_index_combo->addItem(QString::number(event));
    }
    add_items(m_level_combo, {{"Active High", MALQ_ICON_ACTIVE_HIGH}, {"Active Low", MALQ_ICON_ACTIVE_LOW}});
    m_sample_depth_combo->setCurrentIndex(0);

    // Manager slots last, so that filling the lists reached no setter.
    KARV_TX_MANAGER* manager = m_tx_manager;
    connect(m_clock_edit, &KARV_LINE_EDIT::editing_finished, manager,
            QOverload<const QString&>::of(&KARV_TX_MANAGER::set_clock));
    connect(m_clock_button, &QPushButton::clicked, manager, &KARV_TX_MANAGER::browse_clock);
    // Qt calls the slots of one signal in the order they were connected. So a depth pick runs
    // open_pick_step, the segment list's sample_depth_changed, then set_sample_depth, then
    // close_pick_step, and lands in the session as one action. Moving one of these connects
    // changes that order.
    connect_current_text(m_sample_depth_combo, manager, &KARV_TX_MANAGER::set_sample_depth);
    connect(m_sample_depth_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KARV_CONFIG_WIDGET::close_pick_step);
    m_picks_linked = true;
    connect_current_text(m_ram_type_combo, manager, &KARV_TX_MANAGER::set_ram_type);
    // clicked and not toggled: setChecked, which on_update uses, emits toggled but not clicked, so
    // showing the session's state does not write it back. The other check boxes and group boxes
    // linked to the manager follow this too.
    connect(m_segmented_check, &QCheckBox::clicked, manager, &KARV_TX_MANAGER::set_segmented_acquisition_mode);
    connect_current_text(m_segment_combo, manager, &KARV_TX_MANAGER::set_number_of_segments);
    // valueChanged, like currentIndexChanged, is also emitted when a refill changes the control;
    // on_update holds a KARV_UPDATE_GUARD while that happens.
    connect(m_data_spin, QOverload<int>::of(&QSpinBox::valueChanged), manager,
            &KARV_TX_MANAGER::data_manual_input_changed);
    connect_current_text(m_pipeline_combo, manager, &KARV_TX_MANAGER::set_pipeline_level);
    connect_current_text(m_sq_type_combo, manager, &KARV_TX_MANAGER::set_storage_qualifier_type);
    connect(m_input_port_edit, &KARV_LINE_EDIT::editing_finished, manager,
            QOverload<const QString&>::of(&KARV_TX_MANAGER::set_storage_qualifier_input_port));
    connect(m_input_port_button, &QPushButton::clicked, manager,
            &KARV_TX_MANAGER::browse_storage_qualifier_input_port);
    connect(m_record_discontinuities_check, &QCheckBox::clicked, manager,
            &KARV_TX_MANAGER::enable_data_discontinuities);
    connect(m_disable_sq_check, &QCheckBox::clicked, manager, &KARV_TX_MANAGER::disable_storage_qualifier);
    connect(m_sq_spin, QOverload<int>::of(&QSpinBox::valueChanged), manager,
            &KARV_TX_MANAGER::storage_qualifier_manual_input_changed);
    connect(m_trigger_spin, QOverload<int>::of(&QSpinBox::valueChanged), manager,
            &KARV_TX_MANAGER::trigger_manual_input_changed);
    connect_current_text(m_flow_control_combo, manager, &KARV_TX_MANAGER::set_trigger_flow_control);
    connect_current_text(m_trigger_position_combo, manager, &KARV_TX_MANAGER::set_trigger_position);
    connect_current_text(m_trigger_conditions_combo, manager,
                         QOverload<const QString&>::of(&KARV_TX_MANAGER::set_trigger_level));
    connect(m_trigger_in_group, &QGroupBox::clicked, manager, &KARV_TX_MANAGER::enable_trigger_in);
    connect(m_trigger_in_source_group, &QButtonGroup::idClicked, manager,
            QOverload<int>::of(&KARV_TX_MANAGER::set_trigger_in_source));
    connect(m_trigger_in_pin_edit, &KARV_LINE_EDIT::editing_finished, manager, &KARV_TX_MANAGER::set_trigger_in_pin);
    connect(m_trigger_in_node_edit, &KARV_LINE_EDIT::editing_finished, manager,
            QOverload<const QString&>::of(&KARV_TX_MANAGER::set_trigger_in_node));
    connect(m_trigger_in_node_button, &QPushButton::clicked, manager, &KARV_TX_MANAGER::browse_trigger_in);
    connect_current_text(m_trigger_in_instance_combo, manager, &KARV_TX_MANAGER::set_trigger_in_instance);
    connect_current_text(m_pattern_combo, manager, &KARV_TX_MANAGER::set_trigger_in_condition);
    connect(m_trigger_out_group, &QGroupBox::clicked, manager, &KARV_TX_MANAGER::enable_trigger_out);
    connect(m_trigger_out_pin_check, &QCheckBox::clicked, manager, &KARV_TX_MANAGER::set_trigger_out_pin_selected);
    // Every keystroke, not only a finished edit.
    connect(m_trigger_out_pin_edit, &QLineEdit::textEdited, manager, &KARV_TX_MANAGER::set_trigger_out_pin);
    connect(m_trigger_out_instance_check, &QCheckBox::clicked, manager,
            &KARV_TX_MANAGER::set_trigger_out_instance_selected);
    connect_current_text(m_trigger_out_instance_combo, manager, &KARV_TX_MANAGER::set_trigger_out_instance);
    connect(m_trigger_out_vsk_trigger_in_check, &QCheckBox::clicked, manager,
            &KARV_TX_MANAGER::set_trigger_out_vsk_trigger_in_selected);
    connect(m_trigger_out_vsk_event_check, &QCheckBox::clicked, manager,
            &KARV_TX_MANAGER::set_trigger_out_vsk_event_selected);
    connect_current_text(m_event_index_combo, manager, &KARV_TX_MANAGER::set_trigger_out_vsk_event_index);
    connect_current_text(m_level_combo, manager, &KARV_TX_MANAGER::set_trigger_out_condition);
    // After the manager's: what the user typed is theirs until handed over.
    const QList<KARV_LINE_EDIT*> typed = typed_fields();
    m_typing.resize(typed.size());
    for (int i = 0; i < typed.size(); ++i) {
        // textEdited is emitted for typing but not for setText, so fill_field does not mark a
        // field as typed. The index i ties the field to its m_typing entry, which is why m_typing
        // gets its size before the first fill.
        connect(typed[i], &QLineEdit::textEdited, this, [this, i] { m_typing[i].typed = true; });
        connect(typed[i], &KARV_LINE_EDIT::editing_finished, this, [this, i] { m_typing[i].typed = false; });
    }

    // Called directly, as the updated signal is not connected until build has returned.
    on_update(nullptr, KARV_HINT_CONTENT | KARV_HINT_CONFIG);
    return content;
}

void KARV_CONFIG_WIDGET::open_pick_step()
{
    // A refill is no pick, nor is the first filling of the lists, before the step can close.
    if (!m_picks_linked || g_updating || m_pick_step_open || m_tx_manager->is_empty()) {
        return;
    }
    // Opens the manager action that close_pick_step ends. The flag refuses a second opening, so
    // begins without an end cannot pile up when the index changes again during the step.
    m_tx_manager->begin_action(-1);
    m_pick_step_open = true;
}

void KARV_CONFIG_WIDGET::close_pick_step()
{
    if (!m_pick_step_open) {
        return;
    }
    // Cleared before end_action, so that a call back into here from it finds no open step and does
    // not end it twice.
    m_pick_step_open = false;
    m_tx_manager->end_action(KARV_CHECK_COMPILATION_ALWAYS, -1);
}

void KARV_CONFIG_WIDGET::set_enabled_property_sq_combo(bool enabled)
{
    // Segmented wins over the depth: with the box checked the type list stays disabled even when a
    // depth is picked; unchecked, it follows enabled.
    m_sq_type_combo->setEnabled(m_segmented_check->isChecked() ? false : enabled);
}

// Two questions in one. With run_time_only true the answer is no in a power-up view or under a
// lock; with false it takes both together to refuse. So in an unlocked power-up view the clock
// field, asked with true, is disabled, while the trigger position, asked with false, can be
// changed. Locked stands for any lock mode other than KARV_LOCK_MODE_ALL, and without a frame
// window nothing is refused.
bool KARV_CONFIG_WIDGET::is_editable(bool run_time_only) const
{
    const bool power_up_view =
        !m_tx_manager->is_empty() &&
        m_tx_manager->get_session()->is_power_up_view(m_tx_manager->get_current_instance_index());
    const bool has_frame = m_tx_manager->get_frame_wnd() != nullptr;
    const bool locked = m_tx_manager->m_lock_mode != KARV_LOCK_MODE_ALL;
    if (run_time_only) {
        return !has_frame || !(power_up_view || locked);
    }
    return !(power_up_view && has_frame && locked);
}

// Sets the enable from is_editable alone and overwrites what was there, so a caller that wants a
// control off for another reason disables it after this call.
void KARV_CONFIG_WIDGET::update_widget_state(QWidget* widget, bool run_time_only)
{
    const bool editable = is_editable(run_time_only);
    if (widget->inherits("QGroupBox")) {
        // Only the box's own title and check box; its children keep their states.
        widget->setAttribute(Qt::WA_Disabled, !editable);
    } else {
        widget->setEnabled(editable);
    }
    widget->update();
}

// After the refill Qt makes the first item current, which is no choice of the user or the session,
// so callers then show the held one. With no texts the list ends empty and the answer is 0.
int KARV_CONFIG_WIDGET::fill_combo_box(QComboBox* combo, const QStringList& texts, const QIcon& icon)
{
    if (combo->count() > 0) {
        combo->clear();
    }
    combo->addItems(texts);
    for (int i = 0; i < combo->count(); ++i) {
        combo->setItemIcon(i, icon);
    }
    return combo->count();
}

// Selects by displayed text. Without a match it returns false and leaves the current item as it
// was; setting the item that is already current emits no signal.
bool KARV_CONFIG_WIDGET::select_combo_item(QComboBox* combo, const QString& text, Qt::MatchFlags flags)
{
    const int index = combo->findData(text, Qt::DisplayRole, flags);
    if (index < 0) {
        return false;
    }
    combo->setCurrentIndex(index);
    return true;
}

// Three outcomes. A held name found in the list is selected; an empty one selects nothing; both
// make the box a plain list again and return true. A name the list lacks, say "cpu0", cannot be
// selected, so the box is made editable but read-only to show "cpu0 (no such instance)", and the
// answer is false. The tool tip follows the case.
bool KARV_CONFIG_WIDGET::show_held_instance(PVNQ_NAME_LIST* combo, const QString& held)
{
    if (select_combo_item(combo, held) || held.isEmpty()) {
        if (held.isEmpty()) {
            combo->setCurrentIndex(-1);
        }
        combo->setEditable(false);
        combo->set_own_tool_tip(QString());
        return true;
    }
    // The order counts: dropping the current item comes before the text is set, and lineEdit() is
    // null until the box is editable.
    combo->setCurrentIndex(-1);
    combo->setEditable(true);
    combo->lineEdit()->setReadOnly(true);
    combo->setEditText(held + QStringLiteral(" (no such instance)"));
    combo->set_own_tool_tip(QStringLiteral("No instance is named \"%1\": choose one from the list").arg(held));
    return false;
}

bool KARV_CONFIG_WIDGET::is_device_without_vsk() const
{
    // Without a frame or a view the answer is false, so the VSK controls are then treated as
    // available.
    KARV_VIEW* view = m_frame_wnd ? karv_frame_services(m_frame_wnd)->get_view() : nullptr;
    return view != nullptr && view->m_device_without_vsk;
}

void KARV_CONFIG_WIDGET::on_update(QObject*, int hint)
{
    // Both bits must be set; an update that carries just one of them leaves the pane alone.
    const int refill = KARV_HINT_CONFIG | KARV_HINT_CONTENT;
    if ((hint & refill) != refill) {
        return;
    }
    // Lives to the end of the function, so the controls set below, the allocation rows and the
    // tint all fall under it; open_pick_step checks g_updating for such a refill.
    KARV_UPDATE_GUARD guard;
    KARV_TX_MANAGER* manager = m_tx_manager;
    const int instance = m_instance_index;
    QString text;

    // Clock.
    if (manager->get_clock(&text, instance)) {
        update_widget_state(m_clock_edit, true);
        update_widget_state(m_clock_button, true);
        fill_field(CLOCK_FIELD, text);
        // Red wins over the post-fitting colour and applies in setup mode only. The last branch is
        // needed: a palette set by an earlier update would otherwise stay on a clock that is now
        // valid.
        if (manager->is_setup_mode() && manager->is_clock_invalid()) {
            m_clock_edit->setPalette(invalid_clock_palette());
        } else if (manager->is_clock_post_fitting()) {
            QPalette palette;
            palette.setBrush(QPalette::All, QPalette::Text, QBrush(MALQ_COLOR(306)));
            m_clock_edit->setPalette(palette);
        } else {
            m_clock_edit->setPalette(QGuiApplication::palette());
        }
    }

    // Data.
    if (manager->get_sample_depth(&text, instance)) {
        update_widget_state(m_sample_depth_combo, true);
        select_combo_item(m_sample_depth_combo, text);
    }
    // The link is cut and made again as a pair. Without the disconnect each refill would add one
    // more copy of it; without the connect below the RAM type list would stop following the depth.
    disconnect(m_sample_depth_combo, &KARV_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected, m_ram_type_combo,
               &QWidget::setEnabled);
    if (!manager->is_zero_sample_depth()) {
        update_widget_state(m_ram_type_combo, true);
    }
    m_ram_type_combo->clear();
    for (const char* ram_type : RAM_TYPE_ITEMS) {
        m_ram_type_combo->addItem(QString::fromUtf8(ram_type));
    }
    if (manager->get_ram_type(&text, instance)) {
        select_combo_item(m_ram_type_combo, text);
    }
    connect(m_sample_depth_combo, &KARV_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected, m_ram_type_combo,
            &QWidget::setEnabled);
    // setChecked emits toggled on a change, so the links from build switch the segment list and
    // the storage type here; the lines below then refine that by what may be edited.
    m_segmented_check->setChecked(manager->is_segmented_acquisition_enabled(instance));
    if (manager->get_pipeline_level(&text, instance)) {
        update_widget_state(m_pipeline_combo, true);
        select_combo_item(m_pipeline_combo, text);
    }
    if (manager->get_storage_qualifier_type(&text, -1)) {
        select_combo_item(m_sq_type_combo, text);
    }
    if (!manager->is_empty()) {
        bool post_fitting = false;
        manager->get_storage_qualifier_input_port(&text, &post_fitting, instance);
        fill_field(INPUT_PORT_FIELD, text);
    }
    m_record_discontinuities_check->setChecked(manager->is_record_data_discontinuities_enabled(instance));
    m_disable_sq_check->setChecked(manager->is_disable_storage_qualifier_enabled(instance));
    // With the first depth entry current these controls keep the state the links between the
    // controls gave them; the pane enables them itself only from the second entry on.
    if (m_sample_depth_combo->currentIndex() != 0) {
        update_widget_state(m_segmented_check, true);
        update_widget_state(m_trigger_position_combo, false);
        if (m_segmented_check->isChecked()) {
            update_widget_state(m_segment_combo, true);
            const int size = manager->get_segment_size(instance);
            int depth = 0;
            if (size > 0 && manager->get_sample_depth(&depth, instance) && depth > 0) {
                // The size held, even one the list does not offer.
                m_segment_combo->show_held(depth, size);
            } else if (manager->get_number_of_segments(&text, instance)) {
                // By prefix: "4" must meet "4  ..." before "4 K  ...".
                select_combo_item(m_segment_combo, text, Qt::MatchStartsWith);
            }
        } else {
            update_widget_state(m_sq_type_combo, true);
            // The texts compared are those build gave the list, so renaming an item means changing
            // it here. Continuous enables nothing further, Input port the port field, its button
            // and the two check boxes, and the other types just the two check boxes.
            const QString type = m_sq_type_combo->currentText();
            if (type == QLatin1String("Input port")) {
                update_widget_state(m_input_port_edit, true);
                update_widget_state(m_input_port_button, true);
            }
            if (type != QLatin1String("Continuous")) {
                update_widget_state(m_record_discontinuities_check, true);
                update_widget_state(m_disable_sq_check, false);
            }
        }
    }

    // Trigger.
    if (manager->get_trigger_flow_control(&text, instance)) {
        update_widget_state(m_flow_control_combo, true);
        select_combo_item(m_flow_control_combo, text);
    }
    if (manager->get_trigger_position(&text, instance)) {
        select_combo_item(m_trigger_position_combo, text);
    }
    if (manager->get_trigger_level(&text, instance)) {
        update_widget_state(m_trigger_conditions_combo, true);
        select_combo_item(m_trigger_conditions_combo, text);
    }

    // Trigger in. Without node lists the source is 6, which no button has.
    if (QAbstractButton* source = m_trigger_in_source_group->button(manager->get_trigger_in_source(instance))) {
        // The radios form an exclusive group, so this unchecks the others. It comes before the
        // rows below, which read isChecked, and emits no idClicked, so set_trigger_in_source is
        // not called.
        source->setChecked(true);
    }
    const bool without_vsk = is_device_without_vsk();
    if (manager->is_trigger_in_enabled(instance)) {
        // The box can still carry the disabled attribute an earlier update_widget_state put on it,
        // and Qt does not enable a child of a disabled parent. So it is enabled before the rows
        // and gets its own state after them.
        m_trigger_in_group->setEnabled(true);
        m_trigger_in_group->setChecked(true);
        const auto source_row = [this](QAbstractButton* radio, std::initializer_list<QWidget*> fields) {
            // The radio follows the edit rule; its fields do so only while it is the chosen
            // source. With source 1 the node field and its button may be edited, and the pin field
            // and the instance list are disabled.
            update_widget_state(radio, true);
            for (QWidget* field : fields) {
                if (radio->isChecked()) {
                    update_widget_state(field, true);
                } else {
                    field->setEnabled(false);
                }
            }
        };
        source_row(m_trigger_in_pin_radio, {m_trigger_in_pin_edit});
        source_row(m_trigger_in_node_radio, {m_trigger_in_node_edit, m_trigger_in_node_button});
        source_row(m_trigger_in_instance_radio, {m_trigger_in_instance_combo});
        if (without_vsk) {
            m_trigger_in_vsk_radio->setEnabled(false);
        } else {
            update_widget_state(m_trigger_in_vsk_radio, true);
        }
        update_widget_state(m_pattern_combo, false);
    } else {
        m_trigger_in_group->setChecked(false);
    }
    update_widget_state(m_trigger_in_group, true);
    if (manager->get_trigger_in_pin_name(&text, instance)) {
        fill_field(TRIGGER_IN_PIN_FIELD, text);
    }
    if (manager->get_trigger_in_node_name(&text, instance)) {
        fill_field(TRIGGER_IN_NODE_FIELD, text);
    }
    // A capture renames no instance and chooses none: the lists of the others (as long as the
    // session) stay as they are.
    // A pane built since its last fill has no lists yet, whatever the update.
    const bool instances_kept = karv_hint_is_capture_status(hint) && m_instance_lists_filled;
    m_instance_lists_filled = true;
    const QStringList instances = instances_kept ? QStringList() : manager->get_trigger_instance_list(instance);
    const QIcon instance_icon = malq_get_icon(MALQ_ICON_INSTANCE);
    if (!instances_kept) {
        fill_combo_box(m_trigger_in_instance_combo, instances, instance_icon);
        if (manager->get_trigger_in_instance_name(&text, instance)) {
            show_held_instance(m_trigger_in_instance_combo, text);
        }
    }
    // Comes after source_row, which may have enabled both: with no other instance to name there is
    // nothing to choose.
    if (m_trigger_in_instance_combo->count() == 0) {
        m_trigger_in_instance_radio->setEnabled(false);
        m_trigger_in_instance_combo->setEnabled(false);
    }
    if (manager->get_trigger_in_condition(&text, instance)) {
        select_combo_item(m_pattern_combo, text);
    }

    // Trigger out.
    m_trigger_out_pin_check->setChecked(manager->is_trigger_out_pin_selected(instance));
    m_trigger_out_instance_check->setChecked(manager->is_trigger_out_instance_selected(instance));
    m_trigger_out_vsk_trigger_in_check->setChecked(manager->is_trigger_out_vsk_trigger_in_selected(instance));
    m_trigger_out_vsk_event_check->setChecked(manager->is_trigger_out_vsk_event_index_selected(instance));
    if (manager->is_trigger_out_enabled(instance)) {
        m_trigger_out_group->setEnabled(true);
        m_trigger_out_group->setChecked(true);
        const auto checked_row = [this](QAbstractButton* check, QWidget* field) {
            update_widget_state(check, true);
            if (check->isChecked()) {
                update_widget_state(field, true);
            } else {
                field->setEnabled(false);
            }
        };
        checked_row(m_trigger_out_pin_check, m_trigger_out_pin_edit);
        checked_row(m_trigger_out_instance_check, m_trigger_out_instance_combo);
        if (without_vsk) {
            m_trigger_out_vsk_trigger_in_check->setEnabled(false);
            m_trigger_out_vsk_event_check->setEnabled(false);
            m_event_index_combo->setEnabled(false);
        } else {
            update_widget_state(m_trigger_out_vsk_trigger_in_check, true);
            checked_row(m_trigger_out_vsk_event_check, m_event_index_combo);
        }
        update_widget_state(m_level_combo, false);
    } else {
        m_trigger_out_group->setChecked(false);
    }
    update_widget_state(m_trigger_out_group, true);
    // Handed over at each keystroke: set only when it differs, the cursor kept.
    if (manager->get_trigger_out_pin(&text, instance) && m_trigger_out_pin_edit->text() != text) {
        // setText emits no textEdited, so the manager is not told its own value back.
        m_trigger_out_pin_edit->setText(text);
    }
    if (!instances_kept) {
        fill_combo_box(m_trigger_out_instance_combo, instances, instance_icon);
    }
    if (m_trigger_out_instance_combo->count() == 0) {
        m_trigger_out_instance_check->setEnabled(false);
        m_trigger_out_instance_combo->setEnabled(false);
    }
    if (!instances_kept && manager->get_trigger_out_instance(&text, instance) &&
        show_held_instance(m_trigger_out_instance_combo, text)) {
        // Reached only when the held name was shown normally; for a missing instance the tip set
        // by show_held_instance stays. If the manager has no tip, text may still hold the instance
        // name, so it is cleared first.
        if (!manager->get_trigger_out_instance_tooltip(&text, instance)) {
            text.clear();
        }
        m_trigger_out_instance_combo->set_own_tool_tip(text);
    }
    if (manager->get_trigger_out_vsk_event_index(&text, instance)) {
        select_combo_item(m_event_index_combo, text);
    }
    if (manager->get_trigger_out_condition(&text, instance)) {
        select_combo_item(m_level_combo, text);
    }
    if (manager->get_trigger_out_latency_delay(&text, instance)) {
        m_latency_edit->setText(text);
    }

    // These two come last: the allocation rows look at the storage type selected above, and the
    // tint goes only to controls that ended up enabled.
    update_node_allocation();
    apply_power_up_colouring();
}

// The order is fixed: the position of a field here is its index in m_typing and the number in a
// KARV_HELD_FIELD, and has to match CLOCK_FIELD, INPUT_PORT_FIELD, TRIGGER_IN_PIN_FIELD and
// TRIGGER_IN_NODE_FIELD. The trigger-out pin is not among them because each keystroke goes to the
// manager.
QList<KARV_LINE_EDIT*> KARV_CONFIG_WIDGET::typed_fields() const
{
    return {m_clock_edit, m_input_port_edit, m_trigger_in_pin_edit, m_trigger_in_node_edit};
}

// Shows a session text unless the user is typing over it. Say the session holds "clk_a" and the
// user has typed "clk_b": a refill with "clk_a" is ignored, while one with "clk_c" replaces the
// typing and becomes the new base for comparison.
void KARV_CONFIG_WIDGET::fill_field(int field, const QString& text)
{
    TYPING& typing = m_typing[field];
    // What the user is typing stands while the session holds what it held when the typing
    // began; anything else came from the session (an Undo, a script, another pane) and wins.
    if (typing.typed && typing.session_text == text) {
        return;
    }
    typing.typed = false;
    typing.session_text = text;
    KARV_LINE_EDIT* edit = typed_fields()[field];
    if (edit->text() != text) {
        edit->setText(text);
    }
}

// Takes down what a new pane needs to look like this one. A field goes in when it was typed in and
// differs from the session's text; typing that came back to that text is dropped. The session text
// goes along so that restore can compare it.
void KARV_CONFIG_WIDGET::hold(KARV_HELD_STATE* held) const
{
    const auto* area = findChild<QScrollArea*>();
    held->config_scroll = area ? area->verticalScrollBar()->value() : 0;
    held->fields.clear();
    const QList<KARV_LINE_EDIT*> fields = typed_fields();
    for (int i = 0; i < fields.size(); ++i) {
        if (m_typing[i].typed && fields[i]->text() != m_typing[i].session_text) {
            held->fields.append({i, fields[i]->text(), fields[i]->cursorPosition(), m_typing[i].session_text});
        }
    }
}

void KARV_CONFIG_WIDGET::restore(const KARV_HELD_STATE& held)
{
    // The scroll at once (it waits for the range).
    if (auto* area = findChild<QScrollArea*>()) {
        karv_restore_scroll_value(area->verticalScrollBar(), held.config_scroll);
    }
    // The pane was filled from the session as it was built: a typed field comes back only
    // over what the session held when the typing began.
    const QList<KARV_LINE_EDIT*> fields = typed_fields();
    for (const KARV_HELD_FIELD& kept : held.fields) {
        // Skips an index outside the fields, a field already typed in anew, and one whose session
        // text is no longer what the typing was based on.
        if (kept.field < 0 || kept.field >= fields.size() || m_typing[kept.field].typed ||
            m_typing[kept.field].session_text != kept.session_text) {
            continue;
        }
        // Set by hand because setText emits no textEdited; without it the next refill would put
        // the session's text back over the restored one.
        m_typing[kept.field].typed = true;
        fields[kept.field]->setText(kept.text);
        // setText clears the modified flag and moves the cursor to the end, so both are put back
        // after it.
        fields[kept.field]->setModified(true);
        fields[kept.field]->setCursorPosition(kept.cursor);
    }
}

void KARV_CONFIG_WIDGET::update_node_allocation()
{
    KARV_TX_MANAGER* manager = m_tx_manager;
    // The nodes in use are the lower end of each box. Qt raises the value, and the maximum too, if
    // the new minimum is above them, so more than 2000 nodes in use still give a valid range.
    m_trigger_spin->setMinimum(manager->get_trigger_nodes_used(-1));
    m_sq_spin->setMinimum(manager->get_storage_qualifier_nodes_used(-1));
    m_data_spin->setMinimum(manager->get_data_nodes_used(-1));

    const bool loaded = !manager->is_empty();
    const struct {
        QRadioButton* auto_radio;
        QRadioButton* manual_radio;
        QSpinBox* spin;
        int allocated;
        int used;
    } rows[] = {
        {m_data_auto_radio, m_data_manual_radio, m_data_spin, manager->get_data_nodes_allocated(-1),
         manager->get_data_nodes_used(-1)},
        {m_trigger_auto_radio, m_trigger_manual_radio, m_trigger_spin, manager->get_trigger_nodes_allocated(-1),
         manager->get_trigger_nodes_used(-1)},
        {m_sq_auto_radio, m_sq_manual_radio, m_sq_spin, manager->get_storage_qualifier_nodes_allocated(-1),
         manager->get_storage_qualifier_nodes_used(-1)},
    };
    for (const auto& row : rows) {
        // A count of 0 means Auto. With 12 nodes used and 0 allocated, Auto is checked and the
        // disabled box shows 12; with 64 allocated, Manual is checked and the box shows 64.
        // setValue clamps, so 8 allocated with 12 used would show 12.
        if (loaded && row.allocated != 0) {
            row.manual_radio->setChecked(true);
            row.auto_radio->setChecked(false);
            row.spin->setEnabled(true);
            update_widget_state(row.spin, true);
            row.spin->setValue(row.allocated);
        } else {
            // Qt ignores the unchecking of the checked button in an exclusive group, so it is the
            // next line that switches the pair; neither emits idClicked, so rbuttonclicked does
            // not run.
            row.manual_radio->setChecked(false);
            row.auto_radio->setChecked(true);
            row.spin->setValue(row.used);
            update_widget_state(row.spin, true);
            // After update_widget_state, which may have enabled the box: under Auto the number is
            // for display only.
            row.spin->setEnabled(false);
        }
    }
    for (QWidget* radio : {m_data_manual_radio, m_data_auto_radio, m_trigger_manual_radio, m_trigger_auto_radio,
                           m_sq_manual_radio, m_sq_auto_radio}) {
        update_widget_state(radio, true);
    }
    // Runs after the loops so that it has the last word: with Continuous storage the row of the
    // storage qualifier is off whatever the lock and the allocation say.
    if (m_sq_type_combo->currentText() == QLatin1String("Continuous")) {
        m_sq_manual_radio->setEnabled(false);
        m_sq_auto_radio->setEnabled(false);
        m_sq_spin->setEnabled(false);
    }
}

// Tints the controls that on_update asks update_widget_state about with false, the ones that stay
// editable in an unlocked power-up view. Outside that view the same lines put the application's
// palette and no sheet back, so the tint goes away when the view changes.
void KARV_CONFIG_WIDGET::apply_power_up_colouring()
{
    QPalette palette = QGuiApplication::palette();
    QString style_sheet;
    if (!m_tx_manager->is_empty() &&
        m_tx_manager->get_session()->is_power_up_view(m_tx_manager->get_current_instance_index())) {
        palette.setBrush(QPalette::All, QPalette::Base, QBrush(KARV_TINT_BRUSH.color()));
        style_sheet = QString::fromLatin1(POWER_UP_STYLE_SHEET);
    }
    // A disabled control is passed over and keeps the palette it last had.
    if (m_disable_sq_check->isEnabled()) {
        m_disable_sq_check->setPalette(palette);
    }
    for (QComboBox* combo : {m_trigger_position_combo, m_pattern_combo, m_level_combo}) {
        if (combo->isEnabled()) {
            combo->setPalette(palette);
            combo->view()->setStyleSheet(style_sheet);
        }
    }
}

#include "moc_karv_config_widget.cpp"
