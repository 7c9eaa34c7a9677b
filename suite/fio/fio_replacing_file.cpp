#include "fio_replacing_file.h"

#include "fio.h"
#include "fio_quote.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

// The before-open hook of fio.cpp, for tests that swap the target at that moment.
void fio_run_before_open_hook(const std::string& path);

namespace {
std::atomic<int (*)(int)> g_sync_hook{nullptr};
std::atomic<unsigned> g_serial{0};

int sync_data(int fd)
{
    if (auto hook = g_sync_hook.load())
        return hook(fd);
    int result;
    do
        result = ::fdatasync(fd);
    while (result != 0 && errno == EINTR);
    return result;
}

std::string folder_of(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden name beside the file, short enough for any name the file has; open() adds a
// random part and ".part".
std::string temporary_base(const std::string& path)
{
    return "." + name_of(path).substr(0, 200) + ".";
}

// The file a chain of links ends at, which may not exist yet; false (errno) for a loop.
bool follow_links(const std::string& path, std::string* out)
{
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *out = at;
            return true;
        }
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(at.c_str(), &link[0], link.size());
        if (length < 0)
            return false;
        link.resize(static_cast<std::size_t>(length));
        at = !link.empty() && link[0] == '/' ? link : folder_of(at) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

// A file is changed by its user only when the user may write it: access() for the effective
// user, and, since root passes access() whatever the mode, at least one write bit set. A file
// without any write bit is protected on purpose, and a rename would get round that.
bool may_change(const std::string& path, const struct stat& info, int* error)
{
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        *error = errno;
        return false;
    }
    if ((info.st_mode & 0222) == 0) {
        *error = EACCES;
        return false;
    }
    return true;
}

// The temporaries of the file named `base` (".<name>.") that no writer holds any more: a
// writer locks its temporary until it is renamed or removed, so only those of a killed
// write can be locked here.
void remove_stale_temporaries(const std::string& folder, const std::string& base)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const int folder_fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // base, 12 hex digits, ".part": the names open() makes.
        if (name.size() != base.size() + 12 + 5 || name.compare(0, base.size(), base) != 0 ||
            name.compare(name.size() - 5, 5, ".part") != 0 ||
            name.find_first_not_of("0123456789abcdef", base.size()) != base.size() + 12)
            continue;
        const int fd = ::openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            (void)::unlinkat(folder_fd, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// The folder's entry of the rename is on disk once the folder is synced.
int sync_folder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int result = ::fsync(fd) == 0 || errno == EINVAL ? 0 : -1;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return result;
}
}  // namespace

void fio_set_sync_hook(int (*hook)(int fd))
{
    g_sync_hook = hook;
}

FIO_REPLACING_FILE::~FIO_REPLACING_FILE()
{
    cancel();
}

bool FIO_REPLACING_FILE::open(const std::string& target)
{
    cancel();
    m_failed = false;
    m_reason.clear();
    m_target = target;
    if (target.empty()) {
        fail_errno(ENOENT);
        return false;
    }
    if (!follow_links(target, &m_final)) {
        fail_errno(errno);
        return false;
    }
    struct stat info {};
    const bool exists = ::stat(m_final.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        fail(FIO_NOT_REGULAR);
        return false;
    }
    int error = 0;
    if (exists && !may_change(m_final, info, &error)) {
        fail_errno(error);
        return false;
    }
    fio_run_before_open_hook(m_final);
    const std::string folder = folder_of(m_final);
    const std::string base = temporary_base(m_final);
    const auto clock = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned long long tag = clock ^ (static_cast<unsigned long long>(::getpid()) << 20) ^
                                       (static_cast<unsigned long long>(g_serial.fetch_add(1)) * 0x9E3779B97F4A7C15ull);
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "%012llx", tag & 0xFFFFFFFFFFFFull);
        m_temporary = folder + "/" + base + suffix + ".part";
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        error = errno;
        m_temporary.clear();
        fail_errno(error);
        return false;
    }
    m_written = 0;
    m_sent = 0;
    // Held until the file is renamed or removed: a later write of the target leaves it be.
    (void)::flock(m_fd, LOCK_EX | LOCK_NB);
    // The new file takes the permissions of the one it replaces.
    if (exists)
        (void)::fchmod(m_fd, info.st_mode & 07777);
    return true;
}

bool FIO_REPLACING_FILE::write(const void* data, std::size_t size)
{
    if (m_failed || m_fd < 0) {
        if (!m_failed)
            fail_errno(EBADF);
        return false;
    }
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(m_fd, at, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write of nothing is a full device.
            fail_errno(put < 0 ? errno : ENOSPC);
            return false;
        }
        at += put;
        size -= static_cast<std::size_t>(put);
        m_written += static_cast<std::size_t>(put);
    }
    // Started, not waited for: the commit's flush tells of any failure.
    if (m_written - m_sent >= SEND_BYTES) {
        (void)::sync_file_range(m_fd, static_cast<off_t>(m_sent), static_cast<off_t>(m_written - m_sent),
                                SYNC_FILE_RANGE_WRITE);
        m_sent = m_written;
    }
    return true;
}

std::string FIO_REPLACING_FILE::message() const
{
    // The not-regular text follows the file's name.
    return "cannot write " + fio_quoted_file(m_target, "'") + ": " +
           (m_reason == FIO_NOT_REGULAR ? "it " + m_reason : m_reason);
}

void FIO_REPLACING_FILE::fail(const std::string& reason)
{
    if (m_failed)
        return;
    m_failed = true;
    m_reason = reason.empty() ? std::string(FIO_CANNOT_BE_WRITTEN) : reason;
}

void FIO_REPLACING_FILE::fail_errno(int error)
{
    fail(std::strerror(error != 0 ? error : EIO));
}

bool FIO_REPLACING_FILE::commit()
{
    if (m_fd < 0) {
        if (!m_failed)
            fail_errno(EBADF);
        return false;
    }
    if (!m_failed && sync_data(m_fd) != 0 && errno != EINVAL)
        fail_errno(errno);
    if (m_failed) {
        cancel();
        return false;
    }
    // A copy of the descriptor keeps the lock until the rename is done.
    const int fd = m_fd;
    m_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (::close(fd) != 0) {
        fail_errno(errno);
        cancel();
        return false;
    }
    // A pipe or device put there meanwhile stays: the new file never takes its place.
    struct stat info {};
    if (::stat(m_final.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        fail(FIO_NOT_REGULAR);
        cancel();
        return false;
    }
    if (::rename(m_temporary.c_str(), m_final.c_str()) != 0) {
        fail_errno(errno);
        cancel();
        return false;
    }
    m_temporary.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    remove_stale_temporaries(folder_of(m_final), temporary_base(m_final));
    if (sync_folder(folder_of(m_final)) != 0) {
        // The new file is in place; only its entry may not be on disk yet.
        fail_errno(errno);
        return false;
    }
    return true;
}

void FIO_REPLACING_FILE::cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

bool fio_replace_file(const std::string& target, const void* data, std::size_t size, std::string* reason)
{
    FIO_REPLACING_FILE file;
    const bool ok = file.open(target) && file.write(data, size) && file.commit();
    if (!ok && reason)
        *reason = file.reason();
    return ok;
}
