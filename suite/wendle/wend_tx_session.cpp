#include "wend_tx_session.h"

#include "wend_data_manager.h"
#include "wend_data_log.h"
#include "wend_data_trigger_level_type.h"
#include "wend_file_format.h"
#include "wend_file_writer.h"
#include "wend_tx_change.h"
#include "wend_tx_instance.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_tree_object.h"
#include "wend_tx_trigger.h"

#include <algorithm>

namespace {
// Kinds of object that the root object creates.
constexpr int TRIGGER_OBJECT_TYPE = 0;
constexpr int STATE_MACHINE_OBJECT_TYPE = 1;
} // namespace

// What a change took out of the session, held by the change's undo step (or dropped at once
// when no step records it). Members go in reverse order: views before their instance, the
// editable layer before the data it edits.
struct WEND_TX_SESSION::DETACHED
{
    std::unique_ptr<WEND_DATA_INSTANCE> data;
    std::unique_ptr<WEND_DATA_TRIGGER> power_up_trigger;
    STORED_OBJECTS instance_objects;
    STORED_OBJECTS view_objects;
    std::unique_ptr<WEND_TX_INSTANCE> instance;
    std::unique_ptr<WEND_TX_INSTANCE> view;
};

WEND_TX_SESSION::WEND_TX_SESSION(WEND_TX_TREE_OBJECT* root, bool owns_root) : m_root(root), m_owns_root(owns_root)
{
    m_structure.set_drop_listener([this](uint64_t sequence, bool done) { step_dropped(sequence, done); });
}

void WEND_TX_SESSION::enter_history_owner(WEND_TX_INSTANCE* owner)
{
    m_living_owners.insert(owner);
    owner->get_history().set_drop_listener([this](uint64_t sequence, bool done) { step_dropped(sequence, done); });
}

WEND_TX_SESSION::~WEND_TX_SESSION()
{
    close_session();
    if (m_owns_root)
        delete m_root;
}

// ---- life

bool WEND_TX_SESSION::open_session(const char* path)
{
    close_session();
    m_last_error.clear();
    WEND_DATA_MANAGER* repository = WEND_DATA_MANAGER::get_data_repository_manager();
    WEND_DATA_SESSION* data = repository->open_session(path);
    if (data == nullptr) {
        m_last_error = repository->get_last_error();
        return false;
    }
    attach(data, true);
    return true;
}

bool WEND_TX_SESSION::open_session(WEND_DATA_SESSION* data_session)
{
    close_session();
    m_last_error.clear();
    if (data_session == nullptr) {
        m_last_error = "No data session given";
        return false;
    }
    attach(data_session, false);
    return true;
}

bool WEND_TX_SESSION::create_session(const char* path)
{
    close_session();
    m_last_error.clear();
    WEND_DATA_SESSION* data = WEND_DATA_MANAGER::get_data_repository_manager()->create_session(path);
    WEND_DATA_INSTANCE* instance = data->create_lumascope_instance(nullptr);
    instance->create_signal_set(nullptr)->create_trigger(nullptr);
    attach(data, true);
    return true;
}

void WEND_TX_SESSION::attach(WEND_DATA_SESSION* data, bool owns)
{
    m_data = data;
    m_owns_data = owns;
    data->get_mnemonics()->set_change_hook(
        [this](const WEND_DATA_MNEMONICS_TABLE* table, const WEND_DATA_MNEMONICS_CHANGE& change) {
            before_tables_change(table, change);
        });
    // A session not read from a file is made now: what its triggers lack, they lack as new.
    const bool made_now = !data->has_file();
    for (int i = 0; i < data->get_num_instances(); ++i) {
        m_entries.push_back(make_instance(data->get_instance_at(i), made_now));
        WEND_TX_INSTANCE* instance = m_entries.back().get();
        if (instance->get_data_instance()->get_global_signal_set()->get_power_up_trigger() != nullptr)
            place_power_up_view(instance, make_power_up_view(instance, made_now));
    }
    mark_clean();
}

std::unique_ptr<WEND_TX_INSTANCE> WEND_TX_SESSION::make_instance(WEND_DATA_INSTANCE* data, bool made_now)
{
    // Every instance shows a signal set with a trigger, even one read without them.
    if (data->get_num_signal_sets() == 0)
        data->create_signal_set(nullptr);
    if (data->get_global_signal_set()->get_num_triggers() == 0)
        data->get_global_signal_set()->create_trigger(nullptr);
    auto instance = std::make_unique<WEND_TX_INSTANCE>(this, data, false);
    build_tree_objects(instance->get_trigger(), made_now);
    return instance;
}

void WEND_TX_SESSION::close_session()
{
    // What the steps hold goes first, then the shown entries, views before their instances.
    m_open_step.reset();
    m_action_depth = 0;
    m_action_owner = nullptr;
    m_structure.clear();
    m_power_up_views.clear();
    for (auto& entry : m_entries)
        if (entry->is_power_up_view())
            entry.reset();
    m_entries.clear();
    m_removed_logs.clear();
    m_removed_triggers.clear();
    m_removed_sets.clear();
    if (m_data != nullptr)
        m_data->get_mnemonics()->set_change_hook(nullptr);
    if (m_data != nullptr && m_owns_data)
        WEND_DATA_MANAGER::get_data_repository_manager()->close_session(m_data);
    m_data = nullptr;
    m_owns_data = false;
    mark_clean();
}

// ---- tree objects

void WEND_TX_SESSION::build_tree_objects(WEND_TX_TRIGGER* trigger, bool made_now)
{
    if (m_root == nullptr || trigger == nullptr)
        return;
    WEND_DATA_TRIGGER* data = trigger->get_data_trigger();
    // An object made where the file held no tree keeps the file without one until it changes:
    // the session then reads back as the text it was saved with.
    auto keep_form = [&](int slot, const WEND_DATA_TREE_NODE* stored, bool with_children) {
        WEND_TX_TREE_OBJECT* object = trigger->tree_object_slot(slot);
        std::unique_ptr<WEND_DATA_TREE_NODE> form;
        if (!made_now && stored == nullptr && object != nullptr) {
            const std::string error = m_last_error;
            form = std::make_unique<WEND_DATA_TREE_NODE>();
            if (!store_object(object, form.get(), with_children, 1))
                form.reset();
            m_last_error = error;
        }
        trigger->set_made_form(slot, std::move(form));
        trigger->set_made_by_type_change(slot, false);
    };
    // A stored tree comes back; an advanced level without one gets a fresh root object, so
    // that every advanced level has its object (also when the file lacked it).
    auto level_root = [&](const WEND_DATA_TREE_NODE* stored, bool advanced) -> WEND_TX_TREE_OBJECT* {
        if (stored == nullptr && !advanced)
            return nullptr;
        return restore_object(m_root, TRIGGER_OBJECT_TYPE, stored, true, 1);
    };
    for (int level = 0; level < data->get_trigger_level_count(); ++level) {
        const WEND_DATA_TREE_NODE* stored = data->get_level_tree(level);
        trigger->set_trigger_object(level,
                                    level_root(stored, data->get_trigger_level_type(level) == WEND_LTYPE_ADVANCED));
        keep_form(level, stored, true);
    }
    for (int index = 0; index < WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS; ++index) {
        const WEND_DATA_TREE_NODE* stored = data->get_storage_qualifier_tree(index);
        trigger->set_storage_qualifier_trigger_object(
            index, level_root(stored, data->get_storage_qualifier_level_type(index) == WEND_LTYPE_ADVANCED));
        keep_form(WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS + index, stored, true);
    }
    // Every trigger has its state-flow object.
    trigger->set_state_machine_object(
        restore_object(m_root, STATE_MACHINE_OBJECT_TYPE, data->get_state_machine_tree(), false, 1));
    keep_form(WEND_TX_TRIGGER::STATE_MACHINE_SLOT, data->get_state_machine_tree(), false);
    trigger->set_tree_objects_built(true);
}

