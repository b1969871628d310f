// The A-scan, B-scan and T-scan layout of a new T-scan set-up in the started
// program, with the program's own spheres: entering it without a C-scan
// set (a box says why nothing changes), entering and leaving it over a set, focusing another set, and the
// ties a view sphere takes with it when it is closed.
#include "InstanceSphereTestSupport.h"

#include "ZENTVQAScanSphere.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQBScanSphere.h"
#include "ZENTVQGatesSphere.h"
#include "ZENTVQTScanSphere.h"
#include "ZENTVQUniversalDataStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;

// stored() and the negotiate() calls on a set-up made by build() address it with this index. The
// first test lets the application make its instance and asks that instance for its index.
constexpr std::int32_t instanceIndex = 2;
constexpr std::int32_t selectViewABScans = ZENTVQInstanceSphere::indexTScanSelectViewABScans;
constexpr std::int32_t focusCScanSetIndex = ZENTVQInstanceSphere::indexFocusCScanSetIndex;
// Read through stored() after the layout is entered; it then holds one less than the set's A-scans
// per B-scan.
constexpr std::int32_t numberArrayElementsMirror = 69972;
constexpr std::int32_t gateModeActive = 69981;
constexpr std::int32_t sharedProbeDelay = 1;
constexpr std::int32_t sharedProbeDelayMaximum = 1621;
constexpr std::int32_t unitMessage = 28;

// Each test makes its set-up with build(), adds C-scan sets with addSet() where it needs them, and
// then compares counts of spheres, negotiators and ties with those taken before the layout was
// entered. build() and addSet() come first, because the accessors below look into the current
// instance.
class TScanABViewFixture : public Fixture {
protected:
    // A new T-scan set-up whose spheres are the program's; without the
    // colour-map sphere when asked.
    SpyInstance& build(bool withColourMap = true)
    {
        std::vector<std::uint32_t> program
            = { Kind::kindTScan, Kind::kindEvaluation, Kind::kindAScan, Kind::kindBScan, Kind::kindGates };
        if (withColourMap) {
            program.push_back(Kind::kindColourMap);
        } else {
            // Leaving the kind out of the list is paired with a failing init, so that the set-up
            // ends with no colour-map sphere at all. The flag has to be set before initOrFail()
            // builds the spheres.
            journal.failInit[Kind::kindColourMap] = true;
        }
        start("", program);
        SpyInstance& made = make();
        initOrFail(made);
        // Boxes raised during the set-up are dropped here, so that a later expectNoErrorBox()
        // reports only what the test itself caused.
        headless::takeMessageBoxRecords();
        return made;
    }
    // C-scan set 0 of the T-scan: a store of the universal data store.
    ZENTVQGenericDataStore* addSet(std::uint32_t index = 0)
    {
        // Stays null if the data store hands nothing out. The dynamic_cast below then gives null
        // too, as it does for a store of another class, so a caller has one null check to make.
        ZENTGenericDataStore* store = nullptr;
        if (instance().getUniversalDataStore() == nullptr) {
            return nullptr; // the set-up failed
        }
        instance().getUniversalDataStore()->getGenericDataStoreForWriting(index, &store);
        auto* set = dynamic_cast<ZENTVQGenericDataStore*>(store);
        if (set != nullptr) {
            // Sixteen is a known size for the tests to find again: entering the layout over this
            // set has to leave 15 in numberArrayElementsMirror.
            set->setNumberOfAScansPerBScan(16);
        }
        return set;
    }
    // Looks the sphere up anew at each call and gives null when there is none of this kind, or
    // when it is not the program's own class. Tests assert on it before they follow the pointer.
    ZENTVQAScanSphere* aScan() { return dynamic_cast<ZENTVQAScanSphere*>(instance().getSphere(Kind::kindAScan, 0)); }
    ZENTVQBScanSphere* bScan() { return dynamic_cast<ZENTVQBScanSphere*>(instance().getSphere(Kind::kindBScan, 0)); }
    ZENTVQStateNegotiator* negotiatorOf(std::uint32_t kind)
    {
        // The sphere may not exist, since companions come and go with the layout. Null is passed
        // on rather than followed.
        ZENTVQSphere* found = instance().getSphere(kind, 0);
        return found != nullptr ? found->getNegotiator() : nullptr;
    }
    static bool negotiate(ZENTVQSphere& on, const ZENTVQSetting& setting)
    {
        ZENTVQSetting result;
        try {
            return on.getNegotiator()->negotiate(setting, result);
        } catch (ZENTException* e) {
            // The exception is thrown as a pointer, so whoever catches it must delete it, after
            // its text has been read. The failure names the setting, and the false returned also
            // trips the caller's own assertion.
            ADD_FAILURE() << setting.getSettingIndex() << " threw " << toStd(ZENTString(e->getText()));
            delete e;
            return false;
        }
    }
    static ZENTVQSetting stored(std::int32_t index) { return ZENTVQSetting(instanceIndex).getCurrentSetting(index); }
    std::uint32_t companions()
    {
        // Counts the three kinds together: 3 with the layout entered, 0 once it is left. The sum
        // does not tell which kind is there, so the second test also checks each kind by itself.
        return instance().getNumberOfSpheres(Kind::kindAScan) + instance().getNumberOfSpheres(Kind::kindBScan)
            + instance().getNumberOfSpheres(Kind::kindGates);
    }
    // Runs what the test does; an exception of the family is a failure.
    static void expectRuns(const std::function<void()>& action)
    {
        // Catching here turns a thrown exception into a failure with its text, and the test goes
        // on to its next check. Without it the pointer would leave the test body and its text
        // would be lost.
        try {
            action();
        } catch (ZENTException* e) {
            ADD_FAILURE() << "threw " << toStd(ZENTString(e->getText()));
            delete e;
        }
    }
    static void expectNoErrorBox()
    {
        // Any box fails the test, whatever its icon or text. Taking the records also empties them,
        // so each call covers only the time since the last one.
        for (const auto& box : headless::takeMessageBoxRecords()) {
            ADD_FAILURE() << box.text;
        }
    }
};

