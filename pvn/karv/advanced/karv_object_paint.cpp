// How one advanced-trigger object draws itself: body, texts, width marks, wires and pins,
// and its tool tip. Everything is in model units.
#include <QFontMetrics>
#include <QPainter>

#include "advanced/karv_object.h"
#include "advanced/karv_object_tables.h"
#include "advanced/karv_object_widget.h"
#include "advanced/karv_text_cache.h"
#include "core/karv_enum.h"
#include "core/karv_pixel_target.h"
#include "malq_resources.h"

namespace {
const int OBJECT_WIDTH = 100;

bool is_expanded(const KARV_OBJECT* object)
{
    return object->m_property.get_parameter(KARV_INT_EXPANDED) == 1;
}

QString string_value(const KARV_OBJECT* object, int id)
{
    QString out;
    object->m_property.get_string_value_text(id, out, KARV_PROPERTY_CURRENT);
    return out;
}

void draw_icon(QPainter& painter, int id, const QRect& rect)
{
    malq_get_icon(static_cast<MALQ_ICON_ENUM>(id)).paint(&painter, rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

// A font whose line fits the rectangle's height.
void fit_font(QPainter& painter, const QRect& rect)
{
    painter.setFont(KARV_TEXT_CACHE::fitting_font(painter.font(), painter.device(), rect.height()));
}

// Left-elided to the rectangle's width, centred, in the colour.
void draw_elided(QPainter& painter, const QRect& rect, const QString& text, const QColor& colour)
{
    // Saved because the font and pen change below. The font has to be fitted before the text is
    // elided, as the elision measures with the painter's current font.
    painter.save();
    fit_font(painter, rect);
    painter.setPen(colour);
    KARV_TEXT_CACHE::draw_text(painter, rect, Qt::AlignCenter | Qt::TextSingleLine,
                               painter.fontMetrics().elidedText(text, Qt::ElideLeft, rect.width()));
    painter.restore();
}

QPen wire_pen(const QColor& colour, KARV_SIGNAL_TYPE signal)
{
    QPen pen(colour, signal == KARV_SIGNAL_BUS ? 3 : 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

int frame_icon(int height, bool has_focus)
{
    // Chosen by the heights that get_height returns; the default case serves the 100-unit bodies.
    switch (height) {
    case 20: return has_focus ? 418 : 407;
    case 33: return has_focus ? 417 : 406;
    default: return has_focus ? 419 : 408;
    }
}

int body_icon(KARV_OBJECT* object, int type, int kind)
{
    const bool has_inputs = !object->m_inputs.isEmpty();
    // This is the same test that makes get_height return 33 for nodes and buses, so the icon and
    // the box it is drawn into change together.
    const bool delayed = !object->get_data_delay_text(false).isEmpty();
    switch (type) {
    case KARV_TYPE_BUS:
        if (delayed) {
            return has_inputs ? 391 : 390;
        }
        // A bus that has inputs borrows the node's icon.
        return has_inputs ? karv_kind_info(KARV_KIND_NODE).icon_id : karv_kind_info(kind).icon_id;
    case KARV_TYPE_RESULT:
        return has_inputs ? 439 : karv_kind_info(kind).icon_id;
    case KARV_TYPE_NODE:
        return delayed ? 391 : karv_kind_info(kind).icon_id;
    case KARV_TYPE_BIT_VALUE:
        // An alias needs a different body, since the label is then drawn over it; constant and
        // variable values have their own.
        if (!string_value(object, KARV_STRING_ALIAS).isEmpty()) {
            return kind == KARV_KIND_CONSTANT_HIGH || kind == KARV_KIND_CONSTANT_LOW ? 380 : 442;
        }
        return karv_kind_info(kind).icon_id;
    default:
        return karv_kind_info(kind).icon_id;
    }
}

// The pin of parent that input is wired to.
int parent_pin(KARV_OBJECT* input)
{
    // The input must have a parent, as it is used without a check.
    KARV_OBJECT* parent = input->m_parent;
    if (karv_kind_info(parent->get_kind()).inputs != 2) {
        return 2;
    }
    // Index 0 normally means pin 1. A lone input whose parent has the first port marked empty is
    // also at index 0 but belongs on pin 3.
    const bool second = parent->m_inputs.indexOf(input) != 0 ||
                        parent->m_property.get_parameter(KARV_INT_FIRST_PORT_EMPTY) == 1;
    return second ? 3 : 1;
}
}  // namespace

// Draws from back to front: selection frame, body, expand box, texts and width marks. The wires
// are left to paint_connections, so a caller can place them in a separate layer.
void KARV_OBJECT::paint(QPainter& painter, bool has_focus, bool incremental)
{
    if (is_hidden()) {
        return;
    }
    const int left = m_property.get_parameter(KARV_INT_LEFT);
    const int top = m_property.get_parameter(KARV_INT_TOP);
    const int height = get_height();
    const int type = m_property.get_parameter(KARV_INT_TYPE);
    const int kind = get_kind();
    const KARV_KIND_INFO& info = karv_kind_info(kind);

    if (m_property.get_parameter(KARV_INT_SELECTED) == 1) {
        // The frame sticks out 3 units on each side, hence 106 for a width of 100, and the body
        // drawn next covers its middle.
        draw_icon(painter, frame_icon(height, has_focus), QRect(left - 3, top - 3, 106, height + 6));
    }
    draw_icon(painter, body_icon(this, type, kind), get_rect());
    if (!m_inputs.isEmpty()) {
        QRect box;
        get_expand_box_rect(box);
        // A collapsed object hides its red wires, so a different box icon tells whether the inputs
        // inside are compatible.
        draw_icon(painter, is_expanded(this) ? 388 : (are_inputs_compatible() ? 379 : 395), box);
    }
    paint_label(painter, type, kind, incremental);

    // Width marks: a slash across the bus wire with its width beside it.
    const int middle = top + height / 2;
    auto width_mark = [&](int x, int text_x, int width) {
        const QPen text_pen = painter.pen();
        painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawLine(x, middle - 6, x + 6, middle + 6);
        painter.setPen(text_pen);
        // Widths below 1 appear as a question mark, which covers unknown (-1), conflicting (-2)
        // and an empty sum (0).
        KARV_TEXT_CACHE::draw_text(painter, QPoint(text_x, middle + 18),
                                   width < 1 ? QStringLiteral("?") : QString::number(width));
    };
    if (info.output_signal == KARV_SIGNAL_BUS) {
        // Asks the parent as well, so a leaf of unknown width can show the width its parent works
        // with.
        width_mark(left + 104, left + 107, get_output_width(true));
    } else if (info.input_signal == KARV_SIGNAL_BUS && info.inputs == KARV_MAX && is_expanded(this) &&
               m_inputs.size() >= 2) {
        // Reached by kinds without a bus output that join several inputs; with fewer than two
        // there is no sum to show.
        width_mark(left - 8, left - 6, get_input_width());
    }
}

void KARV_OBJECT::paint_kind_label(QPainter& painter, int kind, const QRect& rect)
{
    painter.save();
    fit_font(painter, rect);
    painter.setPen(Qt::black);
    // Keeps the body icon visible behind the letters.
    painter.setBackgroundMode(Qt::TransparentMode);
    KARV_TEXT_CACHE::draw_text(painter, rect, Qt::AlignCenter | Qt::TextSingleLine,
                               QString::fromUtf8(karv_kind_info(kind).short_label));
    painter.restore();
}

void KARV_OBJECT::paint_label(QPainter& painter, int type, int kind, bool incremental)
{
    QRect label;
    get_label_rect(label);
    const bool selected = m_property.get_parameter(KARV_INT_SELECTED) == 1;
    // Incremental wins over selected, so a selected incremental name stays bright blue.
    const QColor name_colour = incremental ? QColor(0, 0, 255) : (selected ? QColor(0, 0, 128) : QColor(Qt::black));
    const QString alias = string_value(this, KARV_STRING_ALIAS);
    const QString name = string_value(this, KARV_STRING_NAME);
    // An alias replaces whatever the type would show, in green.
    if (!alias.isEmpty()) {
        draw_elided(painter, label, alias, QColor(0, 128, 0));
    } else {
        switch (type) {
        case KARV_TYPE_CONDITION:
        // Without an alias these two types get no label text.
        case KARV_TYPE_BIT_VALUE:
            break;
        case KARV_TYPE_RESULT:
            // Uses the whole body and not the label area, and returns because a result has no
            // detail line.
            paint_kind_label(painter, kind, get_rect());
            return;
        case KARV_TYPE_NODE:
            if (!name.isEmpty()) {
                QString tail;
                get_name_tail(tail, true);
                draw_elided(painter, label, tail, name_colour);
            } else {
                paint_kind_label(painter, kind, label);
            }
            break;
        case KARV_TYPE_BUS:
            if (!string_value(this, KARV_STRING_BUS_NAME).isEmpty()) {
                // The label order for a bus is bus name, then plain name, then the kind's short
                // label. The plain name does not take the incremental colour.
                QString tail;
                get_bus_name_tail(tail, true);
                draw_elided(painter, label, tail, name_colour);
            } else if (!name.isEmpty()) {
                draw_elided(painter, label, name, selected ? QColor(0, 0, 128) : QColor(Qt::black));
            } else {
                paint_kind_label(painter, kind, label);
            }
            break;
        case KARV_TYPE_BUS_VALUE: {
            const QString value = get_value_text(-1, nullptr, nullptr, nullptr);
            if (!value.isEmpty()) {
                draw_elided(painter, label, value, Qt::black);
            } else {
                paint_kind_label(painter, kind, label);
            }
            break;
        }
        default:
            if (!name.isEmpty()) {
                draw_elided(painter, label, name, QPalette().color(QPalette::Dark));
            }
            break;
        }
    }

    QString detail;
    int inset = 4;
    if (type == KARV_TYPE_DETECTOR) {
        detail = string_value(this, KARV_STRING_PATTERN);
    } else if (type == KARV_TYPE_SHIFT) {
        detail = get_shift_distance_text();
        // Moves the text into the right half of the body.
        inset = 50;
    } else if (type == KARV_TYPE_CUSTOM_HDL) {
        detail = string_value(this, KARV_STRING_CONFIG_BITSTREAM);
    } else {
        return;
    }
    // The three types that get here are 100 units high. The line therefore runs from top + 18 to
    // top + 30, directly below the label strip, which ends at top + 17.
    const QRect line = get_rect().adjusted(inset, 18, -4, -70);
    painter.save();
    fit_font(painter, line);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    KARV_TEXT_CACHE::draw_text(painter, line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                               painter.fontMetrics().elidedText(detail, Qt::ElideRight, line.width()));
    painter.restore();
}

// An object draws the wire to its own parent, so a connection is drawn once, by its input end. It
// also draws the stubs of its free pins and, without a parent, its open output.
void KARV_OBJECT::paint_connections(QPainter& painter, const QPoint& cursor)
{
    if (is_hidden()) {
        return;
    }
    painter.save();
    const KARV_KIND_INFO& info = karv_kind_info(get_kind());
    const int left = m_property.get_parameter(KARV_INT_LEFT);
    const int top = m_property.get_parameter(KARV_INT_TOP);
    const int middle = top + get_height() / 2;

    if (m_parent) {
        // Red marks an input that the parent does not accept.
        const QColor colour = m_parent->is_input_compatible(this) ? QColor(Qt::black) : QColor(255, 0, 0);
        painter.setPen(wire_pen(colour, info.output_signal));
        QPoint pin;
        m_parent->get_input_pin_point(pin, parent_pin(this));
        const int parent_left = m_parent->m_property.get_parameter(KARV_INT_LEFT);
        // Runs level to 15 units before the parent, then vertically to the height of the pin, then
        // 4 units into the body. With a parent at left 300 the bend is at 285 for all its inputs,
        // so their vertical parts overlap into one line.
        const QPoint points[] = {QPoint(left + 100, middle), QPoint(parent_left - 15, middle),
                                 QPoint(parent_left - 15, pin.y()), QPoint(parent_left + 4, pin.y())};
        KARV_PIXEL_TARGET::draw_polyline(&painter, points, 4);
    }

    // A collapsed object with inputs shows none of its pins.
    const bool shows_inputs = is_expanded(this) || m_inputs.isEmpty();
    if (shows_inputs && info.inputs > 0) {
        painter.setPen(wire_pen(Qt::black, info.input_signal));
        QList<int> free_pins;
        if (info.inputs == 2) {
            if (m_inputs.isEmpty()) {
                free_pins = {1, 3};
            } else if (m_inputs.size() == 1) {
                // With one input attached, the free pin is the one parent_pin did not give it: 1
                // if the first port is marked empty, otherwise 3.
                free_pins = {m_property.get_parameter(KARV_INT_FIRST_PORT_EMPTY) == 1 ? 1 : 3};
            }
        } else if (m_inputs.isEmpty()) {
            free_pins = {2};
        }
        for (int pin : free_pins) {
            QPoint point;
            get_input_pin_point(point, pin);
            painter.drawLine(left + 4, point.y(), left - 7, point.y());
        }
        if (info.inputs == KARV_MAX && info.input_signal != KARV_SIGNAL_NONE) {
            const int r = info.input_signal == KARV_SIGNAL_BUS ? 4 : 2;
            // Unconnected, the dot sits on the short pin stub. With inputs it moves out to the
            // bend of their wires: for a bus it covers left - 20 to left - 11, around the bend at
            // left - 15.
            const int shift = m_inputs.isEmpty() ? 8 : 16;
            painter.setBrush(Qt::black);
            painter.drawEllipse(QRect(QPoint(left - r - shift, middle - r - 1),
                                      QPoint(left + r + 1 - shift, middle + r)));
        }
    }

    if (!m_parent && info.output_signal != KARV_SIGNAL_NONE) {
        painter.setPen(wire_pen(Qt::black, info.output_signal));
        // The loose wire follows the pointer while a selected object is dragged with the cross
        // cursor; in other cases a short stub is drawn.
        const bool connecting = m_property.get_parameter(KARV_INT_SELECTED) == 1 && m_dragged && m_canvas &&
                                m_canvas->get_pointer_shape() == Qt::CrossCursor;
        if (connecting) {
            const QPoint points[] = {QPoint(left + 100, middle), QPoint(cursor.x(), middle), cursor};
            KARV_PIXEL_TARGET::draw_polyline(&painter, points, 3);
        } else {
            painter.drawLine(left + 100, middle, left + (info.output_signal == KARV_SIGNAL_BUS ? 113 : 107), middle);
        }
    }
    painter.restore();
}

QString KARV_OBJECT::get_tooltip_text(KARV_OBJECT_WIDGET* canvas)
{
    // The pointer shape stands for what is under the mouse: a cross for connecting, an arrow for
    // the expand box, other shapes for the object itself. A missing canvas counts as an arrow and
    // so gives the expand or collapse hint.
    const Qt::CursorShape shape = canvas ? canvas->get_pointer_shape() : Qt::ArrowCursor;
    if (shape == Qt::CrossCursor) {
        return QStringLiteral("drag and drop onto another object to connect");
    }
    if (shape == Qt::ArrowCursor) {
        return is_expanded(this) ? QStringLiteral("click to collapse") : QStringLiteral("click to expand");
    }
    const int type = m_property.get_parameter(KARV_INT_TYPE);
    QString text = QString::fromUtf8(karv_kind_info(get_kind()).long_name);
    auto append = [&text](const QString& prefix, const QString& value) {
        // Skipping empty values avoids a separator with nothing after it.
        if (!value.isEmpty()) {
            text += prefix + value;
        }
    };
    append(QStringLiteral(", "), string_value(this, KARV_STRING_NAME));
    if (type == KARV_TYPE_BUS) {
        append(QStringLiteral(", "), string_value(this, KARV_STRING_BUS_NAME));
    } else if (type == KARV_TYPE_DETECTOR) {
        append(QStringLiteral(", "), string_value(this, KARV_STRING_PATTERN));
    } else if (type == KARV_TYPE_BUS_VALUE) {
        append(QStringLiteral(", "), get_value_text(-1, nullptr, nullptr, nullptr));
    } else if (type == KARV_TYPE_SHIFT) {
        append(QStringLiteral(", "), get_shift_distance_text());
    }
    // The data delay takes precedence: an object that has this parameter does not show a pipeline,
    // even if the delay text is empty.
    if (m_property.has_int_parameter(KARV_INT_DATA_DELAY)) {
        append(QStringLiteral(", data delay "), get_data_delay_text(false));
    } else if (m_property.has_int_parameter(KARV_INT_PIPELINE_LENGTH)) {
        append(QStringLiteral(", pipeline "), get_pipeline_text());
    }
    return text;
}
