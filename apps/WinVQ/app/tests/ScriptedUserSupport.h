#pragma once

// A user scripted as steps run on the user-interface thread, one on each
// tick of a window timer of the main frame, inside whatever loop pumps
// there (the application sphere's logon loop too); a click at the middle
// of a gizmo through the headless display; and the start fixture with a
// scripted user and the logon dialog and application dialog to look for.

#include "WinVQStartFixture.h"

#include "ZENTButton.h"
#include "ZENTEditBox.h"
#include "ZENTGizmo.h"
#include "ZENTTimerFactory.h"
#include "ZENTTimerListener.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQLogonDialog.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingPoster.h"

#include "Display.h"
#include "PointerInput.h"
#include "SimBoardRegistry.h"
#include "WinMessageBox.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace WinVQStartTest {

class ScriptedUser : public ZENTTimerListener {
public:
    explicit ScriptedUser(std::vector<std::function<bool()>> steps)
        : m_steps(std::move(steps))
    {
    }
    // A step that answers false is tried again on the next tick.
    void timerFired(const ZENTTimerEvent&) override
    {
        if (m_next < m_steps.size() && m_steps[m_next]()) {
            ++m_next;
        }
    }
    std::uint32_t getPeriod() override { return 50; }
    bool getIsDone() const { return m_next == m_steps.size(); }

private:
    std::vector<std::function<bool()>> m_steps;
    std::size_t m_next = 0;
};

inline void clickOn(ZENTGizmo* gizmo)
{
    const ZENTPoint2 centre
        = gizmo->getAbsolutePosition(ZENTPoint2(gizmo->getSize().getdX() / 2, gizmo->getSize().getdY() / 2));
    outside::display::headless::injectMove(outside::display::ScreenPoint { centre.getX(), centre.getY() });
    outside::display::headless::injectClick(outside::display::MouseButton::left);
}

class ScriptedStartFixture : public StartFixture {
protected:
    static constexpr std::int32_t enterKey = 0x0D; // the virtual key of Enter

    // The logon dialog among the main window's children, or null.
    ZENTVQLogonDialog* logonDialog() const
    {
        ZENTVQMainWindow* window = m_application->getMainWindow();
        for (std::uint32_t i = 0; window != nullptr && i < window->getNumberOfChildren(); ++i) {
            if (auto* dialog = dynamic_cast<ZENTVQLogonDialog*>(window->getChild(i))) {
                return dialog;
            }
        }
        return nullptr;
    }
    // Starts the user's script on the main frame's timers.
    void play(ScriptedUser& user)
    {
        m_timers.reset(createFromClassFactory<ZENTTimerFactory>(globalClassFactory));
        m_timers->addListener(&user);
        m_user = &user;
    }
    void TearDown() override
    {
        if (m_timers && m_user != nullptr && m_application && m_application->getMainWindow() != nullptr) {
            m_timers->removeListener(m_user);
        }
        m_timers.reset();
        StartFixture::TearDown();
    }
    // The steps of a user who waits for the logon dialog (the user-name box
    // focused), types the name, moves to the password box, types the
    // password and presses Enter there.
    std::vector<std::function<bool()>> typeNameAndPassword(const std::string& name, const std::string& password)
    {
        return {
            [this] { return logonDialog() != nullptr && logonDialog()->getUserNameField()->getHasFocus(); },
            [name] {
                outside::display::headless::injectText(name);
                return true;
            },
            [this] {
                logonDialog()->getPasswordField()->setFocus();
                return logonDialog()->getPasswordField()->getHasFocus();
            },
            [password] {
                outside::display::headless::injectText(password);
                return true;
            },
            [] {
                // Enter acts on its release.
                outside::display::headless::injectKey(enterKey);
                return true;
            },
        };
    }
    // A user who presses Cancel in the logon dialog, and the messages
    // delivered as the run loop delivers them until it would end (false
    // from processPendingMessages) or the time is up; true when it ended.
    bool cancelLogonAndRunToTheEnd(std::chrono::seconds limit = std::chrono::seconds(30))
    {
        m_cancelling = std::make_unique<ScriptedUser>(std::vector<std::function<bool()>> {
            [this] { return logonDialog() != nullptr; },
            [this] {
                clickOn(logonDialog()->getCancelButton());
                return true;
            },
        });
        play(*m_cancelling);
        bool running = true;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (running && std::chrono::steady_clock::now() < end) {
            running = m_application->processPendingMessages();
        }
        return !running;
    }
    // The application dialog is there: the logon is over.
    bool dialogShown() const
    {
        return m_application->getAppSphere() != nullptr && m_application->getAppSphere()->getAppDialog() != nullptr;
    }

    std::unique_ptr<ZENTTimerFactory> m_timers;
    ScriptedUser* m_user = nullptr;
    std::unique_ptr<ScriptedUser> m_cancelling;
};

// The pixels inside a rectangle of the screen that differ between two
// captures of a display (the alpha byte not compared).
inline std::uint32_t changedPixelsBetween(const outside::display::Display::Picture& before,
    const outside::display::Display::Picture& after, const ZENTPoint2& origin, const ZENTSize2& size)
{
    std::uint32_t changed = 0;
    const std::int32_t width = std::min(before.width, after.width);
    const std::int32_t height = std::min(before.height, after.height);
    for (std::int32_t y = std::max(0, origin.getY()); y < std::min(height, origin.getY() + size.getdY()); ++y) {
        for (std::int32_t x = std::max(0, origin.getX()); x < std::min(width, origin.getX() + size.getdX()); ++x) {
            const std::size_t at = std::size_t(y) * std::size_t(after.width) + std::size_t(x);
            const std::size_t was = std::size_t(y) * std::size_t(before.width) + std::size_t(x);
            changed += (after.pixels[at] & 0xFFFFFFu) != (before.pixels[was] & 0xFFFFFFu) ? 1u : 0u;
        }
    }
    return changed;
}

