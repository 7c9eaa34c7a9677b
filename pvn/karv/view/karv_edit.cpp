#include "view/karv_edit.h"

#include <QFocusEvent>

#include "core/karv_tx_manager.h"
#include "view/karv_number.h"
#include "view/karv_view.h"

namespace {
constexpr int k_first_level_column = 12;
constexpr int k_name_column = 2;
}  // namespace

KARV_EDIT::KARV_EDIT(KARV_VIEW* view, KARV_TX_MANAGER* manager, int node, int kind)
    : QLineEdit(view), m_view(view), m_tx_manager(manager), m_node(node), m_kind(kind)
{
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
    const int level = m_kind - k_first_level_column;
    if (m_node == -1) {
        const char* name = m_tx_manager->get_trigger_level_name(level);
        return name != nullptr ? QString::fromLocal8Bit(name) : QString();
    }
    QString pattern;
    bool representable = false;
    m_view->get_bus_condition_text(m_node, level, pattern, representable);
    KARV_NUMBER number(&pattern);
    char* first = nullptr;
    number.format_node_value(m_tx_manager, m_node, &first, representable, false, nullptr, level);
    return QString::fromLocal8Bit(first != nullptr ? first : KARV_NUMBER::m_result);
}

bool KARV_EDIT::place_in_cell()
{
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
        x1 += m_tx_manager->get_node_depth(m_node) * 30 + (m_view->is_group_head(m_node) ? 21 : 0);
        --x1;
        --y1;
        ++x2;
        ++y2;
    }
    if (m_node == -1 && !m_tx_manager->is_sequential_mode()) {
        // Outside sequential flow the level header's upper half holds its enable box.
        y1 = y2 - (y2 - y1 + 1) / 2;
    }
    m_geometry.setCoords(x1, y1, x2, y2);
    return true;
}

// Keys and the commit of an edit come with in-place editing: until then leaving the
// editor closes it and changes nothing.
void KARV_EDIT::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (m_view->m_edit == this) {
        m_view->m_edit = nullptr;
    }
    close();
}
