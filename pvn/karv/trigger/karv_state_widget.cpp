#include "trigger/karv_state_widget.h"

#include <QAbstractTextDocumentLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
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

KARV_STATE_WIDGET::KARV_STATE_WIDGET(QWidget* parent, int instance, KARV_FRAME_WND* frame)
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
    m_scroll_area->setWidget(build_editors());
    layout->addWidget(m_scroll_area, 1);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &KARV_STATE_WIDGET::on_timer);
    karv_connect_state_pane(this, m_tx_manager);
}

namespace {
// Fills an editor without telling the manager.
void fill_editor(KARV_STATE_TEXT_EDIT* editor, const QString& text)
{
    QObject::disconnect(editor, &QTextEdit::textChanged, editor, &KARV_STATE_TEXT_EDIT::on_text_changed);
    editor->setPlainText(text);
    QObject::connect(editor, &QTextEdit::textChanged, editor, &KARV_STATE_TEXT_EDIT::on_text_changed);
}
}  // namespace

QWidget* KARV_STATE_WIDGET::build_editors()
{
    auto* container = new QWidget;
    auto* grid = new QGridLayout(container);
    auto* mode = new KARV_BOOL_COMBO_BOX("One window per state", "All states in one window");
    mode->set_current_index(m_tx_manager->get_state_display_mode());
    KARV_WHEEL_GUARD::guard(mode);
    grid->addWidget(new QLabel(QStringLiteral("Display mode:")), 0, 0);
    grid->addWidget(mode, 0, 1);
    KARV_ASSERT_TEXT(malq_safe_connect(mode, SIGNAL(current_index_changed(bool)), m_tx_manager,
                                       SLOT(set_state_display_mode(bool))),
                     "this->m_tx_manager->connect(widget, SIGNAL(current_index_changed(bool)), "
                     "SLOT(set_state_display_mode(bool)))");

    const bool empty = !karv_has_state_flow(m_tx_manager, m_instance);
    m_unified = m_tx_manager->get_state_display_mode();
    if (m_unified) {
        auto* box = new QVBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        box->addWidget(new QLabel(QStringLiteral("All States:")));
        auto* editor = new KARV_STATE_TEXT_EDIT(m_tx_manager, m_instance, -1);
        QString text;
        if (!empty) {
            m_tx_manager->get_unified_state_text(&text, m_instance);
        }
        fill_editor(editor, text);
        box->addWidget(editor, 1);
        KARV_ASSERT_TEXT(malq_safe_connect(editor, SIGNAL(text_changed(const QString&)), m_tx_manager,
                                           SLOT(set_unified_state_text(const QString&))),
                         "this->m_tx_manager->connect(widget, SIGNAL(text_changed(const QString &)), "
                         "SLOT(set_unified_state_text(const QString &)))");
        grid->addLayout(box, 1, 0, 1, 3);
        grid->setRowStretch(1, 1);
    } else {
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
            auto* editor = new KARV_STATE_TEXT_EDIT(m_tx_manager, m_instance, state);
            QString body;
            if (!empty) {
                m_tx_manager->get_state_text(state, &body, m_instance);
            }
            fill_editor(editor, body);
            box->addWidget(editor, 1);
            KARV_ASSERT_TEXT(malq_safe_connect(editor, SIGNAL(text_changed(int, const QString&)), m_tx_manager,
                                               SLOT(set_state_text(int, const QString&))),
                             "this->m_tx_manager->connect(widget, SIGNAL(text_changed(int, const QString &)), "
                             "SLOT(set_state_text(int, const QString &)))");
            grid->addLayout(box, state + 1, 0, 1, 3);
            grid->setRowStretch(state + 1, 1);
        }
    }
    grid->setColumnStretch(2, 1);
    return container;
}

void KARV_STATE_WIDGET::on_update(QObject*, int hint)
{
    if (!(hint & 0x1)) {
        return;
    }
    if (hint & KARV_HINT_RESET) {
        KARV_UPDATE_GUARD guard;
        // The editors made anew keep the user's place and undo where their text is unchanged.
        KARV_HELD_STATE held;
        hold(&held);
        delete m_scroll_area->takeWidget();
        m_scroll_area->setWidget(build_editors());
        restore(&held);
    }
    m_timer.start(500);
}

void KARV_STATE_WIDGET::hold(KARV_HELD_STATE* held)
{
    held->flow_held = true;
    held->flow_unified = m_unified;
    held->editors.clear();
    for (KARV_STATE_TEXT_EDIT* editor : m_scroll_area->findChildren<KARV_STATE_TEXT_EDIT*>()) {
        KARV_HELD_EDITOR& kept = held->editors[editor->get_state_index()];
        const QTextCursor cursor = editor->textCursor();
        kept.position = cursor.position();
        kept.anchor = cursor.anchor();
        kept.vertical = editor->verticalScrollBar()->value();
        kept.horizontal = editor->horizontalScrollBar()->value();
        QTextDocument* document = editor->document();
        // Its layout draws for the editor's viewport, which goes with the editor.
        document->documentLayout()->setPaintDevice(nullptr);
        document->setParent(nullptr);
        kept.document.reset(document);
    }
    held->flow_scroll = m_scroll_area->verticalScrollBar()->value();
}

void KARV_STATE_WIDGET::restore(KARV_HELD_STATE* held)
{
    if (!held->flow_held || held->flow_unified != m_unified) {
        held->editors.clear();
        return;
    }
    for (KARV_STATE_TEXT_EDIT* editor : m_scroll_area->findChildren<KARV_STATE_TEXT_EDIT*>()) {
        const auto found = held->editors.find(editor->get_state_index());
        // A text changed meanwhile (an undo, a script) is the session's: the editor shows it
        // from its start, with no history of the text it replaced.
        if (found == held->editors.end() || !found->second.document ||
            found->second.document->toPlainText() != editor->toPlainText()) {
            continue;
        }
        KARV_HELD_EDITOR& kept = found->second;
        editor->adopt_document(kept.document.release());
        QTextCursor cursor(editor->document());
        cursor.setPosition(kept.anchor);
        cursor.setPosition(kept.position, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        karv_restore_scroll_value(editor->verticalScrollBar(), kept.vertical);
        karv_restore_scroll_value(editor->horizontalScrollBar(), kept.horizontal);
    }
    held->editors.clear();
    karv_restore_scroll_value(m_scroll_area->verticalScrollBar(), held->flow_scroll);
}

void KARV_STATE_WIDGET::on_timer()
{
    if (!karv_has_state_flow(m_tx_manager, m_instance)) {
        return;
    }
    m_tx_manager->check_state_machine(&m_error, m_instance);
    m_status->set_status_text(karv_state_machine_error_text(m_error, m_tx_manager->get_state_display_mode()));
}
