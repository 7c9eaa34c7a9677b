/*
 * Both load calls clear the last error, have the reader build a transformation set and pass it to
 * one shared step, which picks a free name and stores the database. The map owns what is stored,
 * so a returned pointer ends when its database is destroyed.
 */
#include "trun_keypoints_manager.h"

#include "trun_reader.h"

TRUN_KEYPOINTS_MANAGER* TRUN_KEYPOINTS_MANAGER::get_instance()
{
    static TRUN_KEYPOINTS_MANAGER manager;
    return &manager;
}

std::string TRUN_KEYPOINTS_MANAGER::free_name(const std::string& wanted)
{
    if (wanted.empty()) {
        std::string name;
        // The counter only grows; the loop steps over generated names that a caller has already
        // taken.
        do {
            name = "keypoints_db_" + std::to_string(++m_unnamed);
        } while (m_databases.count(name));
        return name;
    }
    // Two holders of one name would destroy each other's database.
    std::string name = wanted;
    // With "a" and "a (2)" loaded, another "a" becomes "a (3)".
    for (int n = 2; m_databases.count(name); ++n)
        name = wanted + " (" + std::to_string(n) + ")";
    return name;
}

TRUN_KEYPOINTS_DB* TRUN_KEYPOINTS_MANAGER::load_keypoints_db(const char* path, const char* name)
{
    m_last_error.clear();
    if (path == nullptr) {
        m_last_error = "no file";
        return nullptr;
    }
    return add(TRUN_READER::read_file(path, &m_last_error), name);
}

TRUN_KEYPOINTS_DB* TRUN_KEYPOINTS_MANAGER::load_keypoints_db_bytes(const QByteArray& bytes, const std::string& label,
                                                                   const char* name)
{
    m_last_error.clear();
    return add(TRUN_READER::read_bytes(bytes, label, &m_last_error), name);
}

TRUN_KEYPOINTS_DB* TRUN_KEYPOINTS_MANAGER::add(std::unique_ptr<TRUN_TRANSFORMATION_SET> set, const char* name)
{
    // The reader has already put the reason in m_last_error.
    if (!set)
        return nullptr;
    const std::string key = free_name(name ? name : "");
    auto db = std::make_unique<TRUN_KEYPOINTS_DB>(key, std::move(set));
    // Taken first, because the move below empties db.
    TRUN_KEYPOINTS_DB* loaded = db.get();
    m_databases.emplace(key, std::move(db));
    return loaded;
}

bool TRUN_KEYPOINTS_MANAGER::destroy_keypoints_db(const char* name)
{
    return name != nullptr && m_databases.erase(name) > 0;
}
