/*
 * Builds a pane that edits one instance's state flow, either as one text for all states or as one
 * text per state, with the result of the last check beside its heading. Edits go to the manager
 * through the connections made in take_editor, and on_update brings in changes made elsewhere. A
 * rebuild runs hold, build_editors and restore in that order and passes the editors through a
 * KARV_HELD_STATE, so those with unchanged text survive. on_update also restarts a timer whose
 * on_timer checks the flow and writes the status line.
 */
#include "trigger/karv_state_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "trigger/karv_bool_combo_box.h"
#include "core/karv_frame_services.h"
#include "core/karv_held_state.h"
#include "core/karv_internal_error.h"
#include "trigger/karv_state_flow_highlight.h"
#include "trigger/karv_state_pane_frame.h"
#include "trigger/karv_state_text_edit.h"
#include "core/karv_tx_manager.h"
#include "malq_connect.h"
#include "core/karv_wheel_guard.h"
#include "pvnq_status_field.h"

KARV_STATE_WIDGET::KARV_STATE_WIDGET(QWidget* parent, int instance, KARV_FRAME_WND* frame, KARV_HELD_STATE* held)
    : QFrame(parent), m_instance(instance), m_frame_wnd(frame),
      m_tx_manager(karv_frame_services(frame)->get_tx_manager())
{
    QVBoxLayout* layout = karv_build_state_pane_frame(this);
    QHBoxLayout* header = karv_add_state_pane_header(layout, QStringLiteral("State Machine:"));
    header->addSpacing(6);
    // An error quoting a long name shows what fits, the whole line in its tool tip.
    m_status = new PVNQ_STATUS_FIELD;
    m_status->show_as_label();
    m_status->setFixedHeight(22);
    QPalette palette = m_status->palette();
    palette.setBrush(QPalette::Text, QBrush(Qt::red));
    m_status->setPalette(palette);
    header->addWidget(m_status, 1);

    m_scroll_area = new QScrollArea;
    m_scroll_area->setFrameShape(QFrame::NoFrame);
    m_scroll_area->setWidgetResizable(true);
    // build_editors reads m_tx_manager and m_instance, both set in the initializer list, and sets
    // m_unified itself.
    m_scroll_area->setWidget(build_editors(held));
    layout->addWidget(m_scroll_area, 1);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &KARV_STATE_WIDGET::on_timer);
    karv_connect_state_pane(this, m_tx_manager);
}

namespace {
// A text as an editor shows it: a line ends at its line feed alone.
QString editor_form(QString text)
{
    // A session text "a\r\nb" becomes "a\nb", which is what toPlainText gives for it. Without this
    // the two would never compare equal and the editor would be replaced although nothing changed.
    text.remove(QLatin1Char('\r'));
    return text;
}
}  // namespace

// The state is the key into held->editors, with -1 for the unified text. Held editors fit only if
// they were made in the mode m_unified now names, so build_editors sets m_unified before it calls
// this. A reused editor keeps the connections made when it was new, hence the return ahead of the
// connects.
KARV_STATE_TEXT_EDIT* KARV_STATE_WIDGET::take_editor(KARV_HELD_STATE* held, int state, const QString& text)
{
    if (held != nullptr && held->flow_held && held->flow_unified == m_unified) {
        const auto found = held->editors.find(state);
        auto* editor = found == held->editors.end() ? nullptr : static_cast<KARV_STATE_TEXT_EDIT*>(found->second.get());
        // A text changed meanwhile (an undo, a script) is the session's: a new editor shows it
        // from its start, with no history of the text it replaced.
        if (editor != nullptr && editor->toPlainText() == editor_form(text)) {
            // The map entry owns the editor, so it must let go before the erase or the erase would
            // delete it.
            found->second.release();
            held->editors.erase(found);
            editor->set_instance(m_instance);
            return editor;
        }
    }
    auto* editor = new KARV_STATE_TEXT_EDIT(m_tx_manager, m_instance, state);
    // Filled without telling the manager: the text is its own.
    QObject::disconnect(editor, &QTextEdit::textChanged, editor, &KARV_STATE_TEXT_EDIT::on_text_changed);
    editor->setPlainText(text);
    QObject::connect(editor, &QTextEdit::textChanged, editor, &KARV_STATE_TEXT_EDIT::on_text_changed);
    // The unified editor's signal carries the text alone, while a single state's also carries its
    // index, so each needs the slot of the same signature.
    if (state < 0) {
        KARV_ASSERT_TEXT(malq_safe_connect(editor, SIGNAL(text_changed(const QString&)), m_tx_manager,
                                           SLOT(set_unified_state_text(const QString&))),
                         "this->m_tx_manager->connect(widget, SIGNAL(text_changed(const QString &)), "
                         "SLOT(set_unified_state_text(const QString &)))");
    } else {
        KARV_ASSERT_TEXT(malq_safe_connect(editor, SIGNAL(text_changed(int, const QString&)), m_tx_manager,
                                           SLOT(set_state_text(int, const QString&))),
                         "this->m_tx_manager->connect(widget, SIGNAL(text_changed(int, const QString &)), "
                         "SLOT(set_state_text(int, const QString &)))");
    }
    return editor;
}

