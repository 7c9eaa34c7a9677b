// Trigger conditions of the rows, bus comparisons and the per-level settings of a trigger.
#include "wend_tx_trigger.h"
#include "wend_tx_change_field.h"

#include "wend_data_trigger_level_type.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_tree_object.h"

#include <memory>
#include <utility>
#include <vector>

namespace {
constexpr int SQ_LEVELS = WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS;

bool is_bit_condition(int condition)
{
    // Both ends count as bit conditions. The test relies on the numeric order of the WEND_CTYPE
    // constants, so a constant added between these two would be accepted for leaf rows.
    return condition >= WEND_CTYPE_DISABLED && condition <= WEND_CTYPE_DONT_CARE;
}

// What a change of the level count replaces: the visible levels' types and expressions and
// the names and enables of all levels (the trees come from the objects on every save).
struct LEVEL_STATE
{
    int count = 1;
    int types[WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS] = {};
    // Kept apart from the text because a level without an expression and a level with an empty one
    // are different states: apply passes nullptr for the first and an empty string for the second.
    bool has_expression[2][WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS] = {};
    std::string expression[2][WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS];
    WEND_DATA_TRIGGER_LEVELS settings;

    // Copies types and expressions just for levels below the current count; array entries above it
    // keep their defaults. The level settings are copied whole. In the first index of the
    // expression arrays, 1 stands for the call made with the flag true.
    explicit LEVEL_STATE(const WEND_DATA_TRIGGER& data) : count(data.get_trigger_level_count())
    {
        for (int l = 0; l < count; ++l) {
            types[l] = data.get_trigger_level_type(l);
            for (int p = 0; p < 2; ++p)
                if (const char* text = data.get_advanced_trigger_expression(l, p == 1)) {
                    has_expression[p][l] = true;
                    expression[p][l] = text;
                }
        }
        settings = data.get_level_settings();
    }

    void apply(WEND_DATA_TRIGGER& data) const
    {
        // The count is set first, so that the levels written in the loop already exist in the data
        // when their types and expressions arrive.
        data.set_trigger_level_count(count);
        for (int l = 0; l < count; ++l) {
            data.set_trigger_level_type(l, types[l]);
            for (int p = 0; p < 2; ++p)
                data.set_advanced_trigger_expression(l, has_expression[p][l] ? expression[p][l].c_str() : nullptr,
                                                     p == 1);
        }
        data.get_level_settings() = settings;
    }
};
} // namespace

// ---- conditions

bool WEND_TX_TRIGGER::change_conditions(int row, const std::function<void(WEND_DATA_NODE_CONDITIONS&)>& mutate)
{
    if (!valid(row))
        return false;
    const int kind = conditions_kind();
    // The mutation runs on a copy and is compared with the stored conditions, so a call that
    // alters nothing returns false without reaching change_row. Only the conditions of the current
    // kind are touched; the row's other set stays as it is.
    WEND_DATA_NODE_CONDITIONS now = row_at(row).conditions[kind];
    mutate(now);
    if (now == row_at(row).conditions[kind])
        return false;
    // The lambda holds now by reference, so it is valid only while this call is running and must
    // not be kept for later.
    return change_row(row, [kind, &now](WEND_DATA_NODE& n) {
        n.conditions[kind] = now;
        return true;
    });
}

bool WEND_TX_TRIGGER::copy_row_conditions(int from_kind)
{
    if (from_kind != 0 && from_kind != 1)
        return false;
    // There are two sets of conditions, numbered 0 and 1, so subtracting from 1 gives the other
    // one: 0 copies to 1, and 1 copies to 0.
    const int to_kind = 1 - from_kind;
    bool changed = false;
    for (int row = 0; row < get_node_list()->size(); ++row) {
        // Taken as a copy, because change_row works on the same row that a reference would point
        // into.
        const WEND_DATA_NODE_CONDITIONS from = row_at(row).conditions[from_kind];
        if (from == row_at(row).conditions[to_kind])
            continue;
        // The compound assignment does not short-circuit, so later rows are still copied once one
        // row has changed.
        changed |= change_row(row, [to_kind, &from](WEND_DATA_NODE& n) {
            n.conditions[to_kind] = from;
            return true;
        });
    }
    return changed;
}

