// The instance's function keys in each instance mode and scan state, in a
// started program with the test spheres: what a key proposes is read from
// the macro record (every proposal of a key is recorded before it is
// proposed, refused or not), what it changed from the stored settings. The
// tab strip of an instance with only some of its spheres built.
#include "InstanceSphereTestSupport.h"

#include "ZENTSysLogSingleton.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQSetting.h"
#include "ZENTVQStateProposer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;

using Sphere = ZENTVQInstanceSphere;

constexpr std::uint32_t keyF2 = 0x71;
constexpr std::uint32_t keyF6 = 0x75;
constexpr std::uint32_t keyF11 = 0x7A;
constexpr std::uint32_t keyF12 = 0x7B;
constexpr std::int32_t indexGainMirror = 69983;
constexpr std::uint32_t shift = 2;
constexpr std::uint32_t ctrl = 1;

class ZENTVQInstanceFunctionKeys : public Fixture {
protected:
    void TearDown() override
    {
        if (ZENTVQMacroPlayerSingleton::getHasInstance()) {
            ZENTVQMacroPlayerSingleton::getInstance()->setRecording(false);
        }
        Fixture::TearDown();
    }

    std::int32_t stored(std::int32_t index) const { return ZENTVQSetting(2).getCurrentSetting(index).getAsLong(); }
    bool storedBool(std::int32_t index) const { return ZENTVQSetting(2).getCurrentSetting(index).getBool(); }
    static bool propose(Sphere& sphere, const ZENTVQSetting& setting)
    {
        try {
            return static_cast<ZENTVQStateProposer&>(sphere).propose(setting);
        } catch (ZENTException* e) {
            ADD_FAILURE() << toStd(ZENTString(e->getText()));
            delete e;
            return false;
        }
    }
    static void press(Sphere& sphere, std::uint32_t key, std::uint32_t modifiers)
    {
        try {
            sphere.handleFunctionKey(key, 1, 0, modifiers);
        } catch (ZENTException* e) {
            ADD_FAILURE() << toStd(ZENTString(e->getText()));
            delete e;
        }
    }

    // A live instance whose C-scan sphere keeps the scan state, recording
    // the macro.
    SpyInstance& startWithScanState()
    {
        start();
        SpyInstance& sphere = makeLiveWithScanState();
        headless::takeMessageBoxRecords();
        startRecording();
        return sphere;
    }

    // Records the macro from now on, at a level the log file keeps.
    void startRecording()
    {
        ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
        player->setRecordLevel(ZENTSysLogSingleton::levelError);
        player->setRecording(true);
        m_logStart = readLog().size();
    }
    std::string readLog() { return readText(dataFolderFile("syslog.txt")); }
    static std::string readText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The values recorded for one setting of instance 2 since the last
    // call, in order.
    std::vector<std::string> recorded(std::int32_t index)
    {
        ZENTString fullName;
        ZENTVQSetting(2).getFullName(fullName, index);
        const std::string log = readLog();
        const std::string text = log.substr(std::min(m_logStart, log.size()));
        const std::string key = "MacroPlayer instance 2 setting \"" + toStd(fullName) + "\" to \"";
        std::vector<std::string> values;
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            const std::size_t start = at + key.size();
            values.push_back(text.substr(start, text.find('"', start) - start));
        }
        return values;
    }
    void skipRecorded() { m_logStart = readLog().size(); }

    // An instance of a mode: 1 live, 2 a loaded waveform file, 3 a loaded
    // T-scan file (the saved T-scan defaults), 4 a new T-scan.
    SpyInstance& makeOfMode(std::int32_t mode)
    {
        switch (mode) {
        case 1:
            return makeLive();
        case 2:
            return make(drive("missing.wfm"));
        case 3: {
            const std::string defaults = savedTScanDefaults();
            std::filesystem::copy_file(defaults, native("notes.tscan.tif"));
            journal.reset();
            return make(drive("notes.tscan.tif"));
        }
        default:
            return make();
        }
    }

    // An instance of a mode, initialised, the macro recorded from now on.
    SpyInstance& startOfMode(std::int32_t mode)
    {
        SpyInstance& sphere = makeOfMode(mode);
        initOrFail(sphere);
        sphere.suppressDefaultSettingsSave();
        headless::takeMessageBoxRecords();
        startRecording();
        return sphere;
    }

    std::size_t m_logStart = 0;
};

