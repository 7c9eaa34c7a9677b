/*
 * Builds the pane that shows an instance's flags, counters and runtime options, and keeps it in
 * step with the trigger manager. Data runs in a circle: a user's edit leaves a control as a signal
 * that goes straight to a setter slot of the manager, and on_update reads the manager's values
 * back into the controls. While on_update writes, the controls' signals are blocked, so a refresh
 * does not come back as an edit. The constructor has to create the controls before it connects
 * them, and fills them once itself.
 */
#include "trigger/karv_resources_widget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "trigger/karv_config_check_box.h"
#include "core/karv_frame_services.h"
#include "trigger/karv_int_combo_box.h"
#include "core/karv_internal_error.h"
#include "trigger/karv_state_flow_highlight.h"
#include "trigger/karv_state_pane_frame.h"
#include "trigger/karv_tree_widget.h"
#include "core/karv_tx_manager.h"
#include "malq_connect.h"
#include "core/karv_wheel_guard.h"

// A failed connection of the pane is an internal error quoting it.
#define KARV_CONNECT_OR_FAIL(sender, signal, receiver, slot, text) \
    KARV_ASSERT_TEXT(malq_safe_connect(sender, signal, receiver, slot), text)

// Creates the controls, wires them to the manager, then fills them. The frame's services are
// dereferenced without a check, so the frame passed in must already have them.
KARV_RESOURCES_WIDGET::KARV_RESOURCES_WIDGET(QWidget* parent, int instance, KARV_FRAME_WND* frame)
    : QFrame(parent),
      m_tx_manager(karv_frame_services(frame)->get_tx_manager()),
      m_instance(instance),
      m_frame_wnd(frame)
{
    QVBoxLayout* layout = karv_build_state_pane_frame(this);
    karv_add_state_pane_header(layout, QStringLiteral("Resources:"));

    // The lists and the check boxes sit in a scroll area that takes the remaining height, while
    // the header above stays in place. The scroll area owns the content widget once setWidget has
    // run.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 1);
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    scroll->setWidget(content);

    m_flag_combo = new KARV_INT_COMBO_BOX(0, 20);
    m_counter_combo = new KARV_INT_COMBO_BOX(0, 20);
    m_flag_list = new KARV_TREE_WIDGET(0, 1, true, instance, m_tx_manager, 0);
    m_counter_list = new KARV_TREE_WIDGET(1, 32, false, instance, m_tx_manager, 4294967295u);
    grid->addWidget(new QLabel(QStringLiteral("Flags:")), 0, 0);
    grid->addWidget(m_flag_combo, 0, 1);
    // Both lists span the four grid columns, whereas the labels and combo boxes use the first two.
    // The stretch on column 3 below takes up the spare width, so the combo boxes stay next to
    // their labels.
    grid->addWidget(m_flag_list, 1, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Counters:")), 2, 0);
    grid->addWidget(m_counter_combo, 2, 1);
    grid->addWidget(m_counter_list, 3, 0, 1, 4);

    auto* group = new QGroupBox(QStringLiteral("Configurable at runtime"));
    auto* checks = new QVBoxLayout(group);
    // Each check box is given its option here, so its toggled signal can name the option and one
    // manager slot serves all four boxes.
    m_configurable_goto_check_box = new KARV_CONFIG_CHECK_BOX(QStringLiteral("Goto state destinations"),
                                                              CRUM_FLOW_CONTROL_RUNTIME_CONFIG_GOTO_DESTINATION);
    m_configurable_value_check_box = new KARV_CONFIG_CHECK_BOX(QStringLiteral("Comparison values"),
                                                               CRUM_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_VALUE);
    m_configurable_comparison_check_box = new KARV_CONFIG_CHECK_BOX(
        QStringLiteral("Comparison operators"), CRUM_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_OPERATOR);
    m_configurable_logical_check_box = new KARV_CONFIG_CHECK_BOX(QStringLiteral("Logical operators"),
                                                                 CRUM_FLOW_CONTROL_RUNTIME_CONFIG_LOGICAL_OPERATOR);
    for (KARV_CONFIG_CHECK_BOX* box : {m_configurable_goto_check_box, m_configurable_value_check_box,
                                       m_configurable_comparison_check_box, m_configurable_logical_check_box}) {
        checks->addWidget(box);
    }
    grid->addWidget(group, 4, 0, 1, 3);
    grid->setColumnStretch(3, 1);

    m_flag_list->setEnabled(true);
    m_counter_list->setEnabled(true);
    // Has to follow the creation of the controls, because it is handed just the pane and not the
    // single widgets.
    KARV_WHEEL_GUARD::guard_children(this);

    // The setter slots take no instance number, unlike the getters used in on_update, which are
    // asked for m_instance. That is why on_update disables the combo boxes and check boxes when
    // karv_may_edit_state_flow refuses this instance.
    KARV_CONNECT_OR_FAIL(m_flag_combo, SIGNAL(current_count_changed(int)), m_tx_manager, SLOT(set_flag_count(int)),
                         "this->m_tx_manager->connect(this->m_flag_combo, SIGNAL(current_count_changed(int)), "
                         "SLOT(set_flag_count(int)))");
    // The column numbers in the signal names match the columns on_update fills: 0 is the name and
    // 1 the initial value of a flag.
    KARV_CONNECT_OR_FAIL(m_flag_list, SIGNAL(column_one_changed(int, int)), m_tx_manager,
                         SLOT(set_flag_initial_value(int, int)),
                         "this->m_tx_manager->connect(this->m_flag_list, SIGNAL(column_one_changed(int, int)), "
                         "SLOT(set_flag_initial_value(int, int)))");
    // The name is a pointer to the list's local text: only a direct call may read it.
    if (!malq_safe_connect(m_flag_list, SIGNAL(column_zero_changed(int, const QString*)), m_tx_manager,
                           SLOT(set_flag_name(int, const QString*)), Qt::DirectConnection)) {
        // Spelled out by hand because the macro has no argument for the connection type.
        MSG_INTERNAL_ERROR::report_and_continue(
            "this->m_tx_manager->connect(this->m_flag_list, SIGNAL(column_zero_changed(int, const QString *)), "
            "SLOT(set_flag_name(int, const QString *)))",
            "KARV", karv_source_name(__FILE__), __LINE__);
    }
    KARV_CONNECT_OR_FAIL(m_counter_combo, SIGNAL(current_count_changed(int)), m_tx_manager,
                         SLOT(set_counter_count(int)),
                         "this->m_tx_manager->connect(this->m_counter_combo, SIGNAL(current_count_changed(int)), "
                         "SLOT(set_counter_count(int)))");
    // A counter row has one column more than a flag row: 1 is the width here, and the initial
    // value moves to column 2.
    KARV_CONNECT_OR_FAIL(m_counter_list, SIGNAL(column_one_changed(int, int)), m_tx_manager,
                         SLOT(set_counter_width(int, int)),
                         "this->m_tx_manager->connect(this->m_counter_list, SIGNAL(column_one_changed(int, int)), "
                         "SLOT(set_counter_width(int, int)))");
    KARV_CONNECT_OR_FAIL(m_counter_list, SIGNAL(column_two_changed(int, UINT)), m_tx_manager,
                         SLOT(set_counter_initial_value(int, UINT)),
                         "this->m_tx_manager->connect(this->m_counter_list, SIGNAL(column_two_changed(int, UINT)), "
                         "SLOT(set_counter_initial_value(int, UINT)))");
    // The counter name also travels as a pointer to a string, so the connection is forced to be
    // direct for the same reason as the flag name's.
    if (!malq_safe_connect(m_counter_list, SIGNAL(column_zero_changed(int, const QString*)), m_tx_manager,
                           SLOT(set_counter_name(int, const QString*)), Qt::DirectConnection)) {
        MSG_INTERNAL_ERROR::report_and_continue(
            "this->m_tx_manager->connect(this->m_counter_list, SIGNAL(column_zero_changed(int, const QString *)), "
            "SLOT(set_counter_name(int, const QString *)))",
            "KARV", karv_source_name(__FILE__), __LINE__);
    }
    for (KARV_CONFIG_CHECK_BOX* box : {m_configurable_goto_check_box, m_configurable_value_check_box,
                                       m_configurable_comparison_check_box, m_configurable_logical_check_box}) {
        KARV_CONNECT_OR_FAIL(box, SIGNAL(toggled(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION, bool)), m_tx_manager,
                             SLOT(set_configurable(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION, bool)),
                             "this->m_tx_manager->connect(widget, SIGNAL(toggled(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_"
                             "OPTION, bool)), SLOT(set_configurable(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION, bool)))");
    }

    // Bit 0 of the hint is set, so this first call passes the test at the top of on_update. The
    // sender is not used there and may be null.
    on_update(nullptr, 1);
    karv_connect_state_pane(this, m_tx_manager);
}

// Reloads the whole pane from the manager when bit 0 of the hint is set: a hint of 3 reloads, a
// hint of 2 returns at once. Nothing typed is kept here, as the rows are thrown away and built
// again.
void KARV_RESOURCES_WIDGET::on_update(QObject*, int hint)
{
    if (!(hint & 0x1)) {
        return;
    }
    // Stays alive until the function returns, so it covers the lists, the combo boxes and the
    // check boxes alike.
    KARV_UPDATE_GUARD guard;
    // The controls' own signals stay quiet as well: without a trigger a setter would
    // stop the program before looking at g_updating.
    const QSignalBlocker flag_combo_blocker(m_flag_combo);
    const QSignalBlocker counter_combo_blocker(m_counter_combo);
    const QSignalBlocker flag_list_blocker(m_flag_list);
    const QSignalBlocker counter_list_blocker(m_counter_list);

    m_flag_combo->set_current_count(m_tx_manager->get_flag_count(m_instance));
    // The rows are rebuilt from index 0, which keeps row i equal to flag i. Clearing deletes the
    // old items, so no pointer to a row may be held across an update.
    m_flag_list->clear();
    for (int i = 0; i < m_tx_manager->get_flag_count(m_instance); ++i) {
        // Preset to 0 so that the cell has a defined number even if the getter leaves it
        // unwritten.
        int initial = 0;
        const char* name = m_tx_manager->get_flag_name(i, m_instance, &initial);
        auto* item = new QTreeWidgetItem;
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // A null name becomes an empty cell. The bytes are read in the local 8-bit encoding.
        item->setText(0, QString::fromLocal8Bit(name ? name : ""));
        // The list cuts a long name: the whole name is its tool tip.
        item->setToolTip(0, item->text(0));
        item->setText(1, QString::number(initial));
        // The last column is filled only when the manager reports a current value. Otherwise it
        // stays blank, which keeps "no value" apart from a real 0.
        int current = 0;
        if (m_tx_manager->get_flag_current_value(i, m_instance, &current)) {
            item->setText(2, QString::number(current));
        }
        // The item is complete before it joins the list, and from here on the list owns it.
        m_flag_list->addTopLevelItem(item);
    }

    m_counter_combo->set_current_count(m_tx_manager->get_counter_count(m_instance));
    // Same scheme as for the flags, with row i standing for counter i.
    m_counter_list->clear();
    for (int i = 0; i < m_tx_manager->get_counter_count(m_instance); ++i) {
        int width = 0;
        unsigned initial = 0;
        const char* name = m_tx_manager->get_counter_name(i, m_instance, &width, &initial);
        auto* item = new QTreeWidgetItem;
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setText(0, QString::fromLocal8Bit(name ? name : ""));
        item->setToolTip(0, item->text(0));
        item->setText(1, QString::number(width));
        // The initial value is unsigned, matching the UINT of column_two_changed, so large values
        // are not shown as negative.
        item->setText(2, QString::number(initial));
        int current = 0;
        if (m_tx_manager->get_counter_current_value(i, m_instance, &current)) {
            item->setText(3, QString::number(current));
        }
        m_counter_list->addTopLevelItem(item);
    }

    // Pairs each box with the option to ask for. The pairs must agree with those given to the
    // boxes in the constructor, or a box would show one option and change another.
    const struct {
        KARV_CONFIG_CHECK_BOX* box;
        CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option;
    } checks[] = {
        {m_configurable_goto_check_box, CRUM_FLOW_CONTROL_RUNTIME_CONFIG_GOTO_DESTINATION},
        {m_configurable_value_check_box, CRUM_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_VALUE},
        {m_configurable_comparison_check_box, CRUM_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_OPERATOR},
        {m_configurable_logical_check_box, CRUM_FLOW_CONTROL_RUNTIME_CONFIG_LOGICAL_OPERATOR},
    };
    // With an empty manager the lock mode alone decides, so the controls can be enabled although
    // there is no trigger yet.
    const bool editable = karv_may_edit_state_flow(m_tx_manager, m_instance);
    for (const auto& check : checks) {
        // Without the blocker, setChecked would send toggled to set_configurable and write back
        // the value that was just read.
        const QSignalBlocker blocker(check.box);
        // Without an active instance there is no trigger to ask.
        check.box->setChecked(!m_tx_manager->is_empty() && m_tx_manager->is_configurable(check.option, m_instance));
        check.box->setEnabled(editable);
    }
    // Just the combo boxes and check boxes follow this flag; the lists are left as the constructor
    // set them.
    m_flag_combo->setEnabled(editable);
    m_counter_combo->setEnabled(editable);
}

#undef KARV_CONNECT_OR_FAIL
