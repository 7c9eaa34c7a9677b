/*
 * Lists the integers from min to max as texts and reports a selection by turning its text back
 * into an int.
 */
#include "trigger/karv_int_combo_box.h"

KARV_INT_COMBO_BOX::KARV_INT_COMBO_BOX(int min, int max, QWidget* parent) : QComboBox(parent)
{
    for (int i = min; i <= max; ++i) {
        addItem(QString::number(i));
    }
    setCurrentIndex(0);
    // Connected after the filling, which therefore emits no current_count_changed.
    connect(this, SIGNAL(currentIndexChanged(const QString&)), this, SLOT(on_current_index_changed(const QString&)));
}

KARV_INT_COMBO_BOX::~KARV_INT_COMBO_BOX() = default;

void KARV_INT_COMBO_BOX::set_current_count(int count)
{
    const int index = findText(QString::number(count), Qt::MatchExactly);
    if (index >= 0) {
        setCurrentIndex(index);
    }
}

void KARV_INT_COMBO_BOX::on_current_index_changed(const QString& text)
{
    emit current_count_changed(text.toInt());
}
