// The B-scan sphere in a started program: its window and view, its source,
// the limits that follow the array and the scan, the view mode's pan and
// zoom, the normalised window name, the trigger lock, the marked A-scan,
// the view it reports for a colour-map parameter, its colour table and its
// report section.
#include "BScanColourMapTestSupport.h"

#include "AScanGatesTestSupport.h"
#include "ZENTTestThrow.h"
#include "ZENTVQBScanDialog.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQColourMapParameter.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace BScanColourMapTest;
namespace headless = outside::win::headless;

using ZENTVQBScanSphere = SphereFixture;
using Sphere = ::ZENTVQBScanSphere;

// Unit codes, given to ZENTVQSetting as its third argument. A setting is stored and read back here
// under the same code, and unitPan is also the target of the pan conversions below.
constexpr std::int32_t unitElements = 34;
constexpr std::int32_t unitPan = 45;
constexpr std::int32_t unitZoom = 17;
// Setting indices outside the B-scan's own block, written as numbers because the tests store them
// directly to set up what the sphere reads from the shared and C-scan blocks.
constexpr std::int32_t sharedNumberArrayElements = 41;
constexpr std::int32_t cScanStateIndex = 2965;
constexpr std::int32_t cScanZoom = 3003;
constexpr std::int32_t cScanPanV = 3005;
// The gates' settings lie 13 apart, so gate 2 has its active flag at 2613 + 26 = 2639 and gate 5
// at 2613 + 65 = 2678.
constexpr std::int32_t gateIsActive(std::int32_t gate)
{
    return 2613 + 13 * gate;
}

TEST_F(ZENTVQBScanSphere, InitShowsTheViewInANamedWindowAtTheDefaultPlace)
{
    startProgram();
    ::ZENTVQMainWindow* mainWindow = m_application->getMainWindow();
    // Counted before the sphere is made, so that the window it adds, and later takes away, shows
    // as a difference of one whatever other children the main window has.
    const std::uint32_t childrenBefore = mainWindow->getNumberOfChildren();
    Sphere& sphere = makeBScan(&m_board);
    // Asserted rather than expected, because the next line takes child 0 and the rest of the test
    // works through that window.
    ASSERT_EQ(1u, sphere.getNumberOfChildWindows());
    ZENTVQChildWindow* window = sphere.getChildWindow(0);
    ::ZENTVQBScanControl* view = sphere.getBScanControl();
    ASSERT_NE(nullptr, view);
    // The sphere has one child window, yet position 3 still yields it and its view: the position
    // asked for does not have to match a window's number.
    EXPECT_EQ(window, sphere.getViewWindow(3));
    EXPECT_EQ(view, sphere.getScanControl(3));
    EXPECT_EQ(view, sphere.getControl(0, 0));
    EXPECT_EQ(window, view->getParent());
    EXPECT_EQ(childrenBefore + 1, mainWindow->getNumberOfChildren());
    EXPECT_EQ(ZENTString("B-Scan 1"), window->getName());
    EXPECT_EQ(ZENTString("RecordingBoard"), window->getTitleText());
    AScanGatesTest::expectPlacedAt(*window, ZENTPoint2(48700, 2000), ZENTSize2(16000, 30000));
    EXPECT_EQ(window->getSize(), view->getSize());
    EXPECT_EQ(sphere.getState(), view->getState());
    // The comparison is made on the base-class pointer that the view holds, as a base part of an
    // object can have another address than the whole.
    EXPECT_EQ(static_cast<ZENTBScanDataSource*>(&m_board), view->getBScanDataSource());
    EXPECT_EQ(static_cast<ZENTVQColourMappedScanControl::SphereNotices*>(&sphere), view->getColourMappedSphere());
    EXPECT_FALSE(view->getIsFrozen());
    EXPECT_EQ(ZENTString("BScan"), sphere.getKeySubString());
    EXPECT_EQ(nullptr, sphere.getControlDialog());

    // A new source reaches the view and the title; none empties the title.
    sphere.setBScanDataSource(nullptr);
    EXPECT_EQ(nullptr, view->getBScanDataSource());
    EXPECT_EQ(ZENTString(), window->getTitleText());

    // Destroying the sphere must take its window out of the main window. The references sphere,
    // window and view are dead from here on, so only mainWindow is used afterwards.
    m_bScan.reset();
    EXPECT_EQ(childrenBefore, mainWindow->getNumberOfChildren());
}

