// The node group a plug-in table asks for: which list it goes to, its names and members.
#pragma once

#include <QString>
#include <QStringList>

struct KARV_PLUGIN_TABLE_NODES {
    bool is_setup_table = false;  // setup tables go to the trigger, data tables to the signal set
    QString group_name;
    QString short_name;
    QStringList node_names;    // member 0 first
    QStringList node_aliases;  // in the same order; a null string for none
};
