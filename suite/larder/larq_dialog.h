// The node finder: the suite's design browser in which the user picks design objects.
#pragma once

#include <QDialog>

#include "malq_instance_name.h"

class LARQ_DIALOG : public QDialog {
    Q_OBJECT
public:
    // modeless: the finder stays open beside its parent window while the user works on.
    LARQ_DIALOG(QWidget* parent, bool modeless);
    ~LARQ_DIALOG() override;

    // Hands a choice over as the user's selection (the finder's "Insert" button).
    void select(const MALQ_INSTANCE_NAME_LIST& names);

signals:
    // The user's chosen design objects.
    void on_selected_list(const MALQ_INSTANCE_NAME_LIST& names);
};
