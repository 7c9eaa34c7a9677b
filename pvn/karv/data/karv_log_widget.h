// The Data Log pane. Its stand-in body is in karv_log_widget_pending.cpp
// until the pane is built.
#pragma once

#include <QFrame>

class KARV_FRAME_WND;

class KARV_LOG_WIDGET : public QFrame {
    Q_OBJECT
public:
    KARV_LOG_WIDGET(QWidget* parent, int instance, KARV_FRAME_WND* frame);
};
