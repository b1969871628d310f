// The image-scan sphere's stored defect primitives over a real C-scan
// state and negotiator: creation with a tool, the point values it appends,
// commits in place, the primitives rebuilt from committed settings, the
// annotation characters, the unit domain, the pools the block never
// passes, and the round trip through a replay and through a settings file.
#include "DefectBlockTestSupport.h"

#include "ZENTFileTiffTagStream.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTTestThrow.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQPolygonDefectPrimitive.h"
#include "ZENTVQRectangleDefectPrimitive.h"
#include "ZENTVQStoreManager.h"

#include "OutsidePath.h"
#include "WinVQTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace DefectBlockTest;

using ZENTVQImageScanSphereStoredPrimitives = DefectBlockFixture;
using Sphere = ::ZENTVQImageScanSphere;

// Puts the process-wide unit domain back after a test changed it.
struct UnitDomainGuard {
    ~UnitDomainGuard() { ZENTVQSetting::setUnitDomain(previous); }
    std::int32_t previous = ZENTVQSetting::getUnitDomain();
};

TEST_F(ZENTVQImageScanSphereStoredPrimitives, TheFirstRectangleStoresItsTwentyValuesItsTypeAndTheNumber)
{
    TestImageScanSphere& sphere = makeRecordedSphere();
    create(Sphere::toolRectangle, at(10, 128, 20, 0));

    EXPECT_EQ(number(), 1u);
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 1u);
    EXPECT_EQ(type(0), 1);
    EXPECT_EQ(type(1), -1);
    EXPECT_EQ(totalPoints(), 20u);
    ZENTVQDefectPrimitive& rectangle = primitive(0);
    EXPECT_NE(dynamic_cast<ZENTVQRectangleDefectPrimitive*>(&rectangle), nullptr);
    EXPECT_EQ(toStd(rectangle.getName()), "Rectangle 1");
    EXPECT_FALSE(rectangle.getIsMeasurementTextShown());
    // Corners at, at + (1, 0), at + (1, 1), at + (0, 1), then the label at
    // at + (8, 8); each point as U, U fraction, V, V fraction.
    const std::int32_t expected[20]
        = { 10, 128, 20, 0, 11, 128, 20, 0, 11, 128, 21, 0, 10, 128, 21, 0, 18, 128, 28, 0 };
    for (std::int32_t v = 0; v < 20; ++v) {
        SCOPED_TRACE(v);
        const PackedField9x7x16 entry = point(v);
        EXPECT_EQ(entry.first, 0u);
        EXPECT_EQ(entry.second, std::uint32_t(v));
        EXPECT_EQ(entry.third, expected[v]);
        EXPECT_EQ(rectangle.getValue(std::uint32_t(v)), expected[v]);
        EXPECT_EQ(rectangle.getValueSettingIndex(std::uint32_t(v)), indexFirstPoint + v);
    }
    EXPECT_EQ(point(20).first, 511u);
    // Made by the sphere itself: proposed, with the number last.
    ASSERT_FALSE(m_recorder.committed.empty());
    EXPECT_EQ(m_recorder.committed.back().index, indexNumber);
}

