// The gates sphere in a started program, over the view of an A-scan sphere:
// the gate bars that follow the active gates and the range, the rules that
// follow committed gate settings (end-by reset, variable-width gating,
// limits, polarity), the software gating it owns and publishes, its dialog,
// its printed gate table and its part in the view's life.
#include "AScanGatesTestSupport.h"

#include "ZENTStringPrinterMFC.h"
#include "ZENTVQGateDialog.h"
#include "ZENTVQSoftwareGating.h"
#include "ZENTVQState.h"

#include "PrintRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace AScanGatesTest;
namespace headless = outside::win::headless;

constexpr std::int32_t indexVWGActive = 2596;
constexpr std::int32_t indexEnableAutoSwGate = 2598;
constexpr std::int32_t indexSoftwareGateNow = 2599;
constexpr std::int32_t indexRectification = 2603;
constexpr std::int32_t indexRange = 2604;
constexpr std::int32_t indexSoftwareGating = 2608;
constexpr std::int32_t unitFraction = 21;

class GatesFixture : public SphereFixture {
protected:
    ::ZENTVQGatesSphere& startWithGates()
    {
        // The A-scan sphere has to come first, since the gates sphere has no view of its own and
        // draws into the A-scan's.
        startProgram();
        makeAScan(nullptr);
        return makeGates(nullptr);
    }
    bool negotiate(const ZENTVQSetting& setting) { return negotiateIn(*m_gates, setting); }
    bool negotiateGate(std::int32_t gate, std::int32_t k, std::uint32_t value)
    {
        // The value travels as an unsigned number in the plain unit; flags go through
        // negotiateActive and thresholds through negotiateThreshold, which use the types and units
        // of those settings.
        return negotiate(ZENTVQSetting(sphereInstance, gateIndex(gate, k), unitPlain, value));
    }
    bool negotiateActive(std::int32_t gate, bool active)
    {
        return negotiate(ZENTVQSetting(sphereInstance, gateIndex(gate, kIsActive), unitPlain, active));
    }
    bool negotiateThreshold(std::int32_t gate, double fraction)
    {
        return negotiate(ZENTVQSetting(sphereInstance, gateIndex(gate, kThreshold), unitFraction, fraction));
    }
    std::uint32_t storedGate(std::int32_t gate, std::int32_t k)
    {
        // Gives the committed value, which may differ from the proposed one once the sphere's
        // rules have run.
        return storedUnsigned(gateIndex(gate, k), unitPlain);
    }
    ::ZENTVQAScanControl* view() { return m_aScans.front()->getAScanControl(); }
};

using ZENTVQGatesSphere = GatesFixture;

TEST_F(ZENTVQGatesSphere, DrawsOneBarPerActiveGateInItsColourOverTheSharedView)
{
    ::ZENTVQGatesSphere& gates = startWithGates();
    EXPECT_EQ(view(), gates.getAScanControl());
    // The view belongs to the A-scan sphere, so the gates sphere counts no window of its own.
    EXPECT_EQ(0u, gates.getNumberOfChildWindows());
    // The catalogue starts with gates 0 to 2 active.
    EXPECT_EQ((std::vector<std::int32_t> { 0, 1, 2 }), barGates(view()));
    ASSERT_TRUE(negotiateActive(3, true));
    EXPECT_EQ((std::vector<std::int32_t> { 0, 1, 2, 3 }), barGates(view()));
    ZENTVQGatesRenderObjectProximityNode* group = view()->getRenderObjectMouseArbitrator()->getGatesRenderObject();
    for (std::uint32_t i = 0; i < group->getChildCount(); ++i) {
        ZENTVQGateSettingRenderObject& bar = group->getGate(i);
        EXPECT_EQ(gates.getNegotiator(), bar.getNegotiator());
        // The colour is looked up by the bar's gate number and not by its place in the group, so
        // it would hold even with a gap between the active gates.
        EXPECT_EQ(ZENTVQGateSettingRenderObject::gateColours[std::size_t(bar.getGateIndex())], bar.getColour());
        EXPECT_EQ(2u, bar.getChildCount()); // its two handles
    }
    // Child 3 is gate 3 here only because gates 0 to 3 are all active and the bars stand in gate
    // order.
    EXPECT_EQ(0xFF80FF80u, group->getGate(3).getColour());
    // The rules that answer a commit propose settings themselves; once the negotiation is over the
    // mark for that must be down again.
    EXPECT_FALSE(gates.getIsReproposing());
}

