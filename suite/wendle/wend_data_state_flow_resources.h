#pragma once

#include <string>
#include <vector>

// What a state-based trigger flow has besides its states: flags (one bit with an initial
// value), counters (a width in bits and an initial value) and the set of runtime-configurable
// options. Setters refuse what the flow could not use and answer whether the value is valid.
class WEND_DATA_STATE_FLOW_RESOURCES
{
public:
    static constexpr int MAX_FLAGS = 20;
    static constexpr int MAX_COUNTERS = 20;
    static constexpr int MIN_COUNTER_WIDTH = 1;
    static constexpr int MAX_COUNTER_WIDTH = 32;
    static constexpr int DEFAULT_COUNTER_WIDTH = 16;
    // The option bits: goto destinations, comparison values, logical and comparison operators.
    static constexpr unsigned ALL_OPTIONS = 1 | 2 | 4 | 8;

    struct FLAG
    {
        std::string name;
        int initial_value = 0;
        bool operator==(const FLAG& o) const { return name == o.name && initial_value == o.initial_value; }
    };
    struct COUNTER
    {
        std::string name;
        int width = DEFAULT_COUNTER_WIDTH;
        unsigned initial_value = 0;
        bool operator==(const COUNTER& o) const
        {
            return name == o.name && width == o.width && initial_value == o.initial_value;
        }
    };

    int get_flag_count() const { return static_cast<int>(m_flags.size()); }
    int get_counter_count() const { return static_cast<int>(m_counters.size()); }
    const FLAG* get_flag(int index) const;
    const COUNTER* get_counter(int index) const;

    // New flags and counters get the first free default name ("f<n>", "c<n>", from their number on).
    bool set_flag_count(int count);
    bool set_counter_count(int count);
    bool set_flag_name(int index, const std::string& name);
    bool set_flag_initial_value(int index, int value);
    bool set_counter_name(int index, const std::string& name);
    bool set_counter_width(int index, int width);
    bool set_counter_initial_value(int index, unsigned value);

    unsigned get_configurable_options() const { return m_options; }
    bool set_configurable_options(unsigned options);
    bool is_configurable(unsigned option) const { return option != 0 && (m_options & option) == option; }

    // Names a flow may use: a letter or "_", then letters, digits or "_".
    static bool is_identifier(const std::string& name);
    // Words of the flow language, in any letter case: no flag or counter may take one.
    static bool is_flow_word(const std::string& name);
    // Whether a flag or counter other than the one skipped has the name.
    bool is_name_used(const std::string& name, int skip_flag = -1, int skip_counter = -1) const;

    bool operator==(const WEND_DATA_STATE_FLOW_RESOURCES& o) const
    {
        return m_flags == o.m_flags && m_counters == o.m_counters && m_options == o.m_options;
    }
    bool operator!=(const WEND_DATA_STATE_FLOW_RESOURCES& o) const { return !(*this == o); }

private:
    std::string free_name(const char* prefix, int from) const;
    bool valid_new_name(const std::string& name, int skip_flag, int skip_counter) const;
    // New entries get the first free default name of the prefix.
    template <class ITEM>
    bool resize(std::vector<ITEM>& items, int count, int max, const char* prefix);
    template <class ITEM>
    bool rename(std::vector<ITEM>& items, int index, const std::string& name, int skip_flag, int skip_counter);

    std::vector<FLAG> m_flags;
    std::vector<COUNTER> m_counters;
    unsigned m_options = 0;
};
