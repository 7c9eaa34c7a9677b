#pragma once

#include "wend_tx_instance.h"
#include "wend_tx_session.h"

#include <string>
#include <utility>

// Sets one stored field as an undoable change of the session; false when the value is the
// old one or not valid.
template <class VALUE>
bool wend_change_field(WEND_TX_SESSION* session, VALUE* field, const VALUE& now, bool valid = true)
{
    if (!valid)
        return false;
    // A copy: the field itself changes before the old value is recorded.
    const VALUE old = *field;
    return session->change_value(
        old, now,
        [field](const VALUE& value) {
            *field = value;
            return true;
        },
        field);
}

// The same for a change of one instance's records: the session learns where it was made.
template <class VALUE, class APPLY>
bool wend_change_value(WEND_TX_INSTANCE* instance, const VALUE& old, const VALUE& now, APPLY apply)
{
    const WEND_TX_SESSION::TOUCHING touching(instance->get_session(), instance->get_data_instance());
    return instance->get_session()->change_value(old, now, apply);
}

inline void wend_record_change(WEND_TX_INSTANCE* instance, std::function<void()> undo, std::function<void()> redo)
{
    const WEND_TX_SESSION::TOUCHING touching(instance->get_session(), instance->get_data_instance());
    instance->get_session()->record_change(std::move(undo), std::move(redo));
}

template <class VALUE>
bool wend_change_field(WEND_TX_INSTANCE* instance, VALUE* field, const VALUE& now, bool valid = true)
{
    const WEND_TX_SESSION::TOUCHING touching(instance->get_session(), instance->get_data_instance());
    return wend_change_field(instance->get_session(), field, now, valid);
}

// Sets a node name and its post-fitting flag as one change, so one undo brings both back.
inline bool wend_change_node(WEND_TX_SESSION* session, std::string* name, bool* post_fitting, const char* new_name,
                             bool new_post_fitting)
{
    using NODE = std::pair<std::string, bool>;
    return session->change_value(NODE(*name, *post_fitting), NODE(new_name ? new_name : "", new_post_fitting),
                                 [name, post_fitting](const NODE& node) {
                                     *name = node.first;
                                     *post_fitting = node.second;
                                     return true;
                                 });
}

// Sets a stored verdict of a check: kept with the document, but not an edit of it.
inline bool wend_set_verdict(bool* field, bool now)
{
    if (*field == now)
        return false;
    *field = now;
    return true;
}
