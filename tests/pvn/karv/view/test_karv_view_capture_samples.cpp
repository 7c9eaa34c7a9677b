// Every place that names a captured sample reads it as the rulers do, from the capture as it
// was taken: continuous, segmented (2 x 512, 4 x 256, 8 x 128 with the trigger early, centred
// and late in each segment) and storage-qualified with recorded discontinuities; as taken and
// after each setting for the next capture changes. Read against the test's own record of the
// capture: the rulers, the tool tips of rows 0 to 2, the time-bar strip at 0 and at the end
// position, the numbers Insert Time Bar takes, the list file and the header rows' heights.
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/karv_insert_time_bar_dlg.h"
#include "data/karv_time_dlg_controls.h"
#include "support/karv_capture_view_test_support.h"
#include "support/karv_list_file_test_support.h"
#include "support/karv_recording_paint_device.h"
#include "support/karv_value_ruler_reader.h"
#include "wend_tx_trigger.h"

namespace {

constexpr int DEPTH = 1024;

// The test's record of a capture: its segments with each one's trigger from the segment's
// start, or one trigger and the samples that follow a gap.
struct CAPTURE {
    std::string name;
    int segments = 1;
    std::vector<int> triggers;  // per segment, from its start
    std::vector<int> gaps;

    int size() const { return segments > 1 ? DEPTH / segments : 0; }
    // The segment (or stretch) and the number from its trigger of a sample or of the end
    // position, which belongs to the last segment.
    int segment(int s) const
    {
        if (segments > 1) {
            return std::min(s / size(), segments - 1);
        }
        return static_cast<int>(std::count_if(gaps.begin(), gaps.end(), [&](int g) { return g <= s; }));
    }
    int number(int s) const
    {
        const int k = segments > 1 ? segment(s) : 0;
        return s - k * size() - triggers[static_cast<size_t>(k)];
    }
    int sample_of(int k, int number) const { return k * size() + triggers[static_cast<size_t>(k)] + number; }
    // What a list file writes: segment/sample from the segment's start, or the number.
    QString listed(int s) const
    {
        return segments > 1 ? QStringLiteral("%1/%2").arg(segment(s)).arg(s - segment(s) * size())
                            : QString::number(number(s));
    }
};

std::vector<CAPTURE> captures()
{
    std::vector<CAPTURE> out;
    out.push_back({"continuous", 1, {300}, {}});
    for (int segments : {2, 4, 8}) {
        const int size = DEPTH / segments;
        // Each segment's trigger a little apart, as a device's are.
        const struct {
            const char* name;
            int base;
            int step;
        } positions[] = {{"start", size / 16, 1}, {"centre", size / 2, -1}, {"end", size - 1, -1}};
        for (const auto& p : positions) {
            CAPTURE c;
            c.name = std::to_string(segments) + " x " + std::to_string(size) + " " + p.name;
            c.segments = segments;
            for (int k = 0; k < segments; ++k) {
                c.triggers.push_back(p.base + p.step * (k % 3));
            }
            out.push_back(c);
        }
    }
    out.push_back({"storage-qualified", 1, {300}, {200, 500, 900}});
    return out;
}

class CaptureSamplesTest : public KARV_CAPTURE_VIEW_TEST {
protected:
    WEND_DATA_LOG* take(const CAPTURE& c)
    {
        // A log of its own each time, named by the trigger.
        WEND_DATA_LOG* log = karv_make_capture(manager, set, {karv_leaf_row("top|a")}, DEPTH,
                                               [](int, int s) { return s % 7 < 3; });
        EXPECT_NE(log, nullptr);
        if (log == nullptr) {
            return nullptr;
        }
        const bool segmented = c.segments > 1;
        manager->set_segmented_acquisition_mode(segmented);
        manager->set_storage_qualifier_type(QStringLiteral("Continuous"));
        manager->enable_data_discontinuities(false);
        if (segmented) {
            manager->set_number_of_segments(QString::number(c.segments));
            EXPECT_TRUE(log->set_data_segment_size(c.size()));
            for (int k = 0; k < c.segments; ++k) {
                EXPECT_TRUE(log->set_data_trigger_position(c.triggers[static_cast<size_t>(k)], k));
            }
        } else {
            EXPECT_TRUE(log->set_data_trigger_position(c.triggers[0]));
            log->set_gap_breaks(c.gaps);
        }
        set_bars({});
        view->resizeEvent(nullptr);
        call("on_fit_in_window");
        return log;
    }

