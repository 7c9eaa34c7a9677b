// File finding and path texts.
#ifndef FIO_H
#define FIO_H

#include <cstddef>
#include <cstdint>
#include <string>

struct FIO_FIND_DATA {
    std::string name;  // file name only, without its folder
    bool is_directory = false;
};

class FIO_PATH;

class FIO_FILE_SYSTEM {
public:
    // Deletes the file (a link itself, never what it points to); false when it cannot.
    static bool remove(const FIO_PATH& path);

    // Searches the folder of `pattern` for names that match its last part,
    // where '*' stands for any run of characters and '?' for one character
    // (every other character, '[' included, stands for itself; letter case
    // counts). Results come in byte order of their names; "." and ".." are
    // left out. findfirst answers a handle and the first match, or -1 when
    // nothing matches or the folder cannot be read; findnext answers 0 and the
    // next match, or -1 at the end. findclose frees the handle (0, or -1 for
    // an unknown handle).
    static std::intptr_t findfirst(const char* pattern, FIO_FIND_DATA* data);
    static int findnext(std::intptr_t handle, FIO_FIND_DATA* data);
    static int findclose(std::intptr_t handle);

    // True for the name matching rule above.
    static bool matches(const char* pattern, const char* name);

    // True when something (a file, a folder, ...) is found under the path, after links.
    static bool exists(const char* path);
};

// Reads at most max_bytes + 1 bytes of a regular file into out, so a caller sees that a
// file is larger than its limit. Anything else (a pipe, a device, a folder) is refused
// before a byte is read: a pipe without a writer never blocks the reader. On false,
// reason holds "cannot be read" or "is not a regular file".
bool fio_read_regular_file(const std::string& path, std::size_t max_bytes, std::string* out, std::string* reason);
// True for a path that names a regular file (after links); never opens it.
bool fio_is_regular_file(const std::string& path);

// A path text. Comparison and the relative form work on the full path: made
// absolute against the current folder, with "." and ".." parts and doubled
// slashes removed. Letter case counts.
class FIO_PATH {
public:
    FIO_PATH() = default;
    FIO_PATH(const char* path);
    FIO_PATH(const std::string& path);

    const std::string& get_string() const { return m_path; }
    bool is_empty() const { return m_path.empty(); }

    // The full path; empty for an empty path.
    std::string get_full_path() const;

    // This path relative to the folder `base` ("sub/file.lmq", "../x.lmq";
    // "." for the folder itself). The full path when no relative form exists.
    std::string get_relative_to(const FIO_PATH& base) const;

    bool operator==(const FIO_PATH& other) const;
    bool operator!=(const FIO_PATH& other) const { return !(*this == other); }

private:
    std::string m_path;
};

#endif
