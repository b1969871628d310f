// Adding C-scan sets to a T-scan from real scan files and removing them:
// the first set's composite and focus gate, the placement of later sets,
// the extent from the file's pitches, files that cannot be added among
// files that can, the records that close the gap of a removed set, and a
// canvas kept within its most cells however fine the pitch typed.
#include "TScanSetsTestSupport.h"

#include "ZENTTestThrow.h"
#include "ZENTVQTScanAScanState.h"
#include "ZENTVQTScanSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace WINVQ_TEST_FILE {

namespace {

using namespace TScanSetsTest;

class ZENTVQTScanSphereSets : public SetsFixture { };

TEST_F(ZENTVQTScanSphereSets, TheFirstSetSitsAtTheOriginMakesTheCompositeAndFocusesTheFirstAmplitudeGate)
{
    write({ "first.cscan.tif" });
    addSets({ "first.cscan.tif" });
    ASSERT_EQ(sets(), 1u);
    EXPECT_EQ(m_sphere->getLastLoadAdded(), 1u);
    EXPECT_EQ(m_sphere->getLastLoadFailed(), 0u);
    EXPECT_TRUE(boxTexts().empty());
    // The composite spans the T-scan's 200 x 100 cells of 1 mm.
    EXPECT_EQ(m_store->getTScanSize(), ZENTSize2(200, 100));
    EXPECT_DOUBLE_EQ(storedIn(setSetting(0, 4), millimetres), 0.0);
    EXPECT_DOUBLE_EQ(storedIn(setSetting(0, 5), millimetres), 0.0);
    EXPECT_DOUBLE_EQ(storedIn(setSetting(0, 6), radians), 0.0);
    // 10 x 5 cells of 2 mm become 20 x 10 cells of 1 mm.
    EXPECT_DOUBLE_EQ(storedIn(setSetting(0, 0), metres), 0.020);
    EXPECT_DOUBLE_EQ(storedIn(setSetting(0, 1), metres), 0.010);
    EXPECT_EQ(m_store->getGenericDataStore(0)->getNumberOfCScans(), 3u);
    EXPECT_EQ(toStd(m_sphere->getCScanSetName(0)), "first");
    // Three C-scans: the first gate 1-7 with an amplitude T-scan, gate 1,
    // first of the offered gates 1 and 2.
    EXPECT_EQ(stored(focusGateIndex).getUnsignedLong(), 0u);
    EXPECT_EQ(m_sphere->getOfferedGate(stored(focusGateIndex).getUnsignedLong()), 1u);
    EXPECT_EQ(stored(numberOfCScanSets).getUnsignedLong(), 1u);
    EXPECT_EQ(m_sphere->getNumberOfGroups(), 1u);
    EXPECT_TRUE(m_sphere->getSetHasStates()[0]);
    EXPECT_TRUE(m_sphere->getSetNeedsRegate()[0]);
    EXPECT_EQ(m_sphere->getCurrentSet(), 0u);
    // The set is composed: its first cell holds its first C-scan's sample.
    ZENTTScan* tScan = nullptr;
    m_store->getTScanForWritingByIndex(0, &tScan);
    EXPECT_EQ(tScan->getCScanParameter().getGate(), 1);
    EXPECT_NE(tScan->getSample(0, 0), tScan->getSample(150, 50));
}

TEST_F(ZENTVQTScanSphereSets, ASecondSetSitsAnIncrementFurtherOrAtItsOwnPlaceWhenOffTheCanvas)
{
    write({ "a.cscan.tif" });
    write({ "b.cscan.tif" });
    addSets({ "a.cscan.tif" });
    propose(setSetting(0, 4), millimetres, 12.0);
    propose(setSetting(0, 5), millimetres, 7.0);
    addSets({ "b.cscan.tif" });
    ASSERT_EQ(sets(), 2u);
    EXPECT_DOUBLE_EQ(storedIn(setSetting(1, 4), millimetres), 42.0);
    EXPECT_DOUBLE_EQ(storedIn(setSetting(1, 5), millimetres), 7.0);

    // An increment that leads off the canvas (42 - 100 mm): 10 mm x n,
    // 5 mm x n.
    ASSERT_TRUE(propose(incrementU, millimetres, -100.0));
    write({ "c.cscan.tif" });
    addSets({ "c.cscan.tif" });
    ASSERT_EQ(sets(), 3u);
    EXPECT_DOUBLE_EQ(storedIn(setSetting(2, 4), millimetres), 20.0);
    EXPECT_DOUBLE_EQ(storedIn(setSetting(2, 5), millimetres), 10.0);
    EXPECT_EQ(stored(numberOfCScanSets).getUnsignedLong(), 3u);
}

TEST_F(ZENTVQTScanSphereSets, TheSecondSetTakesTheFirstSetsAngle)
{
    write({ "a.cscan.tif" });
    write({ "b.cscan.tif" });
    addSets({ "a.cscan.tif" });
    propose(setSetting(0, 6), radians, 0.25);
    addSets({ "b.cscan.tif" });
    ASSERT_EQ(sets(), 2u);
    EXPECT_NEAR(storedIn(setSetting(1, 6), radians), 0.25, 1e-9);
}

TEST_F(ZENTVQTScanSphereSets, TheExtentFollowsTheFilesPitchesAndRefusesUnusableOnes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        bool hasArm;
        double pitchU; // mm
        std::uint32_t ratio;
        double elementPitch; // mm
        double tScanPitch; // metres
        std::uint32_t fileU;
        bool usable;
        std::uint32_t u;
        std::uint32_t v;
    };
    const Case cases[] = {
        // With the arm V is sampled at the file's PitchU.
        { "arm", true, 2.0, 3, 0.5, 0.001, 10, true, 20, 10 },
        // Without, at the element pitch times the ratio.
        { "array", false, 2.0, 3, 1.0, 0.001, 10, true, 20, 15 },
        { "zero pitch", true, 0.0, 1, 1.0, 0.001, 10, false, 0, 0 },
        { "negative pitch", true, -2.0, 1, 1.0, 0.001, 10, false, 0, 0 },
        { "NaN pitch", true, nan, 1, 1.0, 0.001, 10, false, 0, 0 },
        { "infinite pitch", true, infinity, 1, 1.0, 0.001, 10, false, 0, 0 },
        { "zero element pitch", false, 2.0, 1, 0.0, 0.001, 10, false, 0, 0 },
        { "zero T-scan pitch", true, 2.0, 1, 1.0, 0.0, 10, false, 0, 0 },
        { "no lines", true, 2.0, 1, 1.0, 0.001, 0, false, 0, 0 },
        { "beyond the extent", true, 30000.0, 1, 1.0, 0.001, 10, false, 0, 0 },
        { "beyond the cells", true, 10.0, 1, 1.0, 0.001, 6000, false, 0, 0 },
    };
    ZENTVQMasterState file;
    file.setInstanceSphereIndex(141);
    file.init();
    for (const Case& c : cases) {
        file.setSetting(ZENTVQSetting(141, 2973, millimetres, c.pitchU));
        file.setSetting(ZENTVQSetting(141, 2995, 28, c.hasArm));
        file.setSetting(ZENTVQSetting(141, 31, 32, c.ratio));
        file.setSetting(ZENTVQSetting(141, 10, millimetres, c.elementPitch));
        std::uint32_t u = 0;
        std::uint32_t v = 0;
        const std::uint32_t fileV = c.fileU == 6000 ? 6000 : 5;
        EXPECT_EQ(::ZENTVQTScanSphere::getSetExtent(file, c.fileU, fileV, c.tScanPitch, c.tScanPitch, u, v), c.usable)
            << c.what;
        if (c.usable) {
            EXPECT_EQ(u, c.u) << c.what;
            EXPECT_EQ(v, c.v) << c.what;
        }
    }
}