// Makes an object below parent and gives it what node stored (nothing for a null node).
WEND_TX_TREE_OBJECT* WEND_TX_SESSION::restore_object(WEND_TX_TREE_OBJECT* parent, int type,
                                                     const WEND_DATA_TREE_NODE* node, bool with_children, int depth)
{
    static const WEND_DATA_TREE_NODE empty;
    WEND_TX_TREE_OBJECT* object = parent->create_child_object(type);
    if (object == nullptr)
        return nullptr;
    object->set_tree_type(type);
    if (node == nullptr)
        node = &empty;
    for (int a = 0; a < node->get_attribute_count(); ++a)
        object->set_attribute(node->get_attribute_name(a).c_str(), node->get_attribute_value(a).c_str());
    if (with_children && depth < wend_file_format::MAX_TREE_DEPTH) {
        for (int c = 0; c < node->get_child_count(); ++c) {
            const WEND_DATA_TREE_NODE* child = node->get_child(c);
            restore_object(object, child->get_type(), child, true, depth + 1);
        }
    }
    return object;
}

bool WEND_TX_SESSION::store_object(WEND_TX_TREE_OBJECT* object, WEND_DATA_TREE_NODE* node, bool with_children,
                                   int depth)
{
    if (depth > wend_file_format::MAX_TREE_DEPTH) {
        m_last_error = "The trigger objects are nested too deeply to be saved";
        return false;
    }
    node->set_type(object->get_tree_type());
    for (const auto& attribute : object->collect_attributes())
        node->add_attribute(attribute.first, attribute.second);
    if (!with_children)
        return true;
    const int count = object->get_child_count();
    for (int c = 0; c < count; ++c) {
        WEND_TX_TREE_OBJECT* child = object->get_child_object(c);
        if (child != nullptr && !store_object(child, node->add_child(child->get_tree_type()), true, depth + 1))
            return false;
    }
    return true;
}

std::unique_ptr<WEND_DATA_TREE_NODE> WEND_TX_SESSION::store_tree(WEND_TX_TREE_OBJECT* object)
{
    auto node = std::make_unique<WEND_DATA_TREE_NODE>();
    if (object == nullptr || !store_object(object, node.get(), true, 1))
        return nullptr;
    return node;
}

bool WEND_TX_SESSION::commit_session()
{
    m_last_error.clear();
    if (m_data == nullptr) {
        m_last_error = "No session is open";
        return false;
    }
    for (const auto& entry : m_entries)
        if (!commit_trigger_objects(entry->get_trigger()))
            return false;
    return true;
}

bool WEND_TX_SESSION::commit_instance(int index)
{
    m_last_error.clear();
    WEND_TX_INSTANCE* instance = get_instance_at(index, false);
    if (instance == nullptr) {
        m_last_error = "No such instance";
        return false;
    }
    WEND_TX_INSTANCE* view = instance->is_power_up_view() ? nullptr : power_up_view_of(instance);
    for (WEND_TX_INSTANCE* entry : {instance, view})
        if (entry != nullptr && !commit_trigger_objects(entry->get_trigger()))
            return false;
    return true;
}

// Stores the trigger's tree objects into its data trigger.
bool WEND_TX_SESSION::commit_trigger_objects(WEND_TX_TRIGGER* trigger)
{
    if (trigger == nullptr || !trigger->are_tree_objects_built())
        return true;
    WEND_DATA_TRIGGER* data = trigger->get_data_trigger();
    // An object still as it was made where the file held none is stored as none.
    auto store = [&](int slot, bool with_children, std::unique_ptr<WEND_DATA_TREE_NODE>* out) {
        out->reset();
        WEND_TX_TREE_OBJECT* object = trigger->tree_object_slot(slot);
        if (object == nullptr)
            return true;
        auto node = std::make_unique<WEND_DATA_TREE_NODE>();
        if (!store_object(object, node.get(), with_children, 1))
            return false;
        const WEND_DATA_TREE_NODE* made = trigger->get_made_form(slot);
        if (made == nullptr || *node != *made)
            *out = std::move(node);
        return true;
    };
    // The empty drawing a change to advanced made, that change undone (or the level set back),
    // says nothing: the level keeps no record, as before the change.
    auto says_nothing = [&](int slot, int type) {
        WEND_TX_TREE_OBJECT* object = trigger->tree_object_slot(slot);
        return object != nullptr && type != WEND_LTYPE_ADVANCED && trigger->is_made_by_type_change(slot) &&
               object->holds_nothing_drawn();
    };
    std::unique_ptr<WEND_DATA_TREE_NODE> node;
    for (int level = 0; level < data->get_trigger_level_count(); ++level) {
        if (!store(level, true, &node))
            return false;
        if (says_nothing(level, data->get_trigger_level_type(level)))
            node.reset();
        data->set_level_tree(level, std::move(node));
    }
    for (int index = 0; index < WEND_DATA_TRIGGER::STORAGE_QUALIFIER_LEVELS; ++index) {
        const int slot = WEND_DATA_TRIGGER::MAX_TRIGGER_LEVELS + index;
        if (!store(slot, true, &node))
            return false;
        if (says_nothing(slot, data->get_storage_qualifier_level_type(index)))
            node.reset();
        data->set_storage_qualifier_tree(index, std::move(node));
    }
    if (!store(WEND_TX_TRIGGER::STATE_MACHINE_SLOT, false, &node))
        return false;
    data->set_state_machine_tree(std::move(node));
    return true;
}

bool WEND_TX_SESSION::save_session(const char* path)
{
    if (path == nullptr || *path == '\0') {
        m_last_error = "No file name given";
        return false;
    }
    if (!commit_session())
        return false;
    if (!WEND_FILE_WRITER::write_file(*m_data, QString::fromLocal8Bit(path), &m_last_error))
        return false;
    // A session read or created by path now stands for the file it was saved to.
    if (m_owns_data)
        m_data->set_file_name(path);
    mark_clean();
    for (const auto& entry : m_entries)
        entry->set_modified(false);
    return true;
}

// ---- entries

WEND_TX_INSTANCE* WEND_TX_SESSION::get_instance_at(int index, bool power_up) const
{
    if (index < 0 || index >= get_num_instances())
        return nullptr;
    WEND_TX_INSTANCE* entry = m_entries[static_cast<size_t>(index)].get();
    if (!power_up || entry->is_power_up_view())
        return entry;
    if (index + 1 < get_num_instances() && m_entries[static_cast<size_t>(index) + 1]->is_power_up_view())
        return m_entries[static_cast<size_t>(index) + 1].get();
    return nullptr;
}

WEND_TX_SIGNAL_SET* WEND_TX_SESSION::get_signal_set_at(int index, bool power_up) const
{
    WEND_TX_INSTANCE* instance = get_instance_at(index, power_up);
    return instance ? instance->get_signal_set() : nullptr;
}

WEND_TX_TRIGGER* WEND_TX_SESSION::get_trigger_at(int index, bool power_up) const
{
    WEND_TX_INSTANCE* instance = get_instance_at(index, power_up);
    return instance ? instance->get_trigger() : nullptr;
}

WEND_DATA_LOG* WEND_TX_SESSION::get_log_at(int index, bool power_up) const
{
    WEND_TX_INSTANCE* instance = get_instance_at(index, power_up);
    return instance ? instance->get_log() : nullptr;
}

int WEND_TX_SESSION::get_instance_index(const WEND_TX_INSTANCE* instance) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].get() == instance)
            return static_cast<int>(i);
    return -1;
}

bool WEND_TX_SESSION::is_power_up_view(int index) const
{
    WEND_TX_INSTANCE* instance = get_instance_at(index, false);
    return instance != nullptr && instance->is_power_up_view();
}

int WEND_TX_SESSION::create_lumascope_instance(const char* name)
{
    m_last_error.clear();
    if (m_data == nullptr) {
        m_last_error = "No session is open";
        return -1;
    }
    WEND_DATA_SESSION::CREATE_REFUSAL refusal = WEND_DATA_SESSION::CREATE_REFUSAL::NONE;
    WEND_DATA_INSTANCE* data = m_data->create_lumascope_instance(name, &refusal);
    if (data == nullptr) {
        m_last_error = refusal == WEND_DATA_SESSION::CREATE_REFUSAL::NO_FREE_NODE
                           ? "Every one of the " + std::to_string(WEND_DATA_SESSION::NODE_COUNT) +
                                 " nodes of the hub has an instance already"
                           : std::string("An instance named \"") + (name ? name : "") + "\" exists already";
        return -1;
    }
    data->create_signal_set(nullptr)->create_trigger(nullptr);
    m_entries.push_back(make_instance(data, true));
    WEND_TX_INSTANCE* instance = m_entries.back().get();
    const int entry_index = get_num_instances() - 1;
    const int data_index = m_data->get_num_instances() - 1;
    auto held = std::make_shared<DETACHED>();
    if (is_recording()) {
        m_open_step->add_reach(instance);
        m_open_step->add_created(instance);
    }
    record([this, instance, held] { detach_entry(instance, *held); },
           [this, held, entry_index, data_index] { reattach_entry(*held, entry_index, data_index); }, true);
    return entry_index;
}

