// The JTAG Chain Configuration pane. Its stand-in body is in karv_jtag_widget_pending.cpp
// until the pane is built.
#pragma once

#include <QFrame>

class KARV_FRAME_WND;

class KARV_JTAG_WIDGET : public QFrame {
    Q_OBJECT
public:
    KARV_JTAG_WIDGET(QWidget* parent, KARV_FRAME_WND* frame);
};
