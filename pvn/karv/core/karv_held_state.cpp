/*
 * Sets a scroll bar's value at once if the range allows it, and otherwise leaves two connections
 * waiting: one tries again on each range change, the other gives up when the user scrolls.
 */
#include "core/karv_held_state.h"

#include <QScrollBar>
#include <algorithm>
#include <memory>
#include <vector>

void karv_restore_scroll_value(QScrollBar* bar, int value)
{
    bar->setValue(value);
    if (bar->value() == value) {
        return;
    }
    // The list is shared because it is filled after the lambdas are made; either one can then cut
    // both connections.
    auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
    const auto drop = [connections] {
        for (const QMetaObject::Connection& c : *connections) {
            QObject::disconnect(c);
        }
    };
    connections->push_back(QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, value, drop](int, int max) {
        // For a wanted 500, a range that grows to 300 shows 300 and waits on; at 600 it sets 500
        // and stops.
        bar->setValue(std::min(value, max));
        if (max >= value) {
            drop();
        }
    }));
    // setValue does not emit actionTriggered, so the restoring itself does not end the wait.
    connections->push_back(QObject::connect(bar, &QScrollBar::actionTriggered, bar, [drop](int) { drop(); }));
}
