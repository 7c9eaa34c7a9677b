/*
 * Maps the index of a two-entry combo box to a bool and back; an index other than 1, including -1
 * for no selection, is reported as false.
 */
#include "trigger/karv_bool_combo_box.h"

KARV_BOOL_COMBO_BOX::KARV_BOOL_COMBO_BOX(const char* false_text, const char* true_text, QWidget* parent)
    : QComboBox(parent)
{
    addItem(QString::fromUtf8(false_text));
    addItem(QString::fromUtf8(true_text));
    setCurrentIndex(0);
    // Connected last, so filling the box emits no current_index_changed.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KARV_BOOL_COMBO_BOX::on_current_index_changed);
}

KARV_BOOL_COMBO_BOX::~KARV_BOOL_COMBO_BOX() = default;

void KARV_BOOL_COMBO_BOX::set_current_index(bool value)
{
    setCurrentIndex(value ? 1 : 0);
}

void KARV_BOOL_COMBO_BOX::on_current_index_changed(int index)
{
    emit current_index_changed(index == 1);
}
