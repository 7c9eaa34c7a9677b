/*
 * Builds the form for a new table's name and bit width and lets OK close it only when both are
 * acceptable. The button box sends OK to accept(), which tests the name, then the width through
 * read_width(), and only then runs the base accept(). No table is made here: the texts stay in the
 * two edits, reachable through the getters.
 */
#include "data/karv_mnemonic_new_table_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/karv_msg.h"
#include "data/karv_time_dlg_controls.h"

KARV_MNEMONIC_NEW_TABLE_DLG::KARV_MNEMONIC_NEW_TABLE_DLG(QWidget* parent)
    : MALQ_DIALOG(parent, Qt::WindowFlags()), m_name_edit(new QLineEdit(this)),
      m_width_edit(new QLineEdit(QString::number(DEFAULT_WIDTH), this))
{
    setWindowTitle(QStringLiteral("Add Table"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0, 1, 1);
    grid->addWidget(m_name_edit, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Width:"), this), 1, 0, 1, 1);
    grid->addWidget(m_width_edit, 1, 1, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         Qt::Horizontal, this);
    grid->addWidget(buttons, 2, 1, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &KARV_MNEMONIC_NEW_TABLE_DLG::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &MALQ_DIALOG::help_button_clicked);
}

KARV_MNEMONIC_NEW_TABLE_DLG::~KARV_MNEMONIC_NEW_TABLE_DLG() = default;

int KARV_MNEMONIC_NEW_TABLE_DLG::read_width(const QString& text)
{
    // Digits only: a sign or blanks would let a width through that the table name does not show.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return 0;
        }
    }
    // An empty text passes the loop but fails in toInt(), as does a number too large for int. Both
    // give 0, which is below MIN_WIDTH, so accept() needs no error case of its own. "0128" reads
    // as 128.
    bool ok = false;
    const int width = text.toInt(&ok, 10);
    return ok ? width : 0;
}

void KARV_MNEMONIC_NEW_TABLE_DLG::accept()
{
    if (m_name_edit->text().isEmpty()) {
        karv_prompt_and_delete(new_OKARV_NO_NAME());
        return;
    }
    const int width = read_width(m_width_edit->text());
    if (width < MIN_WIDTH || width > MAX_WIDTH) {
        karv_prompt_value_out_of_range(QString::number(MIN_WIDTH), QString::number(MAX_WIDTH));
        return;
    }
    MALQ_DIALOG::accept();
}