TEST_F(ZENTVQTScanSphereSets, ThreeFilesAreAddedInOrderAndABadOneAmongThemIsPassedOverWithOneNotice)
{
    write({ "1-first.cscan.tif" });
    write({ "3-third.cscan.tif" });
    // Not a TIFF file at all.
    {
        std::FILE* bad = std::fopen((m_folder + "/2-second.cscan.tif").c_str(), "wb");
        ASSERT_NE(bad, nullptr);
        std::fputs("not a scan", bad);
        std::fclose(bad);
    }
    addSets({ "1-first.cscan.tif", "2-second.cscan.tif", "3-third.cscan.tif" });
    ASSERT_EQ(sets(), 2u);
    EXPECT_EQ(toStd(m_sphere->getCScanSetName(0)), "1-first");
    EXPECT_EQ(toStd(m_sphere->getCScanSetName(1)), "3-third");
    EXPECT_EQ(m_sphere->getLastLoadAdded(), 2u);
    EXPECT_EQ(m_sphere->getLastLoadFailed(), 1u);
    EXPECT_EQ(boxTexts(), std::vector<std::string> { "Missing or corrupt." });
    EXPECT_EQ(stored(numberOfCScanSets).getUnsignedLong(), 2u);
    EXPECT_FALSE(m_sphere->getOutOfMemoryOnLoad());
}

