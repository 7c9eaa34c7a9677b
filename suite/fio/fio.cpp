/*
 * Finds files by wildcard, resolves and compares path texts, and opens, reads and writes files
 * that must be regular. A search takes a sorted snapshot of its matches and keeps it in a
 * mutex-guarded table under a handle, which serves the later calls until it is closed. The openers
 * check the name and then the opened descriptor, since the file may change in between. A writer
 * opens the target, writes its data and ends with the syncing close, whose result tells whether
 * the data was stored.
 */
#include "fio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The matches of one search, with next as the index of the entry to hand out.
struct FIND_STATE {
    std::vector<FIO_FIND_DATA> entries;
    std::size_t next = 0;
};

// Guards both the search table and the handle counter.
std::mutex g_mutex;
std::map<std::intptr_t, FIND_STATE> g_searches;
// Raised before each use, so handles start at 1, clear of the -1 that reports failure, and the
// number of a closed search is not given out again.
std::intptr_t g_last_handle = 0;

bool match_from(const char* p, const char* n)
{
    // Iterative wildcard match with one backtrack point per '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n) {
        // Tested before the literal compare, so that a '*' in the name itself does not use up the
        // pattern's star.
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p == '?' || *p == *n) {
            ++p;
            ++n;
        } else if (star) {
            // On a mismatch the last '*' takes in one more character and matching restarts behind
            // it. For "*ab" on "aab" the star first matches nothing, 'b' then fails against the
            // second 'a', the star takes the first 'a' and the rest fits.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up: leftover stars match nothing, while any other leftover character means
    // the name was too short.
    while (*p == '*')
        ++p;
    return *p == '\0';
}
}

bool FIO_FILE_SYSTEM::matches(const char* pattern, const char* name)
{
    return pattern && name && match_from(pattern, name);
}

std::intptr_t FIO_FILE_SYSTEM::findfirst(const char* pattern, FIO_FIND_DATA* data)
{
    if (!pattern || !*pattern || !data)
        return -1;
    const std::string text = pattern;
    const auto slash = text.rfind('/');
    // The slash is kept so that a pattern such as "/x*" searches the root and not an empty folder
    // name.
    const std::string folder = slash == std::string::npos ? std::string(".") : text.substr(0, slash + 1);
    const std::string name_pattern = slash == std::string::npos ? text : text.substr(slash + 1);
    if (name_pattern.empty())
        return -1;

    FIND_STATE state;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return -1;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            return -1;
        const std::string name = it->path().filename().string();
        if (!matches(name_pattern.c_str(), name.c_str()))
            continue;
        // When the type cannot be found out, the entry is listed as no directory and the search
        // goes on.
        std::error_code type_ec;
        state.entries.push_back({name, it->is_directory(type_ec)});
    }
    // No handle is made for an empty result, so there is nothing to close after -1.
    if (state.entries.empty())
        return -1;
    // The directory iterator promises no order, so the names are sorted here.
    std::sort(state.entries.begin(), state.entries.end(),
              [](const FIO_FIND_DATA& a, const FIO_FIND_DATA& b) { return a.name < b.name; });

    *data = state.entries.front();
    // The first entry goes out together with the handle, so findnext starts at the second.
    state.next = 1;
    // The folder was read without the lock; only the table and the counter need it.
    std::lock_guard<std::mutex> lock(g_mutex);
    const std::intptr_t handle = ++g_last_handle;
    g_searches.emplace(handle, std::move(state));
    return handle;
}

int FIO_FILE_SYSTEM::findnext(std::intptr_t handle, FIO_FIND_DATA* data)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto found = g_searches.find(handle);
    if (found == g_searches.end() || !data)
        return -1;
    FIND_STATE& state = found->second;
    // The state stays in the table at the end, so further calls keep answering -1 until findclose
    // frees it.
    if (state.next >= state.entries.size())
        return -1;
    *data = state.entries[state.next++];
    return 0;
}

int FIO_FILE_SYSTEM::findclose(std::intptr_t handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_searches.erase(handle) == 1 ? 0 : -1;
}

FIO_PATH::FIO_PATH(const char* path) : m_path(path ? path : "") {}

FIO_PATH::FIO_PATH(const std::string& path) : m_path(path) {}

