// An idle program draws nothing: the whole program in-process with real
// windows (SDL's dummy video driver), one simulated board, logged on
// automatically. A New C-scan is scanned briefly and stopped; once its
// screen is drawn, idle turns of the message loop render no view and
// present nothing, and the pointer moved over a C-scan view redraws only
// the image views, whose read-outs follow it.
#include "ScreenLayoutSupport.h"
#include "ScriptedUserSupport.h"
#include "SdlProgramFixture.h"

#include "ZENTControlRR.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQImageScanControl.h"
#include "ZENTVQInstanceSphere.h"

#include "Display.h"
#include "NativeWindows.h"
#include "SdlTestInput.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace WinVQStartTest;
using namespace ScreenLayoutTest;
using Instance = ZENTVQInstanceSphere;
namespace display = outside::display;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t stateIdle = 0;
constexpr std::int32_t stateScanning = 4;
// A short scan on the timed 1-D test map.
constexpr std::int32_t indexSharedDevice = 33;
constexpr std::int32_t device1DTestMap = 4;
constexpr std::int32_t indexSharedRepetitionRate = 177;
constexpr std::int32_t unitHertz = 2;
constexpr std::int32_t unitUPitches = 26;

class WinVQProgramIdleScreen : public SdlProgramFixture {
protected:
    void TearDown() override
    {
        if (m_application && m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
            m_application->getAppSphere()->removeInstanceSphere(m_instance->getInstanceSphereIndex());
        }
        SdlProgramFixture::TearDown();
    }

    std::int32_t scanState() const
    {
        return std::int32_t(stored(m_index, Instance::indexCScanStateMirror).getAsLong());
    }

    // The main window's native window.
    static std::optional<display::NativeWindowInfo> mainWindow()
    {
        auto* frame = ZENTApplicationMessageHandlerMFC::getMainFrame();
        if (frame == nullptr || frame->getFrameWindow() == nullptr) {
            return std::nullopt;
        }
        return display::getNativeWindow(frame->getFrameWindow()->m_hWnd);
    }
    static std::uint64_t presents()
    {
        const auto window = mainWindow();
        return window ? window->presents : 0;
    }
    // Each registered view's paintings so far.
    static std::map<ZENTControlRR*, std::uint64_t> renderCounts()
    {
        std::map<ZENTControlRR*, std::uint64_t> counts;
        ZENTControlRRArbitrator* arbitrator = ZENTControlRR::getArbitrator();
        for (std::uint32_t i = 0; arbitrator != nullptr && i < arbitrator->getNumberOfControls(); ++i) {
            if (ZENTControlRR* control = arbitrator->getControl(i)) {
                counts[control] = control->getRenderCount();
            }
        }
        return counts;
    }
    // The views painted between two counts.
    static std::vector<ZENTControlRR*> paintedBetween(
        const std::map<ZENTControlRR*, std::uint64_t>& before, const std::map<ZENTControlRR*, std::uint64_t>& after)
    {
        std::vector<ZENTControlRR*> painted;
        for (const auto& [control, count] : after) {
            const auto old = before.find(control);
            if (old == before.end() || old->second != count) {
                painted.push_back(control);
            }
        }
        return painted;
    }
    // The first C-scan view that shows.
    static ZENTVQCScanControl* shownCScanView()
    {
        for (const auto& [control, count] : renderCounts()) {
            auto* view = dynamic_cast<ZENTVQCScanControl*>(control);
            if (view != nullptr && !view->getIsFrozen() && view->getIsVisible() && count > 0) {
                return view;
            }
        }
        return nullptr;
    }
    // The pointer moved to a point of the screen, in the main window.
    static void movePointerTo(const ZENTPoint2& at)
    {
        const auto window = mainWindow();
        ASSERT_TRUE(window.has_value());
        SDL_Event e {};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window->nativeId;
        e.motion.x = at.getX() - window->desktopRect.left;
        e.motion.y = at.getY() - window->desktopRect.top;
        SDL_PushEvent(&e);
    }

