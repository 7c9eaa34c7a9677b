// The State Flow pane. Its stand-in body is in karv_state_widget_pending.cpp
// until the pane is built.
#pragma once

#include <QFrame>

class KARV_FRAME_WND;

class KARV_STATE_WIDGET : public QFrame {
    Q_OBJECT
public:
    KARV_STATE_WIDGET(QWidget* parent, int instance, KARV_FRAME_WND* frame);
};
