#include "view/karv_wave_draw.h"

#include "core/karv_pixel_target.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Bus texts are not drawn smaller than this to fit their rows.
const int MIN_TEXT_PIXELS = 6;

struct SPAN {
    int at;  // x of a vertical run, y of a horizontal one
    int from;
    int to;  // inclusive
    bool operator<(const SPAN& o) const { return at != o.at ? at < o.at : from < o.from; }
};

// Sorted and merged where runs touch or overlap.
void merge_spans(std::vector<SPAN>* spans)
{
    // A waveform's runs mostly arrive in order already.
    if (!std::is_sorted(spans->begin(), spans->end())) {
        std::sort(spans->begin(), spans->end());
    }
    size_t out = 0;
    for (size_t i = 0; i < spans->size(); ++i) {
        const SPAN& s = (*spans)[i];
        if (out > 0 && (*spans)[out - 1].at == s.at && s.from <= (*spans)[out - 1].to + 1) {
            (*spans)[out - 1].to = std::max((*spans)[out - 1].to, s.to);
        } else {
            (*spans)[out++] = s;
        }
    }
    spans->resize(out);
}

// A slanted line as runs along its major axis, each step rounded to the nearest pixel;
// cut leaves out the last step.
void add_slanted(const QLine& line, int cut, std::vector<SPAN>* vertical, std::vector<SPAN>* horizontal)
{
    const bool steep = std::abs(line.dy()) >= std::abs(line.dx());
    // Walk along the major axis from its smaller end.
    QPoint a = line.p1();
    QPoint b = line.p2();
    auto major = [&](const QPoint& p) { return steep ? p.y() : p.x(); };
    auto minor = [&](const QPoint& p) { return steep ? p.x() : p.y(); };
    if (major(a) > major(b)) {
        std::swap(a, b);
    }
    const long long length = major(b) - major(a);
    const int span = minor(b) - minor(a);
    const int steps = std::abs(span);
    const int first = major(a);
    // The flat cap leaves out the pixel at the line's larger coordinate, as for straight lines.
    const int last = major(b) - cut;
    std::vector<SPAN>* out = steep ? vertical : horizontal;
    // The minor coordinate is minor(a) + floor((2 t span + length) / (2 length)) at step t:
    // it moves by one at step ceil(length (2j - 1) / (2 span)) (span > 0), or just past
    // length (2j - 1) / (2 |span|) (span < 0), so each run costs one division.
    int run_start = first;
    for (int j = 1; j <= steps + 1 && run_start <= last; ++j) {
        int next = last + 1;
        if (j <= steps) {
            const long long num = length * (2LL * j - 1);
            const long long den = 2LL * steps;
            const long long t = span > 0 ? (num + den - 1) / den : num / den + 1;
            next = static_cast<int>(std::min<long long>(first + t, last + 1));
        }
        if (next > run_start) {
            out->push_back({minor(a) + (span > 0 ? j - 1 : 1 - j), run_start, next - 1});
        }
        run_start = next;
    }
}

