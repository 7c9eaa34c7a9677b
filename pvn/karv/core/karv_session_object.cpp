/*
 * Keeps a session root's trigger objects and state-flow objects in two separate lists and makes
 * either kind through a registered maker function, so the concrete classes stay unknown here. A
 * maker has to be registered before the first object of its kind is asked for. What
 * create_child_object appends belongs to the root from then on. Lookup, count and deletion work on
 * the triggers alone, so a state-flow object lives until the destructor.
 */
#include "core/karv_session_object.h"

#include "core/karv_internal_error.h"
#include "core/karv_tree_object_errors.h"

namespace {
constexpr int STATE_MACHINE_TYPE = 1;

// Constant-initialised, so a registration made while the library loads is never undone
// by a later initialiser.
KARV_SESSION_OBJECT::CHILD_MAKER g_make_trigger = nullptr;
KARV_SESSION_OBJECT::CHILD_MAKER g_make_state_machine = nullptr;
}  // namespace

bool KARV_SESSION_OBJECT::register_trigger_kind(CHILD_MAKER maker)
{
    // A second registration replaces the first; objects already made stay in their list.
    g_make_trigger = maker;
    return true;
}

bool KARV_SESSION_OBJECT::register_state_machine_kind(CHILD_MAKER maker)
{
    g_make_state_machine = maker;
    return true;
}

KARV_SESSION_OBJECT::KARV_SESSION_OBJECT() = default;

KARV_SESSION_OBJECT::~KARV_SESSION_OBJECT()
{
    qDeleteAll(m_state_machines);
    m_state_machines.clear();
    qDeleteAll(m_triggers);
    m_triggers.clear();
}

WEND_TX_TREE_OBJECT* KARV_SESSION_OBJECT::get_child_object(int index)
{
    return index >= 0 && index < m_triggers.size() ? m_triggers.at(index) : nullptr;
}

int KARV_SESSION_OBJECT::get_child_count()
{
    return m_triggers.size();
}

WEND_TX_TREE_OBJECT* KARV_SESSION_OBJECT::create_child_object(int type)
{
    if (type == STATE_MACHINE_TYPE) {
        KARV_ASSERT(g_make_state_machine != nullptr);
        WEND_TX_TREE_OBJECT* machine = g_make_state_machine();
        m_state_machines.append(machine);
        return machine;
    }
    KARV_ASSERT(g_make_trigger != nullptr);
    WEND_TX_TREE_OBJECT* trigger = g_make_trigger();
    m_triggers.append(trigger);
    return trigger;
}

bool KARV_SESSION_OBJECT::delete_child_object(WEND_TX_TREE_OBJECT* child)
{
    for (int i = 0; i < m_triggers.size(); ++i) {
        if (m_triggers.at(i) == child) {
            // takeAt removes the pointer before the delete, so the list holds no dangling entry.
            // Later triggers move down one index, which is why the loop ends here.
            delete m_triggers.takeAt(i);
            return true;
        }
    }
    return false;
}

bool KARV_SESSION_OBJECT::get_equation(std::string&, WEND_DATA_MNEMONICS*, WEND_TX_TRIGGER*, int, bool)
{
    return karv_get_equation_misplaced();
}

bool KARV_SESSION_OBJECT::duplicate_trigger(int)
{
    return karv_duplicate_trigger_misplaced();
}

void KARV_SESSION_OBJECT::add_attributes()
{
}

void KARV_SESSION_OBJECT::generate_tree(CRUM_ADVANCED_TRIGGER_FACTORY*)
{
}

void KARV_SESSION_OBJECT::set_attribute(const char*, const char*)
{
}
