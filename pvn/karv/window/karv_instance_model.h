// The Instance Manager's rows. Two locks belong to the model, not to each row, so setting one
// walks no rows however many instances the session holds: the enable switches lock together
// while anything acquires, and an instance's name locks while it or its power-up view acquires.
#pragma once

#include <QStandardItemModel>
#include <functional>

class KARV_INSTANCE_MODEL : public QStandardItemModel {
    Q_OBJECT
public:
    enum : int { COLUMN_INSTANCE = 0, COLUMN_STATUS = 1, COLUMN_ENABLED = 2, COLUMN_COUNT = 8 };
    // Roles of the column-0 item (and of the Enabled item for the index).
    static constexpr int INSTANCE_INDEX_ROLE = Qt::UserRole + 1;
    static constexpr int POWER_UP_ROW_ROLE = Qt::UserRole + 2;

    // busy tells whether the instance of that index acquires.
    explicit KARV_INSTANCE_MODEL(std::function<bool(int)> busy, QObject* parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The view hears of a change once, for the whole column.
    void set_switches_locked(bool locked);
    bool are_switches_locked() const { return m_switches_locked; }

private:
    std::function<bool(int)> m_busy;
    bool m_switches_locked = false;
};