std::string FIO_PATH::get_full_path() const
{
    if (m_path.empty())
        return std::string();
    std::error_code ec;
    fs::path full = fs::absolute(fs::path(m_path), ec);
    // If no absolute form can be made, the text goes on as given.
    if (ec)
        full = fs::path(m_path);
    std::string text = full.string();
    // With a trailing slash filename() would be empty and the last name could not be kept apart; a
    // lone "/" stays.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    // As the system finds it: its folder through links, a link before a "..", the name kept
    // (a file not written yet, or a link the user named, keeps the name given).
    full = fs::path(text);
    const fs::path name = full.filename();
    // A last part of "." or ".." is no name to keep, so such a path is resolved as a whole.
    // Otherwise, with /a/link pointing to /b, "/a/link/f" has its folder resolved to "/b" and
    // becomes "/b/f".
    const bool named = !name.empty() && name != "." && name != "..";
    fs::path resolved = fs::weakly_canonical(named ? full.parent_path() : full, ec);
    // When the folder cannot be resolved, as in a loop of links, the path is only tidied as text.
    if (ec)
        return full.lexically_normal().string();
    if (named)
        resolved /= name;
    return resolved.string();
}

std::string fio_full_path(const std::string& path, const std::string& folder)
{
    if (path.empty() || path.front() == '/' || folder.empty())
        return FIO_PATH(path).get_full_path();
    return FIO_PATH(folder + '/' + path).get_full_path();
}

std::string FIO_PATH::get_relative_to(const FIO_PATH& base) const
{
    const std::string full = get_full_path();
    const std::string base_full = base.get_full_path();
    if (full.empty() || base_full.empty())
        return full;
    // Works on the texts alone, which is why both sides were resolved first: "/a/b/f" against
    // "/a/c" gives "../b/f".
    const fs::path relative = fs::path(full).lexically_relative(fs::path(base_full));
    return relative.empty() ? full : relative.string();
}

bool FIO_PATH::operator==(const FIO_PATH& other) const
{
    // The last name is not followed, so a link and the file it points to differ here, while
    // is_same_file takes them as one.
    return get_full_path() == other.get_full_path();
}

bool FIO_PATH::is_same_file(const FIO_PATH& other) const
{
    if (m_path.empty() || other.m_path.empty())
        return false;
    struct stat mine {}, theirs {};
    const bool has_mine = ::stat(m_path.c_str(), &mine) == 0;
    const bool has_theirs = ::stat(other.m_path.c_str(), &theirs) == 0;
    // Inode numbers repeat across file systems, so the device has to match as well.
    if (has_mine || has_theirs)
        return has_mine && has_theirs && mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
    // Not written yet: the part that is there resolved, the rest as spelled.
    auto key = [](const FIO_PATH& path) {
        std::error_code ec;
        const fs::path real = fs::weakly_canonical(fs::path(path.get_full_path()), ec);
        return ec ? path.get_full_path() : real.string();
    };
    return key(*this) == key(other);
}

const char FIO_CANNOT_BE_READ[] = "cannot be read";
const char FIO_CANNOT_BE_WRITTEN[] = "cannot be written";
const char FIO_NOT_REGULAR[] = "is not a regular file";
const char FIO_TOO_LARGE[] = "is too large";

namespace {
std::atomic<void (*)(const char*)> g_before_open{nullptr};

void before_open(const std::string& path)
{
    // Loaded once into a local, so a hook cleared by another thread in the meantime is not called
    // through null.
    if (auto hook = g_before_open.load())
        hook(path.c_str());
}

int fail_open(int fd, std::string* reason, const char* text)
{
    // The caller may still tell the system's reason from errno.
    const int saved = errno;
    if (fd >= 0)
        ::close(fd);
    *reason = text;
    errno = saved;
    return -1;
}

// The descriptor was opened without blocking only to get past a pipe's open.
bool make_blocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}
}  // namespace

void fio_set_before_open_hook(void (*hook)(const char* path))
{
    g_before_open = hook;
}

void fio_run_before_open_hook(const std::string& path)
{
    before_open(path);
}