int WEND_TX_TRIGGER::read_condition(int row, int level, bool storage_qualifier) const
{
    // Trigger levels are limited by the current level count, while the storage qualifier has a
    // fixed number of levels. An index outside the range reads as disabled.
    const int levels = storage_qualifier ? SQ_LEVELS : get_trigger_level_count();
    if (!valid(row) || level < 0 || level >= levels)
        return WEND_CTYPE_DISABLED;
    const int kind = conditions_kind();
    auto stored = [&](int r) { return m_rows->at(r).conditions[kind].condition_at(level, storage_qualifier); };
    // A leaf answers with its own value, and so does a group that holds a group condition. For
    // other groups the stored value is ignored and the answer is worked out from the leaves below.
    if (!row_at(row).group || is_group_condition(stored(row)))
        return stored(row);
    // The value -1 means that no leaf has been seen yet. If four leaves all hold the same
    // condition, the group reports it; if one of them differs, the loop stops and the group reads
    // as disabled. A group without leaves also reads as disabled.
    int shared = -1;
    for (int r = row + 1; r <= m_rows->last_descendant(row); ++r) {
        // Nested groups are passed over, but their leaves still count, since the loop runs through
        // the last descendant and not just the direct children.
        if (row_at(r).group)
            continue;
        if (shared >= 0 && shared != stored(r))
            return WEND_CTYPE_DISABLED;
        shared = stored(r);
    }
    return shared >= 0 ? shared : WEND_CTYPE_DISABLED;
}

int WEND_TX_TRIGGER::get_node_trigger_condition(int row, int level) const
{
    return read_condition(row, level, false);
}

int WEND_TX_TRIGGER::get_node_storage_qualifier_condition(int row, int index) const
{
    return read_condition(row, index, true);
}

bool WEND_TX_TRIGGER::set_condition(int row, int level, bool storage_qualifier, int condition)
{
    const int levels = storage_qualifier ? SQ_LEVELS : get_trigger_level_count();
    if (!valid(row) || level < 0 || level >= levels)
        return false;
    const bool group = row_at(row).group;
    // Groups accept only group conditions and leaves only bit conditions. A mismatch is refused
    // before anything is written, so giving every bit of a bus the same bit condition takes one
    // call per leaf.
    if (group ? !is_group_condition(condition) : !is_bit_condition(condition))
        return false;
    bool changed = change_conditions(row, [&](WEND_DATA_NODE_CONDITIONS& c) {
        c.condition_at(level, storage_qualifier) = condition;
    });
    if (group)
        return changed;
    // The leaf's bits now make its groups' value.
    for (int up = m_rows->parent(row); up >= 0; up = m_rows->parent(up))
        changed |= change_conditions(up, [&](WEND_DATA_NODE_CONDITIONS& c) {
            // Each ancestor is visited, not just the parent. read_condition returns a group
            // condition before it looks at the leaves, so one left in place here would hide the
            // leaf's new value.
            int& slot = c.condition_at(level, storage_qualifier);
            if (is_group_condition(slot))
                slot = WEND_CTYPE_DONT_CARE;
        });
    // Can be true even if the leaf already held the condition, because clearing a group condition
    // above it counts as a change too.
    return changed;
}

bool WEND_TX_TRIGGER::set_node_trigger_condition(int row, int level, int condition, bool)
{
    // The unnamed last parameter is ignored, here and in the other setters that have one.
    return set_condition(row, level, false, condition);
}

bool WEND_TX_TRIGGER::set_node_storage_qualifier_condition(int row, int index, int condition, bool)
{
    return set_condition(row, index, true, condition);
}

// ---- comparisons

const WEND_DATA_NODE_COMPARISON* WEND_TX_TRIGGER::comparison(int row, int level, bool storage_qualifier) const
{
    // Comparisons exist for group rows only; a leaf, a bad row or a level out of range gives
    // nullptr, which the callers test for. The returned pointer leads into the row list, so it
    // should not be held across a change of the rows.
    const int levels = storage_qualifier ? SQ_LEVELS : get_trigger_level_count();
    if (!valid(row) || !row_at(row).group || level < 0 || level >= levels)
        return nullptr;
    const WEND_DATA_NODE_CONDITIONS& c = row_at(row).conditions[conditions_kind()];
    return storage_qualifier ? &c.sq_comparison[level] : &c.comparison[level];
}

bool WEND_TX_TRIGGER::is_member(int row, int level, bool storage_qualifier) const
{
    if (!valid(row) || row_at(row).group)
        return false;
    // Only the direct parent is asked. A leaf in a plain group that itself sits in a compared
    // group is not a member.
    const WEND_DATA_NODE_COMPARISON* group = comparison(m_rows->parent(row), level, storage_qualifier);
    return group != nullptr && group->enabled;
}

