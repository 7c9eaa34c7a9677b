// The Object Library pane. Its stand-in body is in karv_operator_widget_pending.cpp
// until the pane is built.
#pragma once

#include <QFrame>

class KARV_FRAME_WND;

class KARV_OPERATOR_WIDGET : public QFrame {
    Q_OBJECT
public:
    explicit KARV_OPERATOR_WIDGET(QWidget* parent);
};