TEST_F(ZENTVQBScanSphere, ABuiltDialogIsBoundAndRemovedAgain)
{
    startProgram();
    Sphere& sphere = makeBScan();
    // The dialog steps the B-scan position by the scan's pitch, which the
    // instance's C-scan holds.
    ::ZENTVQCScanState cScan;
    // The state gets its instance index and its master before init, and the whole block is in
    // place before buildDialogs, since the dialog depends on the pitch it holds.
    cScan.setInstanceSphereIndex(sphereInstance);
    cScan.setMasterState(&master());
    cScan.init();
    sphere.buildDialogs();
    auto* dialog = dynamic_cast<::ZENTVQBScanDialog*>(sphere.getControlDialog());
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(sphere.getState(), dialog->getState());
    EXPECT_EQ(sphere.getNegotiator(), dialog->getNegotiator());
    // The call returns the sphere itself, not the dialog that was removed. It comes while the
    // local cScan still exists, so the sphere has let go of the dialog before that state is
    // destroyed at the end of the test.
    EXPECT_EQ(&sphere, sphere.removeControlDialog());
    EXPECT_EQ(nullptr, sphere.getControlDialog());
    // The sphere goes on mediating without its dialog.
    EXPECT_TRUE(negotiateIn(sphere, ZENTVQSetting(sphereInstance, Sphere::indexZoom, unitZoom, std::uint64_t(131072))));
}

TEST_F(ZENTVQBScanSphere, NormaliseMarksTheWindowName)
{
    startProgram();
    Sphere& sphere = makeBScan();
    sphere.accept(ZENTVQSetting(sphereInstance, Sphere::indexNormalise, unitPlain, true));
    EXPECT_EQ(ZENTString("B-Scan 1: Normalised"), sphere.getChildWindow(0)->getName());
    // Switching off must give back exactly the first name, which shows that the suffix is taken
    // away again and not merely left or added twice.
    sphere.accept(ZENTVQSetting(sphereInstance, Sphere::indexNormalise, unitPlain, false));
    EXPECT_EQ(ZENTString("B-Scan 1"), sphere.getChildWindow(0)->getName());
}

// With 64 elements the highest position is 64 - 1 = 63, which becomes the maximum of both
// settings. The values are corrected differently: a pan of 64 or more goes to 0, whereas an index
// of 64 is kept and 65 goes to 1. Neither is moved to the nearest limit.
TEST_F(ZENTVQBScanSphere, ApplicationState0LimitsPanAndAScanIndexToTheArrayElements)
{
    struct Case {
        const char* name;
        std::uint32_t panV;
        std::uint32_t aScanIndex;
        std::uint32_t panVAfter;
        std::uint32_t aScanIndexAfter;
    };
    const Case cases[] = {
        { "both within the array", 10, 20, 10, 20 },
        { "pan at the element count, index at it", 64, 64, 0, 64 },
        { "both beyond the array", 70, 65, 0, 1 },
    };
    startProgram();
    Sphere& sphere = makeBScan();
    store(ZENTVQSetting(sphereInstance, sharedNumberArrayElements, unitElements, 64u));
    // One sphere serves the three cases, so both values are written anew each time. From the
    // second case on the maximum of 63 is already set, yet store still puts in 70 and 65
    // unchanged; had they been cut to 63 there, the sphere would have kept them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(ZENTVQSetting(sphereInstance, Sphere::indexPanV, unitPan, c.panV));
        store(ZENTVQSetting(sphereInstance, Sphere::indexAScanIndex, unitPlain, c.aScanIndex));
        // Storing only prepares the values. This notice is what makes the sphere read the element
        // count and apply the limits.
        sphere.accept(ZENTVQSetting(sphereInstance, Sphere::indexApplicationState, unitPlain, std::int32_t(0)));
        EXPECT_EQ(c.panVAfter, storedUnsigned(Sphere::indexPanV, unitPan));
        EXPECT_EQ(0u, storedUnsigned(Sphere::indexPanV + Sphere::minimumOffset, unitPan));
        EXPECT_EQ(63u, storedUnsigned(Sphere::indexPanV + Sphere::maximumOffset, unitPan));
        EXPECT_EQ(c.aScanIndexAfter, storedUnsigned(Sphere::indexAScanIndex, unitPlain));
        EXPECT_EQ(63u, storedUnsigned(Sphere::indexAScanIndex + Sphere::maximumOffset, unitPlain));
    }
    // The A-scan index limit reached the shared sphere through the mirror
    // only when built by the instance; here the value stays the B-scan's.
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

