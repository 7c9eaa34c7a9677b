/*
 * Reads state machines out of the keypoint databases. The constructors load the databases, the
 * list methods and the dump all walk the map database through for_each_machine, and the destructor
 * gives the databases back to the keypoint manager by name. A map database that did not load makes
 * every walk empty, so the lists come back cleared instead of failing.
 */
#include "nodes/karv_trun_manager.h"

#include "core/karv_internal_error.h"
#include "malq_message_box.h"
#include "trun_keypoints_manager.h"
#include "wikl_manager.h"
#include "yelmo.h"

namespace {
// The map database's name among the keypoint manager's databases.
const char* const MAP_DATABASE_NAME = "my_lumascope_db";

// Names leave this class with "|" between levels, so top/ctrl/state becomes top|ctrl|state;
// callers must pass machine names in that form to be matched.
QString machine_name(const char* fsm_name)
{
    return QString::fromLocal8Bit(fsm_name).replace(QLatin1Char('/'), QLatin1Char('|'));
}

// Cuts only at the first dot: a.b.idle gives b.idle.
QString after_first_dot(const QString& name)
{
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}
}  // namespace

KARV_TRUN_MANAGER::KARV_TRUN_MANAGER()
{
    m_trun_keypoints_manager = TRUN_KEYPOINTS_MANAGER::get_instance();
    KARV_ASSERT_TEXT(m_trun_keypoints_manager != NULL, "this->m_trun_keypoints_manager != NULL");
    WIKL_MANAGER* wikl_manager = WIKL_MANAGER::get_wikl_manager(0);
    KARV_ASSERT_TEXT(wikl_manager != NULL, "wikl_manager != NULL");
    const char* project_revision_name = wikl_manager->get_revision_name();
    KARV_ASSERT_TEXT(project_revision_name != NULL, "project_revision_name != NULL");
    // The revision name is appended directly, so the folder path must already end with its
    // separator. Revision top then gives top.map.trun and top.cmp.trun.
    const std::string base = gen_get_db_dir_path_string() + project_revision_name;
    m_map_database = m_trun_keypoints_manager->load_keypoints_db((base + ".map.trun").c_str(), MAP_DATABASE_NAME);
    m_compile_database = m_trun_keypoints_manager->load_keypoints_db((base + ".cmp.trun").c_str(), "");
    // Composing needs both databases. Without the compile database the map database is used as
    // loaded.
    if (m_map_database && m_compile_database) {
        m_map_database->compose_on_transformed(m_compile_database, "");
    }
}

// Does not ask for a project or revision, so it works from the bytes alone; the compile database
// stays null and nothing is composed.
KARV_TRUN_MANAGER::KARV_TRUN_MANAGER(const QByteArray& map_bytes, const std::string& label)
{
    m_trun_keypoints_manager = TRUN_KEYPOINTS_MANAGER::get_instance();
    m_map_database = m_trun_keypoints_manager->load_keypoints_db_bytes(map_bytes, label, MAP_DATABASE_NAME);
}

KARV_TRUN_MANAGER::~KARV_TRUN_MANAGER()
{
    KARV_ASSERT_TEXT(m_trun_keypoints_manager != NULL, "this->m_trun_keypoints_manager != NULL");
    destroy(m_map_database);
    destroy(m_compile_database);
}

// Null is accepted because either database may have failed to load, and the bytes constructor
// never sets the compile one.
void KARV_TRUN_MANAGER::destroy(TRUN_KEYPOINTS_DB* database)
{
    if (!database) {
        return;
    }
    // A separate copy of the name is held, since the call that takes it destroys the database it
    // was read from.
    const std::string name = database->get_name();
    if (name.empty()) {
        MSG_INTERNAL_ERROR::report_and_continue("!name.empty()", "KARV", karv_source_name(__FILE__), __LINE__);
    }
    if (!m_trun_keypoints_manager->destroy_keypoints_db(name.c_str())) {
        MSG_INTERNAL_ERROR::report_and_continue("this->m_trun_keypoints_manager->destroy_keypoints_db(name)", "KARV",
                                                karv_source_name(__FILE__), __LINE__);
    }
}

