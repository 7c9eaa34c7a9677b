// Painting of the canvas: title strip, validation, expression lines, error halo, objects,
// wires and rubber band. The diagram is drawn in model units through the painter's scale,
// the same mapping the hit tests use.
#include <QCursor>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <functional>

#include "advanced/karv_object.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_text_cache.h"
#include "core/karv_enum.h"
#include "core/karv_globals.h"
#include "core/karv_pixel_target.h"
#include "core/karv_tx_manager.h"
#include "malq_resources.h"
#include "quorin.h"
#include "wend_data_session.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
const int TITLE_HEIGHT = 23;

// Read once per process: the switch is a start-up setting.
bool show_equation()
{
    static const bool on = cfg_is_on("kar_show_equation", false);
    return on;
}

// The expression font; any fixed-pitch face keeps the two passes aligned.
QFont expression_font()
{
    QFont font(QStringLiteral("Courier"), 12);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}
}  // namespace

QString KARV_OBJECT_WIDGET::level_title(int level)
{
    switch (level) {
    case -3: return QStringLiteral("   Advanced Trigger Condition Editor: Conditional Storage Qualifier");
    case -2: return QStringLiteral("   Advanced Trigger Condition Editor: Start Storage Qualifier");
    case -1: return QStringLiteral("   Advanced Trigger Condition Editor: Stop Storage Qualifier");
    default: return QStringLiteral("   Advanced Trigger Condition Editor: Condition %1").arg(level + 1);
    }
}

void KARV_OBJECT_WIDGET::paintEvent(QPaintEvent*)
{
    if (!m_objects) {
        return;
    }
    QPainter painter(this);

    // Validation of the level's first Result.
    QString expression;
    m_error_code = 0;
    m_error_object = nullptr;
    const int result = karv_find_object_index_by_type(m_objects, KARV_TYPE_RESULT);
    if (result >= 0) {
        WEND_TX_TRIGGER* trigger = m_manager ? m_manager->get_trigger_object() : nullptr;
        WEND_TX_SESSION* session = m_manager ? m_manager->get_session() : nullptr;
        WEND_DATA_MNEMONICS* mnemonics =
            session && session->get_data_session() ? session->get_data_session()->get_mnemonics() : nullptr;
        int error = 0;
        KARV_OBJECT* error_object = nullptr;
        m_objects->at(result)->get_equation_text(expression, mnemonics, trigger, &error, &error_object, 1,
                                                 trigger && trigger->is_power_up_view());
        if (error != 0) {
            m_error_code = error;
            m_error_object = error_object;
        }
    }

    const int bar_width = m_vertical_scroll_bar->isVisible() ? m_vertical_scroll_bar->width() : 0;
    const QRect diagram_pixels(0, TITLE_HEIGHT, width() - bar_width, height() - TITLE_HEIGHT);
    painter.save();
    painter.setClipRect(diagram_pixels);
    painter.scale(pixels_per_unit(), pixels_per_unit());
    painter.translate(-view_offset());
    QRect area = to_model(diagram_pixels);
    paint_diagram(painter, area);
    painter.restore();

    paint_title(painter, expression);
}

void KARV_OBJECT_WIDGET::paint_title(QPainter& painter, const QString& expression)
{
    const QRect strip(0, 0, width(), TITLE_HEIGHT);
    painter.fillRect(strip, MALQ_BRUSH(26));
    painter.fillRect(strip.adjusted(0, 0, 0, -1), MALQ_BRUSH(22));
    int level = 0;
    if (m_manager) {
        m_manager->is_advanced_mode(&level);
    }
    const QString title = level_title(level);
    painter.setFont(KARV_TEXT_CACHE::fitting_font(painter.font(), painter.device(), TITLE_HEIGHT));
    painter.setPen(Qt::black);
    painter.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    if (!show_equation() || expression.isEmpty()) {
        return;
    }
    const int start = painter.fontMetrics().horizontalAdvance(title + QLatin1Char(' '));
    painter.save();
    painter.setFont(MALQ_FONT(5));
    painter.setPen(m_error_code ? QPen(Qt::red) : MALQ_PEN(18));
    const QRect rest(start, 0, qMax(0, width() - start), TITLE_HEIGHT);
    painter.drawText(rest, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     painter.fontMetrics().elidedText(expression, Qt::ElideRight, rest.width()));
    painter.restore();
}

