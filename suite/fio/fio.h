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

// Why a file named from outside is refused; each text follows the file's name in a message.
extern const char FIO_CANNOT_BE_READ[];     // "cannot be read"
extern const char FIO_CANNOT_BE_WRITTEN[];  // "cannot be written"
extern const char FIO_NOT_REGULAR[];        // "is not a regular file"
extern const char FIO_TOO_LARGE[];          // "is too large"

// Opens a file named from outside (a dialog, a script, a command line, another file) for
// reading. Anything but a regular file (a folder, a pipe, a socket, a device) is refused
// before it is opened and again on the opened descriptor, so a file swapped in between is
// refused too, and a pipe never blocks; so is a file larger than max_bytes. Answers the
// descriptor (blocking reads, closed on exec) and, when size is given, the file's size;
// -1 with reason set to one of the texts above (errno tells why a file cannot be read).
int fio_open_regular_file(const std::string& path, std::uint64_t max_bytes, std::string* reason,
                          std::uint64_t* size = nullptr);

// Reads a regular file of at most max_bytes into out through fio_open_regular_file; should
// it grow while read, out holds max_bytes + 1 bytes so the caller sees it is over its limit.
// On false, reason holds one of the texts above and out is empty.
bool fio_read_regular_file(const std::string& path, std::size_t max_bytes, std::string* out, std::string* reason);
// True for a path that names a regular file (after links); never opens it.
bool fio_is_regular_file(const std::string& path);

// True when a writer may put a file at path: nothing is there yet, or a regular file
// (after links). Otherwise reason holds FIO_NOT_REGULAR, for a writer that replaces the
// file through a temporary and would otherwise put a file where a pipe or device was.
bool fio_is_write_target(const std::string& path, std::string* reason);
// Opens path for writing, made when missing and emptied when a regular file. A target
// that is not a regular file is refused before a byte is written, on the name and again
// on the opened descriptor, without blocking on a pipe. -1 with reason set on failure.
int fio_open_write_target(const std::string& path, std::string* reason);
// Writes all of data, going on after short writes; false on any failure (a full device
// or disk), which the caller reports.
bool fio_write_all(int fd, const void* data, std::size_t size);
// Closes a descriptor written through; false when the last data could not be stored.
bool fio_close_written(int fd);

// For tests only: called with the path after a file was checked by name and before it
// is opened, to swap or remove it in that moment. Null to stop.
void fio_set_before_open_hook(void (*hook)(const char* path));

// A path text. Comparison and the relative form work on the full path: made
// absolute against the current folder and resolved as the file system finds it (the
// links of its folders followed before a ".." goes up, "." parts and doubled slashes
// removed), the last name kept as given. Letter case counts.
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

    // Whether both name one file as the file system sees it, however each is spelled
    // ("./", "../", relative, through a link): one file (device and inode) when both are
    // there; when neither is, the same real folder (after links) and name. False when only
    // one is there, or either is empty.
    bool is_same_file(const FIO_PATH& other) const;

private:
    std::string m_path;
};

// The file a path typed or given by a script names, as FIO_PATH::get_full_path finds it: a
// relative path is taken in folder (the current folder when folder is empty).
std::string fio_full_path(const std::string& path, const std::string& folder = std::string());

#endif
