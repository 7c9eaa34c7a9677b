// The frameless in-place editor of a node table cell: an alias, a name, a debug-port name,
// a level name on the header, or a bus condition at a level.
#pragma once

#include <QLineEdit>
#include <QRect>
#include <QString>

class KARV_TX_MANAGER;
class KARV_VIEW;
class WEND_TX_INSTANCE;

class KARV_EDIT : public QLineEdit {
    Q_OBJECT
public:
    // node -1 with a condition column: the name of that column's level.
    KARV_EDIT(KARV_VIEW* view, KARV_TX_MANAGER* manager, int node, int kind);
    ~KARV_EDIT() override;

    // The editor's rectangle over its cell; false while the cell is hidden.
    bool place_in_cell();

    const QString& get_initial_text() const { return m_initial_text; }
    const QRect& get_cell_geometry() const { return m_geometry; }

protected:
    // Escape cancels, Return and Enter commit: both by leaving the editor.
    void keyPressEvent(QKeyEvent* event) override;
    // Leaving the editor commits a changed text and closes it.
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString make_initial_text();
    QString node_name() const;
    // The list, tab and row are still those the editor opened on.
    bool is_same_target() const;
    void commit();

    KARV_VIEW* m_view;
    KARV_TX_MANAGER* m_tx_manager;
    int m_node;
    int m_kind;
    QString m_initial_text;
    QRect m_geometry;
    // What the editor opened on: a text typed for one list is never written to another's row.
    int m_instance_index;
    WEND_TX_INSTANCE* m_tx_instance;
    bool m_setup_mode;
    QString m_node_name;
    bool m_closing = false;
};
