// The A-scan sphere in a started program: the range and delay maximums that
// follow the repetition rate, its data source (roles, view, title), its
// window and view, the gain line bound to its negotiator, its dialog and
// report section, and the users of its view told before it goes.
#include "AScanGatesTestSupport.h"

#include "ZENTAScanSampleLimit.h"
#include "ZENTDial.h"
#include "ZENTTestThrow.h"
#include "ZENTVQAScanDialog.h"
#include "ZENTVQAScanLeftBorderRenderObjectMouseArbitrator.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQGainSettingLineRenderObject.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTextDialArrowsSuggester.h"
#include "ZENTVQTextDialSuggester.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace WINVQ_TEST_FILE {

namespace {

using namespace AScanGatesTest;
namespace headless = outside::win::headless;

using ZENTVQAScanSphere = SphereFixture;

// Each index addresses one setting of the sphere, together with sphereInstance. The report test
// writes 2433, 2434 and 2436 as bare numbers, so a renumbering has to change them there as well.
constexpr std::int32_t indexSampleFrequency = 2439;
constexpr std::int32_t indexRepetitionRate = 2438;
constexpr std::int32_t indexProbeDelay = 2440;
constexpr std::int32_t indexDelay = 2436;
constexpr std::int32_t indexRange = 2434;
constexpr std::int32_t indexRangeMaximum = 2466;
constexpr std::int32_t indexDelayMaximum = 2468;
constexpr std::int32_t indexGain = 2433;

// Known maximums (777 points), then the values the limits are made of,
// stored as the mirrors leave them, and the commit of the rate, which the
// sphere reacts to.
void commitLimitValues(::ZENTVQAScanSphere& sphere, double megahertz, std::uint32_t rate, std::uint32_t probeDelay,
    std::uint32_t delay, std::uint32_t range)
{
    // Everything below is written straight into the state, past the negotiator. The tests count on
    // these writes not moving the maximums; only the accept at the end may do that.
    ZENTVQState& state = *sphere.getState();
    // 777 is a marker that no case expects as a calculated result. Writing it again on every call
    // keeps a maximum left by the previous case from passing as the result of the next.
    state.setSetting(ZENTVQSetting(sphereInstance, indexRangeMaximum, unitSamples, 777u));
    state.setSetting(ZENTVQSetting(sphereInstance, indexDelayMaximum, unitSamples, 777u));
    state.setSetting(ZENTVQSetting(sphereInstance, indexSampleFrequency, unitMegahertz, megahertz));
    state.setSetting(ZENTVQSetting(sphereInstance, indexProbeDelay, unitSamples, probeDelay));
    state.setSetting(ZENTVQSetting(sphereInstance, indexDelay, unitSamples, delay));
    state.setSetting(ZENTVQSetting(sphereInstance, indexRange, unitSamples, range));
    // The state holds the rate before accept is called, so the sphere finds the same value in its
    // argument and in the state.
    const ZENTVQSetting committed(sphereInstance, indexRepetitionRate, unitHertz, rate);
    state.setSetting(committed);
    sphere.accept(committed);
}

// Each case stores its inputs, commits the rate once and reads both maximums back from the state.
// A 0 in the table stands for the 777 marker still being there.
TEST_F(ZENTVQAScanSphere, RangeAndDelayMaximumsFollowTheRepetitionRate)
{
    struct Case {
        const char* name;
        double megahertz;
        std::uint32_t rate;
        std::uint32_t probeDelay;
        std::uint32_t delay;
        std::uint32_t range;
        std::uint32_t rangeMaximum; // 0: unchanged
        std::uint32_t delayMaximum; // 0: unchanged
    };
    // The period in points is the sample frequency over the rate: 100 MHz / 10000 Hz = 10000. The
    // range maximum is what both delays leave of it, 10000 - 1000 - 500 = 8500, while the delay
    // maximum stays the whole period, 10000. Delays of 9000 + 2000 = 11000 exceed the period, so
    // neither maximum is written. A range that equals or exceeds the free span leaves only the
    // range maximum alone: with a probe delay of 2000 the span is 8000, below the range of 9000.
    const Case cases[] = {
        { "one period of 10000 points", 100.0, 10000, 0, 0, 1800, 10000, 10000 },
        { "the delays leave the free span", 100.0, 10000, 1000, 500, 1800, 8500, 10000 },
        // A period that limits the delay by nothing gives back the shared
        // delay's own maximum.
        { "a period of 32000 points or more", 100.0, 3125, 0, 0, 1800, 32000, 2097151 },
        { "delays beyond the period", 100.0, 10000, 9000, 2000, 1800, 0, 0 },
        { "a range at the free span", 100.0, 10000, 0, 0, 10000, 0, 10000 },
        { "a range above the free span", 100.0, 10000, 2000, 0, 9000, 0, 10000 },
        { "a rate of 0 Hz", 100.0, 0, 0, 0, 1800, 0, 0 },
    };
    // The program has to be started before a sphere is made. The sphere gets no data source here,
    // so no card limit takes part in these results.
    startProgram();
    ::ZENTVQAScanSphere& sphere = makeAScan(nullptr);
    // One sphere serves all cases, so the results must depend on the stored values alone and not
    // on the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        commitLimitValues(sphere, c.megahertz, c.rate, c.probeDelay, c.delay, c.range);
        EXPECT_EQ(c.rangeMaximum != 0 ? c.rangeMaximum : 777u, storedUnsigned(indexRangeMaximum, unitSamples));
        EXPECT_EQ(c.delayMaximum != 0 ? c.delayMaximum : 777u, storedUnsigned(indexDelayMaximum, unitSamples));
    }
    // Cases that cannot give a maximum, such as a rate of 0 Hz or delays beyond the period, are
    // passed over without a message to the user.
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

// A board whose card holds a given number of samples per A-scan; it
// outlives the spheres the fixture tears down.
class CardBoard : public RecordingBoard, public ZENTAScanSampleLimit {
public:
    // The answer is read from limit at each call, so a test can change what the card holds while
    // the sphere lives.
    std::uint32_t getMaximumNumberOfSamples() override { return limit; }
    // 0 means that the card cannot tell, not that it holds nothing.
    std::uint32_t limit = 0;
};

// C++ destroys the members of a derived fixture before those of its base. Spheres that use m_card
// therefore have to go in TearDown or earlier, not in the base's destructor.
class ZENTVQAScanSphereCardLimit : public SphereFixture {
protected:
    CardBoard m_card;
};

// The range maximum is the smallest of the free span, 32000 and the card's limit, where the card
// gives one.
TEST_F(ZENTVQAScanSphereCardLimit, TheRangeMaximumIsNoMoreThanTheCardHolds)
{
    struct Case {
        const char* name;
        std::uint32_t rate;
        std::uint32_t probeDelay;
        std::uint32_t range;
        std::uint32_t card; // the samples the card holds; 0: it cannot tell
        std::uint32_t rangeMaximum; // 0: unchanged
    };
    // At 10000 Hz the free span is 10000 - 2666 = 7334, so a card of 4566 decides but one of 9000
    // does not. At 500 Hz the period is 200000 points, and without an answer from the card the
    // maximum stops at 32000. A range equal to the card's limit still gets its maximum, unlike a
    // range equal to the free span in the table above; a range of 5000 over 4566 leaves the old
    // maximum.
    const Case cases[] = {
        { "less than the free span", 10000, 2666, 1800, 4566, 4566 },
        { "less than a long period", 500, 2666, 1800, 4566, 4566 },
        { "more than the free span", 10000, 2666, 1800, 9000, 7334 },
        { "a card that cannot tell", 500, 2666, 1800, 0, 32000 },
        { "a range at the card's limit", 500, 0, 4566, 4566, 4566 },
        { "a range above the card's limit", 500, 0, 5000, 4566, 0 },
    };
    startProgram();
    ::ZENTVQAScanSphere& sphere = makeAScan(&m_card);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit has to be set before the commit, because the sphere calculates the maximum
        // while it accepts the rate.
        m_card.limit = c.card;
        commitLimitValues(sphere, 100.0, c.rate, c.probeDelay, 0, c.range);
        EXPECT_EQ(c.rangeMaximum != 0 ? c.rangeMaximum : 777u, storedUnsigned(indexRangeMaximum, unitSamples));
    }
}