TEST_F(ZENTVQGatesSphere, DeactivatingGateThreeResetsItsEndByGateAndRemovesItsBar)
{
    startWithGates();
    ASSERT_TRUE(negotiateActive(3, true));
    ASSERT_TRUE(negotiateGate(3, kEndBy, 1));
    // Makes sure the 1 was really committed; otherwise the 8 found later could simply be the value
    // from the start.
    ASSERT_EQ(1u, storedGate(3, kEndBy));
    ASSERT_TRUE(negotiateActive(3, false));
    // The gates are numbered 0 to 7, so 8 names none of them and means that the gate is ended by
    // no other.
    EXPECT_EQ(8u, storedGate(3, kEndBy));
    EXPECT_EQ((std::vector<std::int32_t> { 0, 1, 2 }), barGates(view()));
}

TEST_F(ZENTVQGatesSphere, AnActiveGateEndedByAnotherTurnsVariableWidthGatingOn)
{
    startWithGates();
    EXPECT_FALSE(storedSetting(indexVWGActive).getBool());
    // Gate 2 is active from the start, so an end-by gate alone is enough to switch the setting on,
    // and taking it back with 8 switches it off.
    ASSERT_TRUE(negotiateGate(2, kEndBy, 1));
    EXPECT_TRUE(storedSetting(indexVWGActive).getBool());
    ASSERT_TRUE(negotiateGate(2, kEndBy, 8));
    EXPECT_FALSE(storedSetting(indexVWGActive).getBool());

    // Another active gate with an end-by gate keeps it on.
    ASSERT_TRUE(negotiateActive(3, true));
    ASSERT_TRUE(negotiateGate(3, kEndBy, 1));
    ASSERT_TRUE(negotiateGate(2, kEndBy, 1));
    // Gate 2 gives up its end-by gate, but gate 3 is still ended by gate 1. The rule has to look
    // at all active gates and not just at the one that changed.
    ASSERT_TRUE(negotiateGate(2, kEndBy, 8));
    EXPECT_TRUE(storedSetting(indexVWGActive).getBool());
}

TEST_F(ZENTVQGatesSphere, ARangeChangeLimitsEveryGateAndRebuildsTheBars)
{
    startWithGates();
    ZENTVQGatesRenderObjectProximityNode* group = view()->getRenderObjectMouseArbitrator()->getGatesRenderObject();
    // Kept for its address only, to be compared after the change; the bar behind it may be gone by
    // then and must not be used.
    const ZENTRenderObject* before = group->getChild(0);
    ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, indexRange, unitSamples, 4000u)));
    // Inactive gates are limited too, although only three of them have bars.
    for (std::int32_t gate = 0; gate < 8; ++gate) {
        SCOPED_TRACE(gate);
        // The limit of a gate setting is stored 248 places after the setting itself. A range of
        // 4000 samples therefore shows up as 4000 at the start's index plus 248, and likewise for
        // the width.
        EXPECT_EQ(4000u, storedUnsigned(gateIndex(gate, kStart) + 248, unitSamples));
        EXPECT_EQ(4000u, storedUnsigned(gateIndex(gate, kWidth) + 248, unitSamples));
    }
    EXPECT_EQ((std::vector<std::int32_t> { 0, 1, 2 }), barGates(view()));
    EXPECT_NE(before, group->getChild(0));
}