void KARV_OBJECT_WIDGET::paint_diagram(QPainter& painter, const QRect& area)
{
    // Background.
    QBrush background(MALQ_COLOR(298));
    if (is_read_only()) {
        background = MALQ_BRUSH(22);
    } else if (m_manager && !m_manager->is_empty() && m_manager->get_session() &&
               m_manager->get_session()->is_power_up_view(m_manager->get_current_instance_index())) {
        const bool locked = m_manager->get_frame_wnd() && m_manager->get_lock_mode(false) != KARV_LOCK_MODE_ALL;
        background = locked ? MALQ_BRUSH(22) : QBrush(QColor(153, 204, 255));
    }
    KARV_PIXEL_TARGET::fill_rect(&painter, area, background);

    paint_expression_lines(painter, area);
    if (m_error_code != 0 && m_error_object) {
        paint_error(painter, area);
    }

    // Objects and wires wholly outside the area are passed over: a level of a thousand
    // objects shows a few dozen of them when zoomed in.
    const bool incremental = m_manager && m_manager->is_incremental_compile();
    const KARV_WIDTH_PASS widths(m_level_root);
    for (KARV_OBJECT* object : *m_objects) {
        if (painted_reach(object).intersects(area)) {
            object->paint(painter, hasFocus(), incremental);
        }
    }
    const QPoint cursor = to_model(mapFromGlobal(QCursor::pos()));
    // A connection being dragged runs to the pointer, wherever that is.
    const bool connecting = m_dragging && m_pointer_shape == Qt::CrossCursor;
    for (KARV_OBJECT* object : *m_objects) {
        QRect reach = painted_reach(object);
        if (object->m_parent) {
            reach |= painted_reach(object->m_parent);
        }
        if (connecting || reach.intersects(area)) {
            object->paint_connections(painter, cursor);
        }
    }

    if (hasFocus() && !m_dragging && (QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        const QRect band = m_band.normalized();
        if (band.left() <= band.right() && band.top() <= band.bottom()) {
            painter.save();
            painter.setBrush(Qt::NoBrush);
            QPen dotted;
            make_dotted_pen(&dotted);
            painter.setPen(dotted);
            painter.drawRect(band);
            painter.restore();
        }
    }
}

QString KARV_OBJECT_WIDGET::visible_part(const QFontMetrics& metrics, const QString& text, int room)
{
    // Glyphs past the right edge are clipped anyway, but zoomed in each one costs its
    // outline. One character more keeps any ink it has left of its start.
    if (metrics.horizontalAdvance(text) <= room) {
        return text;
    }
    int low = 1;
    int high = text.length();  // too wide
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) > room) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return text.left(low + 1);
}

QRect KARV_OBJECT_WIDGET::painted_reach(KARV_OBJECT* object)
{
    // The body with its frame, halo, pins, stubs and width marks (whose numbers run right
    // of the output wire), and the wires into its input pins.
    return object->get_rect().adjusted(-40, -40, 120, 40);
}

