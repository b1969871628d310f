#pragma once

// Whether the message boxes a test provokes are shown under the render
// lock: for its lifetime a render arbitrator exists (its thread kept from
// starting) and stands unlocked, and the probe is the message box's form:
// it keeps each box's text and flags and whether the arbitrator was locked
// and the render-request lock held by the showing thread, and answers with
// the next answer the test gave (Yes, else OK, when none is left).

#include "ZENTRenderRequestTestSupport.h"

#include "ZENTTestRegistry.h"

#include <deque>
#include <string>
#include <vector>

class RenderLockProbe {
public:
    RenderLockProbe()
    {
        m_registry.add<ZENTThreadFactory, WinVQToolkitTest::HeldThreadFactory>();
        m_registry.add<ZENTControlRRArbitrator, ZENTControlRRArbitrator>();
        m_registry.add<ZENTDebugString, ZENTDebugStringMFC>();
        ZENTControlRR::ensureArbitrator();
        // The arbitrator starts locked once.
        ZENTControlRR::lockArbitrator(false);
        m_previous = outside::win::setMessageBoxHandler(
            [this](const std::string& text, const std::string&, std::uint32_t flags) {
                m_boxes.push_back({ text, flags,
                    ZENTControlRR::getIsArbitratorLocked() && ZENTRenderRequestLock::getIsHeldByThisThread() });
                if (m_answers.empty()) {
                    return (flags & 0xF) == outside::win::mbYesNo ? outside::win::idYes : outside::win::idOk;
                }
                const int answer = m_answers.front();
                m_answers.pop_front();
                return answer;
            });
    }
    ~RenderLockProbe()
    {
        outside::win::setMessageBoxHandler(m_previous);
        ZENTControlRR::destroyArbitrator();
    }
    RenderLockProbe(const RenderLockProbe&) = delete;
    RenderLockProbe& operator=(const RenderLockProbe&) = delete;

    struct Box {
        std::string text;
        std::uint32_t flags;
        bool underRenderLock;
    };

    void answer(int answer) { m_answers.push_back(answer); }
    // The boxes shown since the last take, in order.
    std::vector<Box> takeBoxes() { return std::exchange(m_boxes, {}); }
    static bool getIsLockedNow() { return ZENTControlRR::getIsArbitratorLocked(); }

private:
    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_installed { &m_registry };
    outside::win::MessageBoxHandler m_previous;
    std::vector<Box> m_boxes;
    std::deque<int> m_answers;
};
