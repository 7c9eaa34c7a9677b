// What the side panes share: a sunken frame that follows its visibility action, a title
// row whose close button hides the pane and unchecks the action, and a separator line.
#pragma once

#include <QList>
#include <QString>

class QAbstractItemView;
class QAction;
class QFrame;
class QVBoxLayout;
class QWidget;

// Sets the pane up and answers its vertical layout (no margins, no spacing) holding the
// title row and the separator; the pane adds its content below them.
QVBoxLayout* karv_build_pane_frame(QFrame* pane, const QString& title, QAction* pane_action);
// The same with the given widgets leading the title row instead of a label.
QVBoxLayout* karv_build_pane_frame(QFrame* pane, const QList<QWidget*>& title_widgets, QAction* pane_action);
// The height a pane so built needs for its title row, its separator and `lines` whole lines
// of its list.
int karv_pane_frame_height(const QFrame* pane, const QAbstractItemView* list, int lines);