// The card's limit is lowered before each commit, so a new range maximum shows that this commit
// made the sphere calculate again.
TEST_F(ZENTVQAScanSphereCardLimit, EveryValueTheLimitsAreMadeOfSetsThemAgain)
{
    startProgram();
    m_card.limit = 4000;
    ::ZENTVQAScanSphere& sphere = makeAScan(&m_card);
    // At 500 Hz and without delays the period is 200000 points, far above the card's 4000, so the
    // card alone decides the maximum in this test.
    commitLimitValues(sphere, 100.0, 500, 0, 0, 1800);
    ASSERT_EQ(4000u, storedUnsigned(indexRangeMaximum, unitSamples));
    ZENTVQState& state = *sphere.getState();
    const std::int32_t indexAScanIndexMaximum = 2475;
    for (std::int32_t index : { indexRange, indexDelay, indexProbeDelay, indexSampleFrequency, indexRepetitionRate,
             indexAScanIndexMaximum }) {
        SCOPED_TRACE(index);
        // The card now holds less (another count of A-scans, say).
        --m_card.limit;
        // The stored setting is handed back with its value unchanged: the commit itself has to
        // trigger the calculation, not a difference in the value.
        sphere.accept(state.getSetting(index));
        EXPECT_EQ(m_card.limit, storedUnsigned(indexRangeMaximum, unitSamples));
    }
    // Other commits leave the limits as they are.
    const std::uint32_t before = m_card.limit;
    // After six rounds the maximum stands at 3994. With the card now at 3000, a calculation caused
    // by the gain would show at once.
    m_card.limit = 3000;
    sphere.accept(state.getSetting(indexGain));
    EXPECT_EQ(before, storedUnsigned(indexRangeMaximum, unitSamples));
}

