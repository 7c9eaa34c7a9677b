#include "nodes/karv_sample_depth_combo_box.h"

KARV_SAMPLE_DEPTH_COMBO_BOX::KARV_SAMPLE_DEPTH_COMBO_BOX() : QComboBox(nullptr)
{
    // Made first, so the panel's own links to the signal see the derived signals already sent.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KARV_SAMPLE_DEPTH_COMBO_BOX::current_index_changed, Qt::DirectConnection);
}

void KARV_SAMPLE_DEPTH_COMBO_BOX::current_index_changed(int index)
{
    emit sample_depth_selected(index > 0);
    if (index == 0) {
        emit zero_sample_depth_selected(false);
    }
}
