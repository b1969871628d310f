#pragma once

// A fixture for tests that need screens and windows: each test starts with
// one headless monitor of 1024 x 768 pixels at 32 bits per pixel (a title
// bar of 20 pixels), the display caches of the system information forgotten
// and the user-interface thread's queue empty, and no input pending (no
// focus, capture or key down, the pointer at the origin; tests inject input
// with outside/display's PointerInput.h). It pumps that queue until
// idle or for a time, records the messages each window receives, and fails
// the test when a window call was made on a thread that does not own the
// window (unless the test takes those calls with takeWrongThreadCalls).

#include "MfcTesting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class WinVQHeadlessDisplayTest : public ::testing::Test {
protected:
    struct Monitor {
        std::int32_t width = 1024;
        std::int32_t height = 768;
    };

    void SetUp() override;
    void TearDown() override;

    // Replaces the monitors (the first is the primary; all at 32 bits per
    // pixel) and forgets the display caches.
    void setMonitors(const std::vector<Monitor>& monitors);
    // The primary 1024 x 768 and a second 1280 x 1024 to its right.
    void useTwoMonitors();

    std::size_t pumpUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(5));
    std::size_t pumpFor(std::chrono::milliseconds duration);

    // What the windows received since the test began (or the last clear).
    outside::mfc::MessageRecorder& messages() { return *m_recorder; }

    // The window calls made on a wrong thread so far, which then no longer
    // fail the test.
    std::vector<std::string> takeWrongThreadCalls();

private:
    std::unique_ptr<outside::mfc::MessageRecorder> m_recorder;
    std::mutex m_mutex;
    std::vector<std::string> m_wrongThread;
};
