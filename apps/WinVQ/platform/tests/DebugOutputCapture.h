#pragma once

// Captures the debugger output for a test's scope. Texts may arrive from
// any thread; waitForCount lets the test wait for texts written by threads
// it started.

#include "WinDebugOutput.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

class DebugOutputCapture {
public:
    DebugOutputCapture()
    {
        m_previous = outside::win::setDebugSink([this](std::string_view text) {
            {
                std::lock_guard lock(m_mutex);
                m_texts.emplace_back(text);
            }
            m_changed.notify_all();
        });
    }
    ~DebugOutputCapture() { outside::win::setDebugSink(m_previous); }

    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    std::vector<std::string> texts() const
    {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }

    // True when count texts have arrived within the time.
    bool waitForCount(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_texts.size() >= count; });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_texts;
    outside::win::DebugSink m_previous;
};