// F2 goes online or offline only in a live set-up; F6 selects the colour
// map in every mode; neither does anything with a modifier.
TEST_F(ZENTVQInstanceFunctionKeys, F2OnlyInALiveSetUpAndF6InEveryMode)
{
    start();
    for (std::int32_t mode : { 1, 2, 3, 4 }) {
        SCOPED_TRACE(mode);
        SpyInstance& sphere = startOfMode(mode);
        ASSERT_EQ(mode, sphere.getInstanceMode());
        ASSERT_NE(nullptr, sphere.getSphere(Kind::kindColourMap, 0));

        const bool online = storedBool(Sphere::indexOnlineStateMirror);
        sphere.handleFunctionKey(keyF2, 1, 0, ctrl);
        sphere.handleFunctionKey(keyF2, 1, 0, shift);
        EXPECT_TRUE(recorded(Sphere::indexOnlineButton).empty());
        sphere.handleFunctionKey(keyF2, 1, 0, 0);
        const std::vector<std::string> pressed = recorded(Sphere::indexOnlineButton);
        if (mode == 1) {
            EXPECT_EQ(std::vector<std::string> { online ? "false" : "true" }, pressed);
            EXPECT_NE(online, storedBool(Sphere::indexOnlineStateMirror));
        } else {
            EXPECT_TRUE(pressed.empty()) << pressed.front();
            EXPECT_EQ(online, storedBool(Sphere::indexOnlineStateMirror));
        }

        const std::int32_t selectColourMap = Sphere::sphereKinds[Kind::kindColourMap].selectSetting;
        sphere.proposeMessage(Sphere::sphereKinds[Kind::kindShared].selectSetting, true);
        ASSERT_EQ(std::int32_t(Kind::kindShared), sphere.getSelectedSphereKind());
        sphere.handleFunctionKey(keyF6, 1, 0, shift);
        EXPECT_TRUE(recorded(selectColourMap).empty());
        EXPECT_EQ(std::int32_t(Kind::kindShared), sphere.getSelectedSphereKind());
        sphere.handleFunctionKey(keyF6, 1, 0, 0);
        EXPECT_EQ(std::vector<std::string> { "true" }, recorded(selectColourMap));
        EXPECT_EQ(std::int32_t(Kind::kindColourMap), sphere.getSelectedSphereKind());

        ZENTVQMacroPlayerSingleton::getInstance()->setRecording(false);
        close();
        headless::takeMessageBoxRecords();
    }
}

// F12 (alone or with Shift) is the C-scan dialog's Go button, pressed
// where Go is enabled: online, or while a scan is under way. Offline with no
// scan under way (a finished scan shown) it presses nothing, as Go is
// disabled there.
TEST_F(ZENTVQInstanceFunctionKeys, F12PressesGoWhereGoIsEnabled)
{
    SpyInstance& sphere = startWithScanState();
    struct Case {
        bool online;
        std::int32_t state;
        std::uint32_t modifiers;
        bool presses;
    };
    const Case cases[] = {
        { false, 0, 0, false },
        { false, 4, 0, true },
        { true, 0, 0, true },
        { true, 0, shift, true },
        { true, 0, ctrl, false },
        { true, 2, 0, true },
        { true, 4, ctrl | shift, false },
        { true, 5, shift, true },
        { true, 7, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "online " << c.online << " state " << c.state << " modifiers "
                                        << c.modifiers);
        if (storedBool(Sphere::indexOnlineStateMirror) != c.online) {
            ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexCScanStateMirror, Sphere::unitPlain, 0)));
            sphere.proposeMessage(Sphere::indexOnlineButton, true);
            ASSERT_EQ(c.online, storedBool(Sphere::indexOnlineStateMirror));
        }
        ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexCScanStateMirror, Sphere::unitPlain, c.state)));
        skipRecorded();
        press(sphere, keyF12, c.modifiers);
        EXPECT_EQ(c.presses ? std::vector<std::string> { "true" } : std::vector<std::string> {},
            recorded(ZENTVQCScanSphere::indexStateButton));
        // The key proposes no scan state of its own.
        EXPECT_TRUE(recorded(Sphere::indexCScanStateMirror).empty());
        EXPECT_EQ(c.state, stored(Sphere::indexCScanStateMirror));
    }
}

// A loaded scan or a T-scan takes no scan: F12 presses nothing there, and a
// T-scan refuses a start asked for directly.
TEST_F(ZENTVQInstanceFunctionKeys, ALoadedScanOrATScanTakesNoScanFromF12OrAStartedState)
{
    start();
    for (std::int32_t mode : { 2, 3, 4 }) {
        SCOPED_TRACE(mode);
        SpyInstance& sphere = startOfMode(mode);
        ASSERT_EQ(mode, sphere.getInstanceMode());
        press(sphere, keyF12, 0);
        EXPECT_EQ(std::string::npos, readLog().find("StateButton", m_logStart));
        EXPECT_TRUE(recorded(Sphere::indexCScanStateMirror).empty());
        if (mode != 2) {
            // A T-scan's state is its own (a loaded C-scan's is mirrored
            // with its C-scan sphere, which here holds no scan state).
            EXPECT_FALSE(propose(sphere, ZENTVQSetting(2, Sphere::indexCScanStateMirror, 1, std::int32_t(1))));
        }
        EXPECT_EQ(0, stored(Sphere::indexCScanStateMirror));
        ZENTVQMacroPlayerSingleton::getInstance()->setRecording(false);
        close();
        headless::takeMessageBoxRecords();
    }
}