bool WEND_TX_SESSION::remove_lumascope_instance(int index)
{
    WEND_TX_INSTANCE* instance = get_instance_at(index, false);
    // A power-up view goes only with its instance.
    if (instance == nullptr || instance->is_power_up_view())
        return false;
    if (!is_recording()) {
        remove_for_good(instance);
        return true;
    }
    m_open_step->add_reach(instance);
    m_open_step->add_removed(instance);
    const int data_index = m_data->get_instance_index(instance->get_data_instance());
    auto held = std::make_shared<DETACHED>();
    detach_entry(instance, *held);
    record([this, held, index, data_index] { reattach_entry(*held, index, data_index); },
           [this, instance, held] { detach_entry(instance, *held); }, true);
    return true;
}

void WEND_TX_SESSION::remove_for_good(WEND_TX_INSTANCE* instance)
{
    // Nothing undone can be made again over a change no step holds.
    drop_all_undone();
    // The steps that could reach the instance go, and only they: the others never touch it.
    std::vector<std::unique_ptr<WEND_TX_UNDO_STEP>> taken = m_structure.take_reaching(instance);
    bool made_since_saved = false;
    bool others_lost = false;
    uint64_t newest_foreign = 0;
    for (const auto& step : taken) {
        // A step that changed more than the instance leaves that change in place: nothing made
        // before it may be taken back across it, as when the limit drops a session step.
        if (!step->reaches_only(instance) || step->changes_tables()) {
            others_lost = true;
            newest_foreign = std::max(newest_foreign, step->get_sequence());
        }
        made_since_saved =
            made_since_saved || (step->created(instance) && step->get_sequence() > m_clean_sequence);
    }
    if (newest_foreign != 0) {
        drop_structure_across(newest_foreign, true);
        for (WEND_TX_INSTANCE* owner : living_history_owners())
            if (owner != instance)
                owner->get_history().drop_done_before(newest_foreign);
    }
    auto kept_steps = [this, instance] {
        size_t count = 0;
        for (WEND_TX_INSTANCE* owner : living_history_owners())
            if (owner != instance)
                count += static_cast<size_t>(owner->get_history().size());
        return count;
    };
    const size_t kept_before = kept_steps();
    forget_steps_reaching(instance);
    others_lost = others_lost || kept_steps() != kept_before;
    auto gone = std::make_unique<DETACHED>();
    detach_entry(instance, *gone);
    // Newest first, then the instance itself, with its own steps.
    while (!taken.empty())
        taken.pop_back();
    gone.reset();
    // An instance added since the save goes with all it changed: the document may stand as
    // its file again.
    if (made_since_saved && !others_lost && m_clean_reachable) {
        touch(nullptr);
        ++m_changes;
        m_modified = done_marks() != m_clean_marks;
    } else {
        mark_unrecorded_change();
    }
}

// Takes an instance entry, its power-up view and its data out of the session.
void WEND_TX_SESSION::detach_entry(WEND_TX_INSTANCE* instance, DETACHED& into)
{
    if (get_instance_index(instance) < 0)
        return;
    auto view = m_power_up_views.find(instance);
    if (view != m_power_up_views.end()) {
        store_tree_objects(view->second, into.view_objects);
        into.view = take_entry(view->second);
        m_power_up_views.erase(view);
    }
    store_tree_objects(instance, into.instance_objects);
    into.instance = take_entry(instance);
    into.data = m_data->detach_instance(instance->get_data_instance());
}

void WEND_TX_SESSION::reattach_entry(DETACHED& from, int entry_index, int data_index)
{
    if (!from.instance)
        return;
    m_data->attach_instance(data_index, std::move(from.data));
    WEND_TX_INSTANCE* instance = from.instance.get();
    restore_tree_objects(instance, from.instance_objects);
    entry_index = std::max(0, std::min(entry_index, get_num_instances()));
    // Entries removed for good since may have moved the place onto a power-up view: the
    // instance comes back after the view, never between it and its instance.
    while (entry_index < get_num_instances() && is_power_up_view(entry_index))
        ++entry_index;
    m_entries.insert(m_entries.begin() + entry_index, std::move(from.instance));
    if (from.view) {
        restore_tree_objects(from.view.get(), from.view_objects);
        place_power_up_view(instance, std::move(from.view));
    }
}

void WEND_TX_SESSION::store_tree_objects(WEND_TX_INSTANCE* entry, STORED_OBJECTS& into)
{
    WEND_TX_TRIGGER* trigger = entry->get_trigger();
    if (m_root == nullptr || trigger == nullptr)
        return;
    const std::string error = m_last_error;
    into.clear();
    into.resize(WEND_TX_TRIGGER::TREE_OBJECT_SLOTS);
    for (int slot = 0; slot < WEND_TX_TRIGGER::TREE_OBJECT_SLOTS; ++slot) {
        WEND_TX_TREE_OBJECT*& object = trigger->tree_object_slot(slot);
        if (object == nullptr)
            continue;
        auto node = std::make_unique<WEND_DATA_TREE_NODE>();
        // What cannot be stored, or what the root keeps, stays with the trigger as it is.
        if (!store_object(object, node.get(), slot != WEND_TX_TRIGGER::STATE_MACHINE_SLOT, 1) ||
            !m_root->delete_child_object(object))
            continue;
        object = nullptr;
        into[static_cast<size_t>(slot)] = std::move(node);
    }
    m_last_error = error;
}

void WEND_TX_SESSION::restore_tree_objects(WEND_TX_INSTANCE* entry, STORED_OBJECTS& from)
{
    WEND_TX_TRIGGER* trigger = entry->get_trigger();
    if (m_root == nullptr || trigger == nullptr)
        return;
    for (size_t slot = 0; slot < from.size(); ++slot) {
        if (!from[slot])
            continue;
        const bool with_children = static_cast<int>(slot) != WEND_TX_TRIGGER::STATE_MACHINE_SLOT;
        trigger->tree_object_slot(static_cast<int>(slot)) =
            restore_object(m_root, from[slot]->get_type(), from[slot].get(), with_children, 1);
    }
    from.clear();
}

std::unique_ptr<WEND_TX_INSTANCE> WEND_TX_SESSION::take_entry(WEND_TX_INSTANCE* entry)
{
    const int index = get_instance_index(entry);
    if (index < 0)
        return nullptr;
    std::unique_ptr<WEND_TX_INSTANCE> taken = std::move(m_entries[static_cast<size_t>(index)]);
    m_entries.erase(m_entries.begin() + index);
    return taken;
}

// ---- power-up trigger

// The instance of an entry: the entry itself, or the instance a power-up view belongs to.
WEND_TX_INSTANCE* WEND_TX_SESSION::owner_at(int index) const
{
    WEND_TX_INSTANCE* entry = get_instance_at(index, false);
    return entry == nullptr ? nullptr : entry->get_history_owner();
}

bool WEND_TX_SESSION::is_power_up_trigger(int index) const
{
    WEND_TX_INSTANCE* owner = owner_at(index);
    return owner != nullptr && m_power_up_views.count(owner) != 0;
}

