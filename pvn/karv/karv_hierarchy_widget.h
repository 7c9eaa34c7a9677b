// The Hierarchy Display pane. Its stand-in body is in karv_hierarchy_widget_pending.cpp
// until the pane is built.
#pragma once

#include <QFrame>

class KARV_FRAME_WND;
class QStandardItem;

class KARV_HIERARCHY_WIDGET : public QFrame {
    Q_OBJECT
public:
    KARV_HIERARCHY_WIDGET(QWidget* parent, int instance, KARV_FRAME_WND* frame);

    // True when the node's containing level is unchecked, which hides its row.
    bool find_item(const QString& name, QStandardItem* parent);
};