// Unlike commitLimitValues, this test never calls accept itself: the negotiator has to bring the
// commit to the sphere.
TEST_F(ZENTVQAScanSphere, ACommittedRepetitionRateLimitsThroughTheNegotiatorAndOtherCommitsDoNot)
{
    startProgram();
    ::ZENTVQAScanSphere& sphere = makeAScan(nullptr);
    ZENTVQState& state = *sphere.getState();
    state.setSetting(ZENTVQSetting(sphereInstance, indexSampleFrequency, unitMegahertz, 100.0));
    state.setSetting(ZENTVQSetting(sphereInstance, indexProbeDelay, unitSamples, 0u));
    state.setSetting(ZENTVQSetting(sphereInstance, indexDelay, unitSamples, 0u));
    state.setSetting(ZENTVQSetting(sphereInstance, indexRange, unitSamples, 1800u));
    state.setSetting(ZENTVQSetting(sphereInstance, indexRangeMaximum, unitSamples, 777u));
    // The inputs are complete by now, so a calculation would replace the 777. That it stays shows
    // that a committed gain does not start one.
    ASSERT_TRUE(negotiateIn(sphere, ZENTVQSetting(sphereInstance, indexGain, 10, 12.0)));
    EXPECT_EQ(777u, storedUnsigned(indexRangeMaximum, unitSamples));
    ASSERT_TRUE(negotiateIn(sphere, ZENTVQSetting(sphereInstance, indexRepetitionRate, unitHertz, 5000u)));
    // 100 MHz / 5000 Hz = 20000 points, and with both delays at 0 the range and the delay get the
    // same maximum.
    EXPECT_EQ(20000u, storedUnsigned(indexRangeMaximum, unitSamples));
    EXPECT_EQ(20000u, storedUnsigned(indexDelayMaximum, unitSamples));
}

