// The flag list or the counter list of the resources pane: cells edited in place, numbers
// clamped to their ranges, edits refused while the flow may not change.
#pragma once

#include <QTreeWidget>

#include "core/karv_enum.h"

class KARV_ITEM_DELEGATE;
class KARV_TX_MANAGER;

// The number an edited cell keeps. The ranged column (flag initial value, counter width)
// reads a decimal integer, the range minimum when it is none, clamped to the range; the
// counter initial value reads an unsigned 32-bit number, 0 when it is none, at most max.
int karv_clamp_ranged_cell(const QString& text, int min, int max);
UINT karv_clamp_value_cell(const QString& text, UINT max);

class KARV_TREE_WIDGET : public QTreeWidget {
    Q_OBJECT
public:
    KARV_TREE_WIDGET(int min, int max, bool flag_list, int instance, KARV_TX_MANAGER* manager, UINT max_value);

    bool is_flag_list() const { return m_flag_list; }
    // The column of the captured values, display only.
    int get_current_value_column() const { return m_flag_list ? 2 : 3; }

signals:
    void column_one_changed(int row, int value);
    void column_two_changed(int row, UINT value);
    // The name lives only while the signal is delivered: connect directly.
    void column_zero_changed(int row, const QString* name);

public slots:
    void on_item_changed(QTreeWidgetItem* item, int column);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // What the model holds for a cell: the refused edit's content is put back.
    QString stored_text(int row, int column) const;
    QString current_value_text(int row) const;

    KARV_TX_MANAGER* m_tx_manager;
    int m_instance;
    int m_min;
    int m_max;
    bool m_flag_list;
    UINT m_max_value;
    KARV_ITEM_DELEGATE* m_delegate;
};
