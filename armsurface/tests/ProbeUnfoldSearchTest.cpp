// The coordinate search: a scripted arm over a flat and a curved mesh, the
// accept modes, the range flag and the distance travelled.

#include "ProbeUnfoldTestSupport.h"

#include <cmath>
#include <numbers>

using namespace probeunfoldtest;

namespace {

// What one call of ProbeUnfoldGetNextCoordinate gave.
struct Coordinate {
    int result = 0;
    std::vector<int> u;
    std::vector<int> v;
    std::vector<double> distances;
    std::vector<double> angles;
    std::vector<ProbeUnfoldIntersectionRecord> records;
    std::uint32_t packetId = 0;
    int isInRange = -1;
    double travelled = -1.0;
};

class ProbeUnfoldSearch : public ProbeUnfoldFixture {
protected:
    // A flat 10 x 5 plate of 10 mm quads in z = 0 and a probe of `elements`
    // positions 10 mm apart along x, beam down; maximum distance 30 mm.
    void loadPlate(int elements = 4)
    {
        init();
        writePlaneQuads("config/setup/plate.quads", 10, 5, 10.0);
        IniSections s = toolSections(elements, 1, 10.0, 30.0);
        s.push_back({ "QuadFile1", { { "Name", "plate.quads" } } });
        ASSERT_EQ(ProbeUnfoldLoad(writeConfiguration(s).c_str()), 1);
    }

    Coordinate next(int capacity = 16)
    {
        Coordinate c;
        c.u.assign(capacity, -9);
        c.v.assign(capacity, -9);
        c.distances.assign(capacity, -9.0);
        c.angles.assign(capacity, -9.0);
        c.records.assign(capacity, ProbeUnfoldIntersectionRecord {});
        for (auto& r : c.records)
            for (auto& w : r.words)
                w = 77;
        c.result = ProbeUnfoldGetNextCoordinate(c.u.data(), c.v.data(), c.distances.data(), c.angles.data(),
            c.records.data(), capacity, &c.packetId, &c.isInRange, &c.travelled);
        return c;
    }

    // A reading with the probe centre at (x, y, z), tip axes = arm axes.
    Coordinate at(double x, double y, double z = 20.0)
    {
        device.push(Point(x, y, z), identity(), 7);
        return next();
    }
};

} // namespace

TEST_F(ProbeUnfoldSearch, FlatPlateGivesEveryElementItsCell)
{
    loadPlate(4);
    const Coordinate c = at(45.0, 25.0);
    ASSERT_EQ(c.result, 1);
    // Four positions: -2, -1, 0, +1 pitches from the centre.
    EXPECT_EQ(std::vector<int>(c.u.begin(), c.u.begin() + 5), (std::vector<int> { 2, 3, 4, 5, -9 }));
    EXPECT_EQ(std::vector<int>(c.v.begin(), c.v.begin() + 5), (std::vector<int> { 2, 2, 2, 2, -9 }));
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c.distances[i], 20.0, 1e-4);
        // Head on against the plate's normal.
        EXPECT_NEAR(c.angles[i], std::numbers::pi, 1e-4);
        EXPECT_EQ(c.records[i].words[0], c.u[i]);
        EXPECT_EQ(c.records[i].words[1], 2);
        EXPECT_EQ(c.records[i].words[10], 1);
        EXPECT_EQ(c.records[i].words[2], 77); // the caller's words are left alone
    }
    EXPECT_EQ(c.records[4].words[0], 77);
    EXPECT_EQ(c.packetId, 7u);
    EXPECT_EQ(c.isInRange, 1);
    EXPECT_EQ(c.travelled, 0.0);
}

TEST_F(ProbeUnfoldSearch, OddNumberOfPositionsIsCentred)
{
    loadPlate(5);
    const Coordinate c = at(45.0, 25.0);
    EXPECT_EQ(std::vector<int>(c.u.begin(), c.u.begin() + 5), (std::vector<int> { 2, 3, 4, 5, 6 }));
}

TEST_F(ProbeUnfoldSearch, MissesAndRange)
{
    loadPlate(4);
    // Half the probe off the plate's low edge.
    Coordinate c = at(5.0, 25.0, 29.0);
    EXPECT_EQ(std::vector<int>(c.u.begin(), c.u.begin() + 4), (std::vector<int> { -1, -1, 0, 1 }));
    EXPECT_EQ(c.distances[0], -1.0);
    EXPECT_EQ(c.angles[1], -1.0);
    EXPECT_EQ(c.records[0].words[10], 77); // a miss leaves the record
    EXPECT_EQ(c.isInRange, 1);
    // At the maximum distance exactly: not in range.
    c = at(45.0, 25.0, 30.0);
    EXPECT_EQ(c.u[0], 2);
    EXPECT_EQ(c.isInRange, 0);
    // Nothing hit at all.
    c = at(500.0, 25.0, 5.0);
    EXPECT_EQ(c.isInRange, 0);
    EXPECT_EQ(c.u[3], -1);
}

