// Notifications between the suite's parts: message numbers are looked up by name, and every
// live target whose message map (or a base map) names a message gets it.
#pragma once

#include <cstdint>

class NTFQ_NOTIFY_TARGET;

typedef bool (*NTFQ_HANDLER_FN)(NTFQ_NOTIFY_TARGET* target, std::uint64_t data, bool flag);

struct NTFQ_MESSAGE_MAP_ENTRY {
    unsigned message;  // 0 ends the map
    NTFQ_HANDLER_FN handler;
};

struct NTFQ_MESSAGE_MAP {
    const NTFQ_MESSAGE_MAP* base;
    const NTFQ_MESSAGE_MAP_ENTRY* entries;
};

class NTFQ_NOTIFY_TARGET {
public:
    NTFQ_NOTIFY_TARGET();
    virtual ~NTFQ_NOTIFY_TARGET();
    NTFQ_NOTIFY_TARGET(const NTFQ_NOTIFY_TARGET&) = delete;
    NTFQ_NOTIFY_TARGET& operator=(const NTFQ_NOTIFY_TARGET&) = delete;

    // Runs the handler the map names for the message; false when none does.
    virtual bool on_ntfq_notify(unsigned message, std::uint64_t data, bool flag);
    // The base map is empty.
    virtual const NTFQ_MESSAGE_MAP* get_message_map() const;
};

// The number of a message name; the same name always gives the same non-zero number.
unsigned ntfq_get_message(const char* name);
// Hands the message to every live target; the number of targets that handled it.
int ntfq_notify_all(unsigned message, std::uint64_t data, bool flag);
