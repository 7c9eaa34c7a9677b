// A named pipe that nobody writes to, for readers that must refuse it without blocking.
// Should a reader block on it anyway, a writer opens it after a few seconds so the test
// fails (blocked() tells) instead of hanging.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class FIO_TEST_FIFO
{
public:
    explicit FIO_TEST_FIFO(std::string path) : m_path(std::move(path))
    {
        std::remove(m_path.c_str());
        m_made = ::mkfifo(m_path.c_str(), 0600) == 0;
        m_rescue = std::thread([this] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!m_done && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            while (!m_done) {
                // Opens only while a reader waits in its open.
                const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_blocked = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~FIO_TEST_FIFO()
    {
        m_done = true;
        m_rescue.join();
        std::remove(m_path.c_str());
    }
    FIO_TEST_FIFO(const FIO_TEST_FIFO&) = delete;
    FIO_TEST_FIFO& operator=(const FIO_TEST_FIFO&) = delete;

    const std::string& path() const { return m_path; }
    bool made() const { return m_made; }
    bool blocked() const { return m_blocked; }

private:
    std::string m_path;
    bool m_made = false;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_blocked{false};
    std::thread m_rescue;
};
