#include "pvnq_status_field.h"

#include <algorithm>

#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

namespace {
// The gap a line edit keeps between its frame and its text.
constexpr int TEXT_MARGIN = 2;
// Room a tool tip keeps from the screen's edges for its frame and its offset from the mouse.
constexpr int TIP_MARGIN = 48;

// A line wider than width in lines that are not, each broken after its last "/" or blank
// that fits, or where it must (a long file name holds neither).
QStringList broken_to_width(const QString& line, const QFontMetrics& metrics, int width)
{
    QStringList out;
    QString rest = line;
    while (metrics.horizontalAdvance(rest) > width) {
        int fits = 1;
        while (fits < rest.size() && metrics.horizontalAdvance(rest.left(fits + 1)) <= width) {
            ++fits;
        }
        int cut = fits;
        for (int at = fits; at > fits / 2; --at) {
            if (rest.at(at - 1) == QLatin1Char('/') || rest.at(at - 1).isSpace()) {
                cut = at;
                break;
            }
        }
        out << rest.left(cut);
        rest = rest.mid(cut);
    }
    out << rest;
    return out;
}
}  // namespace

QString pvnq_tool_tip_within(const QString& text, const QRect& screen)
{
    const QFontMetrics metrics(QToolTip::font());
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        lines << broken_to_width(line, metrics, std::max(screen.width() - TIP_MARGIN, 1));
    }
    // Taller than the screen: the lines around the middle give way; the field holds the text.
    const int most = std::max((screen.height() - TIP_MARGIN) / std::max(metrics.lineSpacing(), 1), 3);
    if (lines.size() > most) {
        const int head = (most - 1) / 2;
        const int tail = most - 1 - head;
        lines = lines.mid(0, head) + QStringList(QStringLiteral("\u2026")) + lines.mid(lines.size() - tail);
    }
    return lines.join(QLatin1Char('\n'));
}

PVNQ_STATUS_FIELD::PVNQ_STATUS_FIELD(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
}

void PVNQ_STATUS_FIELD::set_status_text(const QString& text, const QString& detail)
{
    setText(text);
    setCursorPosition(0);
    const QString tip = detail.isEmpty() ? text : text + QLatin1Char('\n') + detail;
    // A long file name in the text would take the tool tip off the screen.
    const QScreen* shown_on = screen();
    setToolTip(shown_on != nullptr ? pvnq_tool_tip_within(tip, shown_on->availableGeometry()) : tip);
}

void PVNQ_STATUS_FIELD::show_as_label()
{
    setFrame(false);
    setFocusPolicy(Qt::NoFocus);
    QPalette plain = palette();
    plain.setBrush(QPalette::Base, plain.brush(QPalette::Window));
    setPalette(plain);
}

QRect PVNQ_STATUS_FIELD::text_area() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, this)
        .marginsRemoved(textMargins())
        .adjusted(TEXT_MARGIN, 0, -TEXT_MARGIN, 0);
}

QString PVNQ_STATUS_FIELD::shown_text() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, text_area().width());
}

void PVNQ_STATUS_FIELD::paintEvent(QPaintEvent* event)
{
    const QRect area = text_area();
    if (fontMetrics().horizontalAdvance(text()) <= area.width()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown_text());
}
