// The TCG sphere in a started program, over the view of an A-scan sphere or
// a view of its own: its wiring to the board, the range limits of its
// points, its printed table, its dialog, the custom points it adds, removes
// and derives from the gradient, and the curve it draws.
#include "AScanGatesTestSupport.h"

#include "ZENTStringPrinterMFC.h"
#include "ZENTTestThrow.h"
#include "ZENTVQCustomTCGRenderObjectProximityNode.h"
#include "ZENTVQCustomTCGSettingLineRenderObject.h"
#include "ZENTVQState.h"
#include "ZENTVQTCGDialog.h"
#include "ZENTVQTCGSphere.h"
#include "ZENTVQTCGState.h"

#include "PrintRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace AScanGatesTest;

using Sphere = ::ZENTVQTCGSphere;

// Depths and ranges are converted to this unit before they are stored or compared as doubles; the
// tests themselves count in samples.
constexpr std::int32_t unitMetres = 7;
// Read back only in the conversion test, where a gradient per sample times a depth in samples
// gives the expected level directly.
constexpr std::int32_t unitDecibelsPerSample = 12;
// Carried by the command settings that press() sends, together with the value true.
constexpr std::int32_t indexMessage = 28;

// A board in the TCG block's roles: it votes on every TCG value (refusing
// the one in veto) and is told of each commit.
class TCGBoard : public RecordingBoard, public ZENTVQStateParticipant, public ZENTVQStateRecipient {
public:
    // Sized for both ends of the index range, hence the + 1; the loop then stores each index at
    // its distance from firstIndex.
    TCGBoard()
        : m_indices(std::uint32_t(Sphere::lastIndex - Sphere::firstIndex + 1))
    {
        for (std::int32_t i = Sphere::firstIndex; i <= Sphere::lastIndex; ++i) {
            m_indices[std::uint32_t(i - Sphere::firstIndex)] = i;
        }
    }
    // Counts the vote before deciding, so a refused setting counts too. Tests read the counter to
    // see whether the board is asked at all.
    bool participate(const ZENTVQSetting& setting) override
    {
        ++votes;
        return setting.getSettingIndex() != veto;
    }
    // Hands out the member itself, so the list lives as long as the board does.
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }
    // Only appends. A test that wants the commits after a certain step clears the list at that
    // step.
    void accept(const ZENTVQSetting& setting) override { told.push_back(setting.getSettingIndex()); }
    bool wasTold(std::int32_t index) const
    {
        for (std::int32_t i : told) {
            if (i == index) {
                return true;
            }
        }
        return false;
    }

    int votes = 0;
    std::vector<std::int32_t> told;
    // With -1 the board refuses nothing, as no index from firstIndex to lastIndex has that value.
    std::int32_t veto = -1;

private:
    ZENTSequence<ZENTVQSettingIndex> m_indices;
};

class TCGFixture : public SphereFixture {
protected:
    // The sphere goes first: it was given the program's main window and may draw in an A-scan
    // sphere's view, so it must not outlive what the base class tears down.
    void TearDown() override
    {
        m_tcg.reset();
        SphereFixture::TearDown();
    }

    // A TCG sphere wired as its builder wires one, over the first A-scan
    // sphere's view when there is one.
    Sphere& makeTCG(ZENTGenericDataSource* source)
    {
        // Everything the sphere needs is set before initSphereOrFail: main window, source, view,
        // instance index and master state. The source may be null, for tests that need no board.
        shared();
        m_tcg = std::make_unique<Sphere>();
        m_tcg->setMainWindow(m_application->getMainWindow());
        m_tcg->setDataSource(source);
        // With no A-scan sphere nothing is shared, and the sphere makes a view of its own during
        // its init.
        if (!m_aScans.empty()) {
            m_tcg->shareFirstViewOf(*m_aScans.front());
        }
        m_tcg->setInstanceSphereIndex(sphereInstance);
        m_tcg->setMasterState(&master());
        initSphereOrFail(*m_tcg);
        return *m_tcg;
    }
    // The A-scan sphere has to exist before makeTCG, which looks for a view to share just once.
    // Tests of the sphere's own view call startProgram and makeTCG themselves instead.
    Sphere& startWithTCG(ZENTGenericDataSource* source = nullptr)
    {
        startProgram();
        makeAScan(nullptr);
        return makeTCG(source);
    }

