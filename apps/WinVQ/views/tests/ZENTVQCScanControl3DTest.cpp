// The C-scan view's 3-D-mapped frame on the software Direct3D stand-in and
// a flat test plate: the scan followed on the part, the new cells written
// into the texture, the calibration marker's move, the camera flights and
// their modes, the part's search tuning and tilt read once per part.

#include "CScan3DTestSupport.h"

#include "ZENTTestTimers.h"
#include "ZENTVQBoundedColourLUT.h"

#include "ZENTFaroArmTesting.h"
#include "ZENTVQFaroArm3DPositionDevice.h"
#include "ZENTVQFaroArm3DPositionDeviceSingleton.h"

#include "QuadIntersectionData.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQViewsTest;
using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;

class ZENTVQCScanControl3D : public CScan3DFixture {
protected:
    void TearDown() override
    {
        if (m_armConnected) {
            ZENTVQFaroArm3DPositionDeviceSingleton().getInstance()->disconnect();
            zentfaroarm::resetSimulation();
            ZENTVQFaroArm3DPositionDevice::setRecordEventTimeout(
                ZENTVQFaroArm3DPositionDevice::defaultRecordEventTimeout);
        }
        CScan3DFixture::TearDown();
    }

    // The simulated arm, replaying readings of its probe over the plate
    // every millisecond, and the view as the one the arm works.
    void connectArm(Control& view)
    {
        zentfaroarm::resetSimulation();
        zentfaroarm::setReadingPeriod(std::chrono::microseconds(1000));
        ZENTVQFaroArm3DPositionDevice::setRecordEventTimeout(500);
        ZENTVQ3DPositionDevice* device = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance();
        ASSERT_TRUE(device->connect(nullptr));
        m_armConnected = true;
        Control::setPositionDeviceState(1);
        Control::setActiveMappedViewIndex(view.getCScanViewIndex());
        ASSERT_TRUE(view.isActiveDeviceView());
        // Arm millimetres are the plate's units.
        ZENTVQCScanControlScene& scene = Control::getScene();
        scene.armToPartTransform.armToPartMap.setLinearMap(identity());
        scene.armToPartTransform.armToPartMap.setTranslation(Vector3(0.0, 0.0, 0.0));
        scene.armToPartTransform.rotationOrigin = Point3(0.0, 0.0, 0.0);
        scene.armToPartTransform.surfaceOrigin = scene.partSurface.getCentre();
        scene.armToPartTransform.surfaceScale = scene.partSurface.getScale();
    }

    static ZENT::Geometry::ThreeDimensional::LinearMap identity()
    {
        ZENT::Geometry::ThreeDimensional::LinearMap map;
        map.setAsIdentity();
        return map;
    }

