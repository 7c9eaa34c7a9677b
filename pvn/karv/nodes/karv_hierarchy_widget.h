// The "Hierarchy Display:" pane of one analyzer instance: the design levels of its tapped
// nodes as a tree of check boxes; an unchecked level hides the nodes directly below it.
#pragma once

#include <QFrame>
#include <QStandardItemModel>
#include <string>
#include <unordered_map>

class KARV_FRAME_WND;
class KARV_TX_MANAGER;
class QModelIndex;
class QStandardItem;
class QTreeView;
class WEND_TX_INSTANCE;
struct KARV_HELD_STATE;

class KARV_HIERARCHY_WIDGET : public QFrame {
    Q_OBJECT
public:
    KARV_HIERARCHY_WIDGET(QWidget* parent, int instance_index, KARV_FRAME_WND* frame);

    void fill_tree();
    // Adds the levels of one node name below parent (null: the top item); an empty path
    // clears the tree.
    void add_node_path(const QString& path, QStandardItem* parent);
    void save_tree_state();
    // The chosen level and the scroll, which the session does not keep (its expansion it does).
    void hold(KARV_HELD_STATE* held) const;
    void restore(const KARV_HELD_STATE& held);
    void restore_tree_state();
    // True when the level holding the node is in the tree and unchecked.
    bool find_item(const QString& name, QStandardItem* parent);
    // find_item of a node name as the node list holds it (local 8-bit), answered per level
    // until the tree changes: the grid asks it for every row above the page at each repaint.
    bool hides_node(const char* name);

    QStandardItemModel* get_model() { return &m_model; }
    QTreeView* get_tree_view() const { return m_tree_view; }
    int get_instance_index() const { return m_instance_index; }

public slots:
    void on_update(QObject* sender, int hint);
    void on_expanded_collapsed(const QModelIndex& index);
    void on_item_changed(QStandardItem* item);

private:
    QString state_key(const QStandardItem* item) const;
    // Where the item states are kept; an internal error without it.
    WEND_TX_INSTANCE* own_instance() const;
    QList<QStandardItem*> all_items() const;
    // The texts from the top level down to the chosen one; empty without one.
    QStringList current_path() const;
    void choose_path(const QStringList& path);

    QStandardItemModel m_model;
    QTreeView* m_tree_view = nullptr;
    int m_instance_index;
    KARV_FRAME_WND* m_frame_wnd;
    KARV_TX_MANAGER* m_tx_manager;
    // hides_node's answers by the name up to its last '|' (empty without one).
    std::unordered_map<std::string, bool> m_hidden_levels;
};