bool WEND_TX_SESSION::set_power_up_trigger_mode(int index, bool enable)
{
    m_last_error.clear();
    WEND_TX_INSTANCE* owner = owner_at(index);
    if (owner == nullptr) {
        m_last_error = "No instance at index " + std::to_string(index);
        return false;
    }
    if ((m_power_up_views.count(owner) != 0) == enable)
        return true;
    auto held = std::make_shared<DETACHED>();
    if (!enable) {
        if (!is_recording()) {
            // The instance's own steps may edit the view that is about to go.
            forget_structure();
            owner->get_history().clear();
            forget_steps_reaching(owner);
        }
        if (is_recording())
            m_open_step->add_reach(owner);
        detach_power_up_view(owner, *held);
        record([this, owner, held] { attach_power_up_view(owner, *held); },
               [this, owner, held] { detach_power_up_view(owner, *held); }, true);
        return true;
    }
    WEND_DATA_SIGNAL_SET* set = owner->get_data_instance()->get_global_signal_set();
    const bool made_now = set->get_power_up_trigger() == nullptr;
    if (made_now)
        set->create_power_up_trigger(nullptr);
    place_power_up_view(owner, make_power_up_view(owner, made_now));
    if (is_recording())
        m_open_step->add_reach(owner);
    record([this, owner, held] { detach_power_up_view(owner, *held); },
           [this, owner, held] { attach_power_up_view(owner, *held); }, true);
    return true;
}

std::unique_ptr<WEND_TX_INSTANCE> WEND_TX_SESSION::make_power_up_view(WEND_TX_INSTANCE* owner, bool made_now)
{
    auto view = std::make_unique<WEND_TX_INSTANCE>(this, owner->get_data_instance(), true);
    view->share_history_of(owner);
    build_tree_objects(view->get_trigger(), made_now);
    return view;
}

void WEND_TX_SESSION::detach_power_up_view(WEND_TX_INSTANCE* owner, DETACHED& into)
{
    auto it = m_power_up_views.find(owner);
    if (it == m_power_up_views.end())
        return;
    store_tree_objects(it->second, into.view_objects);
    into.view = take_entry(it->second);
    m_power_up_views.erase(it);
    into.power_up_trigger = owner->get_data_instance()->get_global_signal_set()->take_power_up_trigger();
}

void WEND_TX_SESSION::attach_power_up_view(WEND_TX_INSTANCE* owner, DETACHED& from)
{
    if (!from.view || m_power_up_views.count(owner) != 0 || get_instance_index(owner) < 0)
        return;
    owner->get_data_instance()->get_global_signal_set()->set_power_up_trigger(std::move(from.power_up_trigger));
    restore_tree_objects(from.view.get(), from.view_objects);
    place_power_up_view(owner, std::move(from.view));
}

// Shows the power-up view of a shown instance right after it.
void WEND_TX_SESSION::place_power_up_view(WEND_TX_INSTANCE* owner, std::unique_ptr<WEND_TX_INSTANCE> view)
{
    const int index = get_instance_index(owner);
    if (index < 0 || !view)
        return;
    m_power_up_views[owner] = view.get();
    m_entries.insert(m_entries.begin() + index + 1, std::move(view));
}

// ---- global data and session state

int WEND_TX_SESSION::get_global_data(const char* key) const
{
    return m_data ? m_data->get_global_data().get(key) : -1;
}

int WEND_TX_SESSION::get_global_data(const char* key, int* values, int max) const
{
    return m_data ? m_data->get_global_data().get(key, values, max) : -1;
}

bool WEND_TX_SESSION::set_global_data(const char* key, int value)
{
    return m_data != nullptr && m_data->get_global_data().set(key, value);
}

bool WEND_TX_SESSION::set_global_data(const char* key, const int* values, int count)
{
    return m_data != nullptr && m_data->get_global_data().set(key, values, count);
}

bool WEND_TX_SESSION::is_stripped_version() const
{
    return m_data != nullptr && m_data->is_stripped_version();
}

bool WEND_TX_SESSION::rename_a_stripped_version()
{
    m_last_error.clear();
    if (!is_stripped_version() || *m_data->get_original_name() == '\0') {
        m_last_error = "The session was not stripped";
        return false;
    }
    const std::string original = m_data->get_original_name();
    WEND_DATA_SESSION* other =
        WEND_DATA_MANAGER::get_data_repository_manager()->get_session_opened(original.c_str());
    if (other != nullptr && other != m_data) {
        m_last_error = "A session named \"" + original + "\" is open already";
        return false;
    }
    m_data->set_name(original.c_str());
    m_data->set_stripped_version(false, nullptr);
    mark_unrecorded_change();
    return true;
}

bool WEND_TX_SESSION::is_gui_logging_enabled() const
{
    return m_data != nullptr && m_data->is_gui_logging_enabled();
}

void WEND_TX_SESSION::set_gui_logging(bool enabled)
{
    if (m_data == nullptr || m_data->is_gui_logging_enabled() == enabled)
        return;
    m_data->set_gui_logging(enabled);
    mark_unrecorded_change();
}

namespace {
// Stores one of the data session's names; a change marks the session modified.
// True when the name is the data's now; changed answers whether it was another one.
bool set_data_name(WEND_DATA_SESSION* data, bool* changed, const char* (WEND_DATA_SESSION::*get)() const,
                   void (WEND_DATA_SESSION::*set)(const char*), const char* name)
{
    *changed = false;
    if (data == nullptr)
        return false;
    if (std::string((data->*get)()) != (name ? name : "")) {
        (data->*set)(name);
        *changed = true;
    }
    return true;
}
}

const char* WEND_TX_SESSION::get_jtag_chain_name() const
{
    return m_data != nullptr ? m_data->get_jtag_chain_name() : "";
}

bool WEND_TX_SESSION::set_jtag_chain_name(const char* name)
{
    bool changed = false;
    const bool set = set_data_name(m_data, &changed, &WEND_DATA_SESSION::get_jtag_chain_name,
                                   &WEND_DATA_SESSION::set_jtag_chain_name, name);
    if (changed)
        mark_unrecorded_change();
    return set;
}

const char* WEND_TX_SESSION::get_jtag_device_name() const
{
    return m_data != nullptr ? m_data->get_jtag_device_name() : "";
}

bool WEND_TX_SESSION::set_jtag_device_name(const char* name)
{
    bool changed = false;
    const bool set = set_data_name(m_data, &changed, &WEND_DATA_SESSION::get_jtag_device_name,
                                   &WEND_DATA_SESSION::set_jtag_device_name, name);
    if (changed)
        mark_unrecorded_change();
    return set;
}

// ---- captured data

WEND_TX_INSTANCE* WEND_TX_SESSION::power_up_view_of(WEND_TX_INSTANCE* owner) const
{
    auto it = m_power_up_views.find(owner);
    return it == m_power_up_views.end() ? nullptr : it->second;
}

namespace {
// What a save writes of an instance's choice of logs: a change of it changes the file's text.
struct STORED_CHOICE
{
    explicit STORED_CHOICE(const WEND_DATA_INSTANCE* data)
        : logs{data->get_stored_choice(false), data->get_stored_choice(true)}
    {
    }
    bool operator!=(const STORED_CHOICE& other) const
    {
        return logs[0] != other.logs[0] || logs[1] != other.logs[1];
    }
    const WEND_DATA_LOG* logs[2];
};
}  // namespace

WEND_DATA_LOG* WEND_TX_SESSION::create_new_log(int index)
{
    m_last_error.clear();
    WEND_TX_INSTANCE* entry = get_instance_at(index, false);
    if (entry == nullptr) {
        m_last_error = "No instance at index " + std::to_string(index);
        return nullptr;
    }
    const bool power_up = entry->is_power_up_view();
    WEND_DATA_INSTANCE* data = entry->get_data_instance();
    const STORED_CHOICE before(data);
    WEND_DATA_LOG* log = nullptr;
    if (is_gui_logging_enabled()) {
        log = data->get_global_signal_set()->get_global_trigger()->create_log(nullptr);
        log->set_power_up_trigger(power_up);
        mark_unrecorded_change();
    } else {
        // The capture it holds stays until a new one replaces it: the user may not have kept it.
        log = data->get_temp_log(power_up);
        if (log->is_held_by_acquisition()) {
            m_last_error = "An acquisition is filling the temporary log";
            return nullptr;
        }
    }
    data->set_current_log(power_up, log);
    // Showing the temporary log drops the file's chosen log from what a save writes.
    if (STORED_CHOICE(data) != before)
        mark_unrecorded_change();
    return log;
}