using ZENTVQTScanABView = TScanABViewFixture;

TEST_F(ZENTVQTScanABView, WithoutAFocusedSetTheChoiceIsTakenBackAndNothingIsAdded)
{
    // The application's own New T-scan: what the instance posts comes back
    // to it through the application.
    start("",
        { Kind::kindTScan, Kind::kindEvaluation, Kind::kindAScan, Kind::kindBScan, Kind::kindGates,
            Kind::kindColourMap });
    ZENTVQAppSphere& app = *m_application->getAppSphere();
    // Addressed to index 1, the application, where the set-up's own settings go to the index of
    // the instance.
    app.dispatchPostedSetting(ZENTVQSetting(1, ZENTVQAppSphere::indexNewTScan, unitMessage, true));
    ASSERT_EQ(1u, app.getNumberOfInstances());
    ZENTVQInstanceSphere& made = *app.getInstance(0);
    made.suppressDefaultSettingsSave();
    headless::takeMessageBoxRecords();
    // The application chose this index, so the test reads it instead of relying on the constant
    // above.
    const std::int32_t index = made.getInstanceSphereIndex();
    const auto storedHere = [index](std::int32_t setting) { return ZENTVQSetting(index).getCurrentSetting(setting); };
    // Taken before the attempts: a refused layout must leave no negotiator of a half-built
    // companion behind.
    const std::uint32_t negotiators = made.getNegotiatorSequence().getSize();
    ASSERT_TRUE(negotiate(made, ZENTVQSetting(index, selectViewABScans, unitMessage, true)));
    // The choice is accepted and stored at first. This must be checked before any messages are
    // pumped, because pumping is what brings it back to false.
    ASSERT_TRUE(storedHere(selectViewABScans).getBool());
    // The second attempt goes past the setting and asks for the layout directly. It has to be
    // refused without throwing, and accounts for the second of the two boxes expected below.
    expectRuns([&made] { made.setTScanABView(true); });
    // The choice comes back false on the next turn of the message loop, and
    // the T-scan's own copy of it follows.
    EXPECT_TRUE(pumpUntil([&] { return !storedHere(selectViewABScans).getBool(); }));
    // 24114 is the T-scan sphere's setting tied to the instance's choice, so the tie must have
    // carried the false across as well.
    EXPECT_FALSE(storedHere(24114).getBool());
    EXPECT_EQ(0u,
        made.getNumberOfSpheres(Kind::kindAScan) + made.getNumberOfSpheres(Kind::kindBScan)
            + made.getNumberOfSpheres(Kind::kindGates));
    EXPECT_EQ(negotiators, made.getNegotiatorSequence().getSize());
    EXPECT_FALSE(made.getIsTScanABViewShown());
    // This one is asked of the class, not of the instance, so it is checked apart from the
    // instance's own flag above.
    EXPECT_FALSE(ZENTVQInstanceSphere::getIsTScanABViewActive());
    EXPECT_TRUE(pumpUntil([&made] { return made.getCurrentView() == ZENTVQInstanceSphere::viewTScan; }));
    EXPECT_EQ(std::int32_t(Kind::kindTScan), made.getSelectedSphereKind());
    EXPECT_TRUE(made.getMainWindow()->getIsShown());
    // Each of the two refused attempts (the A/B choice, whose view button
    // the instance refuses, and the layout asked for directly) is told why
    // and what to do, in one box once it is over (the deferred box comes
    // with the application's timer).
    std::vector<outside::win::MessageBoxRecord> boxes;
    // The boxes can arrive in different turns of the loop and each take empties the records, so
    // they are gathered in one vector until two are there.
    EXPECT_TRUE(pumpUntil([&boxes] {
        for (auto& box : headless::takeMessageBoxRecords()) {
            boxes.push_back(box);
        }
        return boxes.size() >= 2;
    }));
    // Waiting for at least two would not notice a third. Pumping a little longer and collecting
    // again makes the exact count below mean something.
    pumpFor(std::chrono::milliseconds(200));
    for (auto& box : headless::takeMessageBoxRecords()) {
        boxes.push_back(box);
    }
    ASSERT_EQ(2u, boxes.size());
    for (const auto& box : boxes) {
        EXPECT_NE(box.text.find("A/B/T"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("has none yet"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("Add on the T-Scan tab"), std::string::npos) << box.text;
        // The icon of a Windows message box lies in bits 4 to 7 of its flags. The mask removes the
        // button choice and other bits: 0x40 with any button value in the low four bits still
        // gives 0x40, the information icon.
        EXPECT_EQ(box.flags & 0xF0u, outside::win::mbIconInformation);
    }
}

TEST_F(ZENTVQTScanABView, EnteringOverASetAddsTheThreeCompanionsAndLeavingClosesThem)
{
    SpyInstance& made = build();
    ZENTVQGenericDataStore* set = addSet();
    ASSERT_NE(nullptr, set);
    // The baselines below follow these pointers, so a set-up without either sphere has to stop the
    // test here.
    ASSERT_NE(nullptr, negotiatorOf(Kind::kindShared));
    ASSERT_NE(nullptr, negotiatorOf(Kind::kindTScan));
    const std::uint32_t negotiators = made.getNegotiatorSequence().getSize();
    // Tie totals before any companion exists. Leaving the layout must bring both partners back to
    // exactly these numbers.
    const std::uint32_t sharedTies = negotiatorOf(Kind::kindShared)->getPairTotal();
    const std::uint32_t tScanTies = negotiatorOf(Kind::kindTScan)->getPairTotal();

    ASSERT_TRUE(negotiate(made, ZENTVQSetting(instanceIndex, selectViewABScans, unitMessage, true)));
    // The setting only starts the change; the view itself follows through the message loop, so the
    // checks below have to wait for it.
    ASSERT_TRUE(pumpUntil([&made] { return made.getCurrentView() == ZENTVQInstanceSphere::viewABT; }));
    expectNoErrorBox();
    EXPECT_TRUE(made.getIsTScanABViewShown());
    EXPECT_TRUE(ZENTVQInstanceSphere::getIsTScanABViewActive());
    ASSERT_EQ(1u, made.getNumberOfSpheres(Kind::kindAScan));
    ASSERT_EQ(1u, made.getNumberOfSpheres(Kind::kindBScan));
    ASSERT_EQ(1u, made.getNumberOfSpheres(Kind::kindGates));
    ASSERT_NE(nullptr, aScan());
    ASSERT_NE(nullptr, bScan());
    // All three comparisons are about the same store object. Each cast turns the pointer into the
    // base class its getter returns, so that like is compared with like.
    EXPECT_EQ(static_cast<ZENTGenericDataSource*>(set), made.getDataSource());
    EXPECT_EQ(static_cast<ZENTAScanDataSource*>(set), aScan()->getAScanDataSource());
    EXPECT_EQ(static_cast<ZENTBScanDataSource*>(set), bScan()->getBScanDataSource());
    // The set was given 16 A-scans per B-scan, and the mirror holds one less: 16 - 1 = 15.
    EXPECT_EQ(15u, stored(numberArrayElementsMirror).getUnsignedLong());
    EXPECT_EQ(std::int32_t(Kind::kindAScan), made.getSelectedSphereKind());
    EXPECT_TRUE(stored(gateModeActive).getBool());
    // One more negotiator for each of the A-scan, B-scan and gates spheres.
    EXPECT_EQ(negotiators + 3, made.getNegotiatorSequence().getSize());
    EXPECT_TRUE(made.getMainWindow()->getIsShown());

    ASSERT_TRUE(negotiate(made, ZENTVQSetting(instanceIndex, selectViewABScans, unitMessage, false)));
    ASSERT_TRUE(pumpUntil([&made] { return made.getCurrentView() == ZENTVQInstanceSphere::viewTScan; }));
    expectNoErrorBox();
    EXPECT_EQ(0u, companions());
    EXPECT_EQ(negotiators, made.getNegotiatorSequence().getSize());
    EXPECT_EQ(std::int32_t(Kind::kindTScan), made.getSelectedSphereKind());
    EXPECT_FALSE(made.getIsTScanABViewShown());
    // The leaving state must have ended along with the view, or the instance would still count as
    // being on its way out.
    EXPECT_FALSE(made.getIsLeavingTScanABView());
    EXPECT_FALSE(ZENTVQInstanceSphere::getIsTScanABViewActive());
    EXPECT_FALSE(stored(gateModeActive).getBool());
    // Every tie the companions took is gone again.
    EXPECT_EQ(sharedTies, negotiatorOf(Kind::kindShared)->getPairTotal());
    EXPECT_EQ(tScanTies, negotiatorOf(Kind::kindTScan)->getPairTotal());

    // And in again: the companions come back.
    expectRuns([&made] { made.setTScanABView(true); });
    EXPECT_EQ(3u, companions());
    expectRuns([&made] { made.setTScanABView(false); });
    EXPECT_EQ(0u, companions());
    expectNoErrorBox();
}

TEST_F(ZENTVQTScanABView, FocusingASetBeyondTheLastGivesTheCompanionsNoSource)
{
    SpyInstance& made = build();
    ZENTVQGenericDataStore* first = addSet(0);
    ZENTVQGenericDataStore* second = addSet(1);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    expectRuns([&made] { made.setTScanABView(true); });
    ASSERT_NE(nullptr, aScan());
    ASSERT_NE(nullptr, bScan());
    // Taken once both sets exist, to show later that focusing an index only looks a set up and
    // does not create one.
    const std::uint32_t sets = made.getUniversalDataStore()->getNumberOfGenericDataStores();
    // Index 1 is the second set. The companions have moved to it by the time the negotiation
    // returns, so nothing is pumped here.
    ASSERT_TRUE(negotiate(made, ZENTVQSetting(instanceIndex, focusCScanSetIndex, 1, 1u)));
    EXPECT_EQ(static_cast<ZENTAScanDataSource*>(second), aScan()->getAScanDataSource());
    EXPECT_EQ(static_cast<ZENTBScanDataSource*>(second), bScan()->getBScanDataSource());
    // Only sets 0 and 1 were added, so index 7 names none. The negotiation still succeeds, and the
    // companions must let go of the second set rather than keep showing it.
    ASSERT_TRUE(negotiate(made, ZENTVQSetting(instanceIndex, focusCScanSetIndex, 1, 7u)));
    EXPECT_EQ(nullptr, aScan()->getAScanDataSource());
    EXPECT_EQ(nullptr, bScan()->getBScanDataSource());
    // The store did not grow to reach the index.
    EXPECT_EQ(sets, made.getUniversalDataStore()->getNumberOfGenericDataStores());
    // Having no source is not a lasting state: focusing an existing set gives the companions a
    // source again.
    expectRuns([&made] { made.focusCScanSet(0); });
    EXPECT_EQ(static_cast<ZENTAScanDataSource*>(first), aScan()->getAScanDataSource());
    expectNoErrorBox();
}

TEST_F(ZENTVQTScanABView, ClosingABScanSphereWithoutColourMapTakesOffItsSharedAndGatesTies)
{
    SpyInstance& made = build(false);
    // The tie counts below hold only without this sphere, so its absence is checked first.
    ASSERT_EQ(nullptr, made.getSphere(Kind::kindColourMap, 0));
    ASSERT_NE(nullptr, addSet());
    expectRuns([&made] { made.setTScanABView(true); });
    ASSERT_NE(nullptr, bScan());
    ASSERT_NE(nullptr, aScan());
    ASSERT_NE(nullptr, negotiatorOf(Kind::kindShared));
    ASSERT_NE(nullptr, negotiatorOf(Kind::kindGates));
    expectNoErrorBox();
    // These totals are taken with the layout entered and thus include the B-scan sphere's ties.
    // The checks below subtract from them.
    const std::uint32_t sharedTies = negotiatorOf(Kind::kindShared)->getPairTotal();
    const std::uint32_t gatesTies = negotiatorOf(Kind::kindGates)->getPairTotal();
    const std::uint32_t aScanTies = negotiatorOf(Kind::kindAScan)->getPairTotal();
    // Takes ties off but leaves the sphere itself open, which is why bScan() can still be asked
    // for its negotiator below.
    expectRuns([&made] { made.unmirrorBScanSphere(0); });
    // 13 shared settings and the 18 of option slot 00; LockToTrigger with
    // the gates; only the range maximum with the A-scan is left.
    EXPECT_EQ(sharedTies - 31, negotiatorOf(Kind::kindShared)->getPairTotal());
    EXPECT_EQ(gatesTies - 1, negotiatorOf(Kind::kindGates)->getPairTotal());
    EXPECT_EQ(aScanTies, negotiatorOf(Kind::kindAScan)->getPairTotal());
    EXPECT_EQ(1u, bScan()->getNegotiator()->getPairTotal());

    expectRuns([&made] { made.closeSphere(Kind::kindBScan, 0); });
    EXPECT_EQ(0u, made.getNumberOfSpheres(Kind::kindBScan));
    // Closing removes the one tie that unmirroring had left. A tie is counted at both ends, so the
    // A-scan's total falls by one although the A-scan sphere itself was not touched.
    EXPECT_EQ(aScanTies - 1, negotiatorOf(Kind::kindAScan)->getPairTotal());
    expectNoErrorBox();
}

TEST_F(ZENTVQTScanABView, AfterLeavingTheProbeDelayReachesNoClosedSphere)
{
    SpyInstance& made = build();
    ASSERT_NE(nullptr, addSet());
    ZENTVQStateNegotiator* shared = negotiatorOf(Kind::kindShared);
    ASSERT_NE(nullptr, shared);
    // Counted per setting and before the layout is entered, so that a tie left behind on either of
    // these two settings would show even if the totals happened to agree.
    const std::uint32_t maximumTies = shared->getPairCount(sharedProbeDelayMaximum);
    const std::uint32_t probeDelayTies = shared->getPairCount(sharedProbeDelay);
    expectRuns([&made] { made.setTScanABView(true); });
    ASSERT_NE(nullptr, aScan());
    // The A-scan's delay maximum follows the probe delay maximum.
    EXPECT_EQ(maximumTies + 1, shared->getPairCount(sharedProbeDelayMaximum));
    EXPECT_EQ(1u, aScan()->getNegotiator()->getPairCount(2468));
    // Must undo the tie at both ends: the A-scan's own count falls to 0 and the shared count
    // returns to its value from before the layout.
    expectRuns([&made] { made.unmirrorAScanSphere(0); });
    EXPECT_EQ(0u, aScan()->getNegotiator()->getPairCount(2468));
    EXPECT_EQ(0u, aScan()->getNegotiator()->getPairCount(2440));
    EXPECT_EQ(maximumTies, shared->getPairCount(sharedProbeDelayMaximum));
    // Closed, then the rest of the view left.
    expectRuns([&made] { made.closeSphere(Kind::kindAScan, 0); });
    expectRuns([&made] { made.setTScanABView(false); });
    EXPECT_EQ(0u, companions());
    EXPECT_EQ(maximumTies, shared->getPairCount(sharedProbeDelayMaximum));
    EXPECT_EQ(probeDelayTies, shared->getPairCount(sharedProbeDelay));
    ZENTVQSphere& sharedSphere = *made.getSphere(Kind::kindShared, 0);
    // Negotiating passes a value on to every tied partner, so a tie to a closed sphere would be
    // followed here. The maximum is raised to 90000 first, which leaves 1234 well inside the
    // range.
    EXPECT_TRUE(negotiate(sharedSphere, ZENTVQSetting(instanceIndex, sharedProbeDelayMaximum, 6, 90000u)));
    EXPECT_TRUE(negotiate(sharedSphere, ZENTVQSetting(instanceIndex, sharedProbeDelay, 6, 1234u)));
    // The value must also have been stored, not merely accepted.
    EXPECT_EQ(1234u, stored(sharedProbeDelay).getUnsignedLong());
    expectNoErrorBox();
}

} // namespace

} // namespace WINVQ_TEST_FILE