    // False means that the setting was refused, by the rules or by a board's vote.
    bool negotiate(const ZENTVQSetting& setting) { return negotiateIn(*m_tcg, setting); }
    bool press(std::int32_t index) { return negotiate(ZENTVQSetting(sphereInstance, index, indexMessage, true)); }
    std::uint32_t points() { return storedUnsigned(Sphere::indexNumberOfPoints, unitPlain); }
    std::uint32_t activeIndex() { return storedUnsigned(Sphere::indexActiveIndex, unitPlain); }
    // Converts the stored depth to samples. The slot is not checked against the number of points,
    // so a test can also look at a slot beyond those in use.
    std::uint32_t depth(std::uint32_t k) { return storedUnsigned(Sphere::depthIndex(k), unitSamples); }
    double deltaGain(std::uint32_t k) { return storedSetting(Sphere::deltaGainIndex(k)).getDouble(); }
    // Lists only the points in use. A value left in a slot past the count does not show here and
    // has to be read with depth().
    std::vector<std::uint32_t> depths()
    {
        std::vector<std::uint32_t> all;
        for (std::uint32_t k = 0; k < points(); ++k) {
            all.push_back(depth(k));
        }
        return all;
    }
    std::vector<double> deltaGains()
    {
        std::vector<double> all;
        for (std::uint32_t k = 0; k < points(); ++k) {
            all.push_back(deltaGain(k));
        }
        return all;
    }

    // The range in samples, then the points (depths in samples, delta gains
    // in dB) stored as a loaded settings file leaves them, and the active
    // index; the number of points committed, so that the curve follows.
    void setPoints(std::uint32_t range, const std::vector<std::uint32_t>& depthSamples,
        const std::vector<double>& gains, std::uint32_t active)
    {
        // Writing to the state goes round the negotiator, so neither the rules nor a board can
        // refuse a value on the way. The gains need at least as many entries as the depths.
        ZENTVQState* state = m_tcg->getState();
        for (std::uint32_t k = 0; k < depthSamples.size(); ++k) {
            state->setSetting(ZENTVQSetting(sphereInstance, Sphere::depthIndex(k), unitSamples, depthSamples[k])
                                  .convert(unitMetres, false));
            state->setSetting(ZENTVQSetting(sphereInstance, Sphere::deltaGainIndex(k), unitDecibels, gains[k]));
            // Each point's upper limit is set to the new range as well, so that its depth and its
            // limit agree before the count is negotiated.
            state->setSetting(
                ZENTVQSetting(sphereInstance, Sphere::depthIndex(k) + Sphere::maximumOffset, unitSamples, range)
                    .convert(unitMetres, false));
        }
        state->setSetting(
            ZENTVQSetting(sphereInstance, Sphere::indexNumberOfPoints, unitPlain, std::uint32_t(depthSamples.size())));
        // The same count again, this time through the negotiator: the direct write alone would not
        // make the curve follow. A failed ASSERT here leaves only this helper, and the calling
        // test runs on.
        ASSERT_TRUE(negotiate(
            ZENTVQSetting(sphereInstance, Sphere::indexNumberOfPoints, unitPlain, std::uint32_t(depthSamples.size()))));
        // The curve's rebuild placed the range by the A-scan's: the test's
        // comes after it.
        ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, Sphere::indexRange, unitSamples, range)));
        // The range has passed through a unit conversion. The tests expect exact depths derived
        // from it, such as 2000 for half of 4000, so it must come back to the very same sample.
        ASSERT_EQ(range, storedUnsigned(Sphere::indexRange, unitSamples));
        // Comes last because the index is judged against the number of points: active index 2
        // needs three points, and a fresh sphere has two.
        ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, Sphere::indexActiveIndex, unitPlain, active)));
    }

    ::ZENTVQAScanControl* view() { return m_aScans.front()->getAScanControl(); }
    static ZENTVQCustomTCGRenderObjectProximityNode& curveOf(::ZENTVQAScanControl* control)
    {
        return *control->getRenderObjectMouseArbitrator()->getCustomTCGRenderObject();
    }

    // Both boards are declared before m_tcg and so are destroyed after it: a sphere never outlives
    // the board it was given.
    TCGBoard m_tcgBoard;
    TCGBoard m_secondTCGBoard;
    std::unique_ptr<Sphere> m_tcg;
};