bool WEND_TX_SESSION::save_to_log(int index)
{
    m_last_error.clear();
    WEND_TX_INSTANCE* entry = get_instance_at(index, false);
    WEND_DATA_LOG* shown = entry ? entry->get_log() : nullptr;
    if (shown == nullptr || !shown->is_global_temp() || !shown->is_data_available()) {
        m_last_error = "There is no acquisition to keep";
        return false;
    }
    const bool power_up = entry->is_power_up_view();
    WEND_DATA_INSTANCE* data = entry->get_data_instance();
    std::unique_ptr<WEND_DATA_LOG> kept = data->take_temp_log(power_up);
    kept->set_global_temp(false);
    WEND_DATA_LOG* log = data->get_global_signal_set()->get_global_trigger()->adopt_log(std::move(kept));
    data->set_current_log(power_up, log);
    mark_unrecorded_change();
    return true;
}

struct WEND_TX_SESSION::ACTIVE_CHOICE
{
    WEND_TX_INSTANCE* owner = nullptr;
    WEND_DATA_SIGNAL_SET* set = nullptr;
    WEND_DATA_TRIGGER* trigger = nullptr;
    WEND_DATA_LOG* log = nullptr;
    std::string error;
};

WEND_TX_SESSION::ACTIVE_CHOICE WEND_TX_SESSION::find_active_choice(int index, const char* signal_set,
                                                                   const char* trigger, const char* log) const
{
    ACTIVE_CHOICE choice;
    choice.owner = owner_at(index);
    if (choice.owner == nullptr) {
        choice.error = "No instance at index " + std::to_string(index);
        return choice;
    }
    WEND_DATA_INSTANCE* data = choice.owner->get_data_instance();
    choice.set = signal_set ? data->find_signal_set(signal_set) : data->get_global_signal_set();
    choice.trigger = choice.set == nullptr ? nullptr
                     : trigger         ? choice.set->find_trigger(trigger)
                                       : choice.set->get_global_trigger();
    choice.log = choice.trigger != nullptr && log != nullptr ? choice.trigger->find_log(log) : nullptr;
    if (choice.set == nullptr || choice.trigger == nullptr || (log != nullptr && choice.log == nullptr))
        choice.error = std::string("The instance has no ") +
                       (choice.set == nullptr ? "signal set" : choice.trigger == nullptr ? "trigger" : "log") +
                       " of that name";
    return choice;
}

bool WEND_TX_SESSION::is_active(int index, const char* signal_set, const char* trigger, const char* log) const
{
    const ACTIVE_CHOICE choice = find_active_choice(index, signal_set, trigger, log);
    if (!choice.error.empty())
        return false;
    const WEND_DATA_INSTANCE* data = choice.owner->get_data_instance();
    const bool shown = choice.log != nullptr
                           ? data->get_current_log(choice.log->is_power_up_trigger()) == choice.log
                           : data->get_current_log(false) == nullptr;
    return choice.set == data->get_global_signal_set() && choice.trigger == choice.set->get_global_trigger() && shown;
}

bool WEND_TX_SESSION::set_active(int index, const char* signal_set, const char* trigger, const char* log)
{
    m_last_error.clear();
    const ACTIVE_CHOICE choice = find_active_choice(index, signal_set, trigger, log);
    if (!choice.error.empty()) {
        m_last_error = choice.error;
        return false;
    }
    WEND_TX_INSTANCE* owner = choice.owner;
    WEND_DATA_INSTANCE* data = owner->get_data_instance();
    WEND_DATA_SIGNAL_SET* set = choice.set;
    WEND_DATA_TRIGGER* trig = choice.trigger;
    WEND_DATA_LOG* chosen = choice.log;
    WEND_DATA_SIGNAL_SET* old_set = data->get_global_signal_set();
    // What the file holds of the choice: the active set and trigger, and the chosen logs.
    const WEND_DATA_TRIGGER* old_trigger = old_set->get_global_trigger();
    const STORED_CHOICE old_chosen(data);
    if (set != old_set || trig != set->get_global_trigger()) {
        WEND_TX_INSTANCE* view = power_up_view_of(owner);
        for (WEND_TX_INSTANCE* entry : {owner, view}) {
            if (entry != nullptr && !commit_trigger_objects(entry->get_trigger()))
                return false;
        }
        // The switch cannot be undone, and no kept step may refer to the objects it replaces.
        forget_structure();
        owner->get_history().clear();
        for (WEND_TX_INSTANCE* entry : {owner, view}) {
            STORED_OBJECTS dropped;
            if (entry != nullptr)
                store_tree_objects(entry, dropped);
        }
        // The power-up trigger belongs to the instance: it moves to the set shown.
        if (set != old_set && set->get_power_up_trigger() == nullptr)
            set->set_power_up_trigger(old_set->take_power_up_trigger());
        data->set_active_signal_set(set);
        set->set_active_trigger(trig);
        for (WEND_TX_INSTANCE* entry : {owner, view}) {
            if (entry != nullptr) {
                entry->rebind();
                build_tree_objects(entry->get_trigger());
            }
        }
    }
    if (chosen != nullptr)
        data->set_current_log(chosen->is_power_up_trigger(), chosen);
    else
        data->set_no_current_log(false);
    // Choosing what is chosen already leaves the document as it was.
    if (set != old_set || trig != old_trigger || STORED_CHOICE(data) != old_chosen)
        mark_unrecorded_change();
    return true;
}

bool WEND_TX_SESSION::set_active_log(int index, WEND_DATA_LOG* log)
{
    WEND_TX_INSTANCE* entry = get_instance_at(index, false);
    if (entry == nullptr)
        return false;
    WEND_DATA_INSTANCE* data = entry->get_data_instance();
    const bool power_up = entry->is_power_up_view();
    bool found = log == nullptr || log == data->get_temp_log(power_up);
    for (int s = 0; !found && s < data->get_num_signal_sets(); ++s)
        for (int t = 0; !found && t < data->get_signal_set_at(s)->get_num_triggers(); ++t) {
            const WEND_DATA_TRIGGER* trig = data->get_signal_set_at(s)->get_trigger_at(t);
            for (int g = 0; !found && g < trig->get_num_logs(); ++g)
                found = trig->get_log_at(g) == log;
        }
    if (!found)
        return false;
    const STORED_CHOICE before(data);
    if (log == nullptr)
        data->set_no_current_log(power_up);
    else
        data->set_current_log(power_up, log);
    if (STORED_CHOICE(data) != before)
        mark_unrecorded_change();
    return true;
}

bool WEND_TX_SESSION::remove(int index, const char* signal_set, const char* trigger, const char* log)
{
    m_last_error.clear();
    WEND_TX_INSTANCE* owner = owner_at(index);
    WEND_DATA_INSTANCE* data = owner ? owner->get_data_instance() : nullptr;
    WEND_DATA_SIGNAL_SET* set = data && signal_set ? data->find_signal_set(signal_set) : nullptr;
    WEND_DATA_TRIGGER* trig = set && trigger ? set->find_trigger(trigger) : nullptr;
    WEND_DATA_LOG* item = trig && log ? trig->find_log(log) : nullptr;
    if (set == nullptr || (trigger != nullptr && trig == nullptr) || (log != nullptr && item == nullptr)) {
        m_last_error = "Nothing of that name to remove";
        return false;
    }
    auto forget_logs_of = [data](const WEND_DATA_TRIGGER* t) {
        for (int g = 0; g < t->get_num_logs(); ++g)
            data->forget_log(t->get_log_at(g));
    };
    // A log that an acquisition fills stays where it is.
    auto holds = [](const WEND_DATA_TRIGGER* t) {
        for (int g = 0; g < t->get_num_logs(); ++g)
            if (t->get_log_at(g)->is_held_by_acquisition())
                return true;
        return false;
    };
    bool held = item != nullptr ? item->is_held_by_acquisition() : trig != nullptr && holds(trig);
    for (int t = 0; item == nullptr && trig == nullptr && t < set->get_num_triggers(); ++t)
        held = held || holds(set->get_trigger_at(t));
    if (held) {
        m_last_error = "An acquisition is filling the log";
        return false;
    }
    if (item != nullptr) {
        data->forget_log(item);
        m_removed_logs.push_back(trig->detach_log(item));
    } else if (trig != nullptr) {
        if (trig == set->get_global_trigger() && set == data->get_global_signal_set()) {
            m_last_error = "The trigger shown cannot be removed";
            return false;
        }
        forget_logs_of(trig);
        m_removed_triggers.push_back(set->detach_trigger(trig));
    } else {
        if (set == data->get_global_signal_set()) {
            m_last_error = "The signal set shown cannot be removed";
            return false;
        }
        for (int t = 0; t < set->get_num_triggers(); ++t)
            forget_logs_of(set->get_trigger_at(t));
        m_removed_sets.push_back(data->detach_signal_set(set));
    }
    mark_unrecorded_change();
    return true;
}

