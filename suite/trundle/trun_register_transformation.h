// One state machine's register transformation in a keypoint database: the registers it
// was encoded into (keypoints, 1-based, the first the least significant bit) and its
// state table.
#ifndef TRUN_REGISTER_TRANSFORMATION_H
#define TRUN_REGISTER_TRANSFORMATION_H

#include "trun_state_table.h"

#include <memory>
#include <string>
#include <vector>

class TRUN_REGISTER_KEYPOINT {
public:
    explicit TRUN_REGISTER_KEYPOINT(std::string name) : m_name(std::move(name)) {}
    // The register's hierarchical name with "/" between levels.
    const char* get_name() const { return m_name.c_str(); }

private:
    std::string m_name;
};

class TRUN_REGISTER_TRANSFORMATION {
public:
    TRUN_REGISTER_TRANSFORMATION(std::vector<std::string> registers, TRUN_STATE_TABLE table)
        : m_table(std::move(table))
    {
        for (std::string& name : registers)
            m_registers.emplace_back(std::move(name));
    }

    TRUN_STATE_TABLE* get_state_table() { return &m_table; }
    int get_state_transformed_size() const { return static_cast<int>(m_registers.size()); }
    // Keypoint i of 1 .. get_state_transformed_size; null outside.
    TRUN_REGISTER_KEYPOINT* get_transformed(int i)
    {
        return i >= 1 && i <= get_state_transformed_size() ? &m_registers[static_cast<size_t>(i - 1)] : nullptr;
    }

private:
    std::vector<TRUN_REGISTER_KEYPOINT> m_registers;
    TRUN_STATE_TABLE m_table;
};

#endif
