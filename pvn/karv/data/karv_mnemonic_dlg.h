// "Mnemonic Table Setup": all mnemonic tables of the open document, edited in a list of the
// dialog's own and written back over the document's tables on OK.
#pragma once

#include <QHash>
#include <QString>

#include "data/karv_mnemonic_set.h"
#include "malq_dialog.h"
#include "pvnq_name_list.h"

class QDialogButtonBox;
class QPushButton;
class KARV_FRAME_WND;
class KARV_MNEMONIC_TABLE_VIEW;
class KARV_TX_MANAGER;
class WEND_DATA_MNEMONICS;

class KARV_MNEMONIC_DLG : public MALQ_DIALOG {
    Q_OBJECT
public:
    // The symbol of an entry made from a pattern alone.
    static const QString ENTER_SYMBOL;
    // The text of both cells of the view's last row.
    static const QString NEW_ROW;

    // The opener then runs create_controls and load_tables.
    KARV_MNEMONIC_DLG(QWidget* parent, KARV_FRAME_WND* frame_wnd);
    ~KARV_MNEMONIC_DLG() override;

    void create_controls();
    // Fills the list, the combo and the view from the document's tables.
    void load_tables();

    // List operations (also for the scripted-dialog hooks and the import).
    bool add_table(const QString& name, int width);
    // Puts the entry before the first entry whose pattern is not less than it.
    bool insert_entry(KARV_MNEMONIC_SET* table, const QString& pattern, const QString& symbol, int width);
    bool delete_table(const QString& name);
    bool delete_entry_at(KARV_MNEMONIC_SET* table, int index);
    // Entry index takes the pattern and the symbol, in its place (an in-place edit).
    bool change_entry(KARV_MNEMONIC_SET* table, int index, const QString& pattern, const QString& symbol);
    // Frees every table; the changed flag stays.
    void clear_tables();
    // Shows the table's entries and the "<<new>>" row; an empty view without a table. The
    // shown table's rows follow its entries added and deleted.
    bool fill_entry_table(KARV_MNEMONIC_SET* table);
    // Makes the listed table of that exact name current (none when there is no such table).
    KARV_MNEMONIC_SET* make_current(const QString& name);

    KARV_MNEMONIC_SET* get_current_table() const { return m_current; }
    KARV_MNEMONIC_SET* get_first_table() const { return m_first; }
    int get_table_count() const { return m_count; }
    bool is_changed() const { return m_changed; }
    KARV_TX_MANAGER* get_manager() const;

    KARV_MNEMONIC_TABLE_VIEW* get_entry_view() const { return m_view; }
    PVNQ_NAME_LIST* get_table_combo() const { return m_combo; }
    QPushButton* get_add_table_button() const { return m_add_table; }
    QPushButton* get_import_button() const { return m_import; }
    QPushButton* get_delete_table_button() const { return m_delete_table; }
    QPushButton* get_add_entry_button() const { return m_add_entry; }
    QPushButton* get_delete_entry_button() const { return m_delete_entry; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

public slots:
    void on_new();
    void on_delete();
    void on_import();
    void on_add_entry();
    void on_delete_entry();
    void on_table_selection_changed(const QString& name);
    void on_view_double_click();
    // Writes the tables the user added, deleted or changed into the document, in place and as
    // one step; none when the list holds what the document does.
    void accept() override;

private:
    // Links a new table in last and makes it current; null when the name is listed already.
    KARV_MNEMONIC_SET* link_table(const QString& name, int width);
    // Links a new entry in at place index, the view left as it is.
    bool add_entry(KARV_MNEMONIC_SET* table, const QString& pattern, const QString& symbol, int width, int index);
    void disable_table_buttons();

    KARV_MNEMONIC_SET* m_current = nullptr;
    // The table whose rows the view shows: entries added to it or deleted from it change their
    // rows alone.
    KARV_MNEMONIC_SET* m_shown = nullptr;
    KARV_MNEMONIC_SET* m_first = nullptr;
    KARV_MNEMONIC_SET* m_last = nullptr;
    int m_count = 0;
    // The listed tables by name, so that opening on many tables stays linear.
    QHash<QString, KARV_MNEMONIC_SET*> m_by_name;
    bool m_changed = false;
    KARV_FRAME_WND* m_frame_wnd;

    PVNQ_NAME_LIST* m_combo = nullptr;
    KARV_MNEMONIC_TABLE_VIEW* m_view = nullptr;
    QPushButton* m_add_table = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_delete_table = nullptr;
    QPushButton* m_add_entry = nullptr;
    QPushButton* m_delete_entry = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
};
