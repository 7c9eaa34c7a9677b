/*
 * Wraps the text-based QObject::connect and turns its outcome into a bool.
 */
#include "malq_connect.h"

#include <QObject>
#include <cstdio>

bool malq_safe_connect(const QObject* sender, const char* signal, const QObject* receiver, const char* method,
                       Qt::ConnectionType type)
{
    if (sender && receiver && signal && method && QObject::connect(sender, signal, receiver, method, type)) {
        return true;
    }
    // Passing a null pointer to %s is undefined, hence the replacement texts.
    std::fprintf(stderr, "mallow: cannot connect %s to %s\n", signal ? signal : "(null)", method ? method : "(null)");
    return false;
}
