// Printing the node table: a row per shown node with its number, type letters, alias and
// name, and a waveform column of its captured bits, on fixed pages of 800 x 800 units.
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstring>
#include <cstdint>
#include <optional>
#include <string>
#include <unistd.h>
#include <qdrawutil.h>
#include <vector>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "data/karv_capture_samples.h"
#include "fio.h"
#include "fio_quote.h"
#include "fio_replacing_file.h"
#include "malq_resources.h"
#include "pellow.h"
#include "core/karv_number.h"
#include "view/karv_draw_text.h"
#include "view/karv_print_error.h"
#include "view/karv_print_layout.h"
#include "view/karv_view.h"
#include "wend_data_log.h"
#include "wend_tx_signal_nodes.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

namespace {

constexpr int PAGE_UNITS = 800;
constexpr int MAX_PRINTED_MEMBERS = 128;
// Printing at one dot per point: a font of n points is n units tall on the page.
constexpr int DOTS_PER_INCH = 72;
// Column codes of the printed table.
constexpr int CODE_TYPE = 0;
constexpr int CODE_ALIAS = 1;
constexpr int CODE_NAME = 2;
constexpr int CODE_WAVEFORM = 23;
constexpr int CODE_ROW = 24;

// One leaf's bits, shared by every print job; it keeps its largest size.
std::vector<char>& leaf_bits()
{
    static std::vector<char> bits;
    return bits;
}

bool is_head(WEND_DATA_NODE_DISPLAY_TYPE kind)
{
    return kind == WEND_NTYPE_GROUP || kind == WEND_NTYPE_NESTED_GROUP;
}

bool is_member(WEND_DATA_NODE_DISPLAY_TYPE kind)
{
    return kind == WEND_NTYPE_MEMBER || kind == WEND_NTYPE_LAST_MEMBER;
}

QRect coords(int x1, int y1, int x2, int y2)
{
    QRect rect;
    rect.setCoords(x1, y1, x2, y2);
    return rect;
}

// The x of each sample of a waveform or ruler cell: units per sample in whole units,
// which is 0 when the cell is narrower than its samples (every sample then at the left).
struct SAMPLE_X {
    SAMPLE_X(const QRect& cell, int first, int end)
        : left(cell.left()), first(first), units(end > first ? (cell.right() - cell.left()) / (end - first) : 0)
    {
    }
    int at(long long sample) const { return left + static_cast<int>((sample - first) * units); }
    // A boundary on the left edge moves one unit in, off the frame.
    int boundary(long long sample) const
    {
        const int x = at(sample);
        return x == left ? left + 1 : x;
    }
    int left;
    int first;
    int units;
};

// The double line where the capture starts and the dotted line of the trigger.
void print_start_and_trigger(QPainter* painter, const QRect& rect, const WEND_DATA_LOG* log, const SAMPLE_X& x,
                             int first, int end)
{
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    if (first == 0) {
        painter->drawLine(x.left, rect.top() - 1, x.left, rect.bottom() + 1);
        painter->drawLine(x.left - 1, rect.top() - 1, x.left - 1, rect.bottom() + 1);
    }
    const int trigger = log != nullptr ? log->get_data_trigger_position(-1) : -1;
    if (trigger >= 0 && trigger >= first && trigger <= end) {
        painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter->drawLine(x.at(trigger), rect.top(), x.at(trigger), rect.bottom() + 1);
    }
}

// The double line where the capture ends, at the page's last x.
void print_capture_end(QPainter* painter, const QRect& rect, int last_x)
{
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter->drawLine(last_x, rect.top() - 1, last_x, rect.bottom() + 1);
    painter->drawLine(last_x + 1, rect.top() - 1, last_x + 1, rect.bottom() + 1);
}

void draw_batch(QPainter* painter, const QPen& pen, const std::vector<QLine>& lines)
{
    if (!lines.empty()) {
        painter->setPen(pen);
        painter->drawLines(lines.data(), static_cast<int>(lines.size()));
    }
}

// What one print job works out once: the options, the shown rows and the column widths.
struct PRINT_JOB {
    KARV_PRINT_OPTIONS options;
    std::vector<int> shown;  // node rows with a height above 0
    int depth = 0;
    int node_rows = 0;
    int name_width = 0;
    int alias_width = 0;
    bool show_type = true;
    bool show_alias = true;
};

std::string g_print_error;

// True when the file ends with the end-of-file mark every complete PDF carries.
bool is_whole_pdf(const QString& path)
{
    std::string reason;
    const int fd = fio_open_regular_file(path.toLocal8Bit().toStdString(), UINT64_MAX, &reason);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    return file.size() >= 6 && file.seek(std::max<qint64>(0, file.size() - 32)) && file.readAll().contains("%%EOF");
}

}  // namespace

