// The defect scan of a started program's instance: the cells inside the
// active defect shape, made active and saved through the instance's
// settings (ActiveDefectDrop, SaveDefectScan), written beside the name
// chosen in the save dialog and read back through the serialiser: the area
// a shape gives, the cells it leaves out, the B-scans, the settings the
// file states, and what saves nothing.
//
// The file is linked after the scan naming and scan end tests, whose
// names start from none confirmed in a save dialog: the file selector
// keeps the last one for the whole process.
#include "DefectScanTestSupport.h"

#include "ZENTReferenceHandles.h"
#include "ZENTSequence.h"
#include "ZENTVQEllipseDefectPrimitive.h"
#include "ZENTVQLineDefectPrimitive.h"
#include "ZENTVQPointDefectPrimitive.h"
#include "ZENTVQPolygonDefectPrimitive.h"
#include "ZENTVQUniversalDataStore.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace DefectScanTest;
using SettingsFilesTest::readBack;

using ZENTVQInstanceDefectScan = DefectScanFixture;

TEST_F(ZENTVQInstanceDefectScan, RectangleSavesItsCellsLessTheLastColumnAndRowBesideTheChosenName)
{
    SpyInstance& sphere = scanned(40, 40, true);
    auto shape = rectangle(10, 20, 19, 29);
    answer("flaw.defect.cscan.tif");
    saveDefectScanOf(shape.get());

    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    const auto dialogs = headless::takeFileDialogRecords();
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_FALSE(dialogs[0].request.open);
    ASSERT_TRUE(defectFileExists("flaw.defect.cscan.tif"));
    ASSERT_TRUE(defectFileExists("flaw.defect.abcscan.tif"));
    EXPECT_EQ(drive("defects") + "\\flaw.defect.cscan.tif", toStd(sphere.getFileName()));

    // A 9 x 9 scan starting at (10, 20), the defect shapes left out.
    auto cScanFile = readBack(drive("defects") + "\\flaw.defect.cscan.tif", ZENTVQInstanceSphere::importMask);
    ASSERT_TRUE(cScanFile.read);
    ASSERT_NE(nullptr, cScanFile.store);
    EXPECT_EQ(2u, cScanFile.cScans);
    EXPECT_EQ(0u, cScanFile.bScans);
    EXPECT_EQ(9, lengthInColumns(cScanFile));
    EXPECT_EQ(0, cScanFile.setting(3267).getAsLong()); // NumberOfDefectPrimitives
    EXPECT_EQ("flaw", toStd(cScanFile.store->getName()).substr(0, 4));
    ZENTVQGenericDataStore& cut = *cScanFile.store;
    for (std::uint32_t c = 0; c < 2; ++c) {
        ZENTCScan* cScan = nullptr;
        cut.getCScanForWritingByIndex(c, &cScan);
        EXPECT_EQ(9u, cScan->getNumberOfUSamples());
        EXPECT_EQ(9u, cScan->getNumberOfVSamples());
        EXPECT_EQ(std::int32_t(c), cScan->getCScanParameter().getMetric());
        EXPECT_EQ(cellValue(c, 10, 20), sampleOf(cut, c, 0, 0));
        EXPECT_EQ(cellValue(c, 18, 28), sampleOf(cut, c, 8, 8));
        EXPECT_EQ(cellValue(c, 13, 27), sampleOf(cut, c, 3, 7));
    }

    auto abcFile = readBack(drive("defects") + "\\flaw.defect.abcscan.tif", ZENTVQInstanceSphere::importMask);
    ASSERT_TRUE(abcFile.read);
    ASSERT_NE(nullptr, abcFile.store);
    EXPECT_EQ(9u, abcFile.bScans);
    for (const auto& [u, v] : { std::pair { 0u, 0u }, { 8u, 8u }, { 4u, 2u } }) {
        const std::int16_t* aScan = aScanOf(*abcFile.store, u, v);
        ASSERT_NE(nullptr, aScan) << u << ", " << v;
        for (std::uint32_t s = 0; s < samplesPerAScan; ++s) {
            EXPECT_EQ(sampleValue(u + 10, v + 20, s), aScan[s]) << u << ", " << v << ", " << s;
        }
    }
}

