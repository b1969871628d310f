#include "ArmTestSupport.h"

#include "ProbeUnfold.h"
#include "RectMesh.h"
#include "TwoDimensional.h"
#include "WinVQFixtureSystemINI.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTFaroArmTesting.h"
#include "ZENTThreadFactoryMFC.h"
#include "ZENTVQArmConfig.h"
#include "ZENTVQSystemINIFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using zentfaroarm::ArmReading;

namespace {

// What the job's callbacks saw, and how its cancel query answers.
struct Seen {
    std::mutex mutex;
    std::vector<std::pair<std::string, bool>> messages;
    // The library's accept mode at each message.
    std::vector<int> acceptModes;
    int finished = 0;
    int abortQueries = 0;
    // The cancel query answers true from this call on (from 1); 0 never.
    int cancelAt = 0;
    // Each cancel query first moves the arm to its next reading.
    bool stepOnQuery = false;
};

Seen g_seen;

void recordJobMessage(const ZENTString& text, bool clearFirst)
{
    std::string out;
    text.toStdString(out);
    std::lock_guard lock(g_seen.mutex);
    g_seen.messages.emplace_back(out, clearFirst);
    g_seen.acceptModes.push_back(ProbeUnfoldGetAScanAcceptMode());
}

void recordFinished()
{
    std::lock_guard lock(g_seen.mutex);
    ++g_seen.finished;
}

bool cancelQuery()
{
    bool step = false;
    bool cancel = false;
    {
        std::lock_guard lock(g_seen.mutex);
        ++g_seen.abortQueries;
        step = g_seen.stepOnQuery;
        cancel = g_seen.cancelAt != 0 && g_seen.abortQueries >= g_seen.cancelAt;
    }
    if (step && !cancel) {
        zentfaroarm::step();
    }
    return cancel;
}

// The probe's centre at (x, y, 20 mm) above the plate, beam straight down.
ArmReading probeAt(double x, double y, bool first = false, bool second = false)
{
    ArmReading r;
    r.position[0] = x;
    r.position[1] = y;
    r.position[2] = 20.0;
    r.firstButton = first;
    r.secondButton = second;
    return r;
}

using Lines = std::vector<std::pair<std::string, bool>>;

// The part's figures as the fixture's labels show them for the plate.
const std::string plateFigures = "Pitch 10.00mm, min 10.00mm, max 10.00mm.\nArea 0.05m^2. Extents (100,5).\n\n";

class LiveTest : public ArmDeviceTest {
protected:
    void SetUp() override
    {
        m_registry.add<ZENTThreadFactory, ZENTThreadFactoryMFC>();
        m_registry.add<ZENTDebugString, ZENTDebugStringMFC>();
        ArmDeviceTest::SetUp();
        std::lock_guard lock(g_seen.mutex);
        g_seen.messages.clear();
        g_seen.acceptModes.clear();
        g_seen.finished = 0;
        g_seen.abortQueries = 0;
        g_seen.cancelAt = 0;
        g_seen.stepOnQuery = false;
    }

    void TearDown() override
    {
        m_config.reset();
        if (m_libraryStarted) {
            ProbeUnfoldUninit();
        }
        WinVQTest::installFixtureSystemINI();
        ArmDeviceTest::TearDown();
    }

    static Lines jobMessages()
    {
        std::lock_guard lock(g_seen.mutex);
        return g_seen.messages;
    }
    static int finishedCount()
    {
        std::lock_guard lock(g_seen.mutex);
        return g_seen.finished;
    }
    static void cancelAtQuery(int n, bool stepOnQuery)
    {
        std::lock_guard lock(g_seen.mutex);
        g_seen.cancelAt = n;
        g_seen.stepOnQuery = stepOnQuery;
    }
    static void setLabel(const char* key, const char* text)
    {
        ZENTVQSystemINIFile::getInstance()->setString(
            ZENTString(u"EnglishMessageBoxText"), ZENTString(key), ZENTString(text));
    }

