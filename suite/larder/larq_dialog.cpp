#include "larq_dialog.h"

LARQ_DIALOG::LARQ_DIALOG(QWidget* parent, bool modeless) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Node Finder"));
    setModal(!modeless);
}

LARQ_DIALOG::~LARQ_DIALOG() = default;

void LARQ_DIALOG::select(const MALQ_INSTANCE_NAME_LIST& names)
{
    emit on_selected_list(names);
}
