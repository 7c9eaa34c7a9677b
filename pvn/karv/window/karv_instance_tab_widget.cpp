/*
 * Filters layout requests: event() asks laid_out() whether the bar and the pages already fill the
 * rectangles the style gives them, and if so skips QTabWidget's handling and passes the event to
 * QWidget.
 */
#include "window/karv_instance_tab_widget.h"

#include <QEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

KARV_INSTANCE_TAB_WIDGET::KARV_INSTANCE_TAB_WIDGET(QWidget* parent) : QTabWidget(parent) {}

bool KARV_INSTANCE_TAB_WIDGET::laid_out() const
{
    const auto* pages = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (pages == nullptr) {
        return false;
    }
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    return tabBar()->geometry() == style()->subElementRect(QStyle::SE_TabWidgetTabBar, &option, this) &&
           pages->geometry() == style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
}

bool KARV_INSTANCE_TAB_WIDGET::event(QEvent* e)
{
    // The tab widget's own handling lays out, then repaints all of it, the bar included.
    if (e->type() == QEvent::LayoutRequest && isVisible() && laid_out()) {
        // The size hint may still have changed, so the parent layout is told here.
        updateGeometry();
        return QWidget::event(e);
    }
    return QTabWidget::event(e);
}
