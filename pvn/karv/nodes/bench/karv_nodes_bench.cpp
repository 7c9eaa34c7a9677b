// The node queries of one repaint of the setup grid: 60 visible rows of a trigger of
// 128 groups of 32 members (4,224 rows), each row asked get_node, the five cursor enables
// with their partial state and the tap mode. Every scroll position is painted, with every
// group expanded and then with every group collapsed (60 group rows a repaint); the
// slowest and the mean repaint are printed beside the goal.
#include <QApplication>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"
#include "nodes/karv_node.h"
#include "core/karv_tx_manager.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {

using CLOCK = std::chrono::steady_clock;

constexpr int GROUPS = 128;
constexpr int WIDTH = 32;
constexpr int VISIBLE = 60;
constexpr double GOAL_MS = 2.0;

// What the painter reads of one row; summed so the work is not optimised away.
int paint_row(KARV_TX_MANAGER* manager, int row)
{
    WEND_DATA_NODE_DISPLAY_TYPE display = WEND_NTYPE_STANDALONE;
    QString name, alias, port;
    WEND_DATA_SIGNAL_TYPE type = WEND_STYPE_NONE;
    bool data = false, trigger = false;
    WEND_DATA_TRIGGER_CONDITION condition = WEND_CTYPE_DISABLED;
    manager->get_node(row, &display, &name, &type, &alias, &port, &data, &trigger, 0, &condition);
    const KARV_NODE node(manager, manager->get_nodes(-1), row);
    bool partial = false;
    int sum = display + name.size() + condition;
    sum += node.is_data_enabled(&partial) + partial;
    sum += node.is_trigger_enabled(&partial, 0) + partial;
    sum += node.is_storage_enabled(&partial) + partial;
    sum += node.is_transition_enabled(&partial) + partial;
    sum += node.is_inverted(&partial) + partial;
    sum += node.get_tap_mode();
    return sum;
}

// Paints every scroll position of the visible rows; true when the slowest met the goal.
bool paint_all(KARV_TX_MANAGER* manager, const std::vector<int>& visible, const char* what)
{
    double worst_ms = 0.0, total_ms = 0.0;
    int paints = 0;
    long checksum = 0;
    for (size_t top = 0; top + VISIBLE <= visible.size(); top += VISIBLE / 2) {
        const auto start = CLOCK::now();
        for (size_t i = top; i < top + VISIBLE; ++i) {
            checksum += paint_row(manager, visible[i]);
        }
        const double ms = std::chrono::duration<double, std::milli>(CLOCK::now() - start).count();
        worst_ms = std::max(worst_ms, ms);
        total_ms += ms;
        ++paints;
    }
    std::printf("%s: repaint of %d rows: slowest %.3f ms, mean %.3f ms over %d positions (goal < %.1f ms) %s\n", what,
                VISIBLE, worst_ms, total_ms / paints, paints, GOAL_MS, worst_ms < GOAL_MS ? "ok" : "MISSED");
    std::printf("checksum %ld\n", checksum);
    return worst_ms < GOAL_MS;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    KARV_FRAME_WND frame;
    KARV_LAYOUT_WIDGET layout(&frame);
    KARV_TX_MANAGER* manager = frame.get_tx_manager();
    manager->set_layout_widget(&layout);
    auto* session = new WEND_TX_SESSION(nullptr, false);
    session->create_session("bench.lmq");
    manager->m_tx_session = session;
    manager->set_instance(0);

    WEND_TX_TRIGGER* trigger = manager->m_tx_trigger;
    const auto build_start = CLOCK::now();
    for (int g = 0; g < GROUPS; ++g) {
        for (int bit = WIDTH - 1; bit >= 0; --bit) {
            const std::string name = "cpu|bus" + std::to_string(g) + "[" + std::to_string(bit) + "]";
            trigger->insert_node(name.c_str(), WEND_STYPE_REGISTERED, (g + bit) % 7 ? 2 : 0, false);
        }
    }
    for (int g = 0; g < GROUPS; ++g) {
        trigger->group_node(g * (WIDTH + 1), g * (WIDTH + 1) + WIDTH - 1, false);
    }
    // Half-set groups make the partial queries walk every member.
    for (int row = 0; row < trigger->get_node_count(); row += 3) {
        trigger->set_node_capture_type(row, WEND_CTYPE_TRIGGER);
        trigger->set_node_transition_enabled(row, true);
    }
    const double build_s = std::chrono::duration<double>(CLOCK::now() - build_start).count();

    const int rows = manager->get_node_count();
    std::printf("trigger of %d rows (%d groups of %d) built in %.2f s\n", rows, GROUPS, WIDTH, build_s);
    std::vector<int> visible;
    for (int row = 0; row < rows; ++row) {
        visible.push_back(row);
    }
    bool ok = paint_all(manager, visible, "expanded");
    visible.clear();
    for (int g = 0; g < GROUPS; ++g) {
        if (trigger->is_node_expanded(g * (WIDTH + 1))) {
            trigger->toggle_node(g * (WIDTH + 1));
        }
        visible.push_back(g * (WIDTH + 1));
    }
    ok = paint_all(manager, visible, "collapsed") && ok;
    manager->set_layout_widget(nullptr);
    return ok ? 0 : 1;
}
