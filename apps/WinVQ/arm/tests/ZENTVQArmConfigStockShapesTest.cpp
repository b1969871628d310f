#include "ArmTestSupport.h"

#include "IniFileSection.h"
#include "RectMesh.h"
#include "ThreeDimensionalUtility.h"
#include "ZENTVQArmConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Vector;
using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;

namespace {

std::mutex g_mutex;
std::vector<std::string> g_lines;

void recordReport(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    std::lock_guard lock(g_mutex);
    g_lines.push_back(out);
}

// An allowance (in 4 MiB) that no mesh of these tests reaches.
constexpr std::uint32_t plenty = 256;

// Three points of a plate: p1 30 mm along x, p2 20 mm off that line.
const Point platePoints[3] = { Point(0, 0, 0), Point(30, 0, 0), Point(10, 20, 0) };

// Five points on the cylinder of radius 10 mm about the axis through
// (1, 1, 1) along (1, 1, 1), the fit's own starting guess, so that the fit
// settles at once. p1 and p2 lie 0.5 rad either side of p0 around the axis,
// and p1 22 mm along it.
struct Cylinder {
    Point points[5];
    Vector normals[5];
    Vector axis;
    Cylinder()
    {
        const double s = 1.0 / std::sqrt(3.0);
        axis = Vector(s, s, s);
        const Vector v = Vector(1, -1, 0) / std::sqrt(2.0);
        const Vector w = axis.cross(v);
        const double angles[5] = { 0, 0.5, -0.5, 0.3, -0.2 };
        const double along[5] = { 0, 22, 10, -15, 5 };
        for (int i = 0; i < 5; ++i) {
            normals[i] = v * std::cos(angles[i]) + w * std::sin(angles[i]);
            points[i] = Point(1, 1, 1) + axis * along[i] + normals[i] * 10.0;
        }
    }
};

// Four points on the sphere of radius 1 m about the origin, their centroid
// its centre: p0 on +z, p1 on +x (90 degrees from p0).
constexpr double sphereRadius = 1000.0;
std::vector<Point> spherePoints()
{
    const double r = sphereRadius;
    return { Point(0, 0, r), Point(r, 0, 0), Point(-r / 2, r / std::sqrt(2.0), -r / 2),
        Point(-r / 2, -r / std::sqrt(2.0), -r / 2) };
}

// Seven points on z = (x^2 + y^2) / 4 about the origin; the hint's length
// makes the dome fit's first guess exact (k = 2 (w . hint) / |w|^2 = 0.5 for
// w = p1), so that it settles at once.
const Point domePoints[7] = { Point(0, 0, 0), Point(2, 0, 1), Point(-2, 0, 1), Point(0, 2, 1), Point(0, -2, 1),
    Point(2, 2, 2), Point(-2, -2, 2) };
const Vector domeDirections[7] = { Vector(0, 0, 1.25) };

class StockShapeTest : public ArmDeviceTest {
protected:
    void SetUp() override
    {
        ArmDeviceTest::SetUp();
        std::lock_guard lock(g_mutex);
        g_lines.clear();
    }

    // The part file holding the given sections (INI text).
    std::string partFile(const std::string& sections)
    {
        writeFile("part.qini", sections);
        return drivePath("part.qini");
    }
    std::string quadFile(const std::string& name = "Plate.quads") { return drivePath(name); }
    bool quadFileExists(const std::string& name = "Plate.quads") { return std::filesystem::exists(nativePath(name)); }

    static std::vector<std::string> lines()
    {
        std::lock_guard lock(g_mutex);
        return g_lines;
    }

    static void expectPoint(const Point& expected, const Point& actual, double tolerance)
    {
        EXPECT_NEAR(expected.getX(), actual.getX(), tolerance);
        EXPECT_NEAR(expected.getY(), actual.getY(), tolerance);
        EXPECT_NEAR(expected.getZ(), actual.getZ(), tolerance);
    }

    // The extents stored in a saved mesh's file.
    static RectMesh::Extents savedExtents(const std::string& file)
    {
        RectMesh mesh;
        mesh.load(file.c_str());
        return mesh.getExtents();
    }

