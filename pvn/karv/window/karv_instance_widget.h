// The Instance Manager pane: one row per analyzer instance with its acquisition status,
// its enable switch and its estimated resources, the instance commands and the status
// field that tells what is needed before the next acquisition.
#pragma once

#include <climits>
#include <cstdint>

#include <QFrame>
#include <QPalette>
#include <QSet>
#include <QStandardItemModel>
#include <functional>

#include "pvnq_status_field.h"
#include "window/karv_instance_model.h"

class QModelIndex;
class QStandardItem;
class QToolButton;
class QTreeView;
class KARV_CONTROL_CMD_ELA_INT;
class KARV_FRAME_WND;
class KARV_TX_MANAGER;
class KARV_UPDATE_STATE_EVENT;
class MSG_BASE;

class KARV_INSTANCE_WIDGET : public QFrame {
    Q_OBJECT
public:
    static constexpr int INSTANCE_INDEX_ROLE = KARV_INSTANCE_MODEL::INSTANCE_INDEX_ROLE;
    static constexpr int POWER_UP_ROW_ROLE = KARV_INSTANCE_MODEL::POWER_UP_ROW_ROLE;

    KARV_INSTANCE_WIDGET(QWidget* parent, KARV_FRAME_WND* frame);
    // Ends the runs of its commands and waits for them before it frees them.
    ~KARV_INSTANCE_WIDGET() override;

    QTreeView* get_table() const { return m_table; }
    QStandardItemModel* get_model() { return &m_model; }
    PVNQ_STATUS_FIELD* get_status_field() const { return m_status; }
    // After Program Device, whatever its outcome: every Status cell of an instance that does
    // not acquire says whether the device holds the instance.
    void show_device_holdings();
    // The device was programmed: each enabled instance with a power-up trigger captures at
    // power-up, its row showing the power-up statuses.
    void arm_power_up_triggers();
    // Fills the five resource columns and the header totals.
    void update_instance_table();
    // Shows the help of the message; a missing help library is told, not fatal.
    static void show_message_help(const MSG_BASE* msg);

protected:
    bool event(QEvent* e) override;

public slots:
    void on_sel_change_instance_tab(int index);
    void update_instance_list();
    void on_update(QObject* sender, int hint);
    void on_selection_changed();
    void on_instance_add();
    void on_instance_delete();
    void on_instance_rename();
    void on_instance_enable_powerup();
    void on_instance_disable_powerup();
    void on_instance_duplicate_trigger();
    void on_instance_status_help();
    void on_tools_data();
    void on_tools_go();
    void on_tools_repeat();
    void on_tools_stop();
    void on_item_changed(QStandardItem* item);
    void on_double_clicked(const QModelIndex& index);
    // A plain click that picks the power-up row alone shows the power-up view.
    void on_clicked(const QModelIndex& index);
    void on_ela_status_help();

private:
    // What a delete of the instances of these indices ends besides itself, for its question:
    // the instances whose Undo steps go with it; empty when none do.
    QString steps_a_delete_ends(const QList<int>& doomed) const;
    // The active icon on that row alone, its power-up row tinted when active is its entry.
    void mark_active_row(int row, int active);
    // Turns the power-up trigger on or off for the instances whose rows chosen_row picks.
    void set_powerup_triggers(bool enable, const std::function<bool(QStandardItem*, int)>& chosen_row);
    // The model's own changes must not reach on_item_changed.
    void connect_item_changed();
    void disconnect_item_changed();
    // The enable switches are locked while anything acquires, and in a generated session.
    void lock_switches();
    // Keeps the list high enough for its rows, up to MAX_ROWS_SHOWN of them.
    void fit_rows();
    static constexpr int MAX_ROWS_SHOWN = 6;
    // Makes the column as wide as its widest text, never narrower, so that none reads cut.
    // Widens the column to its widest cell, to widest pixels at most.
    void widen_column(int column, int widest = INT_MAX);
    // Widens the item's column to its text alone: one changed cell costs one measure.
    void widen_to_cell(const QStandardItem* item);
    // Characters of an instance name the Instance column widens to show whole.
    static constexpr int WHOLE_NAME_CHARACTERS = 48;
    void set_status(const QString& text, const QPalette& palette);
    // Column-0 items of the selected rows.
    QList<QStandardItem*> selected_items() const;
    bool is_row_selected(QStandardItem* item) const;
    void select_row(const QModelIndex& index);
    // The row of the instance, or of the instance whose power-up view it is; -1 for none.
    int row_of(int instance) const;
    // What a capture can change in the rows: which entry of the active instance's row is the
    // active one (a capture of the instance leaves its power-up view).
    void mark_active_entry();
    // Decides the status field from the session (the rules after a refresh). A capture's
    // progress changes neither the instances' settings nor the device: reuse_verdict keeps
    // what the last full refresh found of them instead of scanning every instance again.
    void update_status_field(bool reuse_verdict = false);
    // Whether the scanned device holds the instance, by the device's own rule.
    bool device_holds(const class JESP_CONTROL_NODES_SCAN& scan, int instance) const;
    // The first enabled instance the scanned device does not hold; empty when it holds them all.
    QString first_misfit(const class JESP_CONTROL_NODES_SCAN& scan) const;
    // Acquisition (karv_instance_widget_acquisition.cpp).
    // Instance indexes of the selected rows in selection order, each once.
    QList<int> selected_instances() const;
    void start_acquisition(bool repeat);
    void on_state_event(const KARV_UPDATE_STATE_EVENT& e);
    // One message with the reason of a Run that ended in error, and the status field's text.
    void report_run_failure(int instance, int value, const QString& reason, int flow_line, bool power_up = false);
    // The Status cell of the instance's row.
    QStandardItem* status_item(int instance) const;
    // The instance's row or its power-up view entry is the active one.
    bool is_active_instance(int instance) const;

    // The last click showed the power-up view: the double-click it begins does not again.
    bool m_click_showed_entry = false;
    // The row with the active icon (-1: none).
    int m_active_row = -1;
    QToolButton* m_run_button = nullptr;
    QToolButton* m_repeat_button = nullptr;
    QToolButton* m_stop_button = nullptr;
    QToolButton* m_data_button = nullptr;
    PVNQ_STATUS_FIELD* m_status = nullptr;
    QTreeView* m_table = nullptr;
    KARV_INSTANCE_MODEL m_model;
    KARV_FRAME_WND* m_frame_wnd;
    KARV_TX_MANAGER* m_tx_manager;
    // Commands handed to the hardware connection whose terminal status is not handled yet.
    QSet<KARV_CONTROL_CMD_ELA_INT*> m_live_commands;
    // The last Run that failed, told in the status field until the next Run: the failed entry
    // (its serial, 0 when none failed; named as it is when shown) and whether it was the
    // power-up capture.
    struct RUN_FAILURE {
        uint64_t entry = 0;
        bool power_up = false;
    } m_run_failure;
    // The status field's text of the failure; empty when none failed or its instance is gone.
    QString run_failure_text() const;
    // What the instances' settings and the device ask for, as the last full refresh found it.
    struct VERDICT {
        bool known = false;
        // The session's change count it holds for: any later change asks again.
        uint64_t changes = 0;
        bool changed = false;
        bool compile = false;
        bool reroute = false;
        // The scanned device's answer: empty text before the first scan.
        QString text;
        QPalette palette;
    };
    VERDICT m_verdict;
};
