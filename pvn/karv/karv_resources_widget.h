// The Resources pane. Its stand-in body is in karv_resources_widget_pending.cpp
// until the pane is built.
#pragma once

#include <QFrame>

class KARV_FRAME_WND;

class KARV_RESOURCES_WIDGET : public QFrame {
    Q_OBJECT
public:
    KARV_RESOURCES_WIDGET(QWidget* parent, int instance, KARV_FRAME_WND* frame);
};