// Neither addState call is made here, so the instance has no C-scan or T-scan state to consult.
// The pan of 70 and the maximum of 500 are arbitrary marks: a sphere that worked out limits anyway
// would overwrite at least the 500.
TEST_F(ZENTVQBScanSphere, ApplicationState1WithoutCScanOrTScanBlockChangesNothing)
{
    startProgram();
    Sphere& sphere = makeBScan();
    store(ZENTVQSetting(sphereInstance, Sphere::indexPanV, unitPan, 70u));
    store(ZENTVQSetting(sphereInstance, Sphere::indexPanV + Sphere::maximumOffset, unitPan, 500u));
    sphere.accept(ZENTVQSetting(sphereInstance, Sphere::indexApplicationState, unitPlain, std::int32_t(1)));
    EXPECT_EQ(70u, storedUnsigned(Sphere::indexPanV, unitPan));
    EXPECT_EQ(500u, storedUnsigned(Sphere::indexPanV + Sphere::maximumOffset, unitPan));
}

TEST_F(ZENTVQBScanSphere, ApplicationState2ResetsTheViewModeAndWithCScanState1AppliesTheElementLimits)
{
    startProgram();
    Sphere& sphere = makeBScan();
    addState<ZENTVQCScanState>();
    store(ZENTVQSetting(sphereInstance, sharedNumberArrayElements, unitElements, 64u));
    store(ZENTVQSetting(sphereInstance, Sphere::indexViewMode, unitPlain, 1u));
    store(ZENTVQSetting(sphereInstance, Sphere::indexPanV, unitPan, 70u));
    // First half: the C-scan state exists but reads 0. The view mode is reset, while the pan of 70
    // stays although it lies beyond the 64 elements.
    store(ZENTVQSetting(sphereInstance, cScanStateIndex, unitPlain, std::int32_t(0)));
    sphere.accept(ZENTVQSetting(sphereInstance, Sphere::indexApplicationState, unitPlain, std::int32_t(2)));
    EXPECT_EQ(0u, storedUnsigned(Sphere::indexViewMode, unitPlain));
    EXPECT_EQ(70u, storedUnsigned(Sphere::indexPanV, unitPan)); // no scan running: no limits

    // The first pass left the view mode at 0, so it is set to 1 again; otherwise the second reset
    // could not be seen. The pan is still 70 and now falls under the limits: it goes to 0 with a
    // maximum of 63.
    store(ZENTVQSetting(sphereInstance, Sphere::indexViewMode, unitPlain, 1u));
    store(ZENTVQSetting(sphereInstance, cScanStateIndex, unitPlain, std::int32_t(1)));
    sphere.accept(ZENTVQSetting(sphereInstance, Sphere::indexApplicationState, unitPlain, std::int32_t(2)));
    EXPECT_EQ(0u, storedUnsigned(Sphere::indexViewMode, unitPlain));
    EXPECT_EQ(0u, storedUnsigned(Sphere::indexPanV, unitPan));
    EXPECT_EQ(63u, storedUnsigned(Sphere::indexPanV + Sphere::maximumOffset, unitPan));
}

