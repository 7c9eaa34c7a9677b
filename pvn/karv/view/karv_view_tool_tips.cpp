// Tool tips of the grid: node cells, header cells and captured values.
#include <QFontMetrics>
#include <algorithm>
#include <vector>
#include <QHelpEvent>
#include <QToolTip>

#include "core/karv_tx_manager.h"
#include "nodes/karv_node.h"
#include "core/karv_number.h"
#include "view/karv_view.h"
#include "wend_data_log.h"

namespace {
// Answers tool tip events for the grid by turning the pointer position into a row and column and
// choosing a text for that cell. event() checks that the pointer is on a cell, then
// get_tool_tip_text() sends header rows to the header and strip texts and later rows to the node
// texts. These read the present state from m_tx_manager or a KARV_NODE, and an empty string means
// no tip. The table here is indexed by header column; its null entries are columns 5 to 7, which
// header_tool_tip_text() answers before it reads the table.
const char* const k_header_texts[] = {"Node Type",
                                      "Node Alias",
                                      "Node Name",
                                      "Incremental Route",
                                      "Debug Port Out",
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      "Transitional Storage Qualifier",
                                      "Conditional Storage Qualifier",
                                      "Start Storage Qualifier",
                                      "Stop Storage Qualifier"};

// The bits are tested in table order and the first one set decides: a type of 4 + 64 = 68 reads
// "Input Pin", not "Registered". With no listed bit set the text is empty.
QString signal_type_text(int type)
{
    const struct {
        int bit;
        const char* text;
    } types[] = {{4, "Input Pin"},  {8, "Output Pin"},     {16, "Bidir Pin"},        {32, "Memory"},
                 {64, "Registered"}, {128, "Combinatorial"}, {1024, "State Machine"}};
    for (const auto& entry : types) {
        if ((type & entry.bit) != 0) {
            return QString::fromLatin1(entry.text);
        }
    }
    return QString();
}

// WEND_CTYPE_DISABLED is not among the cases and gives an empty string, so no tip appears for it.
QString condition_text(WEND_DATA_TRIGGER_CONDITION condition)
{
    switch (condition) {
    case WEND_CTYPE_HIGH:
        return QStringLiteral("High");
    case WEND_CTYPE_LOW:
        return QStringLiteral("Low");
    case WEND_CTYPE_RISING_EDGE:
        return QStringLiteral("Rising Edge");
    case WEND_CTYPE_FALLING_EDGE:
        return QStringLiteral("Falling Edge");
    case WEND_CTYPE_EITHER_EDGE:
        return QStringLiteral("Either Edge");
    case WEND_CTYPE_DONT_CARE:
        return QStringLiteral("Don't Care");
    default:
        return QString();
    }
}

// "<what> Enabled", "<what> Partially Enabled" or "<what> Disabled".
QString enable_text(const char* what, bool enabled, bool partial)
{
    const QString prefix = QString::fromLatin1(what);
    if (!enabled) {
        return prefix + QStringLiteral(" Disabled");
    }
    return prefix + (partial ? QStringLiteral(" Partially Enabled") : QStringLiteral(" Enabled"));
}

// The last parameter must stay a reference: header_tool_tip_text() passes the call that fills the
// string and the string itself in one argument list, whose evaluation order is not fixed, and a
// copy could be taken before the fill. With "12" the result reads "Trigger Enable: 12 nodes used".
QString nodes_used_text(const char* what, bool known, const QString& used)
{
    const QString title = QString::fromLatin1(what);
    if (!known || used.isEmpty()) {
        return title;
    }
    return title + QStringLiteral(": ") + used + QStringLiteral(" nodes used");
}
}  // namespace

// Handles only the tool tip event; others must go on to QWidget::event(), which dispatches
// painting, mouse and key input. True is returned off the grid too, since hiding the tip has dealt
// with the event.
bool KARV_VIEW::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    auto* help = static_cast<QHelpEvent*>(event);
    int row = -1;
    int column = -1;
    QRect cell;
    if (!hit_test(help->pos(), &row, &column, &cell)) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // An empty text shows nothing.
    QToolTip::showText(help->globalPos(), get_tool_tip_text(help->pos()), this);
    return true;
}

QString KARV_VIEW::get_tool_tip_text(const QPoint& pos)
{
    int row = -1;
    int column = -1;
    QRect cell;
    if (!hit_test(pos, &row, &column, &cell)) {
        return QString();
    }
    // Three header rows come before the nodes, so grid row 3 is node 0 and row 7 is node 4.
    if (row > 2) {
        return node_tool_tip_text(row - 3, column, pos);
    }
    // Tested before the other header columns because column 23 has its own texts in rows 0 to 2,
    // while the rest have none in row 0.
    if (column == 23) {
        return strip_tool_tip_text(row, pos);
    }
    if ((row == 1 || row == 2) && column <= 22) {
        return header_tool_tip_text(row, column, pos);
    }
    return QString();
}