using ZENTVQTCGSphere = TCGFixture;
using ZENTVQTCGCustomPoints = TCGFixture;

TEST_F(ZENTVQTCGSphere, AFreshSphereHasTwoPointsTheSecondAtHalfTheRangeWithSixDecibels)
{
    Sphere& tcg = startWithTCG();
    ASSERT_EQ(2u, points());
    const std::uint32_t range = storedUnsigned(Sphere::indexRange, unitSamples);
    ASSERT_GT(range, 2u);
    EXPECT_EQ(0u, depth(0));
    // One sample of tolerance, since the half may be rounded either way and the depth is converted
    // between units.
    EXPECT_NEAR(double(range / 2), double(depth(1)), 1.0);
    EXPECT_DOUBLE_EQ(0.0, deltaGain(0));
    EXPECT_DOUBLE_EQ(6.0, deltaGain(1));

    // Its curve is one segment over the A-scan sphere's view, drawn and
    // bound to the TCG negotiator.
    EXPECT_EQ(view(), tcg.getAScanControl());
    EXPECT_EQ(0u, tcg.getNumberOfChildWindows());
    EXPECT_EQ(&tcg, view()->getTCGSphere());
    EXPECT_EQ(static_cast<ZENTVQState*>(tcg.getTCGState()), view()->getTCGState());
    // A segment joins two neighbouring points, so n points give n - 1 segments: here 2 points and
    // 1 segment.
    ASSERT_EQ(1u, curveOf(view()).getChildCount());
    EXPECT_EQ(tcg.getNegotiator(), curveOf(view()).getSegment(0).getNegotiator());
}

TEST_F(ZENTVQTCGSphere, SwappingTheDataSourceAfterInitMovesTheTCGBlockToTheNewBoard)
{
    Sphere& tcg = startWithTCG(&m_tcgBoard);
    // Nothing has been negotiated by the test yet, so these votes and commits come from the wiring
    // and the init.
    EXPECT_GT(m_tcgBoard.votes, 0);
    EXPECT_TRUE(m_tcgBoard.wasTold(Sphere::indexNumberOfPoints));

    // The board in the roles it has: it may refuse a TCG setting.
    m_tcgBoard.veto = Sphere::indexLogGradient;
    EXPECT_FALSE(negotiate(ZENTVQSetting(sphereInstance, Sphere::indexLogGradient, 11, 2.0)));

    // The first board keeps its veto on the gradient. That the same setting now passes shows by
    // itself that this board is no longer asked.
    tcg.setDataSource(&m_secondTCGBoard);
    EXPECT_EQ(&m_secondTCGBoard, tcg.getDataSource());
    m_tcgBoard.told.clear();
    // The counter is never reset, so the old value is kept for comparison, while the list of
    // commits is simply cleared.
    const int oldVotes = m_tcgBoard.votes;
    ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, Sphere::indexLogGradient, 11, 2.0)));
    EXPECT_EQ(oldVotes, m_tcgBoard.votes);
    EXPECT_TRUE(m_tcgBoard.told.empty());
    EXPECT_GT(m_secondTCGBoard.votes, 0);
    EXPECT_TRUE(m_secondTCGBoard.wasTold(Sphere::indexLogGradient));

    // A source in neither role is kept but takes no part.
    tcg.setDataSource(&m_board);
    EXPECT_EQ(&m_board, tcg.getDataSource());
    m_secondTCGBoard.told.clear();
    ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, Sphere::indexLogGradient, 11, 1.0)));
    EXPECT_TRUE(m_secondTCGBoard.told.empty());
}

