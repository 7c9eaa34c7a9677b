// One node row of the current node list as a find target: its text is the node's full
// name; finding it shows and selects the row.
#pragma once

#include <QByteArray>

#include "brik_find.h"

class KARV_FRAME_WND;
class KARV_VIEW;

class KARV_FIND_TARGET : public BRIK_FIND_TARGET {
public:
    KARV_FIND_TARGET(KARV_FRAME_WND* frame, KARV_VIEW* view, int node);
    ~KARV_FIND_TARGET() override;

    // The node's name as 8-bit text, kept until the next call.
    const char* get_text() override;
    void select() override;

    int get_node() const { return m_node; }

private:
    KARV_FRAME_WND* m_frame;
    KARV_VIEW* m_view;
    int m_node;
    QByteArray m_text;
};
