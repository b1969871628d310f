// Window timers: kept per thread (a window's timers belong to its thread),
// ticking as WM_TIMER made at the moment a message is asked for, so a tick
// never overtakes a waiting message and a timer never has two ticks queued.

#include "WindowManager.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace outside::mfc::detail {
namespace {

constexpr UINT minimumPeriodMs = 10;

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    std::chrono::milliseconds period { minimumPeriodMs };
    std::chrono::steady_clock::time_point due;
};

thread_local std::vector<Timer> t_timers;

std::vector<Timer>::iterator findTimer(HWND window, UINT_PTR id)
{
    return std::find_if(
        t_timers.begin(), t_timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
}

} // namespace

UINT_PTR setTimer(HWND handle, UINT_PTR id, UINT elapseMs)
{
    const WindowEntry* entry = findWindow(handle);
    if (entry == nullptr || !checkThread(*entry, "SetTimer")) {
        return 0;
    }
    const auto period = std::chrono::milliseconds(
        std::clamp<UINT>(elapseMs, minimumPeriodMs, static_cast<UINT>(std::numeric_limits<std::int32_t>::max())));
    auto found = findTimer(handle, id);
    if (found == t_timers.end()) {
        t_timers.push_back(Timer { handle, id, period, now() + period });
    } else {
        // Setting a timer again starts its period afresh.
        found->period = period;
        found->due = now() + period;
    }
    return id;
}

bool killTimer(HWND handle, UINT_PTR id)
{
    const WindowEntry* entry = findWindow(handle);
    if (entry == nullptr || !checkThread(*entry, "KillTimer")) {
        return false;
    }
    const auto found = findTimer(handle, id);
    if (found == t_timers.end()) {
        return false;
    }
    t_timers.erase(found);
    return true;
}

void killTimersOf(HWND handle)
{
    std::erase_if(t_timers, [handle](const Timer& t) { return t.window == handle; });
}

bool nextTimer(MSG& out, bool remove, HWND windowFilter)
{
    const auto time = now();
    auto first = t_timers.end();
    for (auto it = t_timers.begin(); it != t_timers.end(); ++it) {
        if (it->due <= time && (windowFilter == nullptr || it->window == windowFilter)
            && (first == t_timers.end() || it->due < first->due)) {
            first = it;
        }
    }
    if (first == t_timers.end()) {
        return false;
    }
    out = MSG {};
    out.hwnd = first->window;
    out.message = WM_TIMER;
    out.wParam = first->id;
    out.time = tickCount();
    if (remove) {
        // Ticks missed while the thread was busy are not made up.
        first->due += first->period;
        if (first->due <= time) {
            first->due = time + first->period;
        }
    }
    return true;
}

std::int32_t millisecondsToNextTimer(HWND windowFilter)
{
    std::optional<std::chrono::steady_clock::time_point> due;
    for (const Timer& t : t_timers) {
        if ((windowFilter == nullptr || t.window == windowFilter) && (!due || t.due < *due)) {
            due = t.due;
        }
    }
    if (!due) {
        return -1;
    }
    const auto left = *due - now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
        return 0;
    }
    // Rounded up, so that the wait does not end just before the tick.
    return static_cast<std::int32_t>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

} // namespace outside::mfc::detail
