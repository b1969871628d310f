// The image-scan sphere's primitives made without the mouse: the
// rectangles a GenRect commit carries (corners, turn, label and its corner,
// the hand-on to the defect mask) and the preset sizes of
// GeneratePresetSize (placement, fixed-point lengths, the fit test, the
// pitch guard and the primitive-list mutex).
#include "DefectBlockTestSupport.h"

#include "ZENTMutex.h"
#include "ZENTTestThrow.h"
#include "ZENTVQGeneratedDefectRectangle.h"
#include "ZENTVQMinimumAreaRectangle.h"
#include "ZENTVQRectangleDefectPrimitive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace DefectBlockTest;

// Setting numbers that the tests commit to and read back from. They are repeated here as literals,
// so they have to change together with the numbers the sphere answers to.
constexpr std::int32_t indexDrawing = 3235;
constexpr std::int32_t indexToolType = 3243;
constexpr std::int32_t indexGeneratePresetSize = 3247;
constexpr std::int32_t indexGenPresetDefect = 3248;
constexpr std::int32_t indexPresetSizeW = 3249;
constexpr std::int32_t indexPresetSizeH = 3250;
constexpr std::int32_t indexGenRect = 3264;

// Gives each test a new sphere with an image, a view and the drawing mode on. The helpers then
// work through committed settings, and the tests read the outcome back from the primitive list,
// the stored settings and the recorder.
class ZENTVQImageScanSphereGenerated : public DefectBlockFixture {
protected:
    void SetUp() override
    {
        DefectBlockFixture::SetUp();
        // Has to come before showImage, which writes the image and the view through m_sphere.
        makeRecordedSphere();
        showImage();
    }
    // Called again after a remakeSphere when the next round needs the same image, view and drawing
    // mode.
    void showImage()
    {
        imageOf(1000, 500);
        // The view shows samples 0 to 799 by 0 to 399 from (0, 0).
        m_sphere->m_record.origin = ZENTPoint2(0, 0);
        m_sphere->m_record.extent = ZENTSize2(800, 400);
        ASSERT_TRUE(commit(indexDrawing, 1, true));
    }
    // Changes the image only. The view record stays as it is, so a test that remakes the sphere
    // sets the extent itself.
    void imageOf(std::uint32_t u, std::uint32_t v)
    {
        m_sphere->m_image.allocate(u, v, false);
        m_sphere->m_image.setNumberOfUSamples(u);
        m_sphere->m_image.setNumberOfVSamples(v);
    }
    // The pitches, lengths and tool go in first because the last commit makes the primitive from
    // them. Lengths are in mm and pitches in mm a sample, so 10 mm at 0.5 is 20 samples. The last
    // commit's result is left unchecked, since some tests expect no primitive. A failed ASSERT
    // returns from this helper only, and the test body goes on.
    void preset(std::uint32_t tool, double w, double h, double pitchU, double pitchV)
    {
        ASSERT_TRUE(commit(indexPitchU, 8, pitchU));
        ASSERT_TRUE(commit(indexPitchV, 8, pitchV));
        ASSERT_TRUE(commit(indexPresetSizeW, 8, w));
        ASSERT_TRUE(commit(indexPresetSizeH, 8, h));
        ASSERT_TRUE(commit(indexToolType, 1, tool));
        commit(indexGeneratePresetSize, 28, true);
    }
    // Each point takes four consecutive values: whole U, its fraction, whole V, its fraction.
    // Point 2 therefore starts at value 8, and a rectangle's label, point 4, at value 16.
    ZENTPoint2M pointOf(std::uint32_t i, std::uint32_t point)
    {
        ZENTVQDefectPrimitive& p = primitive(i);
        return ZENTPoint2M(
            p.getValue(4 * point), p.getValue(4 * point + 1), p.getValue(4 * point + 2), p.getValue(4 * point + 3), 8);
    }
    // Compares the fractions as exactly as the whole samples, so a point 1/256 of a sample off
    // already fails.
    static bool same(const ZENTPoint2M& a, const ZENTPoint2M& b)
    {
        return a.getX() == b.getX() && a.getFractionX() == b.getFractionX() && a.getY() == b.getY()
            && a.getFractionY() == b.getFractionY();
    }
    // The setting carries the rectangle's address, not a copy made here, so the rectangle must
    // live through both commits. The null commit takes the address out again and adds no
    // primitive.
    void generate(ZENTVQGeneratedDefectRectangle& rectangle)
    {
        commit(indexGenRect, 1, &rectangle);
        commit(indexGenRect, 1, static_cast<ZENTVQGeneratedDefectRectangle*>(nullptr));
    }
    // The corners run around the rectangle, which makes 0 and 2 opposite each other. The angle
    // counts 8192 to the full turn and is passed on beside the corners, which are not turned here.
    static ZENTVQGeneratedDefectRectangle rectangleOf(
        int u0, int v0, int u1, int v1, std::int32_t angle, const char16_t* label)
    {
        ZENTVQGeneratedDefectRectangle rectangle;
        rectangle.corners[0] = at(u0, 0, v0, 0);
        rectangle.corners[1] = at(u1, 0, v0, 0);
        rectangle.corners[2] = at(u1, 0, v1, 0);
        rectangle.corners[3] = at(u0, 0, v1, 0);
        rectangle.angle = angle;
        rectangle.label = ZENTString(label);
        return rectangle;
    }
};

