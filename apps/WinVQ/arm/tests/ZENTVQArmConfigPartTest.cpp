/*
 * Runs the calibration of part positions against the simulated arm and checks what it reports and
 * what it writes into the part file. A test writes a part file with part(), scripts touches with
 * addTouch(), loads them with play() and starts the calibration, whose pauses step the arm through
 * the script. Messages and statuses come back through callbacks into lists guarded by g_mutex, and
 * placements are read from the file again. In a section name such as PartLocalToArmGlobal211 the
 * digits are arm position, collection and part position, counted from 1.
 */
#include "ArmTestSupport.h"

#include "IniFileSection.h"
#include "ThreeDimensionalAffineMap.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTFaroArmTesting.h"
#include "ZENTINIFile.h"
#include "ZENTThreadFactoryMFC.h"
#include "ZENTVQArmConfig.h"
#include "ZENTVQArmReportText.h"
#include "ZENTVQConfigIniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace WINVQ_TEST_FILE {

using ZENT::Geometry::ThreeDimensional::AffineMap;
using ZENT::Geometry::ThreeDimensional::Point;
using zentfaroarm::ArmReading;

namespace {

// Guards both lists below: a calibration started on its own thread appends to them while the
// test's thread reads.
std::mutex g_mutex;
std::vector<std::string> g_lines;
std::vector<ArmCalibrationStatus> g_statuses;

void recordLine(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    std::lock_guard lock(g_mutex);
    g_lines.push_back(out);
}

void recordArmMessage(const ZENTString& text, bool clearFirst)
{
    std::string out;
    text.toStdString(out);
    std::lock_guard lock(g_mutex);
    // The clear flag is kept as a prefix in the text, so one list preserves the order of all
    // messages. A message that just clears is stored as "<clear>".
    g_lines.push_back(clearFirst ? "<clear>" + out : out);
}

void recordStatus(const ArmCalibrationStatus& status)
{
    std::lock_guard lock(g_mutex);
    g_statuses.push_back(status);
}

// Ends a recording at its first query, for tests that care about what happens before any point is
// taken or about a cancelled run.
bool alwaysAbort()
{
    return true;
}

ArmReading reading(double x, double y, double z, bool green)
{
    ArmReading r;
    r.position[0] = x;
    r.position[1] = y;
    r.position[2] = z;
    r.firstButton = green;
    return r;
}

// One touch of an arm point: the recorded point lies 1.5 mm along the tip's
// z axis from the reading, so the reading is placed that much below it.
void addTouch(std::vector<ArmReading>& script, double x, double y, double z)
{
    // The button is up in the first reading and down in the second, so each touch is a new press
    // even directly after another one. A touch at (10, 20, 30) is scripted as two readings at z =
    // 28.5.
    script.push_back(reading(x, y, z - 1.5, false));
    script.push_back(reading(x, y, z - 1.5, true));
}

// The closing green press and release.
void addExit(std::vector<ArmReading>& script)
{
    // Runs over whole collections wait for this press once their part positions are done; a script
    // for calibrate() does not need it.
    script.push_back(reading(0, 0, 0, false));
    script.push_back(reading(0, 0, 0, true));
    script.push_back(reading(0, 0, 0, false));
    script.push_back(reading(0, 0, 0, false));
}

// Key numbers count from 0. The points form a right angle in z = 0 with legs of 100 mm, so they
// are not in one line and determine a placement.
const char* const threePoints = "x0=0\ny0=0\nz0=0\nx1=100\ny1=0\nz1=0\nx2=0\ny2=100\nz2=0\n";

class PartCalibrationTest : public ArmDeviceTest {
protected:
    void SetUp() override
    {
        // For the run on a thread of its own.
        m_registry.add<ZENTThreadFactory, ZENTThreadFactoryMFC>();
        m_registry.add<ZENTDebugString, ZENTDebugStringMFC>();
        ArmDeviceTest::SetUp();
        // The lists are global and would otherwise still hold what the test before has recorded.
        std::lock_guard lock(g_mutex);
        g_lines.clear();
        g_statuses.clear();
    }

    void TearDown() override
    {
        // The configuration was handed the address of the fixture's device, so it goes before the
        // base class tears down.
        m_config.reset();
        ArmDeviceTest::TearDown();
    }

    void play(std::vector<ArmReading> script)
    {
        connectInMode(1);
        zentfaroarm::setScript(std::move(script), false);
        // From here on each pause of the calibration takes the next reading. Stepping is turned on
        // last, after the script is in place.
        ArmTestSleeper::reset(true);
    }

