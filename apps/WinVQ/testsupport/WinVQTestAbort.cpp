/*
 * Swaps the abort signal for a counter; the count is atomic, so aborts raised on several threads
 * at once are all counted.
 */
#include "WinVQTestAbort.h"

#include "ZENTAbortHook.h"

#include <atomic>

namespace WinVQTest {
namespace {

std::atomic<int> g_aborts { 0 };

void countAbort()
{
    g_aborts.fetch_add(1);
}

} // namespace

void installAbortHook()
{
    ZENTAbortHook::setHook(&countAbort);
}

void removeAbortHook()
{
    ZENTAbortHook::setHook(nullptr);
}

int getAbortCount()
{
    return g_aborts.load();
}

void resetAbortCount()
{
    g_aborts.store(0);
}

} // namespace WinVQTest
