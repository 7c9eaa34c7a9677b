// The states of one machine in a keypoint database: names and, per state, one entry per
// transformed register. Every index is 1-based.
#ifndef TRUN_STATE_TABLE_H
#define TRUN_STATE_TABLE_H

#include <string>
#include <vector>

// What an encoding entry holds besides 0 and 1 (a bit the fitter left open).
constexpr int TRUN_ENTRY_OTHER = 2;

class TRUN_STATE_TABLE {
public:
    struct STATE {
        std::string name;
        std::vector<int> entries;  // entries[bit - 1]: 0, 1 or TRUN_ENTRY_OTHER
    };

    TRUN_STATE_TABLE(std::string fsm_name, std::vector<STATE> states)
        : m_fsm_name(std::move(fsm_name)), m_states(std::move(states)) {}

    // The machine's hierarchical name with "/" between levels.
    const char* get_fsm_name() const { return m_fsm_name.c_str(); }
    int get_number_of_states() const { return static_cast<int>(m_states.size()); }
    // "" for a state outside 1 .. get_number_of_states.
    const char* get_state_name(int state) const
    {
        return valid(state) ? m_states[static_cast<size_t>(state - 1)].name.c_str() : "";
    }
    // The entry of the state for register `bit` (1 is the least significant); -1 outside.
    int get_transformed_entry(int state, int bit) const
    {
        if (!valid(state))
            return -1;
        const std::vector<int>& entries = m_states[static_cast<size_t>(state - 1)].entries;
        return bit >= 1 && bit <= static_cast<int>(entries.size()) ? entries[static_cast<size_t>(bit - 1)] : -1;
    }

private:
    bool valid(int state) const { return state >= 1 && state <= get_number_of_states(); }

    std::string m_fsm_name;
    std::vector<STATE> m_states;
};

#endif