TEST_F(ZENTVQImageScanSphereStoredPrimitives, EveryToolMakesItsKindWithItsPointsAndTheNextNumber)
{
    const struct {
        std::uint32_t tool;
        std::uint32_t kind;
        std::uint32_t values;
        const char* first;
        const char* second;
    } cases[] = {
        { Sphere::toolLine, ZENTVQDefectPrimitive::kindLine, 12, "Line 1", "Line 2" },
        { Sphere::toolRectangle, ZENTVQDefectPrimitive::kindRectangle, 20, "Rectangle 1", "Rectangle 2" },
        { Sphere::toolCircle, ZENTVQDefectPrimitive::kindCircle, 12, "Circle 1", "Circle 2" },
        { Sphere::toolEllipse, ZENTVQDefectPrimitive::kindEllipse, 12, "Ellipse 1", "Ellipse 2" },
        { Sphere::toolFreeText, ZENTVQDefectPrimitive::kindPoint, 8, "Text 1", "Text 2" },
        { Sphere::toolPolygon, ZENTVQDefectPrimitive::kindPolygon, 12, "Polygon 1", "Polygon 2" },
    };
    TestImageScanSphere& sphere = makeSphere();
    std::uint32_t values = 0;
    std::uint32_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        for (const char* name : { c.first, c.second }) {
            create(c.tool, at(50, 0, 40, 0));
            ZENTVQDefectPrimitive& made = primitive(n);
            EXPECT_EQ(made.getKind(), c.kind);
            EXPECT_EQ(made.getNumberOfValues(), c.values);
            EXPECT_EQ(toStd(made.getName()), name);
            EXPECT_EQ(type(std::int32_t(n)), std::int32_t(c.kind));
            // Its values follow the ones stored before.
            EXPECT_EQ(made.getValueSettingIndex(0), indexFirstPoint + std::int32_t(values));
            values += c.values;
            ++n;
            EXPECT_EQ(totalPoints(), values);
            EXPECT_EQ(number(), n);
        }
    }
    // The second point: at + (1, 1) for circles, ellipses and polygons,
    // at itself for lines; free text has only anchor and label.
    EXPECT_EQ(primitive(0).getValue(4), 50);
    EXPECT_EQ(primitive(4).getValue(4), 51);
    EXPECT_EQ(primitive(4).getValue(6), 41);
    EXPECT_EQ(primitive(8).getValue(4), 58);
    EXPECT_EQ(sphere.list().getSize(), n);
}

TEST_F(ZENTVQImageScanSphereStoredPrimitives, AnUnsupportedToolThrowsAndStoresNothing)
{
    TestImageScanSphere& sphere = makeSphere();
    EXPECT_ZENT_THROW(
        sphere.createDefectPrimitive(6, at(1, 0, 1, 0)), ZENTExceptionVQImageScanControlUnsupportedDefectTool);
    EXPECT_EQ(number(), 0u);
    EXPECT_EQ(totalPoints(), 0u);
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 0u);
}

TEST_F(ZENTVQImageScanSphereStoredPrimitives, ALabelNearTheFarEdgeIsPulledBackIntoTheImage)
{
    // The test image is 400 x 100 samples.
    makeSphere();
    create(Sphere::toolFreeText, at(395, 64, 97, 32));
    ZENTVQDefectPrimitive& text = primitive(0);
    EXPECT_EQ(text.getValue(4), 399);
    EXPECT_EQ(text.getValue(5), 64);
    EXPECT_EQ(text.getValue(6), 99);
    EXPECT_EQ(text.getValue(7), 32);
    // Away from the edge the label is at + (8, 8).
    create(Sphere::toolFreeText, at(100, 0, 50, 0));
    EXPECT_EQ(primitive(1).getValue(4), 108);
    EXPECT_EQ(primitive(1).getValue(6), 58);
}

TEST_F(ZENTVQImageScanSphereStoredPrimitives, TypeEntriesMakeTheirKindAndMinusOneLeavesTheSlot)
{
    TestImageScanSphere& sphere = makeSphere();
    ASSERT_TRUE(commit(indexNumber, 1, std::uint32_t(2)));
    ASSERT_TRUE(commit(indexFirstType + 1, 1, std::int32_t(5)));
    ZENTVQDefectPrimitive* polygon = sphere.list()[1];
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->getKind(), ZENTVQDefectPrimitive::kindPolygon);
    EXPECT_EQ(sphere.list()[0], nullptr);

    // -1 changes nothing; another type replaces the primitive.
    ASSERT_TRUE(commit(indexFirstType + 1, 1, std::int32_t(-1)));
    EXPECT_EQ(sphere.list()[1], polygon);
    ASSERT_TRUE(commit(indexFirstType + 1, 1, std::int32_t(4)));
    EXPECT_EQ(sphere.list()[1]->getKind(), ZENTVQDefectPrimitive::kindPoint);

    // A type beyond the tools (the mediation refuses it, a direct call
    // throws); a slot beyond the list is the sequence's error.
    EXPECT_ZENT_THROW(sphere.applyStoredDefectSetting(ZENTVQSetting(instance, indexFirstType, 1, std::int32_t(6))),
        ZENTExceptionVQImageScanControlUnsupportedDefectTool);
    EXPECT_EQ(sphere.list()[0], nullptr);
    EXPECT_ZENT_THROW(sphere.applyStoredDefectSetting(ZENTVQSetting(instance, indexFirstType + 2, 1, std::int32_t(1))),
        ZENTExceptionSequenceInvalidIndex);
}