QWidget* KARV_STATE_WIDGET::build_editors(KARV_HELD_STATE* held)
{
    auto* container = new QWidget;
    auto* grid = new QGridLayout(container);
    auto* mode = new KARV_BOOL_COMBO_BOX("One window per state", "All states in one window");
    // Set before the signal is connected, so showing the current mode does not send it back to the
    // manager.
    mode->set_current_index(m_tx_manager->get_state_display_mode());
    KARV_WHEEL_GUARD::guard(mode);
    grid->addWidget(new QLabel(QStringLiteral("Display mode:")), 0, 0);
    grid->addWidget(mode, 0, 1);
    KARV_ASSERT_TEXT(malq_safe_connect(mode, SIGNAL(current_index_changed(bool)), m_tx_manager,
                                       SLOT(set_state_display_mode(bool))),
                     "this->m_tx_manager->connect(widget, SIGNAL(current_index_changed(bool)), "
                     "SLOT(set_state_display_mode(bool)))");

    // Without a state flow no text is asked for and the editors come up empty; shows_other_text
    // compares with an empty text in the same case.
    const bool empty = !karv_has_state_flow(m_tx_manager, m_instance);
    m_unified = m_tx_manager->get_state_display_mode();
    if (m_unified) {
        auto* box = new QVBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        box->addWidget(new QLabel(QStringLiteral("All States:")));
        QString text;
        if (!empty) {
            m_tx_manager->get_unified_state_text(&text, m_instance);
        }
        box->addWidget(take_editor(held, -1, text), 1);
        grid->addLayout(box, 1, 0, 1, 3);
        grid->setRowStretch(1, 1);
    } else {
        // The names decide how many editors there are. Row 0 holds the mode combo, so state 0 goes
        // into row 1 and is titled "State 1".
        const QStringList names = m_tx_manager->get_state_names(m_instance);
        for (int state = 0; state < names.size(); ++state) {
            auto* box = new QVBoxLayout;
            box->setContentsMargins(0, 0, 0, 0);
            box->setSpacing(0);
            // A state's name shows what fits, the whole name in its tool tip.
            auto* title = new PVNQ_STATUS_FIELD;
            title->show_as_label();
            title->set_status_text(QStringLiteral("State %1: %2").arg(state + 1).arg(names.at(state)));
            box->addWidget(title);
            QString body;
            if (!empty) {
                m_tx_manager->get_state_text(state, &body, m_instance);
            }
            box->addWidget(take_editor(held, state, body), 1);
            grid->addLayout(box, state + 1, 0, 1, 3);
            grid->setRowStretch(state + 1, 1);
        }
    }
    // The spare width goes to column 2, so the label and the combo stay compact while the editors
    // span all three columns.
    grid->setColumnStretch(2, 1);
    return container;
}

void KARV_STATE_WIDGET::on_update(QObject*, int hint)
{
    if (!(hint & 0x1)) {
        return;
    }
    // A reset rebuilds in any case. A content change does so only when an editor differs from the
    // session, so the user's own typing, which the manager already has, does not rebuild the
    // editor being typed in.
    if ((hint & KARV_HINT_RESET) || ((hint & KARV_HINT_CONTENT) && shows_other_text())) {
        KARV_UPDATE_GUARD guard;
        // The editors made anew keep the user's place and undo where their text is unchanged.
        KARV_HELD_STATE held;
        // hold has to come first: it takes the editors out of the container that the next line
        // deletes with its children, and it records the old display mode before build_editors
        // overwrites m_unified.
        hold(&held);
        delete m_scroll_area->takeWidget();
        m_scroll_area->setWidget(build_editors(&held));
        restore(&held);
    }
    // Each start begins the wait anew: updates at 0, 200 and 400 ms lead to one check at 900 ms.
    m_timer.start(500);
}

bool KARV_STATE_WIDGET::shows_other_text() const
{
    const bool empty = !karv_has_state_flow(m_tx_manager, m_instance);
    for (const KARV_STATE_TEXT_EDIT* editor : m_scroll_area->findChildren<KARV_STATE_TEXT_EDIT*>()) {
        QString text;
        if (!empty && editor->get_state_index() < 0) {
            m_tx_manager->get_unified_state_text(&text, m_instance);
        } else if (!empty) {
            m_tx_manager->get_state_text(editor->get_state_index(), &text, m_instance);
        }
        if (editor->toPlainText() != editor_form(text)) {
            return true;
        }
    }
    return false;
}

void KARV_STATE_WIDGET::hold(KARV_HELD_STATE* held)
{
    held->flow_held = true;
    held->flow_unified = m_unified;
    held->editors.clear();
    // findChildren returns a finished list, so taking editors out of the tree does not disturb the
    // loop. Once they have no parent, the map is their only owner.
    for (KARV_STATE_TEXT_EDIT* editor : m_scroll_area->findChildren<KARV_STATE_TEXT_EDIT*>()) {
        editor->setParent(nullptr);
        held->editors[editor->get_state_index()].reset(editor);
    }
    held->flow_scroll = m_scroll_area->verticalScrollBar()->value();
}

// Call it after build_editors has taken the editors it can use, because clearing the map deletes
// those left. The scroll value is applied only if the mode is the same, as a position in one
// layout means nothing in the other.
void KARV_STATE_WIDGET::restore(KARV_HELD_STATE* held)
{
    held->editors.clear();
    if (held->flow_held && held->flow_unified == m_unified) {
        karv_restore_scroll_value(m_scroll_area->verticalScrollBar(), held->flow_scroll);
    }
}

void KARV_STATE_WIDGET::on_timer()
{
    if (!karv_has_state_flow(m_tx_manager, m_instance)) {
        return;
    }
    m_tx_manager->check_state_machine(&m_error, m_instance);
    m_status->set_status_text(karv_state_machine_error_text(m_error, m_tx_manager->get_state_display_mode()));
}