// The element count, view mode and pan are the same as in the previous test, where they were
// changed. Without the T-scan state, application state 0 alone would send the pan of 70 to 0, so
// the unchanged values show that the T-scan block switches this handling off.
TEST_F(ZENTVQBScanSphere, ATScanInstanceIgnoresTheApplicationState)
{
    startProgram();
    Sphere& sphere = makeBScan();
    addState<ZENTVQTScanState>();
    store(ZENTVQSetting(sphereInstance, sharedNumberArrayElements, unitElements, 64u));
    store(ZENTVQSetting(sphereInstance, Sphere::indexViewMode, unitPlain, 1u));
    store(ZENTVQSetting(sphereInstance, Sphere::indexPanV, unitPan, 70u));
    for (std::int32_t state : { 0, 1, 2 }) {
        sphere.accept(ZENTVQSetting(sphereInstance, Sphere::indexApplicationState, unitPlain, state));
    }
    EXPECT_EQ(1u, storedUnsigned(Sphere::indexViewMode, unitPlain));
    EXPECT_EQ(70u, storedUnsigned(Sphere::indexPanV, unitPan));
}

TEST_F(ZENTVQBScanSphere, InViewMode1TheCScanPanAndZoomReachTheBScanAndInOtherModesNot)
{
    startProgram();
    Sphere& sphere = makeBScan();
    addState<ZENTVQCScanState>();
    store(ZENTVQSetting(sphereInstance, Sphere::indexPanV, unitPan, 0u));
    store(ZENTVQSetting(sphereInstance, Sphere::indexZoom, unitZoom, std::uint64_t(65536)));
    // The same notice is given in mode 2 and again in mode 1, so the view mode is the only thing
    // that can make the difference between the zoom staying at 65536 and becoming 131072.
    const ZENTVQSetting zoom(sphereInstance, Sphere::indexCScanZoomMirror, unitZoom, std::uint64_t(131072));

    store(ZENTVQSetting(sphereInstance, Sphere::indexViewMode, unitPlain, 2u));
    sphere.accept(zoom);
    EXPECT_EQ(65536u, stored(Sphere::indexZoom).getUnsignedInt64());

    // The C-scan's vertical pan, in metres, becomes the B-scan's in its own
    // unit.
    const ZENTVQSetting panV(sphereInstance, Sphere::indexCScanPanVMirror, 7, 0.004);
    // The expected pan comes from the setting's own conversion, so the test does not depend on a
    // rounded number written by hand.
    const std::uint32_t panVInBScanUnits = panV.convert(unitPan, false).getUnsignedLong();
    // The pan starts at 0. If 0.004 converted to 0 as well, an ignored notice and an applied one
    // would look alike and the checks below would prove nothing.
    ASSERT_NE(0u, panVInBScanUnits);
    sphere.accept(panV);
    EXPECT_EQ(0u, storedUnsigned(Sphere::indexPanV, unitPan));

    store(ZENTVQSetting(sphereInstance, Sphere::indexViewMode, unitPlain, 1u));
    sphere.accept(zoom);
    EXPECT_EQ(131072u, stored(Sphere::indexZoom).getUnsignedInt64());
    sphere.accept(panV);
    EXPECT_EQ(panVInBScanUnits, storedUnsigned(Sphere::indexPanV, unitPan));

    // Entering mode 1 takes the C-scan's current pan and zoom.
    store(ZENTVQSetting(sphereInstance, cScanZoom, unitZoom, std::uint64_t(98304)));
    // The stored view mode is already 1, so it is the notice, not a changed value, that makes the
    // sphere fetch the C-scan's settings. The zoom of 98304 was never sent through the mirror and
    // can only have come from the C-scan block.
    sphere.accept(ZENTVQSetting(sphereInstance, Sphere::indexViewMode, unitPlain, 1u));
    EXPECT_EQ(98304u, stored(Sphere::indexZoom).getUnsignedInt64());
    // The test does not store the C-scan's pan itself, so the expected value is worked out from
    // whatever that block holds at this moment.
    EXPECT_EQ(stored(cScanPanV).convert(unitPan, false).getUnsignedLong(), storedUnsigned(Sphere::indexPanV, unitPan));
}

