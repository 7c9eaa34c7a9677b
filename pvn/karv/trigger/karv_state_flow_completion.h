// What may come next at the text cursor of a state-flow editor: pure functions over the text
// and the trigger's names.
#pragma once

#include <QString>
#include <QStringList>

#include "trigger/karv_state_flow_names.h"

class KARV_TX_MANAGER;

enum KARV_DISPLAY_TYPE {
    KARV_DISPLAY_TYPE_ONE_WINDOW_PER_STATE = 1,
    KARV_DISPLAY_TYPE_ALL_STATES_IN_ONE_WINDOW = 16,
};

// Bits: 1 narrow to the word being typed (names one by one), 16 the next tokens with the
// names folded into their category; 17 both.
enum KARV_RESOURCE_TYPE {
    KARV_RESOURCE_TYPE_EXPANDED = 1,
    KARV_RESOURCE_TYPE_COLLAPSED = 16,
};

// The entry point of the editor: names read from the manager for the instance.
QStringList karv_get_completion_list(const QString& prefix, const QString& full_text, const KARV_TX_MANAGER* manager,
                                     int instance, int display_type, int resource_type);
QStringList karv_get_completion_list(const QString& prefix, const QString& full_text,
                                     const KARV_STATE_FLOW_NAMES& names, int display_type, int resource_type);

QStringList karv_tokenize(const QString& text);
// The whole token under or just before the cursor.
QString karv_get_current_word(const QString& prefix, const QString& full_text);
// Appends the entries that may follow the tokens.
void karv_get_next_tokens(const QStringList& tokens, const KARV_STATE_FLOW_NAMES& names, int display_type,
                          int resource_type, QStringList* out);

bool karv_is_in_begin_end_block(const QStringList& tokens);
bool karv_can_follow_with_else(const QStringList& tokens);
bool karv_is_in_branch(const QStringList& tokens);
bool karv_is_used_in_state(const QStringList& tokens, const QString& word);
bool karv_is_used_in_branch(const QStringList& tokens, const QString& word);
bool karv_is_in_condition(const QStringList& tokens);
bool karv_is_state_begin(const QStringList& tokens);
