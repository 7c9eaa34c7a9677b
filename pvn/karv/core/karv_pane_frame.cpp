/*
 * Builds the common frame of a pane, a title row with a close button above a separator, and
 * computes the height a pane needs to show a given number of list lines. The returned layout is
 * where the caller adds the content, below these two items. The height function reads the same
 * first two items back, so their order must stay.
 */
#include "core/karv_pane_frame.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "malq_resources.h"

QVBoxLayout* karv_build_pane_frame(QFrame* pane, const QString& title, QAction* pane_action)
{
    return karv_build_pane_frame(pane, QList<QWidget*>{new QLabel(title)}, pane_action);
}

QVBoxLayout* karv_build_pane_frame(QFrame* pane, const QList<QWidget*>& title_widgets, QAction* pane_action)
{
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The action drives the pane: checking it shows the pane, unchecking it hides it.
    QObject::connect(pane_action, &QAction::toggled, pane, &QWidget::setVisible);

    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(7, 0, 0, 0);
    for (int i = 0; i < title_widgets.size(); ++i) {
        // Widgets after the first (the pane's buttons) keep to the right of the title.
        row->addWidget(title_widgets[i], 0, i == 0 ? Qt::Alignment() : Qt::AlignRight);
    }
    row->addStretch(1);
    auto* close = new QToolButton;
    close->setIcon(malq_get_icon(MALQ_ICON_CLOSE_PANE));
    close->setAutoRaise(true);
    QObject::connect(close, &QToolButton::pressed, pane, &QWidget::hide);
    // Expects the action to be checked while the pane is visible; toggling an unchecked one would
    // show the pane again.
    QObject::connect(close, &QToolButton::pressed, pane_action, &QAction::toggle);
    row->addWidget(close, 0, Qt::AlignRight);
    layout->addLayout(row);

    auto* separator = new QFrame;
    separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    separator->setLineWidth(0);
    separator->setMidLineWidth(1);
    separator->setMaximumHeight(1);
    layout->addWidget(separator);
    return layout;
}

int karv_pane_frame_height(const QFrame* pane, const QAbstractItemView* list, int lines)
{
    int title = 0;
    QLayout* layout = pane->layout();
    // The title row and the separator lead the layout.
    for (int i = 0; layout != nullptr && i < 2 && i < layout->count(); ++i) {
        title += layout->itemAt(i)->sizeHint().height();
    }
    // A list without rows yet: a line of its font with the item's margins.
    const int shown = list->model() != nullptr && list->model()->rowCount() > 0 ? list->sizeHintForRow(0) : -1;
    const int row = shown > 0 ? shown : list->fontMetrics().height() + 2;
    // With frame widths 2 and 1, a title of 22 and five lines of 18, this gives 4 + 22 + 2 + 90 =
    // 118.
    return 2 * pane->frameWidth() + title + 2 * list->frameWidth() + lines * row;
}