TEST_F(ProbeUnfoldSearch, ModeZeroKeepsTheClosestHitOfAVisit)
{
    loadPlate(1);
    ASSERT_EQ(ProbeUnfoldGetAScanAcceptMode(), 0);
    // Quad (4, 2) has its centre at (45, 25).
    EXPECT_EQ(at(47.0, 25.0).u[0], 4); // squared distance 4: accepted
    Coordinate c = at(48.0, 25.0); // 9, farther: rejected, but measured
    EXPECT_EQ(c.u[0], -1);
    EXPECT_EQ(c.v[0], -1);
    EXPECT_NEAR(c.distances[0], 20.0, 1e-4);
    EXPECT_EQ(c.records[0].words[0], 4);
    EXPECT_EQ(c.records[0].words[10], 1);
    EXPECT_EQ(at(46.0, 25.0).u[0], 4); // 1, closer again: accepted
    // A reading elsewhere ends the visit; the next visit starts afresh.
    EXPECT_EQ(at(500.0, 25.0).u[0], -1);
    EXPECT_EQ(at(48.0, 25.0).u[0], 4);
}

TEST_F(ProbeUnfoldSearch, ModeOneWaitsForTheEarlierHitCount)
{
    loadPlate(1);
    ASSERT_EQ(ProbeUnfoldSetAScanAcceptMode(1), 1);
    // First visit: accepted at hit 1, rejected at 2, accepted again at 3.
    EXPECT_EQ(at(47.0, 25.0).u[0], 4);
    EXPECT_EQ(at(48.0, 25.0).u[0], -1);
    EXPECT_EQ(at(45.5, 25.0).u[0], 4);
    EXPECT_EQ(at(500.0, 25.0).u[0], -1);
    // Second visit: nothing before hit 3, however close.
    EXPECT_EQ(at(45.0, 25.0).u[0], -1);
    EXPECT_EQ(at(45.0, 25.0).u[0], -1);
    EXPECT_EQ(at(45.0, 25.0).u[0], 4);
}

TEST_F(ProbeUnfoldSearch, ModeTwoAcceptsEveryHitAndResetsKeepTheConfiguration)
{
    loadPlate(1);
    ASSERT_EQ(ProbeUnfoldSetAScanAcceptMode(2), 1);
    EXPECT_EQ(at(47.0, 25.0).u[0], 4);
    EXPECT_EQ(at(49.0, 25.0).u[0], 4);
    EXPECT_EQ(ProbeUnfoldResetSearch(), 1);
    // Mode 0 again: a farther hit of the same visit is rejected, unless a
    // new scan was prepared in between.
    ASSERT_EQ(ProbeUnfoldSetAScanAcceptMode(0), 1);
    EXPECT_EQ(at(47.0, 25.0).u[0], 4);
    EXPECT_EQ(at(49.0, 25.0).u[0], -1);
    ASSERT_EQ(ProbeUnfoldPrepareForNewScan(), 1);
    EXPECT_EQ(at(49.0, 25.0).u[0], 4);
}

