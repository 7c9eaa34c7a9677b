/*
 * Takes ownership of the transformation set it is given, so the set is freed together with the
 * database.
 */
#include "trun_keypoints_db.h"

TRUN_KEYPOINTS_DB::TRUN_KEYPOINTS_DB(std::string name, std::unique_ptr<TRUN_TRANSFORMATION_SET> set)
    : m_name(std::move(name)), m_set(std::move(set))
{
}

TRUN_KEYPOINTS_DB::~TRUN_KEYPOINTS_DB() = default;

bool TRUN_KEYPOINTS_DB::compose_on_transformed(TRUN_KEYPOINTS_DB*, const char*)
{
    return true;
}
