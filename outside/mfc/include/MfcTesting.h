#pragma once

// What tests (and later the display back ends) use of the window stand-in
// beyond the platform's calls: spying on messages, catching window calls
// made on the wrong thread, pumping the calling thread's messages, and
// changing the application's activation as a native window's focus would,
// and the composition window a window asked for.

#include "MfcExport.h"
#include "MfcInput.h"
#include "MfcTypes.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace outside::mfc {

// Called with every message a window procedure receives (sent or
// dispatched), on the window's thread, before the window sees it; null
// removes it. One observer for the process.
using MessageObserver = std::function<void(HWND, UINT, WPARAM, LPARAM)>;
OUTSIDE_MFC_API void setMessageObserver(MessageObserver observer);

// Records, while it lives, every message the window procedures receive (it
// is the observer meanwhile). Any thread may read it.
class OUTSIDE_MFC_API MessageRecorder {
public:
    struct Received {
        HWND window = nullptr;
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };

    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<Received> all() const;
    // The numbers of the messages one window received, in order; with
    // only, of those numbers alone.
    std::vector<UINT> of(HWND window) const;
    std::vector<UINT> of(HWND window, const std::vector<UINT>& only) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Received> m_received;
};

// Called with the operation's name when a window operation is made on a
// thread that does not own the window (the operation then fails); null
// puts back the default, a line on standard error.
using WrongThreadReporter = std::function<void(const char* operation)>;
OUTSIDE_MFC_API void setWrongThreadReporter(WrongThreadReporter reporter);

// Dispatches what waits on the calling thread's queue (posted messages,
// then paint, then timers already due) until nothing does or the time is
// up, through the thread object's pre-translation when there is one.
// Returns the number of messages dispatched; a quit message stops it and
// stays queued.
OUTSIDE_MFC_API std::size_t pumpUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(5));
// Dispatches everything, timers included, for the whole duration (or until
// a quit message, which stays queued).
OUTSIDE_MFC_API std::size_t pumpFor(std::chrono::milliseconds duration);

// The application gains or loses the activation (the native window's focus
// arriving or leaving): WM_ACTIVATEAPP to every top-level window of the
// calling thread, and the non-client and window activation of the active
// one.
OUTSIDE_MFC_API void setApplicationActive(bool active);
OUTSIDE_MFC_API bool getApplicationActive();

// Where the window last placed its input-method composition window
// (ImmSetCompositionWindow); nullopt when it never did.
OUTSIDE_MFC_API std::optional<COMPOSITIONFORM> getCompositionWindow(HWND window);

// Forgets the calling thread's input: no focus or capture window, no
// click that a next one would make a double click, no typed character or
// composition waiting; every key and button up, the arrow shown, and the
// headless back end's pointer record reset.
OUTSIDE_MFC_API void resetInput();

} // namespace outside::mfc
