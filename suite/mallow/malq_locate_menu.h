// The Locate menu: one entry per tool a design node can be shown in, and one that opens
// the node's design source file.
#pragma once

#include <QList>
#include <QMenu>
#include <QMetaType>

#include "brask.h"

Q_DECLARE_METATYPE(CLSID)

class QAction;

class MALQ_LOCATE_MENU : public QMenu {
    Q_OBJECT
public:
    explicit MALQ_LOCATE_MENU(QWidget* parent = nullptr);

    // The six tool entries, in menu order; each entry's data is its index in get_tool_ids().
    const QList<QAction*>& get_tool_actions() const { return m_tool_actions; }
    // The class ids of the tools, in menu order.
    static const QList<CLSID>& get_tool_ids();
    // The entry that asks for the design file.
    QAction* get_design_file_action() const { return m_design_file_action; }

signals:
    // The user chose a tool; the id names it.
    void locate_triggered(CLSID target);

private:
    QList<QAction*> m_tool_actions;
    QAction* m_design_file_action;
};