// 10 mm at 0.5 mm a sample is 20 samples and 5 mm at 1.0 is 5, so the corner opposite the anchor
// (101, 101) is (121, 106).
TEST_F(ZENTVQImageScanSphereGenerated, APresetRectangleCoversItsSamplesFromTheAnchor)
{
    preset(ZENTVQImageScanSphere::toolRectangle, 10.0, 5.0, 0.5, 1.0);
    ASSERT_EQ(m_sphere->getNumberOfDefectPrimitives(), 1u);
    EXPECT_EQ(primitive(0).getKind(), 1u);
    const ZENTPoint2M corners[] = { at(101, 0, 101, 0), at(121, 0, 101, 0), at(121, 0, 106, 0), at(101, 0, 106, 0) };
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_TRUE(same(pointOf(0, k), corners[k])) << "corner " << k;
    }
    // The drawing mode ends.
    EXPECT_FALSE(stored(indexDrawing).getBool());
    EXPECT_EQ(number(), 1u);
}

TEST_F(ZENTVQImageScanSphereGenerated, APresetLengthKeepsItsFractionOfASample)
{
    // 3 mm at 2 mm a sample: 1.5 samples, integer 1 and fraction 128.
    preset(ZENTVQImageScanSphere::toolLine, 3.0, 3.0, 2.0, 2.0);
    ASSERT_EQ(m_sphere->getNumberOfDefectPrimitives(), 1u);
    EXPECT_TRUE(same(pointOf(0, 0), at(101, 0, 101, 0)));
    // Only the preset width makes the line. The height of 3 mm would also be 1.5 samples, yet V
    // stays at 101.
    EXPECT_TRUE(same(pointOf(0, 1), at(102, 128, 101, 0)));
    // Fractions count in 256ths: 0.5 gives 128 and 0.75 gives 192. A length below one sample keeps
    // a whole part of 0 and is not rounded up.
    const ZENTSize2M half = ZENTVQImageScanSphere::toFixedPoint(1.5, 0.75);
    EXPECT_EQ(half.getdX(), 1);
    EXPECT_EQ(half.getFractionWidth(), 128);
    EXPECT_EQ(half.getdY(), 0);
    EXPECT_EQ(half.getFractionHeight(), 192);
}

