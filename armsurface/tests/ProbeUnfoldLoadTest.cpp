// Loading a scan configuration: probe layout, mounting, thresholds, quad
// files in collections, part placement; failures and their codes.

#include "ProbeUnfoldTestSupport.h"

#include <cmath>

using namespace probeunfoldtest;

namespace {

// The helpers look at a loaded configuration through the public functions alone: one finds the
// number of element positions, another the cell that the first element hits.
class ProbeUnfoldLoadTest : public ProbeUnfoldFixture {
protected:
    // Tool sections plus one flat 10 x 5 plate (pitch 10) as the part.
    IniSections plateConfiguration(int elements = 4, int aperture = 1)
    {
        writePlaneQuads("config/setup/plate.quads", 10, 5, 10.0);
        IniSections s = toolSections(elements, aperture, 10.0, 30.0);
        // The quad-file section goes in last; tests that swap it for another one rely on this and
        // write to s.back().
        s.push_back({ "QuadFile1", { { "Name", "plate.quads" }, { "FlipNormals", "false" } } });
        return s;
    }

    std::string missingName()
    {
        char buffer[256];
        EXPECT_EQ(ProbeUnfoldGetMissingIniName(buffer, sizeof buffer), 1);
        return buffer;
    }

    // Element positions, seen through the capacity a coordinate needs.
    int elementPositions()
    {
        // Capacities are tried upwards from 0, so the first one that succeeds is exactly the
        // number of element positions. -1 means that not even 256 was enough.
        std::vector<int> u(256);
        for (int capacity = 0; capacity <= 256; ++capacity) {
            device.push(Point(0, 0, 1000), identity());
            if (ProbeUnfoldGetNextCoordinate(
                    u.data(), nullptr, nullptr, nullptr, nullptr, capacity, nullptr, nullptr, nullptr)
                == 1)
                return capacity;
            // Drops whatever the failed call left queued, so the next try again starts with a
            // single reading.
            device.flushQueue();
        }
        return -1;
    }

    // U and V hit by the centre element of a probe 20 mm above (x, y),
    // beam down.
    std::pair<int, int> centreHit(double x, double y)
    {
        device.push(Point(x, y, 20.0), identity());
        // -9 marks entries that the call did not write, apart from the -1 that stands for a miss.
        std::vector<int> u(64, -9);
        std::vector<int> v(64, -9);
        // Mode 2 takes every hit inside the grids, so repeated probing of one cell does not depend
        // on earlier hits. The mode stays set after the helper returns.
        EXPECT_EQ(ProbeUnfoldSetAScanAcceptMode(2), 1);
        EXPECT_EQ(
            ProbeUnfoldGetNextCoordinate(u.data(), v.data(), nullptr, nullptr, nullptr, 64, nullptr, nullptr, nullptr),
            1);
        // Entry 0 belongs to the first element. With one element that is the spot below (x, y);
        // with four at pitch 10 it lies 20 mm before it.
        return { u[0], v[0] };
    }
};

} // namespace

// An aperture of 16 can start at 64 - 16 + 1 = 49 places along the probe.
TEST_F(ProbeUnfoldLoadTest, SixtyFourElementsWithApertureSixteenGiveFortyNinePositions)
{
    init();
    ASSERT_EQ(ProbeUnfoldLoad(writeConfiguration(plateConfiguration(64, 16)).c_str()), 1);
    EXPECT_EQ(elementPositions(), 49);
}

// The mode is 2 after init, so the 0 read afterwards must come from the load.
TEST_F(ProbeUnfoldLoadTest, LoadSetsAcceptModeZero)
{
    init();
    EXPECT_EQ(ProbeUnfoldGetAScanAcceptMode(), 2);
    ASSERT_EQ(ProbeUnfoldLoad(writeConfiguration(plateConfiguration()).c_str()), 1);
    EXPECT_EQ(ProbeUnfoldGetAScanAcceptMode(), 0);
}