TEST_F(ZENTVQAScanSphere, InitShowsTheViewInANamedWindowAtTheDefaultPlaceWithTheGainLineBound)
{
    startProgram();
    RecordingBoard& board = m_board;
    ::ZENTVQMainWindow* mainWindow = m_application->getMainWindow();
    // Counted before the sphere is made, so that the one added window, and its removal at the end,
    // can be told from the children already there.
    const std::uint32_t childrenBefore = mainWindow->getNumberOfChildren();
    ::ZENTVQAScanSphere& sphere = makeAScan(&board);
    ASSERT_EQ(1u, sphere.getNumberOfChildWindows());
    ZENTVQChildWindow* window = sphere.getChildWindow(0);
    ASSERT_EQ(window, sphere.getViewWindow(5));
    ::ZENTVQAScanControl* view = sphere.getAScanControl();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(view, sphere.getScanControl(0));
    EXPECT_EQ(view, sphere.getControl(0, 0));
    EXPECT_EQ(window, view->getParent());
    EXPECT_EQ(childrenBefore + 1, mainWindow->getNumberOfChildren());
    EXPECT_EQ(ZENTString("A-Scan 1"), window->getName());
    EXPECT_EQ(ZENTString("RecordingBoard"), window->getTitleText());
    expectPlacedAt(*window, ZENTPoint2(400, 2000), ZENTSize2(10000, 10000));
    // The view fills its window completely.
    EXPECT_EQ(window->getSize(), view->getSize());
    EXPECT_EQ(sphere.getState(), view->getState());
    EXPECT_EQ(&board, view->getAScanDataSource());
    EXPECT_FALSE(view->getIsFrozen());
    EXPECT_EQ(ZENTString("AScan"), sphere.getKeySubString());

    // The gain line proposes and follows the sphere's gains, with both its
    // end points.
    ZENTVQGainSettingLineRenderObject* line = view->getLeftBorderMouseArbitrator()->getGainLine();
    // The line is used through this pointer below, so the test has to stop here if there is none.
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(sphere.getNegotiator(), line->getNegotiator());
    EXPECT_EQ(2u, line->getChildCount());

    // The sphere goes with its window and view.
    m_aScans.clear();
    // The pointers to the sphere's window, view and gain line are dangling from here on; only the
    // main window may still be asked.
    EXPECT_EQ(childrenBefore, mainWindow->getNumberOfChildren());
}

TEST_F(ZENTVQAScanSphere, AViewPlaceGivenByTheBuilderWins)
{
    startProgram();
    ::ZENTVQAScanSphere& sphere = makeAScan(nullptr, [](::ZENTVQAScanSphere& s) {
        // These two values replace the default place, (400, 2000) with a size of 10000 by 10000,
        // which the test above checks.
        s.setViewLocation(ZENTPoint2(0, 2000));
        s.setViewSize(ZENTSize2(64000, 20000));
    });
    ZENTVQChildWindow* window = sphere.getChildWindow(0);
    expectPlacedAt(*window, ZENTPoint2(0, 2000), ZENTSize2(64000, 20000));
    // Without a source the title is empty.
    EXPECT_EQ(ZENTString(), window->getTitleText());
}

TEST_F(ZENTVQAScanSphere, ANewSourceMovesItsRolesTheViewAndTheTitle)
{
    startProgram();
    ListeningBoard& first = m_listener;
    ListeningBoard& second = m_secondListener;
    ::ZENTVQAScanSphere& sphere = makeAScan(&first);
    // Drops what the board was told while the sphere was set up, so that the comparison below sees
    // the gain commit alone.
    first.told.clear();
    ASSERT_TRUE(negotiateIn(sphere, ZENTVQSetting(sphereInstance, indexGain, 10, 21.0)));
    EXPECT_EQ(std::vector<std::int32_t> { indexGain }, first.told);

    sphere.setAScanDataSource(&second);
    EXPECT_EQ(&second, sphere.getAScanControl()->getAScanDataSource());
    first.told.clear();
    ASSERT_TRUE(negotiateIn(sphere, ZENTVQSetting(sphereInstance, indexGain, 10, 22.0)));
    EXPECT_TRUE(first.told.empty());
    // The second board's list was not cleared after the change of source, so this also shows that
    // becoming the source told it of no setting.
    EXPECT_EQ(std::vector<std::int32_t> { indexGain }, second.told);

    // None: an empty title, and nobody told.
    sphere.setAScanDataSource(nullptr);
    EXPECT_EQ(ZENTString(), sphere.getChildWindow(0)->getTitleText());
    EXPECT_EQ(nullptr, sphere.getAScanControl()->getAScanDataSource());
    // The second board still holds the gain of 22 from the step before; without the clear the
    // check for an empty list would fail.
    second.told.clear();
    ASSERT_TRUE(negotiateIn(sphere, ZENTVQSetting(sphereInstance, indexGain, 10, 23.0)));
    EXPECT_TRUE(second.told.empty());
}

