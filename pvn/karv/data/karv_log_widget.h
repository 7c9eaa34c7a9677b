// The "Data Log:" pane of one analyzer instance: the automatic-logging switch, the
// save-to-log button and a tree of the instance's signal sets, triggers and data logs.
#pragma once

#include <QFrame>
#include <QModelIndex>
#include <QStandardItemModel>

class KARV_FRAME_WND;
class KARV_TX_MANAGER;
class QCheckBox;
class QItemSelection;
class QStandardItem;
class QTreeView;
struct KARV_HELD_STATE;

class KARV_LOG_WIDGET : public QFrame {
    Q_OBJECT
public:
    // instance: the index shown, -1 for the manager's current instance.
    KARV_LOG_WIDGET(QWidget* parent, int instance, KARV_FRAME_WND* frame);

    // Each item's path [instance, signal set, trigger, log], as long as its depth.
    static constexpr int PATH_ROLE = Qt::UserRole + 1;

    QStandardItemModel* get_model() { return &m_model; }
    QTreeView* get_tree_view() const { return m_tree_view; }
    QCheckBox* get_logging_box() const { return m_logging_box; }

    // The chosen items and the scroll, which the session does not keep.
    void hold(KARV_HELD_STATE* held) const;
    void restore(const KARV_HELD_STATE& held);

public slots:
    void update_log_tree();
    void on_update(QObject* sender, int hint);
    void on_item_changed(QStandardItem* item);
    void on_double_clicked(const QModelIndex& index);
    void on_collapsed(const QModelIndex& index);
    void on_expanded(const QModelIndex& index);
    void on_selection_changed(const QItemSelection& selected);
    void on_data_log_delete();
    void on_data_log_rename();
    void on_data_log_select_all();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void store_expanded(const QModelIndex& index, bool expanded);
    // Fills the tree from the session and puts back the chosen items and scroll of kept.
    void fill_log_tree(const KARV_HELD_STATE& kept);
    // The item of a path, invalid when the tree has none.
    QModelIndex find_item(const QStringList& path) const;

    QStandardItemModel m_model;
    QTreeView* m_tree_view = nullptr;
    // The current log last opened to, so a refill reveals only a newly shown one.
    QStringList m_revealed_log;
    // The manager's current instance when the tree was last filled.
    int m_filled_for = -2;
    QCheckBox* m_logging_box = nullptr;
    int m_instance;
    KARV_FRAME_WND* m_frame_wnd;
    KARV_TX_MANAGER* m_tx_manager;
};
