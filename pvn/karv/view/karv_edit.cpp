/*
 * Edits one grid cell in place and writes the text back through the manager once the focus leaves.
 * The constructor records the instance, mode and row name it opened on, takes the starting text
 * and lays itself over the cell. The keys only drop the focus; focusOutEvent then compares text
 * and target with what was recorded, calls commit() if the text changed and the target did not,
 * and closes the editor. The view's m_edit refers to the open editor and is cleared on the way
 * out.
 */
#include "view/karv_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "core/karv_tx_manager.h"
#include "pellow.h"
#include "core/karv_number.h"
#include "view/karv_view.h"

namespace {
constexpr int k_first_level_column = 12;
constexpr int k_name_column = 2;
}  // namespace

KARV_EDIT::KARV_EDIT(KARV_VIEW* view, KARV_TX_MANAGER* manager, int node, int kind)
    : QLineEdit(view), m_view(view), m_tx_manager(manager), m_node(node), m_kind(kind),
      m_instance_index(manager->get_current_instance_index()), m_tx_instance(manager->get_tx_instance()),
      m_setup_mode(manager->is_setup_mode())
{
    m_node_name = node_name();
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_DeleteOnClose);
    setFrame(false);
    m_initial_text = make_initial_text();
    setText(m_initial_text);
    if (place_in_cell()) {
        setAlignment(m_kind == k_name_column ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        setFocus();
        setGeometry(m_geometry);
        show();
    } else {
        hide();
    }
}

KARV_EDIT::~KARV_EDIT()
{
    // Deletion can come after focusOutEvent has released the pointer, when the view may already
    // hold a newer editor; that one must stay.
    if (m_view->m_edit == this) {
        m_view->m_edit = nullptr;
    }
}

QString KARV_EDIT::make_initial_text()
{
    QString text;
    switch (m_kind) {
    case 1:
        m_tx_manager->get_node_alias(m_node, &text);
        return text;
    case 2:
        m_tx_manager->get_node(m_node, nullptr, &text, nullptr, nullptr, nullptr, nullptr, nullptr, 24, nullptr);
        return text;
    case 4:
        m_tx_manager->get_node(m_node, nullptr, nullptr, nullptr, nullptr, &text, nullptr, nullptr, 24, nullptr);
        return text;
    default:
        break;
    }
    // Level columns start at 12, so column 14 edits level 2.
    const int level = m_kind - k_first_level_column;
    if (m_node == -1) {
        const char* name = m_tx_manager->get_trigger_level_name(level);
        return name != nullptr ? QString::fromLocal8Bit(name) : QString();
    }
    QString pattern;
    bool representable = false;
    m_view->get_bus_condition_text(m_node, level, pattern, representable);
    KARV_NUMBER number(&pattern);
    // The result arrives through first when the call sets it, otherwise in the static m_result;
    // either way it is copied into a QString at once.
    char* first = nullptr;
    number.format_node_value(m_tx_manager, m_node, &first, representable, false, nullptr, level);
    return QString::fromLocal8Bit(first != nullptr ? first : KARV_NUMBER::m_result);
}

bool KARV_EDIT::place_in_cell()
{
    // Node 0 stands in grid row 3, and the level names, node -1, in row 1.
    const int row = m_node == -1 ? 1 : m_node + 3;
    QRect cell;
    if (!m_view->get_cell_rect(row, m_kind, &cell)) {
        return false;
    }
    int x1 = cell.left() + 2;
    int y1 = cell.top() + 2;
    int x2 = cell.right() - 3;
    int y2 = cell.bottom() - 3;
    if (m_kind == k_name_column && m_node >= 0) {
        // The name starts past its indent: a group head at depth 2 moves 2 * 30 + 21 = 81 pixels
        // right, less the one pixel by which the box then grows on each side.
        x1 += m_tx_manager->get_node_depth(m_node) * 30 + (m_view->is_group_head(m_node) ? 21 : 0);
        --x1;
        --y1;
        ++x2;
        ++y2;
    }
    // With y1 at 2 and y2 at 21, y1 becomes 11, so the editor covers just the lower half.
    if (m_node == -1 && !m_tx_manager->is_sequential_mode()) {
        // Outside sequential flow the level header's upper half holds its enable box.
        y1 = y2 - (y2 - y1 + 1) / 2;
    }
    m_geometry.setCoords(x1, y1, x2, y2);
    return true;
}

QString KARV_EDIT::node_name() const
{
    QString name;
    if (m_node >= 0) {
        m_tx_manager->get_node(m_node, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 24, nullptr);
    }
    return name;
}

bool KARV_EDIT::is_same_target() const
{
    // The row count is checked before the name, so a list that has shrunk is not asked for a row
    // past its end. For node -1 both names are empty and match.
    return m_tx_manager->get_current_instance_index() == m_instance_index &&
           m_tx_manager->get_tx_instance() == m_tx_instance && m_tx_manager->is_setup_mode() == m_setup_mode &&
           m_node < m_view->get_node_row_count() && node_name() == m_node_name;
}

void KARV_EDIT::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Taking the typed text as the initial one makes focusOutEvent see no change, so nothing
        // is committed.
        m_initial_text = text();
        clearFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        clearFocus();
        return;
    default:
        QLineEdit::keyPressEvent(event);
        return;
    }
}

void KARV_EDIT::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A message box of the commit takes the focus too: one commit per editor.
    if (m_closing) {
        return;
    }
    m_closing = true;
    // If the target has changed, the typed text is dropped without a message and the editor still
    // closes.
    if (text() != m_initial_text && is_same_target()) {
        commit();
    }
    if (m_view->m_edit == this) {
        m_view->m_edit = nullptr;
    }
    close();
}

// Each write is bracketed by begin_action and end_action. Aliases and names end with
// KARV_CHECK_COMPILATION_NONE, level names and conditions with KARV_CHECK_COMPILATION_POWER_UP.
void KARV_EDIT::commit()
{
    const QString typed = text();
    if (m_kind == 1) {
        m_tx_manager->begin_action(-1);
        m_tx_manager->set_node_alias(m_node, typed);
        m_tx_manager->end_action(KARV_CHECK_COMPILATION_NONE, -1);
    } else if (m_kind == k_name_column) {
        m_tx_manager->begin_action(-1);
        if (m_view->is_group_head(m_node)) {
            m_tx_manager->rename_group(m_node, typed);
        } else {
            m_tx_manager->rename_node(m_node, typed);
        }
        m_tx_manager->end_action(KARV_CHECK_COMPILATION_NONE, -1);
    } else if (m_node == -1) {
        m_tx_manager->begin_action(-1);
        m_tx_manager->set_trigger_level_name(typed, m_kind - k_first_level_column, -1);
        m_tx_manager->end_action(KARV_CHECK_COMPILATION_POWER_UP, -1);
    } else if (m_kind >= 9 && m_kind <= 21) {
        // This test comes before begin_action, so the early return leaves no action open.
        if (typed.size() > MAX_BUS_WIDTH) {
            // No bus is that wide: the text is refused before it is read as a value.
            MSG_O message;
            message.fill_args("The trigger condition is longer than %1!d! characters and was not applied.",
                              MAX_BUS_WIDTH);
            message.prompt();
            return;
        }
        QString pattern = typed;
        m_tx_manager->begin_action(-1);
        KARV_NUMBER number(&pattern);
        number.set_bus_trigger_condition(m_tx_manager, m_node, m_kind - k_first_level_column, -1);
        m_tx_manager->end_action(KARV_CHECK_COMPILATION_POWER_UP, -1);
        m_tx_manager->update_all_views(nullptr, 0x20000001);
    }
}