TEST_F(ZENTVQAScanSphere, ASphereWithoutChildWindowOnlyReRegistersANewSource)
{
    startProgram();
    ::ZENTVQAScanSphere& owner = makeAScan(&m_board);
    const ZENTString ownerTitle = owner.getChildWindow(0)->getTitleText();
    // A second sphere, of another instance with its own shared sphere,
    // drawing into the first one's view: it has no window of its own.
    constexpr std::int32_t otherInstance = 4;
    std::unique_ptr<ZENTVQMasterState> otherMaster(createFromClassFactory<ZENTVQMasterState>(globalClassFactory));
    // The order matters: the master state gets its instance index before init, and is ready before
    // the shared sphere that uses it. The shared sphere in turn is set up before the A-scan sphere
    // of the same instance.
    otherMaster->setInstanceSphereIndex(otherInstance);
    otherMaster->init();
    auto otherShared = std::make_unique<::ZENTVQSharedSphere>();
    otherShared->setMainWindow(m_application->getMainWindow());
    otherShared->setMasterState(otherMaster.get());
    otherShared->setInstanceSphereIndex(otherInstance);
    initSphereOrFail(*otherShared);
    auto sharing = std::make_unique<::ZENTVQAScanSphere>();
    sharing->setMainWindow(m_application->getMainWindow());
    sharing->setMasterState(otherMaster.get());
    sharing->setInstanceSphereIndex(otherInstance);
    // The view has to be shared before init, so that init makes no window for this sphere.
    sharing->shareFirstViewOf(owner);
    initSphereOrFail(*sharing);
    EXPECT_EQ(0u, sharing->getNumberOfChildWindows());
    // The sphere draws into the owner's view but does not report it as its own, so code that uses
    // getAScanControl must expect null.
    EXPECT_EQ(nullptr, sharing->getAScanControl());

    sharing->setAScanDataSource(&m_listener);
    ZENTVQSetting result;
    EXPECT_TRUE(sharing->getNegotiator()->negotiate(ZENTVQSetting(otherInstance, indexGain, 10, 30.0), result));
    EXPECT_EQ(std::vector<std::int32_t> { indexGain }, m_listener.told);
    // The owner's view and window keep their source and title.
    EXPECT_EQ(&m_board, owner.getAScanControl()->getAScanDataSource());
    EXPECT_EQ(ownerTitle, owner.getChildWindow(0)->getTitleText());
    // Both spheres were given the master state as a bare pointer, so they go before it. The
    // sharing sphere also goes while the owner, held by the fixture, still has its view.
    sharing.reset();
    otherShared.reset();
    otherMaster.reset();
}

TEST_F(ZENTVQAScanSphere, TheBuildFlagMakesAHiddenDialogAtInitAndBuildDialogsMakesOneLater)
{
    startProgram();
    ::ZENTVQAScanSphere& late = makeAScan(nullptr, [](::ZENTVQAScanSphere& s) { s.setBuildFlag(true); });
    // The cast gives null for a missing dialog and for one of another class, so the assertion
    // below covers both.
    auto* dialog = dynamic_cast<ZENTVQAScanDialog*>(late.getControlDialog());
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(late.getState(), dialog->getState());
    EXPECT_EQ(late.getNegotiator(), dialog->getNegotiator());
    EXPECT_FALSE(dialog->getIsVisible());
    late.removeControlDialog();
    EXPECT_EQ(nullptr, late.getControlDialog());
    m_aScans.clear();

    ::ZENTVQAScanSphere& sphere = makeAScan(nullptr);
    // Without the build flag, init leaves the sphere without a dialog until buildDialogs is
    // called.
    EXPECT_EQ(nullptr, sphere.getControlDialog());
    sphere.buildDialogs();
    auto* built = dynamic_cast<ZENTVQAScanDialog*>(sphere.getControlDialog());
    ASSERT_NE(nullptr, built);
    EXPECT_EQ(sphere.getNegotiator(), built->getNegotiator());
    EXPECT_EQ(ZENTString("AScanDialog"), built->getDialogName());
}

// Every text dial of the dialog stands where the committed value of its
// setting puts it, as the sphere leaves the dialog bound.
void expectDialsShowTheCommittedValues(::ZENTVQAScanSphere& sphere)
{
    auto* dialog = dynamic_cast<ZENTVQAScanDialog*>(sphere.getControlDialog());
    // A failed assertion leaves only this helper; the test that called it goes on.
    ASSERT_NE(nullptr, dialog);
    // The dials are counted because the loop would pass without checking anything if the dialog
    // had none.
    std::uint32_t dials = 0;
    for (std::uint32_t i = 0; i < dialog->getNumberOfChildren(); ++i) {
        auto* dial = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(dialog->getChild(i));
        if (dial == nullptr) {
            continue;
        }
        ++dials;
        SCOPED_TRACE(dial->getSettingIndex());
        // The state may keep a value in another unit than the dial shows, so it is converted to
        // the dial's unit before its position is worked out.
        const ZENTVQSetting committed
            = sphere.getState()->getSetting(dial->getSettingIndex()).convert(dial->getUnit(), false);
        // The expected position comes from the dial's own minimum and maximum, so a dial bound
        // with the right value but not moved to it fails here.
        EXPECT_EQ(
            ZENTVQTextDialSuggester::positionOf(*dial->getDial(), committed, dial->getMinimum(), dial->getMaximum()),
            dial->getDial()->getValue());
    }
    // Gain, Range, Delay, RepRate, MatVel and ASNo.
    EXPECT_EQ(6u, dials);
}