    // The kind of IniFileSection exception the plane raises; -1 for none.
    int planeThrows(const std::string& sections)
    {
        try {
            plane(sections);
        } catch (IniFileSection::IniFileException* exception) {
            const int kind = exception->getKind();
            delete exception;
            return kind;
        }
        return -1;
    }

    bool plane(const std::string& sections, double pitch = 10.0, std::uint32_t allowance = plenty)
    {
        return ::ZENTVQArmConfig::generatePlanarQuadFile(
            partFile(sections), quadFile(), pitch, platePoints, m_local, allowance, &recordReport);
    }

    bool cylinder(const std::string& sections, bool isArc, double pitch = 10.0)
    {
        return ::ZENTVQArmConfig::generateCylinderQuadFile(partFile(sections), quadFile("Tube.quads"), pitch, 5,
            m_cylinder.points, m_cylinder.normals, m_local, isArc, plenty, &recordReport);
    }

    // The report lines after the fit's residual lines (the first six).
    static std::vector<std::string> cylinderReport()
    {
        std::vector<std::string> all = lines();
        EXPECT_GE(all.size(), 6u);
        return std::vector<std::string>(all.begin() + std::min<std::size_t>(6, all.size()), all.end());
    }

    Point m_local[3];
    Cylinder m_cylinder;
};

} // namespace

