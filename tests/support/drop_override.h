// Root writes into a read-only folder unless the thread gives up its override of permissions;
// this thread does so while the object lives, for itself and the programs it starts, and has
// it back afterwards. Unlike a switch to another user, it leaves every folder on the way
// reachable, wherever the checkout and the test's own folder live.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>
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
        m_meaningful = m_dropped;
        if (!m_dropped)
            return;
        // A program the thread starts would take them back at its start, as root's programs
        // get every capability: not while the thread's securebits say no (this takes
        // CAP_SETPCAP; unlike leaving the bounding set, it is undone at the end).
        const int bits = ::prctl(PR_GET_SECUREBITS, 0, 0, 0, 0);
        if (bits >= 0 && (bits & SECBIT_NOROOT) == 0 &&
            ::prctl(PR_SET_SECUREBITS, static_cast<unsigned long>(bits | SECBIT_NOROOT), 0, 0, 0) == 0) {
            m_saved_bits = bits;
            m_reaches_programs = true;
        } else {
            m_reaches_programs = bits >= 0 && (bits & SECBIT_NOROOT) != 0;
        }
    }
    ~DROP_OVERRIDE()
    {
        if (m_saved_bits >= 0)
            ::prctl(PR_SET_SECUREBITS, static_cast<unsigned long>(m_saved_bits), 0, 0, 0);
        if (m_dropped) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            ::syscall(SYS_capset, &header, m_saved);
        }
    }
    DROP_OVERRIDE(const DROP_OVERRIDE&) = delete;
    DROP_OVERRIDE& operator=(const DROP_OVERRIDE&) = delete;

    // Runs BODY(drop) in a new thread that gives up the override, and waits for it: the
    // caller's thread is never without its override, even for a moment.
    template <class BODY>
    static void in_own_thread(BODY&& body)
    {
        std::thread([&body] {
            const DROP_OVERRIDE drop;
            body(drop);
        }).join();
    }

    // The thread itself meets folders' modes.
    bool meaningful() const { return m_meaningful; }
    // So do the programs it starts.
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
    __user_cap_data_struct m_saved[2] = {};
    bool m_dropped = false;
    bool m_meaningful = false;
    bool m_reaches_programs = false;
    int m_saved_bits = -1;
};