QString KARV_VIEW::header_tool_tip_text(int row, int column, const QPoint& pos)
{
    QString used;
    switch (column) {
    case 5:
        return nodes_used_text("Data Capture Enable", m_tx_manager->get_data_nodes_used(&used), used);
    case 6:
        return nodes_used_text("Trigger Enable", m_tx_manager->get_trigger_nodes_used(&used), used);
    case 7:
        return nodes_used_text("Storage Qualifier Enable", m_tx_manager->get_storage_qualifier_nodes_used(&used),
                               used);
    case 22:
        return row == 2 ? QStringLiteral("Master Time Bar Current Value")
                        : QStringLiteral("Master Time Bar Segment Number");
    default:
        break;
    }
    if (column < 12) {
        return QString::fromLatin1(k_header_texts[column]);
    }
    // The columns that get here are trigger levels, shown counting from 1: column 12 is level 0
    // and reads "Trigger Condition 1".
    const int level = column - 12;
    QString text = QStringLiteral("Trigger Condition %1").arg(level + 1);
    if (!m_tx_manager->is_sequential_mode()) {
        // The level number's enable box on the lower header row, as the header paints it.
        QRect box;
        if (get_cell_rect(2, column, &box)) {
            box.adjust(2, 2, -2, -2);
            paint_level_header(level, box, nullptr, true, false, false);
            if (box.contains(pos)) {
                text = QStringLiteral("All triggers are enabled because the state-based flow control feature is "
                                      "being used");
            }
        }
    } else if (m_tx_manager->is_segmented_acquisition_trigger(level)) {
        text = QStringLiteral("Segmented Acquisition Trigger");
    }
    return text;
}

QString KARV_VIEW::node_tool_tip_text(int node, int column, const QPoint& pos)
{
    WEND_DATA_SIGNAL_TYPE type = WEND_DATA_SIGNAL_TYPE(0);
    QString name;
    QString alias;
    QString debug_port;
    m_tx_manager->get_node(node, nullptr, &name, &type, &alias, &debug_port, nullptr, nullptr, 24, nullptr);
    KARV_NODE cursor(m_tx_manager, m_tx_manager->get_nodes(-1), node);
    bool partial = false;
    switch (column) {
    case 0: {
        QString text = signal_type_text(type);
        if (m_tx_manager->has_children(node)) {
            text += QStringLiteral(" Bus");
        }
        return text;
    }
    case 1:
        return alias.isEmpty() ? QStringLiteral("click to set alias") : alias;
    case 2:
        return name;
    case 3:
        return m_tx_manager->is_incremental_compile()
                   ? QStringLiteral("Incremental route disabled in incremental compilation mode")
                   : QStringLiteral("Incremental route disabled for Orvel");
    case 4:
        return debug_port.isEmpty() ? QStringLiteral("Debug Port Off") : debug_port;
    case 5: {
        const bool enabled = cursor.is_data_enabled(&partial);
        return enable_text("Data Capture", enabled, partial);
    }
    case 6: {
        const bool enabled = cursor.is_trigger_enabled(&partial, -4);
        return enable_text("Trigger", enabled, partial);
    }
    case 7: {
        const bool enabled = cursor.is_storage_enabled(&partial);
        return enable_text("Storage Qualifier", enabled, partial);
    }
    case 8: {
        // There are three answers: transition storage on, wholly or partly; off while the storage
        // qualifier is on; and the storage qualifier itself off, which is reported in place of the
        // transition state.
        if (cursor.is_transition_enabled(&partial)) {
            return enable_text("Transition Storage Qualifier", true, partial);
        }
        return cursor.is_storage_enabled(nullptr) ? QStringLiteral("Transition Storage Qualifier Disabled")
                                                  : QStringLiteral("Storage Qualifier Not Enabled");
    }
    case 22:
        return value_tool_tip_text(node, -1);
    case 23:
        return value_tool_tip_text(node, x_to_sample(pos, false));
    default:
        break;
    }
    if (column < 9 || column > 21) {
        return QString();
    }
    // The same offset as in the header, so columns 9 to 11 give levels -3 to -1 and columns 12 to
    // 21 give 0 to 9. The negative levels belong to storage qualifiers, hence the two texts for a
    // cell that is not enabled.
    const int level = column - 12;
    if (!cursor.is_trigger_enabled(nullptr, level)) {
        if (m_tx_manager->is_advanced_trigger(level, -1)) {
            return QStringLiteral("Advanced Trigger");
        }
        return column <= 11 ? QStringLiteral("Storage Qualifier Not Enabled") : QStringLiteral("Trigger Not Enabled");
    }
    if (is_group_head(node)) {
        QString value;
        format_group_pattern(node, level, &value);
        return value;
    }
    WEND_DATA_TRIGGER_CONDITION condition = WEND_CTYPE_DISABLED;
    m_tx_manager->get_node(node, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, level, &condition);
    return condition_text(condition);
}

