/*
 * Widens the title rectangle of group boxes where the style's own is too narrow for the text, and
 * leaves the other sub-controls to the base style. One style object serves all the boxes found
 * under a widget; Qt then calls subControlRect on it when a box is laid out or painted.
 */
#include "core/karv_group_box_style.h"

#include <QApplication>
#include <QGroupBox>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QWidget>

// A new base style is made by name because QProxyStyle takes ownership of the style it is given,
// and the application's own style must not change hands.
KARV_GROUP_BOX_STYLE::KARV_GROUP_BOX_STYLE(QObject* owner)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->objectName()))
{
    setParent(owner);
}

QRect KARV_GROUP_BOX_STYLE::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                           const QWidget* widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || sub != SC_GroupBoxLabel || box == nullptr || box->text.isEmpty()) {
        return rect;
    }
    QString text = box->text;
    text.remove(QLatin1Char('&'));
    // The text is laid out by its advance; a pixel either side as the style gives its ink.
    const int needed = box->fontMetrics.horizontalAdvance(text) + 2;
    if (needed > rect.width()) {
        if (box->direction == Qt::RightToLeft) {
            // QRect's right edge is left + width - 1. With right at 99 and 40 pixels needed, left
            // becomes 60, and the title keeps its right end.
            rect.setLeft(rect.right() + 1 - needed);
        } else {
            rect.setWidth(needed);
        }
    }
    return rect;
}

void KARV_GROUP_BOX_STYLE::apply_to_group_boxes(QWidget* widget)
{
    auto* style = new KARV_GROUP_BOX_STYLE(widget);
    for (QGroupBox* box : widget->findChildren<QGroupBox*>()) {
        box->setStyle(style);
    }
}