TEST_F(ZENTVQAScanSphere, TheDialogsDialsShowTheCommittedValuesRightAfterTheSphereBindsIt)
{
    startProgram();
    // A dialog made at init (a late addition) ...
    ::ZENTVQAScanSphere& late = makeAScan(nullptr, [](::ZENTVQAScanSphere& s) { s.setBuildFlag(true); });
    {
        // The inner block ends this trace, so that failures of the second dialog do not carry its
        // label.
        SCOPED_TRACE("made at init");
        expectDialsShowTheCommittedValues(late);
    }
    late.removeControlDialog();
    m_aScans.clear();

    // ... and one made later, over values committed before it existed.
    ::ZENTVQAScanSphere& sphere = makeAScan(nullptr);
    // No dialog exists when these two values are committed, so it cannot have followed the
    // commits; it has to take them from the state when it is bound.
    ASSERT_TRUE(negotiateIn(sphere, ZENTVQSetting(sphereInstance, indexGain, 10, 37.0)));
    ASSERT_TRUE(negotiateIn(sphere, ZENTVQSetting(sphereInstance, indexRepetitionRate, unitHertz, 5000u)));
    sphere.buildDialogs();
    SCOPED_TRACE("made by buildDialogs");
    expectDialsShowTheCommittedValues(sphere);
}

TEST_F(ZENTVQAScanSphere, ReportSectionListsGainRangeDelayRateAndVelocityAsTheDialogShowsThem)
{
    startProgram();
    ::ZENTVQAScanSphere& sphere = makeAScan(nullptr);
    const ZENTVQSphereReportSection section = sphere.getReportSection();
    EXPECT_EQ(ZENTString("PrintSectionHeading"), section.headingKey);
    EXPECT_EQ(ZENTString("AScanDialog"), section.textSection);
    EXPECT_EQ(0, section.tableCount);
    const struct {
        std::int32_t index;
        const char* key;
        std::int32_t unit;
        std::int32_t decimals;
    } expected[] = { { 2433, "Gain", 10, 1 }, { 2434, "Range", 8, 1 }, { 2436, "Delay", 8, 1 },
        { indexRepetitionRate, "RepRate", 3, 1 }, { 2435, "MatVel", 9, 0 } };
    // Stops the test before the loop would read items that the section does not have. The dialog
    // has a sixth dial, ASNo, which the report leaves out.
    ASSERT_EQ(5, section.itemCount);
    // The comparison goes by position, so the order of the report's lines is checked along with
    // their contents.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(expected[i].index, section.items[i].settingIndex);
        EXPECT_EQ(ZENTString(expected[i].key), section.items[i].labelKey);
        EXPECT_EQ(expected[i].unit, section.items[i].unit);
        EXPECT_EQ(expected[i].decimals, section.items[i].decimals);
        // The product's texts have every key.
        ZENTVQSystemINIFile& ini = *sphere.getSystemINIFile();
        EXPECT_FALSE(
            ini.getString(ini.getTextSectionIndex(section.textSection), section.items[i].labelKey).getLength() == 0);
    }
}

TEST_F(ZENTVQAScanSphere, MessageLinesGoToTheView)
{
    startProgram();
    ::ZENTVQAScanSphere& sphere = makeAScan(nullptr);
    sphere.addMessageLine(ZENTString("Arm ready\n"), true);
    sphere.addMessageLine(ZENTString("Part found\n"), false);
    // The view joins the texts in the order of the calls and adds no line break of its own: both
    // breaks come from the callers. The differing second argument makes no difference to the text.
    EXPECT_EQ(ZENTString("Arm ready\nPart found\n"), sphere.getAScanControl()->getMessageText());
}

} // namespace

} // namespace WINVQ_TEST_FILE