// The missing-name buffer serves keys as well as files: for a key it holds the section in brackets
// followed by the key.
TEST_F(ProbeUnfoldLoadTest, MissingKeysNameSectionAndKey)
{
    init();
    const struct {
        const char* section;
        const char* key;
    } cases[] = {
        { "ProbeThresholds", "MinimumAngle" },
        { "ProbeThresholds", "MaximumDistance" },
        { "Probe", "ElementPitch" },
        { "ArmLocalTipToActiveLocalCentre", "TranslationX" },
        { "QuadFile1", "Name" },
    };
    for (const auto& c : cases) {
        // Built anew for each case, so that exactly one key is missing each time.
        IniSections s = plateConfiguration();
        for (auto& [name, keys] : s) {
            if (name == c.section)
                std::erase_if(keys, [&](const auto& kv) { return kv.first == c.key; });
        }
        EXPECT_EQ(ProbeUnfoldLoad(writeConfiguration(s).c_str()), 0) << c.key;
        EXPECT_EQ(ProbeUnfold_GetLastError(), ProbeUnfold_KeyNotFound) << c.key;
        EXPECT_EQ(missingName(), std::string("[") + c.section + "] " + c.key);
    }
}

TEST_F(ProbeUnfoldLoadTest, MissingFilesAndBadValues)
{
    init();
    // A tool INI that does not exist: the name as tried.
    const std::string gone = drive("config/setup/gone.ini");
    EXPECT_EQ(ProbeUnfoldLoad(gone.c_str()), 0);
    EXPECT_EQ(ProbeUnfold_GetLastError(), ProbeUnfold_IniFileNotFound);
    EXPECT_EQ(missingName(), gone);

    // All of these report the quad-file code, even where plate.quads exists and only its index or
    // offset is bad. The gap case names collection 2 with no collection 1; q7eu refers to a
    // seventh quad file where there is only one.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> quadFile;
    } cases[] = {
        { "missing .quads", { { "Name", "gone.quads" } } },
        { "collection index 0", { { "Name", "plate.quads" }, { "CollectionIndex", "0" } } },
        { "collection index 100", { { "Name", "plate.quads" }, { "CollectionIndex", "100" } } },
        { "collection gap", { { "Name", "plate.quads" }, { "CollectionIndex", "2" } } },
        { "unknown symbol", { { "Name", "plate.quads" }, { "OffsetU", "q7eu" } } },
        { "division by zero", { { "Name", "plate.quads" }, { "OffsetU", "q1eu / 0" } } },
    };
    for (const auto& c : cases) {
        IniSections s = plateConfiguration();
        s.back().second = c.quadFile;
        EXPECT_EQ(ProbeUnfoldLoad(writeConfiguration(s).c_str()), 0) << c.name;
        EXPECT_EQ(ProbeUnfold_GetLastError(), ProbeUnfold_QuadFileNotFound) << c.name;
    }

    // Aperture first, then elements. 17 of 16 leaves 16 - 17 + 1 = 0 positions; an aperture of 0
    // and a count of 5000 elements are refused too.
    const std::pair<const char*, const char*> probes[] = { { "17", "16" }, { "0", "4" }, { "1", "5000" } };
    for (const auto& [aperture, elements] : probes) {
        IniSections s = plateConfiguration();
        // Relies on toolSections putting the probe's section first.
        s[0].second = { { "ApertureSize", aperture }, { "NumberOfElements", elements }, { "ElementPitch", "1" } };
        EXPECT_EQ(ProbeUnfoldLoad(writeConfiguration(s).c_str()), 0) << aperture << " of " << elements;
        EXPECT_EQ(ProbeUnfold_GetLastError(), ProbeUnfold_QuadFileNotFound);
    }
}

// The first load has 8 - 1 + 1 = 8 positions and the broken one would have 49, so the count tells
// which is in force. The accept mode must stay 1, because only a successful load sets it to 0.
TEST_F(ProbeUnfoldLoadTest, FailedLoadKeepsThePreviousConfiguration)
{
    init();
    ASSERT_EQ(ProbeUnfoldLoad(writeConfiguration(plateConfiguration(8, 1)).c_str()), 1);
    ASSERT_EQ(ProbeUnfoldSetAScanAcceptMode(1), 1);
    IniSections broken = plateConfiguration(64, 16);
    broken.back().second = { { "Name", "gone.quads" } };
    EXPECT_EQ(ProbeUnfoldLoad(writeConfiguration(broken).c_str()), 0);
    EXPECT_EQ(elementPositions(), 8);
    EXPECT_EQ(ProbeUnfoldGetAScanAcceptMode(), 1);
}

