#include "window/karv_splitter.h"

namespace {
const int g_splitter_type = qRegisterMetaType<KARV_SPLITTER*>("KARV_SPLITTER*");
}

KARV_SPLITTER::KARV_SPLITTER(QMap<int, KARV_SPLITTER*>* groups, int group, Qt::Orientation orientation,
                             QWidget* parent)
    : QSplitter(orientation, parent), m_group(group), m_groups(groups)
{
    connect(this, SIGNAL(splitterMoved(int, int)), this, SLOT(onSplitterMoved(int, int)));
    if (KARV_SPLITTER* hub = get_group_hub()) {
        connect(hub, SIGNAL(splitterMoved(KARV_SPLITTER*, int, int)), this,
                SLOT(moveSplitter(KARV_SPLITTER*, int, int)));
    }
}

KARV_SPLITTER* KARV_SPLITTER::get_group_hub()
{
    // A hub has no map: it only relays.
    if (!m_groups) {
        return nullptr;
    }
    auto found = m_groups->find(m_group);
    if (found == m_groups->end()) {
        found = m_groups->insert(m_group, new KARV_SPLITTER(nullptr, 0, Qt::Horizontal, nullptr));
    }
    return found.value();
}

void KARV_SPLITTER::onSplitterMoved(int pos, int index)
{
    if (KARV_SPLITTER* hub = get_group_hub()) {
        emit hub->splitterMoved(this, pos, index);
    }
}

void KARV_SPLITTER::moveSplitter(KARV_SPLITTER* sender, int pos, int index)
{
    // An empty page (one not shown has no panes) has no handle to move: it is sized when filled.
    if (sender == this || index <= 0 || index >= count()) {
        return;
    }
    // Blocked, so the follower does not relay the move again.
    const bool blocked = blockSignals(true);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int extent = horizontal ? width() : height();
    const int sender_extent = sender == nullptr ? extent : horizontal ? sender->width() : sender->height();
    if (extent != sender_extent && sender->count() == count()) {
        // A page not shown keeps the size it was last laid out at, where the same position
        // would part it elsewhere: it takes the parts of the page dragged, which it keeps once
        // laid out at that page's size.
        setSizes(sender->sizes());
    } else {
        QSplitter::moveSplitter(pos, index);
    }
    blockSignals(blocked);
}