TEST_F(ZENTVQImageScanSphereStoredPrimitives, PointValuesWithAnEmptyFieldAreIgnoredAndTheLastValueFinishesTheShape)
{
    TestImageScanSphere& sphere = makeSphere();
    ASSERT_TRUE(commit(indexNumber, 1, std::uint32_t(1)));
    ASSERT_TRUE(commit(indexFirstType, 1, std::int32_t(0)));
    ZENTVQDefectPrimitive& line = primitive(0);
    ASSERT_TRUE(commit(indexFirstPoint, 1, PackedField9x7x16 { 511, 0, 9 }));
    ASSERT_TRUE(commit(indexFirstPoint + 1, 1, PackedField9x7x16 { 0, 127, 9 }));
    EXPECT_EQ(line.getValue(0), 0);
    const std::int32_t values[12] = { 10, 0, 10, 0, 40, 0, 10, 0, 20, 0, 20, 0 };
    for (std::int32_t v = 0; v < 12; ++v) {
        ASSERT_TRUE(commit(indexFirstPoint + v, 1, PackedField9x7x16 { 0, std::uint32_t(v), values[v] }));
    }
    EXPECT_EQ(line.getValue(4), 40);
    EXPECT_EQ(line.getValueSettingIndex(11), indexFirstPoint + 11);
    // The line's last value updated its cached area and the measures.
    EXPECT_GT(line.getPerimeterInCells(), 0);
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 1u);
}

TEST_F(ZENTVQImageScanSphereStoredPrimitives, APolygonVertexAppendsFourValuesWhileACommitRewritesInPlace)
{
    TestImageScanSphere& sphere = makeRecordedSphere();
    create(Sphere::toolRectangle, at(10, 0, 10, 0));
    create(Sphere::toolPolygon, at(30, 0, 30, 0));
    ASSERT_EQ(totalPoints(), 32u);

    // A third vertex of the polygon: four entries more, after the others.
    ASSERT_TRUE(sphere.setPrimitivePoint(1, 3, at(40, 0, 35, 0)));
    EXPECT_EQ(totalPoints(), 36u);
    EXPECT_EQ(primitive(1).getNumberOfValues(), 16u);
    for (std::int32_t v = 12; v < 16; ++v) {
        EXPECT_EQ(point(32 + v - 12).first, 1u);
        EXPECT_EQ(point(32 + v - 12).second, std::uint32_t(v));
        EXPECT_EQ(primitive(1).getValueSettingIndex(std::uint32_t(v)), indexFirstPoint + 32 + v - 12);
    }
    EXPECT_EQ(point(32).third, 40);

    // An edit of the rectangle committed: its own entries, nothing new.
    primitive(0).moveBy(ZENTSize2M(5, 0, 8));
    primitive(0).rotateBy(100);
    sphere.setSelectedPrimitive(0, 0);
    m_recorder.committed.clear();
    EXPECT_TRUE(sphere.commitSelectedPrimitive(0));
    EXPECT_EQ(totalPoints(), 36u);
    EXPECT_EQ(point(0).third, 15);
    EXPECT_EQ(point(0).first, 0u);
    EXPECT_EQ(theta(0).first, 0u);
    EXPECT_EQ(theta(0).second, 100u);
    EXPECT_EQ(m_recorder.count(indexTotalPoints), 0u);
    // Finished and shown; the histogram parameters came and went.
    EXPECT_TRUE(primitive(0).getIsMeasurementTextShown());
    EXPECT_TRUE(primitive(0).getIsCurrent());
    EXPECT_EQ(sphere.getShownPrimitive(), 0);
    EXPECT_EQ(sphere.getSelectedPrimitive(), -1);
    EXPECT_EQ(sphere.getDragState(), 0u);
    EXPECT_EQ(m_recorder.count(indexHistogram), 2u);
    EXPECT_EQ(stored(indexHistogram).getKind8(), nullptr);
    // Nothing selected: nothing to commit.
    EXPECT_FALSE(sphere.commitSelectedPrimitive(0));
}