    // The probe 10 mm above the plate's point (x, y), pointing down at it.
    static void probeAt(double x, double y, bool firstButton)
    {
        zentfaroarm::ArmReading reading;
        reading.position[0] = x;
        reading.position[1] = y;
        reading.position[2] = 10.0;
        reading.angles[1] = 180.0;
        reading.firstButton = firstButton;
        zentfaroarm::setScript({ reading }, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    bool m_armConnected = false;
};

TEST_F(ZENTVQCScanControl3D, TheScanIsFollowedToTheMiddleOfTheFetchedCells)
{
    configurePart();
    m_source.fill(100, 40, 11, [](std::uint32_t u, std::uint32_t v) { return std::int32_t(1 + u + v); });
    Control* view = mappedView();
    // A scan with arm positions: the records' flag keeps the camera on the scan.
    ZENTCScan::QuadIntersectionSequence records;
    records.setSize(1);
    m_source.m_image.setQuadIntersections(records, 0, true);
    m_source.m_changes = { { ZENTPoint2(10, 4), 5 }, { ZENTPoint2(13, 7), 6 }, { ZENTPoint2(20, 9), 7 } };
    storeLong(Control::applicationStateSetting, 2);
    view->tick();
    ASSERT_EQ(view->getNewCellCount(), 3u);
    frame(*view); // ends the load's camera reset
    frame(*view);
    EXPECT_EQ(Control::getScene().cameraFlightMode, 2);
    WinVQTest::moveTestTime(Control::followFlightMs);
    m_source.m_changes.clear();
    view->tick();
    frame(*view);
    EXPECT_EQ(Control::getScene().cameraFlight, nullptr);
    EXPECT_EQ(Control::getScene().cameraFlightMode, 0);
    // A mode-2 flight puts the cell four units in front of the camera.
    EXPECT_LT(distance(worldOf(surfacePoint(Cell(15, 6))), Point3(0.0, 0.0, 12.0)), 1e-6);
    EXPECT_GT(distance(worldOf(surfacePoint(Cell(16, 6))), Point3(0.0, 0.0, 12.0)), 1e-3);
}

TEST_F(ZENTVQCScanControl3D, WithoutArmPositionsTheScanResetsTheCameraToTheMiddleOfThePart)
{
    configurePart();
    Control* view = mappedView();
    storeLong(Control::applicationStateSetting, 2);
    frame(*view);
    EXPECT_EQ(Control::getScene().cameraFlightMode, 1);
    WinVQTest::moveTestTime(Control::resetFlightMs);
    storeLong(Control::applicationStateSetting, 1);
    frame(*view);
    EXPECT_EQ(Control::getScene().cameraFlightMode, 0);
    // A mode-1 flight places the cell (50, 20) at the world's origin.
    EXPECT_LT(distance(worldOf(surfacePoint(Cell(50, 20))), Point3(0.0, 0.0, 0.0)), 1e-6);
}

TEST_F(ZENTVQCScanControl3D, NewCellsArePaintedAtTheirMirroredTexelsAndCellsOutsideAreSkipped)
{
    m_source.fill(10, 10, 11, [](std::uint32_t u, std::uint32_t) { return std::int32_t(u * 200); });
    Control* view = addCScanView();
    view->tick();
    handleRebuildMessages();
    const ZENTString file(drivePath("texture.bmp"));
    Control::writeChequerboardImage(Control::UVExtent(100, 50), file);
    std::unique_ptr<ZENTTexture3D> texture(createFromClassFactory<ZENTTexture3D>(globalClassFactory));
    texture->setFileName(file);
    texture->setSize(ZENTSize2(100, 50));
    ASSERT_TRUE(texture->load());
    ASSERT_EQ(texture->getTextureSize(), ZENTSize2(100, 50));
    const auto texels = [&texture] {
        std::vector<std::uint32_t> all;
        void* bits = nullptr;
        std::uint32_t pitch = 0;
        EXPECT_TRUE(texture->lock(bits, pitch));
        for (int y = 0; y < 50; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(bits) + y * pitch);
            all.insert(all.end(), row, row + 100);
        }
        texture->unlock();
        return all;
    };
    ZENTVQBoundedColourLUT* table = view->getColourLUT();
    ASSERT_NE(table, nullptr);
    struct Case {
        bool reverseU;
        bool reverseV;
        int x;
        int y;
    };
    for (const Case& c : { Case { true, false, 99, 3 }, Case { false, false, 0, 3 }, Case { false, true, 0, 46 },
             Case { true, true, 99, 46 } }) {
        Control::getScene().partSurface.setFlipFlags(c.reverseU, c.reverseV);
        ZENTSequence<ZENTCScanDataSource::CoordinateSamplePair> pairs;
        pairs.setSize(4);
        pairs[0] = { ZENTPoint2(0, 3), 1500 };
        pairs[1] = { ZENTPoint2(100, 3), 1500 };
        pairs[2] = { ZENTPoint2(-1, 3), 1500 };
        pairs[3] = { ZENTPoint2(0, 50), 1500 };
        std::vector<std::uint32_t> expected = texels();
        expected[static_cast<std::size_t>(c.y * 100 + c.x)] = table->getColourForValue(1500);
        ASSERT_NE(texels()[static_cast<std::size_t>(c.y * 100 + c.x)], table->getColourForValue(1500));
        view->writeNewCellsToTexture(texture.get(), pairs, 4, *table);
        EXPECT_EQ(texels(), expected) << c.reverseU << c.reverseV;
        // Put the chequerboard back for the next case.
        ASSERT_TRUE(texture->load());
    }
    // Only the first count pairs are written.
    Control::getScene().partSurface.setFlipFlags(false, false);
    ZENTSequence<ZENTCScanDataSource::CoordinateSamplePair> pairs;
    pairs.setSize(2);
    pairs[0] = { ZENTPoint2(5, 5), 1500 };
    pairs[1] = { ZENTPoint2(6, 5), 1500 };
    const std::vector<std::uint32_t> before = texels();
    view->writeNewCellsToTexture(texture.get(), pairs, 1, *table);
    EXPECT_EQ(texels()[5 * 100 + 6], before[5 * 100 + 6]);
    EXPECT_NE(texels()[5 * 100 + 5], before[5 * 100 + 5]);
}

TEST_F(ZENTVQCScanControl3D, TheCalibrationMarkerMovesInSixtyFourThousandthsOfTheDifference)
{
    const Cell from(10, 4);
    const Cell to(30, -6);
    struct Case {
        std::uint64_t elapsed;
        Cell expected;
    };
    // s = elapsed x 65536 / 2000; component = from + (difference x s) / 65536.
    for (const Case& c : { Case { 0, from }, Case { 1, Cell(10, 4) }, Case { 50, Cell(10, 4) },
             Case { 100, Cell(10, 4) }, Case { 200, Cell(11, 4) }, Case { 1000, Cell(20, -1) }, Case { 1999, Cell(29, -5) },
             Case { 2000, to }, Case { 2001, to }, Case { 100000, to } }) {
        EXPECT_EQ(Control::interpolateCalibrationMarker(from, to, c.elapsed), c.expected) << c.elapsed;
    }
}

TEST_F(ZENTVQCScanControl3D, ASecondCalibrationPointMovesTheMarkerFromTheFirstOverTwoSeconds)
{
    // Calibration points in part-file units: the plate's cells (20, 10) and (60, 30).
    configurePart(100, 40,
        "[PartCalibrationPoints1]\r\nx0 = 20\r\ny0 = 10\r\nz0 = 0\r\nx1 = 60\r\ny1 = 30\r\nz1 = 0\r\n");
    Control* view = mappedView();
    storeBool(Control::wizardIsCalibSetting, true);
    storeUnsigned(Control::wizardCalPointIndexSetting, 0);
    frame(*view);
    ZENTVQCScanControlScene& scene = Control::getScene();
    EXPECT_EQ(scene.calibrationPointIndex, 0);
    EXPECT_EQ(scene.calibrationMarkerFrom, Cell(20, 10));
    EXPECT_EQ(scene.calibrationMarkerTo, Cell(20, 10));
    frame(*view);
    ASSERT_EQ(scene.calibrationMarkerObjects.size(), 1u);

    storeUnsigned(Control::wizardCalPointIndexSetting, 1);
    frame(*view);
    EXPECT_EQ(scene.calibrationMarkerFrom, Cell(20, 10));
    EXPECT_EQ(scene.calibrationMarkerTo, Cell(60, 30));
    // A mode-0 flight turns the camera only.
    EXPECT_NE(scene.cameraFlight, nullptr);
    WinVQTest::moveTestTime(Control::calibrationMarkerMs);
    frame(*view);
    EXPECT_EQ(scene.calibrationMarkerObjects.size(), 1u);

    // Switching calibration off forgets the point.
    storeBool(Control::wizardIsCalibSetting, false);
    frame(*view);
    EXPECT_EQ(scene.calibrationPointIndex, -1);
}

TEST_F(ZENTVQCScanControl3D, AModeOneFlightIsNotReplacedByAnotherButByAModeTwoFlight)
{
    configurePart();
    Control* view = mappedView();
    frame(*view); // the load's reset has ended
    ZENTVQCScanControlScene& scene = Control::getScene();
    ASSERT_EQ(scene.cameraFlightMode, 0);

    view->flyToCell(Cell(10, 10), 1, 1000, true);
    ASSERT_NE(scene.cameraFlight, nullptr);
    EXPECT_EQ(scene.cameraFlightMode, 1);
    const ZENTVQ3DWorldTransformTransition* first = scene.cameraFlight.get();
    view->flyToCell(Cell(80, 30), 1, 1000, true);
    EXPECT_EQ(scene.cameraFlight.get(), first);
    // A mode-1 flight of no duration does replace it: it stands at its end
    // at once, where the first has not moved (the test clock stands still).
    // Its address tells nothing: the new flight may take the freed one's.
    view->flyToCell(Cell(80, 30), 1, 0, true);
    ASSERT_NE(scene.cameraFlight, nullptr);
    EXPECT_EQ(scene.cameraFlight->getProgress(), 1.0);
    view->flyToCell(Cell(10, 10), 1, 1000, true); // still mode 1: ignored
    frame(*view); // the flight of no duration has ended
    EXPECT_EQ(scene.cameraFlightMode, 0);
    EXPECT_LT(distance(worldOf(surfacePoint(Cell(80, 30))), Point3(0.0, 0.0, 0.0)), 1e-6);

    view->flyToCell(Cell(10, 10), 1, 1000, true);
    view->flyToCell(Cell(30, 12), 2, 750, true);
    EXPECT_EQ(scene.cameraFlightMode, 2);

    // A calibration flight (mode 0) keeps the mode of the flight it replaces.
    view->flyToCell(Cell(10, 10), 1, 0, true);
    frame(*view);
    view->flyToCell(Cell(10, 10), 1, 1000, true);
    view->flyToCell(Cell(40, 20), 0, 2000, true);
    EXPECT_EQ(scene.cameraFlightMode, 1);
    const ZENTVQ3DWorldTransformTransition* calibration = scene.cameraFlight.get();
    view->flyToCell(Cell(60, 20), 1, 1000, true);
    EXPECT_EQ(scene.cameraFlight.get(), calibration);
    WinVQTest::moveTestTime(2000);
    frame(*view);
    EXPECT_EQ(scene.cameraFlightMode, 0);
    EXPECT_EQ(scene.cameraFlight, nullptr);
}

TEST_F(ZENTVQCScanControl3D, AFlightToACellOffThePartAimsAtTheFirstNeighbourOnIt)
{
    // The quads with u from 41 to 44 are missing, so the grid points 42 to
    // 44 are: cell (42, 10) and its neighbour (44, 10) have no surface
    // point, the next neighbour tried, (40, 10), has one.
    configurePart(100, 40, "", [](int u, int) { return u >= 41 && u <= 44; });
    Control* view = mappedView();
    frame(*view);
    ZENTVQCScanControlScene& scene = Control::getScene();
    Point3 p(0.0, 0.0, 0.0);
    Vector3 a(0.0, 0.0, 0.0);
    Vector3 b(0.0, 0.0, 0.0);
    Vector3 n(0.0, 0.0, 0.0);
    ASSERT_FALSE(scene.partSurface.getSurfacePointAndAxes(Cell(42, 10), p, a, b, n));
    ASSERT_FALSE(scene.partSurface.getSurfacePointAndAxes(Cell(44, 10), p, a, b, n));
    ASSERT_TRUE(scene.partSurface.getSurfacePointAndAxes(Cell(40, 10), p, a, b, n));
    view->flyToCell(Cell(42, 10), 2, 0, false);
    frame(*view);
    EXPECT_LT(distance(worldOf(surfacePoint(Cell(40, 10))), Point3(0.0, 0.0, 12.0)), 1e-6);

    // No surface point within the eight neighbours: no flight.
    view->flyToCell(Cell(500, 500), 2, 0, false);
    EXPECT_EQ(scene.cameraFlight, nullptr);
}

TEST_F(ZENTVQCScanControl3D, APartChangeReadsItsSearchTuningAndTiltOnce)
{
    configurePart(100, 40,
        "[Part2MaxDoNMoreTimes]\r\nmaxDoNMoreTimes = 7\r\nsearchDivideByNTimes = 9\r\nisEnableFlipAngle = true\r\n"
        "[Part2Tilt]\r\na = 1\r\nb = 0\r\nc = 0\r\nd = 0\r\n");
    Control* view = mappedView();
    frame(*view);
    EXPECT_EQ(view->getPartParameters().searchPartIndex, 1);
    EXPECT_EQ(RectMesh::maxDoNMoreTimes.load(), 0u); // part 1 has no section: defaults
    EXPECT_EQ(RectMesh::searchDivideByNTimes.load(), 4u);

    storeLong(Control::partPositionSetting, 1);
    frame(*view);
    EXPECT_EQ(view->getPartParameters().searchPartIndex, 2);
    EXPECT_EQ(RectMesh::maxDoNMoreTimes.load(), 7u);
    EXPECT_EQ(RectMesh::searchDivideByNTimes.load(), 9u);
    EXPECT_TRUE(ZENT::Geometry::ThreeDimensional::QuadMesh::QuadIntersectionData::isEnableFlipAngle.load());
    // Cached: the part file is not read again, every frame sets the values.
    writeText(std::string(partFolder) + "/top.qini", "[QuadFile1]\r\nName = plate.quads\r\n");
    RectMesh::maxDoNMoreTimes.store(1);
    frame(*view);
    EXPECT_EQ(RectMesh::maxDoNMoreTimes.load(), 7u);

    // The tilt of part 2 at the next flight with the tilt: the identity.
    view->flyToCell(Cell(50, 20), 2, 0, true);
    EXPECT_EQ(view->getPartParameters().tiltPartIndex, 2);
    EXPECT_TRUE(view->getPartParameters().hasTilt);
    storeLong(Control::partPositionSetting, 0);
    RectMesh::maxDoNMoreTimes.store(0);
    RectMesh::searchDivideByNTimes.store(4);
    ZENT::Geometry::ThreeDimensional::QuadMesh::QuadIntersectionData::isEnableFlipAngle.store(false);
}

TEST_F(ZENTVQCScanControl3D, AFlatPartTexturedWithTwoColoursIsDrawnLitAtTheCellsProjectedPoints)
{
    configurePart();
    // Two halves of the C-scan: the left in one value, the right in another.
    m_source.fill(100, 40, 11, [](std::uint32_t u, std::uint32_t) { return std::int32_t(u < 50 ? 200 : 1800); });
    Control* view = mappedView();
    const ZENTVQBoundedColourLUT* table = view->getColourLUT();
    ASSERT_NE(table, nullptr);
    const std::uint32_t left = table->getColourForValue(200);
    const std::uint32_t right = table->getColourForValue(1800);
    ASSERT_FALSE(near(left, right, 16));
    const outside::bmp::Image picture = drawFacingPicture(*view, "cscan3d.bmp");
    ASSERT_GE(picture.width, 400);
    ASSERT_GE(picture.height, 300);
    for (const auto& [cell, colour] : { std::pair { Cell(20, 10), left }, std::pair { Cell(80, 30), right } }) {
        const ZENTPoint2 at = screenOf(cellCentre(cell), 400.0, 300.0);
        ASSERT_TRUE(at.getX() > 0 && at.getX() < 400 && at.getY() > 0 && at.getY() < 300) << at.getX() << ", " << at.getY();
        const std::uint32_t seen = picture.at(at.getX(), at.getY()) & 0x00FFFFFFu;
        EXPECT_TRUE(near(seen, litTexel(colour), 3))
            << cell.getU() << ", " << cell.getV() << ": " << std::hex << seen << " " << litTexel(colour);
    }
    // Beyond the part the cleared background stays.
    EXPECT_EQ(picture.at(2, 2) & 0x00FFFFFFu, 0u);

    // The probe lying on the right half 1 mm above the plate: its arrow's
    // head ends at the tip. The device draws with the material as the colour
    // source (vertex colours off), so the head is the lit material's grey,
    // not the arrow's own red, and covers the texture drawn there before.
    connectArm(*view);
    zentfaroarm::ArmReading reading;
    reading.position[0] = 60.5;
    reading.position[1] = 20.5;
    reading.position[2] = 1.0;
    reading.angles[1] = 90.0;
    zentfaroarm::setScript({ reading }, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const outside::bmp::Image probed = drawFacingPicture(*view, "cscan3d-probe.bmp");
    const ZENTPoint2 tip = screenOf(Control::armPointToPart(Point3(60.5, 20.5, 1.0)), 400.0, 300.0);
    ASSERT_TRUE(tip.getX() > 0 && tip.getX() < 400 && tip.getY() > 8 && tip.getY() < 300) << tip.getX() << ", " << tip.getY();
    // The emissive and ambient share is the least a lit surface shows.
    const int floor = int(std::lround(255.0 * (0.3 + 0.2 * (32.0 / 255.0))));
    for (const double back : { 1.0, 2.0 }) {
        // Back from the tip along the head, which the arm's reading lays
        // along +y of the plate.
        const ZENTPoint2 at = screenOf(Control::armPointToPart(Point3(60.5, 20.5 + back, 1.0)), 400.0, 300.0);
        const std::uint32_t seen = probed.at(at.getX(), at.getY()) & 0x00FFFFFFu;
        const int r = int((seen >> 16) & 0xFFu);
        const int g = int((seen >> 8) & 0xFFu);
        const int b = int(seen & 0xFFu);
        EXPECT_LE(std::abs(r - g), 2) << back << ": " << std::hex << seen;
        EXPECT_LE(std::abs(g - b), 2) << back << ": " << std::hex << seen;
        EXPECT_GE(r, floor - 2) << back << ": " << std::hex << seen;
        EXPECT_FALSE(near(seen, picture.at(at.getX(), at.getY()) & 0x00FFFFFFu, 16))
            << back << ": " << std::hex << seen << " the part without the arrow";
    }
}

TEST_F(ZENTVQCScanControl3D, TheArmsFirstButtonHeldOnThePartPressesMovesOnlyOnANewCellAndReleases)
{
    configurePart();
    Control* view = mappedView();
    frame(*view);
    connectArm(*view);
    ZENTPoint2 cell(-1, -1);
    probeAt(20.5, 10.5, false);
    ASSERT_TRUE(view->getProbeCell(cell));
    const ZENTPoint2 first = cell;

    struct Step {
        double x;
        double y;
        bool button;
        std::int32_t action; // of the current record afterwards
        std::int32_t buttons;
        bool newRecord;
    };
    // Held on one cell, then on the next, then let go.
    const Step steps[] = { { 20.5, 10.5, true, 0, 1, true }, { 20.5, 10.5, true, 0, 1, false },
        { 20.6, 10.4, true, 0, 1, false }, { 25.5, 12.5, true, 3, 1, true }, { 25.5, 12.5, true, 3, 1, false },
        { 25.5, 12.5, false, 1, 1, true }, { 25.5, 12.5, false, 1, 1, false } };
    int records = 0;
    for (const Step& step : steps) {
        probeAt(step.x, step.y, step.button);
        const Control::PositionDeviceMouseRecord before = view->getDeviceMouseRecord();
        view->runArmAsMouse();
        const Control::PositionDeviceMouseRecord after = view->getDeviceMouseRecord();
        const bool isNew = !(before.action == after.action && before.samplePoint == after.samplePoint
            && before.buttons == after.buttons && before.onImage == after.onImage);
        records += isNew ? 1 : 0;
        EXPECT_EQ(isNew, step.newRecord) << step.x << " " << step.button;
        EXPECT_EQ(after.action, step.action) << step.x << " " << step.button;
        EXPECT_EQ(after.buttons, step.buttons) << step.x << " " << step.button;
        EXPECT_TRUE(after.onImage);
    }
    EXPECT_EQ(records, 3);
    const Control::PositionDeviceMouseRecord last = view->getDeviceMouseRecord();
    EXPECT_NE(last.samplePoint, first);
    EXPECT_EQ(view->getPreviousDeviceMouseRecord().action, 3);
}

} // namespace

} // namespace WINVQ_TEST_FILE
