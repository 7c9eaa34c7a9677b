// One loaded keypoint database: its name and its transformation set.
#ifndef TRUN_KEYPOINTS_DB_H
#define TRUN_KEYPOINTS_DB_H

#include "trun_transformation_set.h"

#include <memory>
#include <string>

class TRUN_KEYPOINTS_DB {
public:
    TRUN_KEYPOINTS_DB(std::string name, std::unique_ptr<TRUN_TRANSFORMATION_SET> set);
    ~TRUN_KEYPOINTS_DB();
    TRUN_KEYPOINTS_DB(const TRUN_KEYPOINTS_DB&) = delete;
    TRUN_KEYPOINTS_DB& operator=(const TRUN_KEYPOINTS_DB&) = delete;

    // The name it is loaded under; never empty.
    const char* get_name() const { return m_name.c_str(); }
    TRUN_TRANSFORMATION_SET* get_transformation_set() { return m_set.get(); }
    // Our files already hold the composed result, so there is nothing to compose; true.
    bool compose_on_transformed(TRUN_KEYPOINTS_DB* other, const char* prefix);

private:
    std::string m_name;
    std::unique_ptr<TRUN_TRANSFORMATION_SET> m_set;
};

#endif
