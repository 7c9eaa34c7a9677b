/*
 * Keeps one trigger's levels, storage-qualifier slots, editor trees and logs, and sums the
 * settings a compile depends on. Level and slot accessors test the index before it reaches a
 * vector or array. A level's condition data and its editor tree are written by separate calls, so
 * replacing one leaves the other as it was. The checksum path runs from get_crc_value through
 * get_compile_crcs, which feeds rows and then settings to the shared helpers in a fixed order.
 */
#include "wend_data_trigger.h"

#include "wend_data_trigger_level_type.h"
#include "wend_data_signal_set.h"
#include "wend_file_chunk.h"

namespace {
bool valid_level_type(int type)
{
    return type >= WEND_LTYPE_BASIC_AND && type <= WEND_LTYPE_ADVANCED;
}
}

WEND_DATA_TRIGGER::WEND_DATA_TRIGGER(const char* name) : WEND_DATA_TREE_ITEM<WEND_DATA_TRIGGER>(name)
{
    // A trigger keeps at least one level from here on: set_trigger_level_count refuses counts
    // below 1, and append_new_level only adds.
    m_levels.resize(1);
}

WEND_DATA_TRIGGER::~WEND_DATA_TRIGGER() = default;

WEND_DATA_LOG* WEND_DATA_TRIGGER::create_log(const char* name)
{
    WEND_DATA_LOG* log = m_logs.create(name, "log_", 1);
    if (log != nullptr) {
        log->set_siblings(&m_logs);
        log->set_trigger(this);
    }
    return log;
}

std::unique_ptr<WEND_DATA_LOG> WEND_DATA_TRIGGER::detach_log(const WEND_DATA_LOG* log)
{
    std::unique_ptr<WEND_DATA_LOG> taken = m_logs.detach(log);
    if (taken)
        taken->set_trigger(nullptr);
    return taken;
}

WEND_DATA_LOG* WEND_DATA_TRIGGER::adopt_log(std::unique_ptr<WEND_DATA_LOG> log)
{
    // A placeholder made under a null name has the list pick a free name, which the adopted log
    // then takes over.
    WEND_DATA_LOG* named = create_log(nullptr);
    if (named == nullptr || !log)
        return nullptr;
    log->set_siblings(nullptr);
    log->set_name(named->get_name());
    // The result is dropped, which destroys the placeholder and frees its name before the adopted
    // log is added; named must not be used after this.
    m_logs.detach(named);
    WEND_DATA_LOG* added = m_logs.add(std::move(log));
    added->set_siblings(&m_logs);
    added->set_trigger(this);
    return added;
}

bool WEND_DATA_TRIGGER::set_trigger_level_count(int count)
{
    if (count < 1 || count > MAX_TRIGGER_LEVELS)
        return false;
    // Shrinking destroys the trailing levels with their expressions and trees, so pointers to them
    // go stale; growing back yields default Basic AND levels, not the old ones.
    m_levels.resize(static_cast<size_t>(count));
    return true;
}

bool WEND_DATA_TRIGGER::append_new_level(bool /*basic*/)
{
    if (get_trigger_level_count() >= MAX_TRIGGER_LEVELS)
        return false;
    m_levels.emplace_back();
    return true;
}

int WEND_DATA_TRIGGER::get_trigger_level_type(int level) const
{
    if (level < 0 || level >= get_trigger_level_count())
        return -1;
    return m_levels[static_cast<size_t>(level)].type;
}

// Changes the type alone: a stored expression survives a switch from advanced to Basic OR and
// back, whereas set_trigger_level_cond_expr_type clears it when going basic.
bool WEND_DATA_TRIGGER::set_trigger_level_type(int level, int type)
{
    if (level < 0 || level >= get_trigger_level_count() || !valid_level_type(type))
        return false;
    m_levels[static_cast<size_t>(level)].type = type;
    return true;
}

bool WEND_DATA_TRIGGER::set_trigger_level_cond_expr_type(int level, bool basic)
{
    if (level < 0 || level >= get_trigger_level_count())
        return false;
    LEVEL& l = m_levels[static_cast<size_t>(level)];
    if (basic) {
        if (l.type == WEND_LTYPE_ADVANCED)
            l.type = WEND_LTYPE_BASIC_AND;
        l.has_expression = false;
        l.expression.clear();
    } else {
        l.type = WEND_LTYPE_ADVANCED;
    }
    return true;
}

bool WEND_DATA_TRIGGER::set_advanced_trigger_expression(int level, const char* expression, bool power_up)
{
    if (level < 0 || level >= get_trigger_level_count())
        return false;
    LEVEL& l = m_levels[static_cast<size_t>(level)];
    bool& has = power_up ? l.has_power_up_expression : l.has_expression;
    std::string& text = power_up ? l.power_up_expression : l.expression;
    // The flag tells no expression (null) from an empty one, since both leave the text empty.
    has = expression != nullptr;
    text = expression ? expression : "";
    return true;
}

// The pointer leads into the level's own string, so it holds only until that expression is set
// again or the number of levels changes.
const char* WEND_DATA_TRIGGER::get_advanced_trigger_expression(int level, bool power_up) const
{
    if (level < 0 || level >= get_trigger_level_count())
        return nullptr;
    const LEVEL& l = m_levels[static_cast<size_t>(level)];
    if (power_up)
        return l.has_power_up_expression ? l.power_up_expression.c_str() : nullptr;
    return l.has_expression ? l.expression.c_str() : nullptr;
}

