#pragma once

// Counts the program's exceptions made while the object lives: every
// exception with a text hands its entry to the foundation's exception hook
// as it is made, so a hook of ours chained in front of the log's sees each
// one. The entries still reach the hook that was there before. For tests on
// one thread at a time (the count itself is atomic: exceptions may be made
// on other threads meanwhile).

#include "ZENTLogHook.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class ExceptionCount {
public:
    ExceptionCount()
        : m_previous(ZENTLogHook::getExceptionEntryHook())
    {
        count().store(0);
        {
            std::lock_guard lock(mutex());
            texts().clear();
        }
        previous() = m_previous;
        ZENTLogHook::setExceptionEntryHook(&ExceptionCount::entry);
    }
    ~ExceptionCount() { ZENTLogHook::setExceptionEntryHook(m_previous); }
    ExceptionCount(const ExceptionCount&) = delete;
    ExceptionCount& operator=(const ExceptionCount&) = delete;

    std::uint64_t get() const { return count().load(); }
    // The entries of the first exceptions counted (up to 100), ASCII.
    std::vector<std::string> getTexts() const
    {
        std::lock_guard lock(mutex());
        return texts();
    }
    // The first entry, for a failure message.
    std::string getFirst() const
    {
        const std::vector<std::string> all = getTexts();
        return all.empty() ? std::string() : all.front();
    }

private:
    static std::atomic<std::uint64_t>& count()
    {
        static std::atomic<std::uint64_t> made { 0 };
        return made;
    }
    static std::mutex& mutex()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& texts()
    {
        static std::vector<std::string> list;
        return list;
    }
    static ZENTLogHook::Hook& previous()
    {
        static ZENTLogHook::Hook hook = nullptr;
        return hook;
    }
    static void entry(const char16_t* text)
    {
        if (count().fetch_add(1) < 100) {
            std::string ascii;
            for (const char16_t* c = text; c != nullptr && *c != 0; ++c) {
                ascii.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
            }
            std::lock_guard lock(mutex());
            texts().push_back(ascii);
        }
        if (previous() != nullptr) {
            previous()(text);
        } else {
            ZENTLogHook::writeToStandardError(text);
        }
    }

    ZENTLogHook::Hook m_previous;
};
