// One user option of a plug-in table, as the option dialog edits it.
#pragma once

#include <QByteArray>
#include <QString>

struct KARV_PLUGIN_USER_OPTION {
    QString name;
    QString description;
    QString type;        // "number", "file", anything else a text
    QByteArray value;    // the current setting
    QByteArray message;  // receives the plug-in's answer to the setting
};