    // Runs Insert Time Bar with the sample number typed; the dialog's sample label.
    QString insert(int typed)
    {
        QString label;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<KARV_INSERT_TIME_BAR_DLG*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            label = dialog->controls().sample_label->text();
            dialog->controls().sample_edit->setText(QString::number(typed));
            dialog->accept();
        });
        timer.start(0);
        call("on_insert_time_bar");
        EXPECT_FALSE(label.isEmpty()) << "no Insert Time Bar dialog opened";
        return label;
    }

    std::vector<QString> strip_texts()
    {
        KARV_RECORDING_PAINT_DEVICE device(view->width(), view->height());
        QPainter painter(&device);
        view->paint(&painter, view->rect());
        painter.end();
        QRect strip;
        EXPECT_TRUE(view->get_cell_rect(0, 23, &strip));
        std::vector<QString> out;
        for (const KARV_PAINT_RECORD& r : device.records()) {
            if (r.kind == KARV_PAINT_RECORD::TEXT && strip.adjusted(-40, -2, 40, 2).contains(r.rect.center().toPoint())) {
                out.push_back(r.text);
            }
        }
        return out;
    }
};

}  // namespace

TEST_F(CaptureSamplesTest, EveryReaderNamesTheSamplesAsTheCaptureWasTaken)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct AFTER {
        const char* name;
        std::function<void(const CAPTURE&)> change;
    };
    // The next capture's settings, one after the other, as the configuration panel sets them.
    const AFTER afters[] = {
        {"as taken", [](const CAPTURE&) {}},
        {"segmented switched",
         [&](const CAPTURE& c) {
             manager->set_segmented_acquisition_mode(c.segments <= 1);
             if (c.segments <= 1) {
                 manager->set_number_of_segments(QStringLiteral("4"));
             }
         }},
        {"depth 512", [&](const CAPTURE&) { manager->set_sample_depth(QStringLiteral("512")); }},
        {"segment count 8",
         [&](const CAPTURE&) {
             manager->set_segmented_acquisition_mode(true);
             manager->set_number_of_segments(QStringLiteral("8"));
         }},
        {"segmented off, transitional, discontinuities",
         [&](const CAPTURE&) {
             manager->set_segmented_acquisition_mode(false);
             manager->set_storage_qualifier_type(QStringLiteral("Transitional"));
             manager->enable_data_discontinuities(true);
         }},
    };
    for (const CAPTURE& c : captures()) {
        ASSERT_NE(take(c), nullptr) << c.name;
        const bool segmented = c.segments > 1;
        const bool segment_row = segmented || !c.gaps.empty();
        ASSERT_EQ(view->get_row_height(1) > 0, segment_row) << c.name << ": the capture's own segment row";
        const int heights[3] = {view->get_row_height(0), view->get_row_height(1), view->get_row_height(2)};
        for (const AFTER& a : afters) {
            SCOPED_TRACE(c.name + ", " + a.name);
            a.change(c);
            set_bars({});
            view->resizeEvent(nullptr);
            call("on_fit_in_window");
            ASSERT_EQ(view->get_sample_depth(), DEPTH);

            // The header rows keep their heights.
            EXPECT_EQ(view->get_row_height(0), heights[0]);
            EXPECT_EQ(view->get_row_height(1), heights[1]) << "the segment row follows the capture";
            EXPECT_EQ(view->get_row_height(2), heights[2]);

            // The tool tips of rows 1 and 2 at every sample, and the Value column's rulers and
            // the master time bar there.
            {
                std::unique_ptr<KARV_VALUE_RULER_READER> reader;
                if (segment_row) {
                    reader = std::make_unique<KARV_VALUE_RULER_READER>(view);
                    ASSERT_TRUE(reader->ready());
                }
                // The painted rulers at every sample as taken and in the last state; in between
                // at segment edges, triggers and every 16th sample (the tips everywhere).
                const bool every = &a == std::begin(afters) || &a == std::end(afters) - 1;
                int wrong = 0;
                for (int s = 0; s < DEPTH && wrong < 5; ++s) {
                    const QString segment = QString::number(c.segment(s));
                    const QString number = QString::number(c.number(s));
                    QStringList read = {view->sample_tool_tip_text(2, s)};
                    QStringList expected = {QStringLiteral("Sample ") + number};
                    if (segment_row) {
                        read << view->sample_tool_tip_text(1, s);
                        expected << QStringLiteral("Segment ") + segment;
                        if (every || s % 16 == 0 || s % 16 == 15 || c.number(s) == 0) {
                            read << reader->at(s);
                            expected << segment << number << segment << number;
                        }
                    }
                    if (read != expected) {
                        ++wrong;
                        ADD_FAILURE() << "sample " << s << " reads " << read.join(QLatin1String(" / ")).toStdString()
                                      << ", not " << expected.join(QLatin1String(" / ")).toStdString();
                    }
                }
            }

            // The time-bar strip, its tip and the bar's labels at 0 and at the end position.
            for (int s : {0, DEPTH}) {
                set_bars({s});
                const QString segment = QString::number(c.segment(s));
                const QString number = QString::number(c.number(s));
                QString sample_text;
                QString segment_text;
                view->get_time_bar_label(0, sample_text, &segment_text);
                EXPECT_EQ(sample_text, number) << "bar at " << s;
                // Its labels alone: the segment above the sample, or the sample.
                std::vector<QString> texts = strip_texts();
                std::vector<QString> expected = {number};
                if (segment_row) {
                    expected.push_back(segment);
                }
                std::sort(texts.begin(), texts.end());
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(texts, expected) << "bar at " << s;
                QRect strip;
                ASSERT_TRUE(view->get_cell_rect(0, 23, &strip));
                const QPoint on_bar(view->sample_to_x(s), strip.center().y());
                if (segment_row) {
                    EXPECT_EQ(segment_text, segment) << "bar at " << s;
                    EXPECT_EQ(view->strip_tool_tip_text(0, on_bar),
                              QStringLiteral("Segment %1, Sample %2").arg(segment, number));
                } else {
                    EXPECT_EQ(view->strip_tool_tip_text(0, on_bar), QStringLiteral("Sample ") + number);
                }
            }

            // Insert Time Bar: a number lands where the rulers show it, in the segment in the
            // middle of the view, which the dialog names; the whole capture shown, then only
            // the second segment.
            std::vector<std::pair<int, int>> windows = {{0, DEPTH}};
            if (segmented) {
                windows.push_back({c.size(), 2 * c.size()});
            }
            for (const auto& window : windows) {
                int zoom = 1, offset = 0, scroll = 0;
                KARV_VIEW::zoom_for_sample_range(window.first, window.second, &zoom, &offset, &scroll);
                view->m_zoom.set(zoom, 1);
                view->m_zoom_offset.set(offset, 1);
                view->limit_zoom_to_data(false);
                view->resizeEvent(nullptr);
                view->m_hscroll->setValue(scroll);
                const int k = c.segment((window.first + window.second) / 2);
                const int last = segmented ? std::min(DEPTH, (k + 1) * c.size() - (k + 1 < c.segments ? 1 : 0)) : DEPTH;
                const int lowest = c.number(segmented ? k * c.size() : 0);
                const int highest = segmented ? last - k * c.size() - c.triggers[static_cast<size_t>(k)] : DEPTH - c.triggers[0];
                for (int typed : {lowest, 0, highest}) {
                    set_bars({});
                    const QString label = insert(typed);
                    EXPECT_EQ(label, segmented ? QStringLiteral("Sample number in segment %1:").arg(k)
                                               : QStringLiteral("Sample number:"));
                    ASSERT_EQ(bars().size(), 1u) << "typed " << typed << " in segment " << k;
                    EXPECT_EQ(bars()[0], c.sample_of(segmented ? k : 0, typed)) << "typed " << typed;
                    EXPECT_EQ(view->sample_tool_tip_text(2, bars()[0]), QStringLiteral("Sample %1").arg(typed));
                }
            }
            call("on_fit_in_window");
            set_bars({});

            // The list file.
            const QString list = dir.filePath(QStringLiteral("list.txt"));
            ASSERT_TRUE(KARV_VIEW::write_list_file(view, list));
            bool segment_header = false;
            const QStringList labels = karv_list_file_labels(list, &segment_header);
            EXPECT_EQ(segment_header, segmented);
            EXPECT_EQ(labels.size(), DEPTH) << "one line per sample";
            int wrong = 0;
            for (int s = 0; s < DEPTH && wrong < 5; ++s) {
                const QString label = labels.value(s);
                if (label != c.listed(s)) {
                    ++wrong;
                    ADD_FAILURE() << "list file sample " << s << ": " << label.toStdString() << ", not "
                                  << c.listed(s).toStdString();
                }
            }
        }
    }
}