TEST_F(ZENTVQTCGSphere, ARangeChangeLimitsThePointsInUseAndNotTheSlotsBeyond)
{
    startWithTCG();
    ASSERT_EQ(2u, points());
    // Slot 2 is the first one beyond the two points in use. Its limit is read before the range
    // changes and serves as the expected value for the slots from 2 up to maximumPoints - 1.
    const ZENTVQSetting beyond = storedSetting(Sphere::depthIndex(2) + Sphere::maximumOffset);
    ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, Sphere::indexRange, unitSamples, 3000u)));
    // Both sides are converted to the same unit, so the comparison does not depend on the unit in
    // which either was stored.
    const double range = storedSetting(Sphere::indexRange).convert(unitMetres, false).getDouble();
    for (std::uint32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(
            range, storedSetting(Sphere::depthIndex(k) + Sphere::maximumOffset).convert(unitMetres, false).getDouble());
    }
    for (std::uint32_t k = 2; k < Sphere::maximumPoints; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(beyond.convert(unitMetres, false).getDouble(),
            storedSetting(Sphere::depthIndex(k) + Sphere::maximumOffset).convert(unitMetres, false).getDouble());
    }
}

TEST_F(ZENTVQTCGSphere, WithoutAnAScanSphereItShowsAnAScanViewOfItsOwnAndRebuildsTheCurveThere)
{
    startProgram();
    Sphere& tcg = makeTCG(nullptr);
    ASSERT_EQ(1u, tcg.getNumberOfChildWindows());
    ::ZENTVQAScanControl* own = tcg.getAScanControl();
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(static_cast<ZENTControl*>(own), tcg.getControl(0, 0));
    expectPlacedAt(*tcg.getChildWindow(0), ZENTPoint2(0, 12800), ZENTSize2(16384, 12800));
    ASSERT_EQ(1u, curveOf(own).getChildCount());
    // A new number of points rebuilds the curve on that view.
    ASSERT_TRUE(press(Sphere::indexAddPoint));
    // The third point adds a second segment, which shows that the curve was rebuilt and not just
    // redrawn.
    ASSERT_EQ(3u, points());
    EXPECT_EQ(2u, curveOf(own).getChildCount());
}

TEST_F(ZENTVQTCGSphere, GoingTakesTheCurveOutOfTheSharedView)
{
    startWithTCG();
    ASSERT_EQ(1u, curveOf(view()).getChildCount());
    // Destroys the sphere while the A-scan sphere and its view live on. The view must be left with
    // no segment and no pointer to the sphere that has gone.
    m_tcg.reset();
    EXPECT_EQ(0u, curveOf(view()).getChildCount());
    EXPECT_EQ(nullptr, view()->getTCGSphere());
    EXPECT_FALSE(view()->getRenderObjectMouseArbitrator()->getIsTCGDrawn());
}

TEST_F(ZENTVQTCGSphere, TheViewGoingFirstLeavesTheSphereWithoutOne)
{
    Sphere& tcg = startWithTCG();
    // Destroys the A-scan sphere together with the view that the TCG sphere is still using. The
    // sphere has to forget the view, or the rebuild after the next added point would reach a
    // destroyed control.
    m_aScans.clear();
    EXPECT_EQ(nullptr, tcg.getAScanControl());
    // The points still work, with no curve to draw.
    ASSERT_TRUE(press(Sphere::indexAddPoint));
    EXPECT_EQ(3u, points());
}

TEST_F(ZENTVQTCGSphere, ItsDialogFollowsTheTCGNegotiatorUntilItIsRemoved)
{
    Sphere& tcg = startWithTCG();
    // The dialog is not made by the init; it has to be built before it can be asked for.
    tcg.buildDialogs();
    auto* dialog = dynamic_cast<::ZENTVQTCGDialog*>(tcg.getControlDialog());
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(tcg.getNegotiator(), dialog->getNegotiator());
    EXPECT_EQ(static_cast<ZENTVQState*>(tcg.getTCGState()), dialog->getState());
    // The dialog pointer taken above is not used from here on. The command that follows shows that
    // a commit no longer needs the dialog.
    tcg.removeControlDialog();
    EXPECT_EQ(nullptr, tcg.getControlDialog());
    // Commits go on without it.
    ASSERT_TRUE(press(Sphere::indexAddPoint));
    EXPECT_EQ(3u, points());
}

