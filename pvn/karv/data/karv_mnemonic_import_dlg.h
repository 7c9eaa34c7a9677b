// "Import Table": lists the mnemonic tables of another analyzer file and copies the chosen
// ones into the open document's tables on OK.
#pragma once

#include <QString>

#include "data/karv_mnemonic_import_source.h"
#include "malq_dialog.h"

class QDialogButtonBox;
class QListWidget;
class QPushButton;
class KARV_TX_MANAGER;
class MALQ_LINE_EDIT_BROWSE_BUTTON;
class WEND_DATA_SESSION;

class KARV_MNEMONIC_IMPORT_DLG : public MALQ_DIALOG {
    Q_OBJECT
public:
    // path: the chosen file with its folder; the field shows its name alone.
    KARV_MNEMONIC_IMPORT_DLG(WEND_DATA_SESSION* own_session, const QString& path, QWidget* parent);
    // The source session stays open in the repository.
    ~KARV_MNEMONIC_IMPORT_DLG() override;

    void fill_table_lists();
    // The editor of the document: the copy on OK is then one undoable step of its instance.
    void set_manager(KARV_TX_MANAGER* manager) { m_manager = manager; }
    WEND_DATA_SESSION* get_other_session() const { return m_source.session; }
    const QString& get_file_name() const { return m_file_name; }

    MALQ_LINE_EDIT_BROWSE_BUTTON* get_file_field() const { return m_file_field; }
    QListWidget* get_available_list() const { return m_available; }
    QListWidget* get_chosen_list() const { return m_chosen; }
    QPushButton* get_select_button() const { return m_select; }
    QPushButton* get_select_all_button() const { return m_select_all; }
    QPushButton* get_unselect_button() const { return m_unselect; }
    QPushButton* get_unselect_all_button() const { return m_unselect_all; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

public slots:
    void selected_file_change();
    void on_select();
    void on_select_all();
    void on_unselect();
    void on_unselect_all();
    void accept() override;

private:
    void create_widgets();
    void show_file_name(const QString& name);
    // Copies the other file's table of that name over or beside the document's.
    void import_table(const QString& name);

    WEND_DATA_SESSION* m_own_session;
    KARV_TX_MANAGER* m_manager = nullptr;
    KARV_MNEMONIC_IMPORT_SOURCE m_source;
    QString m_file_name;
    // Where a name typed without folder is looked for: the folder of the last file tried.
    QString m_folder;

    MALQ_LINE_EDIT_BROWSE_BUTTON* m_file_field = nullptr;
    QListWidget* m_available = nullptr;
    QListWidget* m_chosen = nullptr;
    QPushButton* m_select = nullptr;
    QPushButton* m_select_all = nullptr;
    QPushButton* m_unselect = nullptr;
    QPushButton* m_unselect_all = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
};
