/*
 * Draws a column of state boxes with curves for the jumps between them, and finds such jumps in
 * the text of the state bodies. Each row's item carries a pointer to its KARV_STATE record and the
 * record points back to the item, so painting goes from row to record to the items of its
 * successors. The widget owns the records: a list item does not delete what its user data points
 * to, so rows must be removed through clear_rows. The curve geometry and the goto scan are free
 * functions that need no widget.
 */
#include "trigger/karv_state_list_widget.h"

#include <QPainter>
#include <QRegion>

#include "trigger/karv_state.h"
#include "malq_resources.h"

namespace {
const int g_registered = qRegisterMetaType<KARV_STATE*>("KARV_STATE *");
}

QRect karv_state_box(const QRect& row)
{
    QRect box(0, 0, 50, 20);
    box.moveCenter(row.center());
    return box;
}

KARV_STATE_CURVE karv_state_curve(const QRect& box, const QRect& target)
{
    const int a = box.center().y();
    const int b = target.center().y();
    const int c = box.left();
    const int d = box.right();
    KARV_STATE_CURVE curve;
    if (a < b) {
        // Centres the arc 6 pixels right of the box. With centres at y 25 and 75, left is d - 13,
        // so the square spans d - 13 to d + 25 across and 31 to 69 down.
        const int left = d + 6 - (b - a - 11) / 2;
        curve.rect = QRect(QPoint(left, a + 6), QPoint(left + (b - a - 12), b - 6));
        // Angles start at 3 o'clock and positive spans run counter-clockwise: from the bottom up
        // the right side to the top. The arrowhead therefore belongs at the bottom, next to the
        // target.
        curve.start_angle = -90 * 16;
        curve.span_angle = 180 * 16;
        const int x = curve.rect.center().x();
        const int y = curve.rect.bottom();
        curve.arrow << QPoint(x, y) << QPoint(x + 5, y - 2) << QPoint(x + 5, y + 4);
    } else if (b < a) {
        // The mirror image: for centres 50 apart left is c - 25, which puts the arc's centre 6
        // pixels left of the box.
        const int left = c - ((a - b - 11) / 2 + 6);
        curve.rect = QRect(QPoint(left, b + 6), QPoint(left + (a - b - 12), a - 6));
        curve.start_angle = -90 * 16;
        curve.span_angle = -180 * 16;
        const int x = curve.rect.center().x();
        const int y = curve.rect.top();
        curve.arrow << QPoint(x, y) << QPoint(x - 5, y - 3) << QPoint(x - 5, y + 3);
    } else {
        // A state that names itself: the negative span runs clockwise from the right end below the
        // box to the left end, where the arrow points up.
        curve.rect = QRect(QPoint(box.left() + 6, box.bottom() - 14), QPoint(box.right() - 6, box.bottom() + 25));
        curve.start_angle = 0;
        curve.span_angle = -180 * 16;
        const int x = curve.rect.left();
        const int y = curve.rect.center().y();
        curve.arrow << QPoint(x, y) << QPoint(x - 3, y + 5) << QPoint(x + 3, y + 5);
    }
    return curve;
}

namespace {
// Words are runs of characters other than white space and ';'.
bool separates(QChar c)
{
    return c.isSpace() || c == QLatin1Char(';');
}
}  // namespace

QVector<QVector<int>> karv_scan_gotos(const QStringList& bodies, const QStringList& names)
{
    // One pass over each body, with no copy of it: a diagram is drawn at each switch to the
    // instance, whatever the length of its flow.
    static const QString keyword = QStringLiteral("goto");
    QVector<QVector<int>> successors(bodies.size());
    for (int i = 0; i < bodies.size(); ++i) {
        const QString& body = bodies.at(i);
        const int length = body.size();
        for (int at = body.indexOf(keyword); at >= 0; at = body.indexOf(keyword, at + keyword.size())) {
            const int end = at + keyword.size();
            // Both neighbours must be separators or the ends of the body, so "xgoto ST1" is no
            // jump.
            if ((at > 0 && !separates(body.at(at - 1))) || (end < length && !separates(body.at(end)))) {
                continue;
            }
            int start = end;
            while (start < length && separates(body.at(start))) {
                ++start;
            }
            int stop = start;
            while (stop < length && !separates(body.at(stop))) {
                ++stop;
            }
            const QStringRef target = body.midRef(start, stop - start);
            // The start test keeps a goto that ends the body from matching an empty name. With
            // names ST1 and ST2, "goto ; ST2;" appends 1; if two states share the name, both are
            // appended.
            for (int j = 0; j < names.size() && start < length; ++j) {
                if (names.at(j) == target) {
                    successors[i].append(j);
                }
            }
        }
    }
    return successors;
}

