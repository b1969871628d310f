// Coordinates taken on one thread while another thread moves the part
// between positions: every coordinate is computed against whole meshes.

#include "ProbeUnfoldTestSupport.h"

#include <atomic>
#include <thread>

using namespace probeunfoldtest;

namespace {
class ProbeUnfoldThreads : public ProbeUnfoldFixture { };
} // namespace

TEST_F(ProbeUnfoldThreads, PositionChangesWhileReadingsAreTaken)
{
    init(0);
    writePlaneQuads("config/setup/plate.quads", 10, 5, 10.0);
    IniSections s = toolSections(4, 1, 10.0, 30.0);
    s.push_back({ "QuadFile1", { { "Name", "plate.quads" } } });
    // Part position 1 lies 1000 mm further along x; the probe stays put, so
    // it sees the plate at part position 0 only.
    s.push_back({ "PartLocalToArmGlobal112",
        { { "TranslationZ", "0" }, { "TranslationY", "0" }, { "TranslationX", "1000" }, { "RotationAngleX", "0" },
            { "RotationAngleY", "0" }, { "RotationAngleZ", "0" }, { "RotationOriginZ", "0" },
            { "RotationOriginY", "0" }, { "RotationOriginX", "0" } } });
    ASSERT_EQ(ProbeUnfoldLoad(writeConfiguration(s).c_str()), 1);
    ASSERT_EQ(ProbeUnfoldSetAScanAcceptMode(2), 1);

    std::atomic<bool> done { false };
    std::atomic<int> failures { 0 };
    std::atomic<int> hits { 0 };
    std::atomic<int> misses { 0 };
    std::thread reader([&] {
        while (!done) {
            device.push(Point(45.0, 25.0, 20.0), identity());
            int u[4] = { -9, -9, -9, -9 };
            if (ProbeUnfoldGetNextCoordinate(u, nullptr, nullptr, nullptr, nullptr, 4, nullptr, nullptr, nullptr) != 1)
                ++failures;
            else if (u[0] == 2 && u[1] == 3 && u[2] == 4 && u[3] == 5)
                ++hits;
            else if (u[0] == -1 && u[1] == -1 && u[2] == -1 && u[3] == -1)
                ++misses;
            else
                ++failures; // part of one placement, part of the other
        }
    });
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ProbeUnfoldSetNewPartPosition(1), 1);
        EXPECT_EQ(ProbeUnfoldSetNewPartPosition(0), 1);
    }
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_GT(hits + misses, 0);
}
