// The state-machine finder: lists the design's state machines (mode 0, to insert their
// registers as groups with mnemonic tables) or the machines already tapped as such groups
// (mode 1, to make their mnemonic tables again).
#pragma once

#include <QString>
#include <QStringList>

#include "malq_dialog.h"
#include "nodes/karv_table_entries.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class KARV_DATABASE_MANAGER;
class KARV_FRAME_WND;
class KARV_STATE_MACHINE_TABLE_VIEW;
class KARV_TRUN_MANAGER;
class KARV_TX_MANAGER;
class WEND_DATA_MNEMONICS;

// Status texts of the "Mnemonic Table Name" cell or of the only row.
extern const QString KARV_SM_ALREADY_TAPPED;
extern const QString KARV_SM_UNTAPPABLE;
extern const QString KARV_SM_NOT_TAPPED;
extern const QString KARV_SM_MNEMONICS_UNCHANGED;
extern const QString KARV_SM_NO_PRE_SYNTHESIS_FOUND;
extern const QString KARV_SM_NO_POST_FITTING_FOUND;
extern const QString KARV_SM_NO_PRE_SYNTHESIS_TAPPED;
extern const QString KARV_SM_NO_POST_FITTING_TAPPED;

// Replaces every entry holding ":" by its text after the first ":".
void karv_strip_name_prefixes(QStringList& names);

class KARV_STATE_MACHINE_DLG : public MALQ_DIALOG {
    Q_OBJECT
public:
    // mode 0 adds machines, 1 recreates their tables; all work happens on accept.
    KARV_STATE_MACHINE_DLG(KARV_FRAME_WND* frame_wnd, int mode, QWidget* parent);
    ~KARV_STATE_MACHINE_DLG() override;

    // 0 pre-synthesis, 1 post-fitting.
    int get_netlist_filter_index() const;
    // The keypoint back end, made on first use and kept until the dialog goes.
    KARV_TRUN_MANAGER* get_trun_manager();
    bool is_status_row(int row) const;
    bool has_no_table_name(int row) const;

public slots:
    void accept() override;
    void on_state_machine_filter_combo_changed(int index);
    void on_state_machine_overwrite_table_check_box(int state);
    void on_double_click_state_machine_node_list();

public:
    // Members in the order of the dialog's record; tests read the widgets.
    QLabel* m_netlist_label = nullptr;
    QComboBox* m_netlist_filter_combo = nullptr;
    QCheckBox* m_overwrite_check_box = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
    QLabel* m_found_label = nullptr;
    KARV_STATE_MACHINE_TABLE_VIEW* m_table_view = nullptr;
    bool m_post_fitting_status_cached = false;
    KARV_FRAME_WND* m_frame_wnd;
    int m_mode;
    KARV_TRUN_MANAGER* m_trun_manager = nullptr;
    QStringList m_pre_synthesis_machines;
    QStringList m_post_fitting_machines;
    QStringList m_post_fitting_status;

private:
    void create_widgets();
    KARV_TX_MANAGER* manager() const;
    void update_node_list(const QStringList& machines, KARV_DATABASE_MANAGER& database);
    // Column 1 of a takeable row: the table name accepting would use.
    void set_takeable_row(int row, int group);
    void set_status_row(int row, const QString& status);
    int find_state_machine_group(const QString& machine, KARV_DATABASE_MANAGER& database);
    bool is_any_node_tapped(const QString& machine, QStringList registers);
    bool is_mnemonic_table_unchanged(int node_index, const QString& machine, KARV_DATABASE_MANAGER& database);
    void make_mnemonic_table_name(const QString& machine, QString* out);
    WEND_DATA_MNEMONICS* get_data_mnemonics() const;
};