TEST_F(ZENTVQGatesSphere, LeavingRectificationTwoTurnsNegativePolarityToPositive)
{
    startWithGates();
    // Has to come before the polarities: a polarity of 2 is kept only under rectification 2 and
    // would otherwise be turned into 1 at once.
    ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, indexRectification, unitPlain, 2u)));
    ASSERT_TRUE(negotiateGate(1, kPolarity, 2));
    ASSERT_TRUE(negotiateGate(2, kPolarity, 2));
    EXPECT_EQ(2u, storedGate(1, kPolarity));
    ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, indexRectification, unitPlain, 0u)));
    EXPECT_EQ(1u, storedGate(1, kPolarity));
    EXPECT_EQ(1u, storedGate(2, kPolarity));
    // Without rectification 2 a negative polarity does not hold either.
    ASSERT_TRUE(negotiateGate(1, kPolarity, 2));
    // The negotiation succeeded, yet the block holds 1: the proposal is not refused but corrected
    // after it was committed.
    EXPECT_EQ(1u, storedGate(1, kPolarity));
    // RF stays.
    ASSERT_TRUE(negotiateGate(2, kPolarity, 0));
    EXPECT_EQ(0u, storedGate(2, kPolarity));
}

// Whether gate 1 finds an echo of 800 at sample 200 with the parameters the
// software gating holds.
bool gateOneFindsTheEcho(const ZENTVQSoftwareGating& gating)
{
    // A silent A-scan with ten samples of 800, from 195 to 204. The callers' thresholds of 0.25
    // and 0.5 lie on either side of this height, so one finds the echo and the other misses it.
    std::vector<std::int16_t> samples(1800, 0);
    for (int i = 195; i < 205; ++i) {
        samples[std::size_t(i)] = 800;
    }
    ZENTSoftwareGating::GateResults results;
    ZENTSequence<std::uint32_t> order;
    if (!gating.computeGateOrder(&order, -1, -1, -1)) {
        // An ASSERT macro returns without a value and cannot be used in a function that returns
        // bool, so the failure is added by hand.
        ADD_FAILURE() << "no gate order";
        return false;
    }
    gating.gateAScan(samples.data(), results, false, order, std::uint32_t(samples.size()));
    return results.amplitude[1] != 0;
}

TEST_F(ZENTVQGatesSphere, CommittedGateSettingsReachTheSoftwareGatingOnlyWhenAutomatic)
{
    ::ZENTVQGatesSphere& gates = startWithGates();
    // Fetched through the instance number alone, as code without access to the sphere would do it;
    // the next checks show that it is the sphere's own object.
    ZENTVQSoftwareGating* gating = ::ZENTVQGatesSphere::getSoftwareGating(ZENTVQSetting(sphereInstance));
    ASSERT_NE(nullptr, gating);
    EXPECT_EQ(gates.getOwnSoftwareGating(), gating);
    ASSERT_TRUE(negotiateThreshold(1, 0.25));
    EXPECT_TRUE(gateOneFindsTheEcho(*gating));
    ASSERT_TRUE(negotiateThreshold(1, 0.5));
    EXPECT_FALSE(gateOneFindsTheEcho(*gating));
    // Brings the gating back to the state that finds the echo. With automatic gating off, the 0.5
    // committed below must leave this result unchanged, which a start from 0.5 could not show.
    ASSERT_TRUE(negotiateThreshold(1, 0.25));
    EXPECT_TRUE(gateOneFindsTheEcho(*gating));

    ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, indexEnableAutoSwGate, unitPlain, false)));
    ASSERT_TRUE(negotiateThreshold(1, 0.5));
    EXPECT_TRUE(gateOneFindsTheEcho(*gating));
    // Gating now takes the committed settings all the same.
    ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, indexSoftwareGateNow, 28, true)));
    EXPECT_FALSE(gateOneFindsTheEcho(*gating));
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQGatesSphere, ANewSourceTakesItsRolesAndTheOldOneLeaves)
{
    startProgram();
    makeAScan(nullptr);
    ListeningBoard& first = m_listener;
    ListeningBoard& second = m_secondListener;
    ::ZENTVQGatesSphere& gates = makeGates(&first);
    EXPECT_EQ(&first, gates.getDataSource());
    // Taking up the role may already have told the board something, so only what follows the next
    // commit is counted.
    first.told.clear();
    ASSERT_TRUE(negotiateGate(1, kTriggeredBy, 0));
    EXPECT_FALSE(first.told.empty());
    gates.setDataSource(&second);
    // Cleared after the change of source, because the change itself may speak to either board.
    // What counts is who hears of the commit below.
    first.told.clear();
    second.told.clear();
    // Differs from the 0 committed above, so that there is a real change to tell.
    ASSERT_TRUE(negotiateGate(1, kTriggeredBy, 8));
    EXPECT_TRUE(first.told.empty());
    EXPECT_FALSE(second.told.empty());
}

