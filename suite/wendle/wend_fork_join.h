#pragma once

// oneTBB's scheduler is not built for ThreadSanitizer, which then cannot see that a task runs
// after the code that spawned it and before the wait for it returns. These marks say so, in
// sanitized builds only: the spawning thread releases a mark each task acquires first, and
// each task releases a mark the waiting thread acquires after the wait.
#if defined(__SANITIZE_THREAD__)
#define WEND_FORK_JOIN_MARKS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define WEND_FORK_JOIN_MARKS 1
#endif
#endif
#if defined(WEND_FORK_JOIN_MARKS)
#include <sanitizer/tsan_interface.h>
#endif

namespace wend_fork_join {

inline void release(void* mark)
{
#if defined(WEND_FORK_JOIN_MARKS)
    __tsan_release(mark);
#else
    (void)mark;
#endif
}

inline void acquire(void* mark)
{
#if defined(WEND_FORK_JOIN_MARKS)
    __tsan_acquire(mark);
#else
    (void)mark;
#endif
}

} // namespace wend_fork_join