// ---- actions

bool WEND_TX_SESSION::begin_action(WEND_TX_INSTANCE* instance)
{
    // An action opened inside another one joins it: the user sees one step.
    if (m_action_depth++ == 0) {
        m_action_owner = instance;
        m_open_step = std::make_unique<WEND_TX_UNDO_STEP>();
        m_open_step_edits = false;
        m_table_list_kept = false;
        const WEND_TX_TRIGGER* trigger = instance != nullptr ? instance->get_trigger() : nullptr;
        m_open_step_plugin_shown = trigger != nullptr ? trigger->plugin_shown_digest() : 0;
    } else if (m_open_step && m_action_owner &&
               instance->get_history_owner() != m_action_owner->get_history_owner()) {
        // The step goes to the outer instance's history but may edit this one.
        m_open_step->add_reach(instance->get_history_owner());
    }
    return true;
}

bool WEND_TX_SESSION::end_action(WEND_TX_INSTANCE*)
{
    if (m_action_depth == 0)
        return false;
    if (m_action_depth == 1 && m_action_owner != nullptr) {
        // A member taken out of a plug-in bus (the bus ungrouped, the member deleted or moved)
        // leaves its wire shown by no member: the copy the sync adds comes inside this step.
        // Left to the next tab or instance shown, it would change the rows outside any step
        // and end the instance's undo history.
        WEND_TX_TRIGGER* trigger = m_action_owner->get_trigger();
        if (trigger != nullptr && trigger->plugin_shown_digest() != m_open_step_plugin_shown)
            trigger->sync_upon_capture_type_change();
    }
    if (--m_action_depth == 0) {
        WEND_TX_INSTANCE* owner = m_action_owner;
        m_action_owner = nullptr;
        file_step(owner, std::move(m_open_step));
    }
    return true;
}

bool WEND_TX_SESSION::append_atomic_action(WEND_TX_UNDO_ACTION_ATOMIC* action)
{
    std::unique_ptr<WEND_TX_UNDO_ACTION_ATOMIC> owned(action);
    if (!is_recording() || !owned)
        return false;
    m_open_step->append(std::move(owned), false);
    return true;
}

void WEND_TX_SESSION::record_change(std::function<void()> undo, std::function<void()> redo, const void* field)
{
    record(std::move(undo), std::move(redo), false, field);
}

void WEND_TX_SESSION::record_row_change(WEND_TX_INSTANCE* instance, std::function<void()> undo,
                                        std::function<void()> redo)
{
    const TOUCHING touching(this, instance != nullptr ? instance->get_data_instance() : nullptr);
    if (!m_open_step && !m_replaying && instance != nullptr) {
        // Session steps may hold row changes too.
        forget_structure();
        instance->get_history().clear();
    }
    record(std::move(undo), std::move(redo), false);
}

void WEND_TX_SESSION::before_tables_change(const WEND_DATA_MNEMONICS_TABLE* table,
                                           const WEND_DATA_MNEMONICS_CHANGE& change)
{
    // A replay's exchange of entries is told here too.
    if (m_touched.tables.size() < MAX_TOUCHED_TABLE_CHANGES)
        m_touched.tables.push_back({table, change});
    else
        m_touched.all = true;
    if (m_replaying)
        return;
    struct RECORDING_TABLES
    {
        bool& flag;
        const bool before = flag;
        ~RECORDING_TABLES() { flag = before; }
    } recording{m_recording_tables};
    m_recording_tables = true;
    if (!m_open_step) {
        // Nothing takes it back: no kept step may put older tables over it.
        record(nullptr, nullptr, true);
        return;
    }
    // What changes: the list once a step (the tables it holds are shared, not copied), or the
    // entries one change of a table replaces. Replaying swaps what the step kept with what
    // stands then, the changes of a table in reverse order on undo.
    m_open_step->set_changes_tables();
    WEND_DATA_MNEMONICS* tables = m_data->get_mnemonics();
    if (table == nullptr) {
        if (m_table_list_kept)
            return;
        m_table_list_kept = true;
        auto other = std::make_shared<WEND_DATA_MNEMONICS::TABLES>(tables->get_tables());
        auto swap = [tables, other] { tables->swap_tables(*other); };
        record(swap, swap, true);
        return;
    }
    // The step holds the table too: a later step may take it out of the list.
    std::shared_ptr<WEND_DATA_MNEMONICS_TABLE> held = tables->hold(table);
    auto kept = std::make_shared<WEND_DATA_MNEMONICS_TABLE::SPLICE>(table->get_span(change.at, change.count));
    kept->count = change.added;
    auto swap = [held, kept] { held->exchange(*kept); };
    record(swap, swap, true);
}

void WEND_TX_SESSION::record(std::function<void()> undo, std::function<void()> redo, bool structural,
                             const void* field)
{
    if (m_replaying)
        return;
    // A change of the tables was noted by their hook; one that adds, removes or switches
    // instances moves what every other part is compared with.
    if (!m_recording_tables) {
        const WEND_DATA_INSTANCE* touched = structural ? nullptr : m_touching;
        touch(touched);
        if (m_open_step)
            m_open_step->add_touched(touched);
    }
    m_modified = true;
    ++m_changes;
    if (!m_open_step) {
        m_clean_reachable = false;
        // Kept steps would replay over a list of entries they never saw (an instance taken back
        // could meet a new one of its name): a change that nothing can take back ends them.
        if (structural) {
            forget_structure();
            drop_all_undone();
        }
        return;
    }
    m_open_step->append(std::make_unique<WEND_TX_CHANGE>(std::move(undo), std::move(redo)), true);
    if (structural) {
        m_open_step->set_structural();
        return;
    }
    m_open_step_edits = true;
    if (field != nullptr)
        m_open_step->add_field(field);
    else
        m_open_step->add_unknown_fields();
}

void WEND_TX_SESSION::file_step(WEND_TX_INSTANCE* owner, std::unique_ptr<WEND_TX_UNDO_STEP> step)
{
    if (!step || !step->has_changes() || owner == nullptr)
        return;
    step->set_sequence(++m_last_sequence);
    // After a change of the entries, or once one was undone, the redo side of every history
    // may refer to entries that are no longer there.
    if (step->is_structural() || m_structure.has_undone())
        drop_all_undone();
    if (!step->is_structural()) {
        owner->push_step(std::move(step));
        return;
    }
    // A session step outlives the instances it names: it keeps the maker's number, and reaches
    // the maker when it changed the maker's own values.
    step->set_maker(owner->get_serial());
    if (m_open_step_edits)
        step->add_reach(owner->get_history_owner());
    m_structure.push(std::move(step));
    // The step just filed stays: the instance that opened it may be what it took away.
    drop_structure_steps(structure_limit(1));
}

// The instances whose histories the shown entries use (a power-up view shares its instance's).
std::vector<WEND_TX_INSTANCE*> WEND_TX_SESSION::history_owners() const
{
    std::vector<WEND_TX_INSTANCE*> owners;
    for (const auto& entry : m_entries)
        if (!entry->is_power_up_view())
            owners.push_back(entry.get());
    return owners;
}

std::vector<WEND_TX_INSTANCE*> WEND_TX_SESSION::living_history_owners() const
{
    return std::vector<WEND_TX_INSTANCE*>(m_living_owners.begin(), m_living_owners.end());
}

std::vector<WEND_TX_INSTANCE*> WEND_TX_SESSION::held_back_by(WEND_TX_INSTANCE* owner, bool forwards)
{
    std::vector<WEND_TX_INSTANCE*> holders;
    replay_source(owner, forwards, &holders);
    return holders;
}

