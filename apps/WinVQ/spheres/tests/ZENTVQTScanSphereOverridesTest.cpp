// The T-scan sphere's answers to the image-scan operations: the T-scan
// block's indices, its one view, the set names, groups and the hovered set,
// and its report section.
#include "TScanSphereTestSupport.h"

#include "ZENTTestThrow.h"
#include "ZENTVQColourMapParameter.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace TScanSphereTest;
using TScan = ::ZENTVQTScanSphere;

using ZENTVQTScanSphereOverrides = Fixture;

// The four indices are consecutive: the first argument being false adds 2 to 24124 and the second
// being true adds 1. So (false, true) gives 24124 + 2 + 1 = 24127. Swapping the two arguments
// would exchange 24125 and 24126 and leave the outer two alike, so the middle lines are the ones
// that catch a mix-up.
TEST_F(ZENTVQTScanSphereOverrides, TheFocusDataIndicesFollowMetricAndEnd)
{
    TestTScanSphere& sphere = wireSphere();
    EXPECT_EQ(24124, sphere.getFocusDataSettingIndex(true, false));
    EXPECT_EQ(24125, sphere.getFocusDataSettingIndex(true, true));
    EXPECT_EQ(24126, sphere.getFocusDataSettingIndex(false, false));
    EXPECT_EQ(24127, sphere.getFocusDataSettingIndex(false, true));
}

TEST_F(ZENTVQTScanSphereOverrides, TheIndicesAreTheTScanBlocksAndNameItsSettings)
{
    // Each answer names a registered setting of that name in the block.
    TestTScanSphere& sphere = makeSphere();
    struct Case {
        std::int32_t index;
        const char* name;
    };
    // The names are compared letter for letter, so each literal has to be spelled as the setting
    // is registered. Comparing names instead of numbers lets the block move without edits here,
    // while a getter that answers a neighbour's index still fails.
    const Case cases[] = {
        { sphere.getColourMapViewSettingIndex(), "TScan.ColourMapView" },
        { sphere.getLUTSettingIndex(), "TScan.pLUT" },
        { sphere.getEnsurePointIntegSettingIndex(), "TScan.EnsurePointInteg" },
        { sphere.getNumberOfDefectPrimitivesSettingIndex(), "TScan.NumberOfDefectPrimitives" },
        { sphere.getPitchUSettingIndex(), "TScan.PitchU" },
        { sphere.getPitchVSettingIndex(), "TScan.PitchV" },
        { sphere.getZoomSettingIndex(), "TScan.Zoom" },
        { sphere.getPanUSettingIndex(), "TScan.PanU" },
        { sphere.getPanVSettingIndex(), "TScan.PanV" },
        { sphere.getAspectRatioSettingIndex(), "TScan.AspectRatio" },
        { sphere.getFitViewXSettingIndex(), "TScan.FitViewX" },
        { sphere.getFitViewYSettingIndex(), "TScan.FitViewY" },
        { sphere.getSuggestAllInProgressSettingIndex(), "TScan.SuggestAllInProgress" },
        { sphere.getToolTypeIndexSettingIndex(), "TScan.EvaluationToolTypeIndex" },
        { sphere.getSNRMultiplierSettingIndex(), "TScan.SNRMultipier" },
        { sphere.getSaveDefPsSettingIndex(), "TScan.SaveDefPs" },
    };
    for (const Case& c : cases) {
        ZENTString full;
        std::string name;
        // The lookup needs just the sphere's instance and the index, so no value has to be stored
        // in the setting first. The call chain leaves the text in name; full is the buffer it
        // works with.
        ZENTVQSetting(sphereInstance).getFullName(full, c.index).toStdString(name);
        // A mismatch prints the index and the loop goes on, so one run reports every wrong row.
        EXPECT_EQ(c.name, name) << c.index;
    }
    // The stored defect block runs from the primitive count to the thetas.
    EXPECT_EQ(sphere.getNumberOfDefectPrimitivesSettingIndex(), sphere.getFirstStoredDefectSettingIndex());
    EXPECT_EQ(sphere.getLastThetaSettingIndex(), sphere.getLastStoredDefectSettingIndex());
    // First and last are both inclusive, so a difference of 511 means 512 type indices. The 2047
    // below means 2048 point values, which is four for each type index.
    EXPECT_EQ(511, sphere.getLastTypeIndexSettingIndex() - sphere.getFirstTypeIndexSettingIndex());
    EXPECT_EQ(2047, sphere.getLastPointValueSettingIndex() - sphere.getFirstPointValueSettingIndex());
    EXPECT_EQ(0u, sphere.getActiveViewIndex());
}

