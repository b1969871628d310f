// A set-up's length through Close and the next New C-scan, in the whole
// program: the application started in-process on the headless display and
// one simulated board, a New C-scan opened as the program opens it (its
// defaults saved when it closes), the user typing into the C-Scan tab's
// Length box. The box shows the length the set-up holds (whole B-scans of
// the pitch) as soon as a value is typed; Close and New C-scan bring back
// the same number of B-scans and the same text, and so does a switch of
// the unit domain there and back.
#include "ScriptedUserSupport.h"

#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTTextDialArrows.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQState.h"
#include "ZENTVQStateGUISuggester.h"

#include "OutsidePath.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Instance = ZENTVQInstanceSphere;

constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitUPitches = 26;
constexpr std::int32_t unitInches = 41;
constexpr std::int32_t indexSharedUnitDomain = 791;
constexpr std::int32_t indexPitchU = 2973;
constexpr std::int32_t metric = 0;
constexpr std::int32_t imperial = 1;

class WinVQProgramSetUpAcrossClose : public SimulatedBoardProgramFixture {
protected:
    void SetUp() override
    {
        SimulatedBoardProgramFixture::SetUp();
        outside::win::headless::setMessageBoxRecording(true);
    }
    void TearDown() override
    {
        // The defaults left by the last set-up are this test's only.
        if (!m_defaults.empty()) {
            std::filesystem::remove(m_defaults);
        }
        SimulatedBoardProgramFixture::TearDown();
    }

    // The program started with no default set-up saved yet.
    void start()
    {
        ZENTVQAppSphere& app = *startApplication().getAppSphere();
        ASSERT_TRUE(pumpUntil([&] { return app.getAppDialog() != nullptr; }));
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        std::string folder;
        info->getDataFolder().toStdString(folder);
        m_defaults = outside::path::toNative(folder + "\\cscandef.vq2").value_or(std::string());
        ASSERT_FALSE(m_defaults.empty());
        std::filesystem::remove(m_defaults);
    }
    // New C-scan as the application bar's button opens it, the C-Scan tab
    // shown.
    void openCScan()
    {
        ZENTVQAppSphere& app = *m_application->getAppSphere();
        outside::win::headless::takeMessageBoxRecords();
        send(ZENTVQSetting(1, ZENTVQAppSphere::indexNewCScan, messageUnit, true));
        ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30)));
        m_instance = app.getInstance(0);
        m_index = m_instance->getInstanceSphereIndex();
        send(ZENTVQSetting(m_index, Instance::sphereKinds[Instance::kindCScan].selectSetting, messageUnit, true));
        ASSERT_NE(nullptr, lengthDial());
    }
    // Close, with nothing scanned: no question, the defaults saved.
    void closeCScan()
    {
        closeProgram();
        ASSERT_TRUE(pumpUntil([&] { return m_application->getAppSphere()->getNumberOfInstances() == 0; }));
        ASSERT_TRUE(std::filesystem::exists(m_defaults));
        EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
        m_instance = nullptr;
    }

    // The C-Scan tab's Length dial when it shows, or null.
    ZENTTextDialArrows* shownLengthDial() const
    {
        ZENTVQSphere* sphere = m_instance->getSphere(Instance::kindCScan, 0);
        ZENTVQControlDialog* dialog = sphere == nullptr ? nullptr : sphere->getControlDialog();
        auto* dial = dialog == nullptr
            ? nullptr
            : dynamic_cast<ZENTTextDialArrows*>(dialog->findWidget(ZENTVQCScanSphere::indexLength));
        return dial != nullptr && dial->getIsVisible() && dial->getEditBox() != nullptr ? dial : nullptr;
    }
    // The C-Scan tab's Length dial, once it shows.
    ZENTTextDialArrows* lengthDial()
    {
        pumpUntil([&] { return shownLengthDial() != nullptr; });
        return shownLengthDial();
    }
    static std::string boxText(ZENTTextDialArrows* dial)
    {
        std::string text;
        dial->getEditBox()->getText().toStdString(text);
        return text;
    }
    // The user clicks into the Length box, rubs its text out, types and
    // presses Enter; what the box shows then.
    std::string typeLength(const std::string& typed)
    {
        ZENTTextDialArrows* dial = lengthDial();
        clickOn(dial->getEditBox());
        pumpFor(std::chrono::milliseconds(100));
        outside::display::headless::injectText(std::string(boxText(dial).size(), '\b') + typed + "\r");
        pumpFor(std::chrono::milliseconds(300));
        return boxText(dial);
    }
    // The stored length as the box shows it: in the box's unit, with its
    // decimals for that value.
    std::string held() const
    {
        const auto* bound = dynamic_cast<const ZENTVQStateGUISuggester*>(shownLengthDial());
        if (bound == nullptr) {
            ADD_FAILURE() << "no bound Length dial";
            return {};
        }
        const ZENTVQSetting value = stored(m_index, ZENTVQCScanSphere::indexLength).convert(bound->getUnit(), false);
        ZENTString text;
        std::string out;
        value.toString(text, bound->getDecimalsFor(value)).toStdString(out);
        return out;
    }
    std::uint32_t bScans() const
    {
        return stored(m_index, ZENTVQCScanSphere::indexLength).convert(unitUPitches, false).getUnsignedLong();
    }
    double pitch() const { return stored(m_index, indexPitchU).convert(unitMillimetres, false).getDouble(); }
    // The unit domain switched as the user switches it: on the Settings
    // tab's Probe page, then back to the C-Scan tab, whose Length box shows
    // the length in the new unit.
    void useUnits(std::int32_t domain)
    {
        send(ZENTVQSetting(m_index, Instance::sphereKinds[Instance::kindShared].selectSetting, messageUnit, true));
        send(ZENTVQSetting(m_index, indexSharedUnitDomain, 1, std::uint32_t(domain)));
        send(ZENTVQSetting(m_index, Instance::sphereKinds[Instance::kindCScan].selectSetting, messageUnit, true));
        const std::int32_t unit = domain == imperial ? unitInches : unitMillimetres;
        ASSERT_TRUE(pumpUntil([&] {
            ZENTTextDialArrows* dial = shownLengthDial();
            const auto* bound = dynamic_cast<const ZENTVQStateGUISuggester*>(dial);
            return bound != nullptr && bound->getUnit() == unit && boxText(dial) == held();
        })) << boxText(lengthDial());
    }

    std::string m_defaults;
    Instance* m_instance = nullptr;
    std::int32_t m_index = 0;
};

