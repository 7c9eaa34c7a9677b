// The front of the state-machine finder's design databases: picks the hierarchy back end
// (selection 0, pre-synthesis) or the keypoint back end (post-fitting) and forwards to it.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

class KARV_BASE_MANAGER;
class KARV_STATE_MACHINE_DLG;

class KARV_DATABASE_MANAGER {
public:
    // 0: a new hierarchy back end; any other value: a new keypoint back end. Either is
    // owned by this front (and the fronts it is copied to).
    explicit KARV_DATABASE_MANAGER(int selection);
    // By the dialog's netlist filter: a new hierarchy back end, or the dialog's kept
    // keypoint back end, which stays the dialog's.
    explicit KARV_DATABASE_MANAGER(KARV_STATE_MACHINE_DLG* dialog);
    ~KARV_DATABASE_MANAGER();
    // Copies share the back end; the last front holding one it made deletes it.
    KARV_DATABASE_MANAGER(const KARV_DATABASE_MANAGER&) = default;
    KARV_DATABASE_MANAGER& operator=(const KARV_DATABASE_MANAGER&) = default;

    void get_state_machine_list(QStringList* machines);
    void get_node_list(const QString& machine, QStringList* nodes);
    void get_mnemonic_list(const QString& machine, QStringList* state_names, QStringList* patterns);
    void dump();
    bool is_database_loaded();

    KARV_BASE_MANAGER* get_base_manager() const { return m_karv_base_manager; }

private:
    KARV_BASE_MANAGER* back_end() const;

    KARV_BASE_MANAGER* m_karv_base_manager = nullptr;
    int m_current_selection = -1;
    // Holds a back end this front made; empty for the dialog's kept one.
    std::shared_ptr<KARV_BASE_MANAGER> m_owned;
};