TEST_F(ProbeUnfoldSearch, TravelledDistanceSinceThePreparedScan)
{
    loadPlate(1);
    ASSERT_EQ(ProbeUnfoldPrepareForNewScan(), 1);
    EXPECT_EQ(at(10.0, 10.0).travelled, 0.0);
    EXPECT_NEAR(at(13.0, 14.0).travelled, 5.0, 1e-6);
    // Not asked for: not added, but the centre moves on.
    device.push(Point(13.0, 24.0, 20.0), identity());
    ASSERT_EQ(
        ProbeUnfoldGetNextCoordinate(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_NEAR(at(16.0, 28.0).travelled, 10.0, 1e-6);
    ASSERT_EQ(ProbeUnfoldPrepareForNewScan(), 1);
    EXPECT_EQ(at(50.0, 10.0).travelled, 0.0);
    EXPECT_EQ(device.machineModes.back(), 2);
}

TEST_F(ProbeUnfoldSearch, CapacityAndMissingReadings)
{
    loadPlate(4);
    device.push(Point(45.0, 25.0, 20.0), identity());
    int u[3];
    // An array too small for four positions: nothing taken.
    EXPECT_EQ(ProbeUnfoldGetNextCoordinate(u, nullptr, nullptr, nullptr, nullptr, 3, nullptr, nullptr, nullptr), 0);
    int count = 0;
    EXPECT_EQ(ProbeUnfoldGetNumberOfCoordinatesInQueue(&count), 1);
    EXPECT_EQ(count, 1);
    // No arrays at all: any capacity.
    int inRange = -1;
    EXPECT_EQ(
        ProbeUnfoldGetNextCoordinate(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, &inRange, nullptr), 1);
    EXPECT_EQ(inRange, 1);
    // No reading waiting.
    EXPECT_EQ(
        ProbeUnfoldGetNextCoordinate(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, &inRange, nullptr), 0);
}

TEST_F(ProbeUnfoldSearch, ArmOrientationTurnsTheProbe)
{
    loadPlate(4);
    // The arm tip turned 90 degrees about z: the probe's x axis runs along
    // +y, so the elements line up along V.
    const LinearMap turned = axes(Vector(0, 1, 0), Vector(-1, 0, 0), Vector(0, 0, 1));
    device.push(Point(45.0, 25.0, 20.0), turned);
    const Coordinate c = next();
    EXPECT_EQ(std::vector<int>(c.u.begin(), c.u.begin() + 4), (std::vector<int> { 4, 4, 4, 4 }));
    EXPECT_EQ(std::vector<int>(c.v.begin(), c.v.begin() + 4), (std::vector<int> { 0, 1, 2, 3 }));
}

TEST_F(ProbeUnfoldSearch, CurvedMeshAlongTheCylinderAxis)
{
    init();
    // A cylinder patch of radius 100 about z, 100 mm long, 5 mm quads: U
    // runs along z (20 quads from z = -50), V around the axis.
    writeCylinderQuads("config/setup/pipe.quads", 100.0, 1.0, 100.0, 5.0);
    IniSections s = toolSections(4, 1, 5.0, 60.0);
    // Probe axes: x along +z of the tip, beam along -x of the tip.
    s[1].second = { { "RotationAngleZ", "0" }, { "RotationAngleY", "-90" }, { "RotationAngleX", "0" },
        { "TranslationZ", "0" }, { "TranslationY", "0" }, { "TranslationX", "0" } };
    s.push_back({ "QuadFile1", { { "Name", "pipe.quads" } } });
    ASSERT_EQ(ProbeUnfoldLoad(writeConfiguration(s).c_str()), 1);
    ASSERT_EQ(ProbeUnfoldSetAScanAcceptMode(2), 1);

    device.push(Point(150.0, 0.0, 2.5), identity());
    const Coordinate c = next();
    ASSERT_EQ(c.result, 1);
    EXPECT_EQ(std::vector<int>(c.u.begin(), c.u.begin() + 4), (std::vector<int> { 8, 9, 10, 11 }));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.v[i], c.v[0]);
        EXPECT_NEAR(c.distances[i], 50.0, 0.1);
        EXPECT_NEAR(c.angles[i], std::numbers::pi, 0.05);
    }
    EXPECT_EQ(c.isInRange, 1);

    // Turning around the axis moves along V, away from the first cell.
    const double a = 0.2;
    device.push(Point(150.0 * std::cos(a), 150.0 * std::sin(a), 2.5),
        axes(Vector(std::cos(a), std::sin(a), 0), Vector(-std::sin(a), std::cos(a), 0), Vector(0, 0, 1)));
    const Coordinate turned = next();
    EXPECT_EQ(turned.u[0], 8);
    EXPECT_NE(turned.v[0], c.v[0]);
    EXPECT_GE(turned.v[0], 0);
}

TEST_F(ProbeUnfoldSearch, CellsOffTheSurfaceAreNotReported)
{
    init();
    // The plate placed 3 quads before U = 0: its first three columns lie
    // outside the surface that the extents describe.
    writePlaneQuads("config/setup/plate.quads", 10, 5, 10.0);
    IniSections s = toolSections(4, 1, 10.0, 30.0);
    s.push_back({ "QuadFile1", { { "Name", "plate.quads" }, { "OffsetU", "0 - 3" } } });
    ASSERT_EQ(ProbeUnfoldLoad(writeConfiguration(s).c_str()), 1);
    for (int mode : { 0, 1, 2 }) {
        ASSERT_EQ(ProbeUnfoldSetAScanAcceptMode(mode), 1);
        const Coordinate c = at(25.0, 25.0);
        EXPECT_EQ(std::vector<int>(c.u.begin(), c.u.begin() + 4), (std::vector<int> { -1, -1, -1, 0 })) << mode;
        // The hit itself is still measured and recorded.
        EXPECT_EQ(c.records[0].words[0], -3);
        EXPECT_NEAR(c.distances[0], 20.0, 1e-4);
    }
}
