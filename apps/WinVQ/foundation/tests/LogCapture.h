#pragma once

// Captures what the foundation hands to its log and debug-output hooks for
// the lifetime of the object, and restores the previous hooks afterwards.

#include "ZENTLogHook.h"

#include <string>
#include <vector>

class LogCapture {
public:
    LogCapture()
        : m_previousEntryHook(ZENTLogHook::getExceptionEntryHook())
        , m_previousDebugHook(ZENTLogHook::getDebugOutputHook())
    {
        entries().clear();
        debugLines().clear();
        ZENTLogHook::setExceptionEntryHook([](const char16_t* entry) { entries().emplace_back(entry); });
        ZENTLogHook::setDebugOutputHook([](const char16_t* text) { debugLines().emplace_back(text); });
    }
    ~LogCapture()
    {
        ZENTLogHook::setExceptionEntryHook(m_previousEntryHook);
        ZENTLogHook::setDebugOutputHook(m_previousDebugHook);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static std::vector<std::u16string>& entries()
    {
        static std::vector<std::u16string> list;
        return list;
    }
    static std::vector<std::u16string>& debugLines()
    {
        static std::vector<std::u16string> list;
        return list;
    }

private:
    ZENTLogHook::Hook m_previousEntryHook;
    ZENTLogHook::Hook m_previousDebugHook;
};