    ArmJobRequest armRequest()
    {
        ArmJobRequest r;
        r.device = m_device.get();
        r.message = &recordJobMessage;
        r.finished = &recordFinished;
        r.abortQuery = &cancelQuery;
        return r;
    }

    PartTestRequest partRequest(std::uint32_t numberOfElements)
    {
        PartTestRequest r;
        r.device = m_device.get();
        r.message = &recordJobMessage;
        r.finished = &recordFinished;
        r.abortQuery = &cancelQuery;
        r.numberOfElements = numberOfElements;
        r.partFile = m_configuration;
        return r;
    }

    // A flat plate of 100 x 5 quads of 10 mm in z = 0 (u along +x, v along
    // +y) and a probe of `elements` elements 10 mm apart along the tip's x
    // axis, beam down -z, in one scan configuration loaded into the mapping
    // library (which takes its readings from the fixture's device).
    void loadPlate(int elements, int aperture)
    {
        ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh mesh;
        ZENT::Geometry::TwoDimensional::Vector<double> size;
        size.setdU(1000.0);
        size.setdV(50.0);
        ASSERT_TRUE(mesh.setAsPlane(size, 10.0, false, 1000));
        std::filesystem::create_directories(nativePath("part"));
        mesh.save(nativePath("part/plate.quads").c_str());
        writeFile("part/scan.ini",
            "[Probe]\nApertureSize=" + std::to_string(aperture) + "\nNumberOfElements=" + std::to_string(elements)
                + "\nElementPitch=10.0\n"
                  "[ArmLocalTipToActiveLocalCentre]\nRotationAngleZ=0\nRotationAngleY=0\nRotationAngleX=180\n"
                  "TranslationZ=0\nTranslationY=0\nTranslationX=0\n"
                  "[ProbeThresholds]\nMaximumDistance=30.0\nMinimumAngle=45\n"
                  "[QuadFile1]\nName=plate.quads\n");
        m_configuration = drivePath("part/scan.ini");
        ASSERT_EQ(1, ProbeUnfoldInit(3, m_device.get(), nullptr));
        m_libraryStarted = true;
        ASSERT_EQ(1, ProbeUnfoldLoad(m_configuration.c_str()));
    }

    // The arm in polled mode showing the first scripted reading; each cancel
    // query moves it on.
    void startScript(const std::vector<ArmReading>& readings)
    {
        zentfaroarm::setScript(readings, false);
        connectInMode(1);
        ASSERT_TRUE(zentfaroarm::step());
        cancelAtQuery(0, true);
    }

    std::unique_ptr<::ZENTVQArmConfig> m_config = std::make_unique<::ZENTVQArmConfig>();
    std::string m_configuration;
    bool m_libraryStarted = false;
};

} // namespace

