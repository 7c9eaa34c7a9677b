// The process's keypoint databases, loaded from files and kept by name until destroyed.
#ifndef TRUN_KEYPOINTS_MANAGER_H
#define TRUN_KEYPOINTS_MANAGER_H

#include "trun_keypoints_db.h"

#include <QByteArray>

#include <map>
#include <memory>
#include <string>

class TRUN_KEYPOINTS_MANAGER {
public:
    // The process's manager; never null.
    static TRUN_KEYPOINTS_MANAGER* get_instance();

    // Loads the file under `name`. An empty or null name, or one already loaded, gets a
    // name of ours ("keypoints_db_<n>", resp. "<name> (<n>)"): read the name from the
    // database. Null for a missing or invalid file, with the reason in get_last_error.
    TRUN_KEYPOINTS_DB* load_keypoints_db(const char* path, const char* name);
    // The same from a keypoint file's bytes; `label` names them in errors.
    TRUN_KEYPOINTS_DB* load_keypoints_db_bytes(const QByteArray& bytes, const std::string& label, const char* name);
    // Frees the database of that name; false when none is loaded under it.
    bool destroy_keypoints_db(const char* name);
    int get_loaded_count() const { return static_cast<int>(m_databases.size()); }
    const std::string& get_last_error() const { return m_last_error; }

private:
    TRUN_KEYPOINTS_MANAGER() = default;
    std::string free_name(const std::string& wanted);
    TRUN_KEYPOINTS_DB* add(std::unique_ptr<TRUN_TRANSFORMATION_SET> set, const char* name);

    std::map<std::string, std::unique_ptr<TRUN_KEYPOINTS_DB>> m_databases;
    std::string m_last_error;
    int m_unnamed = 0;
};

#endif