TEST_F(ZENTVQBScanSphere, ALockToTriggerGateThatIsNotActiveClearsTheLock)
{
    startProgram();
    Sphere& sphere = makeBScan();
    addState<ZENTVQGatesState>();
    store(ZENTVQSetting(sphereInstance, gateIsActive(2), unitPlain, true));
    store(ZENTVQSetting(sphereInstance, gateIsActive(5), unitPlain, false));
    store(ZENTVQSetting(sphereInstance, Sphere::indexLockToTrigger, unitPlain, true));
    // The active gate goes first: the lock must survive it. After gate 5 the lock is false and
    // nothing in this test sets it again, so the opposite order would leave the first check
    // without meaning.
    sphere.accept(ZENTVQSetting(sphereInstance, Sphere::indexLockToTriggerGateIndex, unitPlain, 2u));
    EXPECT_TRUE(stored(Sphere::indexLockToTrigger).getBool());
    sphere.accept(ZENTVQSetting(sphereInstance, Sphere::indexLockToTriggerGateIndex, unitPlain, 5u));
    EXPECT_FALSE(stored(Sphere::indexLockToTrigger).getBool());
}

TEST_F(ZENTVQBScanSphere, OnlineResetsTheViewModeAndTheMarkedAScanFollowsTheIndex)
{
    startProgram();
    Sphere& sphere = makeBScan();
    store(ZENTVQSetting(sphereInstance, Sphere::indexViewMode, unitPlain, 2u));
    // Going offline must leave mode 2 alone; only the change to online puts the view mode back to
    // 0.
    sphere.accept(ZENTVQSetting(sphereInstance, Sphere::indexOnlineState, unitPlain, false));
    EXPECT_EQ(2u, storedUnsigned(Sphere::indexViewMode, unitPlain));
    sphere.accept(ZENTVQSetting(sphereInstance, Sphere::indexOnlineState, unitPlain, true));
    EXPECT_EQ(0u, storedUnsigned(Sphere::indexViewMode, unitPlain));

    // The index is handed over as a notice without being stored, and the view's mark must take it
    // over directly.
    sphere.accept(ZENTVQSetting(sphereInstance, Sphere::indexAScanIndex, unitPlain, 17u));
    EXPECT_EQ(17, sphere.getBScanControl()->getMarkedAScanIndex());
}

TEST_F(ZENTVQBScanSphere, ScanSizeLimitsRejectAnUnknownHeightAndComputeMaximumsInUnsigned32Bits)
{
    startProgram();
    Sphere& sphere = makeBScan();
    // A height code of 2 is refused with an exception instead of being treated as one of the known
    // ones.
    EXPECT_ZENT_THROW(sphere.syncSettingsWithScanSize(2), ZENTException);
    // A count of 0 gives the maximum 4294967295 and the value 0.
    store(ZENTVQSetting(sphereInstance, Sphere::indexPanV, unitPan, 5u));
    // The subtraction 0 - 1 wraps round in unsigned 32 bits, which gives 4294967295. The pan of 5
    // is not below a count of 0, so it goes to 0 by the same rule that resets 70 at 64 elements.
    sphere.doStateChange(0, Sphere::indexPanV);
    EXPECT_EQ(4294967295u, storedUnsigned(Sphere::indexPanV + Sphere::maximumOffset, unitPan));
    EXPECT_EQ(0u, storedUnsigned(Sphere::indexPanV, unitPan));
    sphere.setABIndexMax(0, Sphere::indexAScanIndex, unitPlain);
    EXPECT_EQ(4294967295u, storedUnsigned(Sphere::indexAScanIndex + Sphere::maximumOffset, unitPlain));
}

