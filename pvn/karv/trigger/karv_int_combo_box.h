// A combo box of the integers from a minimum to a maximum, for counts.
#pragma once

#include <QComboBox>

class KARV_INT_COMBO_BOX : public QComboBox {
    Q_OBJECT
public:
    KARV_INT_COMBO_BOX(int min, int max, QWidget* parent = nullptr);
    ~KARV_INT_COMBO_BOX() override;

signals:
    void current_count_changed(int count);

public slots:
    // Selects the entry of the count; a count without entry keeps the selection.
    void set_current_count(int count);

private slots:
    void on_current_index_changed(const QString& text);
};