bool WEND_TX_TRIGGER::set_comparison(int row, int level, bool storage_qualifier,
                                     const std::function<bool(WEND_DATA_NODE_COMPARISON&)>& mutate)
{
    if (comparison(row, level, storage_qualifier) == nullptr)
        return false;
    // The mutation works on a copy. If it returns false, as for a bad operand, the copy is dropped
    // and the row stays untouched. If it succeeds but leaves the same values, change_conditions
    // finds them equal and still answers false.
    WEND_DATA_NODE_COMPARISON now = *comparison(row, level, storage_qualifier);
    if (!mutate(now))
        return false;
    return change_conditions(row, [&](WEND_DATA_NODE_CONDITIONS& c) { c.comparison_at(level, storage_qualifier) = now; });
}

bool WEND_TX_TRIGGER::is_comparison_enabled(int row, int level) const
{
    const WEND_DATA_NODE_COMPARISON* c = comparison(row, level, false);
    return c != nullptr && c->enabled;
}

bool WEND_TX_TRIGGER::is_storage_qualifier_comparison_enabled(int row, int index) const
{
    const WEND_DATA_NODE_COMPARISON* c = comparison(row, index, true);
    return c != nullptr && c->enabled;
}

bool WEND_TX_TRIGGER::is_comparison_group_member(int row, int level) const
{
    return is_member(row, level, false);
}

bool WEND_TX_TRIGGER::is_storage_qualifier_comparison_group_member(int row, int index) const
{
    return is_member(row, index, true);
}

int WEND_TX_TRIGGER::get_comparison_operand(int row, int level, int k) const
{
    const WEND_DATA_NODE_COMPARISON* c = comparison(row, level, false);
    // The operand number k is 1 for operand_a and 2 for operand_b. Any other k gives the same
    // answer as a row without a comparison.
    return c == nullptr || (k != 1 && k != 2) ? WEND_CTYPE_NONE_AT_LEVEL : (k == 1 ? c->operand_a : c->operand_b);
}

int WEND_TX_TRIGGER::get_storage_qualifier_comparison_operand(int row, int index, int k) const
{
    const WEND_DATA_NODE_COMPARISON* c = comparison(row, index, true);
    return c == nullptr || (k != 1 && k != 2) ? WEND_CTYPE_NONE_AT_LEVEL : (k == 1 ? c->operand_a : c->operand_b);
}

int WEND_TX_TRIGGER::get_comparison_value(int row, int level, int k) const
{
    const WEND_DATA_NODE_COMPARISON* c = comparison(row, level, false);
    // The result 0 covers a missing comparison and a bad k as well as a stored 0, so a caller who
    // needs the difference has to ask is_comparison_enabled or check the row first.
    return c == nullptr || (k != 1 && k != 2) ? 0 : (k == 1 ? c->value_a : c->value_b);
}

int WEND_TX_TRIGGER::get_storage_qualifier_comparison_value(int row, int index, int k) const
{
    const WEND_DATA_NODE_COMPARISON* c = comparison(row, index, true);
    return c == nullptr || (k != 1 && k != 2) ? 0 : (k == 1 ? c->value_a : c->value_b);
}

namespace {
auto enable_to(bool enabled)
{
    // Captures by value, since the lambda is returned and used after this function has ended; the
    // two makers below do the same. It can return true without checking for a change, because
    // change_conditions compares the result.
    return [enabled](WEND_DATA_NODE_COMPARISON& c) {
        c.enabled = enabled;
        return true;
    };
}

auto operand_to(int k, int operand)
{
    return [k, operand](WEND_DATA_NODE_COMPARISON& c) {
        // The operand must lie between COMPARE_GREATER_THAN and COMPARE_TRUE, both included, so
        // the test depends on the comparison constants being numbered without strangers in
        // between.
        if ((k != 1 && k != 2) || operand < WEND_CTYPE_COMPARE_GREATER_THAN || operand > WEND_CTYPE_COMPARE_TRUE)
            return false;
        (k == 1 ? c.operand_a : c.operand_b) = operand;
        return true;
    };
}

// A value the bus cannot hold is refused: the device could never meet it.
auto value_to(int k, int value, int width)
{
    return [k, value, width](WEND_DATA_NODE_COMPARISON& c) {
        if ((k != 1 && k != 2) || !WEND_DATA_NODE_COMPARISON::value_fits(value, width))
            return false;
        (k == 1 ? c.value_a : c.value_b) = value;
        return true;
    };
}
} // namespace

