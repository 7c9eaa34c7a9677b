// What the node grid paints: header texts, level headers, icons, the name tree, condition
// texts and placeholders on a recording device, and fills and colours on an image.
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <algorithm>

#include "core/karv_globals.h"
#include "malq_resources.h"
#include "nodes/karv_hierarchy_widget.h"
#include "support/karv_recording_paint_device.h"
#include "support/karv_capture_view_test_support.h"
#include "support/karv_paint_view_test_support.h"
#include "view/karv_draw_text.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"

namespace {
// Two ways to look at a paint: record() returns the drawing calls, for texts, icons and lines, and
// render() returns pixels, for fills and tints. Node n lies in grid row n + 3, under three header
// rows, and trigger level k in column 12 + k.
class ViewPaintTest : public KARV_PAINT_VIEW_TEST {
protected:
    void TearDown() override
    {
        // Set by give_focus() alone. The view goes back to its parent first, so that the base
        // takes down the same widget tree it built.
        if (home != nullptr) {
            view->hide();
            view->setParent(home);
        }
        KARV_PAINT_VIEW_TEST::TearDown();
    }
    // Paints the grid into an image and keeps it as a PNG in the build folder.
    QImage render(const char* name)
    {
        QImage image(view->size(), QImage::Format_ARGB32);
        // A colour that stands out, so areas the grid leaves unpainted can be seen in the saved
        // picture.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        view->paint(&painter, view->rect());
        // The painter has to let go of the image before it is saved and returned.
        painter.end();
        // The result of saving is not checked: a folder that cannot be written to does not fail a
        // test. The name is the key, so a second call with the same one replaces the picture.
        image.save(QDir::current().filePath(QStringLiteral("karv_view_paint_%1.png").arg(QLatin1String(name))));
        return image;
    }
    // Returns the first match in painting order, or null. The pointer goes into the caller's
    // vector and dangles once that vector is assigned a new recording, so look the text up again
    // after each record().
    static const KARV_PAINT_RECORD* find_text(const std::vector<KARV_PAINT_RECORD>& records, const QString& text)
    {
        for (const KARV_PAINT_RECORD& record : records) {
            if (record.kind == KARV_PAINT_RECORD::TEXT && record.text == text) {
                return &record;
            }
        }
        return nullptr;
    }
    // Each text with the left and top of its rectangle, as readable output when a header check
    // fails.
    static std::vector<QString> all_texts(const std::vector<KARV_PAINT_RECORD>& records)
    {
        std::vector<QString> out;
        for (const KARV_PAINT_RECORD& record : records) {
            if (record.kind == KARV_PAINT_RECORD::TEXT) {
                out.push_back(record.text + QStringLiteral("@%1,%2").arg(record.rect.left()).arg(record.rect.top()));
            }
        }
        return out;
    }
    // The icon number whose picture was drawn inside the rectangle; 0 for none.
    static int icon_in(const std::vector<KARV_PAINT_RECORD>& records, const QRect& r)
    {
        // The icons that can be recognised. A picture outside this list counts as none, so a test
        // for another icon has to add its number here. Should two icons look the same, the one
        // listed first is reported.
        static const int ids[] = {691, 692, 693, 694, 695, 696, 16,  18,  40,  42,  271, 273,
                                  315, 317, 322, 324, 459, 461, 514, 516, 705, 720};
        for (const KARV_PAINT_RECORD& record : records) {
            // Rounded outward to whole pixels before the test, so a picture that sticks out of the
            // cell by a fraction is skipped.
            if (record.kind != KARV_PAINT_RECORD::PIXMAP || !r.contains(record.rect.toAlignedRect())) {
                continue;
            }
            const QImage drawn = record.image.convertToFormat(QImage::Format_ARGB32);
            for (int id : ids) {
                // Drawn again at the recorded size and brought to the same pixel format, because
                // QImage compares pixel for pixel and differing sizes would not match.
                const QImage picture = malq_get_icon(static_cast<MALQ_ICON_ENUM>(id))
                                           .pixmap(drawn.size())
                                           .toImage()
                                           .convertToFormat(QImage::Format_ARGB32);
                if (picture == drawn) {
                    return id;
                }
            }
        }
        return 0;
    }
    // The grid in a window of its own with the keyboard focus.
    void give_focus()
    {
        // Kept before the view loses its parent, because TearDown needs it to put the view back.
        // Rectangles taken before this call are stale afterwards: the view gets a new size.
        home = view->parentWidget();
        view->setParent(nullptr);
        view->resize(1400, 600);
        // Changing the parent hides a widget, so it must be shown again before it can take the
        // focus.
        view->show();
        QApplication::setActiveWindow(view);
        view->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        // A failed assertion here leaves this helper but not the calling test, which then runs on
        // without focus.
        ASSERT_TRUE(view->hasFocus());
    }
    // Compares red, green and blue and masks the alpha byte out. The edges are inclusive, as
    // QRect::right() and bottom() name the last pixel inside; the rectangle must lie within the
    // image.
    static int count_pixels(const QImage& image, const QRect& r, QRgb rgb)
    {
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                count += (image.pixel(x, y) & 0xffffff) == (rgb & 0xffffff) ? 1 : 0;
            }
        }
        return count;
    }

    // Null while the view sits in its usual parent.
    QWidget* home = nullptr;
};

