// A design's state machine as a group of its registers with the mnemonic table of its state
// codes: what Add State Machine Nodes and Recreate State Machine Mnemonics make, and what
// the example's generator makes the same way.
#pragma once

#include <QString>
#include <QStringList>

#include "wend_data_node_types.h"

class KARV_DATABASE_MANAGER;
class KARV_TX_MANAGER;
class WEND_DATA_MNEMONICS;

// The state codes as a group reads them. A code lists the registers' bits with the first
// register rightmost; members are the group's member names in row order, read least
// significant first when lsb_to_msb. False when the members are not the registers, each once.
bool karv_codes_as_group_reads(const QStringList& registers, const QStringList& members, bool lsb_to_msb,
                               QStringList* codes);

// The group's member names in row order, without their ":" prefixes.
QStringList karv_group_members(KARV_TX_MANAGER* manager, int group);

// "<machine's last name>_table", numbered " (n)" past a name the session's tables or taken hold.
QString karv_state_machine_table_name(const QString& machine, const WEND_DATA_MNEMONICS* tables,
                                      const QStringList& taken = QStringList());

// Taps the machine's registers as one group in the design's order, read least significant
// first; its row, -1 when nothing was inserted.
int karv_insert_state_machine(KARV_TX_MANAGER* manager, KARV_DATABASE_MANAGER& database, const QString& machine,
                              WEND_DATA_WIRE_TAP_MODE tap);

// Gives the group the table of the machine's state codes as the group reads them. States
// that cannot be entries are left out with a warning; false when no table was made.
bool karv_make_state_machine_table(KARV_TX_MANAGER* manager, KARV_DATABASE_MANAGER& database,
                                   const QString& machine, int group, const QString& table);
