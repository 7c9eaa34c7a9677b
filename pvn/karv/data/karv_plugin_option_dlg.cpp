/*
 * Edits plug-in options through a working map from option name to setting, shared by all tables.
 * The constructor fills the map and the tree from the option records, and selecting a row loads
 * the fields. Typing or browsing changes only the map and the tree. accept() writes the map back
 * to the records, has the manager pass them to the plug-ins, and closes the dialog only if no
 * option came back with a message.
 */
#include "data/karv_plugin_option_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "data/karv_plugin_user_option.h"
#include "malq_file_dlg.h"
#include "malq_message_box.h"

KARV_PLUGIN_OPTION_DLG::KARV_PLUGIN_OPTION_DLG(KARV_TX_MANAGER* manager,
                                               KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST* tables)
    : MALQ_DIALOG(nullptr, Qt::WindowFlags()), m_manager(manager), m_tables(tables),
      m_settings(new QMap<QString, QString>)
{
    auto* layout = new QVBoxLayout(this);
    auto* parameter = new QGroupBox(QStringLiteral("Parameter"), this);
    auto* grid = new QGridLayout(parameter);
    m_name = new QLabel(parameter);
    grid->addWidget(new QLabel(QStringLiteral("Name:"), parameter), 0, 0);
    grid->addWidget(m_name, 0, 1);
    auto* setting_row = new QHBoxLayout;
    setting_row->setSpacing(0);
    m_setting = new QLineEdit(parameter);
    m_browse = new QPushButton(QStringLiteral("..."), parameter);
    m_browse->setFixedWidth(m_browse->fontMetrics().horizontalAdvance(m_browse->text()) + 12);
    setting_row->addWidget(m_setting);
    setting_row->addWidget(m_browse);
    grid->addWidget(new QLabel(QStringLiteral("Setting:"), parameter), 1, 0);
    grid->addLayout(setting_row, 1, 1);
    m_description = new QLabel(parameter);
    // Descriptions come from the plug-in: plain text only.
    m_description->setTextFormat(Qt::PlainText);
    m_name->setTextFormat(Qt::PlainText);
    grid->addWidget(new QLabel(QStringLiteral("Description:"), parameter), 2, 0);
    grid->addWidget(m_description, 2, 1);
    layout->addWidget(parameter);
    layout->addWidget(new QLabel(QStringLiteral("Existing parameter settings:"), this));
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Setting")});
    m_tree->setRootIsDecorated(false);
    layout->addWidget(m_tree, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         Qt::Horizontal, this);
    layout->addWidget(buttons);

    connect(m_setting, &QLineEdit::textChanged, this, &KARV_PLUGIN_OPTION_DLG::on_text_changed);
    connect(m_browse, &QPushButton::clicked, this, &KARV_PLUGIN_OPTION_DLG::on_file_browse);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &KARV_PLUGIN_OPTION_DLG::on_selection_changed);
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &KARV_PLUGIN_OPTION_DLG::accept);
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &QDialog::reject);

    // A later table's value replaces an earlier one of the same name, so each name gets one row.
    // The map is ordered by key, so the rows come out sorted by name, not in table order.
    for (const KARV_TX_MANAGER::KARV_PLUGIN_STRUCT* table : *m_tables) {
        for (const KARV_PLUGIN_USER_OPTION* option : table->user_options) {
            m_settings->insert(option->name, QString::fromUtf8(option->value));
        }
    }
    for (auto it = m_settings->cbegin(); it != m_settings->cend(); ++it) {
        m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList{it.key(), it.value()}));
    }
    if (m_tree->topLevelItemCount() == 0) {
        m_browse->setEnabled(false);
        m_setting->setEnabled(false);
        m_name->setText(QStringLiteral("No Selection"));
        m_description->clear();
        // With signals blocked, clearing the field cannot reach on_text_changed(), which would
        // store a setting under the label's "No Selection".
        m_setting->blockSignals(true);
        m_setting->clear();
        m_setting->blockSignals(false);
    } else {
        // The signals are connected by now, so selecting the first row fills the fields through
        // on_selection_changed().
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    }
}

KARV_PLUGIN_OPTION_DLG::~KARV_PLUGIN_OPTION_DLG()
{
    delete m_settings;
    m_settings = nullptr;
}

const KARV_PLUGIN_USER_OPTION* KARV_PLUGIN_OPTION_DLG::find_option(const QString& name) const
{
    const KARV_PLUGIN_USER_OPTION* found = nullptr;
    for (const KARV_TX_MANAGER::KARV_PLUGIN_STRUCT* table : *m_tables) {
        for (const KARV_PLUGIN_USER_OPTION* option : table->user_options) {
            if (option->name == name) {
                found = option;
                // This leaves only the inner loop, and the search goes on with the next table. If
                // the first and third tables have the option, the third one's record is returned.
                break;
            }
        }
    }
    return found;
}