TEST_F(ZENTVQImageScanSphereStoredPrimitives, ACommittedPrimitiveWithoutExtentIsDeleted)
{
    TestImageScanSphere& sphere = makeSphere();
    create(Sphere::toolLine, at(10, 0, 10, 0));
    create(Sphere::toolCircle, at(20, 0, 20, 0));
    // The line's two ends lie in one cell, as a click without a drag leaves them.
    sphere.setSelectedPrimitive(0, 0);
    EXPECT_FALSE(sphere.commitSelectedPrimitive(0));
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 1u);
    EXPECT_EQ(number(), 1u);
    EXPECT_EQ(primitive(0).getKind(), ZENTVQDefectPrimitive::kindCircle);
    EXPECT_EQ(type(0), 2);
    EXPECT_EQ(totalPoints(), 12u);
    // The circle has extent and stays.
    EXPECT_TRUE(sphere.commitPrimitive(0, 0));
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 1u);
    EXPECT_TRUE(sphere.deleteIfInvalid(-1));
}

TEST_F(ZENTVQImageScanSphereStoredPrimitives, ShorteningTheFirstAnnotationRewritesTheCharactersAfterItAndMarksTheTail)
{
    TestImageScanSphere& sphere = makeSphere();
    create(Sphere::toolRectangle, at(10, 0, 10, 0));
    create(Sphere::toolRectangle, at(30, 0, 30, 0));
    sphere.setSelectedPrimitive(0, 0);
    sphere.storeAnnotationCharacters();
    // "Rectangle 1" and "Rectangle 2", each with its terminating zero.
    ASSERT_EQ(totalCharacters(), 24u);
    EXPECT_EQ(character(12).first, 1u);
    EXPECT_EQ(character(12).third, std::uint32_t(u'R'));

    const ZENTString empty("");
    ASSERT_TRUE(commit(indexAnnotation, 1, &empty));
    EXPECT_EQ(totalCharacters(), 13u);
    EXPECT_EQ(character(0).first, 0u);
    EXPECT_EQ(character(0).third, 0u);
    for (std::int32_t c = 0; c < 12; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(character(1 + c).first, 1u);
        EXPECT_EQ(character(1 + c).second, std::uint32_t(c));
        EXPECT_EQ(primitive(1).getNameCharacterSettingIndex(std::uint32_t(c)), indexFirstCharacter + 1 + c);
    }
    EXPECT_EQ(character(1).third, std::uint32_t(u'R'));
    EXPECT_EQ(character(11).third, std::uint32_t(u'2'));
    for (std::int32_t c = 13; c < 24; ++c) {
        EXPECT_EQ(character(c).first, 511u) << c;
        EXPECT_EQ(character(c).third, 0xFFFFu) << c;
    }
}

