// A menu of the shell's menu set.
#pragma once

#include <QList>
#include <QMenu>

class QAction;

class RILT_QMENU : public QMenu {
    Q_OBJECT
public:
    RILT_QMENU(const QString& title, QWidget* parent);
    ~RILT_QMENU() override;

    // Shows or hides every action of the list (and the menus they open).
    static void show_all_actions(const QList<QAction*>& actions, bool show);
};