const std::string& karv_get_print_error()
{
    return g_print_error;
}

void KARV_VIEW::on_print(QPrinter* printer)
{
    KARV_ASSERT_TEXT(m_frame_wnd != nullptr, "frame != NULL");
    KARV_TX_MANAGER* manager = m_tx_manager;
    PRINT_JOB job;
    job.options.rows_per_page = manager->get_row_pp();
    job.options.columns_per_page = manager->get_column_pp();
    job.options.pages_wide = manager->get_pages_wide();
    job.options.pages_tall = manager->get_pages_tall();
    job.options.fit_type = manager->get_page_fit_type();
    job.show_type = manager->get_show_type();
    job.show_alias = manager->get_show_alias();
    job.depth = KARV_CAPTURE_SAMPLES::of(manager).depth();
    job.node_rows = get_node_row_count();

    // Every page of the job takes its Name and Alias widths from the whole list.
    int longest_name = 0;
    int longest_alias = 0;
    for (int node = 0; node < job.node_rows; ++node) {
        if (get_row_height(node + 3) > 0) {
            job.shown.push_back(node);
        }
        WEND_DATA_NODE_DISPLAY_TYPE kind = WEND_NTYPE_STANDALONE;
        QString name;
        QString alias;
        manager->get_node(node, &kind, &name, nullptr, &alias, nullptr, nullptr, nullptr, 0, nullptr);
        const int extra = is_head(kind) ? 2 : is_member(kind) ? 5 : 0;
        longest_name = std::max(longest_name, static_cast<int>(name.length()) + extra);
        longest_alias = std::max(longest_alias, static_cast<int>(alias.length()));
    }
    const KARV_PRINT_LAYOUT layout(static_cast<int>(job.shown.size()), job.depth, job.options);
    // Fonts are sized in points and resolved at the device's resolution before the page's
    // units scale them: at one dot per point the columns (9 units per character) hold their
    // texts, where at the printer's own resolution every text would grow with its dots per inch.
    const int resolution = printer->resolution();
    // Print Preview lends the printer a page recorder of its own: nothing goes to a file.
    const bool preview = printer->paintEngine() != nullptr && printer->paintEngine()->type() == QPaintEngine::Picture;
    // A PDF printer without a file is not begun: Qt would leave it active and unusable.
    const bool no_file =
        !preview && printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty();
    if (!no_file) {
        printer->setResolution(DOTS_PER_INCH);
    }
    const QString file_name = printer->outputFileName();
    // The PDF is written by Qt into a new file beside the chosen one and renamed over it
    // once whole, so an earlier printout stays whole on a failure.
    const bool to_file = !preview && !file_name.isEmpty() && printer->outputFormat() == QPrinter::PdfFormat;
    FIO_REPLACING_FILE out;
    auto refuse = [&] {
        printer->setResolution(resolution);
        if (to_file) {
            printer->setOutputFileName(file_name);
        }
        out.cancel();
        // No file, or one that cannot be written: nothing is printed, and the user hears why.
        MSG_E message;
        if (no_file) {
            message.fill_args("Cannot print: no file is chosen for the printout/EKARV_CANT_PRINT");
        } else {
            // The reason is an argument, never part of the format.
            const std::string text = std::string("Cannot print: the printout cannot be written to %1!s!") +
                                     (out.reason().empty() ? "" : "\n%2!s!") + "/EKARV_CANT_PRINT";
            message.fill_args(text.c_str(), fio_quoted_file(file_name.toLocal8Bit().toStdString(), "'").c_str(),
                              out.reason().c_str());
        }
        g_print_error = message.get_text();
        message.post();
    };
    g_print_error.clear();
    QPainter painter;
    if (no_file || (to_file && !out.open(file_name.toLocal8Bit().toStdString()))) {
        refuse();
        return;
    }
    if (to_file) {
        printer->setOutputFileName(QString::fromLocal8Bit(out.temporary_path().c_str()));
    }
    if (!painter.begin(printer)) {
        if (!out.failed()) {
            out.fail("The printer cannot be started");
        }
        refuse();
        return;
    }
    // Each text column at least as wide as its title in the page's font: a cell's content
    // lies two units inside a frame two units wider than the column.
    const QFontMetricsF page_metrics(painter.font(), painter.device());
    auto title_units = [&](const char* title) {
        return static_cast<int>(std::ceil(page_metrics.horizontalAdvance(QString::fromLatin1(title)))) + 2;
    };
    const KARV_PRINT_COLUMNS widths(longest_name, longest_alias, manager->get_name_width(), job.show_type,
                                    job.show_alias, title_units("Name"), title_units("Alias"));
    job.name_width = widths.name;
    job.alias_width = widths.alias;
    const QRect area = printer->pageLayout().paintRectPixels(printer->resolution());
    const int row_height = layout.row_height(job.node_rows);
    bool first_printed = true;
    for (int page = 0; page < layout.page_count(); ++page) {
        if (!KARV_PRINT_LAYOUT::in_range(page, printer->fromPage(), printer->toPage())) {
            continue;
        }
        if (!first_printed) {
            printer->newPage();
        }
        first_printed = false;
        painter.setWindow(0, 0, PAGE_UNITS, PAGE_UNITS);
        painter.setViewport(0, 0, area.width(), area.height());
        painter.fillRect(QRect(0, 0, PAGE_UNITS, PAGE_UNITS), QBrush(MALQ_COLOR(298), Qt::SolidPattern));

        const int first = layout.first_sample(page);
        const int end = layout.end_sample(page);
        const bool first_band = layout.column_band(page) == 0;
        // One row: its cells framed, then filled inside a two-unit margin.
        auto print_row = [&](int row, int top) {
            const int bottom = top + row_height + 1;
            int right = 0;
            auto cell = [&](int left, int cell_right, int kind, int code) {
                const QRect frame = coords(left, top, cell_right, bottom);
                print_cell_frame(row, kind, frame, &painter);
                print_cell(row, code, frame.adjusted(2, 2, -2, -2), &painter, first, end);
                right = cell_right;
            };
            cell(0, 51, 1, CODE_ROW);
            if (first_band) {
                if (job.show_type) {
                    cell(right - 1, right + 50, 1, CODE_TYPE);
                }
                if (job.show_alias) {
                    cell(right - 1, right + job.alias_width, 1, CODE_ALIAS);
                }
                cell(right - 1, right + job.name_width, 2, CODE_NAME);
            }
            cell(right - 1, PAGE_UNITS + 1, 5, CODE_WAVEFORM);
            return bottom;
        };

        int top = 0;
        int bottom = print_row(0, top);
        const size_t band_first = static_cast<size_t>(layout.rows_before(page));
        const size_t band_end = std::min(job.shown.size(), band_first + static_cast<size_t>(layout.rows_per_page()));
        for (size_t i = band_first; i < band_end && bottom <= PAGE_UNITS - 1; ++i) {
            m_print_row_number = static_cast<int>(i) + 1;
            top += row_height;
            bottom = print_row(job.shown[i] + 3, top);
        }
    }
    const bool ended = painter.end();
    // The preview sizes its pages by the resolution they were painted at; its dialog gives
    // the printer its own back when it closes.
    if (!preview) {
        printer->setResolution(resolution);
    }
    if (!to_file) {
        return;
    }
    // Qt does not say when the file could not be stored whole (a full disk): a printout
    // is only done when its file ends as a PDF ends.
    if (!ended || !is_whole_pdf(QString::fromLocal8Bit(out.temporary_path().c_str()))) {
        // One more byte at its end tells the system's reason (a full disk, a size limit).
        const off_t size = ::lseek(out.descriptor(), 0, SEEK_END);
        if (size >= 0 && ::pwrite(out.descriptor(), "\n", 1, size) < 0) {
            out.fail_errno(errno);
        } else {
            out.fail("The printout was not written whole");
        }
    }
    printer->setOutputFileName(file_name);
    if (!out.commit()) {
        refuse();
    }
}