TEST_F(ZENTVQImageScanSphereStoredPrimitives, UnitDomainOneGivesPitchesInInchesAndTheInchName)
{
    UnitDomainGuard guard;
    TestImageScanSphere& sphere = makeSphere();
    ASSERT_TRUE(commit(indexPitchU, 7, 0.00254));
    ASSERT_TRUE(commit(indexPitchV, 7, 0.0127));
    create(Sphere::toolCircle, at(10, 0, 10, 0));
    EXPECT_NEAR(primitive(0).getXPitch(), 2.54, 1e-9);
    EXPECT_NEAR(primitive(0).getYPitch(), 12.7, 1e-9);
    EXPECT_EQ(toStd(primitive(0).getUnitName()), "mm");

    ZENTVQSetting::setUnitDomain(1);
    ASSERT_TRUE(commit(indexUnitDomain, 1, std::uint32_t(1)));
    EXPECT_NEAR(primitive(0).getXPitch(), 0.1, 1e-9);
    EXPECT_NEAR(primitive(0).getYPitch(), 0.5, 1e-9);
    EXPECT_EQ(toStd(primitive(0).getUnitName()), "in");
    // A new primitive takes the domain too.
    create(Sphere::toolLine, at(30, 0, 30, 0));
    EXPECT_EQ(toStd(primitive(1).getUnitName()), "in");
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 2u);
}

TEST_F(ZENTVQImageScanSphereStoredPrimitives, EveryKindCommittedAndReplayedIntoAFreshSphereGivesEqualShapes)
{
    TestImageScanSphere& sphere = makeSphere();
    for (std::uint32_t tool = 0; tool < 6; ++tool) {
        create(tool, at(20 + 30 * std::int32_t(tool), 64, 20 + 5 * std::int32_t(tool), 128));
    }
    ASSERT_TRUE(sphere.setPrimitivePoint(5, 3, at(250, 0, 60, 0)));
    // A line is made with both ends at the first point: it gets its length.
    primitive(0).setHandlePoint(1, at(40, 0, 45, 64));
    primitive(1).rotateBy(512);
    primitive(2).moveBy(ZENTSize2M(3, 16, 2, 0, 8));
    for (std::int32_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(sphere.commitPrimitive(i, 0)) << i;
    }
    sphere.setSelectedPrimitive(0, 0);
    sphere.storeAnnotationCharacters();
    sphere.setSelectedPrimitive(3, 0);
    const ZENTString crack("Crack at weld");
    ASSERT_TRUE(commit(indexAnnotation, 1, &crack));
    sphere.setSelectedPrimitive(-1, -1);
    const std::vector<ShapeRecord> before = shapes();
    const std::vector<ZENTVQSetting> block = storedBlock();

    remakeSphere();
    replay(block);
    EXPECT_EQ(shapes(), before);
    EXPECT_EQ(toStd(primitive(3).getName()), "Crack at weld");
    EXPECT_EQ(primitive(1).getRotationAngle(), 512);
}

