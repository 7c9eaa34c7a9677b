// A one-pixel separator line between the layout's areas.
#pragma once

#include <QFrame>

class KARV_LINE_WIDGET : public QFrame {
public:
    KARV_LINE_WIDGET(int line_width, int mid_line_width, QWidget* parent) : QFrame(parent)
    {
        setFrameStyle(QFrame::HLine | QFrame::Sunken);
        setLineWidth(line_width);
        setMidLineWidth(mid_line_width);
        setMaximumHeight(1);
    }
};