TEST_F(ZENTVQTScanSphereSets, UnusablePitchesAndExtentsAreRefusedBeforeAnythingIsAllocated)
{
    struct Case {
        const char* name;
        double pitchU;
        std::uint32_t u;
    };
    const Case cases[] = {
        { "zero-pitch.cscan.tif", 0.0, 10 },
        { "negative-pitch.cscan.tif", -2.0, 10 },
        // 10 lines of 30 m would be 300000 cells of 1 mm: beyond what a
        // set may hold.
        { "huge.cscan.tif", 30000.0, 10 },
    };
    for (const Case& c : cases) {
        ScanFile file { c.name };
        file.pitchUMillimetres = c.pitchU;
        file.u = c.u;
        write(file);
        addSets({ c.name });
        EXPECT_EQ(sets(), 0u) << c.name;
        EXPECT_EQ(m_store->getNumberOfGenericDataStoresHeld(), 0u) << c.name;
        EXPECT_EQ(m_sphere->getLastLoadFailed(), 1u) << c.name;
        EXPECT_EQ(boxTexts(), std::vector<std::string> { "Missing or corrupt." }) << c.name;
    }
    EXPECT_EQ(stored(numberOfCScanSets).getUnsignedLong(), 0u);
}

TEST_F(ZENTVQTScanSphereSets, AMissingFileIsToldAndCountsAsFailedAfterASuccess)
{
    write({ "here.cscan.tif" });
    addSets({ "here.cscan.tif", "not-here.cscan.tif" });
    EXPECT_EQ(sets(), 1u);
    EXPECT_EQ(m_sphere->getLastLoadAdded(), 1u);
    EXPECT_EQ(m_sphere->getLastLoadFailed(), 1u);
    EXPECT_EQ(boxTexts(), (std::vector<std::string> { "Bad name.", "Missing or corrupt." }));
}

TEST_F(ZENTVQTScanSphereSets, ACancelledDialogAddsNothingAndSaysNothing)
{
    m_sphere->addCScanSet();
    EXPECT_EQ(sets(), 0u);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ZENTVQTScanSphereSets, TheSubStatesKeepWhatTheFileHeld)
{
    ScanFile file { "gates.cscan.tif" };
    file.activeGates = { 2 };
    write(file);
    addSets({ file.name });
    ASSERT_EQ(sets(), 1u);
    const auto& record = m_sphere->getSetStates()[0];
    ASSERT_NE(record.gatesState, nullptr);
    ASSERT_NE(record.sharedState, nullptr);
    ASSERT_NE(record.aScanState, nullptr);
    ASSERT_NE(record.bScanState, nullptr);
    const ZENTVQState* gates = record.getSubState(2);
    EXPECT_FALSE(gates->getSetting(2613 + 13).getBool());
    EXPECT_TRUE(gates->getSetting(2613 + 26).getBool());
    EXPECT_TRUE(record.gatesPresent[2613 + 26 - gates->getFirst()]);
    // The set's C-scan height is kept with its shared settings.
    EXPECT_EQ(record.getSubState(3)->getSetting(24).convert(27, false).getUnsignedLong(), 10u);
    EXPECT_TRUE(record.sharedPresent[24 - 1]);
    // Gate 1 is not on in the file: its C-scans hold nothing.
    ZENTCScan* scan = nullptr;
    static_cast<ZENTVQGenericDataStore*>(m_store->getGenericDataStore(0))
        ->getCScanForWriting(ZENTCScanParameter(1, 0, 0, 0), &scan);
    EXPECT_EQ(scan->getSample(0, 0), scan->getSample(5, 5));
}