// F11 and Shift+F11 step the gain only in a live set-up with no scan under
// way (application state 0): the gain is shown and saved with a scan as the
// gain its echoes were taken with, and the card takes none while a scan
// runs. Offline (a finished scan) and in a loaded scan they leave it alone.
TEST_F(ZENTVQInstanceFunctionKeys, F11StepsTheGainOnlyInALiveSetUpWithNoScanUnderWay)
{
    SpyInstance& sphere = startWithScanState();
    const auto expectSteps = [&](bool steps) {
        for (std::uint32_t modifiers : { 0u, shift }) {
            SCOPED_TRACE(testing::Message() << "modifiers " << modifiers);
            skipRecorded();
            press(sphere, keyF11, modifiers);
            EXPECT_EQ(steps ? 1u : 0u, recorded(indexGainMirror).size());
        }
    };
    // The live set-up on its recorded store is offline: state 1.
    ASSERT_FALSE(storedBool(Sphere::indexOnlineStateMirror));
    ASSERT_EQ(1, stored(Sphere::indexApplicationStateMirror));
    expectSteps(false);

    sphere.proposeMessage(Sphere::indexOnlineButton, true);
    ASSERT_TRUE(storedBool(Sphere::indexOnlineStateMirror));
    for (std::int32_t state = 0; state <= 7; ++state) {
        SCOPED_TRACE(testing::Message() << "scan state " << state);
        ASSERT_TRUE(propose(sphere, ZENTVQSetting(2, Sphere::indexCScanStateMirror, Sphere::unitPlain, state)));
        ASSERT_EQ(state == 0 ? 0 : 2, stored(Sphere::indexApplicationStateMirror));
        expectSteps(state == 0);
    }
    ZENTVQMacroPlayerSingleton::getInstance()->setRecording(false);
    close();
    headless::takeMessageBoxRecords();

    // A loaded scan.
    SpyInstance& loaded = makeOfMode(2);
    initOrFail(loaded);
    loaded.suppressDefaultSettingsSave();
    headless::takeMessageBoxRecords();
    ASSERT_EQ(2, loaded.getInstanceMode());
    ASSERT_EQ(1, stored(Sphere::indexApplicationStateMirror));
    startRecording();
    for (std::uint32_t modifiers : { 0u, shift }) {
        SCOPED_TRACE(testing::Message() << "loaded, modifiers " << modifiers);
        skipRecorded();
        press(loaded, keyF11, modifiers);
        EXPECT_TRUE(recorded(indexGainMirror).empty());
    }
}

// The strip of a C-scan instance of which only the shared, C-scan and
// colour-map spheres could be built: three tabs, Settings, CScan and
// ColMap from left to right, each selecting its sphere.
TEST_F(ZENTVQInstanceFunctionKeys, AStripOfSharedCScanAndColourMapSpheresHasThoseThreeTabsInOrder)
{
    start();
    for (std::uint32_t kind : { Kind::kindAScan, Kind::kindTCG, Kind::kindGates, Kind::kindBScan, Kind::kindEvaluation,
             Kind::kindWizard, Kind::kind3D }) {
        journal.failInit[kind] = true;
    }
    SpyInstance& sphere = makeLive();
    initOrFail(sphere);
    sphere.suppressDefaultSettingsSave();
    headless::takeMessageBoxRecords();
    ZENTVQControlDialog* strip = sphere.getSecondaryDialog();
    ASSERT_NE(nullptr, strip);
    const std::uint32_t expected[] = { Kind::kindShared, Kind::kindCScan, Kind::kindColourMap };
    ASSERT_EQ(3u, strip->getNumberOfChildren());
    std::int32_t right = -1;
    for (std::uint32_t kind : expected) {
        SCOPED_TRACE(Sphere::sphereKinds[kind].tabEntry);
        ZENTVQButtonSuggester* tab = sphere.findSphereTab(kind);
        ASSERT_NE(nullptr, tab);
        EXPECT_GE(tab->getPosition().getX(), right);
        right = tab->getPosition().getX() + tab->getWindowSize().getdX();
        EXPECT_EQ(Sphere::sphereKinds[kind].selectSetting, tab->getSettingIndex());
    }
    // Left to right in the strip's child order too.
    std::vector<std::uint32_t> byPlace;
    std::vector<std::pair<std::int32_t, std::uint32_t>> places;
    for (std::uint32_t kind : expected) {
        places.emplace_back(sphere.findSphereTab(kind)->getPosition().getX(), kind);
    }
    std::sort(places.begin(), places.end());
    for (const auto& place : places) {
        byPlace.push_back(place.second);
    }
    EXPECT_EQ(std::vector<std::uint32_t>(std::begin(expected), std::end(expected)), byPlace);
    for (std::uint32_t kind :
        { Kind::kindAScan, Kind::kindTCG, Kind::kindGates, Kind::kindBScan, Kind::kindEvaluation }) {
        EXPECT_EQ(nullptr, sphere.findSphereTab(kind)) << kind;
    }
    // The captions are the entries' texts.
    EXPECT_EQ("Settings", toStd(sphere.findSphereTab(Kind::kindShared)->getTitle()));
    EXPECT_EQ("C-Scan", toStd(sphere.findSphereTab(Kind::kindCScan)->getTitle()));
    EXPECT_EQ("Colour Map", toStd(sphere.findSphereTab(Kind::kindColourMap)->getTitle()));
}

} // namespace

} // namespace WINVQ_TEST_FILE
