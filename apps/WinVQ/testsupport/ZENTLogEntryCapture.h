#pragma once

// Captures the level-tagged log entries (ZENTLogEntryHook) made while the
// object lives, and restores the previous hook afterwards. For tests on one
// thread.

#include "ZENTLogEntryHook.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ZENTLogEntryCapture {
public:
    using Entry = std::pair<std::uint32_t, std::u16string>;

    ZENTLogEntryCapture()
        : m_previous(ZENTLogEntryHook::getHook())
    {
        entries().clear();
        ZENTLogEntryHook::setHook(
            [](std::uint32_t level, const char16_t* entry) { entries().emplace_back(level, std::u16string(entry)); });
    }
    ~ZENTLogEntryCapture() { ZENTLogEntryHook::setHook(m_previous); }
    ZENTLogEntryCapture(const ZENTLogEntryCapture&) = delete;
    ZENTLogEntryCapture& operator=(const ZENTLogEntryCapture&) = delete;

    static std::vector<Entry>& entries()
    {
        static std::vector<Entry> list;
        return list;
    }

private:
    ZENTLogEntryHook::Hook m_previous;
};