// The TCG table as printed: every text between the document's title and
// its footer.
std::vector<std::string> printTable(Sphere& tcg)
{
    ZENTStringPrinterMFC printer;
    ZENTPrintLayout layout;
    layout.title = ZENTString("Machine settings");
    EXPECT_TRUE(printer.beginDocument(layout));
    printer.beginPage(ZENTPrintPageOptions());
    printer.beginColumn(400);
    tcg.printReportTables(printer);
    printer.endColumn();
    printer.endPage();
    printer.endDocument();
    std::vector<outside::print::headless::JobRecord> jobs = outside::print::headless::takeJobRecords();
    std::vector<std::string> lines;
    // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void. The size check that follows then keeps the access to the job in bounds.
    EXPECT_EQ(1u, jobs.size());
    if (jobs.size() != 1 || jobs[0].pages.size() != 1) {
        return lines;
    }
    const auto& texts = jobs[0].pages[0].texts;
    for (std::size_t i = 1; i + 1 < texts.size(); ++i) {
        lines.push_back(texts[i].text);
    }
    return lines;
}

TEST_F(ZENTVQTCGSphere, PrintsTheGradientOrThePointsByTheModeAndNothingInTheOtherModes)
{
    Sphere& tcg = startWithTCG();
    // Mode 0 prints the gradient and mode 1 the points; modes 2 and 3 print no table at all.
    ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, Sphere::indexActiveState, unitPlain, 0u)));
    ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, Sphere::indexLogGradient, 11, 1.5)));
    EXPECT_EQ((std::vector<std::string> { "Log. TCG", "", "      Gradient = 1.5dB/mm", "" }), printTable(tcg));

    ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, Sphere::indexActiveState, unitPlain, 1u)));
    const std::vector<std::string> custom = printTable(tcg);
    // Heading, blank line and one line for each of the two points. Fatal, since the lines are then
    // read by position.
    ASSERT_EQ(4u, custom.size());
    EXPECT_EQ("Custom TCG Points", custom[0]);
    EXPECT_EQ("", custom[1]);
    EXPECT_EQ("      Point 0: Depth = 0.0mm  Level = 0.0dB", custom[2]);
    ZENTString depthText;
    // The depth of point 1 depends on the range the program starts with, so the expected text is
    // made from the stored value and not written out.
    storedSetting(Sphere::depthIndex(1)).convert(8, false).toString(depthText, 1);
    EXPECT_EQ("      Point 1: Depth = " + toStd(depthText) + "  Level = 6.0dB", custom[3]);

    for (std::uint32_t mode : { 2u, 3u }) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, Sphere::indexActiveState, unitPlain, mode)));
        EXPECT_TRUE(printTable(tcg).empty());
    }

    const ZENTVQSphereReportSection section = tcg.getReportSection();
    EXPECT_EQ(ZENTString("PrintSectionHeading"), section.headingKey);
    EXPECT_EQ(ZENTString("TCGDialog"), section.textSection);
    // The count is checked before the first item is read. The section lists no table, as the
    // gradient or the points are printed by printReportTables.
    ASSERT_EQ(1, section.itemCount);
    EXPECT_EQ(Sphere::indexTriggerPoint, section.items[0].settingIndex);
    EXPECT_EQ(ZENTString("Interface"), section.items[0].labelKey);
    EXPECT_EQ(1, section.items[0].unit);
    EXPECT_EQ(0, section.tableCount);
}

TEST_F(ZENTVQTCGCustomPoints, AddingToASinglePutsTheSecondAtHalfTheRangeWithSixDecibels)
{
    startWithTCG();
    // A single point has no neighbour to be joined to, so the curve has no segment until the
    // second one is added at 4000 / 2 = 2000.
    setPoints(4000, { 0 }, { 0.0 }, 0);
    ASSERT_EQ(1u, points());
    EXPECT_EQ(0u, curveOf(view()).getChildCount());
    ASSERT_TRUE(press(Sphere::indexAddPoint));
    EXPECT_EQ((std::vector<std::uint32_t> { 0, 2000 }), depths());
    EXPECT_EQ((std::vector<double> { 0.0, 6.0 }), deltaGains());
    EXPECT_EQ(1u, curveOf(view()).getChildCount());
}

TEST_F(ZENTVQTCGCustomPoints, AddingOnAnInnerPointInsertsHalfwayToThePreviousAndMovesTheLaterUp)
{
    startWithTCG();
    // Point 2 is active, so the new one goes between 1000 and 2000, at 1500. It takes slot 2 and
    // the old point 2 moves to slot 3.
    setPoints(4000, { 0, 1000, 2000 }, { 0.0, 10.0, 20.0 }, 2);
    ASSERT_TRUE(press(Sphere::indexAddPoint));
    EXPECT_EQ((std::vector<std::uint32_t> { 0, 1000, 1500, 2000 }), depths());
    // The new point starts at the level of the point it was put before.
    EXPECT_EQ((std::vector<double> { 0.0, 10.0, 20.0, 20.0 }), deltaGains());
    EXPECT_EQ(3u, curveOf(view()).getChildCount());
}

