// The Value column's rulers and the master time bar, read at any sample: the view shows one
// time bar, the master, moved to each sample asked for, and the rulers are painted on a
// recording device.
#pragma once

#include <QPainter>
#include <QRect>
#include <QStringList>
#include <gtest/gtest.h>

#include "support/karv_recording_paint_device.h"
#include "view/karv_view.h"

class KARV_VALUE_RULER_READER {
public:
    explicit KARV_VALUE_RULER_READER(KARV_VIEW* view) : m_view(view), m_device(view->width(), view->height())
    {
        m_view->delete_all_time_bars();
        EXPECT_TRUE(m_view->add_time_bar(0));
        // The Value column shows with a time bar.
        m_view->resizeEvent(nullptr);
        m_ready = m_view->get_cell_rect(1, 22, &m_rulers[1]) && m_view->get_cell_rect(2, 22, &m_rulers[2]);
        EXPECT_TRUE(m_ready) << "no Value column rulers";
        m_painter.begin(&m_device);
    }
    ~KARV_VALUE_RULER_READER()
    {
        m_painter.end();
        m_view->delete_all_time_bars();
        m_view->resizeEvent(nullptr);
    }
    KARV_VALUE_RULER_READER(const KARV_VALUE_RULER_READER&) = delete;
    KARV_VALUE_RULER_READER& operator=(const KARV_VALUE_RULER_READER&) = delete;

    bool ready() const { return m_ready; }
    // The segment (or stretch) ruler's label and the sample ruler's label ("none" where none
    // is drawn), then the master time bar's segment and sample texts.
    QStringList at(int sample)
    {
        m_view->m_timebars[0] = sample;
        QStringList read;
        for (int row = 1; row <= 2; ++row) {
            m_device.records().clear();
            m_view->paint_sample_ruler(m_rulers[row], &m_painter, 22, row);
            const std::vector<QString> texts = m_device.texts();
            read << (texts.empty() ? QStringLiteral("none") : texts.front());
        }
        QString bar_sample;
        QString bar_segment;
        m_view->get_time_bar_label(0, bar_sample, &bar_segment);
        return read << bar_segment << bar_sample;
    }

private:
    KARV_VIEW* m_view;
    KARV_RECORDING_PAINT_DEVICE m_device;
    QPainter m_painter;
    QRect m_rulers[3];
    bool m_ready = false;
};
