// The one way a file the user names is written: into a temporary beside it, then renamed
// over it, so the file on disk is always the earlier one or the new one whole.
#ifndef FIO_REPLACING_FILE_H
#define FIO_REPLACING_FILE_H

#include <cstddef>
#include <string>

// open() makes a new file in the folder of the file the target names (through symbolic
// links, so a link stays and the file it names is replaced). Everything is written into it,
// through write() or through the descriptor or path by another writer that then reports
// its own failure with fail(). What write() wrote goes to disk while the rest is written, so
// that commit()'s flush (fdatasync) waits for the last part alone; commit() then renames it over
// that file and syncs the folder. On any failure the new file is removed, the target is
// left as it was, and reason() holds the system's reason ("No space left on device").
// A target that is there but is no regular file (a folder, a pipe, a device) is refused,
// and so is a file the user may not write (no write permission for the effective user, or
// no write bit at all, which holds for root too): the rename would get round its protection.
// A successful commit removes the temporaries a killed write of the same file left.
// Destroyed without a commit, the new file is removed.
class FIO_REPLACING_FILE {
public:
    FIO_REPLACING_FILE() = default;
    ~FIO_REPLACING_FILE();
    FIO_REPLACING_FILE(const FIO_REPLACING_FILE&) = delete;
    FIO_REPLACING_FILE& operator=(const FIO_REPLACING_FILE&) = delete;

    bool open(const std::string& target);
    // The new file's descriptor (-1 when not open) and its path.
    int descriptor() const { return m_fd; }
    const std::string& temporary_path() const { return m_temporary; }
    // The file that is replaced: the target, or the file its links name.
    const std::string& final_path() const { return m_final; }

    // Writes all of data; false, with the reason kept, on a short or failed write.
    bool write(const void* data, std::size_t size);
    bool write(const std::string& text) { return write(text.data(), text.size()); }
    // Records a failure of a writer that wrote past write(); the first reason is kept.
    void fail(const std::string& reason);
    void fail_errno(int error);

    bool commit();
    // Removes the new file; the target stays as it was.
    void cancel();

    bool failed() const { return m_failed; }
    const std::string& reason() const { return m_reason; }
    // What the user is told: the file, named by fio_quoted_file, and the reason
    // ("cannot write '<path>': <reason>").
    std::string message() const;

private:
    int m_fd = -1;
    std::string m_target;
    std::string m_temporary;
    std::string m_final;
    bool m_failed = false;
    std::string m_reason;
    // Bytes written through write(), and those of them sent to disk ahead of the commit.
    static constexpr std::size_t SEND_BYTES = std::size_t(8) << 20;
    std::size_t m_written = 0;
    std::size_t m_sent = 0;
};

// Writes bytes as the file target through the rule above; false with the reason (the
// system's alone: the caller names the file).
bool fio_replace_file(const std::string& target, const void* data, std::size_t size, std::string* reason);

// For tests only: called instead of fdatasync where the rule syncs the new file (answers
// 0, or -1 with errno set). Null for the system's.
void fio_set_sync_hook(int (*hook)(int fd));

#endif
