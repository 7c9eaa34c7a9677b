// The configuration panel's storage-qualifier type drop-down: tells the panel whether the
// type needs an input port and whether a storage qualifier is in use at all.
#pragma once

#include <QComboBox>

class KARV_STORAGE_COMBO_BOX : public QComboBox {
    Q_OBJECT
public:
    KARV_STORAGE_COMBO_BOX();

signals:
    void input_port_selected(bool selected);
    void storage_qualifier_selected(bool selected);

public slots:
    void current_index_changed(const QString& text);
};