bool KARV_VIEW::print_cell_frame(int row, int kind, const QRect& rect, QPainter* painter)
{
    painter->save();
    const QPen black(Qt::black, 1);
    painter->setPen(black);
    if (row == 0 || kind == 0 || kind == 1) {
        const QBrush fill = MALQ_BRUSH(22);
        qDrawShadeRect(painter, coords(rect.left() + 1, rect.top() + 1, rect.right() - 2, rect.bottom() - 2),
                       QPalette(), row == 0, 1, 0, &fill);
        painter->setPen(black);
    }
    painter->setBrush(Qt::NoBrush);
    // The right and bottom edges one unit in: the next cell's frame starts there.
    painter->drawRect(QRectF(rect.left(), rect.top(), rect.right() - 1 - rect.left(), rect.bottom() - 1 - rect.top()));
    painter->restore();
    return true;
}

bool KARV_VIEW::print_cell(int row, int column, const QRect& rect, QPainter* painter, int first, int end)
{
    if (row == 0) {
        return print_column_header(column, rect, painter, first, end);
    }
    const int node = row - 3;
    if (node < 0 || node >= get_node_row_count()) {
        return false;
    }
    KARV_TX_MANAGER* manager = m_tx_manager;
    WEND_DATA_NODE_DISPLAY_TYPE kind = WEND_NTYPE_STANDALONE;
    WEND_DATA_SIGNAL_TYPE type = WEND_STYPE_NONE;
    QString name;
    QString alias;
    if (!manager->get_node(node, &kind, &name, &type, &alias, nullptr, nullptr, nullptr, 0, nullptr)) {
        return false;
    }
    switch (column) {
    case CODE_ROW:
        return print_centered_text(QString::number(m_print_row_number), rect, painter);
    case CODE_TYPE:
        print_node_type(type, is_head(kind), rect, painter);
        return true;
    case CODE_ALIAS:
        return print_centered_text(alias, rect, painter);
    case CODE_NAME: {
        KARV_PAINT_CONTEXT context = make_paint_context(painter);
        context.has_focus = false;
        context.fit_text = true;
        return paint_node_name_cell(name, node, kind, false, rect, context);
    }
    case CODE_WAVEFORM:
        break;
    default:
        return false;
    }

    const int depth = KARV_CAPTURE_SAMPLES::of(manager).depth();
    const WEND_DATA_LOG* log = manager->get_data_log();
    const WEND_TX_SIGNAL_NODES* list = manager->get_nodes(-1);
    const bool has_data = log != nullptr && log->is_data_available(false) && list != nullptr && depth > 0;
    // The page reads the sample before its first and the one after its last.
    const int from = std::max(0, first - 1);
    const int to = std::min(depth, end + 1);
    auto connected_wire = [&](int member) {
        const int wire = list->get_node_wire_index(member, log);
        return wire != -1 && log->get_connection_status(wire) ? wire : -1;
    };
    if (is_head(kind)) {
        const int count = std::min(get_group_member_count(node), MAX_PRINTED_MEMBERS);
        std::vector<int> wires(static_cast<size_t>(std::max(0, count)));
        bool complete = has_data && count > 0;
        for (int i = 0; complete && i < count; ++i) {
            wires[static_cast<size_t>(i)] = connected_wire(node + 1 + i);
            complete = wires[static_cast<size_t>(i)] != -1;
        }
        if (!complete) {
            return print_hatched_cell(rect, painter);
        }
        KARV_WAVE_ROWS members(count, depth);
        if (members.width < count) {
            return print_hatched_cell(rect, painter);
        }
        for (int i = 0; i < count && to > from; ++i) {
            log->read_bits(wires[static_cast<size_t>(i)], from, to - from, members.rows[i] + from,
                           list->is_node_inverted(node + 1 + i));
        }
        return print_bus_waveform(node, members, count, rect, painter, first, end);
    }
    const int wire = has_data ? connected_wire(node) : -1;
    if (wire == -1) {
        return print_hatched_cell(rect, painter);
    }
    std::vector<char>& bits = leaf_bits();
    if (bits.size() < static_cast<size_t>(depth)) {
        bits.resize(static_cast<size_t>(depth));
    }
    if (to > from) {
        log->read_bits(wire, from, to - from, bits.data() + from, list->is_node_inverted(node));
    }
    return print_bit_waveform(bits.data(), rect, painter, first, end);
}

