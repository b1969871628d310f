/*
 * Counts nested wait-cursor requests for the whole process under one mutex; each begin is meant to
 * be paired with an end.
 */
#include "WinWaitCursor.h"

#include <mutex>

namespace outside::win {
namespace {

struct WaitCursor {
    std::mutex mutex;
    std::uint32_t depth = 0;
};

WaitCursor& waitCursor()
{
    static WaitCursor instance;
    return instance;
}

} // namespace

void beginWaitCursor()
{
    WaitCursor& w = waitCursor();
    std::lock_guard lock(w.mutex);
    ++w.depth;
}

void endWaitCursor()
{
    WaitCursor& w = waitCursor();
    std::lock_guard lock(w.mutex);
    // A surplus end is ignored; the unsigned depth would otherwise wrap to its maximum.
    if (w.depth > 0) {
        --w.depth;
    }
}

std::uint32_t getWaitCursorDepth()
{
    WaitCursor& w = waitCursor();
    std::lock_guard lock(w.mutex);
    return w.depth;
}

} // namespace outside::win
