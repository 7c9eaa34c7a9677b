// The design database behind the state-machine finder: the machines of the compiled
// design, their state registers and a state encoding for each.
#pragma once

#include <QString>
#include <QStringList>

class KARV_BASE_MANAGER {
public:
    virtual ~KARV_BASE_MANAGER() = default;
    // Clears and fills the machines' names, "|" between levels.
    virtual void get_state_machine_list(QStringList* machines) = 0;
    // Clears and fills the machine's state registers, the least significant bit first.
    virtual void get_node_list(const QString& machine, QStringList* nodes) = 0;
    // Clears both and fills one state name and one pattern (most significant bit first)
    // per state.
    virtual void get_mnemonic_list(const QString& machine, QStringList* state_names, QStringList* patterns) = 0;
    // Shows a plain-text listing of the database in a message box.
    virtual void dump() = 0;
    virtual bool is_database_loaded() = 0;
};
