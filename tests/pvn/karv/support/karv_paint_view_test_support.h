// The node grid painted on a recording device, with its cells and the texts drawn in them.
#pragma once

#include <QPainter>
#include <QRect>
#include <QString>
#include <QTabWidget>
#include <vector>

#include "support/karv_recording_paint_device.h"
#include "support/karv_view_test_support.h"

// Paints the grid into a recording device of the view's own size and hands back the drawing calls
// as records. A test takes a cell's rectangle and looks for records inside it, so both sides use
// view coordinates with the origin at the view's corner.
class KARV_PAINT_VIEW_TEST : public KARV_VIEW_TEST {
protected:
    std::vector<KARV_PAINT_RECORD> record()
    {
        KARV_RECORDING_PAINT_DEVICE device(view->width(), view->height());
        QPainter painter(&device);
        view->paint(&painter, view->rect());
        painter.end();
        return device.records();
    }
    QRect cell(int row, int column)
    {
        QRect r;
        EXPECT_TRUE(view->get_cell_rect(row, column, &r)) << row << "," << column;
        return r;
    }
    // The cell less 2 pixels on each side: a 20 x 16 cell leaves 16 x 12.
    QRect content(int row, int column) { return cell(row, column).adjusted(2, 2, -2, -2); }
    // The texts drawn with their baseline start inside the rectangle.
    static std::vector<QString> texts_in(const std::vector<KARV_PAINT_RECORD>& records, const QRect& r)
    {
        std::vector<QString> out;
        for (const KARV_PAINT_RECORD& record : records) {
            // A TEXT record's top-left is its mapped baseline point, rounded here to whole pixels.
            if (record.kind == KARV_PAINT_RECORD::TEXT && r.contains(record.rect.topLeft().toPoint())) {
                out.push_back(record.text);
            }
        }
        return out;
    }
    void show_data_tab()
    {
        QTabWidget* tabs = frame->get_layout_widget()->get_data_setup_tab_widget(-1);
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(0);
        view->resizeEvent(nullptr);
    }
};
