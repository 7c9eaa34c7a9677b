/*
 * Turns each change of the chosen entry into signals telling whether a non-zero depth is selected.
 */
#include "nodes/karv_sample_depth_combo_box.h"

KARV_SAMPLE_DEPTH_COMBO_BOX::KARV_SAMPLE_DEPTH_COMBO_BOX() : QComboBox(nullptr)
{
    // Made first, so the panel's own links to the signal see the derived signals already sent.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KARV_SAMPLE_DEPTH_COMBO_BOX::current_index_changed, Qt::DirectConnection);
}

QStringList KARV_SAMPLE_DEPTH_COMBO_BOX::depth_texts()
{
    // The order carries meaning: entry i from 1 on stands for 32 << i samples, so entry 9 is 16 K.
    return {QStringLiteral("0"),    QStringLiteral("64"),   QStringLiteral("128"),  QStringLiteral("256"),
            QStringLiteral("512"),  QStringLiteral("1 K"),  QStringLiteral("2 K"),  QStringLiteral("4 K"),
            QStringLiteral("8 K"),  QStringLiteral("16 K"), QStringLiteral("32 K"), QStringLiteral("64 K"),
            QStringLiteral("128 K")};
}

void KARV_SAMPLE_DEPTH_COMBO_BOX::current_index_changed(int index)
{
    // A cleared box, index -1, sends false here but no zero-depth signal.
    emit sample_depth_selected(index > 0);
    if (index == 0) {
        emit zero_sample_depth_selected(false);
    }
}
