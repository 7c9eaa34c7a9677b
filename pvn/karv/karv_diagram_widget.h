// The State Diagram pane. Its stand-in body is in karv_diagram_widget_pending.cpp
// until the pane is built.
#pragma once

#include <QFrame>

class KARV_FRAME_WND;

class KARV_DIAGRAM_WIDGET : public QFrame {
    Q_OBJECT
public:
    KARV_DIAGRAM_WIDGET(QWidget* parent, int instance, KARV_FRAME_WND* frame);
};