bool KARV_VIEW::print_column_header(int column, const QRect& rect, QPainter* painter, int first, int end)
{
    const char* title = nullptr;
    switch (column) {
    case CODE_TYPE:
        title = "Type";
        break;
    case CODE_ALIAS:
        title = "Alias";
        break;
    case CODE_NAME:
        title = "Name";
        break;
    case CODE_ROW:
        title = "Row";
        break;
    case CODE_WAVEFORM: {
        // The Data tab's rulers: segments above samples whenever the capture has segments.
        if (KARV_CAPTURE_SAMPLES::of(m_tx_manager).segment_size() > 0) {
            // The cell's frame (its content lies two units in) split at half its height into
            // two header cells that share the middle line as rows share theirs; each ruler
            // fills its half's content as a whole cell's ruler does.
            const QRect frame = rect.adjusted(-2, -2, 2, 2);
            const int middle = (frame.top() + frame.bottom() - 1) / 2;
            const QRect upper = coords(frame.left(), frame.top(), frame.right(), middle + 1);
            const QRect lower = coords(frame.left(), middle, frame.right(), frame.bottom());
            print_cell_frame(0, 1, upper, painter);
            print_cell_frame(0, 1, lower, painter);
            print_sample_ruler(upper.adjusted(2, 2, -2, -2), painter, first, end, true);
            print_sample_ruler(lower.adjusted(2, 2, -2, -2), painter, first, end, false);
        } else {
            print_sample_ruler(rect, painter, first, end, false);
        }
        return true;
    }
    default:
        return false;
    }
    return print_centered_text(QString::fromLatin1(title), rect, painter);
}