TEST_F(ViewPaintTest, HeaderTextsPerColumnInSetupAndDataMode)
{
    add({"top|a", "top|b"});
    ASSERT_TRUE(trigger->set_trigger_level_count(2));
    ASSERT_TRUE(trigger->set_state_based_flow(true));  // the level names show
    ASSERT_TRUE(trigger->set_storage_qualifier_type(1));
    ASSERT_TRUE(manager->set_trigger_level_name(QStringLiteral("first"), 0));
    view->resizeEvent(nullptr);
    std::vector<KARV_PAINT_RECORD> records = record();
    // Rows 1 and 2 are header rows. Columns 12 and 13 are the two levels: their numbers stand in
    // row 2 and the name given to level 0 above the first of them.
    const struct {
        int row;
        int column;
        const char* text;
    } setup[] = {
        {2, 0, "Type"},           {2, 1, "Alias"},   {2, 2, "Name"}, {1, 5, "Data Enable"},
        {1, 6, "Trigger Enable"}, {2, 6, "2"},       {2, 12, "1"},   {2, 13, "2"},
        {1, 12, "first"},
    };
    for (const auto& c : setup) {
        const std::vector<QString> texts = texts_in(records, cell(c.row, c.column));
        EXPECT_NE(std::find(texts.begin(), texts.end(), QString::fromLatin1(c.text)), texts.end())
            << c.row << "," << c.column << " " << c.text << " " << QStringList(texts.begin(), texts.end()).join('/').toStdString()
            << " all " << QStringList(all_texts(records).begin(), all_texts(records).end()).join('/').toStdString();
    }
    // Merged headers are drawn once over their span.
    const std::vector<QString> all = texts_in(records, view->rect());
    // A title painted once per covered cell would show up here more than once.
    EXPECT_EQ(std::count(all.begin(), all.end(), QStringLiteral("Node")), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), QStringLiteral("Trigger Conditions")), 1);
    // The storage-qualifier headers follow its type (1: transitional).
    QString type;
    manager->get_storage_qualifier_type(&type);
    if (type == QLatin1String("Transitional")) {
        EXPECT_EQ(texts_in(records, cell(2, 8)), std::vector<QString>{QStringLiteral("Transitional")});
    }

    // The same grid on the other tab keeps the three columns that describe a node and drops the
    // enable and condition columns.
    show_data_tab();
    records = record();
    const std::vector<QString> data = texts_in(records, view->rect());
    for (const char* text : {"Type", "Alias", "Name"}) {
        EXPECT_NE(std::find(data.begin(), data.end(), QString::fromLatin1(text)), data.end()) << text;
    }
    for (const char* text : {"Data Enable", "Trigger Enable", "Trigger Conditions"}) {
        EXPECT_EQ(std::find(data.begin(), data.end(), QString::fromLatin1(text)), data.end()) << text;
    }
}

TEST_F(ViewPaintTest, TriggerConditionsTitleSpansUpperHalfOrWholeCell)
{
    add({"top|a"});
    ASSERT_TRUE(trigger->set_state_based_flow(true));
    ASSERT_TRUE(manager->set_trigger_level_name(QStringLiteral("lvl"), 0));
    view->resizeEvent(nullptr);
    QRect title = cell(1, 12);
    // State-based flow doubles this header row from 20 to 40 pixels: the title takes the upper
    // half and the level's name the lower one.
    ASSERT_EQ(view->get_row_height(1), 40);
    std::vector<KARV_PAINT_RECORD> records = record();
    const KARV_PAINT_RECORD* text = find_text(records, QStringLiteral("Trigger Conditions"));
    ASSERT_NE(text, nullptr);
    const int middle = title.top() + title.height() / 2;
    EXPECT_LE(text->rect.top(), middle);  // the baseline lies in the upper half
    const KARV_PAINT_RECORD* name = find_text(records, QStringLiteral("lvl"));
    ASSERT_NE(name, nullptr);
    EXPECT_GT(name->rect.top(), middle);
    EXPECT_EQ(name->pen.color(), QColor(128, 0, 128));

    ASSERT_TRUE(trigger->set_state_based_flow(false));
    view->resizeEvent(nullptr);
    ASSERT_EQ(view->get_row_height(1), 20);
    title = cell(1, 12);
    records = record();
    // Searched again, because the new recording replaced the entries the old pointer led to.
    text = find_text(records, QStringLiteral("Trigger Conditions"));
    ASSERT_NE(text, nullptr);
    // The recorded top is the baseline, and centred text has its baseline below the middle of the
    // cell. In the tall row above, the same title had to stay in the upper half.
    EXPECT_GT(text->rect.top(), title.top() + title.height() / 2);  // centred in the 20-pixel cell
    EXPECT_LT(text->rect.top(), title.bottom());
    EXPECT_EQ(find_text(records, QStringLiteral("lvl")), nullptr);
}