WEND_DATA_TRIGGER::LEVEL_DATA WEND_DATA_TRIGGER::get_level_data(int level) const
{
    if (level < 0 || level >= get_trigger_level_count())
        return LEVEL_DATA();
    return m_levels[static_cast<size_t>(level)];
}

bool WEND_DATA_TRIGGER::set_level_data(int level, const LEVEL_DATA& data)
{
    if (level < 0 || level >= get_trigger_level_count() || !valid_level_type(data.type))
        return false;
    // The cast limits the assignment to the base part of LEVEL, so the tree and the factories
    // stay. A cached factory whose text no longer matches is replaced when it is next asked for.
    static_cast<LEVEL_DATA&>(m_levels[static_cast<size_t>(level)]) = data;
    return true;
}

int WEND_DATA_TRIGGER::get_storage_qualifier_level_type(int index) const
{
    if (index < 0 || index >= STORAGE_QUALIFIER_LEVELS)
        return -1;
    return m_sq_level_types[index];
}

bool WEND_DATA_TRIGGER::set_storage_qualifier_level_type(int index, int type)
{
    if (index < 0 || index >= STORAGE_QUALIFIER_LEVELS || !valid_level_type(type))
        return false;
    m_sq_level_types[index] = type;
    return true;
}

bool WEND_DATA_TRIGGER::set_segment_size(int size, bool)
{
    if (size < 0)
        return false;
    m_segment_size = size;
    return true;
}

bool WEND_DATA_TRIGGER::set_trigger_type(int type, bool)
{
    if (type < 0)
        return false;
    m_trigger_type = type;
    return true;
}

bool WEND_DATA_TRIGGER::set_storage_qualifier_type(int type)
{
    if (type < 0 || type > WEND_SQ_LAST)
        return false;
    m_storage_qualifier_type = type;
    return true;
}

bool WEND_DATA_TRIGGER::set_storage_qualifier_gap_record(bool record)
{
    m_gap_record = record;
    return true;
}

WEND_DATA_TREE_NODE* WEND_DATA_TRIGGER::get_level_tree(int level) const
{
    if (level < 0 || level >= get_trigger_level_count())
        return nullptr;
    return m_levels[static_cast<size_t>(level)].tree.get();
}

// An index out of range still consumes the tree: it is passed by value and destroyed with the
// parameter.
void WEND_DATA_TRIGGER::set_level_tree(int level, std::unique_ptr<WEND_DATA_TREE_NODE> tree)
{
    if (level >= 0 && level < get_trigger_level_count())
        m_levels[static_cast<size_t>(level)].tree = std::move(tree);
}

WEND_DATA_TREE_NODE* WEND_DATA_TRIGGER::get_storage_qualifier_tree(int index) const
{
    if (index < 0 || index >= STORAGE_QUALIFIER_LEVELS)
        return nullptr;
    return m_sq_trees[index].get();
}

void WEND_DATA_TRIGGER::set_storage_qualifier_tree(int index, std::unique_ptr<WEND_DATA_TREE_NODE> tree)
{
    if (index >= 0 && index < STORAGE_QUALIFIER_LEVELS)
        m_sq_trees[index] = std::move(tree);
}

namespace {
// Fixes the byte order to lowest first, so the sum does not depend on the host: 258 goes in as 2,
// 1, 0, 0. The cast to unsigned keeps the shifts well defined for negative values.
void add_crc_int(uint32_t* crc, int value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    *crc = wend_file_chunk::checksum(*crc, bytes, sizeof bytes);
}

void add_crc_row(uint32_t* crc, const WEND_DATA_NODE& row)
{
    // The terminating zero keeps "ab"+"c" apart from "a"+"bc".
    *crc = wend_file_chunk::checksum(*crc, row.name.c_str(), row.name.size() + 1);
    add_crc_int(crc, row.tap_mode);
    add_crc_int(crc, row.capture_type);
}
} // namespace

void WEND_DATA_TRIGGER::get_compile_crcs(uint32_t* pre_synthesis, uint32_t* post_fitting) const
{
    // A power-up trigger is built with its instance: it answers for the set's trigger.
    if (m_power_up && m_signal_set != nullptr && m_signal_set->get_global_trigger() != nullptr) {
        m_signal_set->get_global_trigger()->get_compile_crcs(pre_synthesis, post_fitting);
        return;
    }
    uint32_t pre = 0, post = 0;
    for (int row = 0; row < m_nodes.size(); ++row) {
        const WEND_DATA_NODE& node = m_nodes.at(row);
        // Each half is a running sum, so it depends on the order of its rows as well as on their
        // content.
        add_crc_row(node.tap_mode == WEND_TAP_POST_FITTING ? &post : &pre, node);
    }
    if (m_signal_set != nullptr) {
        add_crc_int(&pre, m_signal_set->get_sample_depth());
        add_crc_int(&pre, m_signal_set->get_quennel_ram_type());
    }
    add_crc_int(&pre, m_acquisition.segmented ? 1 : 0);
    add_crc_int(&pre, m_segment_size);
    *pre_synthesis = pre;
    *post_fitting = post;
}

uint32_t WEND_DATA_TRIGGER::get_crc_value(bool) const
{
    uint32_t pre = 0, post = 0;
    get_compile_crcs(&pre, &post);
    // Folds the post-fitting sum in as four more bytes, so a change confined to post-fitting rows
    // still reaches the single value.
    add_crc_int(&pre, static_cast<int>(post));
    return pre;
}