    Instance* m_instance = nullptr;
    std::int32_t m_index = 0;
};

TEST_F(WinVQProgramIdleScreen, AfterAScanTheIdleProgramRendersAndPresentsNothing)
{
    m_instance = openNewCScan();
    ASSERT_NE(m_instance, nullptr);
    m_index = m_instance->getInstanceSphereIndex();
    send(ZENTVQSetting(m_index, indexSharedDevice, unitPlain, device1DTestMap));
    send(ZENTVQSetting(m_index, indexSharedRepetitionRate, unitHertz, 500u));
    send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexLength, unitUPitches, 300u));
    send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexStateButton, messageUnit, true));
    ASSERT_TRUE(pumpUntil([&] { return scanState() == stateScanning; }, std::chrono::seconds(120))) << scanState();
    pumpFor(std::chrono::seconds(2));
    send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexStateButton, messageUnit, true));
    ASSERT_TRUE(pumpUntil([&] { return scanState() == stateIdle; }, std::chrono::seconds(120))) << scanState();
    pumpFor(std::chrono::seconds(3)); // the end of the scan drawn

    ZENTVQCScanControl* view = shownCScanView();
    ASSERT_NE(view, nullptr);
    const ZENTPoint2 corner = view->getAbsolutePosition(ZENTPoint2(0, 0));
    const ZENTSize2 size = view->getSize();
    const auto idleStretch = [&](const char* where) {
        const auto counts = renderCounts();
        const std::uint64_t shown = presents();
        pumpFor(std::chrono::seconds(2));
        for (ZENTControlRR* control : paintedBetween(counts, renderCounts())) {
            ADD_FAILURE() << where << ": " << typeid(*control).name() << " was drawn again";
        }
        EXPECT_EQ(presents(), shown) << where;
    };
    idleStretch("pointer off the views");

    // The pointer over the view: the read-outs follow, and nothing else is
    // drawn again.
    const auto counts = renderCounts();
    for (int step = 1; step <= 5; ++step) {
        movePointerTo(corner + ZENTPoint2(size.getdX() * step / 8, size.getdY() / 2));
        pumpFor(std::chrono::milliseconds(200));
    }
    const std::vector<ZENTControlRR*> painted = paintedBetween(counts, renderCounts());
    EXPECT_NE(std::find(painted.begin(), painted.end(), view), painted.end()) << "the read-out did not follow";
    for (ZENTControlRR* control : painted) {
        EXPECT_NE(dynamic_cast<ZENTVQImageScanControl*>(control), nullptr)
            << "a view that shows no read-out was drawn again: " << typeid(*control).name();
    }
    pumpFor(std::chrono::seconds(1)); // the read-out's fade-in ends
    idleStretch("pointer resting over a view");
}

TEST_F(WinVQProgramIdleScreen, AnExposedWindowShowsEveryViewAgain)
{
    // The desktop hands the program its window back (uncovered, mapped
    // again): every window is painted again, the views' backgrounds too,
    // and the views must come back over them although none of them changed.
    m_instance = openNewCScan();
    ASSERT_NE(m_instance, nullptr);
    m_index = m_instance->getInstanceSphereIndex();
    pumpFor(std::chrono::seconds(2));
    const auto window = mainWindow();
    ASSERT_TRUE(window.has_value());
    SDL_Event e {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window->nativeId;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&e);
    pumpFor(std::chrono::seconds(1));
    const auto screen = screenNow();
    ASSERT_TRUE(screen.has_value());
    ZENTControlRRArbitrator* arbitrator = ZENTControlRR::getArbitrator();
    std::uint32_t views = 0;
    for (std::uint32_t i = 0; i < arbitrator->getNumberOfControls(); ++i) {
        ZENTControlRR* control = arbitrator->getControl(i);
        if (control != nullptr && !control->getIsFrozen() && isShown(control)) {
            ++views;
            EXPECT_TRUE(drawnOn(*screen, control, false)) << typeid(*control).name();
        }
    }
    EXPECT_GE(views, 5u) << "four C-scan views and the colour bar";
}

} // namespace