// Before a load the calls must fail early: count keeps its -1 and the device sees no flush.
TEST_F(ProbeUnfoldLoadTest, NotLoadedQueueFunctionsReportIt)
{
    init();
    int count = -1;
    EXPECT_EQ(ProbeUnfoldResetSearch(), 0);
    EXPECT_EQ(ProbeUnfold_GetLastError(), ProbeUnfold_NotInitialised);
    EXPECT_EQ(ProbeUnfoldFlushArmQueue(), 0);
    EXPECT_EQ(ProbeUnfoldGetNumberOfCoordinatesInQueue(&count), 0);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(
        ProbeUnfoldGetNextCoordinate(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ProbeUnfold_GetLastError(), ProbeUnfold_NotInitialised);
    EXPECT_EQ(device.flushCalls, 0);
}

TEST_F(ProbeUnfoldLoadTest, ProbeMountingSectionPerProbePosition)
{
    init();
    IniSections s = plateConfiguration();
    // Only numbered mounting sections: position 0 reads the first; position 2
    // the third. Each shifts the active centre along x by a different amount.
    s[1].first = "ArmLocalTipToActiveLocalCentre1";
    // Entry 5 of the section's keys is the shift along x, so this depends on the order in which
    // toolSections lists them.
    s[1].second[5].second = "10";
    IniSections::value_type third = s[1];
    third.first = "ArmLocalTipToActiveLocalCentre3";
    third.second[5].second = "30";
    s.push_back(third);
    ASSERT_EQ(ProbeUnfoldLoad(writeConfiguration(s).c_str()), 1);
    // Element 0 lies 2 pitches (20 mm) before the centre.
    EXPECT_EQ(centreHit(15.0, 15.0), std::make_pair(0, 1));
    EXPECT_EQ(ProbeUnfoldSetNewProbePosition(2), 1);
    // The third section shifts by 30: element 0 is at 15 + 30 - 20 = 25, column 2. With the first
    // section's 10 it was at 5, column 0.
    EXPECT_EQ(centreHit(15.0, 15.0), std::make_pair(2, 1));
    // A position without a section fails and keeps the mounting.
    EXPECT_EQ(ProbeUnfoldSetNewProbePosition(1), 0);
    EXPECT_EQ(ProbeUnfold_GetLastError(), ProbeUnfold_KeyNotFound);
    // Section numbers count from 1, so position 1 looks for number 2. The message names a key
    // although the whole section is absent.
    EXPECT_EQ(missingName(), "[ArmLocalTipToActiveLocalCentre2] RotationAngleZ");
    EXPECT_EQ(centreHit(15.0, 15.0), std::make_pair(2, 1));
}

TEST_F(ProbeUnfoldLoadTest, OffsetsFlipsAndActivePositions)
{
    init();
    IniSections s = toolSections(1, 1, 10.0, 30.0);
    writePlaneQuads("config/setup/a.quads", 10, 5, 10.0);
    writePlaneQuads("config/setup/b.quads", 4, 5, 10.0);
    s.push_back({ "QuadFile1", { { "Name", "a.quads" }, { "ActivePositions", "1" } } });
    // q1eu is the 10 columns of a.quads, so OffsetU comes to 13; q1ov is the first file's V
    // offset, 0 as it has no OffsetV key.
    s.push_back({ "QuadFile2",
        { { "Name", "b.quads" }, { "OffsetU", "q1eu + 3" }, { "OffsetV", "q1ov" }, { "FlipUAxis", "yes" },
            { "ActivePositions", "2" } } });
    ASSERT_EQ(ProbeUnfoldLoad(writeConfiguration(s).c_str()), 1);
    // Part position 0: only a is active.
    EXPECT_EQ(centreHit(15.0, 25.0), std::make_pair(1, 2));
    // Part position 1: only b (laid over the same space, U flipped, at U offset 13).
    ASSERT_EQ(ProbeUnfoldSetNewPartPosition(1), 1);
    // At x = 15 the unflipped column is 1; flipping the 4 columns makes it 4 - 1 - 1 = 2.
    EXPECT_EQ(centreHit(15.0, 25.0), std::make_pair(13 + 2, 2));
    // x = 95 lies over a.quads only, which is 100 wide but inactive here; b.quads ends at 40, so
    // this is a miss.
    EXPECT_EQ(centreHit(95.0, 25.0), std::make_pair(-1, -1));
}

TEST_F(ProbeUnfoldLoadTest, PartPlacementSections)
{
    init();
    IniSections s = plateConfiguration(1, 1);
    auto placement = [](const char* name, double x) {
        return IniSections::value_type { name,
            { { "TranslationZ", "0" }, { "TranslationY", "0" }, { "TranslationX", std::to_string(x) },
                { "RotationAngleX", "0" }, { "RotationAngleY", "0" }, { "RotationAngleZ", "0" },
                { "RotationOriginZ", "0" }, { "RotationOriginY", "0" }, { "RotationOriginX", "0" } } };
    };
    // One collection with only PartLocalToArmGlobal1: used for every part
    // position of arm position 0.
    s.push_back(placement("PartLocalToArmGlobal1", 1000.0));
    // The three digits are arm position, collection and part position, each from 1.
    s.push_back(placement("PartLocalToArmGlobal212", 2000.0));
    ASSERT_EQ(ProbeUnfoldLoad(writeConfiguration(s).c_str()), 1);
    // The plate is moved by 1000, so x = 1015 is 15 on the plate, column 1.
    EXPECT_EQ(centreHit(1015.0, 15.0), std::make_pair(1, 1));
    ASSERT_EQ(ProbeUnfoldSetNewPartPosition(1), 1);
    EXPECT_EQ(centreHit(1015.0, 15.0), std::make_pair(1, 1));
    // Arm position 1 (second), part position 1 (second): PartLocalToArmGlobal212.
    ASSERT_EQ(ProbeUnfoldSetNewArmPosition(1), 1);
    EXPECT_EQ(centreHit(2015.0, 15.0), std::make_pair(1, 1));
    // Arm position 1, part position 0: no section at all, the identity.
    ASSERT_EQ(ProbeUnfoldSetNewPartPosition(0), 1);
    EXPECT_EQ(centreHit(15.0, 15.0), std::make_pair(1, 1));
    // The same index again does nothing.
    EXPECT_EQ(ProbeUnfoldSetNewArmPosition(1), 1);
}

TEST_F(ProbeUnfoldLoadTest, TwoCollectionsPlacedSeparately)
{
    init();
    IniSections s = toolSections(1, 1, 10.0, 30.0);
    writePlaneQuads("config/setup/a.quads", 10, 5, 10.0);
    s.push_back({ "QuadFile1", { { "Name", "a.quads" } } });
    // q1ev is 5, the V size of the first file, so the second plate's cells follow those of the
    // first instead of sharing them.
    s.push_back({ "QuadFile2", { { "Name", "a.quads" }, { "CollectionIndex", "2" }, { "OffsetV", "q1ev" } } });
    // The middle digit 2 limits this placement to the second collection. Its local point (15, 25)
    // turns to (-25, 15) and then moves to (-25, 515).
    s.push_back({ "PartLocalToArmGlobal121",
        { { "TranslationZ", "0" }, { "TranslationY", "500" }, { "TranslationX", "0" }, { "RotationAngleX", "0" },
            { "RotationAngleY", "0" }, { "RotationAngleZ", "90" }, { "RotationOriginZ", "0" },
            { "RotationOriginY", "0" }, { "RotationOriginX", "0" } } });
    ASSERT_EQ(ProbeUnfoldLoad(writeConfiguration(s).c_str()), 1);
    // The first collection has no placement section and stays where its file puts it.
    EXPECT_EQ(centreHit(15.0, 25.0), std::make_pair(1, 2));
    // The second plate is turned by 90 degrees about z and moved to y = 500:
    // its (u, v) = (1, 2) lies at x = -25, y = 515; its V offset is 5.
    EXPECT_EQ(centreHit(-25.0, 515.0), std::make_pair(1, 5 + 2));
}
