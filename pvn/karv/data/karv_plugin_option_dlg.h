// Shows and edits the user options of plug-in tables and hands them to the plug-ins on OK.
// Options of one name in several tables share one setting.
#pragma once

#include <QMap>
#include <QString>

#include "core/karv_tx_manager.h"
#include "malq_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class KARV_PLUGIN_OPTION_DLG : public MALQ_DIALOG {
    Q_OBJECT
public:
    // The caller owns the list and its records and keeps the values the dialog leaves.
    KARV_PLUGIN_OPTION_DLG(KARV_TX_MANAGER* manager, KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST* tables);
    ~KARV_PLUGIN_OPTION_DLG() override;

    // From the first option of the name within a table, the last such table winning.
    QString get_option_type(const QString& name) const;
    QString get_option_description(const QString& name) const;
    QString get_option_setting(const QString& name);
    void set_option_setting(const QString& name, const QString& text);
    // The name filters of the file browse for an option name.
    static QStringList file_filters(const QString& option_name);

    QLabel* get_name_label() const { return m_name; }
    QLineEdit* get_setting_edit() const { return m_setting; }
    QPushButton* get_browse_button() const { return m_browse; }
    QLabel* get_description_label() const { return m_description; }
    QTreeWidget* get_tree() const { return m_tree; }
    const KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST* get_tables() const { return m_tables; }

public slots:
    void on_selection_changed();
    void on_text_changed(const QString& text);
    void on_file_browse();
    void accept() override;

private:
    // The user option of that name of the last table having one; null when none.
    const KARV_PLUGIN_USER_OPTION* find_option(const QString& name) const;

    QLabel* m_name = nullptr;
    QLineEdit* m_setting = nullptr;
    QPushButton* m_browse = nullptr;
    QLabel* m_description = nullptr;
    QTreeWidget* m_tree = nullptr;
    KARV_TX_MANAGER* m_manager;
    KARV_TX_MANAGER::KARV_PLUGIN_STRUCT_LIST* m_tables;
    QMap<QString, QString>* m_settings;
};
