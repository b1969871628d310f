/*
 * Records the messages reported to the observer hook, in order of arrival, for later queries. The
 * constructor installs the callback and the destructor removes it; recording, queries and clearing
 * share one mutex, and queries return copies.
 */
#include "MfcTesting.h"

#include <algorithm>

namespace outside::mfc {

MessageRecorder::MessageRecorder()
{
    // The callback holds this, so the recorder must stay at its address while installed.
    setMessageObserver([this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.push_back(Received { window, message, wParam, lParam });
    });
}

MessageRecorder::~MessageRecorder()
{
    setMessageObserver(nullptr);
}

std::vector<MessageRecorder::Received> MessageRecorder::all() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

std::vector<UINT> MessageRecorder::of(HWND window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<UINT> numbers;
    for (const Received& r : m_received) {
        if (r.window == window) {
            numbers.push_back(r.message);
        }
    }
    return numbers;
}

std::vector<UINT> MessageRecorder::of(HWND window, const std::vector<UINT>& only) const
{
    std::vector<UINT> numbers;
    // The other overload takes the mutex itself; holding it here too would deadlock.
    for (UINT n : of(window)) {
        if (std::find(only.begin(), only.end(), n) != only.end()) {
            numbers.push_back(n);
        }
    }
    return numbers;
}

void MessageRecorder::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.clear();
}

} // namespace outside::mfc