// The lengths of the report and more: each typed at its pitch, in its unit;
// the B-scans the pitch holds of it, and the text the box shows of them.
TEST_F(WinVQProgramSetUpAcrossClose, ALengthKeepsItsBScansThroughCloseNewCScanAndTheUnitSwitch)
{
    struct Case {
        double pitch;
        std::int32_t domain;
        const char* typed;
        std::uint32_t bScans;
        const char* shown;
    };
    const Case cases[] = {
        { 1.0, metric, "50.0", 50, "50.0mm" },
        { 0.5, metric, "50.2", 100, "50.0mm" },
        { 0.8, metric, "80.0", 100, "80.0mm" },
        { 1.0, metric, "100.5", 100, "100.0mm" },
        { 0.1, metric, "2.3", 23, "2.3mm" },
        { 1.0, imperial, "3.5", 88, "3.465in" },
    };
    start();
    if (HasFatalFailure()) {
        return;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " at " + std::to_string(c.pitch) + (c.domain == imperial ? " in" : " mm"));
        openCScan();
        ASSERT_FALSE(HasFatalFailure());
        useUnits(c.domain);
        // From a length every pitch of the table can hold.
        send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexLength, unitUPitches, 200u));
        send(ZENTVQSetting(m_index, indexPitchU, unitMillimetres, c.pitch));
        ASSERT_DOUBLE_EQ(c.pitch, pitch());
        // A value the pitch cannot hold shows as the value held, at once.
        EXPECT_EQ(c.shown, typeLength(c.typed));
        EXPECT_EQ(c.bScans, bScans());
        EXPECT_EQ(held(), boxText(lengthDial()));

        closeCScan();
        ASSERT_FALSE(HasFatalFailure());
        openCScan();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_NEAR(c.pitch, pitch(), 1e-6);
        EXPECT_EQ(c.bScans, bScans()) << "after Close and New C-scan";
        EXPECT_EQ(c.shown, boxText(lengthDial())) << "after Close and New C-scan";

        // The other unit and back: the same B-scans, the same text.
        useUnits(c.domain == metric ? imperial : metric);
        EXPECT_EQ(c.bScans, bScans());
        useUnits(c.domain);
        EXPECT_EQ(c.bScans, bScans());
        EXPECT_EQ(c.shown, boxText(lengthDial())) << "after the unit switch";
        useUnits(metric);
        closeCScan();
        ASSERT_FALSE(HasFatalFailure());
    }
    closeProgram();
}

// Defaults holding a pair the rules would not have let a set-up hold, as a
// loaded scan leaves them when it closes: a pitch finer than a set-up may
// have, or fewer B-scans. The next New C-scan opens without an
// internal-error box: the pitch at the nearest one allowed, the length as
// the same distance in its pitches, at least the fewest B-scans.
TEST_F(WinVQProgramSetUpAcrossClose, NewCScanTakesDefaultsThatASetUpCouldNotHold)
{
    struct Case {
        double savedPitch;
        std::uint32_t savedBScans;
        double pitch;
        std::uint32_t bScans;
    };
    const Case cases[] = {
        { 0.05, 13, 0.1, 13 }, // 0.65 mm would be 6 B-scans
        { 0.05, 20, 0.1, 13 }, // 1 mm would be 10
        { 0.05, 100, 0.1, 50 }, // 5 mm kept
        { 0.1, 7, 0.1, 13 },
    };
    start();
    if (HasFatalFailure()) {
        return;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.savedBScans) + " B-scans at " + std::to_string(c.savedPitch) + " mm");
        openCScan();
        ASSERT_FALSE(HasFatalFailure());
        // The pair stored as a loaded scan leaves it, past the rules.
        ZENTVQState* state = m_instance->getSphere(Instance::kindCScan, 0)->getState();
        state->setSetting(ZENTVQSetting(m_index, indexPitchU, unitMillimetres, c.savedPitch));
        state->setSetting(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexLength, unitUPitches, c.savedBScans));
        closeCScan();
        ASSERT_FALSE(HasFatalFailure());

        openCScan();
        ASSERT_FALSE(HasFatalFailure());
        for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
            ADD_FAILURE() << "a box at New C-scan: " << box.caption << ": " << box.text;
        }
        EXPECT_NEAR(c.pitch, pitch(), 1e-6);
        EXPECT_EQ(c.bScans, bScans());
        closeCScan();
        ASSERT_FALSE(HasFatalFailure());
    }
    closeProgram();
}

} // namespace

} // namespace WINVQ_TEST_FILE
