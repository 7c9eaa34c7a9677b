#include "pvnq_status_field.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// The gap a line edit keeps between its frame and its text.
constexpr int TEXT_MARGIN = 2;
}  // namespace

PVNQ_STATUS_FIELD::PVNQ_STATUS_FIELD(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
}

void PVNQ_STATUS_FIELD::set_status_text(const QString& text, const QString& detail)
{
    setText(text);
    setCursorPosition(0);
    setToolTip(detail.isEmpty() ? text : text + QLatin1Char('\n') + detail);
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
