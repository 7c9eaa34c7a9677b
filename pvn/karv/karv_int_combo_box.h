// A combo box of the integers min..max.
#pragma once

#include <QComboBox>

class KARV_INT_COMBO_BOX : public QComboBox {
    Q_OBJECT
public:
    KARV_INT_COMBO_BOX(int min, int max, QWidget* parent = nullptr);

signals:
    void current_count_changed(int count);

public slots:
    // Leaves the selection as it is for a number outside the range.
    void set_current_count(int count);

private slots:
    void on_current_index_changed(const QString& text);
};
