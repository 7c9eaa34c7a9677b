#pragma once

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
    return session->change_value(old, now, [field](const VALUE& value) {
        *field = value;
        return true;
    });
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
