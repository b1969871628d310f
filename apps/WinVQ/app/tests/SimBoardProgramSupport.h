#pragma once

// What the whole-program tests over one simulated board share: the start
// fixture with a scripted user, the self-checks dialog off, the settings
// sent the way a playing macro sends them (posted to the user-interface
// thread and negotiated there as the user's changes), and New C-scan.

#include "ScriptedUserSupport.h"

#include "ZENTVQAppSphere.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQSettingPoster.h"

#include "SimBoardRegistry.h"
#include "WinMessageBox.h"

#include <chrono>
#include <cstdint>

namespace WinVQStartTest {

class SimBoardProgramFixture : public ScriptedStartFixture {
protected:
    static constexpr std::int32_t unitMessage = 28;

    void SetUp() override
    {
        ScriptedStartFixture::SetUp();
        simboard::SimBoardRegistry::getInstance().configure({ simboard::SimBoardConfig {} });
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
    ZENTVQInstanceSphere* openNewCScan()
    {
        ZENTVQApplicationMFC& application = startApplication();
        ZENTVQAppSphere& app = *application.getAppSphere();
        if (!pumpUntil([&] { return app.getAppDialog() != nullptr; })) {
            return nullptr;
        }
        outside::win::headless::takeMessageBoxRecords();
        send(ZENTVQSetting(1, ZENTVQAppSphere::indexNewCScan, unitMessage, true));
        if (!pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30))) {
            return nullptr;
        }
        ZENTVQInstanceSphere* instance = app.getInstance(0);
        instance->suppressDefaultSettingsSave();
        return instance;
    }
    // Closes the program as the application dialog's Close does.
    void closeProgram() { send(ZENTVQSetting(1, ZENTVQAppSphere::indexClose, unitMessage, true)); }
};

} // namespace WinVQStartTest