TEST_F(ZENTVQImageScanSphereGenerated, APresetCircleStartsHalfItsDiameterFromTheAnchor)
{
    preset(ZENTVQImageScanSphere::toolCircle, 10.0, 4.0, 0.5, 1.0);
    ASSERT_EQ(m_sphere->getNumberOfDefectPrimitives(), 1u);
    EXPECT_EQ(primitive(0).getKind(), 2u);
    // The diameter is the preset width, 10 mm: 20 samples in U and 10 in V. Half of each from
    // (101, 101) gives (111, 106). Had the height of 4 mm counted, V would be 103.
    EXPECT_TRUE(same(pointOf(0, 0), at(111, 0, 106, 0)));
}

TEST_F(ZENTVQImageScanSphereGenerated, APresetReachingBeyondTheImageIsNotCreated)
{
    struct Case {
        std::uint32_t u;
        std::uint32_t v;
        std::uint32_t made;
    };
    // Anchor (101, 101), 20 x 5 samples: the far corner must stay inside.
    const Case cases[] = {
        { 121, 200, 0 },
        { 122, 200, 1 },
        { 400, 106, 0 },
        { 400, 107, 1 },
    };
    // The far corner is (121, 106). An image 121 samples wide ends at index 120 and refuses it,
    // while 122 reaches 121 and takes it. In V the limit lies between 106 and 107 in the same way.
    for (const Case& c : cases) {
        // An empty list for each case, so the count below is that of this one preset.
        remakeSphere();
        imageOf(c.u, c.v);
        // The extent is the same in each case, which leaves the image size as the only difference.
        m_sphere->m_record.extent = ZENTSize2(800, 400);
        preset(ZENTVQImageScanSphere::toolRectangle, 10.0, 5.0, 0.5, 1.0);
        EXPECT_EQ(m_sphere->getNumberOfDefectPrimitives(), c.made) << c.u << " x " << c.v;
    }
}

TEST_F(ZENTVQImageScanSphereGenerated, APresetWithoutAPositivePitchMakesNothing)
{
    ASSERT_TRUE(commit(indexPresetSizeW, 8, 10.0));
    ASSERT_TRUE(commit(indexToolType, 1, ZENTVQImageScanSphere::toolRectangle));
    // A pitch the bounds would refuse, as an older file may hold it.
    m_sphere->getState()->setSetting(ZENTVQSetting(instance, indexPitchU, 8, 0.0));
    // With a pitch of 0 the 10 mm have no length in samples. The request must end without a
    // primitive, and the drawing mode stays on, unlike after a preset that was made.
    commit(indexGeneratePresetSize, 28, true);
    EXPECT_EQ(m_sphere->getNumberOfDefectPrimitives(), 0u);
    EXPECT_EQ(number(), 0u);
    EXPECT_TRUE(stored(indexDrawing).getBool());
}

TEST_F(ZENTVQImageScanSphereGenerated, APresetWaitsForThePrimitiveListMutex)
{
    ASSERT_TRUE(commit(indexPresetSizeW, 8, 10.0));
    ASSERT_TRUE(commit(indexPresetSizeH, 8, 5.0));
    // held tells the test that the other thread owns the mutex, and release tells that thread to
    // let go. Without the wait for held, the preset could get the mutex first and be created.
    std::atomic<bool> held { false };
    std::atomic<bool> release { false };
    std::thread renderer([&] {
        ZENTMutexLock lock(m_sphere->getPrimitiveListMutex(), -1);
        held = true;
        // The lock lives as long as the lambda runs, so this loop is what keeps the mutex taken.
        while (!release) {
            std::this_thread::yield();
        }
    });
    while (!held) {
        std::this_thread::yield();
    }
    m_sphere->setPrimitiveListTimeoutMs(50);
    // An EXPECT and not an ASSERT: the test must go on to release and join even when this fails,
    // because destroying a thread that is still joinable ends the program.
    EXPECT_ZENT_THROW(m_sphere->generatePresetDefect(), ZENTExceptionMutexLockTimedOut);
    release = true;
    renderer.join();
    EXPECT_EQ(m_sphere->getNumberOfDefectPrimitives(), 0u);
}