bool KARV_VIEW::print_centered_text(const QString& text, const QRect& rect, QPainter* painter)
{
    const QRect band = karv_print_text_band(rect);
    const std::optional<QFont> font = karv_print_text_font(painter->font(), band.height(), painter->device());
    if (!font) {
        return true;
    }
    painter->save();
    painter->setFont(*font);
    paint_centered_text(text, band, painter);
    painter->restore();
    return true;
}

bool KARV_VIEW::print_node_type(int signal_type, bool group_head, const QRect& rect, QPainter* painter)
{
    static const struct {
        int type;
        char letter;
    } letters[] = {
        {WEND_STYPE_INPUT, 'I'},      {WEND_STYPE_OUTPUT, 'O'},        {WEND_STYPE_BIDIR, 'B'},
        {WEND_STYPE_MEMORY, 'M'},     {WEND_STYPE_REGISTERED, 'R'},    {WEND_STYPE_COMBINATORIAL, 'C'},
        {WEND_STYPE_MACHINE, 'S'},
    };
    for (const auto& entry : letters) {
        if (entry.type == signal_type) {
            const QString text(group_head ? 2 : 1, QLatin1Char(entry.letter));
            return print_centered_text(text, rect, painter);
        }
    }
    return false;
}

bool KARV_VIEW::print_hatched_cell(const QRect& rect, QPainter* painter)
{
    const int depth = KARV_CAPTURE_SAMPLES::of(m_tx_manager).depth();
    if (depth <= 0 || rect.right() - rect.left() <= 1) {
        return false;
    }
    painter->fillRect(coords(rect.left() + 1, rect.top() + 1, rect.right() - 1, rect.bottom() - 4),
                      QBrush(Qt::black, Qt::DiagCrossPattern));
    return true;
}

