// The Object Library pane: a fixed tree of the kinds of object a user can drag onto the
// advanced trigger canvas.
#pragma once

#include <QFrame>

class QStandardItemModel;
class QTreeView;

class KARV_OPERATOR_WIDGET : public QFrame {
    Q_OBJECT
public:
    explicit KARV_OPERATOR_WIDGET(QWidget* parent);

    QStandardItemModel* get_model() const { return m_model; }
    QTreeView* get_tree_view() const { return m_tree_view; }

public slots:
    void update_operator_tree();

private:
    QStandardItemModel* m_model;
    QTreeView* m_tree_view;
};
