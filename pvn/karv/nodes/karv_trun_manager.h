// The state machines of the kept-node (keypoint) database of the fitted design: each
// machine's register transformation with its state names and encodings.
#pragma once

#include <QByteArray>

#include <functional>
#include <string>

#include "nodes/karv_base_manager.h"

class TRUN_KEYPOINTS_MANAGER;
class TRUN_KEYPOINTS_DB;
class TRUN_REGISTER_TRANSFORMATION;

class KARV_TRUN_MANAGER : public KARV_BASE_MANAGER {
public:
    // Loads the revision's map and compile databases from the project's database folder;
    // one that does not load stays null.
    KARV_TRUN_MANAGER();
    // The map database from a keypoint file's bytes (`label` names them in errors), without
    // a compile database.
    KARV_TRUN_MANAGER(const QByteArray& map_bytes, const std::string& label);
    ~KARV_TRUN_MANAGER() override;
    KARV_TRUN_MANAGER(const KARV_TRUN_MANAGER&) = delete;
    KARV_TRUN_MANAGER& operator=(const KARV_TRUN_MANAGER&) = delete;

    void get_state_machine_list(QStringList* machines) override;
    void get_node_list(const QString& machine, QStringList* nodes) override;
    void get_mnemonic_list(const QString& machine, QStringList* state_names, QStringList* patterns) override;
    void dump() override;
    bool is_database_loaded() override;

private:
    // Calls visit with every register transformation of the map database and its machine
    // name ("|" between levels) until visit answers false.
    void for_each_machine(const std::function<bool(TRUN_REGISTER_TRANSFORMATION*, const QString&)>& visit);
    // The state's encoding, most significant register first; entries other than 0 and 1
    // add nothing.
    static QString state_pattern(TRUN_REGISTER_TRANSFORMATION* transformation, int state);
    void destroy(TRUN_KEYPOINTS_DB* database);

    TRUN_KEYPOINTS_MANAGER* m_trun_keypoints_manager = nullptr;
    TRUN_KEYPOINTS_DB* m_map_database = nullptr;
    TRUN_KEYPOINTS_DB* m_compile_database = nullptr;
};
