/*
 * Adds to QMenu a static helper that sets the visibility of the listed actions and skips null
 * entries.
 */
#include "rilt_qmenu.h"

#include <QAction>

RILT_QMENU::RILT_QMENU(const QString& title, QWidget* parent) : QMenu(title, parent)
{
}

RILT_QMENU::~RILT_QMENU() = default;

void RILT_QMENU::show_all_actions(const QList<QAction*>& actions, bool show)
{
    for (QAction* action : actions) {
        if (action) {
            action->setVisible(show);
        }
    }
}