void KARV_TRUN_MANAGER::for_each_machine(
    const std::function<bool(TRUN_REGISTER_TRANSFORMATION*, const QString&)>& visit)
{
    if (!m_map_database) {
        return;
    }
    TRUN_TRANSFORMATION_SET_REGISTER_ITERATOR it(m_map_database->get_transformation_set(),
                                                 TRUN_REGISTER_TRANSFORMATION_KIND);
    for (it.first(); !it.done(); it.next()) {
        TRUN_REGISTER_TRANSFORMATION* transformation = it.item();
        // The machine name comes from the state table, already converted, so visitors can compare
        // it with a caller's name as it is.
        if (!visit(transformation, machine_name(transformation->get_state_table()->get_fsm_name()))) {
            return;
        }
    }
}

QString KARV_TRUN_MANAGER::state_pattern(TRUN_REGISTER_TRANSFORMATION* transformation, int state)
{
    QString pattern;
    TRUN_STATE_TABLE* table = transformation->get_state_table();
    // Bits count from 1 and are written from the highest down, which puts register 1 rightmost.
    // Entries 1, 0, 0 for registers 1, 2, 3 give 001. If register 2 had another value, the result
    // would be the two characters 01, and a width check such as the one in karv_keep_table_entries
    // would reject it.
    for (int bit = transformation->get_state_transformed_size(); bit >= 1; --bit) {
        const int entry = table->get_transformed_entry(state, bit);
        if (entry == 0) {
            pattern += QLatin1Char('0');
        } else if (entry == 1) {
            pattern += QLatin1Char('1');
        }
    }
    return pattern;
}

void KARV_TRUN_MANAGER::get_state_machine_list(QStringList* machines)
{
    machines->clear();
    for_each_machine([machines](TRUN_REGISTER_TRANSFORMATION*, const QString& name) {
        machines->append(name);
        return true;
    });
}

void KARV_TRUN_MANAGER::get_node_list(const QString& machine, QStringList* nodes)
{
    nodes->clear();
    for_each_machine([&](TRUN_REGISTER_TRANSFORMATION* transformation, const QString& name) {
        if (name != machine) {
            return true;
        }
        // Register 1 comes first here and stands rightmost in state_pattern;
        // karv_codes_as_group_reads relies on that pairing, so the two orders must change
        // together.
        for (int i = 1; i <= transformation->get_state_transformed_size(); ++i) {
            nodes->append(machine_name(transformation->get_transformed(i)->get_name()));
        }
        // Ends the walk at the first machine of that name; an unknown name leaves the list empty.
        return false;
    });
}

void KARV_TRUN_MANAGER::get_mnemonic_list(const QString& machine, QStringList* state_names, QStringList* patterns)
{
    state_names->clear();
    patterns->clear();
    for_each_machine([&](TRUN_REGISTER_TRANSFORMATION* transformation, const QString& name) {
        if (name == machine) {
            TRUN_STATE_TABLE* table = transformation->get_state_table();
            // States count from 1 as well. Each adds one name and one pattern, even an incomplete
            // pattern, so both lists stay the same length and share their indexes.
            for (int s = 1; s <= table->get_number_of_states(); ++s) {
                state_names->append(after_first_dot(QString::fromLocal8Bit(table->get_state_name(s))));
                patterns->append(state_pattern(transformation, s));
            }
        }
        return true;
    });
}

// Collects all machines into one text for a single message box. Names are printed as the database
// holds them, without the "|" form or the cut at the first dot.
void KARV_TRUN_MANAGER::dump()
{
    QString text;
    for_each_machine([&text](TRUN_REGISTER_TRANSFORMATION* transformation, const QString&) {
        TRUN_STATE_TABLE* table = transformation->get_state_table();
        const int size = transformation->get_state_transformed_size();
        text += QStringLiteral("fsm name: %1\n").arg(QString::fromLocal8Bit(table->get_fsm_name()));
        text += QStringLiteral("state transformed size: %1\n").arg(size);
        text += QStringLiteral("number of states: %1\n").arg(table->get_number_of_states());
        for (int i = 1; i <= size; ++i) {
            text += QStringLiteral("register: %1\n").arg(QString::fromLocal8Bit(transformation->get_transformed(i)->get_name()));
        }
        for (int s = 1; s <= table->get_number_of_states(); ++s) {
            text += QStringLiteral("state_name: %1\n").arg(QString::fromLocal8Bit(table->get_state_name(s)));
            text += state_pattern(transformation, s) + QLatin1Char('\n');
        }
        return true;
    });
    malq_message_box(text, MALQ_MESSAGE_BOX_INFORMATION);
}

// Only the map database counts, as all the walks read from it; a missing compile database still
// gives true.
bool KARV_TRUN_MANAGER::is_database_loaded()
{
    return m_map_database != nullptr;
}