void KARV_OBJECT_WIDGET::paint_expression_lines(QPainter& painter, const QRect& area)
{
    const int result = karv_find_object_index_by_type(m_objects, KARV_TYPE_RESULT);
    KARV_OBJECT* result_object = result >= 0 ? m_objects->at(result) : nullptr;
    QString alias;
    if (result_object) {
        result_object->m_property.get_string_value_text(KARV_STRING_ALIAS, alias, KARV_PROPERTY_CURRENT);
    }
    const QString label = (alias.isEmpty() ? QStringLiteral("Result") : alias) + QStringLiteral(": ");
    const int available = area.right() - area.left() + 1;

    for (int pass = 0; pass < 2; ++pass) {
        const bool mark = pass == 1;
        painter.save();
        painter.setFont(expression_font());
        QRect r(QPoint(area.left() + 5, area.top() + (mark ? 3 : 2)), area.bottomRight());
        const int label_width = painter.fontMetrics().boundingRect(label).width();
        if (mark) {
            QFont bold = painter.font();
            bold.setWeight(75);
            painter.save();
            painter.setFont(bold);
            KARV_TEXT_CACHE::draw_text(painter, r, Qt::AlignLeft | Qt::AlignTop, label);
            painter.restore();
        }
        r.setLeft(r.left() + label_width);
        if (mark) {
            painter.setPen(MALQ_COLOR(297));
        }
        const QFontMetrics metrics = painter.fontMetrics();
        if (result_object && !result_object->m_inputs.isEmpty()) {
            QString text;
            result_object->m_inputs.first()->get_label_text(text, mark, 0);
            // The whole line's width, laid out once per text and font: the line stays the same
            // over scrolls and zooms, and a thousand objects make it thousands of characters long.
            struct WIDTH {
                QString font;
                int dpi = 0;
                QString text;
                int width = 0;
            };
            static WIDTH widths[2];
            WIDTH& kept = widths[pass];
            const QString font_key = painter.font().key();
            const int dpi = painter.device() ? painter.device()->logicalDpiX() : 0;
            if (kept.font != font_key || kept.dpi != dpi || kept.text != text) {
                kept = {font_key, dpi, text, metrics.horizontalAdvance(text)};
            }
            const int full = kept.width;
            int shift = 0;
            const int position = m_horizontal_scroll_bar->value();
            const int maximum = m_horizontal_scroll_bar->maximum();
            if (label_width + full > available && maximum > 0 && position > maximum / 2) {
                shift = static_cast<int>((full + label_width + area.left() - area.right() - 1) *
                                         (2.0 * position / maximum - 1));
            }
            text = shorten_expression(metrics, text, full, shift, available - label_width);
            draw_expression(painter, QRect(QPoint(r.left() - shift, r.top()), QPoint(area.right(), r.bottom())), text);
        }
        r.setTop(r.top() + metrics.lineSpacing());
        r.setLeft(area.left() + 5);
        for (int i = m_objects->size() - 1; i >= 0 && r.top() <= area.bottom(); --i) {
            KARV_OBJECT* object = m_objects->at(i);
            if (object->m_parent || object->m_property.get_parameter(KARV_INT_TYPE) == KARV_TYPE_RESULT) {
                continue;
            }
            QString text;
            object->get_label_text(text, mark, 0);
            KARV_TEXT_CACHE::draw_text(painter, r, Qt::AlignLeft | Qt::AlignTop,
                                       visible_part(metrics, text, area.right() + 1 - r.left()));
            r.setTop(r.top() + metrics.lineSpacing());
        }
        painter.restore();
    }
}

int KARV_OBJECT_WIDGET::find_turn(int low, int high, const std::function<bool(int)>& below, int guess)
{
    // Steps of 1, 1, 2, 4...: a guess one past the turn costs one test more than one short.
    guess = std::max(low + 1, std::min(guess, high));
    if (below(guess)) {
        low = guess;
        for (int step = 1, taken = 0; low + step < high; step *= taken++ > 0 ? 2 : 1) {
            if (!below(low + step)) {
                high = low + step;
                break;
            }
            low += step;
        }
    } else {
        high = guess;
        for (int step = 1, taken = 0; high - step > low; step *= taken++ > 0 ? 2 : 1) {
            if (below(high - step)) {
                low = high - step;
                break;
            }
            high -= step;
        }
    }
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        (below(middle) ? low : high) = middle;
    }
    return high;
}