namespace livetests {

class ZENTVQArmConfigLiveTests : public LiveTest { };

TEST_F(ZENTVQArmConfigLiveTests, TheArmTestShowsEachReadingUntilTheFirstButton)
{
    ArmReading tilted = probeAt(1.0, -2.5, false, true);
    tilted.angles[1] = 90.0;
    zentfaroarm::setScript({ probeAt(100.0, 200.0, false), tilted, probeAt(3.0, 4.0, true) }, false);
    connectInMode(1);
    // Every pause moves the arm on by one reading.
    ArmTestSleeper::reset(true);
    EXPECT_TRUE(m_config->startArmTest(armRequest(), false));

    const Lines expected = {
        { "", true },
        { "Pos.: (100.00, 200.00, 20.00). Dir.: (0.00, 0.00, 1.00).\nGreen ends.\n", true },
        // The second button does not end the test.
        { "Pos.: (1.00, -2.50, 20.00). Dir.: (0.00, -1.00, 0.00).\nGreen ends.\n", true },
        { "Pos.: (3.00, 4.00, 20.00). Dir.: (0.00, 0.00, 1.00).\nGreen ends.\n", true },
        { "", true },
    };
    EXPECT_EQ(expected, jobMessages());
    EXPECT_EQ(1, finishedCount());
    // Ended within the pass of the button: one pause per reading, 100 ms each.
    EXPECT_EQ(std::vector<std::uint32_t>(3, 100), ArmTestSleeper::getSleeps());
}

TEST_F(ZENTVQArmConfigLiveTests, TheArmTestWithoutReadingsShowsZerosUntilCancelled)
{
    ZENTVQFaroArm3DPositionDevice::setRecordEventTimeout(10);
    connectInMode(1);
    cancelAtQuery(2, false);
    // A label is shown as written, whatever it holds.
    setLabel("ThreeDTestQuitMessage", "%s%n%d quit");
    m_config->startArmTest(armRequest(), false);

    const std::string zeros = "Pos.: (0.00, 0.00, 0.00). Dir.: (0.00, 0.00, 0.00).\n%s%n%d quit\n";
    EXPECT_EQ((Lines { { "", true }, { zeros, true }, { zeros, true }, { "", true } }), jobMessages());
    EXPECT_EQ(1, finishedCount());
}

TEST_F(ZENTVQArmConfigLiveTests, ThePartTestShowsTheCentreElementsCellOrThatThePartIsNotFound)
{
    loadPlate(4, 1);
    ASSERT_EQ(1, ProbeUnfoldSetAScanAcceptMode(1));
    // Over the plate's row v = 2, then off the plate with the second button,
    // then over it again with the first.
    startScript({ probeAt(25.0, 25.0), probeAt(2000.0, 25.0, false, true), probeAt(45.0, 25.0, true) });
    EXPECT_TRUE(m_config->startPartTest(partRequest(4), false));

    const std::string quit = ".\n\nGreen ends.\n";
    const Lines expected = {
        { "", true },
        { plateFigures + "At (2, 2).\nDistance 20.00mm. Angle 0.00 deg" + quit, true },
        { plateFigures + "Off the part" + quit, true },
        { plateFigures + "At (4, 2).\nDistance 20.00mm. Angle 0.00 deg" + quit, true },
        { "", true },
    };
    EXPECT_EQ(expected, jobMessages());
    EXPECT_EQ(1, finishedCount());
    {
        std::lock_guard lock(g_seen.mutex);
        EXPECT_EQ(2, g_seen.abortQueries) << "asked after the button, in the passes it did not end";
        EXPECT_EQ(std::vector<int>(5, 2), g_seen.acceptModes) << "accept mode 2 while the test runs";
    }
    EXPECT_EQ(1, ProbeUnfoldGetAScanAcceptMode()) << "and the earlier one afterwards";
    EXPECT_EQ(1, m_device->getMachineMode());
}

TEST_F(ZENTVQArmConfigLiveTests, TheCentreIsElementHalfTheElementCount)
{
    loadPlate(64, 1);
    const struct {
        std::uint32_t numberOfElements;
        const char* cell;
    } cases[] = {
        { 1, "At (0, 2)." },
        { 64, "At (32, 2)." },
        { 2, "At (1, 2)." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numberOfElements);
        {
            std::lock_guard lock(g_seen.mutex);
            g_seen.messages.clear();
        }
        // Elements 10 mm apart, element 32 under the tip at x = 325.
        zentfaroarm::setScript({ probeAt(325.0, 25.0, true) }, false);
        m_device->setMachineMode(0);
        connectInMode(1);
        ASSERT_TRUE(zentfaroarm::step());
        m_config->startPartTest(partRequest(c.numberOfElements), false);
        const Lines messages = jobMessages();
        ASSERT_EQ(3u, messages.size());
        EXPECT_EQ(plateFigures + c.cell + "\nDistance 20.00mm. Angle 0.00 deg.\n\nGreen ends.\n", messages[1].first);
    }
}

TEST_F(ZENTVQArmConfigLiveTests, ACentreElementTheLibraryDidNotWriteIsNotOverThePart)
{
    // A sliding aperture of 3 over 4 elements gives 2 element positions:
    // entry 2, the centre of 4 elements, is never written.
    loadPlate(4, 3);
    startScript({ probeAt(25.0, 25.0), probeAt(45.0, 25.0, true) });
    m_config->startPartTest(partRequest(4), false);
    const Lines messages = jobMessages();
    ASSERT_EQ(4u, messages.size());
    EXPECT_EQ(plateFigures + "Off the part.\n\nGreen ends.\n", messages[1].first);
    EXPECT_EQ(messages[1], messages[2]);

    // Element 1 of the same run is over the part.
    {
        std::lock_guard lock(g_seen.mutex);
        g_seen.messages.clear();
    }
    startScript({ probeAt(25.0, 25.0, true) });
    m_config->startPartTest(partRequest(2), false);
    ASSERT_EQ(3u, jobMessages().size());
    EXPECT_EQ(plateFigures + "At (2, 2).\nDistance 20.00mm. Angle 0.00 deg.\n\nGreen ends.\n", jobMessages()[1].first);
}

TEST_F(ZENTVQArmConfigLiveTests, LabelsAreShownAsWrittenAndAnUnreadablePartShowsZeros)
{
    loadPlate(4, 1);
    setLabel("ExpectedPitch", "%s%s%s ");
    setLabel("PartNotFound", "100% %n off");
    setLabel("ThreeDTestQuitMessage", "%d%f%S");
    startScript({ probeAt(2000.0, 25.0, true) });
    PartTestRequest request = partRequest(4);
    request.partFile = drivePath("part/missing.ini");
    m_config->startPartTest(request, false);

    const Lines messages = jobMessages();
    ASSERT_EQ(3u, messages.size());
    EXPECT_EQ("%s%s%s 0.00mm, min 0.00mm, max 0.00mm.\nArea 0.00m^2. Extents (0,0).\n\n100% %n off.\n\n%d%f%S\n",
        messages[1].first);
    EXPECT_EQ(1, finishedCount());
}

TEST_F(ZENTVQArmConfigLiveTests, AnArmTestOnItsOwnThreadStopsWhenKilled)
{
    // No button ever: the test runs until the job is stopped.
    zentfaroarm::setScript({ probeAt(1.0, 2.0) }, true);
    connectInMode(1);
    ArmTestSleeper::reset(true);
    ASSERT_TRUE(m_config->startArmTest(armRequest(), true));
    for (int i = 0; i < 1000 && jobMessages().size() < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_config->killJob();
    EXPECT_FALSE(m_config->getIsJobRunning());
    EXPECT_EQ(0, finishedCount()) << "a stopped job reports nothing more";
    const Lines messages = jobMessages();
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ("Pos.: (1.00, 2.00, 20.00). Dir.: (0.00, 0.00, 1.00).\nGreen ends.\n", messages.back().first);
}

} // namespace livetests

namespace livetests {

TEST_F(ZENTVQArmConfigLiveTests, AStoppedPartTestStillPutsTheAcceptModeBack)
{
    loadPlate(4, 1);
    ASSERT_EQ(1, ProbeUnfoldSetAScanAcceptMode(1));
    // Over the part, no button ever: the test runs until the job is stopped.
    zentfaroarm::setScript({ probeAt(25.0, 25.0) }, true);
    connectInMode(1);
    ASSERT_TRUE(zentfaroarm::step());
    cancelAtQuery(0, true);
    ASSERT_TRUE(m_config->startPartTest(partRequest(4), true));
    for (int i = 0; i < 1000 && jobMessages().size() < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_config->killJob();
    EXPECT_FALSE(m_config->getIsJobRunning());
    EXPECT_EQ(0, finishedCount());
    EXPECT_EQ(1, ProbeUnfoldGetAScanAcceptMode());
    const Lines messages = jobMessages();
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(plateFigures + "At (2, 2).\nDistance 20.00mm. Angle 0.00 deg.\n\nGreen ends.\n", messages.back().first);
}

} // namespace livetests
