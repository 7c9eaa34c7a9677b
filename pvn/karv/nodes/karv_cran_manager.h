// The state machines of the compiled design's hierarchy database: a machine is an
// instance flagged as such, its registers are the instances named "<machine>.<state>"
// beside it, and the encoding is one-hot.
#pragma once

#include <list>

#include "nodes/karv_base_manager.h"

class WIKL_MANAGER;
class CRAN_NAMESPACE;
class CRAN_INSTANCE_NAME;

class KARV_CRAN_MANAGER : public KARV_BASE_MANAGER {
public:
    // flag 0: the pre-synthesis view; any other value: the post-fitting view. The view is
    // borrowed until destruction.
    explicit KARV_CRAN_MANAGER(int flag);
    ~KARV_CRAN_MANAGER() override;
    KARV_CRAN_MANAGER(const KARV_CRAN_MANAGER&) = delete;
    KARV_CRAN_MANAGER& operator=(const KARV_CRAN_MANAGER&) = delete;

    void get_state_machine_list(QStringList* machines) override;
    void get_node_list(const QString& machine, QStringList* nodes) override;
    void get_mnemonic_list(const QString& machine, QStringList* state_names, QStringList* patterns) override;
    void dump() override;
    bool is_database_loaded() override;

    // The machine's registers: its parent's descendants matching "<machine>.*".
    void find_state_registers(const QString& machine, std::list<CRAN_INSTANCE_NAME*>& out);
    // Every name is found below the top instance.
    bool are_nodes_in_database(const QStringList& names);

    static constexpr unsigned STATE_MACHINE_FLAG = 1024;

private:
    int m_file_type;
    WIKL_MANAGER* m_wikl_manager = nullptr;
    CRAN_NAMESPACE* m_action_point_namespace = nullptr;
    CRAN_INSTANCE_NAME* m_action_point_root = nullptr;
};