    // Writes to the same path each time, so a loop over cases starts each case from its own text
    // and not with sections written by an earlier one. Returns the path in the form the program
    // takes, while nativePath() serves the test's own file access.
    std::string part(const std::string& text)
    {
        std::filesystem::create_directories(nativePath("wizard/part"));
        writeFile("wizard/part/part.qini", text);
        return drivePath("wizard/part/part.qini");
    }

    // The three generic points touched at their places moved by (10, 20, 30).
    static std::vector<ArmReading> movedTouches(double lastY = 100.0)
    {
        // With the default lastY the touches are a pure shift without a turn. A lastY of 50 puts
        // the third touch at (10, 70, 30), halfway along its side.
        std::vector<ArmReading> script;
        addTouch(script, 10, 20, 30);
        addTouch(script, 110, 20, 30);
        addTouch(script, 10, 20 + lastY, 30);
        return script;
    }

    // Collection and part position count from 0 here but from 1 in the file and the messages:
    // calibrate(file, 0, 1) reports "Part position 2." and writes section 112.
    bool calibrate(const std::string& partFile, std::uint32_t collection = 0, std::uint32_t partPosition = 0,
        ArmAbortQuery abort = nullptr)
    {
        // Passed by address, so it has to live until the call below returns.
        const double pitch = 10.0;
        return m_config->calibratePartPosition(partFile, drivePath("tool.tini"), false, m_device.get(), &pitch,
            collection, partPosition, 256, &recordLine, &recordStatus, abort);
    }

    // Hands out a copy, so the caller can read it without the lock. Do not call it while holding
    // g_mutex, which the same thread cannot lock twice.
    static std::vector<std::string> lines()
    {
        std::lock_guard lock(g_mutex);
        return g_lines;
    }

    // Compares whole messages including the line end, so "Acceptable.\n" is not found within
    // "Unacceptable.\n".
    static bool saw(const std::string& line)
    {
        const std::vector<std::string> all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }

    static std::vector<ArmCalibrationStatus> statuses()
    {
        std::lock_guard lock(g_mutex);
        return g_statuses;
    }

    static PartToArmTransform placement(const std::string& partFile, const std::string& section)
    {
        PartToArmTransform transform;
        // An ASSERT cannot be used in a function that returns a value. A section that cannot be
        // read therefore marks the test as failed, but the test goes on with the transform as it
        // stands.
        EXPECT_TRUE(ZENTVQArmConfig::readPartToArmTransform(partFile, section, transform, nullptr)) << section;
        return transform;
    }

    static void expectTranslation(const PartToArmTransform& t, double x, double y, double z)
    {
        // The values come from a fit and have passed through the text of the file, hence a
        // tolerance in place of equality.
        EXPECT_NEAR(x, t.translation.getdX(), 1e-3);
        EXPECT_NEAR(y, t.translation.getdY(), 1e-3);
        EXPECT_NEAR(z, t.translation.getdZ(), 1e-3);
    }

    std::unique_ptr<::ZENTVQArmConfig> m_config = std::make_unique<::ZENTVQArmConfig>();
};

} // namespace

