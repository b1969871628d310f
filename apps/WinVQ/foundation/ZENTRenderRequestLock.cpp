/*
 * Pairs one recursive mutex with a depth count per thread, and passes redraw and setting notices
 * on to installed function pointers. The notices do not take the lock themselves. Until
 * setRequesters has run they do nothing.
 */
#include "ZENTRenderRequestLock.h"

#include <atomic>
#include <mutex>

namespace {

std::recursive_mutex& renderRequestMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// A recursive mutex cannot be asked who holds it, so each thread counts its own nested holds.
thread_local int t_depth = 0;

std::atomic<void (*)()> s_all { nullptr };
std::atomic<void (*)(std::int32_t)> s_stored { nullptr };
std::atomic<void (*)(std::int32_t)> s_read { nullptr };
thread_local bool t_drawing = false;

} // namespace

ZENTRenderRequestLock::ZENTRenderRequestLock()
{
    renderRequestMutex().lock();
    ++t_depth;
}

ZENTRenderRequestLock::~ZENTRenderRequestLock()
{
    --t_depth;
    renderRequestMutex().unlock();
}

bool ZENTRenderRequestLock::getIsHeldByThisThread()
{
    return t_depth > 0;
}

void ZENTRenderRequestLock::requestRenderAll()
{
    // Loaded once, so the pointer tested is the one called even if another thread replaces it
    // meanwhile.
    if (void (*requester)() = s_all.load()) {
        requester();
    }
}

void ZENTRenderRequestLock::settingStored(std::int32_t index)
{
    if (void (*requester)(std::int32_t) = s_stored.load()) {
        requester(index);
    }
}

void ZENTRenderRequestLock::settingRead(std::int32_t index)
{
    if (!t_drawing) {
        return;
    }
    if (void (*requester)(std::int32_t) = s_read.load()) {
        requester(index);
    }
}

void ZENTRenderRequestLock::setRequesters(const Requesters& requesters)
{
    s_all.store(requesters.all);
    s_stored.store(requesters.stored);
    s_read.store(requesters.read);
}

void ZENTRenderRequestLock::setIsDrawing(bool drawing)
{
    t_drawing = drawing;
}