TEST_F(ZENTVQGatesSphere, ALateSphereMakesAHiddenDialogWithoutAutomaticReGating)
{
    startProgram();
    makeAScan(nullptr);
    // Built by hand because the flags below must be set before init, which makes the dialog and
    // reads them.
    m_gates = std::make_unique<::ZENTVQGatesSphere>();
    m_gates->setMainWindow(m_application->getMainWindow());
    m_gates->setMasterState(&master());
    m_gates->shareFirstViewOf(*m_aScans.front());
    m_gates->setInstanceSphereIndex(sphereInstance);
    m_gates->setIsInitialSphere(false);
    m_gates->setBuildFlag(true);
    m_gates->init();
    auto* dialog = dynamic_cast<ZENTVQGateDialog*>(m_gates->getControlDialog());
    ASSERT_NE(nullptr, dialog);
    EXPECT_FALSE(dialog->getShowAutoReGateButton());
    EXPECT_FALSE(dialog->getIsVisible());
    EXPECT_EQ(m_gates->getNegotiator(), dialog->getNegotiator());
    EXPECT_EQ(ZENTString("GateDialog"), dialog->getDialogName());
    // Published at init when the dialog is made there.
    EXPECT_EQ(m_gates->getOwnSoftwareGating(), storedSetting(indexSoftwareGating).getKind5());
}

TEST_F(ZENTVQGatesSphere, TheViewGoingFirstTakesTheBarsAndLeavesTheSphereWithoutView)
{
    ::ZENTVQGatesSphere& gates = startWithGates();
    // Destroys the A-scan sphere and its view while the gates sphere lives on. The sphere must
    // drop its pointer, or the activation below would draw into a dead view.
    m_aScans.clear();
    EXPECT_EQ(nullptr, gates.getAScanControl());
    // A committed activation finds no view to draw into.
    ASSERT_TRUE(negotiateActive(3, true));
    // Destroyed within the test, so that the sphere's end without a view is exercised here and not
    // only in the teardown.
    m_gates.reset();
}

TEST_F(ZENTVQGatesSphere, TheSphereGoingFirstTakesItsBarsOutOfTheView)
{
    startWithGates();
    // The opposite order: the view lives on, so the sphere has to take its bars out before it
    // goes.
    m_gates.reset();
    EXPECT_TRUE(barGates(view()).empty());
}

// The gate table as printed: every text between the document's title and
// its footer.
std::vector<std::string> printTable(::ZENTVQGatesSphere& gates)
{
    ZENTStringPrinterMFC printer;
    ZENTPrintLayout layout;
    layout.title = ZENTString("Machine settings");
    EXPECT_TRUE(printer.beginDocument(layout));
    printer.beginPage(ZENTPrintPageOptions());
    printer.beginColumn(400);
    gates.printReportTables(printer);
    printer.endColumn();
    printer.endPage();
    printer.endDocument();
    // Taking the jobs also empties the record, so a test that prints twice finds exactly one job
    // each time.
    std::vector<outside::print::headless::JobRecord> jobs = outside::print::headless::takeJobRecords();
    std::vector<std::string> lines;
    EXPECT_EQ(1u, jobs.size());
    // The EXPECT above does not stop the function, so this guards the indexing below.
    if (jobs.size() != 1 || jobs[0].pages.size() != 1) {
        return lines;
    }
    const auto& texts = jobs[0].pages[0].texts;
    // Skips the title at the front and the footer at the end: of five texts, 1 to 3 are kept.
    // Written as i + 1 because size() - 1 would wrap round on an empty page.
    for (std::size_t i = 1; i + 1 < texts.size(); ++i) {
        lines.push_back(texts[i].text);
    }
    return lines;
}