TEST_F(ZENTVQInstanceDefectScan, AnEllipseSavesTheCellsWhoseMiddlesLieInsideItAsItsLabelsPlaceIt)
{
    scanned(40, 40, false);
    // Centre on the corner of cell (20, 20), radii 4 and 3 cells: the cells
    // whose middles lie inside span columns 16 to 23 and rows 17 to 22.
    auto ellipse = std::make_unique<ZENTVQEllipseDefectPrimitive>();
    ellipse->allocatePoints();
    ellipse->setHandlePoint(0, ZENTPoint2M(20, 20, ZENTVQDefectPrimitive::fractionBits));
    ellipse->setHandlePoint(1, ZENTPoint2M(24, 23, ZENTVQDefectPrimitive::fractionBits));
    ellipse->setHandlePoint(2, ZENTPoint2M(26, 20, ZENTVQDefectPrimitive::fractionBits));
    answer("oval.defect.cscan.tif");
    saveDefectScanOf(ellipse.get());

    auto file = readBack(drive("defects") + "\\oval.defect.cscan.tif", ZENTVQInstanceSphere::importMask);
    ASSERT_NE(nullptr, file.store);
    EXPECT_EQ(8, lengthInColumns(file));
    ZENTVQGenericDataStore& cut = *file.store;
    ZENTCScan* cScan = nullptr;
    cut.getCScanForWritingByIndex(0, &cScan);
    ASSERT_NE(nullptr, cScan);
    ASSERT_EQ(8u, cScan->getNumberOfUSamples());
    ASSERT_EQ(6u, cScan->getNumberOfVSamples());
    int inside = 0;
    for (std::uint32_t v = 0; v < 6; ++v) {
        for (std::uint32_t u = 0; u < 8; ++u) {
            const double dx = (16 + u + 0.5 - 20) / 4;
            const double dy = (17 + v + 0.5 - 20) / 3;
            const bool in = dx * dx + dy * dy <= 1.0;
            EXPECT_EQ(in ? cellValue(0, 16 + u, 17 + v) : emptyCell, sampleOf(cut, 0, u, v)) << u << ", " << v;
            inside += in ? 1 : 0;
        }
    }
    EXPECT_EQ(ellipse->countCellsInside(), inside);
}

TEST_F(ZENTVQInstanceDefectScan, CellsOutsideTheShapeOrTheScanStayEmpty)
{
    scanned(30, 30, false);
    // A triangle whose box reaches past the scan's last column and row.
    auto triangle = std::make_unique<ZENTVQPolygonDefectPrimitive>();
    triangle->allocatePoints();
    const int corners[3][2] = { { 10, 10 }, { 40, 10 }, { 10, 40 } };
    for (std::uint32_t h = 0; h < 3; ++h) {
        triangle->setValue(4 * h, corners[h][0]);
        triangle->setValue(4 * h + 2, corners[h][1]);
    }
    triangle->setValue(12, 0);
    triangle->setValue(14, 0);
    answer("corner.defect.cscan.tif");
    saveDefectScanOf(triangle.get());

    // Without B-scans the C-scan file alone.
    EXPECT_EQ(std::vector<std::string> { "corner.defect.cscan.tif" }, defectFolderFiles());
    auto file = readBack(drive("defects") + "\\corner.defect.cscan.tif", ZENTVQInstanceSphere::importMask);
    ASSERT_NE(nullptr, file.store);
    EXPECT_EQ(30, lengthInColumns(file));
    ZENTVQGenericDataStore& cut = *file.store;
    EXPECT_EQ(cellValue(0, 10, 10), sampleOf(cut, 0, 0, 0)); // inside
    EXPECT_EQ(cellValue(0, 19, 19), sampleOf(cut, 0, 9, 9)); // inside
    EXPECT_EQ(emptyCell, sampleOf(cut, 0, 25, 25)); // beyond the hypotenuse
    EXPECT_EQ(emptyCell, sampleOf(cut, 0, 20, 2)); // inside, beyond the scan's columns
}