TEST_F(ZENTVQImageScanSphereGenerated, AGeneratedRectangleKeepsItsCornersAndLabel)
{
    ZENTVQGeneratedDefectRectangle rectangle = rectangleOf(10, 20, 30, 30, 0, u"7");
    generate(rectangle);
    ASSERT_EQ(m_sphere->getNumberOfDefectPrimitives(), 1u);
    ZENTVQDefectPrimitive& made = primitive(0);
    EXPECT_EQ(made.getKind(), 1u);
    EXPECT_EQ(toStd(made.getName()), "7");
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_TRUE(same(pointOf(0, k), rectangle.corners[k])) << "corner " << k;
    }
    // The label on the corner farthest towards increasing U and V.
    EXPECT_TRUE(same(pointOf(0, 4), at(30, 0, 30, 0)));
    // Committed, stored and handed to the defect mask, then cleared.
    EXPECT_EQ(m_sphere->getSelectedPrimitive(), -1);
    EXPECT_EQ(number(), 1u);
    // One commit hands the new rectangle on and a second one, with null, clears it.
    EXPECT_EQ(m_recorder.count(indexGenPresetDefect), 2u);
    EXPECT_EQ(stored(indexGenPresetDefect).getKind14(), nullptr);
}

TEST_F(ZENTVQImageScanSphereGenerated, ATurnedRectangleHasItsLabelOnTheCornerAfterItsCentre)
{
    ZENTVQGeneratedDefectRectangle rectangle = rectangleOf(10, 20, 30, 30, 2048, u"1");
    generate(rectangle);
    ASSERT_EQ(m_sphere->getNumberOfDefectPrimitives(), 1u);
    ZENTVQDefectPrimitive& made = primitive(0);
    EXPECT_EQ(made.getRotationAngle(), 2048);
    const ZENTPoint2 centre = made.getCentre();
    // No corner is named in advance. The label has to coincide with one of the four and lie beyond
    // the centre in both U and V, compared in whole samples.
    const ZENTPoint2M label = made.getPoints()[4];
    bool onCorner = false;
    for (std::uint32_t k = 0; k < 4; ++k) {
        const ZENTPoint2M corner = made.getPoints()[k];
        onCorner = onCorner || (corner.getX() == label.getX() && corner.getY() == label.getY());
    }
    EXPECT_TRUE(onCorner);
    EXPECT_GT(label.getX(), centre.getX());
    EXPECT_GT(label.getY(), centre.getY());
    EXPECT_EQ(toStd(made.getName()), "1");
}