WEND_TX_UNDO_HISTORY* WEND_TX_SESSION::replay_source(WEND_TX_INSTANCE* owner, bool forwards,
                                                     std::vector<WEND_TX_INSTANCE*>* holders, bool* empties)
{
    if (owner == nullptr || is_action_open())
        return nullptr;
    // Backwards the newest done step goes first, forwards the oldest undone one.
    auto next = [forwards](const WEND_TX_UNDO_HISTORY& history) {
        return forwards ? history.first_undone() : history.last_done();
    };
    auto before = [forwards](const WEND_TX_UNDO_STEP* a, const WEND_TX_UNDO_STEP* b) {
        return forwards ? a->get_sequence() < b->get_sequence() : a->get_sequence() > b->get_sequence();
    };
    WEND_TX_UNDO_HISTORY* own = &owner->get_history();
    const WEND_TX_UNDO_STEP* mine = next(*own);
    const WEND_TX_UNDO_STEP* shared = next(m_structure);
    if (shared == nullptr || (mine != nullptr && before(mine, shared)))
        return mine != nullptr ? own : nullptr;
    // A session is never left without an instance: the replay stops before such a step.
    if (!leaves_an_instance(*shared, forwards)) {
        if (empties != nullptr)
            *empties = true;
        return nullptr;
    }
    // A change of the entries is replayed only when no instance has a step that must go before it.
    bool held = false;
    for (WEND_TX_INSTANCE* other : history_owners()) {
        const WEND_TX_UNDO_STEP* step = next(other->get_history());
        if (step != nullptr && before(step, shared)) {
            held = true;
            if (holders == nullptr)
                break;
            holders->push_back(other);
        }
    }
    return held ? nullptr : &m_structure;
}

bool WEND_TX_SESSION::leaves_an_instance(const WEND_TX_UNDO_STEP& step, bool forwards) const
{
    if (!step.brought_by_replay(forwards).empty())
        return true;
    const std::vector<const WEND_TX_INSTANCE*>& taken = step.taken_by_replay(forwards);
    const std::vector<WEND_TX_INSTANCE*> owners = history_owners();
    // A session without an instance loses none.
    return owners.empty() || std::any_of(owners.begin(), owners.end(), [&taken](const WEND_TX_INSTANCE* owner) {
               return std::find(taken.begin(), taken.end(), owner) == taken.end();
           });
}

bool WEND_TX_SESSION::stops_at_last_instance(WEND_TX_INSTANCE* owner, bool forwards)
{
    bool empties = false;
    replay_source(owner, forwards, nullptr, &empties);
    return empties;
}

void WEND_TX_SESSION::share_open_step(const WEND_DATA_INSTANCE* data)
{
    if (!is_recording())
        return;
    m_open_step->set_structural();
    for (const auto& entry : m_entries)
        if (!entry->is_power_up_view() && entry->get_data_instance() == data)
            m_open_step->add_reach(entry.get());
}

void WEND_TX_SESSION::note_instance_names(const std::string& old_name, const std::string& new_name)
{
    if (!is_recording())
        return;
    m_open_step->add_name(old_name);
    m_open_step->add_name(new_name);
}

void WEND_TX_SESSION::note_fields(const std::vector<const void*>& fields)
{
    if (!is_recording())
        return;
    for (const void* field : fields)
        m_open_step->add_field(field);
}

std::vector<const WEND_TX_UNDO_STEP*> WEND_TX_SESSION::steps_ended_by(const std::string& name,
                                                                      std::set<const void*> emptied) const
{
    std::vector<const WEND_TX_UNDO_STEP*> done;
    m_structure.collect_done_steps(&done);
    for (WEND_TX_INSTANCE* owner : living_history_owners())
        owner->get_history().collect_done_steps(&done);
    std::sort(done.begin(), done.end(), [](const WEND_TX_UNDO_STEP* a, const WEND_TX_UNDO_STEP* b) {
        return a->get_sequence() > b->get_sequence();
    });
    // Newest first: an ended step's fields go into what earlier steps may not set, as undoing
    // one of those would write over what the ended step left and redo could not bring it
    // back. Fields an ended step set without an address may be any of the instances it
    // touched: no earlier step that sets fields there stays.
    std::vector<const WEND_TX_UNDO_STEP*> ended;
    std::set<const WEND_DATA_INSTANCE*> unknown_in;
    bool unknown_anywhere = false;
    auto meets_unknown = [&](const WEND_TX_UNDO_STEP* step) {
        if (step->get_fields().empty() && !step->sets_unknown_fields())
            return false;
        if (unknown_anywhere || (step->touches_unknown() && !unknown_in.empty()))
            return true;
        const std::set<const WEND_DATA_INSTANCE*>& touched = step->get_touched();
        return std::any_of(touched.begin(), touched.end(),
                           [&](const WEND_DATA_INSTANCE* instance) { return unknown_in.count(instance) != 0; });
    };
    for (const WEND_TX_UNDO_STEP* step : done) {
        const std::set<const void*>& fields = step->get_fields();
        const bool ends = step->names(name) || meets_unknown(step) ||
                          std::any_of(fields.begin(), fields.end(),
                                      [&](const void* field) { return emptied.count(field) != 0; });
        if (!ends)
            continue;
        ended.push_back(step);
        emptied.insert(fields.begin(), fields.end());
        if (step->sets_unknown_fields()) {
            unknown_anywhere = unknown_anywhere || step->touches_unknown();
            unknown_in.insert(step->get_touched().begin(), step->get_touched().end());
        }
    }
    return ended;
}

std::vector<WEND_TX_INSTANCE*> WEND_TX_SESSION::owners_of_steps_naming(const std::string& name,
                                                                        const std::set<const void*>& emptied) const
{
    const std::vector<const WEND_TX_UNDO_STEP*> ended = steps_ended_by(name, emptied);
    auto holds = [&ended](const WEND_TX_UNDO_HISTORY& history) {
        std::vector<const WEND_TX_UNDO_STEP*> done;
        history.collect_done_steps(&done);
        return std::any_of(done.begin(), done.end(), [&ended](const WEND_TX_UNDO_STEP* step) {
            return std::find(ended.begin(), ended.end(), step) != ended.end();
        });
    };
    std::set<uint64_t> makers;
    std::vector<const WEND_TX_UNDO_STEP*> shared;
    m_structure.collect_done_steps(&shared);
    for (const WEND_TX_UNDO_STEP* step : shared)
        if (std::find(ended.begin(), ended.end(), step) != ended.end())
            makers.insert(step->get_maker());
    std::vector<WEND_TX_INSTANCE*> owners;
    for (WEND_TX_INSTANCE* owner : history_owners())
        if (holds(owner->get_history()) || makers.count(owner->get_serial()) != 0)
            owners.push_back(owner);
    return owners;
}

void WEND_TX_SESSION::end_steps_naming(const std::string& name, const std::set<const void*>& emptied)
{
    if (is_action_open())
        return;
    // Nothing undone is made again over a change no step holds.
    drop_all_undone();
    std::set<uint64_t> sequences;
    for (const WEND_TX_UNDO_STEP* step : steps_ended_by(name, emptied))
        sequences.insert(step->get_sequence());
    if (sequences.empty())
        return;
    m_structure.drop_done_of(sequences);
    for (WEND_TX_INSTANCE* owner : living_history_owners())
        owner->get_history().drop_done_of(sequences);
}

bool WEND_TX_SESSION::undo(WEND_TX_INSTANCE* owner)
{
    m_replay_landing = -1;
    WEND_TX_UNDO_HISTORY* history = replay_source(owner, false);
    return history != nullptr && replay(history, false);
}

bool WEND_TX_SESSION::redo(WEND_TX_INSTANCE* owner)
{
    m_replay_landing = -1;
    WEND_TX_UNDO_HISTORY* history = replay_source(owner, true);
    return history != nullptr && replay(history, true);
}

int WEND_TX_SESSION::entry_of_serial(uint64_t serial) const
{
    for (size_t i = 0; serial != 0 && i < m_entries.size(); ++i)
        if (m_entries[i]->get_serial() == serial)
            return static_cast<int>(i);
    return -1;
}

