#pragma once

// Test doubles shared by the toolkit's window tests: a log of calls, key and
// mouse listeners and a function-key recipient that write to it, a recorder
// of key events, and a handler type that logs its making, creation and
// deletion.

#include "ZENTApplication.h"
#include "ZENTGizmoKeyListener.h"
#include "ZENTGizmoMessageHandler.h"
#include "ZENTGizmoMouseListener.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace WinVQToolkitTest {

using CallLog = std::vector<std::string>;

class LoggingKeyListener : public ZENTGizmoKeyListener {
public:
    LoggingKeyListener(CallLog& log, std::string name)
        : m_log(log)
        , m_name(std::move(name))
    {
    }
    void keyDown(const ZENTKeyEvent& e) override { write("keyDown", e); }
    void keyUp(const ZENTKeyEvent& e) override { write("keyUp", e); }
    void character(const ZENTKeyEvent& e) override { write("character", e); }

private:
    void write(const char* what, const ZENTKeyEvent& e)
    {
        m_log.push_back(m_name + " " + what + " " + std::to_string(e.getKey()));
    }
    CallLog& m_log;
    std::string m_name;
};

class LoggingMouseListener : public ZENTGizmoMouseListener {
public:
    LoggingMouseListener(CallLog& log, std::string name)
        : m_log(log)
        , m_name(std::move(name))
    {
    }
    void mouseButton(const ZENTMouseEvent& e) override { write("mouseButton", e); }
    void mouseMoved(const ZENTMouseEvent& e) override { write("mouseMoved", e); }
    void mouseWheel(const ZENTMouseEvent& e) override { write("mouseWheel", e); }

private:
    void write(const char* what, const ZENTMouseEvent& e)
    {
        m_log.push_back(m_name + " " + what + " " + std::to_string(e.getAction()));
    }
    CallLog& m_log;
    std::string m_name;
};

// Keeps every key event it hears, by signal.
class RecordingKeyListener : public ZENTGizmoKeyListener {
public:
    struct Heard {
        char what; // 'd' key down, 'u' key up, 'c' character
        std::uint32_t kind;
        std::uint16_t key;
        std::uint32_t modifiers;
        bool operator==(const Heard&) const = default;
    };
    void keyDown(const ZENTKeyEvent& e) override { keep('d', e); }
    void keyUp(const ZENTKeyEvent& e) override { keep('u', e); }
    void character(const ZENTKeyEvent& e) override { keep('c', e); }
    std::vector<Heard> only(char what) const
    {
        std::vector<Heard> kept;
        for (const Heard& h : m_heard) {
            if (h.what == what) {
                kept.push_back(h);
            }
        }
        return kept;
    }
    std::vector<Heard> m_heard;

private:
    void keep(char what, const ZENTKeyEvent& e)
    {
        EXPECT_FALSE(e.getFlag());
        m_heard.push_back({ what, e.getKind(), e.getKey(), e.getModifiers() });
    }
};

// Keeps every function key it receives.
class RecordingFunctionKeyRecipient : public ZENTFunctionKeyRecipient {
public:
    struct Key {
        std::uint32_t key;
        std::uint32_t repeatCount;
        std::uint32_t flags;
        std::uint32_t modifiers;
        bool operator==(const Key&) const = default;
    };
    using Keys = std::vector<Key>;
    void onFunctionKey(
        std::uint32_t key, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers) override
    {
        m_keys.push_back({ key, repeatCount, flags, modifiers });
    }
    std::vector<Key> m_keys;
};

// A handler of type H (a portable handler class) that logs, under a
// class-wide log, its making ("made N"), its creation ("create N" with
// whether its gizmo holds it by then) and its deletion ("deleted N").
// Registered in place of the platform window classes not built yet.
template <typename H> class LoggingHandler : public H {
public:
    LoggingHandler()
        : m_number(++s_made)
    {
        s_log.push_back("made " + std::to_string(m_number));
    }
    ~LoggingHandler() override { s_log.push_back("deleted " + std::to_string(m_number)); }
    void create() override
    {
        ZENTGizmo* gizmo = this->getGizmo();
        const bool kept = gizmo != nullptr && gizmo->getMessageHandler() == this;
        s_log.push_back("create " + std::to_string(m_number) + (kept ? " attached and kept" : " not kept"));
    }

    static void resetLog()
    {
        s_log.clear();
        s_made = 0;
    }

    static inline CallLog s_log;
    static inline int s_made = 0;

private:
    int m_number;
};

} // namespace WinVQToolkitTest