// A found defect's centre is the middle of its own corners, in the Info
// text and in the dimensions Save CSV writes, at two pitches, straight and
// turned: a cell covers [i, i + 1) pitches, so a region of whole cells is
// fitted on the cells' corners and its centre lies between them.
TEST_F(ZENTVQImageScanSphereGenerated, AFoundDefectsCentreIsTheMiddleOfItsCornerLabelsAtTwoPitches)
{
    // Snap off, the setting's default: the fitted corners keep their
    // fractions of a cell.
    const bool wasSnapped = ::ZENTVQDefectPrimitive::getIsSnapped();
    ::ZENTVQDefectPrimitive::setIsSnapped(false);
    struct Pitches {
        double u;
        double v;
    };
    // 39 by 23 cells, U 45 to 83 and V 30 to 52, so the cells' outer corners are (45, 30) and (84,
    // 53).
    std::vector<ZENTPoint2> block;
    for (int v = 30; v < 53; ++v) {
        for (int u = 45; u < 84; ++u) {
            block.emplace_back(u, v);
        }
    }
    // Two cells in each of 40 columns, one row further down every second column: a slanted region
    // whose fit is turned.
    std::vector<ZENTPoint2> bar;
    for (int i = 0; i < 40; ++i) {
        bar.emplace_back(100 + i, 60 + i / 2);
        bar.emplace_back(100 + i, 61 + i / 2);
    }
    // The first strtod stops at the comma, end + 1 steps over it, and the second stops at the
    // unit: "22.50, 24.00mm." gives 22.5 and 24.0.
    const auto labelOf = [](ZENTVQDefectPrimitive& shape, std::uint32_t k, double& x, double& y) {
        const std::string text = toStd(shape.getPointText(k));
        char* end = nullptr;
        x = std::strtod(text.c_str(), &end);
        y = std::strtod(end + 1, nullptr);
    };
    for (const Pitches pitches : { Pitches { 0.5, 0.8 }, Pitches { 1.0, 0.25 } }) {
        for (const std::vector<ZENTPoint2>* region : { &block, &bar }) {
            SCOPED_TRACE(testing::Message()
                << "pitches " << pitches.u << " x " << pitches.v << ", region of " << region->size() << " cells");
            ASSERT_TRUE(commit(indexPitchU, 8, pitches.u));
            ASSERT_TRUE(commit(indexPitchV, 8, pitches.v));
            std::int32_t corners[4][4] = {};
            std::int32_t angle = 0;
            findMinimumAreaRectangle(*region, corners, 256, pitches.u, pitches.v, nullptr, &angle, 8192, false, true);
            ZENTVQGeneratedDefectRectangle found;
            for (int k = 0; k < 4; ++k) {
                found.corners[k] = at(corners[k][0], corners[k][1], corners[k][2], corners[k][3]);
            }
            found.angle = angle;
            found.label = ZENTString(u"1");
            // Primitives add up over the four rounds, so the new one's index is the count before
            // it.
            const std::uint32_t before = m_sphere->getNumberOfDefectPrimitives();
            generate(found);
            ASSERT_EQ(m_sphere->getNumberOfDefectPrimitives(), before + 1);
            auto& made = dynamic_cast<::ZENTVQRectangleDefectPrimitive&>(primitive(before));
            // The value of the last printed digit, 0.01 for two decimals, from which the
            // tolerances below are built.
            const double unitU = std::pow(10.0, -made.getXDecimals());
            const double unitV = std::pow(10.0, -made.getYDecimals());

            // The region's own middle: the mean of its cells' middles.
            double sumU = 0.0;
            double sumV = 0.0;
            for (const ZENTPoint2& cell : *region) {
                // For the block the mean is 64.5 by 41.5 cells, which at 0.5 by 0.8 mm is 32.25,
                // 33.20.
                sumU += cell.getX() + 0.5;
                sumV += cell.getY() + 0.5;
            }
            const double middleU = sumU / double(region->size()) * pitches.u;
            const double middleV = sumV / double(region->size()) * pitches.v;

            double x0 = 0.0, y0 = 0.0, x2 = 0.0, y2 = 0.0;
            labelOf(made, 0, x0, y0);
            labelOf(made, 2, x2, y2);
            double centreU = 0.0;
            double centreV = 0.0;
            const std::string info = toStd(made.getInfoText(1));
            ASSERT_EQ(std::sscanf(info.c_str(), "Centre: %lf, %lf", &centreU, &centreV), 2) << info;
            // The two labels are each rounded by up to half a unit, and so is their mean. The
            // centre's own text adds another half, which makes one unit.
            EXPECT_NEAR(centreU, (x0 + x2) / 2, unitU + 1e-9) << info;
            EXPECT_NEAR(centreV, (y0 + y2) / 2, unitV + 1e-9) << info;
            // The fit is centred on the region (a cell's corner at its
            // integer position), to the fit's 1/256 of a cell.
            EXPECT_NEAR(centreU, middleU, unitU / 2 + pitches.u * 2 / 256) << info;
            // Half a unit for the rounded text, plus two 256ths of a cell for the fit.
            EXPECT_NEAR(centreV, middleV, unitV / 2 + pitches.v * 2 / 256) << info;

            // What Save CSV writes, one decimal: the same centre.
            double dimensions[::ZENTVQRectangleDefectPrimitive::numberOfDimensions];
            made.getDimensions(dimensions);
            // The dimension itself must not be rounded yet: for a centre of 32.25, a value of 32.3
            // would be 0.05 off and fail.
            EXPECT_NEAR(dimensions[::ZENTVQRectangleDefectPrimitive::centreX], centreU, unitU / 2 + 1e-9);
            EXPECT_NEAR(dimensions[::ZENTVQRectangleDefectPrimitive::centreY], centreV, unitV / 2 + 1e-9);
        }
    }
    // The straight block at 0.5 x 0.8 mm: corners 22.50 ... 42.00 by
    // 24.00 ... 42.40, centre 32.25, 33.20.
    auto& first = dynamic_cast<::ZENTVQRectangleDefectPrimitive&>(primitive(0));
    // Made in the first round, this shape still reads in the pitches it was made with, although
    // 1.0 by 0.25 was committed since.
    EXPECT_EQ(toStd(first.getPointText(0)), "22.50, 24.00mm.");
    EXPECT_EQ(toStd(first.getPointText(2)), "42.00, 42.40mm.");
    EXPECT_EQ(toStd(first.getInfoText(1)), "Centre: 32.25, 33.20mm\n");
    ::ZENTVQDefectPrimitive::setIsSnapped(wasSnapped);
}