// The process's simulated boards made one board of the default
// configuration, unless they are that already (a replacement has the board
// driver open its cards afresh).
inline void useDefaultSimulatedBoard()
{
    simboard::SimBoardRegistry& registry = simboard::SimBoardRegistry::getInstance();
    const simboard::SimBoard* board = registry.getBoardCount() == 1 ? registry.getBoard(0) : nullptr;
    const auto fields = [](const simboard::SimBoardConfig& c) {
        return std::make_tuple(c.bus, c.slot, c.vendorId, c.deviceId, c.cardType, c.eepromPresent, c.windowSize,
            c.commonBufferSize, c.visibleTo, c.delayLine);
    };
    if (board == nullptr || fields(board->getConfig()) != fields(simboard::SimBoardConfig {})) {
        WinVQStartTest::replaceSimulatedBoards({ simboard::SimBoardConfig {} });
    }
}

// The whole program on one simulated board of the default configuration,
// without the self-checks box; settings go the way a playing macro sends
// them (posted to the user-interface thread and negotiated there).
class SimulatedBoardProgramFixture : public ScriptedStartFixture {
protected:
    void SetUp() override
    {
        ScriptedStartFixture::SetUp();
        useDefaultSimulatedBoard();
        ZENTVQAppSphere::setShowSelfChecks(false);
    }
    void TearDown() override
    {
        ScriptedStartFixture::TearDown();
        outside::win::headless::takeMessageBoxRecords();
        ZENTVQAppSphere::setShowSelfChecks(true);
    }

    // A setting sent as a playing macro sends it, then the messages it
    // brings delivered for a while.
    void send(const ZENTVQSetting& setting)
    {
        ZENTVQSettingPoster().post(setting);
        pumpFor(std::chrono::milliseconds(200));
    }
    static ZENTVQSetting stored(std::int32_t instance, std::int32_t index)
    {
        return ZENTVQSetting(instance).getCurrentSetting(index);
    }

    // The program started and a new C-scan opened on the simulated board;
    // null when either did not come.
    ZENTVQInstanceSphere* openNewCScan() { return openNewInstance(ZENTVQAppSphere::indexNewCScan); }
    // The program started and a new T-scan opened; null when either did
    // not come.
    ZENTVQInstanceSphere* openNewTScan() { return openNewInstance(ZENTVQAppSphere::indexNewTScan); }
    // The program started and the application dialog's New button of that
    // setting pressed; the instance it opened, or null.
    ZENTVQInstanceSphere* openNewInstance(std::int32_t newButtonIndex)
    {
        ZENTVQApplicationMFC& application = startApplication();
        ZENTVQAppSphere& app = *application.getAppSphere();
        if (!pumpUntil([&] { return app.getAppDialog() != nullptr; })) {
            return nullptr;
        }
        outside::win::headless::takeMessageBoxRecords();
        send(ZENTVQSetting(1, newButtonIndex, messageUnit, true));
        if (!pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30))) {
            return nullptr;
        }
        ZENTVQInstanceSphere* instance = app.getInstance(0);
        instance->suppressDefaultSettingsSave();
        return instance;
    }
    // Every instance still open removed without a question or a save (the
    // default settings file not written), as a test ends whatever it left.
    void removeOpenInstances()
    {
        if (!m_application || m_application->getAppSphere() == nullptr) {
            return;
        }
        ZENTVQAppSphere* app = m_application->getAppSphere();
        while (app->getNumberOfInstances() > 0) {
            ZENTVQInstanceSphere* open = app->getInstance(0);
            open->suppressDefaultSettingsSave();
            app->removeInstanceSphere(open->getInstanceSphereIndex());
        }
    }
    // Closes the program as the application dialog's Close does.
    void closeProgram() { send(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, messageUnit, true)); }
    // A short scan on the timed 1-D test map: this many columns at this
    // pulse rate, the A-scan data not kept.
    void setUpShortTimedScan(std::int32_t instance, std::uint32_t columns = 300, std::uint32_t pulseRate = 500)
    {
        constexpr std::int32_t plainUnit = 1;
        constexpr std::int32_t hertzUnit = 2;
        constexpr std::int32_t pitchesUnit = 26;
        constexpr std::int32_t indexSharedDitchAScanData = 23;
        constexpr std::int32_t indexSharedDevice = 33;
        constexpr std::int32_t indexSharedRepetitionRate = 177;
        constexpr std::int32_t device1DTestMap = 4;
        send(ZENTVQSetting(instance, indexSharedDevice, plainUnit, device1DTestMap));
        send(ZENTVQSetting(instance, indexSharedRepetitionRate, hertzUnit, pulseRate));
        send(ZENTVQSetting(instance, indexSharedDitchAScanData, plainUnit, true));
        send(ZENTVQSetting(instance, ZENTVQCScanSphere::indexLength, pitchesUnit, columns));
    }

    // The unit a playing macro's settings carry.
    static constexpr std::int32_t messageUnit = 28;
};

} // namespace WinVQStartTest