TEST_F(ViewPaintTest, SegmentedLevelShowsSegWithoutBoxInSequentialFlow)
{
    add({"top|a"});
    ASSERT_TRUE(trigger->set_trigger_level_count(2));
    ASSERT_TRUE(trigger->set_segmented_acquisition_mode(true));
    WEND_DATA_SIGNAL_SET* set = manager->get_tx_instance()->get_data_instance()->get_global_signal_set();
    // A depth other than 0 is one of the conditions for "Seg"; the loop at the end sets it to 0
    // and gets the number back.
    ASSERT_TRUE(set->set_sample_depth(128));
    ASSERT_FALSE(manager->is_zero_sample_depth());
    view->resizeEvent(nullptr);
    ASSERT_TRUE(manager->is_sequential_mode(-1));
    QRect box = content(2, 13);
    // The rectangle goes in as the cell and comes back as the box; the painter may be null, so the
    // call can be used for measuring alone. An empty result means that this level has no box.
    EXPECT_TRUE(view->paint_level_header(1, box, nullptr, true, true, false));
    EXPECT_TRUE(box.isEmpty());
    std::vector<KARV_PAINT_RECORD> records = record();
    EXPECT_EQ(texts_in(records, cell(2, 13)), std::vector<QString>{QStringLiteral("Seg")});

    // Number and box: for the other level, in state-based flow, and with a depth of 0.
    const QFontMetrics metrics(MALQ_FONT(55), view);
    // The number starts 2 pixels inside the cell and the box another 2 after its text. setCoords
    // takes inclusive corners, so right + 2 to right + 19 is 18 pixels wide. The font must be the
    // one the header uses, or the text width does not fit.
    auto expected_box = [&](int column, int level) {
        const QRect r = content(2, column);
        const int right = r.left() + 2 + metrics.boundingRect(QString::number(level + 1)).width();
        QRect b;
        b.setCoords(right + 2, r.top() - 2, right + 19, r.bottom() + 1);
        return b;
    };
    box = content(2, 12);
    view->paint_level_header(0, box, nullptr, true, true, false);
    EXPECT_EQ(box, expected_box(12, 0));
    // Each variant takes away one condition for "Seg". The first leaves sequential flow; the
    // second returns to it, so that the depth of 0 is the sole difference.
    for (int variant = 0; variant < 2; ++variant) {
        if (variant == 0) {
            ASSERT_TRUE(trigger->set_state_based_flow(true));
        } else {
            ASSERT_TRUE(trigger->set_state_based_flow(false));
            ASSERT_TRUE(set->set_sample_depth(0));
        }
        view->resizeEvent(nullptr);
        box = content(2, 13);
        view->paint_level_header(1, box, nullptr, true, true, false);
        EXPECT_EQ(box, expected_box(13, 1)) << variant;
        records = record();
        EXPECT_EQ(texts_in(records, cell(2, 13)), std::vector<QString>{QStringLiteral("2")}) << variant;
    }
}

TEST_F(ViewPaintTest, IconPerConditionAndSignalTypeAndDotForInvertedNodes)
{
    const struct {
        WEND_DATA_SIGNAL_TYPE type;
        int icon;
    } types[] = {
        {WEND_STYPE_INPUT, 273},      {WEND_STYPE_OUTPUT, 461},        {WEND_STYPE_BIDIR, 18},
        {WEND_STYPE_MEMORY, 324},     {WEND_STYPE_REGISTERED, 516},    {WEND_STYPE_COMBINATORIAL, 42},
        {WEND_STYPE_MACHINE, 317},    {WEND_DATA_SIGNAL_TYPE(0), 720},
    };
    // Makes each name unique and matches the index in the table, so the node of types[k] is
    // painted in grid row k + 3.
    int row = 0;
    for (const auto& t : types) {
        ASSERT_TRUE(trigger->insert_node(QStringLiteral("top|n%1").arg(row).toLatin1().constData(), t.type,
                                         WEND_TAP_PRE_SYNTHESIS, true));
        ++row;
    }
    // Six conditions for eight nodes: the last two keep what they were created with and are not
    // checked in column 12.
    const struct {
        WEND_DATA_TRIGGER_CONDITION condition;
        int icon;
    } conditions[] = {
        {WEND_CTYPE_HIGH, 694},         {WEND_CTYPE_LOW, 695},         {WEND_CTYPE_RISING_EDGE, 696},
        {WEND_CTYPE_FALLING_EDGE, 693}, {WEND_CTYPE_EITHER_EDGE, 692}, {WEND_CTYPE_DONT_CARE, 691},
    };
    for (size_t k = 0; k < std::size(conditions); ++k) {
        manager->set_trigger(int(k), 0, conditions[k].condition);  // the same condition again is no change
    }
    // Node 2 is painted in row 5, the cell the dot is looked for in below.
    ASSERT_TRUE(trigger->set_node_inverted(2, true));
    view->resizeEvent(nullptr);
    const std::vector<KARV_PAINT_RECORD> records = record();
    for (size_t k = 0; k < std::size(types); ++k) {
        EXPECT_EQ(icon_in(records, content(int(k) + 3, 0)), types[k].icon) << k;
    }
    for (size_t k = 0; k < std::size(conditions); ++k) {
        EXPECT_EQ(icon_in(records, content(int(k) + 3, 12)), conditions[k].icon) << k;
    }
    // The inverted node's dot right of its icon, and no other.
    std::vector<QRectF> dots;
    for (const KARV_PAINT_RECORD& record : records) {
        if (record.kind == KARV_PAINT_RECORD::ELLIPSE) {
            dots.push_back(record.rect);
        }
    }
    ASSERT_EQ(dots.size(), 1u);
    const QRect type_cell = content(5, 0);
    // Half the cell's width leads to the middle, and 8 more pixels to the right edge of a centred
    // 16-pixel icon, where the dot begins.
    EXPECT_EQ(dots[0].left(), type_cell.left() + (type_cell.right() - type_cell.left() + 1) / 2 + 8);
    EXPECT_TRUE(type_cell.contains(dots[0].center().toPoint()));
}

