/*
 * Turns a state machine into a tapped group and its mnemonic table. The group must exist before
 * the table step, which reads the group's member order and bit direction, rearranges the state
 * codes to match, drops states that cannot be entries and hands the rest to the manager. The
 * table's name is chosen separately and passed in, and nothing is kept between calls.
 */
#include "nodes/karv_state_machine_tables.h"

#include <vector>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "nodes/karv_database_manager.h"
#include "nodes/karv_table_entries.h"
#include "wend_data_mnemonics.h"

namespace {
// The text after the first ":", the whole text without one.
QString without_prefix(const QString& name)
{
    const int colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}
}  // namespace

bool karv_codes_as_group_reads(const QStringList& registers, const QStringList& members, bool lsb_to_msb,
                               QStringList* codes)
{
    const int n = registers.size();
    if (members.size() != n) {
        return false;
    }
    // Where each register's bit goes in a code as the group reads it.
    std::vector<int> from(static_cast<size_t>(n), -1);
    for (int k = 0; k < n; ++k) {
        const int reg = registers.indexOf(members[k]);
        // With equal sizes and no name missing or repeated, members and registers match one to
        // one, so every slot of the mapping gets filled. All checks finish before the first code
        // is rewritten, so a false result leaves the codes as they were.
        if (reg < 0 || registers.indexOf(members[k], reg + 1) >= 0 || members.indexOf(members[k], k + 1) >= 0) {
            return false;
        }
        // Both code strings start with the highest bit, hence the n - 1 terms. For registers a, b,
        // c, code 011 means a=1, b=1, c=0; members c, a, b read least significant first give from
        // = 1, 2, 0, and the code becomes 110.
        const int bit = lsb_to_msb ? k : n - 1 - k;
        from[static_cast<size_t>(n - 1 - bit)] = n - 1 - reg;
    }
    for (QString& code : *codes) {
        if (code.size() != n) {
            continue;  // left out later as an entry of another width
        }
        QString read(n, QLatin1Char('0'));
        for (int i = 0; i < n; ++i) {
            read[i] = code[from[static_cast<size_t>(i)]];
        }
        code = read;
    }
    return true;
}

QStringList karv_group_members(KARV_TX_MANAGER* manager, int group)
{
    QStringList members;
    const int count = manager->get_node_count();
    // Members directly follow their group's row, so the first row of another type ends the group.
    for (int row = group + 1; row < count; ++row) {
        WEND_DATA_NODE_DISPLAY_TYPE type;
        QString name;
        manager->get_node(row, &type, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        if (type != WEND_NTYPE_MEMBER && type != WEND_NTYPE_LAST_MEMBER) {
            break;
        }
        members.append(without_prefix(name));
    }
    return members;
}

QString karv_state_machine_table_name(const QString& machine, const WEND_DATA_MNEMONICS* tables,
                                      const QStringList& taken)
{
    const QString base = machine.section(QLatin1Char('|'), -1);
    QString name = base + QStringLiteral("_table");
    // Machine top|ctrl|state gives state_table, then state_table (1), state_table (2) and so on
    // while the earlier names are held.
    for (int n = 1; tables->find_table(name.toLocal8Bit().constData()) || taken.contains(name); ++n) {
        name = base + QStringLiteral("_table (") + QString::number(n) + QLatin1Char(')');
    }
    return name;
}

int karv_insert_state_machine(KARV_TX_MANAGER* manager, KARV_DATABASE_MANAGER& database, const QString& machine,
                              WEND_DATA_WIRE_TAP_MODE tap)
{
    QStringList registers;
    database.get_node_list(machine, &registers);
    return manager->insert_nodes(machine, registers, tap, true);
}

bool karv_make_state_machine_table(KARV_TX_MANAGER* manager, KARV_DATABASE_MANAGER& database,
                                   const QString& machine, int group, const QString& table)
{
    QStringList registers;
    database.get_node_list(machine, &registers);
    // karv_group_members strips its names too; the two lists are compared as whole text and must
    // have the same form.
    for (QString& name : registers) {
        name = without_prefix(name);
    }
    QStringList names;
    QStringList patterns;
    database.get_mnemonic_list(machine, &names, &patterns);
    bool lsb_to_msb = false;
    if (!manager->get_node_lsb_to_msb(group, &lsb_to_msb, -1) ||
        !karv_codes_as_group_reads(registers, karv_group_members(manager, group), lsb_to_msb, &patterns)) {
        return false;
    }
    // A state with open encoding entries, without a name of its own or repeated cannot be
    // a table entry: it is left out, and the user is told which.
    QStringList left_out;
    karv_keep_table_entries(registers.size(), &names, &patterns, &left_out);
    if (!left_out.isEmpty()) {
        MSG_W warning;
        warning.fill_args("States left out of the mnemonic table of state machine '%1!s!': %2!s!",
                          machine.toLocal8Bit().constData(), left_out.join(QStringLiteral(", ")).toLocal8Bit().constData());
        warning.post();
    }
    // No table is created when no state is left, even though the warning has already been posted.
    if (names.isEmpty()) {
        return false;
    }
    manager->create_mnemonic_table(group, table, names, patterns);
    return true;
}