TEST_F(ZENTVQImageScanSphereStoredPrimitives, EveryKindWrittenToASettingsFileAndReadBackGivesEqualShapes)
{
    TestImageScanSphere& sphere = makeSphere();
    for (std::uint32_t tool = 0; tool < 6; ++tool) {
        create(tool, at(15 + 40 * std::int32_t(tool), 0, 30 + 3 * std::int32_t(tool), 32));
    }
    primitive(0).setHandlePoint(1, at(30, 0, 50, 0));
    primitive(5).rotateBy(1000);
    for (std::int32_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(sphere.commitPrimitive(i, 0)) << i;
    }
    sphere.setSelectedPrimitive(0, 0);
    sphere.storeAnnotationCharacters();
    const std::vector<ShapeRecord> before = shapes();

    // The block into a settings file, through the program's directories.
    const std::string folder = WinVQTest::testRoot() + "/tests/StoredPrimitivesSettingsFile";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const ZENTString path(outside::path::toDriveForm(folder) + "\\shapes.vq2");
    // The defect tools travel with the C-scan settings.
    const std::uint32_t contents
        = ZENTVQIFDSerialiserFactory::FileContentSettings | ZENTVQIFDSerialiserFactory::FileContentCScan;
    auto makeMaster = [](std::int32_t index) {
        auto master = std::make_unique<ZENTVQMasterState>();
        master->setInstanceSphereIndex(index);
        master->setVersion(5, 1, 34);
        master->init();
        master->registerInInstance();
        master->setSetting(ZENTVQSetting(index, 70132, 1, 5u));
        master->setSetting(ZENTVQSetting(index, 70133, 1, 1u));
        master->setSetting(ZENTVQSetting(index, 70134, 1, 34u));
        return master;
    };
    {
        auto written = makeMaster(7);
        for (const ZENTVQSetting& setting : storedBlock()) {
            written->setSetting(ZENTVQSetting(7, setting.getSettingIndex(), setting.getUnit(), setting));
        }
        ZENTVQStoreManager manager;
        manager.setMasterState(written.get());
        ZENTVQIFDSerialiserFactory::NegotiatorSequence negotiators;
        negotiators.setSize(0);
        ZENTVQIFDSerialiserFactory factory;
        factory.setNegotiatorSequence(&negotiators);
        factory.setMasterState(written.get());
        factory.setStoreManager(&manager);
        factory.setFileContentFlags(contents);
        factory.resetIteration();
        ZENTFileTiffTagStream stream;
        stream.setFileName(path);
        ZENTIFDSerialiser::save(stream, factory, 0);
        written->unregisterFromInstance();
    }
    std::vector<ZENTVQSetting> block;
    {
        auto read = makeMaster(8);
        ZENTVQStoreManager manager;
        manager.setMasterState(read.get());
        // Which settings the file held, as the program's import marks them.
        std::vector<std::uint8_t> loaded(std::size_t(ZENTVQMasterState::lastIndex) + 1, 0);
        manager.setSettingsInterfaceParameter(loaded.data());
        ZENTVQIFDSerialiserFactory factory;
        factory.setMasterState(read.get());
        factory.setStoreManager(&manager);
        factory.setFileContentFlags(contents);
        ZENTFileTiffTagStream stream;
        stream.setFileName(path);
        ASSERT_TRUE(ZENTIFDSerialiser::load(stream, factory, contents));
        manager.setSettingsInterfaceParameter(nullptr);
        EXPECT_NE(loaded[std::size_t(indexFirstPoint)], 0u);
        for (std::int32_t i = indexNumber; i <= indexEnsurePointInteg; ++i) {
            const ZENTVQSetting& value = read->getValueSetting(i);
            block.push_back(ZENTVQSetting(instance, i, value.getUnit(), value));
        }
        read->unregisterFromInstance();
    }
    // The file's reader asks for the point values to be made whole again.
    EXPECT_TRUE(block.back().getBool());

    remakeSphere();
    replay(block);
    EXPECT_EQ(shapes(), before);
    EXPECT_EQ(primitive(5).getRotationAngle(), 1000);
    EXPECT_EQ(totalPoints(), 76u);
}

TEST_F(ZENTVQImageScanSphereStoredPrimitives, OnceThePointValuesAreUsedUpANewRectangleIsRefusedAndTheBlockStillReloads)
{
    TestImageScanSphere& sphere = makeSphere();
    // A full generation: 100 rectangles use 2000 of the 2048 point values.
    for (std::int32_t i = 0; i < 100; ++i) {
        create(Sphere::toolRectangle, at(1 + 3 * (i % 100), 0, 1 + (i / 100), 0));
    }
    ASSERT_EQ(totalPoints(), 2000u);
    create(Sphere::toolRectangle, at(10, 0, 50, 0));
    create(Sphere::toolRectangle, at(20, 0, 50, 0));
    ASSERT_EQ(totalPoints(), 2040u);
    // The 103rd would need entries 2040 to 2059.
    EXPECT_FALSE(sphere.createDefectPrimitive(Sphere::toolRectangle, at(30, 0, 50, 0)));
    EXPECT_EQ(totalPoints(), 2040u);
    EXPECT_EQ(number(), 102u);
    EXPECT_EQ(type(102), -1);
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 102u);
    // The entry behind the pool, the character total, is untouched.
    EXPECT_EQ(totalCharacters(), 0u);
    // A free text (8 values) still fits; a polygon vertex then does not.
    create(Sphere::toolFreeText, at(40, 0, 50, 0));
    EXPECT_EQ(totalPoints(), 2048u);
    EXPECT_FALSE(sphere.createDefectPrimitive(Sphere::toolPolygon, at(40, 0, 60, 0)));
    EXPECT_EQ(totalPoints(), 2048u);
    EXPECT_EQ(number(), 103u);
    EXPECT_FALSE(sphere.setPrimitivePoint(102, 2, at(60, 0, 60, 0)));
    EXPECT_EQ(totalPoints(), 2048u);

    sphere.setSelectedPrimitive(0, 0);
    sphere.storeAnnotationCharacters();
    const std::vector<ShapeRecord> before = shapes();
    const std::vector<ZENTVQSetting> block = storedBlock();
    remakeSphere();
    replay(block);
    EXPECT_EQ(shapes(), before);
}