bool KARV_VIEW::print_bit_waveform(const char* bits, const QRect& rect, QPainter* painter, int first, int end)
{
    const int depth = KARV_CAPTURE_SAMPLES::of(m_tx_manager).depth();
    if (depth <= 0 || rect.right() - rect.left() <= 1 || end <= first || bits == nullptr) {
        return false;
    }
    const SAMPLE_X x_of(rect, first, end);
    const int y_high = rect.top() + 1;
    const int y_low = rect.bottom() - 2;
    auto y_of = [&](bool high) { return high ? y_high : y_low; };
    auto bit = [&](int sample) { return bits[sample] != 0; };
    std::vector<QLine> high_lines;
    std::vector<QLine> low_lines;
    // Levels in their own pens; every change in the low pen.
    auto level_lines = [&](bool high) -> std::vector<QLine>& { return high ? high_lines : low_lines; };

    painter->save();
    print_start_and_trigger(painter, rect, m_tx_manager->get_data_log(), x_of, first, end);
    bool level = bit(first > 0 ? first - 1 : 0);
    int from_x = first == 0 ? x_of.left + 1 : x_of.left;
    int x = x_of.left;
    for (int s = first; s < end; ++s) {
        const bool value = bit(s);
        if (value != level) {
            low_lines.emplace_back(x, y_of(level), x, y_of(value));
            level = value;
        }
        x = x_of.boundary(s + 1);
        const bool last = s == end - 1;
        if (!last && bit(s + 1) == value) {
            continue;
        }
        level_lines(value).emplace_back(from_x, y_of(value), x, y_of(value));
        from_x = x;
        if (last) {
            if (end == depth || bit(end) == value) {
                level_lines(value).emplace_back(x, y_of(value), x + 1, y_of(value));
            } else {
                // The change just past the page: a stub one unit beyond the next level.
                low_lines.emplace_back(x, y_of(value), x, bit(end) ? y_high - 1 : y_low + 1);
            }
        }
    }
    draw_batch(painter, MALQ_PEN(109), low_lines);
    draw_batch(painter, MALQ_PEN(108), high_lines);
    if (end == depth) {
        print_capture_end(painter, rect, x);
    }
    painter->restore();
    return true;
}