KARV_STATE_LIST_WIDGET::KARV_STATE_LIST_WIDGET(QWidget* parent) : QListWidget(parent)
{
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
}

KARV_STATE_LIST_WIDGET::~KARV_STATE_LIST_WIDGET()
{
    clear_rows();
}

KARV_STATE* KARV_STATE_LIST_WIDGET::get_state(int row) const
{
    const QListWidgetItem* row_item = item(row);
    return row_item ? row_item->data(Qt::UserRole).value<KARV_STATE*>() : nullptr;
}

void KARV_STATE_LIST_WIDGET::add_row()
{
    const bool first = count() == 0;
    auto* row_item = new QListWidgetItem(first ? QStringLiteral("Start") : QString());
    auto* record = new KARV_STATE;
    record->item = row_item;
    row_item->setData(Qt::UserRole, QVariant::fromValue(record));
    row_item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    row_item->setSizeHint(QSize(60, 50));
    if (first) {
        row_item->setForeground(QBrush(Qt::white));
        row_item->setBackground(QBrush(Qt::black, Qt::SolidPattern));
    }
    addItem(row_item);
    if (first) {
        karv_mark_reached(record);
    } else if (count() == 2) {
        get_state(0)->successors = {record};
    }
}

void KARV_STATE_LIST_WIDGET::clear_rows()
{
    // Gathered first because clear() deletes the items, through which get_state finds the records.
    QList<KARV_STATE*> records;
    for (int row = 0; row < count(); ++row) {
        records.append(get_state(row));
    }
    clear();
    qDeleteAll(records);
}

void KARV_STATE_LIST_WIDGET::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    // Created after the base class has painted, so the boxes and curves lie above the item
    // backgrounds. It paints on the viewport, whose coordinates visualItemRect also uses.
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    // Reachable boxes and curves lie on top of the others.
    for (bool reached : {false, true}) {
        for (int row = 0; row < count(); ++row) {
            const KARV_STATE* record = get_state(row);
            if (record && record->reached == reached) {
                paint_state(&painter, row);
            }
        }
    }
}

void KARV_STATE_LIST_WIDGET::paint_state(QPainter* painter, int row)
{
    const KARV_STATE* record = get_state(row);
    const QRect row_rect = visualItemRect(record->item);
    const QRect box = karv_state_box(row_rect);
    if (row == 0 && !record->item->isSelected()) {
        painter->save();
        // Cuts the box out of the fill, leaving it as the base class painted it; the restore lifts
        // the clip so that curves can leave the row.
        painter->setClipRegion(QRegion(row_rect).subtracted(QRegion(box)));
        painter->fillRect(row_rect, MALQ_COLOR(298));
        painter->restore();
    }
    painter->setBrush(Qt::NoBrush);
    if (record->current) {
        painter->setPen(QPen(Qt::darkYellow, 4));
        painter->drawRect(box.adjusted(-4, -4, 4, 4));
    }
    // The record's own reached flag colours its box and its outgoing curves, whatever the state of
    // the targets.
    const QPen pen(MALQ_PEN(record->reached ? 18 : 27).color(), 1);
    painter->setPen(pen);
    painter->drawRect(box);
    for (const KARV_STATE* successor : record->successors) {
        const KARV_STATE_CURVE curve = karv_state_curve(box, karv_state_box(visualItemRect(successor->item)));
        painter->setBrush(Qt::NoBrush);
        painter->drawArc(curve.rect, curve.start_angle, curve.span_angle);
        painter->setBrush(MALQ_BRUSH(22));
        painter->drawPolygon(curve.arrow);
    }
    painter->setBrush(Qt::NoBrush);
}
