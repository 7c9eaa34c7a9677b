// The setup view's checks before it offers or runs a node command.
#include <QMessageBox>
#include <vector>

#include "core/karv_tx_manager.h"
#include "view/karv_view.h"
#include "wend_tx_signal_nodes.h"

// Answers, from the manager's node rows, whether a command may run on the selection and which tap
// mode a row has. The grouping and width checks walk the rows, skip unselected ones and stop at
// the first row that forces a refusal. The grouping check also explains its refusal in a warning
// box, so calling it can interrupt the user. The tap mode tests share has_tap_mode, which judges a
// group by its descendants and not by the group's own row.
bool KARV_VIEW::can_group_selected_nodes()
{
    WEND_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(-1);
    const int count = m_tx_manager->get_node_count(-1);
    for (int row = 0; row < count; ++row) {
        int level = 0;
        if (!m_tx_manager->get_node_selection_status(row) ||
            !find_condition_level(row, &level, -3, m_tx_manager->get_last_trigger_level())) {
            continue;
        }
        const QString name = QString::fromLatin1(nodes->get_node_name(row));
        // The search starts at -3, and levels below 0 belong to the storage qualifier. Trigger
        // levels count from 0 inside and from 1 for the user, so level 2 is shown as 3.
        const QString text = level < 0
                                 ? QStringLiteral("Node %1 is a comparison group's member in the Storage Qualifier").arg(name)
                                 : QStringLiteral("Node %1 is a comparison group's member at trigger level %2")
                                       .arg(name)
                                       .arg(level + 1);
        QMessageBox::warning(this, QStringLiteral("Cannot group selected nodes"), text);
        return false;
    }
    return true;
}

bool KARV_VIEW::selected_groups_have_width(int width)
{
    // Stays false until a selected group passes, so a selection without groups is refused instead
    // of passing for want of a mismatch.
    bool any_group = false;
    const int count = m_tx_manager->get_node_count(-1);
    for (int row = 0; row < count; ++row) {
        if (!m_tx_manager->get_node_selection_status(row) || !m_tx_manager->is_group_node(row)) {
            continue;
        }
        if (m_tx_manager->get_num_leaf_children(row) != width) {
            return false;
        }
        any_group = true;
    }
    return any_group;
}

namespace {
// The row's own tap mode, or for a group whether every descendant has the mode.
bool has_tap_mode(KARV_TX_MANAGER* manager, int row, WEND_DATA_WIRE_TAP_MODE mode)
{
    WEND_DATA_NODE_DISPLAY_TYPE type = WEND_NTYPE_STANDALONE;
    manager->get_node(row, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    if (type != WEND_NTYPE_GROUP && type != WEND_NTYPE_NESTED_GROUP) {
        return manager->get_node_tap_mode(row, -1) == mode;
    }
    std::vector<int> descendants;
    manager->get_all_descendants(row, &descendants);
    // One descendant with another mode decides for the whole group. A group without descendants
    // passes, since nothing contradicts the mode.
    for (int descendant : descendants) {
        if (manager->get_node_tap_mode(descendant, -1) != mode) {
            return false;
        }
    }
    return true;
}
}  // namespace

bool KARV_VIEW::is_node_post_fitting(int row)
{
    return has_tap_mode(m_tx_manager, row, WEND_TAP_POST_FITTING);
}

bool KARV_VIEW::is_node_pre_synthesis(int row)
{
    return has_tap_mode(m_tx_manager, row, WEND_TAP_PRE_SYNTHESIS);
}