TEST_F(ZENTVQTScanSphereOverrides, TheValueOperationsReadTheCommittedSettings)
{
    TestTScanSphere& sphere = makeSphere();
    EXPECT_FALSE(sphere.getDrawingEnabled());
    ZENTVQSetting result;
    // The settings go through the negotiator, not straight into the state, so the getters below
    // are checked against what it accepted. A refusal stops the test here, as the later reads
    // would then say nothing about the getters.
    ASSERT_TRUE(sphere.getNegotiator()->negotiate(ZENTVQSetting(sphereInstance, 33574, 1, true), result));
    ASSERT_TRUE(sphere.getNegotiator()->negotiate(ZENTVQSetting(sphereInstance, 33583, 1, 3u), result));
    EXPECT_TRUE(sphere.getDrawingEnabled());
    EXPECT_EQ(3u, sphere.getToolTypeIndex());
}

TEST_F(ZENTVQTScanSphereOverrides, OnlyTheFirstCursorFindsTheOneView)
{
    TestTScanSphere& sphere = makeSphere();
    ZENTVQTScanControl* view = sphere.getTScanControl();
    ASSERT_NE(nullptr, view);
    ZENTVQColourMapParameter parameter;
    // The parameter is taken from the view itself, so it matches. A null answer below then comes
    // from the cursor or the scan type, not from a differing parameter.
    parameter.setCScanParameter(view->getColourMapParameter());
    // Cursor 1 is already past the single view at index 0: the search finds nothing and leaves the
    // cursor where it was.
    std::uint32_t cursor = 1;
    EXPECT_EQ(nullptr, sphere.findViewForScanParameter(parameter, cursor));
    EXPECT_EQ(1u, cursor);
    cursor = 0;
    EXPECT_EQ(view, sphere.findViewForScanParameter(parameter, cursor));
    // A hit moves the cursor to one past the found view, from 0 to 1. That step is what ends a
    // loop that calls again with the same cursor.
    EXPECT_EQ(1u, cursor);
    // Iterating with the cursor sees the view once.
    EXPECT_EQ(nullptr, sphere.findViewForScanParameter(parameter, cursor));
    // A B-scan or C-scan parameter is not the T-scan's.
    for (std::uint32_t type : { ZENTVQColourMapParameter::scanTypeBScan, ZENTVQColourMapParameter::scanTypeCScan }) {
        // The cursor goes back to 0 for each type; left at 1 it would give null whatever the type,
        // and the check would prove nothing. A miss because of the type must leave it at 0.
        cursor = 0;
        parameter.setScanType(type);
        EXPECT_EQ(nullptr, sphere.findViewForScanParameter(parameter, cursor)) << type;
        EXPECT_EQ(0u, cursor);
    }
    cursor = 0;
    // With the type put back the same parameter is found again, which shows that the type alone
    // caused the misses above.
    parameter.setScanType(ZENTVQColourMapParameter::scanTypeTScan);
    EXPECT_EQ(view, sphere.findViewForScanParameter(parameter, cursor));
}