namespace armconfigtests {

class ZENTVQArmConfigStockShapes : public StockShapeTest { };

TEST_F(ZENTVQArmConfigStockShapes, APlaneWithoutSizesSpansTwiceThePointsAboutTheFirst)
{
    ASSERT_TRUE(plane("[QuadFile1]\nName=Plate.quads\n"));

    expectPoint(Point(0, 0, 0), m_local[0], 0.0);
    expectPoint(Point(30, 0, 0), m_local[1], 1e-5);
    EXPECT_NEAR(10.0, m_local[2].getX(), 1e-5);
    EXPECT_NEAR(20.0, std::fabs(m_local[2].getY()), 1e-5);
    EXPECT_EQ(0.0f, m_local[2].getZ());

    // 60 by 40 mm at 10 mm, centred on p0.
    RectMesh mesh;
    mesh.load(quadFile().c_str());
    EXPECT_EQ(6u, mesh.getExtents().getdU());
    EXPECT_EQ(4u, mesh.getExtents().getdV());
    const auto box = mesh.getBoundingBoxAA();
    expectPoint(Point(-30, -20, 0), box.getp(), 1e-5);
    expectPoint(Point(30, 20, 0), box.getp1(), 1e-5);
}

TEST_F(ZENTVQArmConfigStockShapes, APlaneOfGivenSizeReportsWholeQuadsAndLoadsBack)
{
    ASSERT_TRUE(plane("[QuadFile]\nName=Plate.quads\nUSizemm=105\nVSizemm=50\n"));
    const std::vector<std::string> expected = { "Size (0.1, 0.05)m.\n", "Area 0.005m^2.\n", "Pitch 10mm.\n" };
    EXPECT_EQ(expected, lines());
    const RectMesh::Extents extents = savedExtents(quadFile());
    EXPECT_EQ(10u, extents.getdU());
    EXPECT_EQ(5u, extents.getdV());
}

TEST_F(ZENTVQArmConfigStockShapes, APlaneSizeThatIsNoNumberThrowsAndOneOutOfRangeFails)
{
    EXPECT_EQ(
        IniFileSection::IniFileException::KeyNotFound, planeThrows("[QuadFile1]\nName=Plate.quads\nUSizemm=wide\n"));
    EXPECT_TRUE(lines().empty());

    for (const char* size : { "0", "-5", "1e39" }) {
        SCOPED_TRACE(size);
        {
            std::lock_guard lock(g_mutex);
            g_lines.clear();
        }
        EXPECT_FALSE(plane(std::string("[QuadFile1]\nName=Plate.quads\nVSizemm=") + size + "\n"));
        EXPECT_EQ(std::vector<std::string> { "Plane failed.\n" }, lines());
        EXPECT_FALSE(quadFileExists());
    }
}

TEST_F(ZENTVQArmConfigStockShapes, AMeshAboveTheAllowanceFailsWithoutAFile)
{
    // 1001 x 1001 points: 23 MiB by the builder's estimate; 4 MiB allowed,
    // while the same allowance holds the mesh in 24 MiB.
    const std::string sections = "[QuadFile1]\nName=Plate.quads\nUSizemm=1000\nVSizemm=1000\n";
    EXPECT_FALSE(plane(sections, 1.0, 1));
    EXPECT_EQ(std::vector<std::string> { "Plane failed.\n" }, lines());
    EXPECT_FALSE(quadFileExists());

    EXPECT_TRUE(plane(sections, 1.0, 6));
    EXPECT_TRUE(quadFileExists());
}

TEST_F(ZENTVQArmConfigStockShapes, TheQuadFileSectionIsFoundByName)
{
    struct Case {
        const char* sections;
        bool found;
    };
    const Case cases[] = {
        { "[QuadFile1]\nName=Plate.quads\n", true },
        // QuadFile1 goes before the plain section.
        { "[QuadFile]\nName=Other.quads\n[QuadFile1]\nName=Plate.quads\n", true },
        { "[QuadFile]\nName=PLATE.QUADS\n", true },
        { "[QuadFile1]\nName=PLATE.QUADS\n", false },
        { "[QuadFile1]\nName=Other.quads\n[QuadFile2]\nName=Plate.quads\n", true },
        { "[QuadFile1]\nName=Other.quads\n[QuadFile3]\nName=Plate.quads\n", false },
        { "[Region]\nNumberOfPartPositions=1\n", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sections);
        {
            std::lock_guard lock(g_mutex);
            g_lines.clear();
        }
        std::filesystem::remove(nativePath("Plate.quads"));
        EXPECT_EQ(c.found, plane(c.sections));
        EXPECT_EQ(c.found, quadFileExists());
        EXPECT_EQ(c.found ? 3u : 0u, lines().size());
    }

    EXPECT_EQ(IniFileSection::IniFileException::KeyNotFound, planeThrows("[QuadFile1]\nCollectionIndex=1\n"));
}

TEST_F(ZENTVQArmConfigStockShapes, ASaveThatFailsGivesFalseAfterTheReport)
{
    const std::string part = partFile("[QuadFile1]\nName=Plate.txt\n");
    EXPECT_FALSE(::ZENTVQArmConfig::generatePlanarQuadFile(
        part, quadFile("Plate.txt"), 10.0, platePoints, m_local, plenty, &recordReport));
    EXPECT_EQ(3u, lines().size());
    EXPECT_FALSE(quadFileExists("Plate.txt"));
}

TEST_F(ZENTVQArmConfigStockShapes, AnArcCylinderReportsItsAngleAndPlacesThePointsAroundTheAxis)
{
    ASSERT_TRUE(cylinder("[QuadFile1]\nName=Tube.quads\n", true));
    const std::vector<std::string> all = lines();
    ASSERT_EQ(8u, all.size());
    EXPECT_EQ("Errors:\n", all[0]);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(all[i + 1].starts_with("Point " + std::to_string(i + 1) + ": ")) << all[i + 1];
        EXPECT_TRUE(all[i + 1].ends_with("mm.\n")) << all[i + 1];
    }
    // p1 and p2 span 1 rad about the axis: an arc of 2 rad; the length is
    // twice p1's 22 mm along the axis; angular step 60 degrees at 10 mm.
    EXPECT_EQ("Arc 114.592 deg.\nRadius 0.01m.\nLength 0.04m.\nArea 0.0004m^2.\n", all[6]);
    EXPECT_EQ("Pitch 10mm.\n\n", all[7]);

