#include "ZENTRenderRequestLock.h"

#include <mutex>

namespace {

std::recursive_mutex& renderRequestMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

thread_local int t_depth = 0;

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
