/*
 * Holds the one process-wide hook pointer in an atomic; the hook object is neither owned nor
 * deleted here.
 */
#include "ZENTMessageBoxMacroHook.h"

#include <atomic>

namespace {
std::atomic<ZENTMessageBoxMacroHook*> g_hook { nullptr };
} // namespace

void ZENTMessageBoxMacroHook::setHook(ZENTMessageBoxMacroHook* hook)
{
    g_hook.store(hook);
}

ZENTMessageBoxMacroHook* ZENTMessageBoxMacroHook::getHook()
{
    return g_hook.load();
}