TEST_F(ZENTVQTCGCustomPoints, AddingWithActiveIndexZeroAddsBeforePointOne)
{
    startWithTCG();
    // Point 0 has none before it to halve the distance to, so index 0 acts like index 1: the new
    // point lies at (0 + 1000) / 2 = 500 with the 10 dB of the old point 1.
    setPoints(4000, { 0, 1000, 2000 }, { 0.0, 10.0, 20.0 }, 0);
    ASSERT_TRUE(press(Sphere::indexAddPoint));
    EXPECT_EQ((std::vector<std::uint32_t> { 0, 500, 1000, 2000 }), depths());
    EXPECT_EQ((std::vector<double> { 0.0, 10.0, 10.0, 20.0 }), deltaGains());
}

TEST_F(ZENTVQTCGCustomPoints, AnActiveIndexPastTheLastPointAddsAfterItHalfwayToTheRange)
{
    startWithTCG();
    setPoints(4000, { 0, 1000, 2000 }, { 0.0, 10.0, 20.0 }, 2);
    // A settings file may hold an active index the rules would refuse.
    m_tcg->getState()->setSetting(ZENTVQSetting(sphereInstance, Sphere::indexActiveIndex, unitPlain, 9u));
    // A level left over in the unused slot 3. It must be replaced by the last point's 20 dB, or
    // the new point would start at -70.
    m_tcg->getState()->setSetting(ZENTVQSetting(sphereInstance, Sphere::deltaGainIndex(3), unitDecibels, -70.0));
    // Called directly, not through the command. The new depth is halfway from the last point to
    // the range: (2000 + 4000) / 2 = 3000.
    m_tcg->addCustomPoint();
    EXPECT_EQ((std::vector<std::uint32_t> { 0, 1000, 2000, 3000 }), depths());
    EXPECT_EQ((std::vector<double> { 0.0, 10.0, 20.0, 20.0 }), deltaGains());
    // The active index is the last point's again.
    EXPECT_EQ(3u, activeIndex());
}

TEST_F(ZENTVQTCGCustomPoints, AddingAtSixteenPointsChangesNothing)
{
    startWithTCG();
    std::vector<std::uint32_t> sixteen;
    std::vector<double> gains;
    // Depths from 0 to 1500 in rising order, all within the range of 4000, and whole-number levels
    // that can be compared exactly.
    for (std::uint32_t k = 0; k < Sphere::maximumPoints; ++k) {
        sixteen.push_back(100 * k);
        gains.push_back(double(k));
    }
    setPoints(4000, sixteen, gains, 5);
    // The rules refuse the command, and the operation itself adds nothing.
    EXPECT_FALSE(press(Sphere::indexAddPoint));
    m_tcg->addCustomPoint();
    EXPECT_EQ(16u, points());
    EXPECT_EQ(sixteen, depths());
    EXPECT_EQ(gains, deltaGains());
    EXPECT_EQ(15u, curveOf(view()).getChildCount());
}

TEST_F(ZENTVQTCGCustomPoints, RemovingTheLastPointMakesThePreviousActive)
{
    startWithTCG();
    setPoints(4000, { 0, 1000, 2000 }, { 0.0, 10.0, 20.0 }, 2);
    // The removed point was both active and last, so index 2 would now name an unused slot; it
    // steps back to 1.
    ASSERT_TRUE(press(Sphere::indexRemovePoint));
    EXPECT_EQ((std::vector<std::uint32_t> { 0, 1000 }), depths());
    EXPECT_EQ(1u, activeIndex());
    EXPECT_EQ(1u, curveOf(view()).getChildCount());
}