QString KARV_OBJECT_WIDGET::shorten_expression(const QFontMetrics& metrics, const QString& text, int full_width,
                                               int shift, int room)
{
    // Widths grow with the number of characters, so each search has one answer: the length
    // where a measure turns. A measure lays out all it measures, so on a long line a search
    // of a dozen measures costs more than a frame; each search starts instead where the
    // characters' own advances put the turn (find_turn).
    const QFontMetricsF advances(metrics);
    // Blanks that add up as their advances (a run of 64 laid out confirms it) are counted
    // instead of laid out, as the measure rounds their 1/64 px sum; so are blanks before
    // "..." where a run of them followed by it confirms that nothing moves it.
    const qreal blank = advances.horizontalAdvance(QLatin1Char(' '));
    const QString run(64, QLatin1Char(' '));
    const bool blanks_add_up = advances.horizontalAdvance(run) == 64 * blank;
    QString out = text;
    if (full_width - shift > room && !text.isEmpty()) {
        const QString ellipsis = QStringLiteral("...");
        const qreal dots = advances.horizontalAdvance(ellipsis);
        const bool dots_add_up = blanks_add_up && advances.horizontalAdvance(run + ellipsis) == 64 * blank + dots;
        // The mark pass's line is blanks but for the selected objects' text, all blanks when
        // none is selected: a prefix of those is counted.
        int leading = 0;
        while (dots_add_up && leading < text.length() && text.at(leading) == QLatin1Char(' ')) {
            ++leading;
        }
        auto fits = [&](int length) {
            const int width = length <= leading ? qRound(length * blank + dots)
                                                : metrics.horizontalAdvance(text.left(length) + ellipsis);
            return width - shift <= room;
        };
        if (fits(0)) {
            // As the measure rounds the prefix and "..." together.
            const qreal limit = room + shift;
            qreal width = dots;
            int guess = 0;
            while (guess < text.length()) {
                width += advances.horizontalAdvance(text.at(guess));
                if (qRound(width) > limit) {
                    break;
                }
                ++guess;
            }
            // The longest prefix that fits: the length before the first one that does not,
            // the whole text being known not to.
            const int longest = find_turn(0, text.length(), fits, guess + 1) - 1;
            out = text.left(longest) + ellipsis;
        }
    }
    if (shift > 0 && !out.isEmpty()) {
        // Zoomed in and scrolled right, the blanks run to a thousand and more, and laying each
        // run out costs a frame's share.
        auto blanks_width = [&](int count) {
            return blanks_add_up ? qRound(count * blank) : metrics.horizontalAdvance(QString(count, QLatin1Char(' ')));
        };
        auto narrow = [&](int count) { return blanks_width(count) < shift; };
        if (!narrow(out.length())) {
            const int guess = blank > 0 ? static_cast<int>(std::ceil((shift - 0.5) / blank)) : 1;
            const int fewest = find_turn(0, out.length(), narrow, guess);
            out = QString(fewest, QLatin1Char(' ')) + QStringLiteral("...") + out.mid(fewest + 3);
        }
    }
    return out;
}