TEST_F(ZENTVQInstanceDefectScan, ShapesThatEncloseNoCellsSaveNothingAndAskNothing)
{
    SpyInstance& sphere = scanned(20, 20, true);
    const ZENTString fileName = sphere.getFileName();
    auto point = std::make_unique<ZENTVQPointDefectPrimitive>();
    point->allocatePoints();
    point->setHandlePoint(0, ZENTPoint2M(5, 5, ZENTVQDefectPrimitive::fractionBits));
    auto line = std::make_unique<ZENTVQLineDefectPrimitive>();
    line->allocatePoints();
    line->setHandlePoint(0, ZENTPoint2M(2, 2, ZENTVQDefectPrimitive::fractionBits));
    line->setHandlePoint(1, ZENTPoint2M(12, 12, ZENTVQDefectPrimitive::fractionBits));
    auto* noShape = static_cast<ZENTVQDefectPrimitive*>(const_cast<void*>(ZENTReferenceHandles::allOnesPointer()));

    answer("never.defect.cscan.tif");
    for (ZENTVQDefectPrimitive* shape : { static_cast<ZENTVQDefectPrimitive*>(point.get()),
             static_cast<ZENTVQDefectPrimitive*>(line.get()), noShape }) {
        saveDefectScanOf(shape);
    }
    EXPECT_TRUE(headless::takeFileDialogRecords().empty());
    EXPECT_EQ(1u, headless::getScriptedFileDialogAnswersLeft());
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    EXPECT_TRUE(defectFolderFiles().empty());
    EXPECT_EQ(fileName, sphere.getFileName());
}

TEST_F(ZENTVQInstanceDefectScan, CancelledChoiceWritesNothing)
{
    SpyInstance& sphere = scanned(20, 20, true);
    const ZENTString fileName = sphere.getFileName();
    auto shape = rectangle(2, 2, 8, 8);
    headless::scriptFileDialogAnswer({ outside::win::idCancel, drive("defects"), { "kept.defect.cscan.tif" }, 0 });
    saveDefectScanOf(shape.get());
    EXPECT_EQ(1u, headless::takeFileDialogRecords().size());
    EXPECT_TRUE(defectFolderFiles().empty());
    EXPECT_EQ(fileName, sphere.getFileName());
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

// A new T-scan set-up whose store composes one set of 10 x 10 cells with
// A-scans, placed at (5, 5) on a 30 x 30 T-scan.
using ZENTVQInstanceDefectScanTScan = DefectScanFixture;

TEST_F(ZENTVQInstanceDefectScanTScan, WritesBothFilesAndLeavesCellsWithoutASetEmpty)
{
    start();
    SpyInstance& sphere = make();
    initOrFail(sphere);
    sphere.suppressDefaultSettingsSave();
    ASSERT_EQ(4, sphere.getInstanceMode());
    ZENTVQUniversalDataStore* tScans = sphere.getUniversalDataStore();
    ASSERT_NE(nullptr, tScans);
    {
        ZENTVQControlRR::Lock renderLock;
        tScans->setRequestedTScanWidth(30);
        tScans->setRequestedTScanHeight(30);
        tScans->reset();
        ZENTGenericDataStore* made = nullptr;
        tScans->getGenericDataStoreForWriting(0, &made);
        auto* set = dynamic_cast<ZENTVQGenericDataStore*>(made);
        ASSERT_NE(nullptr, set);
        fillScan(*set, 10, 10, true);
        ZENTSequence<ZENTPoint2> positions(1);
        positions[0] = ZENTPoint2(5, 5);
        ZENTSequence<std::uint32_t> indices(1);
        indices[0] = 0u;
        tScans->placeGenericDataStores(positions, indices, 1);
    }
    headless::takeMessageBoxRecords();
    auto shape = rectangle(0, 0, 20, 20);
    answer("bond.defect.cscan.tif");
    saveDefectScanOf(shape.get());

    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    ASSERT_TRUE(defectFileExists("bond.defect.cscan.tif"));
    ASSERT_TRUE(defectFileExists("bond.defect.abcscan.tif"));
    auto file = readBack(drive("defects") + "\\bond.defect.abcscan.tif", ZENTVQInstanceSphere::importMask);
    ASSERT_NE(nullptr, file.store);
    ZENTVQGenericDataStore& cut = *file.store;
    EXPECT_EQ(20, lengthInColumns(file));
    // Cells of the set carry its values and A-scans; the others none.
    EXPECT_EQ(cellValue(0, 0, 0), sampleOf(cut, 0, 5, 5));
    EXPECT_EQ(cellValue(1, 9, 9), sampleOf(cut, 1, 14, 14));
    EXPECT_EQ(emptyCell, sampleOf(cut, 0, 4, 4));
    EXPECT_EQ(emptyCell, sampleOf(cut, 0, 15, 5));
    const std::int16_t* aScan = aScanOf(cut, 14, 14);
    ASSERT_NE(nullptr, aScan);
    EXPECT_EQ(sampleValue(9, 9, 3), aScan[3]);
    EXPECT_EQ(nullptr, aScanOf(cut, 4, 4));
    EXPECT_EQ(nullptr, aScanOf(cut, 15, 5));
}

} // namespace

} // namespace WINVQ_TEST_FILE