TEST_F(ZENTVQTCGCustomPoints, RemovingAnInnerPointMovesTheLaterDownAndKeepsTheActiveIndex)
{
    startWithTCG();
    setPoints(4000, { 0, 1000, 2000, 3000 }, { 0.0, 10.0, 20.0, 30.0 }, 1);
    // Index 1 stays valid and now names the former point 2, at 2000 with 20 dB.
    ASSERT_TRUE(press(Sphere::indexRemovePoint));
    EXPECT_EQ((std::vector<std::uint32_t> { 0, 2000, 3000 }), depths());
    EXPECT_EQ((std::vector<double> { 0.0, 20.0, 30.0 }), deltaGains());
    EXPECT_EQ(1u, activeIndex());
    EXPECT_EQ(2u, curveOf(view()).getChildCount());
}

TEST_F(ZENTVQTCGCustomPoints, TheLastPointInUseStays)
{
    startWithTCG();
    setPoints(4000, { 0 }, { 0.0 }, 0);
    // The command is refused, and the operation called directly leaves the point alone too, so the
    // count cannot reach zero either way.
    EXPECT_FALSE(press(Sphere::indexRemovePoint));
    m_tcg->removeCustomPoint();
    EXPECT_EQ(1u, points());
    EXPECT_EQ(0u, activeIndex());
}

TEST_F(ZENTVQTCGCustomPoints, ConvertingThreePointsOverAThousandSamplesFollowsTheGradient)
{
    startWithTCG();
    // Uneven depths and levels unrelated to the gradient, so that a value left unconverted would
    // show.
    setPoints(1000, { 0, 100, 900 }, { 5.0, 6.0, 7.0 }, 1);
    ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, Sphere::indexLogGradient, 11, 0.5)));
    // Taken from the stored setting after its conversion, so the expected levels use the same
    // gradient as the sphere does.
    const double g = storedSetting(Sphere::indexLogGradient).convert(unitDecibelsPerSample, false).getDouble();
    ASSERT_GT(g, 0.0);
    ASSERT_TRUE(press(Sphere::indexConvertLogToPoints));
    // Three points make two equal steps over the range, 1000 / 2 = 500 samples each. Each level is
    // then its depth times the gradient, starting from 0 dB.
    EXPECT_EQ((std::vector<std::uint32_t> { 0, 500, 1000 }), depths());
    const std::vector<double> gains = deltaGains();
    ASSERT_EQ(3u, gains.size());
    EXPECT_DOUBLE_EQ(0.0, gains[0]);
    EXPECT_NEAR(500.0 * g, gains[1], 1e-9);
    EXPECT_NEAR(1000.0 * g, gains[2], 1e-9);
}

TEST_F(ZENTVQTCGCustomPoints, ConvertingASinglePointDoesNothing)
{
    startWithTCG();
    setPoints(1000, { 0 }, { 3.0 }, 0);
    // Unlike adding at the limit, this command is accepted and simply changes nothing: a single
    // point leaves no interval to divide the range by.
    ASSERT_TRUE(press(Sphere::indexConvertLogToPoints));
    EXPECT_EQ((std::vector<std::uint32_t> { 0 }), depths());
    EXPECT_EQ((std::vector<double> { 3.0 }), deltaGains());
}

TEST_F(ZENTVQTCGCustomPoints, ARefusedSuggestionThrowsAndKeepsWhatWasCommittedBefore)
{
    startWithTCG(&m_tcgBoard);
    // Done while the board still refuses nothing, as setPoints has to commit the number of points
    // itself.
    setPoints(4000, { 0, 1000, 2000 }, { 0.0, 10.0, 20.0 }, 1);
    // The board refuses the new number of points: the gap is open, the new
    // point placed, the count unchanged.
    m_tcgBoard.veto = Sphere::indexNumberOfPoints;
    // The changes are committed one by one with the count last, and the throw takes none of them
    // back. With point 1 active, 2000 has moved to slot 3, 1000 to slot 2, and slot 1 holds (0 +
    // 1000) / 2 = 500.
    EXPECT_ZENT_THROW(m_tcg->addCustomPoint(), ZENTExceptionVQTCGSphereSuggestFailed);
    EXPECT_EQ(3u, points());
    // Slot 3 lies beyond the unchanged count of 3, so depths() would not list it and it is read on
    // its own.
    EXPECT_EQ(2000u, depth(3));
    EXPECT_EQ(500u, depth(1));
}

} // namespace

} // namespace WINVQ_TEST_FILE