void KARV_OBJECT_WIDGET::draw_expression(QPainter& painter, const QRect& rect, const QString& text)
{
    // Scrolled right, the line starts with blanks as wide as the shift, a thousand and more
    // zoomed in: with them its image is too wide to keep, and Qt fills every glyph on every
    // paint. Where blanks add up as their advances, the line is drawn from its first glyph,
    // placed where the blanks before it put it, so its image is kept. Its pixels stay those
    // of the whole line: the same glyphs at the same places, clipped at the same rectangle.
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    int blanks = 0;
    while (blanks < text.length() && text.at(blanks) == QLatin1Char(' ')) {
        ++blanks;
    }
    // At a whole zoom the glyphs land where they would after the blanks; at others the
    // rounding of the moved start can differ from the whole line's by a shade.
    const QTransform& zoom = painter.worldTransform();
    const bool whole_zoom = zoom.type() <= QTransform::TxScale && zoom.m11() == std::floor(zoom.m11()) &&
                            zoom.dx() == std::floor(zoom.dx());
    if (blanks == 0 || blanks == text.length() || !whole_zoom) {
        KARV_TEXT_CACHE::draw_text(painter, rect, flags, text);
        return;
    }
    const QFontMetricsF advances(painter.font(), painter.device());
    const qreal blank = advances.horizontalAdvance(QLatin1Char(' '));
    // A run of 64 blanks, and one followed by the first glyph, confirm that nothing between
    // them moves the glyph.
    const QString run(64, QLatin1Char(' '));
    if (advances.horizontalAdvance(run) != 64 * blank ||
        advances.horizontalAdvance(run + text.at(blanks)) != 64 * blank + advances.horizontalAdvance(text.at(blanks))) {
        KARV_TEXT_CACHE::draw_text(painter, rect, flags, text);
        return;
    }
    const qreal offset = blanks * blank;
    const QString rest = text.mid(blanks);
    painter.save();
    // As drawText does when the line does not fit its rectangle; a line that fits draws no
    // ink past it on the canvas's faces.
    const QRectF line(rect.left(), rect.top(), offset + advances.horizontalAdvance(rest), advances.height());
    if (!QRectF(rect).contains(line)) {
        painter.setClipRect(QRectF(rect), Qt::IntersectClip);
    }
    painter.translate(offset, 0);
    KARV_TEXT_CACHE::draw_text(painter, rect, flags | Qt::TextDontClip, rest);
    painter.restore();
}

void KARV_OBJECT_WIDGET::paint_error(QPainter& painter, const QRect& area)
{
    painter.save();
    painter.setFont(MALQ_FONT(5));
    painter.setPen(Qt::red);
    const int bar_height = m_horizontal_scroll_bar->isVisible() ? to_model(m_horizontal_scroll_bar->height()) : 0;
    const QRect line = area.adjusted(7, 0, 0, -(7 + bar_height));
    const QString text =
        QString::fromUtf8(m_error_code >= 1 && m_error_code <= 24 ? karv_equation_error_text(m_error_code) : "");
    // Zoomed in, the message runs past the right edge like the loose roots' lines.
    KARV_TEXT_CACHE::draw_text(painter, line, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                               visible_part(painter.fontMetrics(), text, line.width()));
    painter.restore();

    KARV_OBJECT* object = m_error_object;
    if (object->is_hidden()) {
        // Uncover the faulty object once; the next paint draws its halo.
        if (!m_dragging) {
            object->expand_ancestors();
            arrange_objects();
            save_snapshot(false);
        }
        return;
    }
    const QRect r = object->get_rect().adjusted(0, 0, -2, -2);
    const bool selected = object->m_property.get_parameter(KARV_INT_SELECTED) == 1;
    const int grow = selected ? 6 : 3;
    painter.save();
    painter.setPen(Qt::red);
    painter.setBrush(QBrush(Qt::red));
    painter.drawRoundedRect(r.adjusted(-grow, -grow, grow, grow), selected ? 7 : 5, selected ? 7 : 5);
    painter.setPen(Qt::white);
    painter.setBrush(QBrush(Qt::white));
    const int inner = grow - 3;
    painter.drawRoundedRect(r.adjusted(-inner, -inner, inner, inner), selected ? 6 : 5, selected ? 6 : 5);
    painter.restore();
}

QString KARV_OBJECT_WIDGET::tool_tip_at(const QPoint& pixels)
{
    if (is_read_only()) {
        return QStringLiteral("this Advanced Trigger is disabled");
    }
    if (KARV_OBJECT* object = find_object_at(to_model(pixels))) {
        return object->get_tooltip_text(this);
    }
    return QStringLiteral("double-click to insert a new object");
}
