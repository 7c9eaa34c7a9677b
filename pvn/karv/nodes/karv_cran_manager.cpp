/*
 * Finds state machines in the compiled design's instance hierarchy and reads their registers,
 * state names and one-hot codes from it. The constructor borrows a namespace from the shared
 * manager and keeps its root, and the destructor gives the namespace back. Queries start from that
 * root, and a null root means nothing is loaded. The machine, node and mnemonic lists all go
 * through find_state_registers, so they agree on what belongs to a machine.
 */
#include "nodes/karv_cran_manager.h"

#include "cran_namespace.h"
#include "core/karv_internal_error.h"
#include "malq_message_box.h"
#include "wikl_manager.h"

namespace {
// The view is taken and returned under this same name, so both calls must use this constant.
const char* const CLIENT = "karv_tx_manager";

// Searches pass local 8-bit names and results are read back with fromLocal8Bit, so the two
// conversions must stay matched.
std::string local8(const QString& text)
{
    return text.toLocal8Bit().toStdString();
}
}  // namespace

KARV_CRAN_MANAGER::KARV_CRAN_MANAGER(int flag)
    : m_file_type(flag == 0 ? WIKL_FILE_TYPE_PRE_SYNTHESIS : WIKL_FILE_TYPE_POST_FITTING)
{
    m_wikl_manager = WIKL_MANAGER::get_wikl_manager(0);
    KARV_ASSERT_TEXT(m_wikl_manager != NULL, "this->m_wikl_manager != NULL");
    m_action_point_namespace = m_wikl_manager->get_cran_cmp_action_pt_instance(CLIENT, m_file_type, false, nullptr, false);
    // The namespace may be null, and then the root stays null too. A namespace without a root is
    // reported and leaves the object in that same unloaded state.
    if (m_action_point_namespace) {
        m_action_point_root = m_action_point_namespace->get_rooted_at();
        if (!m_action_point_root) {
            MSG_INTERNAL_ERROR::report_and_continue("this->m_action_point_root != NULL", "KARV",
                                                    karv_source_name(__FILE__), __LINE__);
        }
    }
}

KARV_CRAN_MANAGER::~KARV_CRAN_MANAGER()
{
    // Returned only when one was obtained, so that takes and returns stay paired.
    if (m_action_point_namespace) {
        m_wikl_manager->unget_cran_cmp_action_pt_instance(CLIENT);
    }
}

// Finds the machine by its path, steps up to its parent and matches from there, because the
// registers sit beside the machine, not below it. The list is cleared first, so callers can reuse
// one. With a database loaded, the machine must exist and have a parent; both are asserted.
void KARV_CRAN_MANAGER::find_state_registers(const QString& machine, std::list<CRAN_INSTANCE_NAME*>& out)
{
    out.clear();
    if (!m_action_point_root) {
        return;  // nothing is loaded, so no machine has registers
    }
    CRAN_INSTANCE_NAME* cran_instance_name = m_action_point_root->find_in_descendants(local8(machine), false, 1);
    KARV_ASSERT_TEXT(cran_instance_name != NULL, "cran_instance_name != NULL");
    CRAN_INSTANCE_NAME* parent = cran_instance_name->get_parent(0);
    KARV_ASSERT_TEXT(parent != NULL, "parent != NULL");
    parent->find_descendants_matching_wildcard(local8(machine) + ".*", out);
}

void KARV_CRAN_MANAGER::get_state_machine_list(QStringList* machines)
{
    machines->clear();
    if (!m_action_point_root) {
        return;
    }
    std::list<CRAN_INSTANCE_NAME*> registers;
    for (auto d = m_action_point_root->begin_descendant(nullptr, 1); d != m_action_point_root->end_descendant(); ++d) {
        for (auto c = (*d)->begin_child(1); c != (*d)->end_child(); ++c) {
            if (!(*c)->check_flag(STATE_MACHINE_FLAG)) {
                continue;
            }
            const std::string& temp = (*c)->get_short_hpath(0);
            if (temp.empty()) {
                MSG_INTERNAL_ERROR::report_and_continue("!temp.empty()", "KARV", karv_source_name(__FILE__), __LINE__);
                // Ends only this parent's children; the outer walk goes on with the next
                // descendant.
                break;
            }
            const QString path = QString::fromLocal8Bit(temp.c_str());
            if (path.contains(QLatin1Char('~'))) {
                continue;
            }
            // The list is refilled for each candidate. A flagged instance without registers is
            // left out, since get_mnemonic_list requires at least one.
            find_state_registers(path, registers);
            if (!registers.empty()) {
                machines->append(path);
            }
        }
    }
}

