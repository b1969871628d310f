/*
 * Holds one process-wide hook in an atomic pointer; raise and endProcess call it and return, or
 * end the process when none is set.
 */
#include "ZENTAbortHook.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic<ZENTAbortHook::Hook> g_hook { nullptr };
} // namespace

ZENTAbortHook::Hook ZENTAbortHook::setHook(Hook hook)
{
    return g_hook.exchange(hook);
}

ZENTAbortHook::Hook ZENTAbortHook::getHook()
{
    return g_hook.load();
}

void ZENTAbortHook::raise()
{
    if (const Hook hook = g_hook.load()) {
        hook();
        return;
    }
    std::raise(SIGABRT);
}

void ZENTAbortHook::endProcess(int status)
{
    if (const Hook hook = g_hook.load()) {
        hook();
        return;
    }
    // _Exit need not flush open streams, so pending output is written first.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
