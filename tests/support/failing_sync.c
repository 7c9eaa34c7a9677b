/* Preloaded into a program under test: every data sync fails as on a full disk. */
#include <errno.h>

int fdatasync(int fd)
{
    (void)fd;
    errno = ENOSPC;
    return -1;
}
