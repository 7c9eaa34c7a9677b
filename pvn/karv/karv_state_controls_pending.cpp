// Pending: the three small controls come with the trigger dialogs; until then the state
// panes use these least bodies.
#include "karv_bool_combo_box.h"
#include "karv_config_check_box.h"
#include "karv_int_combo_box.h"

// Fills the box with one decimal text per number, both ends included; a min above max leaves it
// empty.
KARV_INT_COMBO_BOX::KARV_INT_COMBO_BOX(int min, int max, QWidget* parent) : QComboBox(parent)
{
    for (int i = min; i <= max; ++i) {
        addItem(QString::number(i));
    }
    // Connected after the fill, because the first addItem on an empty box selects that item and
    // would already run the slot.
    connect(this, &QComboBox::currentTextChanged, this, &KARV_INT_COMBO_BOX::on_current_index_changed);
}

void KARV_INT_COMBO_BOX::set_current_count(int count)
{
    // Looks the number up by its text, so the index need not be computed: in a box of 3..8, 5 is
    // found at index 2. A missing number gives -1 and is ignored.
    const int index = findText(QString::number(count), Qt::MatchExactly);
    if (index >= 0) {
        setCurrentIndex(index);
    }
}

void KARV_INT_COMBO_BOX::on_current_index_changed(const QString& text)
{
    emit current_count_changed(text.toInt());
}

KARV_BOOL_COMBO_BOX::KARV_BOOL_COMBO_BOX(const char* false_text, const char* true_text, QWidget* parent)
    : QComboBox(parent)
{
    // The order matters: set_current_index and the slot both take index 0 as false and 1 as true.
    addItem(QString::fromUtf8(false_text));
    addItem(QString::fromUtf8(true_text));
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, &KARV_BOOL_COMBO_BOX::on_current_index_changed);
}

void KARV_BOOL_COMBO_BOX::set_current_index(bool value)
{
    setCurrentIndex(value ? 1 : 0);
}

void KARV_BOOL_COMBO_BOX::on_current_index_changed(int index)
{
    // An index of -1, when nothing is selected, is reported as false.
    emit current_index_changed(index == 1);
}

KARV_CONFIG_CHECK_BOX::KARV_CONFIG_CHECK_BOX(const QString& text, CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option,
                                             QWidget* parent)
    : QCheckBox(text, parent), m_option(option)
{
    // The class's own two-argument toggled hides the inherited signal, so the QCheckBox qualifier
    // is needed to name the one-argument one. The slot then sends the class's signal with the
    // option added.
    connect(this, &QCheckBox::toggled, this, &KARV_CONFIG_CHECK_BOX::on_toggled);
}

void KARV_CONFIG_CHECK_BOX::on_toggled(bool checked)
{
    emit toggled(m_option, checked);
}

#include "moc_karv_bool_combo_box.cpp"
#include "moc_karv_config_check_box.cpp"
#include "moc_karv_int_combo_box.cpp"