// A raster device without antialiasing draws a thin solid or dashed line's pixels as
// filled runs: a column of thousands of changes then costs one run per pixel column, and
// a dash pattern fixed to the device's pixel grid lets overlapping lines merge.
bool draw_as_spans(QPainter* painter, const QPen& pen, const std::vector<QLine>& lines)
{
    const QPaintEngine* engine = painter->paintEngine();
    const QTransform transform = painter->deviceTransform();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster ||
        painter->testRenderHint(QPainter::Antialiasing) || transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::floor(transform.dx()) || transform.dy() != std::floor(transform.dy()) ||
        pen.widthF() > 1.0 || pen.brush().style() != Qt::SolidPattern ||
        (pen.style() != Qt::SolidLine && pen.style() != Qt::DashLine)) {
        return false;
    }
    // Qt's thin lines: a flat cap leaves out the last pixel (the larger coordinate).
    const int cut = pen.capStyle() == Qt::FlatCap ? 1 : 0;
    std::vector<SPAN> vertical;
    std::vector<SPAN> horizontal;
    vertical.reserve(lines.size() * 2);
    horizontal.reserve(lines.size());
    for (const QLine& line : lines) {
        if (line.x1() == line.x2()) {
            const SPAN span = line.y1() == line.y2() ? SPAN{line.x1(), line.y1(), line.y1()}
                                                     : SPAN{line.x1(), std::min(line.y1(), line.y2()),
                                                            std::max(line.y1(), line.y2()) - cut};
            // Crossings narrower than a pixel draw their strokes, and the levels between
            // them, over one another on one column: a run inside a recent one adds nothing.
            bool covered = false;
            for (size_t i = vertical.size(), seen = 0; i > 0 && seen < 4 && !covered; --i, ++seen) {
                const SPAN& recent = vertical[i - 1];
                covered = recent.at == span.at && recent.from <= span.from && span.to <= recent.to;
            }
            if (!covered) {
                vertical.push_back(span);
            }
        } else if (line.y1() == line.y2()) {
            horizontal.push_back({line.y1(), std::min(line.x1(), line.x2()), std::max(line.x1(), line.x2()) - cut});
        } else {
            add_slanted(line, cut, &vertical, &horizontal);
        }
    }
    KARV_PIXEL_TARGET target(painter, pen.color());
    if (!target.direct()) {
        // Through the painter: fewer, merged runs.
        merge_spans(&vertical);
        merge_spans(&horizontal);
    }
    const bool dashed = pen.style() == Qt::DashLine;
    std::vector<QRect> rects;
    // Dashes of four pixels and gaps of two, as Qt's dash line of width 1.
    auto add_runs = [&](const SPAN& s, bool is_vertical) {
        auto add = [&](int from, int to) {
            if (!target.direct()) {
                rects.push_back(is_vertical ? QRect(s.at, from, 1, to - from + 1)
                                            : QRect(from, s.at, to - from + 1, 1));
            } else if (is_vertical) {
                target.vertical(s.at, from, to);
            } else {
                target.horizontal(s.at, from, to);
            }
        };
        if (!dashed) {
            add(s.from, s.to);
            return;
        }
        for (int c = s.from; c <= s.to;) {
            const int phase = ((c % 6) + 6) % 6;
            if (phase >= 4) {
                c += 6 - phase;
                continue;
            }
            const int end = std::min(s.to, c + 3 - phase);
            add(c, end);
            c = end + 1;
        }
    };
    for (const SPAN& s : vertical) {
        add_runs(s, true);
    }
    for (const SPAN& s : horizontal) {
        add_runs(s, false);
    }
    for (const QRect& rect : rects) {
        painter->fillRect(rect, pen.color());
    }
    return true;
}

