/*
 * Passes exception entries and debugger text to two separately installed hooks, and writes the
 * text to standard error when a hook is absent or throws. The hooks are shared by the whole
 * process, while the three flags are per thread, so one thread that builds the log or stays quiet
 * does not affect another. Each scope class saves the flag it changes and puts the old value back,
 * so nested scopes must end in reverse order, as block scopes do.
 */
#include "ZENTLogHook.h"

#include "ZENTException.h"
#include "ZENTUTF8.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

std::atomic<ZENTLogHook::Hook> g_exceptionHook { nullptr };
std::atomic<ZENTLogHook::Hook> g_debugHook { nullptr };

thread_local bool t_insideExceptionHook = false;
thread_local bool t_logUnderConstruction = false;
thread_local bool t_quiet = false;

} // namespace

void ZENTLogHook::setExceptionEntryHook(Hook hook)
{
    g_exceptionHook.store(hook);
}

ZENTLogHook::Hook ZENTLogHook::getExceptionEntryHook()
{
    return g_exceptionHook.load();
}

void ZENTLogHook::writeExceptionEntry(const char16_t* entry) noexcept
{
    // Tested before the fallback, so a quiet thread's entry does not reach standard error either.
    if (t_quiet) {
        return;
    }
    const Hook hook = g_exceptionHook.load();
    if (hook == nullptr || t_insideExceptionHook || t_logUnderConstruction) {
        writeToStandardError(entry);
        return;
    }
    t_insideExceptionHook = true;
    try {
        hook(entry);
    } catch (ZENTException* e) {
        // Caught by pointer, so the handler has to delete the exception object.
        delete e;
        writeToStandardError(entry);
    } catch (...) {
        writeToStandardError(entry);
    }
    // Reached after a throw too, because both handlers swallow it; a flag left set would keep this
    // thread from using the hook again.
    t_insideExceptionHook = false;
}

void ZENTLogHook::setDebugOutputHook(Hook hook)
{
    g_debugHook.store(hook);
}

ZENTLogHook::Hook ZENTLogHook::getDebugOutputHook()
{
    return g_debugHook.load();
}

void ZENTLogHook::writeDebugOutput(const char16_t* text) noexcept
{
    const Hook hook = g_debugHook.load();
    if (hook == nullptr) {
        writeToStandardError(text);
        return;
    }
    try {
        hook(text);
    } catch (ZENTException* e) {
        delete e;
        writeToStandardError(text);
    } catch (...) {
        writeToStandardError(text);
    }
}

void ZENTLogHook::writeToStandardError(const char16_t* text) noexcept
{
    try {
        const std::string bytes = ZENTUTF8::encode(text, std::char_traits<char16_t>::length(text));
        std::fwrite(bytes.data(), 1, bytes.size(), stderr);
        std::fflush(stderr);
    } catch (...) {
        // Out of memory while reporting: the entry is lost.
    }
}

ZENTLogHook::ConstructionScope::ConstructionScope()
    : m_previous(t_logUnderConstruction)
{
    t_logUnderConstruction = true;
}

ZENTLogHook::ConstructionScope::~ConstructionScope()
{
    t_logUnderConstruction = m_previous;
}

bool ZENTLogHook::getIsLogUnderConstruction()
{
    return t_logUnderConstruction;
}

ZENTLogHook::QuietScope::QuietScope(bool quiet)
    : m_previous(t_quiet)
{
    // An inner scope made with false cannot lift an outer quiet: with m_previous true the flag
    // stays true.
    t_quiet = m_previous || quiet;
}

ZENTLogHook::QuietScope::~QuietScope()
{
    t_quiet = m_previous;
}
