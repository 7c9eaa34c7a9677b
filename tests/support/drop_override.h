// Root writes into a read-only folder unless the thread gives up its override of permissions;
// this thread does so while the object lives, and has it back afterwards. Unlike a switch to
// another user, it leaves every folder on the way reachable, wherever the checkout and the
// test's own folder live. Programs the thread starts would take the override back at their
// start: in_own_thread also takes it from them, which lasts the thread's life, so it is done
// in a thread of its own and never in a test's main thread.
#pragma once

#include <fcntl.h>
#include <initializer_list>
#include <linux/capability.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

class DROP_OVERRIDE {
public:
    DROP_OVERRIDE() : DROP_OVERRIDE(false) {}
    ~DROP_OVERRIDE()
    {
        if (m_dropped) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            ::syscall(SYS_capset, &header, m_saved);
        }
    }
    DROP_OVERRIDE(const DROP_OVERRIDE&) = delete;
    DROP_OVERRIDE& operator=(const DROP_OVERRIDE&) = delete;

    // Runs BODY(drop) in a new thread that gives up the override for itself and the programs
    // it starts, and waits for it: the caller's thread, and the programs it starts, keep theirs.
    template <class BODY>
    static void in_own_thread(BODY&& body)
    {
        std::thread([&body] {
            const DROP_OVERRIDE drop(true);
            body(drop);
        }).join();
    }

    // The thread itself meets folders' modes.
    bool meaningful() const { return m_meaningful; }
    // So do the programs it starts (in_own_thread alone; dropping them from the bounding set
    // takes CAP_SETPCAP).
    bool reaches_programs() const { return m_reaches_programs; }
    // And PROGRAM is one it can start and read: root without its override may not, where a
    // folder on the way is closed to it (another user's checkout in a home of mode 700).
    bool reaches(const std::string& program) const
    {
        if (::geteuid() != 0)
            return true;
        return m_reaches_programs && ::faccessat(AT_FDCWD, program.c_str(), R_OK | X_OK, AT_EACCESS) == 0;
    }

private:
    explicit DROP_OVERRIDE(bool programs_too)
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
        m_meaningful = m_dropped;
        if (!programs_too || !m_dropped)
            return;
        // They leave the thread's bounding set for good (the thread itself may still raise them
        // again).
        bool bounded = true;
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0 && ::prctl(PR_CAPBSET_READ, cap, 0, 0, 0) != 0)
                bounded = false;
        m_reaches_programs = bounded;
    }

    __user_cap_data_struct m_saved[2] = {};
    bool m_dropped = false;
    bool m_meaningful = false;
    bool m_reaches_programs = false;
};