TEST_F(ZENTVQImageScanSphereStoredPrimitives, NamesThatTheCharactersCannotHoldAreRefused)
{
    TestImageScanSphere& sphere = makeSphere();
    create(Sphere::toolLine, at(10, 0, 10, 0));
    create(Sphere::toolLine, at(20, 0, 20, 0));
    sphere.setSelectedPrimitive(0, 0);
    // 126 characters and the zero fit a primitive's positions; 127 do not.
    const ZENTString longest(std::string(126, 'a'));
    ASSERT_TRUE(commit(indexAnnotation, 1, &longest));
    EXPECT_EQ(primitive(0).getName().getLength(), 126u);
    EXPECT_EQ(totalCharacters(), 127u + 7u);
    const ZENTString tooLong(std::string(127, 'b'));
    ASSERT_TRUE(commit(indexAnnotation, 1, &tooLong));
    EXPECT_EQ(primitive(0).getName().getLength(), 126u);
    EXPECT_EQ(totalCharacters(), 127u + 7u);

    // Sixteen names of 126 fill 2032 of the 2048 characters.
    for (std::int32_t i = 2; i < 16; ++i) {
        create(Sphere::toolLine, at(10 + i, 0, 40, 0));
    }
    for (std::int32_t i = 1; i < 16; ++i) {
        sphere.setSelectedPrimitive(i, 0);
        ASSERT_TRUE(commit(indexAnnotation, 1, &longest));
    }
    ASSERT_EQ(totalCharacters(), 2032u);
    // No "Line" name is left: the next is "Line 1", with its zero 7 more.
    create(Sphere::toolLine, at(10, 0, 60, 0));
    EXPECT_EQ(number(), 17u);
    EXPECT_EQ(toStd(primitive(16).getName()), "Line 1");
    sphere.setSelectedPrimitive(16, 0);
    sphere.storeAnnotationCharacters();
    EXPECT_EQ(totalCharacters(), 2039u);
    // A text of 20 for it would pass the pool and is refused.
    const ZENTString twenty(std::string(20, 'c'));
    ASSERT_TRUE(commit(indexAnnotation, 1, &twenty));
    EXPECT_EQ(toStd(primitive(16).getName()), "Line 1");
    EXPECT_EQ(totalCharacters(), 2039u);
    // "Line 2" still fits (2046); "Line 3" would not.
    create(Sphere::toolLine, at(10, 0, 70, 0));
    EXPECT_FALSE(sphere.createDefectPrimitive(Sphere::toolLine, at(10, 0, 80, 0)));
    EXPECT_EQ(number(), 18u);
}

TEST_F(ZENTVQImageScanSphereStoredPrimitives, AtMost511PrimitivesAreMade)
{
    TestImageScanSphere& sphere = makeSphere();
    // The stored form of 511 empty free texts, as a file would bring it.
    ASSERT_TRUE(commit(indexNumber, 1, std::uint32_t(511)));
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 511u);
    EXPECT_FALSE(sphere.createDefectPrimitive(Sphere::toolFreeText, at(1, 0, 1, 0)));
    EXPECT_EQ(number(), 511u);
    EXPECT_EQ(totalPoints(), 0u);
    EXPECT_EQ(sphere.list().getSize(), 511u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
