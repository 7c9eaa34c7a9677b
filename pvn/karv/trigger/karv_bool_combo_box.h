// A combo box of two entries: the text for false (item 0) and the text for true (item 1).
#pragma once

#include <QComboBox>

class KARV_BOOL_COMBO_BOX : public QComboBox {
    Q_OBJECT
public:
    KARV_BOOL_COMBO_BOX(const char* false_text, const char* true_text, QWidget* parent = nullptr);
    ~KARV_BOOL_COMBO_BOX() override;

signals:
    void current_index_changed(bool value);

public slots:
    void set_current_index(bool value);
    void on_current_index_changed(int index);
};