TEST_F(ZENTVQTScanSphereSets, RemovingSetOneOfThreeClosesTheGap)
{
    for (const char* name : { "a.cscan.tif", "b.cscan.tif", "c.cscan.tif" }) {
        write({ name });
    }
    addSets({ "a.cscan.tif", "b.cscan.tif", "c.cscan.tif" });
    ASSERT_EQ(sets(), 3u);
    const double positionU2 = storedIn(setSetting(2, 4), metres);
    const double positionV2 = storedIn(setSetting(2, 5), metres);
    void* thirdStates = m_sphere->getSetStates()[2].gatesState;

    propose(focusCScanSet, 1, 1u);
    ASSERT_EQ(m_sphere->getCurrentSet(), 1u);
    m_sphere->removeCScanSet();

    ASSERT_EQ(sets(), 2u);
    EXPECT_EQ(toStd(m_sphere->getCScanSetName(1)), "c");
    EXPECT_DOUBLE_EQ(storedIn(setSetting(1, 4), metres), positionU2);
    EXPECT_DOUBLE_EQ(storedIn(setSetting(1, 5), metres), positionV2);
    EXPECT_DOUBLE_EQ(storedIn(setSetting(2, 4), metres), 0.010);
    EXPECT_DOUBLE_EQ(storedIn(setSetting(2, 5), metres), 0.002);
    EXPECT_DOUBLE_EQ(storedIn(setSetting(2, 6), radians), 0.0);
    EXPECT_DOUBLE_EQ(storedIn(setSetting(2, 2), metres), 0.0);
    EXPECT_DOUBLE_EQ(storedIn(setSetting(2, 3), metres), 0.0);
    EXPECT_EQ(stored(numberOfCScanSets).getUnsignedLong(), 2u);
    EXPECT_EQ(stored(focusCScanSet).getUnsignedLong(), 0u);
    EXPECT_EQ(m_sphere->getNumberOfGroups(), 2u);
    // The third set's states moved down with it.
    EXPECT_EQ(static_cast<void*>(m_sphere->getSetStates()[1].gatesState), thirdStates);
    EXPECT_EQ(m_sphere->getSetStates()[2].gatesState, nullptr);
}

// The focus gate setting is the place of the gate in the offered list, the
// gates the composite holds: the first amplitude gate 1-7 stands at 0 when
// the interface gate is missing and at 1 when it is there.
TEST_F(ZENTVQTScanSphereSets, TheFirstAmplitudeGateIsFocusedAtItsPlaceAmongTheOfferedGates)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::int32_t, std::int32_t>> cScans;
        std::vector<std::uint32_t> offered;
        std::uint32_t position;
    };
    const std::vector<Case> cases {
        { "gaps.cscan.tif", { { 0, 0 }, { 3, 0 }, { 5, 0 } }, { 0, 3, 5 }, 1 },
        { "interface.cscan.tif", { { 0, 0 }, { 1, 0 }, { 1, 1 } }, { 0, 1 }, 1 },
        { "from1.cscan.tif", { { 1, 0 }, { 1, 1 }, { 2, 0 } }, { 1, 2 }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanFile file { c.name };
        file.cScans = c.cScans;
        write(file);
        addSets({ c.name });
        ASSERT_EQ(sets(), 1u);
        ASSERT_EQ(m_sphere->getNumberOfFocusGates(), c.offered.size());
        for (std::uint32_t i = 0; i < c.offered.size(); ++i) {
            EXPECT_EQ(m_sphere->getOfferedGate(i), c.offered[i]);
            EXPECT_EQ(m_sphere->getOfferedGatePosition(c.offered[i]), i);
        }
        EXPECT_EQ(m_sphere->getOfferedGatePosition(7), ZENTVQTScanSphere::noIndex);
        EXPECT_EQ(stored(focusGateIndex).getUnsignedLong(), c.position);
        const std::uint32_t gate = m_sphere->getOfferedGate(c.position);
        EXPECT_TRUE(m_store->hasTScan(ZENTCScanParameter(std::int32_t(gate), 0, 0, 0)));
        EXPECT_GE(gate, 1u);
        m_sphere->removeCScanSet();
        ASSERT_EQ(sets(), 0u);
    }
}

TEST_F(ZENTVQTScanSphereSets, RemovingTheLastSetFreesThePitchesAndTheFocusGate)
{
    // With the interface gate among the gates, the first amplitude gate 1-7
    // stands at place 1.
    ScanFile file { "a.cscan.tif" };
    file.cScans = { { 0, 0 }, { 1, 0 }, { 1, 1 } };
    write(file);
    addSets({ "a.cscan.tif" });
    ASSERT_EQ(stored(focusGateIndex).getUnsignedLong(), 1u);
    m_sphere->removeCScanSet();
    EXPECT_EQ(sets(), 0u);
    EXPECT_EQ(stored(focusGateIndex).getUnsignedLong(), 0u);
    EXPECT_EQ(stored(numberOfCScanSets).getUnsignedLong(), 0u);
    // Nothing left to remove: nothing happens.
    m_sphere->removeCScanSet();
    EXPECT_EQ(sets(), 0u);
}