TEST_F(ViewPaintTest, GroupHeadGetsItsGroupIcon)
{
    add({"top|a", "top|b"});
    group(0, 1);
    const std::vector<KARV_PAINT_RECORD> records = record();
    // The head's type is read back instead of assumed, and the icon follows its registered bit:
    // 514 when it is set, 705 otherwise.
    const int type = manager->get_nodes(-1)->get_node_signal_type(0);
    const int icon = icon_in(records, content(3, 0));
    EXPECT_EQ(icon, type & WEND_STYPE_REGISTERED ? 514 : 705);
    // The member below keeps the icon of a single registered node.
    EXPECT_EQ(icon_in(records, content(4, 0)), 516);
}

TEST_F(ViewPaintTest, TreeLinesAndDropMarksOfNestedGroups)
{
    // 0 G1 { 1 b, 2 G2 { 3 c, 4 d }, 5 e }, 6 f
    add({"top|b", "top|c", "top|d", "top|e", "top|f"});
    // The inner group comes first. It puts G2 at row 1 and moves c, d and e to 2, 3 and 4, so the
    // outer call over 0 to 4 takes b through e and leaves f outside.
    group(1, 2);
    group(0, 4);
    ASSERT_EQ(manager->get_node_depth(3), 2);
    ASSERT_TRUE(manager->has_children(2));
    // The tree lines are told from other lines by their custom dash pattern. Both ends must lie in
    // the rectangle, so a line that runs on into another row does not count for this one.
    auto dotted = [](const std::vector<KARV_PAINT_RECORD>& records, const QRect& r) {
        std::vector<QLine> lines;
        for (const KARV_PAINT_RECORD& record : records) {
            if (record.kind == KARV_PAINT_RECORD::LINE && record.pen.style() == Qt::CustomDashLine &&
                r.contains(record.points[0].toPoint()) && r.contains(record.points[1].toPoint())) {
                lines.push_back(QLineF(record.points[0], record.points[1]).toLine());
            }
        }
        return lines;
    };
    auto has = [](const std::vector<QLine>& lines, QLine line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    std::vector<KARV_PAINT_RECORD> records = record();
    // c: depth 2, not its parent's last child, inside G1 whose last row is 5.
    QRect r = content(6, 2);
    // Branch lines stand 30 pixels apart by depth: 8 from the left for the members of G1, 38 for
    // those of G2. The rows below use the same left edge.
    int left = r.left();
    int cy = r.center().y();
    // One pixel more above and below, so that lines ending right at the row's border are still
    // found.
    std::vector<QLine> lines = dotted(records, r.adjusted(0, -1, 0, 1));
    EXPECT_TRUE(has(lines, QLine(left + 38, cy, left + 58, cy)));
    EXPECT_TRUE(has(lines, QLine(left + 38, r.top(), left + 38, r.bottom())));
    // G1 still has e to come below, so its line runs through the full height of this row.
    EXPECT_TRUE(has(lines, QLine(left + 8, r.top(), left + 8, r.bottom())));
    // d: the last child of G2 stops its branch at the middle.
    r = content(7, 2);
    cy = r.center().y();
    lines = dotted(records, r.adjusted(0, -1, 0, 1));
    // Compare with c, where the same line goes on to the bottom because d follows.
    EXPECT_TRUE(has(lines, QLine(left + 38, r.top(), left + 38, cy)));
    // G2: a head at depth 1 with its stub and the stub down to its members.
    r = content(5, 2);
    cy = r.center().y();
    lines = dotted(records, r.adjusted(0, -1, 0, 1));
    EXPECT_TRUE(has(lines, QLine(left + 44, cy, left + 48, cy)));
    // The last pixels of the head's row start the line at 38 that c and d carry on below.
    EXPECT_TRUE(has(lines, QLine(left + 38, r.bottom() - 3, left + 38, r.bottom())));
    EXPECT_TRUE(has(lines, QLine(left + 8, cy, left + 32, cy)));

    // A drop before c: two lines in colour 1 from its indent less 3.
    view->m_drop_row = 3;
    // The drop state is set by hand, as if a drag were over the row; no drag runs in this test.
    view->m_drop_before = true;
    records = record();
    r = content(6, 2);
    std::vector<QLine> marks;
    for (const KARV_PAINT_RECORD& record : records) {
        if (record.kind == KARV_PAINT_RECORD::LINE && record.pen.color() == MALQ_COLOR(1) &&
            record.pen.style() == Qt::SolidLine) {
            marks.push_back(QLineF(record.points[0], record.points[1]).toLine());
        }
    }
    // c is indented by 2 * 30 = 60 pixels, so the marks start at 57. They lie on either side of
    // the border between the rows, one at the last line of the row above and one at the first line
    // of c.
    EXPECT_EQ(marks, (std::vector<QLine>{QLine(left + 57, r.top() - 1, r.right(), r.top() - 1),
                                         QLine(left + 57, r.top(), r.right(), r.top())}));

    // A drop after the last row: a strip in the Name column under it.
    view->m_drop_row = manager->get_node_count();
    // The drop row is now one past the last node, 7 with seven rows, so no row of its own can
    // carry the mark; it goes to the bottom of grid row 9, the last one.
    records = record();
    QRect body;
    ASSERT_TRUE(view->get_column_body_rect(2, &body));
    const QRect last = cell(3 + manager->get_node_count() - 1, 2);
    bool found = false;
    for (const KARV_PAINT_RECORD& record : records) {
        // Two pixels in from each side of the column and three high, from bottom - 3 to bottom -
        // 1.
        if (record.kind == KARV_PAINT_RECORD::RECT && record.brush.color() == MALQ_COLOR(1) &&
            record.rect.toRect() == QRect(QPoint(body.left() + 2, last.bottom() - 3), QPoint(body.right() - 2, last.bottom() - 1))) {
            found = true;
        }
    }
    EXPECT_TRUE(found);
    // Back to no drop, so that the mark is not left in the view's state.
    view->m_drop_row = -1;
}

TEST_F(ViewPaintTest, GroupConditionTexts)
{
    // 0 a, 1 bus {2..9 b7..b0}, 10 c; then a group of groups over the bus and c.
    add({"top|a", "top|b7", "top|b6", "top|b5", "top|b4", "top|b3", "top|b2", "top|b1", "top|b0", "top|c"});
    // The head goes to row 1 and the members to rows 2 to 9, so pattern[k] below belongs to row 2
    // + k, beginning with b7.
    group(1, 8);
    // 0001 is 1 and 1010 is A, hence 1Ah with the first character as the highest bit.
    const char* pattern = "00011010";
    for (int k = 0; k < 8; ++k) {
        manager->set_trigger(2 + k, 0, pattern[k] == '1' ? WEND_CTYPE_HIGH : WEND_CTYPE_LOW);
    }
    QString value;
    view->format_group_pattern(1, 0, &value);
    ASSERT_EQ(value, QStringLiteral("1Ah"));
    const QString action = view->get_trigger_condition_action(WEND_DATA_TRIGGER_CONDITION(11))->text();
    ASSERT_FALSE(action.isEmpty());
    // Members that differ and no group condition: the head reads condition 0, which has
    // no menu action; the value shows alone.
    ASSERT_EQ(trigger->get_node_trigger_condition(1, 0), WEND_CTYPE_DISABLED);
    // Widened by 150 pixels to the left, because a value with its action text can be wider than
    // the narrow level column and then starts before it.
    auto shown = [&]() { return texts_in(record(), cell(4, 12).adjusted(-150, 0, 0, 0)); };
    EXPECT_EQ(shown(), std::vector<QString>{value});
    // Condition 9 adds no text to the value, while 11 below puts its menu text in brackets after
    // it.
    ASSERT_TRUE(trigger->set_node_trigger_condition(1, 0, 9, false));
    EXPECT_EQ(shown(), std::vector<QString>{value});
    ASSERT_TRUE(trigger->set_node_trigger_condition(1, 0, 11, false));
    EXPECT_EQ(shown(), std::vector<QString>{value + QStringLiteral(" (") + action + QStringLiteral(")")});
    // A bit condition written to a member takes the group condition off again.
    ASSERT_TRUE(manager->set_trigger(2, 0, WEND_CTYPE_HIGH));
    // b7 goes to high and back to low, the level it had. The pattern still reads 1Ah, so the lost
    // brackets come from the dropped group condition alone.
    ASSERT_TRUE(manager->set_trigger(2, 0, WEND_CTYPE_LOW));
    ASSERT_EQ(trigger->get_node_trigger_condition(1, 0), WEND_CTYPE_DISABLED);
    EXPECT_EQ(shown(), std::vector<QString>{value});

    // Rows 1 to 10 are the bus head, its eight members and c. The new head takes row 1 and the bus
    // moves to row 2.
    group(1, 10);  // the outer group holds the bus and c
    ASSERT_TRUE(manager->is_grandparent(1));
    ASSERT_TRUE(trigger->set_node_trigger_condition(1, 0, 11, false));
    std::vector<KARV_PAINT_RECORD> records = record();
    std::vector<QString> texts = texts_in(records, cell(4, 12));
    // A group of groups has no value of its own to show, so the action's text stands alone, in
    // bold.
    ASSERT_EQ(texts, std::vector<QString>{action});
    EXPECT_TRUE(find_text(records, action)->font.bold());
    // Row 2 is now the inner bus. A condition written to it takes the outer group's condition off,
    // and with neither value nor condition the cell stays empty.
    ASSERT_TRUE(manager->set_trigger(2, 0, WEND_CTYPE_HIGH));
    ASSERT_EQ(trigger->get_node_trigger_condition(1, 0), WEND_CTYPE_DISABLED);
    records = record();
    EXPECT_TRUE(texts_in(records, cell(4, 12)).empty());
}

TEST_F(ViewPaintTest, PlaceholdersOfAnEmptyGrid)
{
    // The placeholder is taken as the last text painted, after the headers; without texts the
    // result is an empty string.
    auto placeholder = [](KARV_VIEW* grid) {
        KARV_RECORDING_PAINT_DEVICE device(grid->width(), grid->height());
        QPainter painter(&device);
        grid->paint(&painter, grid->rect());
        painter.end();
        const std::vector<QString> texts = device.texts();
        return texts.empty() ? QString() : texts.back();
    };
    // The editor window inside the suite, with and without a project.
    harw_close_project();
    EXPECT_EQ(placeholder(view), QStringLiteral("Open a project to add nodes"));
    QTemporaryDir project;
    ASSERT_TRUE(harw_open_project(project.path().toStdString()));
    EXPECT_EQ(placeholder(view), QStringLiteral("Double-click to add nodes"));
    // Closed again, so that the following steps test a grid with a node and not the project.
    harw_close_project();

    // Every node hidden by the hierarchy pane.
    add({"top|a"});
    frame->get_layout_widget()->on_update(nullptr, 0x10000040);
    KARV_HIERARCHY_WIDGET* pane = frame->get_layout_widget()->get_hierarchy_widget();
    ASSERT_NE(pane, nullptr);
    // Searches below the top level of the model as well, since the item can lie under a root
    // entry.
    const auto found = pane->get_model()->findItems(QStringLiteral("top"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    found.first()->setCheckState(Qt::Unchecked);
    view->resizeEvent(nullptr);
    EXPECT_EQ(placeholder(view), QStringLiteral("All nodes hidden"));
    // The node still exists; it is the count of painted rows that drops to zero, which is why the
    // text differs from that of a grid without nodes.
    EXPECT_EQ(view->get_painted_node_rows(), 0);
    // Checked again, so the hidden state does not stay behind.
    found.first()->setCheckState(Qt::Checked);

    // The stand-alone program's main window: without a file it asks for one; an instance of
    // the open file without nodes (as Create Instance makes) is not told to open a file.
    {
        // The scopes set the lifetimes: each grid is destroyed before the manager it works on, and
        // the first grid before the session is opened.
        KARV_FRAME_WND main_frame(nullptr, RILT_FW_STATE_MAIN_WINDOW);
        KARV_TX_MANAGER* main_manager = main_frame.get_tx_manager();
        {
            KARV_VIEW grid(nullptr, main_manager);
            grid.resize(600, 300);
            EXPECT_EQ(placeholder(&grid), QStringLiteral("Open a Lumascope file to continue"));
        }
        open_new_session(main_manager);
        KARV_VIEW grid(nullptr, main_manager);
        grid.resize(600, 300);
        EXPECT_EQ(placeholder(&grid), QStringLiteral("No nodes"));
    }
    // The frameless wizard, with and without its session.
    KARV_TX_MANAGER bare(nullptr);
    {
        KARV_VIEW grid(nullptr, &bare);
        grid.resize(600, 300);
        EXPECT_EQ(placeholder(&grid), QStringLiteral("No nodes"));
    }
    // The same manager now has a session, and that alone changes the text of a new grid from "No
    // nodes".
    open_new_session(&bare);
    KARV_VIEW grid(nullptr, &bare);
    grid.resize(600, 300);
    EXPECT_EQ(placeholder(&grid), QStringLiteral("Zero trigger input port width"));
}

TEST_F(ViewPaintTest, SelectionFillsFocusAndSunkenCells)
{
    add({"top|a", "top|b"});
    select({0});
    QImage image = render("selection_without_focus");
    const QRect name = content(3, 2);
    const QRgb grey = MALQ_BRUSH(22).color().rgb();
    // A quarter of the cell is enough, because the name and the tree lines cover part of the fill.
    EXPECT_GT(count_pixels(image, name, grey), name.width() * name.height() / 4);
    EXPECT_EQ(count_pixels(image, name, MALQ_COLOR(297).rgb()), 0);

    // Resizes the view, so the cells are asked for again from here on; the rectangle taken above
    // belongs to the old layout.
    give_focus();
    image = render("selection_with_focus");
    EXPECT_GT(count_pixels(image, content(3, 5), MALQ_COLOR(297).rgb()), 0);
    EXPECT_EQ(count_pixels(image, content(4, 5), MALQ_COLOR(297).rgb()), 0);
    // The type and alias cells look pressed: light on their lower right edge, not their
    // upper left.
    const QRect type_cell = cell(3, 0);
    const QRect other = cell(4, 0);
    // The same pixel in the unselected row serves as the reference, so the test does not depend on
    // what the edge colours are.
    EXPECT_NE(image.pixel(type_cell.left() + 1, type_cell.top() + 1), image.pixel(other.left() + 1, other.top() + 1));
    const QRect alias = cell(3, 1);
    const QRect other_alias = cell(4, 1);
    EXPECT_NE(image.pixel(alias.left() + 1, alias.top() + 1), image.pixel(other_alias.left() + 1, other_alias.top() + 1));
}

TEST_F(ViewPaintTest, EnableCellsGreyUnderLockModes)
{
    add({"top|a"});
    const QRgb grey = MALQ_BRUSH(22).color().rgb();
    QImage image = render("lock_mode_0");
    const QRect data = content(3, 5);
    // The unlocked cell may hold some grey already. A locked one must show more than that by over
    // half the cell's area, which no outline or mark could make up.
    const int free_grey = count_pixels(image, data, grey);
    // Both modes must grey both enable columns; the names give each saved picture its own file.
    for (KARV_LOCK_MODE mode : {KARV_LOCK_MODE_INCREMENTAL, KARV_LOCK_MODE_TRIGGER}) {
        manager->set_lock_mode(mode, false);
        image = render(mode == KARV_LOCK_MODE_INCREMENTAL ? "lock_mode_1" : "lock_mode_2");
        EXPECT_GT(count_pixels(image, data, grey), free_grey + data.width() * data.height() / 2) << mode;
        EXPECT_GT(count_pixels(image, content(3, 6), grey), data.width() * data.height() / 2) << mode;
    }
    // Back to the unlocked mode, since the manager may be used again during the tear-down.
    manager->set_lock_mode(KARV_LOCK_MODE_ALL, false);
}

TEST_F(ViewPaintTest, PowerUpBandOnTheDataTab)
{
    add({"top|a"});
    WEND_DATA_LOG* log = trigger->get_data_trigger()->create_log("l");
    ASSERT_NE(log, nullptr);
    manager->set_instance(0);
    show_data_tab();
    ASSERT_NE(manager->get_data_log(), nullptr);
    // Switched off first: without the flag the tint must not appear under the last row, which
    // shows that the colour found later comes from the band.
    manager->get_data_log()->set_power_up_trigger(false);
    const QRgb tint = KARV_TINT_BRUSH.color().rgb();
    QImage image = render("data_tab");
    // A strip at the lower left, below the single node row.
    const QRect below(0, view->height() - 20, 30, 10);
    EXPECT_EQ(count_pixels(image, below, tint), 0);
    manager->get_data_log()->set_power_up_trigger(true);
    image = render("data_tab_power_up");
    // Behind the name cell, beside the name; not in the waveform column.
    const QRect name = content(3, 2);
    EXPECT_EQ(image.pixel(name.right() - 3, name.center().y()) & 0xffffff, tint & 0xffffff);
    const QRect wave = content(3, 23);
    EXPECT_NE(image.pixel(wave.left() + 5, wave.center().y()) & 0xffffff, tint & 0xffffff);
}

// On the Data tab a row shows invalid when the trigger row of its name is: a leaf, and a
// bus whose member is; a row the trigger lacks, and the valid ones, keep the usual colour.
// Each bus reads its own members' wires, also after other leaves and buses: g1 holds 1, g2 2
// (a wire off by one would read 3).
TEST_F(ViewPaintTest, DataTabNamesShowTheirTriggerRowsValidityAndBusesTheirOwnWires)
{
    // Trigger rows 0 and 4 are top|a and top|y0. In the capture y0 is row 7, so a lookup by row
    // number instead of by name would colour the wrong rows.
    add({"top|a", "top|x1", "top|x0", "top|y1", "top|y0"});
    trigger->set_node_invalid(0, true);
    trigger->set_node_invalid(4, true);
    WEND_DATA_SIGNAL_SET* set = manager->get_tx_instance()->get_data_instance()->get_global_signal_set();
    // The orphan is missing from the trigger and shifts the rows after it; the second argument 1
    // makes a leaf a member of the group head before it.
    std::vector<WEND_DATA_NODE> rows{karv_leaf_row("top|a"),       karv_leaf_row("top|orphan"),
                                     karv_group_row("g1"),         karv_leaf_row("top|x1", 1),
                                     karv_leaf_row("top|x0", 1),   karv_group_row("g2"),
                                     karv_leaf_row("top|y1", 1),   karv_leaf_row("top|y0", 1)};
    // Wires: a 0, orphan 1, x1 2, x0 3, y1 4, y0 5.
    const std::vector<bool> levels{true, false, false, true, true, false};
    // Group heads take no wire, so the callback gets 0 to 5. Members have their highest bit first:
    // x1 x0 is 01, or 1h, and y1 y0 is 10, or 2h.
    karv_make_capture(manager, set, rows, 8, [&](int wire, int) { return levels[static_cast<size_t>(wire)]; });
    show_data_tab();
    view->limit_zoom_to_data(true);
    view->resizeEvent(nullptr);
    const std::vector<KARV_PAINT_RECORD> records = record();
    struct EXPECTED {
        int node;
        bool invalid;
    };
    // Row 5 is g2, invalid through its member y0; g1 at row 2 has valid members and stays plain.
    for (const EXPECTED& e : {EXPECTED{0, true}, EXPECTED{1, false}, EXPECTED{2, false}, EXPECTED{3, false},
                              EXPECTED{5, true}, EXPECTED{7, true}}) {
        const KARV_PAINT_RECORD* name = find_text(records, QString::fromStdString(rows[static_cast<size_t>(e.node)].name));
        ASSERT_NE(name, nullptr) << e.node;
        EXPECT_EQ(name->pen.color() == MALQ_COLOR(5), e.invalid) << rows[static_cast<size_t>(e.node)].name;
    }
    auto bus_texts = [&](int node) {
        const std::vector<QString> texts = texts_in(records, content(node + 3, 23));
        return QStringList(texts.begin(), texts.end()).join(QLatin1Char('/')).toStdString();
    };
    EXPECT_EQ(bus_texts(2), "1h");
    EXPECT_EQ(bus_texts(5), "2h");
}

TEST_F(ViewPaintTest, NameColoursAndElision)
{
    // 0 G { 1 a, 2 b }, 3 a very long name
    add({"top|a", "top|b", "top|a_very_long_name_that_does_not_fit_in_the_name_column_at_all_end"});
    group(0, 1);
    // b alone is invalid, yet the group head above it has to take the colour as well, while a
    // keeps the usual one.
    trigger->set_node_invalid(2, true);
    std::vector<KARV_PAINT_RECORD> records = record();
    const KARV_PAINT_RECORD* head = find_text(records, QString::fromLocal8Bit(trigger->get_node_name(0)));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->pen.color(), MALQ_COLOR(5));
    EXPECT_EQ(head->font, MALQ_FONT(58));
    const KARV_PAINT_RECORD* valid = find_text(records, QStringLiteral("top|a"));
    ASSERT_NE(valid, nullptr);
    EXPECT_EQ(valid->pen.color(), MALQ_COLOR(305));

    // Grid row 6 is node 3, after the head and its two members. By default the start of the name
    // is cut and its end stays readable; with left alignment it is the other way round.
    const std::vector<QString> long_texts = texts_in(records, cell(6, 2));
    ASSERT_EQ(long_texts.size(), 1u);
    EXPECT_TRUE(long_texts[0].startsWith(QChar(0x2026))) << long_texts[0].toStdString();
    EXPECT_TRUE(long_texts[0].endsWith(QStringLiteral("_end")));
    manager->set_cfg_align_left(true);
    records = record();
    const std::vector<QString> left_texts = texts_in(records, cell(6, 2));
    ASSERT_EQ(left_texts.size(), 1u);
    EXPECT_TRUE(left_texts[0].startsWith(QStringLiteral("top|a_very")));
    EXPECT_TRUE(left_texts[0].endsWith(QChar(0x2026)));
    manager->set_cfg_align_left(false);
    render("names");

    // A selected row without focus: pen 18 on grey, unless a found row asks for the focus
    // look once.
    select({1});
    records = record();
    EXPECT_EQ(find_text(records, QStringLiteral("top|a"))->pen.color(), MALQ_PEN(18).color());
    // The flag gives the selected row the focus colour for one paint, and that paint clears it;
    // the check after it makes sure that a later paint is back to the usual look.
    view->m_scrolled_to_node = true;
    records = record();
    EXPECT_EQ(find_text(records, QStringLiteral("top|a"))->pen.color(), MALQ_PEN(21).color());
    EXPECT_FALSE(view->m_scrolled_to_node);
}

TEST_F(ViewPaintTest, SelectedIconInvertedWithFocus)
{
    add({"top|a", "top|b"});
    ASSERT_TRUE(manager->set_trigger(0, 0, WEND_CTYPE_HIGH));
    ASSERT_TRUE(manager->set_trigger(1, 0, WEND_CTYPE_HIGH));
    select({0});
    // Called before the cells are looked up, as it resizes the view.
    give_focus();
    const QImage image = render("selected_icon");
    const QRect selected = content(3, 12);
    const QRect plain = content(4, 12);
    // Same icon, one inverted and tinted: the two cells differ pixel for pixel at the icon.
    const QImage picture = malq_get_icon(MALQ_ICON_HIGH).pixmap(16, 16).toImage();
    // An offset from the cell's corner, so the same spot is read in both rows. Four pixels up and
    // left of the middle is still inside a centred 16-pixel icon.
    const QPoint inside = QPoint(plain.center().x() - 4, plain.center().y() - 4) - plain.topLeft();
    const QRgb normal = image.pixel(plain.topLeft() + inside);
    const QRgb inverted = image.pixel(selected.topLeft() + inside);
    EXPECT_NE(normal, inverted);
    // The icon is inverted and then combined by OR with the selection colour. Where the plain icon
    // has red 255, the inverse is 0 and the tint's own red is left.
    EXPECT_EQ(qRed(inverted), std::min(255, (255 - qRed(normal)) | MALQ_COLOR(297).red()));
    EXPECT_FALSE(picture.isNull());
}

TEST_F(ViewPaintTest, GroupWithConditionZeroPaintsWithoutStopping)
{
    add({"top|a", "top|b", "top|c"});
    group(0, 2);
    ASSERT_TRUE(trigger->set_trigger_level_count(2));
    // Members that differ at a level, and no group condition there: the head reads 0.
    ASSERT_TRUE(manager->set_trigger(1, 1, WEND_CTYPE_HIGH));
    ASSERT_EQ(trigger->get_node_trigger_condition(0, 1), WEND_CTYPE_DISABLED);
    view->resizeEvent(nullptr);
    // Selected and focused, so the head also goes through the path that inverts icons, with a
    // condition that has no icon or menu action.
    select({0});
    give_focus();
    render("group_condition_zero");
    EXPECT_GT(view->get_painted_node_rows(), 0);
}

TEST(KarvDrawText, SetBoldSwitchesTheWeight)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter painter(&image);
    karv_set_bold(&painter, true);
    // 75 and 50 are QFont::Bold and QFont::Normal on the weight scale from 0 to 99.
    EXPECT_EQ(painter.font().weight(), 75);
    karv_set_bold(&painter, false);
    EXPECT_EQ(painter.font().weight(), 50);
}

TEST(KarvConditionActions, GroupConditionsMapToTheirMenuActions)
{
    // Indexed by condition - 9, so 9 gives 227, 11 gives 230 and 17 gives 233. The numbers do not
    // rise with the conditions, so the mapping cannot be replaced by adding an offset.
    const int ids[] = {227, 226, 230, 228, 229, 232, 231, 234, 233};
    for (int condition = 9; condition <= 17; ++condition) {
        EXPECT_EQ(trigger_condition_action_id(WEND_DATA_TRIGGER_CONDITION(condition)), ids[condition - 9]);
    }
}
}  // namespace
