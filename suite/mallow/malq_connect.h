// Signal connection by signature text that reports a failed connection instead of
// silently leaving a command dead.
#pragma once

#include <Qt>

class QObject;

// Connects like QObject::connect with SIGNAL()/SLOT() texts. A connection that cannot be
// made (unknown signal or slot, incompatible arguments) is reported on the standard error
// stream with both signatures; the result says whether the connection exists.
bool malq_safe_connect(const QObject* sender, const char* signal, const QObject* receiver, const char* method,
                       Qt::ConnectionType type = Qt::AutoConnection);
