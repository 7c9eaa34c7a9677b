/*
 * Builds the state diagram pane and refreshes it from m_tx_manager. The combo sends the user's
 * count to set_state_count, and on_update brings the manager's values back under a guard. A
 * refresh first settles the number of rows, then clears the records, fills in names and gotos,
 * marks the reached states and last the current one; each step relies on the rows and links made
 * before it. Row 0 of the list comes before the states, so state index n is shown in row n + 1.
 */
#include "trigger/karv_diagram_widget.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/karv_frame_services.h"
#include "core/karv_globals.h"
#include "trigger/karv_int_combo_box.h"
#include "core/karv_internal_error.h"
#include "trigger/karv_state.h"
#include "trigger/karv_state_flow_highlight.h"
#include "trigger/karv_state_list_widget.h"
#include "trigger/karv_state_pane_frame.h"
#include "core/karv_tx_manager.h"
#include "malq_connect.h"
#include "core/karv_wheel_guard.h"

KARV_DIAGRAM_WIDGET::KARV_DIAGRAM_WIDGET(QWidget* parent, int instance, KARV_FRAME_WND* frame)
    : QFrame(parent), m_instance(instance), m_frame_wnd(frame),
      m_tx_manager(karv_frame_services(frame)->get_tx_manager())
{
    QVBoxLayout* layout = karv_build_state_pane_frame(this);
    karv_add_state_pane_header(layout, QStringLiteral("State Diagram:"));

    auto* grid = new QGridLayout;
    grid->setContentsMargins(7, 7, 7, 7);
    grid->setSpacing(6);
    m_state_count_combo = new KARV_INT_COMBO_BOX(1, 20);
    KARV_WHEEL_GUARD::guard(m_state_count_combo);
    m_current_state = new QLineEdit;
    m_current_state->setReadOnly(true);
    m_current_state->setPalette(KARV_TRANSPARENT_BASE_PALETTE);
    grid->addWidget(new QLabel(QStringLiteral("Number of states:")), 0, 0);
    grid->addWidget(m_state_count_combo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Current state:")), 1, 0);
    grid->addWidget(m_current_state, 1, 1);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    KARV_ASSERT_TEXT(malq_safe_connect(m_state_count_combo, SIGNAL(current_count_changed(int)), m_tx_manager,
                                       SLOT(set_state_count(int))),
                     "this->m_tx_manager->connect(this->m_state_count_combo, SIGNAL(current_count_changed(int)), "
                     "SLOT(set_state_count(int)))");

    karv_add_state_pane_separator(layout);
    m_state_list = new KARV_STATE_LIST_WIDGET;
    m_state_list->setFrameShape(QFrame::NoFrame);
    m_state_list->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_state_list, 1);

    // Fills the pane at once; bit 0x1 gets the call past the first test of on_update. All three
    // widgets must exist by now, since on_update uses them unchecked.
    on_update(nullptr, 0x10000001);
    karv_connect_state_pane(this, m_tx_manager);
}

void KARV_DIAGRAM_WIDGET::on_update(QObject*, int hint)
{
    if (!(hint & 0x1)) {
        return;
    }
    // No painting until the rows, links and marks agree again.
    m_state_list->setUpdatesEnabled(false);
    {
        // The combo's own signal must not reach set_state_count as an edit.
        KARV_UPDATE_GUARD guard;
        const int state_count = m_tx_manager->get_state_count(m_instance);
        // A flow of more than 20 states leaves the combo on its previous entry.
        m_state_count_combo->set_current_count(state_count);
        // The rows are rebuilt on a reset or a changed count, otherwise reused. Five states need
        // six rows.
        if ((hint & KARV_HINT_RESET) || m_state_list->count() != state_count + 1) {
            m_state_list->clear_rows();
            for (int row = 0; row < state_count + 1; ++row) {
                m_state_list->add_row();
            }
        }
        KARV_ASSERT_TEXT(m_state_list->count() - 1 == state_count, "this->m_state_list->count() - 1 == state_count");
        // The gotos are appended further down, so links left from the last refresh would pile up.
        // Row 0 is no state and is skipped.
        for (int row = 1; row < m_state_list->count(); ++row) {
            KARV_STATE* record = m_state_list->get_state(row);
            record->reached = false;
            record->successors.clear();
        }
        // Without a flow object the default names stand and no state has a body.
        const bool has_flow = karv_has_state_flow(m_tx_manager, m_instance);
        const QStringList names = m_tx_manager->get_state_names(m_instance);
        QStringList bodies;
        for (int state = 0; state < state_count; ++state) {
            // Stays empty without a flow, but is still appended, so that the index in bodies
            // remains the state index.
            QString body;
            if (has_flow) {
                m_tx_manager->get_state_text(state, &body, m_instance);
            }
            bodies.append(body);
            // value() gives an empty text, not an invalid access, if there are fewer names than
            // states.
            m_state_list->item(state + 1)->setText(names.value(state));
        }
        const QVector<QVector<int>> gotos = karv_scan_gotos(bodies, names);
        for (int state = 0; state < state_count; ++state) {
            // Targets are state indexes from 0: a goto to index 2 links to the record of row 3.
            for (int target : gotos.at(state)) {
                m_state_list->get_state(state + 1)->successors.append(m_state_list->get_state(target + 1));
            }
        }
        KARV_ASSERT_TEXT(m_state_list->count() > 1, "this->m_state_list->count() > 1");
        // Starts at the first state, and only after all links are in place.
        karv_mark_reached(m_state_list->get_state(1));

        // Any negative value becomes -1, so that current + 1 below selects row 0 when there is no
        // current state.
        const int current = qMax(-1, m_tx_manager->get_state_current_value(m_instance));
        if (current < 0) {
            m_current_state->clear();
        } else {
            // The default name, which stands without a flow: index 2 is shown as "State 3: ST3".
            QString name = QStringLiteral("ST%1").arg(current + 1);
            if (has_flow) {
                m_tx_manager->get_state_name(current, &name, m_instance);
            }
            m_current_state->setText(QStringLiteral("State %1: %2").arg(current + 1).arg(name));
        }
        for (int row = 0; row < m_state_list->count(); ++row) {
            m_state_list->get_state(row)->current = row == current + 1;
        }
        m_state_count_combo->setEnabled(karv_may_edit_state_flow(m_tx_manager, m_instance));
    }
    m_state_list->setUpdatesEnabled(true);
    // The record fields are set directly, without notice to the list, so the repaint is asked for
    // here.
    m_state_list->viewport()->update();
}
