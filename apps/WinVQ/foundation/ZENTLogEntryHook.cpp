/*
 * Routes log entries to one process-wide hook held in an atomic, with standard error as the
 * fallback. A per-thread flag keeps a hook that logs from calling itself again.
 */
#include "ZENTLogEntryHook.h"

#include "ZENTException.h"
#include "ZENTLogHook.h"

#include <atomic>

namespace {
std::atomic<ZENTLogEntryHook::Hook> g_hook { nullptr };
thread_local bool t_insideHook = false;
} // namespace

void ZENTLogEntryHook::setHook(Hook hook)
{
    g_hook.store(hook);
}

ZENTLogEntryHook::Hook ZENTLogEntryHook::getHook()
{
    return g_hook.load();
}

void ZENTLogEntryHook::write(std::uint32_t level, const char16_t* entry) noexcept
{
    // Loaded once, so the test and the call below use the same pointer even if another thread
    // replaces the hook in between.
    const Hook hook = g_hook.load();
    if (hook == nullptr || t_insideHook || ZENTLogHook::getIsLogUnderConstruction()) {
        ZENTLogHook::writeToStandardError(entry);
        return;
    }
    t_insideHook = true;
    try {
        hook(level, entry);
    } catch (ZENTException* e) {
        delete e;
        ZENTLogHook::writeToStandardError(entry);
    } catch (...) {
        ZENTLogHook::writeToStandardError(entry);
    }
    t_insideHook = false;
}