// Short texts of printable ASCII are laid out from a table of the font's glyphs and
// advances: shaping each value text costs more than drawing it.
class GLYPH_TABLE {
public:
    static GLYPH_TABLE& of(const QFont& font)
    {
        // Kept to the process's end: a font engine released after the application object
        // would outlive the font database.
        // A few fonts, so that bus texts, drawn a size smaller where their rows are short,
        // and bit texts take turns without building their tables again.
        static thread_local std::array<GLYPH_TABLE*, 4> tables = {new GLYPH_TABLE, new GLYPH_TABLE, new GLYPH_TABLE,
                                                                  new GLYPH_TABLE};
        static thread_local size_t next = 0;
        for (GLYPH_TABLE* table : tables) {
            if (table->m_built && table->m_font == font) {
                return *table;
            }
        }
        GLYPH_TABLE* table = tables[next];
        next = (next + 1) % tables.size();
        table->build(font);
        return *table;
    }
    // Glyphs, positions, the advance of text and its ink's rows above (negative) and below
    // the baseline; false when a character is not in the table.
    bool lay_out(const QString& text, QVector<quint32>* glyphs, QVector<QPointF>* positions, qreal* advance,
                 qreal* ink_top, qreal* ink_bottom)
    {
        if (!m_usable) {
            return false;
        }
        glyphs->resize(text.size());
        positions->resize(text.size());
        qreal x = 0;
        *ink_top = 0;
        *ink_bottom = 0;
        for (int i = 0; i < text.size(); ++i) {
            const ushort c = text.at(i).unicode();
            if (c < FIRST || c > LAST || m_glyph[c - FIRST] == 0) {
                return false;
            }
            const size_t k = c - FIRST;
            if (i > 0) {
                x += kerning(text.at(i - 1).unicode() - FIRST, k);
            }
            (*glyphs)[i] = m_glyph[k];
            (*positions)[i] = QPointF(x, 0);
            if (!m_ink[k].isEmpty()) {
                *ink_top = std::min(*ink_top, m_ink[k].top());
                *ink_bottom = std::max(*ink_bottom, m_ink[k].bottom());
            }
            x += m_advance[k];
        }
        *advance = x;
        return true;
    }
    // The text's bounding width as the painter's metrics give it: whether a text fits is
    // decided by that one measure on screen, in print and on every other device, and the
    // table's own ink sums differ from it by a pixel or two. Remembered per text, since
    // measuring shapes the text.
    int bounding_width(const QString& text, const QFontMetrics& metrics, int dpi)
    {
        if (dpi != m_widths_dpi) {
            m_widths.clear();
            m_widths_dpi = dpi;
        }
        const auto known = m_widths.constFind(text);
        if (known != m_widths.cend()) {
            return *known;
        }
        if (m_widths.size() >= MAX_WIDTHS) {
            m_widths.clear();
        }
        const int width = metrics.boundingRect(text).width();
        m_widths.insert(text, width);
        return width;
    }
    const QRawFont& raw() const { return m_raw; }

private:
    static constexpr ushort FIRST = 0x20;
    static constexpr ushort LAST = 0x7e;
    static constexpr size_t COUNT = LAST - FIRST + 1;
    // Texts whose widths are kept at once: a screenful of bus values many times over.
    static constexpr int MAX_WIDTHS = 8192;
    // What shaping moves the second of two characters by, measured once per pair.
    qreal kerning(size_t a, size_t b)
    {
        float& known = m_kerning[a * COUNT + b];
        if (std::isnan(known)) {
            const QString pair = QString(QChar(static_cast<ushort>(FIRST + a))) + QChar(static_cast<ushort>(FIRST + b));
            known = static_cast<float>(m_metrics.horizontalAdvance(pair) - m_advance[a] - m_advance[b]);
        }
        return known;
    }
    void build(const QFont& font)
    {
        m_font = font;
        m_built = true;
        m_raw = QRawFont::fromFont(font);
        m_metrics = QFontMetricsF(font);
        m_kerning.fill(std::nanf(""));
        m_widths.clear();
        m_usable = m_raw.isValid();
        if (!m_usable) {
            return;
        }
        QString all;
        for (ushort c = FIRST; c <= LAST; ++c) {
            all += QChar(c);
        }
        const QVector<quint32> glyphs = m_raw.glyphIndexesForString(all);
        const QVector<QPointF> advances = m_raw.advancesForGlyphIndexes(glyphs);
        for (int i = 0; i < all.size() && i < glyphs.size(); ++i) {
            m_glyph[static_cast<size_t>(i)] = glyphs[i];
            m_advance[static_cast<size_t>(i)] = advances[i].x();
            m_ink[static_cast<size_t>(i)] = m_raw.boundingRect(glyphs[i]);
        }
    }

    QFont m_font;
    bool m_built = false;
    bool m_usable = false;
    QRawFont m_raw;
    QFontMetricsF m_metrics{QFont()};
    std::array<quint32, COUNT> m_glyph{};
    std::array<qreal, COUNT> m_advance{};
    std::array<QRectF, COUNT> m_ink{};
    std::array<float, COUNT * COUNT> m_kerning{};
    QHash<QString, int> m_widths;
    int m_widths_dpi = 0;
};

// The baseline of a text centred in rect as drawText centres one line, moved up or down so
// that its ink (rows ink_top to ink_bottom about the baseline) keeps off the rect's edges: a
// bus's outline runs just outside them, and an underscore on it would read as a space. Ink
// taller than the rect keeps its lower rows, which tell "_" from " ", and `clip` is set.
qreal centred_baseline(const QRect& rect, const QFontMetrics& metrics)
{
    return rect.y() + (rect.height() - (metrics.ascent() + metrics.descent())) / 2.0 + metrics.ascent();
}