TEST_F(ZENTVQImageScanSphereGenerated, ANullRectangleMakesNothing)
{
    // Null comes in both ways, through the setting and by a direct call. Neither may even send the
    // clearing commit that follows a rectangle that was made.
    commit(indexGenRect, 1, static_cast<ZENTVQGeneratedDefectRectangle*>(nullptr));
    m_sphere->generateDefectRectangle(nullptr);
    EXPECT_EQ(m_sphere->getNumberOfDefectPrimitives(), 0u);
    EXPECT_EQ(m_recorder.count(indexGenPresetDefect), 0u);
    EXPECT_EQ(number(), 0u);
}

// A generated rectangle, turned or not, rebuilt from its stored block (as
// a loaded file brings it: the values first, the turn after them) covers
// the cells it covered and measures the area it measured.
TEST_F(ZENTVQImageScanSphereGenerated, AReplayedTurnedRectangleMeasuresTheAreaItMeasured)
{
    ASSERT_TRUE(commit(indexPitchU, 8, 0.8));
    ASSERT_TRUE(commit(indexPitchV, 8, 0.8));
    // Of 8192 to the turn these are 0, about 13, 45 and about 308 degrees.
    for (const std::int32_t angle : { 0, 300, 1024, 7000 }) {
        SCOPED_TRACE(angle);
        ZENTVQGeneratedDefectRectangle rectangle;
        // The corners lie inside cells, at about 30.30, 20.78 and 54.51, 44.05, so fractions take
        // part in the round trip too.
        rectangle.corners[0] = at(30, 77, 20, 200);
        rectangle.corners[1] = at(54, 130, 20, 200);
        rectangle.corners[2] = at(54, 130, 44, 13);
        rectangle.corners[3] = at(30, 77, 44, 13);
        rectangle.angle = angle;
        rectangle.label = u"1";
        generate(rectangle);
        ASSERT_EQ(1u, m_sphere->getNumberOfDefectPrimitives());
        const double area = primitive(0).getArea();
        const std::int64_t cells = primitive(0).countCellsInside();
        // The area is the number of cells inside times the area of one cell, 0.64 square mm.
        EXPECT_DOUBLE_EQ(double(cells) * 0.8 * 0.8, area);
        // Taken before the sphere is remade, so the single primitive found after the replay can
        // only come from this block.
        const std::vector<ZENTVQSetting> block = storedBlock();

        remakeSphere();
        replay(block);
        ASSERT_EQ(1u, m_sphere->getNumberOfDefectPrimitives());
        EXPECT_EQ(angle, primitive(0).getRotationAngle());
        EXPECT_EQ(cells, primitive(0).countCellsInside());
        EXPECT_DOUBLE_EQ(area, primitive(0).getArea());
        // Drops the replayed rectangle, so the next angle again starts with an empty list.
        remakeSphere();
        showImage();
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
