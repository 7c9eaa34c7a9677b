// The frameless in-place editor of a node table cell: an alias, a name, a debug-port name,
// a level name on the header, or a bus condition at a level.
#pragma once

#include <QLineEdit>
#include <QRect>
#include <QString>

class KARV_TX_MANAGER;
class KARV_VIEW;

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
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString make_initial_text();

    KARV_VIEW* m_view;
    KARV_TX_MANAGER* m_tx_manager;
    int m_node;
    int m_kind;
    QString m_initial_text;
    QRect m_geometry;
};