bool WEND_TX_TRIGGER::set_comparison_trigger_enabled(int row, int level, bool enabled, bool)
{
    return set_comparison(row, level, false, enable_to(enabled));
}

bool WEND_TX_TRIGGER::set_storage_qualifier_comparison_trigger_enabled(int row, int index, bool enabled, bool)
{
    return set_comparison(row, index, true, enable_to(enabled));
}

bool WEND_TX_TRIGGER::set_comparison_trigger_operand(int row, int level, int k, int operand, bool)
{
    return set_comparison(row, level, false, operand_to(k, operand));
}

bool WEND_TX_TRIGGER::set_storage_qualifier_comparison_trigger_operand(int row, int index, int k, int operand, bool)
{
    return set_comparison(row, index, true, operand_to(k, operand));
}

bool WEND_TX_TRIGGER::set_comparison_trigger_value(int row, int level, int k, int value, bool)
{
    // The width is worked out before set_comparison checks the row, so a bad row must not reach
    // bus_width. The 0 used in its place is never tested, because set_comparison refuses the row
    // before it runs the lambda.
    return set_comparison(row, level, false, value_to(k, value, valid(row) ? m_rows->bus_width(row) : 0));
}

bool WEND_TX_TRIGGER::set_storage_qualifier_comparison_trigger_value(int row, int index, int k, int value, bool)
{
    return set_comparison(row, index, true, value_to(k, value, valid(row) ? m_rows->bus_width(row) : 0));
}

// ---- levels

void WEND_TX_TRIGGER::ensure_advanced_objects()
{
    WEND_TX_TREE_OBJECT* root = m_instance->get_session()->get_root_object();
    // Without a root object there is nothing to attach to, and before the trigger's tree objects
    // have been built this call does nothing.
    if (root == nullptr || !m_tree_objects_built)
        return;
    auto make = [this, root](int slot_index) {
        // A reference to the slot pointer, so the assignment below fills the trigger's own slot. A
        // slot that is already filled is left alone, which lets this method run after every change
        // without making a second object.
        WEND_TX_TREE_OBJECT*& slot = tree_object_slot(slot_index);
        if (slot != nullptr)
            return;
        slot = root->create_child_object(WEND_TREE_TYPE_LEVEL_ROOT);
        if (slot != nullptr) {
            slot->set_tree_type(WEND_TREE_TYPE_LEVEL_ROOT);
            set_made_by_type_change(slot_index, true);
        }
    };
    // Objects are only added here. A level that stops being advanced keeps the object it has, and
    // finds it again if it is switched back.
    for (int level = 0; level < get_trigger_level_count(); ++level)
        if (m_data->get_trigger_level_type(level) == WEND_LTYPE_ADVANCED)
            make(level);
    // Storage qualifier slots come after the full range of trigger levels, not after the current
    // count, so index 0 always uses slot MAX_TRIGGER_LEVELS and does not move when levels are
    // added or removed.
    for (int index = 0; index < SQ_LEVELS; ++index)
        if (m_data->get_storage_qualifier_level_type(index) == WEND_LTYPE_ADVANCED)
            make(WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS + index);
}

bool WEND_TX_TRIGGER::set_trigger_level_count(int count)
{
    const int old_count = get_trigger_level_count();
    if (count == old_count || count < 1 || count > WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS)
        return false;
    // Has to be taken before the count changes. The recorded lambdas share ownership of their
    // snapshots, which keeps these alive after this function returns.
    auto before = std::make_shared<const LEVEL_STATE>(*m_data);
    m_data->set_trigger_level_count(count);
    // Going from 2 to 4 levels resets levels 2 and 3. When the count shrinks the loop does not
    // run, so the dropped levels' names and enables stay in the data until a later growth resets
    // them.
    for (int level = old_count; level < count; ++level)
        m_data->get_level_settings().reset(level);
    // Taken after the reset, so applying it brings back the added levels with fresh settings.
    auto after = std::make_shared<const LEVEL_STATE>(*m_data);
    WEND_DATA_TRIGGER* data = m_data;
    // The first lambda restores the old state and the second the new one. Both then ensure the
    // tree objects, since the restored types may include advanced levels whose slots are empty.
    wend_record_change(m_instance, 
        [this, data, before] {
            before->apply(*data);
            ensure_advanced_objects();
        },
        [this, data, after] {
            after->apply(*data);
            ensure_advanced_objects();
        });
    ensure_advanced_objects();
    // The added levels' conditions start fresh on every row.
    if (count > old_count) {
        const int kind = conditions_kind();
        // All rows are edited in a copy and handed over in one change_rows call, instead of one
        // change for each row and level. Only the current kind's trigger conditions and
        // comparisons are reset; the storage qualifier's are left alone.
        std::vector<WEND_DATA_NODE> rows = m_rows->rows();
        const WEND_DATA_NODE_CONDITIONS fresh;
        for (WEND_DATA_NODE& node : rows)
            for (int level = old_count; level < count; ++level) {
                node.conditions[kind].condition[level] = fresh.condition[level];
                node.conditions[kind].comparison[level] = fresh.comparison[level];
            }
        change_rows(std::move(rows));
    }
    return true;
}

