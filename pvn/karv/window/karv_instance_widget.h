// The Instance Manager pane. Its stand-in body is in karv_instance_widget_pending.cpp
// until the pane is built.
#pragma once

#include <QFrame>

class KARV_FRAME_WND;

class KARV_INSTANCE_WIDGET : public QFrame {
    Q_OBJECT
public:
    KARV_INSTANCE_WIDGET(QWidget* parent, KARV_FRAME_WND* frame);

public slots:
    void on_sel_change_instance_tab(int index);
};