QString KARV_PLUGIN_OPTION_DLG::get_option_type(const QString& name) const
{
    const KARV_PLUGIN_USER_OPTION* option = find_option(name);
    return option ? option->type : QString();
}

QString KARV_PLUGIN_OPTION_DLG::get_option_description(const QString& name) const
{
    const KARV_PLUGIN_USER_OPTION* option = find_option(name);
    return option ? option->description : QString();
}

QString KARV_PLUGIN_OPTION_DLG::get_option_setting(const QString& name)
{
    // For an unknown name, operator[] adds an empty setting to the map, so this getter is not
    // const.
    return (*m_settings)[name];
}

// Changes the map and the Setting column, but neither the edit field nor the option records. The
// records keep their old values until accept(), so Cancel before any OK discards what was typed.
void KARV_PLUGIN_OPTION_DLG::set_option_setting(const QString& name, const QString& text)
{
    m_settings->insert(name, text);
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        if (item->text(0) == name) {
            item->setText(1, text);
        }
    }
}

void KARV_PLUGIN_OPTION_DLG::on_selection_changed()
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    // The name and setting texts stay, but the disabled field takes no typing for a row that is no
    // longer selected.
    if (selected.isEmpty()) {
        m_browse->setEnabled(false);
        m_setting->setEnabled(false);
        return;
    }
    const QString name = selected.first()->text(0);
    const QString type = get_option_type(name);
    const QString description = get_option_description(name);
    const QString setting = get_option_setting(name);
    // The name has to be set before the setting: setText() on the edit calls on_text_changed() at
    // once, and that stores the text under the name the label shows. In the other order, the new
    // option's setting would overwrite the previous option's.
    m_name->setText(name);
    m_description->setText(description);
    m_setting->setText(setting);
    m_setting->setEnabled(true);
    if (type == QLatin1String("file")) {
        m_browse->setEnabled(true);
    }
}

void KARV_PLUGIN_OPTION_DLG::on_text_changed(const QString& text)
{
    set_option_setting(m_name->text(), text);
}

// Takes a file extension from the option name. "ABC File" loses its last five characters and gives
// "ABC Files (*.abc)" before "All Files (*.*)". "Object code file" still has a blank after the
// cut, so only "All Files (*.*)" is offered.
QStringList KARV_PLUGIN_OPTION_DLG::file_filters(const QString& option_name)
{
    QString name = option_name;
    if (name.right(5).compare(QLatin1String(" file"), Qt::CaseInsensitive) == 0) {
        name.chop(5);
    }
    if (name.contains(QLatin1Char(' '))) {
        name.clear();
    }
    QStringList filters;
    if (!name.isEmpty()) {
        filters << name + QStringLiteral(" Files (*.") + name.toLower() + QLatin1Char(')');
    }
    filters << QStringLiteral("All Files (*.*)");
    return filters;
}

void KARV_PLUGIN_OPTION_DLG::on_file_browse()
{
    MALQ_FILE_DLG dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(file_filters(m_name->text()));
    dialog.setWindowTitle(QStringLiteral("Select File"));
    dialog.preselect_file(m_setting->text());
    // Any result but 1 leaves the setting as it was.
    if (dialog.run() != 1) {
        return;
    }
    const QStringList files = dialog.get_selected_files();
    if (files.isEmpty()) {
        return;
    }
    m_setting->setText(files.first());
    set_option_setting(m_name->text(), files.first());
}

void KARV_PLUGIN_OPTION_DLG::accept()
{
    for (KARV_TX_MANAGER::KARV_PLUGIN_STRUCT* table : *m_tables) {
        for (KARV_PLUGIN_USER_OPTION* option : table->user_options) {
            // Every record of one name gets the same setting, whichever table it belongs to. The
            // messages are cleared because one left from an earlier OK would be shown again below
            // and keep the dialog open.
            option->value = m_settings->value(option->name).toLocal8Bit();
            option->message.clear();
        }
    }
    m_manager->set_plugin_user_options(*m_tables);
    bool shown = false;
    for (const KARV_TX_MANAGER::KARV_PLUGIN_STRUCT* table : *m_tables) {
        for (const KARV_PLUGIN_USER_OPTION* option : table->user_options) {
            if (option->message.isEmpty()) {
                continue;
            }
            // The option's row is selected before its message appears, so the fields already show
            // the setting the message is about.
            for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
                if (m_tree->topLevelItem(i)->text(0) == option->name) {
                    m_tree->setCurrentItem(m_tree->topLevelItem(i));
                }
            }
            malq_message_box(QString::fromLocal8Bit(option->message), MALQ_MESSAGE_BOX_ERROR, this);
            shown = true;
        }
    }
    // One message is enough to keep the dialog open for another try. The records have already
    // taken the new values by then, and a later Cancel does not restore the old ones.
    if (!shown) {
        MALQ_DIALOG::accept();
    }
}