// An unloaded database gives an empty list. An empty register path is reported and ends the list,
// keeping the names gathered before it.
void KARV_CRAN_MANAGER::get_node_list(const QString& machine, QStringList* nodes)
{
    nodes->clear();
    std::list<CRAN_INSTANCE_NAME*> registers;
    find_state_registers(machine, registers);
    for (CRAN_INSTANCE_NAME* reg : registers) {
        const std::string& short_hpath = reg->get_short_hpath(0);
        if (short_hpath.empty()) {
            MSG_INTERNAL_ERROR::report_and_continue("!short_hpath.empty()", "KARV", karv_source_name(__FILE__), __LINE__);
            break;
        }
        nodes->append(QString::fromLocal8Bit(short_hpath.c_str()));
    }
}

// The two lists run in parallel, one entry per register. Three registers get the patterns 001, 010
// and 100, in the order they were found.
void KARV_CRAN_MANAGER::get_mnemonic_list(const QString& machine, QStringList* state_names, QStringList* patterns)
{
    state_names->clear();
    patterns->clear();
    std::list<CRAN_INSTANCE_NAME*> registers;
    find_state_registers(machine, registers);
    // Counted before the loop, so each pattern has the full width even if the loop stops early.
    const int node_count = static_cast<int>(registers.size());
    KARV_ASSERT_TEXT(node_count > 0, "node_count > 0");
    int i = 0;
    for (CRAN_INSTANCE_NAME* reg : registers) {
        const QString unit = QString::fromLocal8Bit(reg->get_unit_name_str().c_str());
        if (unit.isEmpty()) {
            MSG_INTERNAL_ERROR::report_and_continue("!unit_name.empty()", "KARV", karv_source_name(__FILE__), __LINE__);
            break;
        }
        // Keeps what follows the first dot: "fsm.idle" gives "idle", and a name without a dot
        // stays whole.
        const int dot = unit.indexOf(QLatin1Char('.'));
        state_names->append(dot < 0 ? unit : unit.mid(dot + 1));
        // One-hot: state i sets bit i, the first register being bit 0.
        patterns->append(QString(node_count - i - 1, QLatin1Char('0')) + QLatin1Char('1') +
                         QString(i, QLatin1Char('0')));
        ++i;
    }
}

void KARV_CRAN_MANAGER::dump()
{
    QString text;
    // The short path of a flagged instance; false, after the report, for an empty one.
    auto path_of = [](CRAN_INSTANCE_NAME* instance, QString* out) {
        const std::string& temp = instance->get_short_hpath(0);
        if (temp.empty()) {
            MSG_INTERNAL_ERROR::report_and_continue("!temp.empty()", "KARV", karv_source_name(__FILE__), __LINE__);
            return false;
        }
        *out = QString::fromLocal8Bit(temp.c_str());
        return true;
    };
    CRAN_INSTANCE_NAME* root = m_action_point_root;
    // Goes false for a missing root or after an empty path and then stops all three loops; the
    // text gathered so far is still shown.
    bool listing = root != nullptr;
    // Without a root a placeholder iterator is built, and testing listing first keeps the null
    // root from being dereferenced.
    for (auto d = root ? root->begin_descendant(nullptr, 1) : CRAN_DESCENDANT_ITERATOR(nullptr, nullptr);
         listing && d != root->end_descendant(); ++d) {
        for (auto c = (*d)->begin_child(1); listing && c != (*d)->end_child(); ++c) {
            QString path;
            if (!(*c)->check_flag(STATE_MACHINE_FLAG)) {
                continue;
            }
            if (!(listing = path_of(*c, &path))) {
                break;
            }
            text += QStringLiteral("state machine: ") + path + QLatin1Char('\n');
            for (auto r = (*c)->begin_child(1); listing && r != (*c)->end_child(); ++r) {
                if ((*r)->check_flag(STATE_MACHINE_FLAG) && (listing = path_of(*r, &path))) {
                    text += path + QLatin1Char('\n');
                }
            }
        }
    }
    malq_message_box(text.trimmed(), MALQ_MESSAGE_BOX_INFORMATION);
}

bool KARV_CRAN_MANAGER::is_database_loaded()
{
    return m_action_point_root != nullptr;
}

// Stops at the first missing name. An empty list gives true even with nothing loaded, while any
// name then gives false.
bool KARV_CRAN_MANAGER::are_nodes_in_database(const QStringList& names)
{
    for (const QString& name : names) {
        if (!m_action_point_root || !m_action_point_root->find_in_descendants(local8(name), false, 1)) {
            return false;
        }
    }
    return true;
}