namespace armconfigtests {

// One fixture under two suite names: the first mostly calibrates a single part position, the
// second mostly covers runs over collections and their part positions.
class ZENTVQArmConfigPartCalibration : public PartCalibrationTest { };
class ZENTVQArmConfigCollectionRun : public PartCalibrationTest { };

TEST_F(ZENTVQArmConfigPartCalibration, AGenericPartTouchedByTheArmIsPlacedAndAcceptable)
{
    const std::string file = part(std::string("[QuadFile]\nName=Plate.quads\n[PartCalibrationPoints]\n") + threePoints);
    play(movedTouches());

    ASSERT_TRUE(calibrate(file));

    EXPECT_EQ("Part position 1.\n", lines().front());
    EXPECT_TRUE(saw("Recorded.\n"));
    EXPECT_TRUE(saw("Converged.\n"));
    EXPECT_TRUE(saw("Acceptable.\n"));
    EXPECT_FALSE(saw("Unacceptable.\n"));
    const PartToArmTransform t = placement(file, "PartLocalToArmGlobal111");
    expectTranslation(t, 10, 20, 30);
    EXPECT_NEAR(0.0, t.rotationAngles.getdZ(), 1e-3);
    // Without p keys all points belong to arm position 1, so no section for position 2 may appear.
    EXPECT_FALSE(IniFileSection::getDoesSectionExist(file, "PartLocalToArmGlobal211"));
}

// The type decides before any point is recorded: a stock shape in a
// collection of two meshes is refused, a generic part goes on to recording
// (which the abort query ends at once).
TEST_F(ZENTVQArmConfigPartCalibration, TheTypeIsReadWithoutRegardToCaseAndUnknownTypesAreResolved)
{
    // Both meshes carry collection index 1, which gives the first collection two meshes.
    const std::string twoMeshes = "[QuadFile1]\nName=A.quads\nCollectionIndex=1\n"
                                  "[QuadFile2]\nName=B.quads\nCollectionIndex=1\n";
    // The last two rows use types that name no shape. With three coinciding points the part is
    // refused as a stock shape; with three distinct points it goes on to recording.
    const struct {
        std::string quadFileType;
        std::string points;
        bool refusedAsStockShape;
    } cases[] = {
        { "", threePoints, false },
        { "Type=FULL_SPHERE\n", threePoints, true },
        { "Type=dome\n", threePoints, true },
        { "Type=banana\n", "x0=0\ny0=0\nz0=0\nx1=0\ny1=0\nz1=0\nx2=0\ny2=0\nz2=0\n", true },
        { "Type=unknown\n", threePoints, false },
    };
    for (const auto& c : cases) {
        {
            // The lock must end with this block, because calibrate() reports through recordLine(),
            // which takes the same mutex.
            std::lock_guard lock(g_mutex);
            g_lines.clear();
        }
        const std::string file = part(
            "[QuadFile]\n" + c.quadFileType + "Name=Q.quads\n" + twoMeshes + "[PartCalibrationPoints]\n" + c.points);
        // The result is false in both outcomes, refused or aborted, so the message is what tells
        // them apart.
        EXPECT_FALSE(calibrate(file, 0, 0, &alwaysAbort)) << c.quadFileType;
        EXPECT_EQ(c.refusedAsStockShape, saw("One mesh only.\n")) << c.quadFileType;
        EXPECT_FALSE(IniFileSection::getDoesSectionExist(file, "PartLocalToArmGlobal111")) << c.quadFileType;
    }
}

TEST_F(ZENTVQArmConfigPartCalibration, ChecksOfThePointsSectionFailBeforeRecording)
{
    // Collection index 2 needs [PartCalibrationPoints3]; neither the section without a number nor
    // the one numbered 1 stands in for it. The l keys count points from 0 and their values from 1,
    // so l0=1, l1=2 and l2=3 each tie a point to itself. Of the arm positions, 17 and 0 are out of
    // range, and 2, 1, 3 steps backwards.
    const struct {
        std::string sections;
        std::uint32_t collection;
        std::string message;
    } cases[] = {
        { std::string("[PartCalibrationPoints]\n") + threePoints, 2, "No points section.\n" },
        { std::string("[PartCalibrationPoints1]\n") + threePoints, 2, "No points section.\n" },
        { "[PartCalibrationPoints]\nx0=0\ny0=0\n", 0, "No coordinate.\n" },
        { std::string("[PartCalibrationPoints]\n") + threePoints + "l0=1\n", 0, "Bad line.\n" },
        { std::string("[PartCalibrationPoints]\n") + threePoints + "l2=3\n", 0, "Bad line.\n" },
        { std::string("[PartCalibrationPoints]\n") + threePoints + "l1=2\n", 0, "Bad line.\n" },
        { std::string("[PartCalibrationPoints]\n") + threePoints + "p0=1\np1=1\np2=17\n", 0, "Bad arm point.\n" },
        { std::string("[PartCalibrationPoints]\n") + threePoints + "p0=2\np1=1\np2=3\n", 0, "Bad arm point.\n" },
        { std::string("[PartCalibrationPoints]\n") + threePoints + "p0=0\np1=1\np2=2\n", 0, "Bad arm point.\n" },
    };
    for (const auto& c : cases) {
        {
            std::lock_guard lock(g_mutex);
            g_lines.clear();
        }
        const std::string file = part("[QuadFile1]\nName=A.quads\nCollectionIndex=1\n[QuadFile2]\nName=B.quads\n"
                                      "CollectionIndex=2\n[QuadFile3]\nName=C.quads\nCollectionIndex=3\n"
            + c.sections);
        // No arm is connected and no readings are scripted, since these checks have to fail before
        // the arm is needed.
        EXPECT_FALSE(calibrate(file, c.collection)) << c.sections;
        EXPECT_EQ(c.message, lines().back()) << c.sections;
    }
}

TEST_F(ZENTVQArmConfigPartCalibration, CollectionThreeReadsItsOwnSection)
{
    const std::string file
        = part(std::string("[QuadFile1]\nName=A.quads\nCollectionIndex=1\n[QuadFile2]\nName=B.quads\n"
                           "CollectionIndex=2\n[QuadFile3]\nName=C.quads\nCollectionIndex=3\n"
                           "[PartCalibrationPoints]\nx0=1\n[PartCalibrationPoints3]\n")
            + threePoints);
    play(movedTouches());

    // The section without a number holds a lone x0, so reading it by mistake would fail for want
    // of coordinates.
    ASSERT_TRUE(calibrate(file, 2));
    expectTranslation(placement(file, "PartLocalToArmGlobal131"), 10, 20, 30);
}

TEST_F(ZENTVQArmConfigPartCalibration, ALineKeyMovesThePointToTheNominalDistance)
{
    const std::string file
        = part(std::string("[QuadFile]\nName=Plate.quads\n[PartCalibrationPoints]\n") + threePoints + "l2=1\n");
    // Point 3 is touched halfway along its line from point 1.
    play(movedTouches(50.0));

    // Point 3 is recorded at (10, 70, 30), 50 mm from point 1, while the nominal distance is 100.
    // Moving it out along that line gives (10, 120, 30), which matches the part exactly, so the
    // fit is acceptable.
    ASSERT_TRUE(calibrate(file));
    EXPECT_TRUE(saw("Acceptable.\n"));
    expectTranslation(placement(file, "PartLocalToArmGlobal111"), 10, 20, 30);
}

TEST_F(ZENTVQArmConfigPartCalibration, PointsAtOneArmPositionWriteOneSectionAtTheGivenPartPosition)
{
    const std::string file = part(
        std::string("[QuadFile]\nName=Plate.quads\n[PartCalibrationPoints]\n") + threePoints + "p0=1\np1=1\np2=1\n");
    play(movedTouches());

    ASSERT_TRUE(calibrate(file, 0, 1));
    EXPECT_EQ("Part position 2.\n", lines().front());
    expectTranslation(placement(file, "PartLocalToArmGlobal112"), 10, 20, 30);
    EXPECT_FALSE(IniFileSection::getDoesSectionExist(file, "PartLocalToArmGlobal111"));
    // All p keys name arm position 1, so the one section written is 112.
    EXPECT_FALSE(IniFileSection::getDoesSectionExist(file, "PartLocalToArmGlobal212"));
}

TEST_F(ZENTVQArmConfigPartCalibration, ThreeArmPositionsWriteSectionsMovedByTheMeasuredMoves)
{
    // Points 1 and 2 are taken from arm position 1 and point 3 from position 3. Position 2 has no
    // point of its own, yet the way to 3 leads through it, so both moves are measured.
    const std::string file = part(
        std::string("[QuadFile]\nName=Plate.quads\n[PartCalibrationPoints]\n") + threePoints + "p0=1\np1=1\np2=3\n");
    std::vector<ArmReading> script;
    addTouch(script, 10, 20, 30);
    addTouch(script, 110, 20, 30);
    // A move is measured by touching one reference point before and after it. Here x reads 500 and
    // then 300, so coordinates seen from the new position are smaller by 200.
    addTouch(script, 500, 0, 0); // reference before the move 1 -> 2: shift (200, 0, 0)
    addTouch(script, 300, 0, 0);
    addTouch(script, 0, 500, 0); // reference before the move 2 -> 3: shift (0, 100, 0)
    addTouch(script, 0, 400, 0);
    // Seen from position 1 this point would be (10, 120, 30); after both shifts it reads (-190,
    // 20, 30).
    addTouch(script, 10 - 200, 120 - 100, 30); // point 3 seen from position 3
    play(script);

    ASSERT_TRUE(calibrate(file));
    // Each later section is the one before it less the measured shift: (10, 20, 30), then (-190,
    // 20, 30), then (-190, -80, 30). Position 2 gets its section although no point was taken
    // there.
    expectTranslation(placement(file, "PartLocalToArmGlobal111"), 10, 20, 30);
    expectTranslation(placement(file, "PartLocalToArmGlobal211"), 10 - 200, 20, 30);
    expectTranslation(placement(file, "PartLocalToArmGlobal311"), 10 - 200, 20 - 100, 30);
}

TEST_F(ZENTVQArmConfigPartCalibration, EqualRecordedPointsFail)
{
    const std::string file = part(std::string("[QuadFile]\nName=Plate.quads\n[PartCalibrationPoints]\n") + threePoints);
    std::vector<ArmReading> script;
    for (int i = 0; i < 3; ++i) {
        addTouch(script, 7, 8, 9);
    }
    play(script);

    EXPECT_FALSE(calibrate(file));
    // Three touches at one place determine no placement, so the calibration stops with this
    // message and writes nothing.
    EXPECT_EQ("Identical.\n", lines().back());
    EXPECT_FALSE(IniFileSection::getDoesSectionExist(file, "PartLocalToArmGlobal111"));
}

TEST_F(ZENTVQArmConfigPartCalibration, TheUncertaintyVerdictIsStrictlyBelowOneSquareMillimetre)
{
    EXPECT_TRUE(ZENTVQArmConfig::getIsUncertaintyAcceptable(0.99));
    EXPECT_FALSE(ZENTVQArmConfig::getIsUncertaintyAcceptable(1.0));
    // A comparison with NaN is false, so an uncertainty that could not be computed counts as
    // unacceptable.
    EXPECT_FALSE(ZENTVQArmConfig::getIsUncertaintyAcceptable(std::numeric_limits<double>::quiet_NaN()));
}

TEST_F(ZENTVQArmConfigPartCalibration, AnUnacceptableFitIsReportedAndStillWritten)
{
    const std::string file = part(std::string("[QuadFile]\nName=Plate.quads\n[PartCalibrationPoints]\n") + threePoints);
    std::vector<ArmReading> script;
    addTouch(script, 0, 0, 0);
    addTouch(script, 130, 0, 0); // 30 mm too far
    addTouch(script, 0, 100, 0);
    play(script);

    // The result tells that a placement was found and written, not that it is good; the verdict
    // comes in the messages alone.
    EXPECT_TRUE(calibrate(file));
    EXPECT_TRUE(saw("Unacceptable.\n"));
    EXPECT_TRUE(IniFileSection::getDoesSectionExist(file, "PartLocalToArmGlobal111"));
}

TEST_F(ZENTVQArmConfigPartCalibration, CancellingLeavesThePlacementsAsTheyWere)
{
    const std::string before = std::string("[QuadFile]\nName=Plate.quads\n[PartCalibrationPoints]\n") + threePoints
        + "[PartLocalToArmGlobal111]\nTranslationX=5\n";
    const std::string file = part(before);

    EXPECT_FALSE(calibrate(file, 0, 0, &alwaysAbort));
    // Compares the whole text, so a cancelled calibration may neither alter nor drop the placement
    // already in the file.
    EXPECT_EQ(before, readFile("wizard/part/part.qini"));
}

TEST_F(ZENTVQArmConfigCollectionRun, AStaticCollectionIsCopiedToEveryPartPosition)
{
    const std::string file = part(std::string("[Region]\nNumberOfPartPositions=3\n[QuadFile]\nName=Plate.quads\n"
                                              "[PartCalibrationPoints]\n")
        + threePoints);
    // The collection is not marked moveable, so one set of touches has to serve all three part
    // positions.
    std::vector<ArmReading> script = movedTouches();
    addExit(script);
    play(script);

    const double pitch = 1.0;
    EXPECT_TRUE(m_config->calibrateCollections(
        m_device.get(), pitch, file, drivePath("tool.tini"), false, 0, &recordArmMessage, &recordStatus));

    for (const char* section : { "PartLocalToArmGlobal111", "PartLocalToArmGlobal112", "PartLocalToArmGlobal113" }) {
        expectTranslation(placement(file, section), 10, 20, 30);
    }
    const std::vector<std::string> all = lines();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ("<clear>", all.front());
    EXPECT_EQ("Collection\n\t\tPlate\n", all[1]);
    EXPECT_EQ("Green exits.\n", all.back());
    const std::vector<ArmCalibrationStatus> reports = statuses();
    // Needed before the index size() - 2 below, which would wrap round with fewer than two
    // reports.
    ASSERT_GE(reports.size(), 2u);
    // The run ends with two separate reports: first a reset, then the final one with the result.
    EXPECT_TRUE(reports[reports.size() - 2].reset);
    EXPECT_TRUE(reports.back().finished);
    EXPECT_TRUE(reports.back().succeeded);
}

TEST_F(ZENTVQArmConfigCollectionRun, AMoveableCollectionIsCalibratedAtEachPartPosition)
{
    const std::string file = part(std::string("[Region]\nNumberOfPartPositions=2\n[Collection1]\nMoveable=true\n"
                                              "[QuadFile]\nName=Plate.quads\n[PartCalibrationPoints]\n")
        + threePoints);
    std::vector<ArmReading> script = movedTouches();
    // A moveable collection is touched again for part position 2. These touches lie at the nominal
    // places, so the second placement has no shift.
    addTouch(script, 0, 0, 0);
    addTouch(script, 100, 0, 0);
    addTouch(script, 0, 100, 0);
    addExit(script);
    play(script);

    const double pitch = 1.0;
    EXPECT_TRUE(m_config->calibrateCollections(
        m_device.get(), pitch, file, drivePath("tool.tini"), false, 0, &recordArmMessage, &recordStatus));
    expectTranslation(placement(file, "PartLocalToArmGlobal111"), 10, 20, 30);
    expectTranslation(placement(file, "PartLocalToArmGlobal112"), 0, 0, 0);
}

TEST_F(ZENTVQArmConfigCollectionRun, MissingArmPositionsFollowTheMostMeasuredCollection)
{
    // All sections share one rotation and one rotation origin, so the arm positions differ by
    // translations alone and the expected sums can be done by hand.
    const auto section = [](const std::string& name, double x, double y, double z) {
        return "[" + name + "]\nRotationOriginX=1\nRotationOriginY=2\nRotationOriginZ=3\nRotationAngleX=0\n"
            + "RotationAngleY=0\nRotationAngleZ=90\nTranslationX=" + std::to_string(x)
            + "\nTranslationY=" + std::to_string(y) + "\nTranslationZ=" + std::to_string(z) + "\n";
    };
    const std::string file = part("[QuadFile1]\nName=A.quads\nCollectionIndex=1\n[QuadFile2]\nName=B.quads\n"
                                  "CollectionIndex=2\n"
        + section("PartLocalToArmGlobal111", 0, 0, 0) + section("PartLocalToArmGlobal211", 10, 0, 0)
        + section("PartLocalToArmGlobal311", 10, 5, 0) + section("PartLocalToArmGlobal121", 1, 1, 1));

    ASSERT_TRUE(ZENTVQArmConfig::extendArmPositions(file, &recordLine));

    // Collection 1 has three arm positions and serves as the model. From its position 1 it moves
    // by (10, 0, 0) to position 2 and by (10, 5, 0) to position 3. Added to the (1, 1, 1) of
    // collection 2, this gives (11, 1, 1) and (11, 6, 1).
    expectTranslation(placement(file, "PartLocalToArmGlobal221"), 11, 1, 1);
    expectTranslation(placement(file, "PartLocalToArmGlobal321"), 11, 6, 1);
    // The file holds degrees, while the transform read from it holds radians.
    EXPECT_NEAR(90.0 * M_PI / 180.0, placement(file, "PartLocalToArmGlobal321").rotationAngles.getdZ(), 1e-9);
    EXPECT_EQ("Successfully written section [PartLocalToArmGlobal221] to file part.qini.\n", lines().front());

    // Now every collection has three arm positions: nothing more is written.
    const std::string after = readFile("wizard/part/part.qini");
    {
        std::lock_guard lock(g_mutex);
        g_lines.clear();
    }
    ASSERT_TRUE(ZENTVQArmConfig::extendArmPositions(file, &recordLine));
    EXPECT_EQ(after, readFile("wizard/part/part.qini"));
    EXPECT_TRUE(lines().empty());
}

TEST_F(ZENTVQArmConfigCollectionRun, WithoutAMessageCallbackTheRunFinishesOnce)
{
    const std::string file = part(std::string("[QuadFile]\nName=Plate.quads\n[PartCalibrationPoints]\n") + threePoints);
    std::vector<ArmReading> script = movedTouches();
    addExit(script);
    play(script);

    CalibrationRequest request;
    request.device = m_device.get();
    request.partFile = file;
    request.toolFile = drivePath("tool.tini");
    request.status = &recordStatus;
    // With false the run takes place within this call, so the reports are complete when it
    // returns.
    m_config->startCalibration(request, false);

    const std::vector<ArmCalibrationStatus> reports = statuses();
    // Leaving out the message callback must neither suppress the final report nor cause a second
    // one.
    EXPECT_EQ(1, std::count_if(reports.begin(), reports.end(), [](const auto& s) { return s.finished; }));
    EXPECT_TRUE(reports.back().finished);
    EXPECT_TRUE(reports.back().succeeded);
    EXPECT_TRUE(IniFileSection::getDoesSectionExist(file, "PartLocalToArmGlobal111"));
}

TEST_F(ZENTVQArmConfigCollectionRun, ACancelledRunFailsEveryPartPositionAndEnds)
{
    const std::string file = part(std::string("[Region]\nNumberOfPartPositions=2\n[Collection1]\nMoveable=true\n"
                                              "[QuadFile]\nName=Plate.quads\n[PartCalibrationPoints]\n")
        + threePoints);
    connectInMode(1);

    CalibrationRequest request;
    request.device = m_device.get();
    request.partFile = file;
    request.toolFile = drivePath("tool.tini");
    request.message = &recordArmMessage;
    request.status = &recordStatus;
    request.abortQuery = &alwaysAbort;
    m_config->startCalibration(request, false);

    const std::vector<std::string> all = lines();
    // One failure for each of the two part positions: cancelling the first does not keep the run
    // from trying the second.
    EXPECT_EQ(2, std::count(all.begin(), all.end(), std::string("Collection failed.\n")));
    const std::vector<ArmCalibrationStatus> reports = statuses();
    ASSERT_FALSE(reports.empty());
    // A cancelled run still reports its end, without success; a run stopped by killJob() reports
    // none.
    EXPECT_TRUE(reports.back().finished);
    EXPECT_FALSE(reports.back().succeeded);
}

TEST_F(ZENTVQArmConfigCollectionRun, AStoppedRunReportsNoEnd)
{
    const std::string file = part(std::string("[QuadFile]\nName=Plate.quads\n[PartCalibrationPoints]\n") + threePoints);
    // The green button is never pressed: the run waits for its first point
    // until it is stopped.
    zentfaroarm::setScript({ reading(1, 2, 3, false) }, true);
    connectInMode(1);
    ArmTestSleeper::reset(true);

    CalibrationRequest request;
    request.device = m_device.get();
    request.partFile = file;
    request.toolFile = drivePath("tool.tini");
    request.message = &recordArmMessage;
    request.status = &recordStatus;
    ASSERT_TRUE(m_config->startCalibration(request, true));
    // Waits up to 1000 times 5 ms for the first status, so that the stop meets a run already
    // waiting for its point and not one that has yet to begin.
    for (int i = 0; i < 1000 && statuses().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_config->killJob();

    EXPECT_FALSE(m_config->getIsJobRunning());
    const std::vector<ArmCalibrationStatus> reports = statuses();
    ASSERT_FALSE(reports.empty()) << "the first point's progress";
    // Whoever stops the job must not wait for a finished report, since none arrives.
    EXPECT_EQ(0, std::count_if(reports.begin(), reports.end(), [](const auto& s) { return s.finished; }));
    EXPECT_FALSE(IniFileSection::getDoesSectionExist(file, "PartLocalToArmGlobal111"));
    EXPECT_FALSE(saw("Collection failed.\n"));
}

TEST_F(ZENTVQArmConfigCollectionRun, ARunFailsWhenAnyPartPositionFailed)
{
    const std::string file = part(std::string("[Region]\nNumberOfPartPositions=2\n[Collection1]\nMoveable=true\n"
                                              "[QuadFile]\nName=Plate.quads\n[PartCalibrationPoints]\n")
        + threePoints);
    std::vector<ArmReading> script;
    for (int i = 0; i < 3; ++i) {
        addTouch(script, 7, 8, 9); // part position 1: identical points
    }
    const std::vector<ArmReading> good = movedTouches();
    // The touches for part position 2 follow directly: the failed position has used up its three
    // touches and the run carries on.
    script.insert(script.end(), good.begin(), good.end());
    addExit(script);
    play(script);

    const double pitch = 1.0;
    // One failed part position makes the whole result false, though the placement of the other one
    // is still written and kept.
    EXPECT_FALSE(m_config->calibrateCollections(
        m_device.get(), pitch, file, drivePath("tool.tini"), false, 0, &recordArmMessage, &recordStatus));
    EXPECT_FALSE(IniFileSection::getDoesSectionExist(file, "PartLocalToArmGlobal111"));
    expectTranslation(placement(file, "PartLocalToArmGlobal112"), 10, 20, 30);
    EXPECT_TRUE(saw("Collection failed.\n"));
    const std::vector<ArmCalibrationStatus> reports = statuses();
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(reports.back().finished);
    EXPECT_FALSE(reports.back().succeeded);
}

TEST_F(ZENTVQArmConfigPartCalibration, APlacementReadsBackThroughTheScanConfiguration)
{
    m_registry.add<ZENTINIFile, ZENTINIFile>();
    std::filesystem::create_directories(nativePath("vq3d_settings/parts/01_plate/01_top/01_probeA"));
    std::filesystem::create_directories(nativePath("vq3d_settings/tools/01_probeA"));
    // The tool's folder bears the same name, 01_probeA, as the probe's folder under the part.
    writeFile("vq3d_settings/tools/01_probeA/probeA.tini",
        "[PositionCapture]\r\nDevice = 2DEncoder\r\n[TwoD]\r\npitch = 1\r\n");
    writeFile("vq3d_settings/parts/01_plate/01_top/top.qini",
        std::string("[QuadFile]\nName=Plate.quads\n[PartCalibrationPoints]\n") + threePoints);
    const std::string file = drivePath("vq3d_settings/parts/01_plate/01_top/top.qini");
    // The part lies turned a quarter about z and moved by (10, 20, 30).
    std::vector<ArmReading> script;
    // Local (100, 0, 0) lies at (10, 120, 30) and local (0, 100, 0) at (-90, 20, 30): x has turned
    // onto y and y onto -x, then all is shifted.
    addTouch(script, 10, 20, 30);
    addTouch(script, 10, 120, 30);
    addTouch(script, -90, 20, 30);
    play(script);
    ASSERT_TRUE(calibrate(file));

    {
        // The handle lives in this block so that it is gone before the shared instance is
        // destroyed below.
        ZENTVQConfigIniFile handle;
        handle.load(ZENTVQConfigIniFile::reloadNowName);
        ASSERT_TRUE(handle.load(ZENTString(drivePath("vq3d_settings/parts/01_plate/01_top/01_probeA/probeA.vq2"))));
        EXPECT_TRUE(handle.getHasPartCalibrationPoints());
        AffineMap transform;
        Point origin;
        ASSERT_TRUE(handle.getPartLocalToArmGlobal(0, 0, 0, transform, origin));
        const Point local[3] = { Point(0, 0, 0), Point(100, 0, 0), Point(0, 100, 0) };
        const Point arm[3] = { Point(10, 20, 30), Point(10, 120, 30), Point(-90, 20, 30) };
        for (int i = 0; i < 3; ++i) {
            // The map works on offsets from the rotation origin, so the origin is subtracted
            // before and added again after. Leaving it out would shift the results wherever the
            // origin is not zero.
            const Point mapped = origin + transform(local[i] - origin);
            EXPECT_NEAR(arm[i].getX(), mapped.getX(), 1e-2) << i;
            EXPECT_NEAR(arm[i].getY(), mapped.getY(), 1e-2) << i;
            EXPECT_NEAR(arm[i].getZ(), mapped.getZ(), 1e-2) << i;
        }
    }
    // The loaded configuration is shared, so it is dropped here and cannot reach later tests.
    ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
}

TEST_F(ZENTVQArmConfigPartCalibration, APlaneWritesItsMeshBesideThePartFileAndIsPlacedWithoutAVerdict)
{
    // A plane needs no [PartCalibrationPoints] section: it is placed from the three touches
    // themselves.
    const std::string file = part("[QuadFile]\nType=Plane\nName=Plate.quads\n");
    std::vector<ArmReading> script;
    addTouch(script, 100, 0, 0);
    addTouch(script, 200, 0, 0);
    addTouch(script, 150, 100, 0);
    play(script);

    ASSERT_TRUE(calibrate(file));
    EXPECT_TRUE(std::filesystem::exists(nativePath("wizard/part/Plate.quads")));
    EXPECT_TRUE(saw("Shape.\n"));
    EXPECT_TRUE(saw("Converged.\n"));
    // There are no nominal points to compare with, so neither verdict may appear, although the fit
    // converges.
    EXPECT_FALSE(saw("Acceptable.\n"));
    EXPECT_FALSE(saw("Unacceptable.\n"));
    EXPECT_TRUE(IniFileSection::getDoesSectionExist(file, "PartLocalToArmGlobal111"));
}

// Collection 11 at arm position 1 spells the same section as collection 1
// at arm position 11, so its placement cannot be written.
TEST_F(ZENTVQArmConfigPartCalibration, APlacementThatCannotBeWrittenFailsTheCalibration)
{
    const std::string file
        = part(std::string("[QuadFile]\nName=Plate.quads\n[PartCalibrationPoints11]\n") + threePoints);
    play(movedTouches());

    // Index 10 is collection 11, so the name would be 1, 11, 1 run together as 1111, the same as
    // 11, 1, 1. The points are read and touched as usual, and the failure comes at the writing.
    EXPECT_FALSE(calibrate(file, 10));
    const std::vector<std::string> all = lines();
    EXPECT_EQ(1, std::count(all.begin(), all.end(), std::string("Write failed.\n")));
    EXPECT_EQ("Write failed.\n", all.back());
    EXPECT_FALSE(IniFileSection::getDoesSectionExist(file, "PartLocalToArmGlobal1111"));
}

} // namespace armconfigtests

} // namespace WINVQ_TEST_FILE