bool WEND_TX_SESSION::can_undo(WEND_TX_INSTANCE* owner)
{
    return replay_source(owner, false) != nullptr;
}

bool WEND_TX_SESSION::can_redo(WEND_TX_INSTANCE* owner)
{
    return replay_source(owner, true) != nullptr;
}

bool WEND_TX_SESSION::replay(WEND_TX_UNDO_HISTORY* history, bool forwards)
{
    // Undo of a session step that takes entries away lands where the step was made; redo of
    // one that brings an instance back lands on that instance.
    std::vector<uint64_t> shown;
    uint64_t maker = 0;
    if (history == &m_structure) {
        const WEND_TX_UNDO_STEP* step = forwards ? history->first_undone() : history->last_done();
        maker = step ? step->get_maker() : 0;
        for (const auto& entry : m_entries)
            shown.push_back(entry->get_serial());
    }
    const WEND_TX_UNDO_STEP* replayed = forwards ? history->first_undone() : history->last_done();
    if (replayed == nullptr || replayed->touches_unknown()) {
        touch(nullptr);
    } else {
        for (const WEND_DATA_INSTANCE* instance : replayed->get_touched())
            touch(instance);
    }
    m_replaying = true;
    const bool ok = forwards ? history->redo() : history->undo();
    m_replaying = false;
    if (history == &m_structure) {
        std::vector<uint64_t> now;
        for (const auto& entry : m_entries)
            now.push_back(entry->get_serial());
        auto missing = [](const std::vector<uint64_t>& from, uint64_t serial) {
            return std::find(from.begin(), from.end(), serial) == from.end();
        };
        if (!forwards && std::any_of(shown.begin(), shown.end(), [&](uint64_t s) { return missing(now, s); }))
            m_replay_landing = entry_of_serial(maker);
        for (size_t i = 0; forwards && i < m_entries.size(); ++i)
            if (!m_entries[i]->is_power_up_view() && missing(shown, now[i])) {
                m_replay_landing = static_cast<int>(i);
                break;
            }
    }
    ++m_changes;
    // Back at the steps the file was saved with, the document is as its file again.
    m_modified = !(m_clean_reachable && done_marks() == m_clean_marks);
    return ok;
}

std::set<uint64_t> WEND_TX_SESSION::done_marks() const
{
    std::set<uint64_t> marks;
    if (const WEND_TX_UNDO_STEP* step = m_structure.last_done())
        marks.insert(step->get_sequence());
    for (WEND_TX_INSTANCE* owner : living_history_owners())
        if (const WEND_TX_UNDO_STEP* step = owner->get_history().last_done())
            marks.insert(step->get_sequence());
    return marks;
}

void WEND_TX_SESSION::mark_clean()
{
    m_modified = false;
    m_clean_marks = done_marks();
    m_clean_done.clear();
    m_structure.collect_done(&m_clean_done);
    for (WEND_TX_INSTANCE* owner : living_history_owners())
        owner->get_history().collect_done(&m_clean_done);
    m_clean_sequence = m_last_sequence;
    m_clean_reachable = true;
    ++m_changes;
}

void WEND_TX_SESSION::mark_unrecorded_change()
{
    touch(nullptr);
    m_modified = true;
    m_clean_reachable = false;
    ++m_changes;
}

void WEND_TX_SESSION::step_dropped(uint64_t sequence, bool done)
{
    const bool done_when_clean = m_clean_done.erase(sequence) != 0;
    if (done != done_when_clean) {
        m_modified = true;
        m_clean_reachable = false;
        return;
    }
    // The oldest step of its history, done then and now: back at the file's state that history
    // has no done step left.
    if (done)
        m_clean_marks.erase(sequence);
}

void WEND_TX_SESSION::set_modified_mark(const MODIFIED_MARK& mark)
{
    touch(nullptr);
    m_modified = mark.modified;
    m_clean_reachable = mark.clean_reachable;
    m_changes = mark.changes;
}

void WEND_TX_SESSION::set_modified(bool modified)
{
    if (modified)
        mark_unrecorded_change();
    else
        mark_clean();
}

void WEND_TX_SESSION::drop_all_undone()
{
    m_structure.drop_undone();
    for (WEND_TX_INSTANCE* owner : living_history_owners())
        owner->get_history().drop_undone();
}

int WEND_TX_SESSION::structure_limit(int at_least) const
{
    int limit = at_least;
    for (WEND_TX_INSTANCE* owner : history_owners())
        limit = std::max(limit, owner->get_max_undo_steps());
    return limit;
}

void WEND_TX_SESSION::trim_structure()
{
    drop_structure_steps(structure_limit(0));
}

void WEND_TX_SESSION::forget_structure()
{
    drop_structure_steps(0);
}

void WEND_TX_SESSION::forget_steps_reaching(const WEND_TX_INSTANCE* owner)
{
    for (WEND_TX_INSTANCE* other : living_history_owners())
        if (other != owner)
            other->get_history().drop_reaching(owner);
}

void WEND_TX_SESSION::drop_structure_steps(int limit)
{
    while (m_structure.size() > limit) {
        if (m_structure.has_done()) {
            // Nothing made before a change that can no longer be taken back may be taken back...
            const uint64_t sequence = m_structure.drop_oldest_done();
            for (WEND_TX_INSTANCE* owner : living_history_owners())
                owner->get_history().drop_done_before(sequence);
        } else {
            // ...nor made again after one that can no longer be made again.
            const uint64_t sequence = m_structure.drop_farthest_undone();
            for (WEND_TX_INSTANCE* owner : living_history_owners())
                owner->get_history().drop_undone_after(sequence);
        }
    }
}

void WEND_TX_SESSION::trim_history(WEND_TX_INSTANCE* owner)
{
    WEND_TX_UNDO_HISTORY& history = owner->get_history();
    // Done steps go oldest first, undone ones farthest first: the last number of each decides.
    uint64_t done = 0;
    uint64_t undone = 0;
    while (history.size() > std::max(0, owner->get_max_undo_steps())) {
        if (history.has_done())
            done = history.drop_oldest_done();
        else
            undone = history.drop_farthest_undone();
    }
    // Last, as an owner that a session step holds may go with it.
    if (done != 0)
        drop_structure_across(done, true);
    if (undone != 0)
        drop_structure_across(undone, false);
}

void WEND_TX_SESSION::drop_structure_across(uint64_t sequence, bool done)
{
    // Undoing a session step filed before the dropped one would write its old values over what
    // that step left; redo could not bring them back.
    if (done) {
        while (m_structure.has_done() && m_structure.first_done()->get_sequence() < sequence) {
            const uint64_t dropped = m_structure.drop_oldest_done();
            for (WEND_TX_INSTANCE* owner : living_history_owners())
                owner->get_history().drop_done_before(dropped);
        }
        return;
    }
    while (m_structure.has_undone() && m_structure.last_undone()->get_sequence() > sequence) {
        const uint64_t dropped = m_structure.drop_farthest_undone();
        for (WEND_TX_INSTANCE* owner : living_history_owners())
            owner->get_history().drop_undone_after(dropped);
    }
}

void WEND_TX_SESSION::refresh_after_version_upgrade()
{
    // Nothing in the stored content depends on the version yet.
}

WEND_TX_SESSION::TOUCHED WEND_TX_SESSION::take_touched(const void* reader)
{
    TOUCHED taken;
    std::swap(taken, m_touched);
    // What another reader took is not in it.
    if (reader != m_touched_reader)
        taken.all = true;
    m_touched_reader = reader;
    return taken;
}

void WEND_TX_SESSION::touch(const WEND_DATA_INSTANCE* instance)
{
    if (instance == nullptr || m_touched.all) {
        m_touched.all = true;
        m_touched.instances.clear();
    } else {
        m_touched.instances.insert(instance);
    }
}

WEND_TX_SESSION::TOUCHING::TOUCHING(WEND_TX_SESSION* session, const WEND_DATA_INSTANCE* instance)
    : m_session(session), m_before(session != nullptr ? session->m_touching : nullptr)
{
    if (m_session != nullptr)
        m_session->m_touching = instance;
}

WEND_TX_SESSION::TOUCHING::~TOUCHING()
{
    if (m_session != nullptr)
        m_session->m_touching = m_before;
}
