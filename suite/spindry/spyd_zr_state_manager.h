#pragma once

// State of the fast recompile tool for the open project.
class SPYD_ZR_STATE_MANAGER
{
public:
    // The device family supports the fast recompile flow: false unless the simulated
    // environment says "zentrel on". The flag asks to report a failure; nothing fails here.
    static bool is_family_supported_by_zentrel(bool report);
};