int fio_open_regular_file(const std::string& path, std::uint64_t max_bytes, std::string* reason, std::uint64_t* size)
{
    struct stat info {};
    // The name is checked before the open because opening a pipe or a device can already have an
    // effect on it.
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return fail_open(-1, reason, FIO_CANNOT_BE_READ);
    if (!S_ISREG(info.st_mode))
        return fail_open(-1, reason, FIO_NOT_REGULAR);
    if (static_cast<std::uint64_t>(info.st_size) > max_bytes)
        return fail_open(-1, reason, FIO_TOO_LARGE);
    before_open(path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail_open(-1, reason, FIO_CANNOT_BE_READ);
    // From here on the answers come from the descriptor, which stays with one file even if the
    // name is given to another.
    if (::fstat(fd, &info) != 0)
        return fail_open(fd, reason, FIO_CANNOT_BE_READ);
    if (!S_ISREG(info.st_mode))
        return fail_open(fd, reason, FIO_NOT_REGULAR);
    if (static_cast<std::uint64_t>(info.st_size) > max_bytes)
        return fail_open(fd, reason, FIO_TOO_LARGE);
    if (!make_blocking(fd))
        return fail_open(fd, reason, FIO_CANNOT_BE_READ);
    if (size)
        *size = static_cast<std::uint64_t>(info.st_size);
    return fd;
}

bool fio_read_regular_file(const std::string& path, std::size_t max_bytes, std::string* out, std::string* reason)
{
    out->clear();
    std::uint64_t size = 0;
    const int fd = fio_open_regular_file(path, max_bytes, reason, &size);
    if (fd < 0)
        return false;
    // Memory follows the file's size; a file that grows meanwhile stops one byte past the limit.
    const std::size_t limit = max_bytes + 1;
    // The spare byte leaves room for the read that sees the end of the file, so a file of
    // unchanged size never makes the buffer grow.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == text.size()) {
            // A full buffer at the limit already shows that the file is too large. Below it the
            // buffer doubles and adds 4096, capped at the limit: with max_bytes 10000, 100 bytes
            // grow to 4296 and then to 10001.
            if (text.size() >= limit)
                break;
            text.resize(std::min(limit, text.size() * 2 + 4096));
        }
        const ssize_t got = ::read(fd, &text[length], text.size() - length);
        // A signal that interrupts the read before any byte has arrived is no failure, so the read
        // is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            *reason = FIO_CANNOT_BE_READ;
            return false;
        }
        if (got == 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // Cuts off the zero bytes that no read has filled.
    text.resize(length);
    *out = std::move(text);
    return true;
}

bool fio_is_regular_file(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool fio_is_write_target(const std::string& path, std::string* reason)
{
    struct stat info {};
    if (path.empty()) {
        *reason = FIO_CANNOT_BE_WRITTEN;
        return false;
    }
    // Any failure of stat passes as a file still to be made; a folder that is missing or closed to
    // the caller shows up when the writer makes its file.
    if (::stat(path.c_str(), &info) != 0)
        return true;
    if (!S_ISREG(info.st_mode)) {
        *reason = FIO_NOT_REGULAR;
        return false;
    }
    return true;
}

int fio_open_write_target(const std::string& path, std::string* reason)
{
    if (!fio_is_write_target(path, reason))
        return -1;
    before_open(path);
    // Not emptied on open: only once the descriptor is known to be a regular file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    // Opening a pipe for writing without blocking fails with ENXIO when nobody has it open for
    // reading, so that error is reported as not a regular file.
    if (fd < 0)
        return fail_open(-1, reason, errno == ENXIO ? FIO_NOT_REGULAR : FIO_CANNOT_BE_WRITTEN);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail_open(fd, reason, FIO_CANNOT_BE_WRITTEN);
    if (!S_ISREG(info.st_mode))
        return fail_open(fd, reason, FIO_NOT_REGULAR);
    // An empty file is not cut: on some file systems a cut to nothing makes the close wait
    // for the written data to be placed on disk.
    if ((info.st_size != 0 && ::ftruncate(fd, 0) != 0) || !make_blocking(fd))
        return fail_open(fd, reason, FIO_CANNOT_BE_WRITTEN);
    return fd;
}

bool fio_write_all(int fd, const void* data, std::size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, at, size);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that takes nothing counts as a failure too; otherwise the loop might not end.
        if (put <= 0)
            return false;
        at += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool fio_close_written(int fd)
{
    // EINVAL says that the descriptor does not support syncing, not that data was lost. errno is
    // read here, before close can change it.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    // close comes first in the test so that the descriptor is released even after a failed sync.
    return ::close(fd) == 0 && synced;
}

bool FIO_FILE_SYSTEM::remove(const FIO_PATH& path)
{
    return !path.is_empty() && ::unlink(path.get_string().c_str()) == 0;
}

bool FIO_FILE_SYSTEM::exists(const char* path)
{
    struct stat info;
    // stat follows links, so a link whose target is missing counts as not there.
    return path != nullptr && *path != '\0' && ::stat(path, &info) == 0;
}