TEST_F(ZENTVQTScanSphereSets, TypedPitchesAndSizesKeepTheCompositeWithinItsMostCells)
{
    // As typed into the set-up's boxes (each brought to its limit by the
    // bounds check first): -1 mm for Pitch X and Y, 100000 mm for Size X
    // and Y. Pitch X becomes 0.01 mm (20000 x 100 cells); each of the
    // others would take the canvas beyond its most cells and is refused.
    const auto typed = [&](std::int32_t index, double millimetresTyped) {
        ZENTVQSetting result;
        m_sphere->getNegotiator()->negotiate(
            ZENTVQSetting(sphereInstance, index, millimetres, millimetresTyped), result);
    };
    typed(pitchU, -1.0);
    typed(pitchV, -1.0);
    typed(spanU, 100000.0);
    typed(spanV, 100000.0);
    EXPECT_DOUBLE_EQ(storedIn(pitchU, millimetres), 0.01);
    EXPECT_DOUBLE_EQ(storedIn(pitchV, millimetres), 1.0);
    EXPECT_DOUBLE_EQ(storedIn(spanU, metres), 0.2);
    EXPECT_DOUBLE_EQ(storedIn(spanV, metres), 0.1);

    // The first set makes the composite at that size.
    write({ "fine.cscan.tif" });
    addSets({ "fine.cscan.tif" });
    ASSERT_EQ(sets(), 1u);
    const ZENTSize2 size = m_store->getTScanSize();
    EXPECT_EQ(size, ZENTSize2(20000, 100));
    EXPECT_LE(std::uint64_t(size.getdX()) * std::uint64_t(size.getdY()), ZENTVQTScanSettings::maximumCanvasCells);
    EXPECT_EQ(m_store->getCompositionMapSize(0), size);
}

TEST_F(ZENTVQTScanSphereSets, TheSpanResizesTheCompositeAndSetsTheIncrementAndPanMaxima)
{
    write({ "a.cscan.tif" });
    addSets({ "a.cscan.tif" });
    propose(spanU, metres, 0.3);
    EXPECT_EQ(m_store->getTScanSize(), ZENTSize2(300, 100));
    propose(spanV, metres, 0.15);
    EXPECT_EQ(m_store->getTScanSize(), ZENTSize2(300, 150));
    EXPECT_DOUBLE_EQ(
        ZENTVQSetting(sphereInstance).getMaximumSetting(incrementU).convert(metres, false).getDouble(), 0.15);
    EXPECT_DOUBLE_EQ(
        ZENTVQSetting(sphereInstance).getMaximumSetting(incrementV).convert(metres, false).getDouble(), 0.075);
    EXPECT_DOUBLE_EQ(ZENTVQSetting(sphereInstance).getMaximumSetting(24103).convert(metres, false).getDouble(), 0.3);
    EXPECT_DOUBLE_EQ(ZENTVQSetting(sphereInstance).getMaximumSetting(24104).convert(metres, false).getDouble(), 0.15);
}

// What would be lost on closing: a set added, moved or removed leaves the
// T-scan with unsaved changes; a cancelled dialog does not.
TEST_F(ZENTVQTScanSphereSets, AddingMovingAndRemovingASetLeaveUnsavedChanges)
{
    EXPECT_FALSE(m_sphere->getHasUnsavedChanges());
    m_sphere->addCScanSet();
    EXPECT_FALSE(m_sphere->getHasUnsavedChanges());

    write({ "a.cscan.tif" });
    write({ "b.cscan.tif" });
    addSets({ "a.cscan.tif", "b.cscan.tif" });
    ASSERT_EQ(sets(), 2u);
    EXPECT_TRUE(m_sphere->getHasUnsavedChanges());

    m_sphere->setHasUnsavedChanges(false);
    ASSERT_TRUE(propose(setSetting(1, 4), millimetres, 60.0));
    EXPECT_TRUE(m_sphere->getHasUnsavedChanges());

    m_sphere->setHasUnsavedChanges(false);
    ASSERT_TRUE(propose(setSetting(0, 6), radians, 0.5));
    EXPECT_TRUE(m_sphere->getHasUnsavedChanges());

    m_sphere->setHasUnsavedChanges(false);
    m_sphere->removeCScanSet();
    ASSERT_EQ(sets(), 1u);
    EXPECT_TRUE(m_sphere->getHasUnsavedChanges());
}

} // namespace

} // namespace WINVQ_TEST_FILE
