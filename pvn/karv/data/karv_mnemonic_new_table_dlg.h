// "Add Table": the name and the bit width of a new mnemonic table.
#pragma once

#include "malq_dialog.h"

class QLineEdit;

class KARV_MNEMONIC_NEW_TABLE_DLG : public MALQ_DIALOG {
    Q_OBJECT
public:
    static constexpr int MIN_WIDTH = 1;
    static constexpr int MAX_WIDTH = 1024;
    // What the width field shows when the dialog opens.
    static constexpr int DEFAULT_WIDTH = 1;

    explicit KARV_MNEMONIC_NEW_TABLE_DLG(QWidget* parent);
    ~KARV_MNEMONIC_NEW_TABLE_DLG() override;

    QLineEdit* get_name_edit() const { return m_name_edit; }
    QLineEdit* get_width_edit() const { return m_width_edit; }
    // The width text as a decimal number: 0 unless it is digits only.
    static int read_width(const QString& text);

public slots:
    // Refuses an empty name or a width outside 1 .. 1024 with a prompt and stays open.
    void accept() override;

private:
    QLineEdit* m_name_edit;
    QLineEdit* m_width_edit;
};