bool KARV_VIEW::print_bus_waveform(int node, const KARV_WAVE_ROWS& members, int count, const QRect& rect,
                                   QPainter* painter, int first, int end)
{
    KARV_ASSERT_TEXT(count <= MAX_BUS_WIDTH, "this->m_width <= MAX_BUS_WIDTH");
    const int depth = KARV_CAPTURE_SAMPLES::of(m_tx_manager).depth();
    const int left = rect.left();
    if (depth < 1 || rect.right() - 1 <= left || end <= first || count < 1 || members.width < count) {
        return false;
    }
    KARV_WAVE_ROWS rows = members;
    rows.width = count;
    const SAMPLE_X x_of(rect, first, end);
    const int y_top = rect.top() + 1;
    const int y_bottom = rect.bottom() - 2;
    const int y_middle = (y_top + y_bottom) / 2;
    const int d = std::min(x_of.units, 6);
    const int d2 = d / 2;
    auto same = [&](int a, int b) { return KARV_NUMBER(rows, a) == KARV_NUMBER(rows, b); };
    std::vector<QLine> lines;
    struct TEXT {
        int sample;
        int left;
        int right;
    };
    std::vector<TEXT> texts;

    painter->save();
    print_start_and_trigger(painter, rect, m_tx_manager->get_data_log(), x_of, first, end);
    int run_x = first == 0 ? left + 1 : left;
    int text_x = left;
    int run_sample = first;
    if (first > 0 && !same(first, first - 1)) {
        // The value changed at the page's edge: the band opens with half a crossing.
        lines.emplace_back(left + d2, y_bottom, left, y_middle);
        lines.emplace_back(left, y_middle, left + d2, y_top);
        run_x = left + d2;
        text_x = left + d2 + 1;
    }
    int x = left;
    for (int s = first; s < end; ++s) {
        x = x_of.boundary(s + 1);
        if (s < end - 1) {
            if (same(s, s + 1)) {
                continue;
            }
            const int crossing = x - d2;
            lines.emplace_back(run_x, y_top, crossing, y_top);
            lines.emplace_back(run_x, y_bottom, crossing, y_bottom);
            lines.emplace_back(crossing, y_top, crossing + d, y_bottom);
            lines.emplace_back(crossing, y_bottom, crossing + d, y_top);
            texts.push_back({run_sample, text_x, crossing});
            run_x = crossing + d;
            text_x = crossing + d + 1;
            run_sample = s + 1;
        } else if (end == depth || same(s, end)) {
            lines.emplace_back(run_x, y_top, x + 1, y_top);
            lines.emplace_back(run_x, y_bottom, x + 1, y_bottom);
            texts.push_back({run_sample, text_x, end == depth ? x : x + 1});
        } else {
            const int crossing = x - d2;
            lines.emplace_back(run_x, y_top, crossing, y_top);
            lines.emplace_back(run_x, y_bottom, crossing, y_bottom);
            lines.emplace_back(crossing, y_top, x, y_middle);
            lines.emplace_back(x, y_middle, crossing, y_bottom);
            texts.push_back({run_sample, text_x, crossing});
        }
    }
    const QPen pen(MALQ_COLOR(314));
    draw_batch(painter, pen, lines);
    painter->setPen(pen);
    // Values stand midway between the band's lines, as a row's texts between its lines. A band
    // too low for any font still gives its values, in the row's own band: their patch then
    // breaks the band's lines where they stand rather than the value be lost.
    qreal room = y_bottom - y_top - 1;
    qreal box_top = y_top + 0.5;
    qreal patch_top = y_top + 0.5;
    qreal patch_height = room;
    std::optional<QFont> font = karv_print_text_font(painter->font(), room, painter->device());
    if (!font) {
        const QRect row_band = karv_print_text_band(rect);
        font = karv_print_text_font(painter->font(), row_band.height(), painter->device());
        room = row_band.height();
        box_top = row_band.top();
        patch_top = y_top - 0.5;
        patch_height = y_bottom - y_top + 1;
    }
    if (font) {
        painter->setFont(*font);
    } else {
        texts.clear();
    }
    const QFontMetrics metrics = painter->fontMetrics();
    for (const TEXT& text : texts) {
        if (text.right - text.left < 2) {
            continue;
        }
        KARV_NUMBER number(rows, text.sample);
        char* shown = nullptr;
        number.format_node_value(m_tx_manager, node, &shown, true, true, nullptr, -1);
        if (shown == nullptr) {
            continue;
        }
        const QString value = QString::fromLocal8Bit(shown);
        const int width = metrics.boundingRect(value).width();
        if (text.right - text.left >= width + 2) {
            const QRectF box(text.left, box_top, text.right + 1 - text.left, room);
            // On the page's colour a unit wider than the value: the trigger's line stops
            // short of it rather than run through it.
            painter->fillRect(QRectF(box.center().x() - width / 2.0 - 1, patch_top, width + 2, patch_height),
                              MALQ_COLOR(298));
            painter->drawText(box, Qt::AlignCenter, value);
        }
    }
    if (end == depth) {
        print_capture_end(painter, rect, x);
    }
    painter->restore();
    return true;
}