    // Local frame: x towards p0, z along the axis, from p0's foot.
    expectPoint(Point(10, 0, 0), m_local[0], 1e-4);
    expectPoint(Point(10 * std::cos(0.5), 10 * std::sin(0.5), 22), m_local[1], 1e-4);
    expectPoint(Point(10 * std::cos(0.5), -10 * std::sin(0.5), 10), m_local[2], 1e-4);

    const RectMesh::Extents extents = savedExtents(quadFile("Tube.quads"));
    EXPECT_EQ(4u, extents.getdU());
    EXPECT_EQ(1u, extents.getdV());
}

TEST_F(ZENTVQArmConfigStockShapes, AFullCylinderTakesTheSectionsPitchAndNoArcAngle)
{
    ASSERT_TRUE(cylinder("[QuadFile1]\nName=Tube.quads\nPitchmm=5\nLengthMM=many\n", false));
    // 8 quads of 5 mm along 44 mm; 12 steps of 2 asin(1/4) around.
    EXPECT_EQ((std::vector<std::string> { "Radius 0.01m.\nLength 0.04m.\nArea 0.0024m^2.\n", "Pitch 5mm.\n\n" }),
        cylinderReport());
    const RectMesh::Extents extents = savedExtents(quadFile("Tube.quads"));
    EXPECT_EQ(8u, extents.getdU());
    EXPECT_EQ(12u, extents.getdV());
}

TEST_F(ZENTVQArmConfigStockShapes, CylinderKeysOverrideAndUnreadableOnesFallBack)
{
    struct Case {
        const char* keys;
        const char* report;
    };
    const Case cases[] = {
        { "LengthMM=100\nThetaDeg=90\n", "Arc 90 deg.\nRadius 0.01m.\nLength 0.1m.\nArea 0.001m^2.\n" },
        { "LengthMM=-3\nThetaDeg=inf\nPitchmm=0\n",
            "Arc 114.592 deg.\nRadius 0.01m.\nLength 0.04m.\nArea 0.0004m^2.\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        {
            std::lock_guard lock(g_mutex);
            g_lines.clear();
        }
        ASSERT_TRUE(cylinder(std::string("[QuadFile1]\nName=Tube.quads\n") + c.keys, true));
        EXPECT_EQ((std::vector<std::string> { c.report, "Pitch 10mm.\n\n" }), cylinderReport());
    }
}

TEST_F(ZENTVQArmConfigStockShapes, ADomeIsBuiltWhereItsLocalPointsLie)
{
    const std::string part = partFile("[QuadFile1]\nName=Dome.quads\n");
    ASSERT_TRUE(::ZENTVQArmConfig::generateDomeQuadFile(
        part, quadFile("Dome.quads"), 0.5, 7, domePoints, domeDirections, m_local, plenty, &recordReport));

    const std::vector<std::string> all = lines();
    ASSERT_EQ(9u, all.size());
    EXPECT_EQ("Point 1: 0mm.\n", all[1]);
    EXPECT_EQ("Point 7: 0mm.\n", all[7]);
    EXPECT_EQ("Height 1mm.\n k1: 0.5, k2: 0.5.\n\n", all[8]);
    expectPoint(Point(2, 0, 1), m_local[1], 1e-6);

    // Apex at the origin: every valid point lies on the local surface.
    RectMesh mesh;
    mesh.load(quadFile("Dome.quads").c_str());
    int valid = 0;
    const RectMesh::Extents extents = mesh.getExtents();
    for (int v = 0; v <= int(extents.getdV()); ++v) {
        for (int u = 0; u <= int(extents.getdU()); ++u) {
            if (mesh.getIsPointValid(RectMesh::GridIndex(u, v))) {
                const Point p = mesh.getPoint(RectMesh::GridIndex(u, v));
                EXPECT_NEAR(0.25 * (p.getX() * p.getX() + p.getY() * p.getY()), p.getZ(), 1e-4);
                EXPECT_LE(p.getZ(), 1.0 + 1e-4);
                ++valid;
            }
        }
    }
    EXPECT_GT(valid, 4);
}