const char* WEND_TX_TRIGGER::get_trigger_level_name(int level) const
{
    if (level < 0 || level >= get_trigger_level_count())
        return nullptr;
    const WEND_DATA_TRIGGER_LEVELS& settings = m_data->get_level_settings();
    if (settings.has_name[level])
        return settings.name[level].c_str();
    // Level 0 gives "condition1". The text is kept in a member because the caller gets a bare
    // pointer, which must outlive this call; it holds until the default name of the same level is
    // built again.
    m_default_names[level] = "condition" + std::to_string(level + 1);
    return m_default_names[level].c_str();
}

bool WEND_TX_TRIGGER::set_trigger_level_name(int level, const char* name)
{
    // An empty name is refused, so this setter cannot take a level back to its default name.
    if (level < 0 || level >= get_trigger_level_count() || name == nullptr || *name == '\0')
        return false;
    using NAME = std::pair<bool, std::string>;
    WEND_DATA_TRIGGER_LEVELS* settings = &m_data->get_level_settings();
    // The flag and the text travel as a pair. If the level had no name before, putting the old
    // pair back clears the flag, and the default name shows again.
    return wend_change_value(m_instance, 
        NAME(settings->has_name[level], settings->name[level]), NAME(true, name), [settings, level](const NAME& now) {
            settings->has_name[level] = now.first;
            settings->name[level] = now.second;
            return true;
        });
}

bool WEND_TX_TRIGGER::change_level_type(int level, bool storage_qualifier, int type)
{
    if (level < 0 || level >= (storage_qualifier ? SQ_LEVELS : get_trigger_level_count()))
        return false;
    WEND_DATA_TRIGGER* data = m_data;
    const int old = storage_qualifier ? data->get_storage_qualifier_level_type(level) : data->get_trigger_level_type(level);
    // The type is not checked here; the data setter decides, and its refusal ends the lambda
    // before any object is made. Ensuring the objects inside the lambda ties that step to every
    // run of the change, not just the first.
    return wend_change_value(m_instance, old, type, [this, data, level, storage_qualifier](int now) {
        if (!(storage_qualifier ? data->set_storage_qualifier_level_type(level, now)
                                : data->set_trigger_level_type(level, now)))
            return false;
        ensure_advanced_objects();
        return true;
    });
}

bool WEND_TX_TRIGGER::set_advanced_trigger(int level, int type)
{
    return change_level_type(level, false, type);
}

int WEND_TX_TRIGGER::get_storage_qualifier_level_type(int index) const
{
    return m_data->get_storage_qualifier_level_type(index);
}

bool WEND_TX_TRIGGER::set_storage_qualifier_advanced_trigger(int index, int type)
{
    return change_level_type(index, true, type);
}

bool WEND_TX_TRIGGER::is_pattern_enabled(int level) const
{
    // The range tests come first and short-circuit, so the array is not indexed with a level
    // outside the current count.
    return level >= 0 && level < get_trigger_level_count() && m_data->get_level_settings().pattern_enabled[level];
}

bool WEND_TX_TRIGGER::set_pattern_enabled(int level, bool enabled)
{
    if (level < 0 || level >= get_trigger_level_count())
        return false;
    bool* slot = &m_data->get_level_settings().pattern_enabled[level];
    const bool old = *slot; // a copy: the slot changes before the old value is recorded
    return wend_change_value(m_instance, old, enabled, [slot](bool now) {
        *slot = now;
        return true;
    });
}