TEST_F(ZENTVQTScanSphereOverrides, AViewOtherThanTheFirstThrows)
{
    TestTScanSphere& sphere = makeSphere();
    // The sevens are markers: a call that wrote its output before checking the index would change
    // them, which the comparison after the throws detects for the point.
    ZENTPoint2 point(7, 7);
    ZENTSize2 size(7, 7);
    double u = 0;
    double v = 0;
    EXPECT_ZENT_THROW(sphere.getViewImageScan(1), ZENTExceptionVQImageScanSphereInvalidControlIndex);
    EXPECT_ZENT_THROW(sphere.getViewCentre(point, 1), ZENTExceptionVQImageScanSphereInvalidControlIndex);
    EXPECT_ZENT_THROW(sphere.getViewOrigin(point, 2), ZENTExceptionVQImageScanSphereInvalidControlIndex);
    EXPECT_ZENT_THROW(sphere.getViewExtent(size, 1), ZENTExceptionVQImageScanSphereInvalidControlIndex);
    EXPECT_ZENT_THROW(sphere.getViewImageSize(size, 1), ZENTExceptionVQImageScanSphereInvalidControlIndex);
    EXPECT_ZENT_THROW(sphere.getViewSizeInMetres(1, 0, u, v), ZENTExceptionVQImageScanSphereInvalidControlIndex);
    EXPECT_EQ(ZENTPoint2(7, 7), point);
    // View 0 is the T-scan view's image.
    EXPECT_EQ(&sphere.getTScanControl()->getTScan(), &sphere.getViewImageScan(0));
}

TEST_F(ZENTVQTScanSphereOverrides, TheViewsMappingAnswersCentreOriginAndExtent)
{
    TestTScanSphere& sphere = makeSphere();
    ZENTPoint2 centre;
    ZENTPoint2 origin;
    ZENTSize2 extent;
    sphere.getViewCentre(centre, 0);
    sphere.getViewOrigin(origin, 0);
    sphere.getViewExtent(extent, 0);
    const ZENTVQImageViewport& mapping = sphere.getTScanControl()->getImageViewport(0);
    EXPECT_EQ(mapping.dataOrigin, origin);
    EXPECT_EQ(mapping.dataSize, extent);
    // The centre is the origin plus half the extent on each axis: an origin of 10 with an extent
    // of 100 gives 60. It is worked out here from the other two answers, so the three have to
    // agree with each other.
    EXPECT_EQ(ZENTPoint2(origin.getX() + extent.getdX() / 2, origin.getY() + extent.getdY() / 2), centre);
    ZENTSize2 image;
    ZENTSize2 viewImage;
    sphere.getViewImageSize(image, 0);
    sphere.getTScanControl()->getImageSize(viewImage);
    EXPECT_EQ(viewImage, image);
}

TEST_F(ZENTVQTScanSphereOverrides, TheReportOfThreeSetsHasThreeRows)
{
    addStore("A", 0);
    addStore("B", 0);
    addStore("C", 0);
    TestTScanSphere& sphere = wireSphere();
    const ZENTVQSphereReportSection section = sphere.getReportSection();
    EXPECT_EQ(ZENTString("PrintSectionHeading"), section.headingKey);
    EXPECT_EQ(ZENTString("TScanDialog"), section.textSection);
    // The count is asserted before the loop, which reads four items whatever the section holds.
    ASSERT_EQ(4, section.itemCount);
    const std::int32_t items[] = { 24093, 24094, 24095, 24096 };
    const char* labels[] = { "SizeX", "SizeY", "PitchX", "PitchY" };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i], section.items[i].settingIndex);
        EXPECT_EQ(ZENTString(labels[i]), section.items[i].labelKey);
        EXPECT_EQ(8, section.items[i].unit);
    }
    ASSERT_EQ(1, section.tableCount);
    const ZENTVQSphereReportTable& table = section.tables[0];
    EXPECT_EQ(ZENTString("C-Scan Set"), table.title);
    EXPECT_EQ(24341, table.firstSettingIndex);
    ASSERT_EQ(3u, table.columnCount);
    EXPECT_EQ(4, table.columnOffsets[0]);
    EXPECT_EQ(5, table.columnOffsets[1]);
    EXPECT_EQ(6, table.columnOffsets[2]);
    EXPECT_EQ(ZENTString("PosX"), table.columnLabelKeys[0]);
    EXPECT_EQ(ZENTString("PosY"), table.columnLabelKeys[1]);
    EXPECT_EQ(ZENTString("Theta"), table.columnLabelKeys[2]);
    EXPECT_EQ(8, table.columnUnits[0]);
    EXPECT_EQ(8, table.columnUnits[1]);
    EXPECT_EQ(23, table.columnUnits[2]);
    // A cell's setting is the first index plus row times stride plus column offset. The third
    // set's Theta is therefore 24341 + 2 * 8 + 6 = 24363. The row count follows the three stores
    // added above.
    EXPECT_EQ(8, table.rowStride);
    EXPECT_EQ(3u, table.rowCount);
}