// A search takes a position by reference. A match returns the view and moves the position from 0
// to 1; a miss returns null and leaves it as it was. The last row starts at 1 and finds nothing,
// so a caller that goes on with the returned position meets the view once. Time of flight is found
// as well as amplitude.
TEST_F(ZENTVQBScanSphere, ReportsItsViewOnlyForAPlainGate0AmplitudeParameterOnce)
{
    struct Case {
        const char* name;
        std::uint32_t packed;
        std::uint32_t scanType;
        std::int32_t referenceGate;
        std::uint32_t position;
        bool found;
    };
    const Case cases[] = {
        { "B-scan amplitude of gate 0", 0, ZENTVQColourMapParameter::scanTypeBScan, 0, 0, true },
        { "no scan type", 0, ZENTVQColourMapParameter::scanTypeNotSet, 0, 0, true },
        { "time of flight", 2, ZENTVQColourMapParameter::scanTypeNotSet, 0, 0, true },
        { "relative", 1, ZENTVQColourMapParameter::scanTypeNotSet, 0, 0, false },
        { "gate 1", 4, ZENTVQColourMapParameter::scanTypeNotSet, 0, 0, false },
        { "a C-scan parameter", 0, ZENTVQColourMapParameter::scanTypeCScan, 0, 0, false },
        { "a reference gate", 0, ZENTVQColourMapParameter::scanTypeBScan, 1, 0, false },
        { "past the view", 0, ZENTVQColourMapParameter::scanTypeBScan, 0, 1, false },
    };
    startProgram();
    Sphere& sphere = makeBScan();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZENTVQColourMapParameter parameter;
        // The reference gate is put in first and must survive the two calls that follow. If
        // setFromIndex cleared it, the row with a reference gate would equal the first row and be
        // found.
        parameter.setCScanParameter(ZENTCScanParameter(0, 0, c.referenceGate, 0));
        parameter.setFromIndex(c.packed);
        parameter.setScanType(c.scanType);
        // A copy, because the search writes to its position argument and the table of cases is
        // constant.
        std::uint32_t position = c.position;
        ZENTVQColourMappedScanControl* view = sphere.findColourMappedScanControl(parameter, position);
        EXPECT_EQ(c.found ? sphere.getBScanControl() : nullptr, view);
        EXPECT_EQ(c.found ? 1u : c.position, position);
    }
    EXPECT_EQ(1, sphere.getBScanControl()->getSphereViewPosition());
}

TEST_F(ZENTVQBScanSphere, ClearingTheColourTableEmptiesItsSetting)
{
    startProgram();
    Sphere& sphere = makeBScan();
    ZENTVQBoundedColourLUT table;
    store(ZENTVQSetting(sphereInstance, Sphere::indexColourLUT, unitPlain, static_cast<ZENTColourLUT*>(&table)));
    // This proves that the table's address really was stored; without it the null check at the end
    // would also pass if the setting had been empty from the start.
    ASSERT_EQ(&table, stored(Sphere::indexColourLUT).getKind12());
    // The setting holds the address of a local object, so clearing it also means that no pointer
    // to the table is left in the settings when the test ends.
    sphere.clearColourLUT();
    EXPECT_EQ(nullptr, stored(Sphere::indexColourLUT).getKind12());
}

TEST_F(ZENTVQBScanSphere, ItsReportSectionHoldsGainAndRangeUnderTheDialogsTexts)
{
    startProgram();
    Sphere& sphere = makeBScan();
    const ZENTVQSphereReportSection section = sphere.getReportSection();
    EXPECT_EQ(ZENTString("PrintSectionHeading"), section.headingKey);
    EXPECT_EQ(ZENTString("BScanDialog"), section.textSection);
    // The count is asserted before the items are read, so a shorter section stops the test here.
    ASSERT_EQ(2, section.itemCount);
    // Setting indices and units are given as plain numbers, so a change in the sphere's numbering
    // shows up here: gain is 2481 in unit 10 and range is 2482 in unit 8.
    EXPECT_EQ(2481, section.items[0].settingIndex);
    EXPECT_EQ(ZENTString("Gain"), section.items[0].labelKey);
    EXPECT_EQ(10, section.items[0].unit);
    EXPECT_EQ(2482, section.items[1].settingIndex);
    EXPECT_EQ(ZENTString("Range"), section.items[1].labelKey);
    EXPECT_EQ(8, section.items[1].unit);
    EXPECT_EQ(0, section.tableCount);
}

} // namespace

} // namespace WINVQ_TEST_FILE