// Gives 0 or 1 for a single node and a formatted number for a group. A sample of -1 stands for the
// master time bar. "No Samples" means no log or no depth, "No Data" a sample that has no valid
// data, and "Unknown" a row whose wave could not be read.
QString KARV_VIEW::value_tool_tip_text(int node, int sample)
{
    WEND_DATA_LOG* log = m_tx_manager->get_data_log();
    int count = 0;
    if (log == nullptr || !m_tx_manager->get_data_sample_depth(&count, -1) || count <= 0) {
        return QStringLiteral("No Samples");
    }
    if (sample == -1) {
        // The value column reads at the master time bar; without one there is no value.
        if (m_timebar_count <= 0) {
            return QStringLiteral("No Data");
        }
        sample = m_timebars[0];
        // A bar can lie just after the last sample, so it is turned away here, not clamped to a
        // value it does not mark. With 1000 samples a bar at 1000 gives "No Data", while a pointer
        // sample of 1000 is read as 999 below.
        if (sample < 0 || sample >= count) {
            return QStringLiteral("No Data");
        }
    } else {
        // The sample under the cursor, kept inside the captured samples.
        sample = std::max(0, std::min(sample, count - 1));
    }
    if (!log->is_bit_valid(sample)) {
        return QStringLiteral("No Data");
    }
    std::vector<int> rows;
    if (is_group_head(node)) {
        // Members are the rows right after the head; the first row that is not a member, or the
        // end of the list, closes the group.
        const int row_count = get_node_row_count();
        for (int member = node + 1; member < row_count && is_member_node(member); ++member) {
            rows.push_back(member);
        }
    } else {
        rows.push_back(node);
    }
    QString bits;
    for (int row : rows) {
        // Only the middle of the three entries is used as the value at the sample. One row that
        // cannot be read makes the whole value "Unknown", since a number cannot be formed with a
        // digit lacking.
        bool window[3] = {false, false, false};
        if (!m_tx_manager->get_wave(row, window, sample, true, -1)) {
            return QStringLiteral("Unknown");
        }
        bits.append(window[1] ? QLatin1Char('1') : QLatin1Char('0'));
    }
    if (!is_group_head(node)) {
        return bits;
    }
    // The first member is the leftmost digit: member values 1, 0, 1, 1 arrive here as "1011".
    KARV_NUMBER number(&bits);
    return QString::fromLatin1(number.format_node_hex(m_tx_manager, node));
}

QString KARV_VIEW::strip_tool_tip_text(int row, const QPoint& pos)
{
    if (!m_tx_manager->is_data_mode(-1)) {
        return QString();
    }
    if (m_tx_manager->get_nodes(-1) == nullptr || get_sample_depth() == 0) {
        return QStringLiteral("No Samples");
    }
    // When header row 1 has no height, the time bar tips leave the segment out.
    const bool segment_row = get_row_height(1) > 0;
    if (row == 0) {
        // The cursor shape serves as state here: a pointing hand means a click would insert a bar,
        // and it is checked before a bar near the pointer is looked for.
        if (cursor().shape() == Qt::PointingHandCursor) {
            return QStringLiteral("click to insert time bar");
        }
        const int bar = time_bar_at_point(pos);
        if (bar < 0) {
            return QString();
        }
        QString sample;
        QString segment;
        get_time_bar_label(bar, sample, &segment);
        if (!segment_row) {
            return QStringLiteral("Sample ") + sample;
        }
        // With one sample in each segment the segment number alone settles the place, so the
        // sample part is left out.
        if (m_tx_manager->get_data_segment_size() == 1) {
            return QStringLiteral("Segment ") + segment;
        }
        return QStringLiteral("Segment ") + segment + QStringLiteral(", Sample ") + sample;
    }
    const int sample = x_to_sample(pos, false);
    if (sample < 0) {
        return QString();
    }
    return sample_tool_tip_text(row, sample);
}

// strip_tool_tip_text() has already answered row 0, so it sends only rows 1 and 2 here, the
// segment ruler and the sample ruler.
QString KARV_VIEW::sample_tool_tip_text(int row, int sample)
{
    // As the ruler under the cursor reads it.
    if (row == 1) {
        return QStringLiteral("Segment ") + segment_ruler_text(sample);
    }
    return QStringLiteral("Sample ") + sample_ruler_text(sample);
}