TEST_F(ZENTVQTScanSphereOverrides, ASetsNameIsItsStoresName)
{
    addStore("Wing root", 0);
    addStore("Wing tip", 0);
    TestTScanSphere& sphere = wireSphere();
    ZENTString name;
    sphere.getScanName(name, 1);
    EXPECT_EQ(ZENTString("Wing tip"), name);
    EXPECT_EQ(ZENTString("Wing root"), sphere.getCScanSetName(0));
    // Set indices start at 0, so with two sets index 2 is the first invalid one.
    EXPECT_ZENT_THROW(sphere.getScanName(name, 2), ZENTExceptionVQTScanSphereInvalidCScanSetIndex);
    // Looking up names, including the lookup that throws, must not add or remove a store.
    EXPECT_EQ(2u, m_store->getNumberOfGenericDataStores());
}

TEST_F(ZENTVQTScanSphereOverrides, NoGroupIndexIsValidBeforeGroupsExist)
{
    TestTScanSphere& sphere = wireSphere();
    EXPECT_EQ(0u, sphere.getNumberOfGroups());
    EXPECT_EQ(0u, sphere.getNumberOfCScanGroups());
    EXPECT_ZENT_THROW(sphere.getGroupElementCount(0), ZENTExceptionVQTScanSphereInvalidCScanGroupIndex);
    // The exception is the one for the group index: with no groups, the group is what gets
    // rejected, even though the element index is 0 as well.
    EXPECT_ZENT_THROW(sphere.getGroupElementSetIndex(0, 0), ZENTExceptionVQTScanSphereInvalidCScanGroupIndex);
}

TEST_F(ZENTVQTScanSphereOverrides, TheHoverPositionIsTheHoveredSetsPositionInCells)
{
    TestTScanSphere& sphere = makeSphere();
    // Negative markers cannot be mistaken for the position set below or for a zeroed point.
    ZENTPoint2 out(-5, -6);
    // Over empty image: false, out unchanged.
    EXPECT_FALSE(sphere.getHoverSetPosition(out));
    EXPECT_EQ(ZENTPoint2(-5, -6), out);
    // Each set owns a run of settingsPerSet settings, so this is the start of the run for set 2,
    // the third one. The U and V offsets are added to it.
    const std::int32_t first = TScan::firstSetSetting + TScan::settingsPerSet * 2;
    sphere.getState()->setSetting(
        ZENTVQSetting(sphereInstance, first + TScan::setPositionUOffset, TScan::unitCellsU, std::uint32_t(12)));
    sphere.getState()->setSetting(
        ZENTVQSetting(sphereInstance, first + TScan::setPositionVOffset, TScan::unitCellsV, std::uint32_t(34)));
    // The position is read for the set named here, so the index must match the 2 used to compute
    // first.
    sphere.setHoverSet(2);
    ASSERT_TRUE(sphere.getHoverSetPosition(out));
    EXPECT_EQ(ZENTPoint2(12, 34), out);
}

TEST_F(ZENTVQTScanSphereOverrides, TheViewGetsTheSpheresDefectPrimitives)
{
    TestTScanSphere& sphere = makeSphere();
    // The qualified call reaches the base class's version, which returns the list itself, while
    // the plain call returns a pointer. Equal addresses show that the view works on the sphere's
    // own list and not on a copy.
    EXPECT_EQ(&sphere.ZENTVQImageScanSphere::getDefectPrimitives(), sphere.getDefectPrimitives());
    EXPECT_EQ(0u, sphere.getNumberOfDefectPrimitives());
    EXPECT_EQ(sphere.getPrimitiveListMutex(), sphere.getDefectPrimitivesMutex());
    // Two null pointers would also pass the comparison above, so the mutex is checked to exist.
    EXPECT_NE(nullptr, sphere.getDefectPrimitivesMutex());
}

} // namespace

} // namespace WINVQ_TEST_FILE
