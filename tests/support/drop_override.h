// Root writes into a read-only folder unless the thread gives up its override of permissions;
// this thread does so while the object lives. Unlike a switch to another user, it leaves every
// folder on the way reachable, wherever the checkout and the test's own folder live.
#pragma once

#include <initializer_list>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

class DROP_OVERRIDE {
public:
    DROP_OVERRIDE()
    {
        if (::geteuid() != 0) {
            m_meaningful = m_reaches_programs = true;
            return;
        }
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, m_saved) != 0)
            return;
        __user_cap_data_struct dropped[2] = {m_saved[0], m_saved[1]};
        const unsigned overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
        dropped[0].effective &= ~overrides;
        dropped[0].inheritable &= ~overrides;
        m_dropped = ::syscall(SYS_capset, &header, dropped) == 0;
        // A program the thread starts would take them back at its start: they leave the
        // thread's bounding set for good (the thread itself may still raise them again).
        bool bounded = true;
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0 && ::prctl(PR_CAPBSET_READ, cap, 0, 0, 0) != 0)
                bounded = false;
        m_meaningful = m_dropped;
        m_reaches_programs = m_dropped && bounded;
    }
    ~DROP_OVERRIDE()
    {
        if (m_dropped) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            ::syscall(SYS_capset, &header, m_saved);
        }
    }
    DROP_OVERRIDE(const DROP_OVERRIDE&) = delete;
    DROP_OVERRIDE& operator=(const DROP_OVERRIDE&) = delete;

    // The thread itself meets folders' modes.
    bool meaningful() const { return m_meaningful; }
    // So do the programs it starts (dropping from the bounding set takes CAP_SETPCAP).
    bool reaches_programs() const { return m_reaches_programs; }

private:
    __user_cap_data_struct m_saved[2] = {};
    bool m_dropped = false;
    bool m_meaningful = false;
    bool m_reaches_programs = false;
};