TEST_F(ZENTVQArmConfigStockShapes, ASphereCapOfNinetyDegreesReportsItsArea)
{
    const double r = sphereRadius;
    const std::vector<Point> points = spherePoints();
    const std::string part = partFile("[QuadFile]\nName=ball.quads\n");
    ASSERT_TRUE(::ZENTVQArmConfig::generateSphereQuadFile(
        part, quadFile("Ball.quads"), 100.0, 4, points.data(), m_local, true, plenty, &recordReport));

    const std::vector<std::string> all = lines();
    ASSERT_EQ(10u, all.size());
    EXPECT_EQ("Radius 1m.\nAngle 90 deg.\nArea 6.28319m^2.\n", all[5]);
    EXPECT_EQ("Ideal 100mm.\n", all[6]);
    EXPECT_TRUE(all[7].starts_with("Max ")) << all[7];
    EXPECT_TRUE(all[8].starts_with("Min ")) << all[8];
    EXPECT_EQ("\n", all[9]);
    // p0 on the local z axis, p1 in the local xz plane.
    expectPoint(Point(0, 0, r), m_local[0], 1e-2);
    expectPoint(Point(r, 0, 0), m_local[1], 1e-2);

    // trunc(4 r tan(45 degrees) / 100) = 40 quads a side.
    const RectMesh::Extents extents = savedExtents(quadFile("Ball.quads"));
    EXPECT_EQ(40u, extents.getdU());
    EXPECT_EQ(40u, extents.getdV());
}

TEST_F(ZENTVQArmConfigStockShapes, AFullSphereBuildsTheLargestCapTheAllowanceHolds)
{
    const std::vector<Point> points = spherePoints();
    const std::string part = partFile("[QuadFile1]\nName=Ball.quads\n");
    // No allowance: at most 204 x 204 points (41943 points per MiB).
    ASSERT_TRUE(::ZENTVQArmConfig::generateSphereQuadFile(
        part, quadFile("Ball.quads"), 10.0, 4, points.data(), m_local, false, 0, &recordReport));
    const RectMesh::Extents extents = savedExtents(quadFile("Ball.quads"));
    EXPECT_GE(extents.getdU(), 202u);
    EXPECT_LE(extents.getdU(), 203u);
    const std::vector<std::string> all = lines();
    ASSERT_EQ(10u, all.size());
    const double degrees = 2.0 * std::atan(203.0 * 10.0 / (4 * sphereRadius)) * 180.0 / 3.14159265358979323846;
    std::ostringstream angle;
    angle << "Angle " << degrees << " deg.\n";
    EXPECT_NE(std::string::npos, all[5].find(angle.str())) << all[5];
}

TEST_F(ZENTVQArmConfigStockShapes, AFailedFitGivesOnlyItsLineAndNoFile)
{
    // A point that is not a number ends the cylinder fit unconverged.
    m_cylinder.points[3] = Point(std::nan(""), 0, 0);
    EXPECT_FALSE(cylinder("[QuadFile1]\nName=Tube.quads\n", true));
    EXPECT_EQ(std::vector<std::string> { "No cylinder.\n" }, lines());
    EXPECT_FALSE(quadFileExists("Tube.quads"));
}

TEST_F(ZENTVQArmConfigStockShapes, ADomeTheBuilderRefusesGivesItsFailureLine)
{
    // A curvature below zero makes no dish.
    const std::string part = partFile("[QuadFile1]\nName=Dome.quads\nk1=-1\n");
    EXPECT_FALSE(::ZENTVQArmConfig::generateDomeQuadFile(
        part, quadFile("Dome.quads"), 0.5, 7, domePoints, domeDirections, m_local, plenty, &recordReport));
    const std::vector<std::string> all = lines();
    ASSERT_EQ(10u, all.size());
    EXPECT_EQ("Height 1mm.\n k1: -1, k2: 0.5.\n\n", all[8]);
    EXPECT_EQ("Dome failed.\n", all[9]);
    EXPECT_FALSE(quadFileExists("Dome.quads"));
}

} // namespace armconfigtests

} // namespace WINVQ_TEST_FILE
