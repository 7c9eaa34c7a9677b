/*
 * Keeps one process-wide flag, atomic so that threads may share it.
 */
#include "fibber.h"

#include <atomic>

namespace {
std::atomic<bool> g_regtest_mode{false};
}

bool tst_is_regtest_mode()
{
    return g_regtest_mode.load();
}

void tst_set_regtest_mode(bool on)
{
    g_regtest_mode.store(on);
}
