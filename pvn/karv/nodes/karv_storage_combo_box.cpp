#include "nodes/karv_storage_combo_box.h"

KARV_STORAGE_COMBO_BOX::KARV_STORAGE_COMBO_BOX() : QComboBox(nullptr)
{
    // The text of the new current item, as the text form of the signal would carry it.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { current_index_changed(itemText(index)); });
}

void KARV_STORAGE_COMBO_BOX::current_index_changed(const QString& text)
{
    emit input_port_selected(text == QLatin1String("Input port"));
    emit storage_qualifier_selected(text != QLatin1String("Continuous"));
}
