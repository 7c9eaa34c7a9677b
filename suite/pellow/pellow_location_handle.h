// How scripts hold a location: a handle of the Tcl wrapper naming a holder of it.
#ifndef PELLOW_LOCATION_HANDLE_H
#define PELLOW_LOCATION_HANDLE_H

#include <memory>

#include "pellow_location.h"
#include "tesl.h"

#define MSG_LOCATION_HANDLE_TYPE "MSG_LOCATION_SCHEMA"

class MSG_LOCATION_HANDLE : public TESL_HANDLE_TARGET {
public:
    explicit MSG_LOCATION_HANDLE(MSG_LOCATION_SCHEMA* location) : m_location(location) {}
    ~MSG_LOCATION_HANDLE() = default;
    MSG_LOCATION_HANDLE(const MSG_LOCATION_HANDLE&) = delete;
    MSG_LOCATION_HANDLE& operator=(const MSG_LOCATION_HANDLE&) = delete;

    MSG_LOCATION_SCHEMA* get() const { return m_location.get(); }
    // Hands the location to the caller.
    MSG_LOCATION_SCHEMA* release() { return m_location.release(); }

private:
    std::unique_ptr<MSG_LOCATION_SCHEMA> m_location;
};

#endif