std::vector<std::string> labelsOfGate(const std::vector<std::string>& lines, int gate)
{
    std::vector<std::string> labels;
    const std::string heading = "   Gate " + std::to_string(gate) + ":";
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != heading) {
        ++i;
    }
    // Steps over the heading and takes lines while they are indented by six blanks; the next
    // gate's heading has only three and ends the loop. If the heading was not found, i is already
    // past the end and the result is empty.
    for (++i; i < lines.size() && lines[i].rfind("      ", 0) == 0; ++i) {
        // For "      Ended by = Gate 1" the separator is at 14, and 14 - 6 gives the eight letters
        // of "Ended by".
        labels.push_back(lines[i].substr(6, lines[i].find(" = ") - 6));
    }
    return labels;
}

TEST_F(ZENTVQGatesSphere, PrintedTableHasTheActiveGatesWithWidthOrEndByLines)
{
    ::ZENTVQGatesSphere& gates = startWithGates();
    // Gate 2 now ends by gate 1, so its width no longer applies: the table leaves out "Width" and
    // adds "Ended by" and "End" as its last lines. Gate 1 stays as the comparison with a width.
    ASSERT_TRUE(negotiateGate(2, kEndBy, 1));
    const std::vector<std::string> lines = printTable(gates);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("Gate Settings", lines[0]);
    EXPECT_EQ("", lines[1]);
    // Gates 0 to 2 only.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "   Gate 2:"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "   Gate 3:"), lines.end());
    const std::vector<std::string> fixedWidth { "Active", "Velocity", "Triggered by", "Start", "Width", "Threshold",
        "Polarity", "Ampl. peak", "TOF peak", "Feature", "Trigger mode" };
    EXPECT_EQ(fixedWidth, labelsOfGate(lines, 1));
    const std::vector<std::string> ended { "Active", "Velocity", "Triggered by", "Start", "Threshold", "Polarity",
        "Ampl. peak", "TOF peak", "Feature", "Trigger mode", "Ended by", "End" };
    EXPECT_EQ(ended, labelsOfGate(lines, 2));
    // Named values by their lists.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "      Ended by = Gate 1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "      Triggered by = Abs"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "      Polarity = Positive"), lines.end());

    const ZENTVQSphereReportSection section = gates.getReportSection();
    EXPECT_EQ(ZENTString("PrintSectionHeading"), section.headingKey);
    EXPECT_EQ(ZENTString("GateDialog"), section.textSection);
    EXPECT_EQ(0, section.itemCount);
    EXPECT_EQ(0, section.tableCount);
}

// The values as the gate dialog shows them: the velocity without decimals,
// lengths with one, in inches while the unit domain is imperial.
TEST_F(ZENTVQGatesSphere, PrintedValuesReadAsTheGateDialogShowsThem)
{
    ::ZENTVQGatesSphere& gates = startWithGates();
    ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, gateIndex(1, kVelocity), 9, 3000.0)));
    ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, gateIndex(1, kStart), 8, 2.5)));
    const auto valueOf = [](const std::vector<std::string>& lines, const std::string& label) {
        const std::string heading = "   Gate 1:";
        auto at = std::find(lines.begin(), lines.end(), heading);
        for (; at != lines.end(); ++at) {
            // Takes the first match after the heading, which is gate 1's own as long as gate 1
            // prints that label.
            if (at->rfind("      " + label + " = ", 0) == 0) {
                // Six blanks before the label and three characters of " = " after it make 9; for
                // "Start" the value begins at 14, which leaves "2.5mm".
                return at->substr(label.size() + 9);
            }
        }
        return std::string("(none)");
    };
    const std::vector<std::string> metric = printTable(gates);
    EXPECT_EQ("3000m/s", valueOf(metric, "Velocity"));
    EXPECT_EQ("2.5mm", valueOf(metric, "Start"));
    EXPECT_EQ("25.0%", valueOf(metric, "Threshold"));

    ZENTVQSetting::setUnitDomain(1);
    const std::vector<std::string> imperial = printTable(gates);
    // The unit domain is static and would carry over into later tests, so it is set back right
    // after printing, before any check.
    ZENTVQSetting::setUnitDomain(0);
    // 2.5 mm divided by 25.4 is about 0.098 in, which reads 0.1 with one decimal. The threshold is
    // no length and stays as it was.
    EXPECT_EQ("0.1in", valueOf(imperial, "Start"));
    EXPECT_EQ("25.0%", valueOf(imperial, "Threshold"));
}

} // namespace

} // namespace WINVQ_TEST_FILE