bool KARV_VIEW::print_sample_ruler(const QRect& rect, QPainter* painter, int first, int end, bool segment_ruler)
{
    // The capture's own samples and segments, as the Data tab draws them.
    const KARV_CAPTURE_SAMPLES samples = KARV_CAPTURE_SAMPLES::of(m_tx_manager);
    const int depth = samples.depth();
    if (depth <= 0 || rect.right() - rect.left() <= 1 || end < first) {
        return false;
    }
    const QRect ruler = coords(rect.left(), rect.top(), rect.right() - 1, rect.bottom() - 1);
    // The samples sit where the waveform cells below put them.
    const SAMPLE_X x_of(rect, first, end);
    painter->save();
    // Each label's line stands one unit above the ruler's bottom, up to a unit into the
    // cell's margin: inside the cell's frame, in the page's font or the largest smaller one
    // whose line fits; too low a ruler for any gets ticks only.
    const QRectF band(rect.left(), rect.top() - 1, rect.width(), rect.height());
    const std::optional<QFont> font = karv_fitting_font(painter->font(), band.height(), painter->device());
    if (font) {
        painter->setFont(*font);
    }
    int interval = get_print_ruler_tick_interval(painter, ruler, first, end);
    if (interval == 0) {
        interval = 1;
    }
    const int half = interval / 2;
    const int segment = samples.segment_size();

    painter->setPen(QPen(Qt::black, 1));
    const QFontMetrics metrics = painter->fontMetrics();
    const QFontMetricsF exact(painter->font(), painter->device());
    // Where a label's line starts when centred in the band, and its baseline.
    const qreal baseline = band.top() + (band.height() - exact.height()) / 2 + exact.ascent();
    // The longest tick per x: samples closer than a unit share one.
    std::vector<int> ticks(static_cast<size_t>(std::max(0, ruler.width() + 2)), 0);
    // The highest y a tick may reach per x: clear of the ink of a label above it (its pen
    // reaches half a unit past its end), so that no tick runs through a label ("-1|24" read
    // as "-1124").
    std::vector<int> tick_tops(ticks.size(), INT_MIN);
    int label_right = INT_MIN;
    for (long long s = first; s <= end; ++s) {
        // A segment ruler ticks at segment starts only; a segment size of 0 has none.
        const bool ticked = !segment_ruler || (segment > 0 && s % segment == 0);
        const bool labelled = s % interval == 0;
        if (!ticked && !(s == first && labelled)) {
            continue;
        }
        const int x = x_of.at(s);
        // The end position is no sample of the capture: ticked, never labelled.
        if (font && labelled && s < depth) {
            const int sample = static_cast<int>(s);
            const QString text = segment_ruler ? segment_ruler_text(sample) : sample_ruler_text(sample);
            // As wide as its ink or its advance, whichever is wider.
            const int width = std::max(metrics.boundingRect(text).width(), metrics.horizontalAdvance(text));
            if (width > ruler.width()) {
                break;
            }
            int label_left = x - width / 2;
            label_left = std::max(label_left, ruler.left() + 1);
            // Clear of the frame's right line, a unit right of the cell's content.
            label_left = std::min(label_left, ruler.right() + 1 - width);
            // Labels that would cover the one before (samples closer than a unit) are left out.
            if (label_left > label_right) {
                painter->drawText(QRectF(label_left, band.top(), width, band.height()), Qt::AlignCenter, text);
                label_right = label_left + width;
                const int ink_bottom = static_cast<int>(std::ceil(baseline + exact.tightBoundingRect(text).bottom()));
                for (int at = label_left; at <= label_right; ++at) {
                    const size_t i = static_cast<size_t>(at - ruler.left());
                    if (at >= ruler.left() && i < tick_tops.size()) {
                        tick_tops[i] = std::max(tick_tops[i], ink_bottom + 2);
                    }
                }
            }
        }
        if (ticked) {
            const int length = labelled ? 5 : (half != 0 && s % half == 0 ? 3 : 2);
            const size_t i = static_cast<size_t>(x - ruler.left());
            if (x >= ruler.left() && i < ticks.size()) {
                ticks[i] = std::max(ticks[i], length);
            }
        }
    }
    std::vector<QLine> lines;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const int top = std::max(ruler.bottom() - ticks[i] + 1, tick_tops[i]);
        if (ticks[i] > 0 && top <= ruler.bottom()) {
            const int x = ruler.left() + static_cast<int>(i);
            lines.emplace_back(x, top, x, ruler.bottom());
        }
    }
    draw_batch(painter, QPen(Qt::black, 1), lines);
    painter->restore();
    return true;
}
