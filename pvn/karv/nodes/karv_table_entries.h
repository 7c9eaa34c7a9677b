// Which states of a design's state machine can become entries of its mnemonic table.
#pragma once

#include <QStringList>

// Keeps the states that can become entries of a mnemonic table `width` bits wide: a name,
// one not taken by an earlier state, and a pattern of exactly width 0s and 1s. The names
// of the others (quoted, "" for a missing one) go to left_out.
void karv_keep_table_entries(int width, QStringList* names, QStringList* patterns, QStringList* left_out);
