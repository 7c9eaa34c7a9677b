// The hostile files every reader and writer of a file named from outside is tried with:
// a folder, a pipe nobody opens at the other end, devices, a sparse file one byte over the
// reader's bound, and files swapped or removed between the check by name and the open.
// Each case runs under a watchdog: should it hang, the test program ends with a failure.
#pragma once

#include "fio.h"
#include "fio_test_fifo.h"

#include <gtest/gtest.h>
#include "suite_refusal_quote.h"
#include "suite_temp.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct FIO_HOSTILE_FILE {
    std::string name;  // what the case is, for failure texts
    std::string path;
};

// Ends the test program with a failure should `run` not return within `seconds`.
inline void fio_test_within(int seconds, const std::string& what, const std::function<void()>& run)
{
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!done_changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return done; })) {
            std::fprintf(stderr, "FAILED: %s did not end within %d s\n", what.c_str(), seconds);
            std::fflush(stderr);
            std::_Exit(1);
        }
    });
    run();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    done_changed.notify_one();
    watchdog.join();
}

class FIO_HOSTILE_FILES
{
public:
    // For a check that reads nothing and so has no size limit: no oversized file is tried.
    static constexpr std::uint64_t NO_BOUND = UINT64_MAX;

    // Makes its files in a temporary folder of its own; `bound` is the reader's size limit.
    explicit FIO_HOSTILE_FILES(std::uint64_t bound) : FIO_HOSTILE_FILES(std::string(), bound) {}
    // Makes its files in dir (which must exist; empty: a temporary folder of its own).
    FIO_HOSTILE_FILES(const std::string& folder, std::uint64_t bound)
        : m_folder(folder), m_dir(m_folder.path + "/hostile"), m_fifo(m_folder.path + "/pipe")
    {
        const std::string& dir = m_folder.path;
        ::mkdir(m_dir.c_str(), 0700);
        m_made = m_fifo.made();
        if (bound != NO_BOUND) {
            m_sparse = dir + "/sparse";
            std::FILE* f = std::fopen(m_sparse.c_str(), "wb");
            m_made = m_made && f != nullptr && ::ftruncate(::fileno(f), static_cast<off_t>(bound + 1)) == 0;
            if (f)
                std::fclose(f);
        }
        m_swapped = dir + "/swapped";
        m_vanishing = dir + "/vanishing";
    }
    ~FIO_HOSTILE_FILES()
    {
        fio_set_before_open_hook(nullptr);
        ::rmdir(m_dir.c_str());
        if (!m_sparse.empty())
            std::remove(m_sparse.c_str());
        std::remove(m_swapped.c_str());
        std::remove(m_vanishing.c_str());
    }
    FIO_HOSTILE_FILES(const FIO_HOSTILE_FILES&) = delete;
    FIO_HOSTILE_FILES& operator=(const FIO_HOSTILE_FILES&) = delete;

    bool made() const { return m_made; }
    // True when a reader or writer waited on the pipe's open.
    bool blocked() const { return m_fifo.blocked(); }

    // Tries `read` on every hostile file for a reader; `read` answers the message the user
    // sees (empty when the file was taken), which must hold `expected` and, when `named`,
    // the file's name, whole or as every refusal quotes it.
    // A reader that names the file in a form of its own (quoted short) gives that form as
    // shown; the message must then hold shown(path).
    void check_reader(const std::function<std::string(const std::string& path)>& read,
                      const std::string& expected, bool named = true,
                      const std::function<std::string(const std::string& path)>& shown = {}) const
    {
        std::vector<FIO_HOSTILE_FILE> files = {
            {"a folder", m_dir},
            {"a pipe without a writer", m_fifo.path()},
            {"/dev/zero", "/dev/zero"},
        };
        if (!m_sparse.empty())
            files.push_back({"a sparse file one byte over the bound", m_sparse});
        for (const auto& file : files)
            check_one(file, read, expected, nullptr, named, shown);
        check_one({"a file swapped for a pipe before its open", m_swapped}, read, expected, &swap_for_pipe, named,
                  shown);
        check_one({"a file removed before its open", m_vanishing}, read, expected, &remove_file, named, shown);
        EXPECT_FALSE(blocked()) << "a reader waited on the pipe";
    }

    // Tries `write` on every target a writer must refuse; `write` answers the message the
    // user sees (empty when the file was written), which must hold `expected` and the name.
    // A target swapped for a pipe between the check and the open is tried when `swapped`.
    void check_writer(const std::function<std::string(const std::string& path)>& write,
                      const std::string& expected, bool swapped = true) const
    {
        std::vector<FIO_HOSTILE_FILE> files = {
            {"a folder", m_dir}, {"a pipe without a reader", m_fifo.path()}, {"/dev/full", "/dev/full"},
            {"/dev/zero", "/dev/zero"},
        };
        for (const auto& file : files)
            check_one(file, write, expected, nullptr, true);
        if (swapped)
            check_one({"a target swapped for a pipe before its open", m_swapped}, write, expected, &swap_for_pipe, true);
        EXPECT_FALSE(blocked()) << "a writer waited on the pipe";
    }

private:
    // Made first and removed last, after every file in it.
    struct FOLDER {
        explicit FOLDER(const std::string& where) : path(where)
        {
            if (path.empty()) {
                std::string pattern = suite_temp_dir() + "/fio_hostile_XXXXXX";
                owned = ::mkdtemp(pattern.data()) != nullptr;
                path = owned ? pattern : suite_temp_dir();
            }
        }
        ~FOLDER()
        {
            if (owned)
                ::rmdir(path.c_str());
        }
        std::string path;
        bool owned = false;
    };

    // The hooks act on the case's own file only: a reader may open other files first.
    static std::string& hooked()
    {
        static std::string path;
        return path;
    }
    static void swap_for_pipe(const char* path)
    {
        if (hooked() != path)
            return;
        std::remove(path);
        ::mkfifo(path, 0600);
        fio_set_before_open_hook(nullptr);
    }
    static void remove_file(const char* path)
    {
        if (hooked() != path)
            return;
        std::remove(path);
        fio_set_before_open_hook(nullptr);
    }

    static void check_one(const FIO_HOSTILE_FILE& file, const std::function<std::string(const std::string&)>& use,
                          const std::string& expected, void (*hook)(const char*), bool named,
                          const std::function<std::string(const std::string&)>& shown = {})
    {
        if (hook) {
            std::remove(file.path.c_str());
            std::FILE* f = std::fopen(file.path.c_str(), "wb");
            if (f) {
                std::fputs("x\n", f);
                std::fclose(f);
            }
            hooked() = file.path;
            fio_set_before_open_hook(hook);
        }
        std::string message;
        fio_test_within(20, file.name, [&] { message = use(file.path); });
        fio_set_before_open_hook(nullptr);
        EXPECT_FALSE(message.empty()) << file.name << " was taken";
        EXPECT_NE(message.find(expected), std::string::npos) << file.name << ": " << message;
        if (named) {
            EXPECT_TRUE(shown ? message.find(shown(file.path)) != std::string::npos
                              : message.find(file.path) != std::string::npos || suite_names_file(message, file.path))
                << file.name << " is not named: " << message;
        }
        if (hook)
            std::remove(file.path.c_str());
    }

    FOLDER m_folder;
    std::string m_dir;
    FIO_TEST_FIFO m_fifo;
    std::string m_sparse, m_swapped, m_vanishing;
    bool m_made = false;
};