qreal ink_baseline(const QRect& rect, const QFontMetrics& metrics, qreal ink_top, qreal ink_bottom, bool* clip)
{
    const qreal centred = centred_baseline(rect, metrics);
    // Pixel rows the ink touches at a baseline, the row past the last one excluded.
    const qreal first_row = std::floor(centred + ink_top);
    const qreal end_row = std::ceil(centred + ink_bottom);
    *clip = false;
    if (first_row >= rect.top() && end_row <= rect.bottom() + 1) {
        return centred;
    }
    if (std::ceil(ink_bottom) - std::floor(ink_top) > rect.height()) {
        *clip = true;
        return rect.bottom() + 1 - std::ceil(ink_bottom);
    }
    return end_row > rect.bottom() + 1 ? rect.bottom() + 1 - std::ceil(ink_bottom) : rect.top() - std::floor(ink_top);
}

}  // namespace

void KARV_LINE_BATCH::draw(QPainter* painter) const
{
    if (lines.empty()) {
        return;
    }
    if (!draw_as_spans(painter, pen, lines)) {
        painter->setPen(pen);
        painter->drawLines(lines.data(), static_cast<int>(lines.size()));
    }
}

QFont karv_font_fitting_rows(const QFont& font, int rows)
{
    static thread_local QFont asked;
    static thread_local int asked_rows = -1;
    static thread_local QFont answer;
    if (asked_rows == rows && asked == font) {
        return answer;
    }
    asked = font;
    asked_rows = rows;
    answer = font;
    const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_");
    for (int pixels = QFontInfo(font).pixelSize(); pixels >= MIN_TEXT_PIXELS; --pixels) {
        QFont candidate = font;
        if (pixels != QFontInfo(font).pixelSize()) {
            candidate.setPixelSize(pixels);
        }
        const QRawFont raw = QRawFont::fromFont(candidate);
        qreal top = 0;
        qreal bottom = 0;
        for (quint32 glyph : raw.glyphIndexesForString(sample)) {
            const QRectF ink = raw.boundingRect(glyph);
            top = std::min(top, ink.top());
            bottom = std::max(bottom, ink.bottom());
        }
        answer = candidate;
        if (!raw.isValid() || std::ceil(bottom) - std::floor(top) <= rows) {
            break;
        }
    }
    return answer;
}

void karv_draw_fitting_texts(QPainter* painter, const std::vector<KARV_WAVE_TEXT>& texts)
{
    if (texts.empty()) {
        return;
    }
    const QFontMetrics metrics = painter->fontMetrics();
    const QPaintEngine* engine = painter->paintEngine();
    const bool raster = engine != nullptr && engine->type() == QPaintEngine::Raster;
    GLYPH_TABLE* table = raster ? &GLYPH_TABLE::of(painter->font()) : nullptr;
    const int dpi = painter->device() != nullptr ? painter->device()->logicalDpiY() : 0;
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    QGlyphRun run;
    for (const KARV_WAVE_TEXT& item : texts) {
        qreal advance = 0;
        qreal ink_top = 0;
        qreal ink_bottom = 0;
        bool clip = false;
        if (table != nullptr && table->lay_out(item.text, &glyphs, &positions, &advance, &ink_top, &ink_bottom)) {
            if (table->bounding_width(item.text, metrics, dpi) >= item.rect.width()) {
                continue;
            }
            // Centred across as drawText centres one line: by its advance.
            const qreal x = item.rect.x() + (item.rect.width() - advance) / 2;
            const qreal y = ink_baseline(item.rect, metrics, ink_top, ink_bottom, &clip);
            run.setRawFont(table->raw());
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            painter->setPen(item.pen);
            if (clip) {
                painter->save();
                painter->setClipRect(item.rect, Qt::IntersectClip);
            }
            painter->drawGlyphRun(QPointF(x, y), run);
            if (clip) {
                painter->restore();
            }
            continue;
        }
        const QRect ink = metrics.boundingRect(item.text);
        if (ink.width() < item.rect.width()) {
            const qreal y = ink_baseline(item.rect, metrics, ink.top(), ink.top() + ink.height(), &clip);
            const qreal shift = y - centred_baseline(item.rect, metrics);
            painter->setPen(item.pen);
            if (shift == 0 && !clip) {
                painter->drawText(item.rect, Qt::AlignHCenter | Qt::AlignVCenter, item.text);
                continue;
            }
            painter->save();
            if (clip) {
                painter->setClipRect(item.rect, Qt::IntersectClip);
            }
            // The line box moves with the baseline: the text keeps its place inside it.
            painter->translate(0, shift);
            painter->drawText(item.rect, Qt::AlignHCenter | Qt::AlignVCenter, item.text);
            painter->restore();
        }
    }
}
