/*
 * Drives the arm worker's psi calibration and its job control against a scripted, simulated arm.
 * Each test scripts readings, starts a job through a request of plain callback functions, and
 * checks what they recorded in the global g_seen, along with the stored delta and the recorded
 * sleeps. A job may run on the caller's thread or its own, so g_seen is read and written under its
 * mutex. Tests that must catch a job in mid-wait close a gate inside the cancel query before the
 * start, wait until the job stands there, and open it again to let the job go on.
 */
#include "ArmTestSupport.h"

#include "IniFileSection.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTFaroArmBlock.h"
#include "ZENTFaroArmTesting.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTThreadFactoryMFC.h"
#include "ZENTVQArmConfig.h"
#include "ZENTVQArmSectionNames.h"
#include "ZENTVQWizardUtilities.h"

#include "OutsidePath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

namespace WINVQ_TEST_FILE {

using zentfaroarm::ArmReading;

namespace {

// What the job's callbacks saw; the job calls them on its own thread.
struct Seen {
    // Guards the other fields. The job's thread and the test's thread both touch them.
    std::mutex mutex;
    // Signalled when a job finishes, when a job reaches the gate and when the gate opens. Waiters
    // share it, so each one tests its own condition and the signal goes to all of them.
    std::condition_variable changed;
    std::vector<std::pair<std::string, bool>> messages;
    // Counts up over a whole test, so a test with several jobs waits for or compares the running
    // total.
    int finished = 0;
    int otherFinished = 0;
    // The gate: while closed, the operator's cancel query waits in it.
    bool gateClosed = false;
    bool waitingAtGate = false;
};

Seen g_seen;

void recordJobMessage(const ZENTString& text, bool clearFirst)
{
    std::string out;
    text.toStdString(out);
    std::lock_guard lock(g_seen.mutex);
    g_seen.messages.emplace_back(out, clearFirst);
}

void recordFinished()
{
    std::lock_guard lock(g_seen.mutex);
    ++g_seen.finished;
    g_seen.changed.notify_all();
}

// Counts without a signal, since no test waits for this callback; the one that uses it expects
// zero.
void recordOtherFinished()
{
    std::lock_guard lock(g_seen.mutex);
    ++g_seen.otherFinished;
}

// Never asks for a cancel, but serves as the point where a test can hold the job. The wait
// releases the mutex, so the test can still read messages and open the gate while the job stands
// here. waitingAtGate is set before the signal, so waitAtGate finds it true on waking.
bool neverCancel()
{
    std::unique_lock lock(g_seen.mutex);
    if (g_seen.gateClosed) {
        g_seen.waitingAtGate = true;
        g_seen.changed.notify_all();
        g_seen.changed.wait(lock, [] { return !g_seen.gateClosed; });
        g_seen.waitingAtGate = false;
    }
    return false;
}

ArmReading armReading(double psiDegrees, bool first, bool second)
{
    ArmReading r;
    r.angles[0] = 5.0;
    r.angles[1] = 10.0;
    r.angles[2] = psiDegrees;
    r.firstButton = first;
    r.secondButton = second;
    return r;
}

// About 14.3239 degrees. The scripts take psi in degrees while the stored delta is in radians, so
// this reading gives a delta of -0.25.
const double psiOfAQuarterRadian = 0.25 * 180.0 / 3.14159265358979323846;

// What a calibration shows before it waits for a button. The flag is the callback's clearFirst:
// the first two entries replace the text, the others add to it. Tests compare the whole list, so
// order and flags count too.
const std::vector<std::pair<std::string, bool>> instructions = {
    { "", true },
    { "Attach the block.\n", true },
    { "Lay it flat.\n", false },
    { "Point its end at the arm.\n", false },
    { "Green: ready. Red: abort.\n", false },
};

// Exposes the job code, so that any code can be run.
class TestArmConfig : public ::ZENTVQArmConfig {
public:
    using ::ZENTVQArmConfig::setJob;
};

class ArmConfigTest : public ArmDeviceTest {
protected:
    void SetUp() override
    {
        m_registry.add<ZENTThreadFactory, ZENTThreadFactoryMFC>();
        m_registry.add<ZENTDebugString, ZENTDebugStringMFC>();
        ArmDeviceTest::SetUp();
        // g_seen outlives each test, so leftovers of the previous one must go before a job starts.
        std::lock_guard lock(g_seen.mutex);
        g_seen.messages.clear();
        g_seen.finished = 0;
        g_seen.otherFinished = 0;
        g_seen.gateClosed = false;
        g_seen.waitingAtGate = false;
    }

    // The order matters. A job still held at the gate could not end, and destroying the worker
    // waits for its job, so the gate opens first. The worker then goes before the base fixture is
    // torn down, because its request holds a plain pointer to the device.
    void TearDown() override
    {
        openGate();
        m_config.reset();
        ArmDeviceTest::TearDown();
    }

    ArmJobRequest request()
    {
        ArmJobRequest r;
        r.device = m_device.get();
        r.message = &recordJobMessage;
        r.finished = &recordFinished;
        r.abortQuery = &neverCancel;
        return r;
    }

    static std::vector<std::pair<std::string, bool>> jobMessages()
    {
        std::lock_guard lock(g_seen.mutex);
        return g_seen.messages;
    }
    static int finishedCount()
    {
        std::lock_guard lock(g_seen.mutex);
        return g_seen.finished;
    }
    static void closeGate()
    {
        std::lock_guard lock(g_seen.mutex);
        g_seen.gateClosed = true;
    }
    static void openGate()
    {
        std::lock_guard lock(g_seen.mutex);
        g_seen.gateClosed = false;
        g_seen.changed.notify_all();
    }
    // True once the job waits in the gate (bounded).
    static bool waitAtGate()
    {
        std::unique_lock lock(g_seen.mutex);
        // The predicate looks at the flag and not just at the signal, so a job that got to the
        // gate before this call is noticed as well.
        return g_seen.changed.wait_for(lock, std::chrono::seconds(10), [] { return g_seen.waitingAtGate; });
    }
    static bool waitForFinished(int count)
    {
        std::unique_lock lock(g_seen.mutex);
        return g_seen.changed.wait_for(lock, std::chrono::seconds(10), [&] { return g_seen.finished >= count; });
    }
    // Polls for at most about 10 s (1000 times 10 ms). It is needed after waitForFinished because
    // the finished callback comes from the job itself, so the worker can still count as running
    // when that wait returns.
    bool waitForJobEnd()
    {
        for (int i = 0; i < 1000 && m_config->getIsJobRunning(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return !m_config->getIsJobRunning();
    }

    // The psi delta stored for identifier; NaN when there is none.
    double storedDelta(const std::string& identifier)
    {
        try {
            return IniFileSection(armConfigurationFile(), "ArmPsiDeltas", false).getDouble(identifier.c_str());
        } catch (IniFileSection::IniFileException* exception) {
            // The exception is thrown as a pointer, so the catcher has to delete it.
            delete exception;
            // NaN equals nothing, itself included, so a test for a missing key must use
            // std::isnan.
            return std::nan("");
        }
    }

    std::string nativeArmConfigurationFile()
    {
        return outside::path::toNative(armConfigurationFile(), outside::path::PathUse::Create).value_or("");
    }

    // Starts the psi job on its own thread over an arm that never shows a
    // button, and returns once the job's cancel query waits in the gate.
    bool startJobWaitingForTheGreenButton()
    {
        zentfaroarm::setScript({ armReading(0.0, false, false) }, true);
        ArmTestSleeper::reset(true);
        // Closed before the start, so that the job cannot slip through its first cancel query. If
        // the start fails, the && skips the wait at the gate.
        closeGate();
        return m_config->startPsiCalibration(request(), true) && waitAtGate();
    }

    // Runs stop on another thread (it waits for the job), lets it ask for
    // the stop before the poll in progress goes on, then opens the gate.
    template <typename Stop> static void stopWhileAtTheGate(Stop stop)
    {
        // Stop blocks until the job ends, and the job is held at the gate. Called on the test's
        // own thread it would never return, as nobody would be left to open the gate.
        std::thread stopper(stop);
        // Gives the other thread time to place its stop request. Nothing signals that moment, so
        // this relies on 200 ms being enough.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        openGate();
        stopper.join();
    }

    // Released, then pressed at the given psi, over and over.
    static void scriptPress(double psiDegrees)
    {
        zentfaroarm::setScript({ armReading(psiDegrees, false, false), armReading(psiDegrees, true, false) }, true);
        ArmTestSleeper::reset(true);
    }

    std::unique_ptr<TestArmConfig> m_config = std::make_unique<TestArmConfig>();
};

} // namespace

// The fixtures carry the suite names; inside this namespace ZENTVQArmConfig
// means the fixture, and ::ZENTVQArmConfig the worker.
namespace armconfigtests {

class ZENTVQArmConfig : public ArmConfigTest { };
class ZENTVQArmConfigPsi : public ArmConfigTest { };

TEST_F(ZENTVQArmConfigPsi, AQuarterRadianStoresItsNegationAndShowsItInDegrees)
{
    scriptPress(psiOfAQuarterRadian);
    EXPECT_TRUE(m_config->init());
    EXPECT_TRUE(m_config->startPsiCalibration(request(), false));

    // An exact comparison: the delta must survive both the change from degrees and the trip
    // through the file.
    EXPECT_EQ(-0.25, storedDelta("C010001simulatedarm"));
    std::vector<std::pair<std::string, bool>> expected = instructions;
    expected.emplace_back("Delta psi of -14.3239 degrees recorded successfully.\n", true);
    expected.emplace_back("System will quit the mode automatically without press button. \nPlease wait ...\n", false);
    EXPECT_EQ(expected, jobMessages());
    EXPECT_EQ(1, finishedCount());
    EXPECT_FALSE(m_device->getIsConnected()) << "disconnected after recording";

    // The settling second and the closing four, in short slices.
    std::uint32_t slept = 0;
    for (const std::uint32_t ms : ArmTestSleeper::getSleeps()) {
        EXPECT_LE(ms, 100u);
        slept += ms;
    }
    // 1000 ms to settle, 4000 ms at the close and two polls of 100 ms, one seeing the button
    // released and one seeing it pressed: 5200 ms in all.
    EXPECT_EQ(5000u + 2 * 100u, slept) << "two polls of the button wait";

    // The device applies the new delta at its next connect.
    ASSERT_TRUE(m_device->connect(nullptr));
    EXPECT_NEAR(-0.25, getFaroArmBlock().psiDelta, 1e-9);
}

TEST_F(ZENTVQArmConfigPsi, ASecondCalibrationReplacesTheKeyAndAnotherArmAddsItsOwn)
{
    scriptPress(10.0);
    m_config->startPsiCalibration(request(), false);
    scriptPress(psiOfAQuarterRadian);
    m_config->startPsiCalibration(request(), false);
    // A successful calibration disconnects the device, so the next job connects again and meets
    // the new name. The space is dropped in the key, giving P77other.
    zentfaroarm::setInformationText("P77 other");
    // -0.5 rad in degrees, stored negated as 0.5.
    scriptPress(-psiOfAQuarterRadian * 2.0);
    m_config->startPsiCalibration(request(), false);

    EXPECT_EQ(-0.25, storedDelta("C010001simulatedarm"));
    EXPECT_EQ(0.5, storedDelta("P77other"));
    std::ifstream in(nativeArmConfigurationFile());
    std::stringstream contents;
    contents << in.rdbuf();
    const std::string file = contents.str();
    // Counts the key in the raw text, because reading the value back would not reveal a second
    // line with the same key. The 10 degree run must have been overwritten, not followed by
    // another entry.
    EXPECT_EQ(1u, [&] {
        std::size_t n = 0;
        for (std::size_t at = file.find("C010001simulatedarm="); at != std::string::npos;
             at = file.find("C010001simulatedarm=", at + 1)) {
            ++n;
        }
        return n;
    }()) << file;
    EXPECT_EQ(3, finishedCount());
}

TEST_F(ZENTVQArmConfigPsi, BeforeAFirstOpenTheIdentifierIsEmptyAndSoIsTheKey)
{
    EXPECT_EQ("", m_device->getArmIdentifier());
    // An arm that names itself with nothing usable keeps the empty identifier.
    zentfaroarm::setInformationText("--- ---");
    scriptPress(psiOfAQuarterRadian);
    m_config->startPsiCalibration(request(), false);
    EXPECT_EQ("", m_device->getArmIdentifier());
    EXPECT_EQ(-0.25, storedDelta(""));
}

// The second button ends the wait. Unlike a success this adds no message and leaves the device
// connected, yet the finished callback still comes, which sets it apart from a killed job.
TEST_F(ZENTVQArmConfigPsi, ARedButtonEndingWritesNothingAndStillFinishes)
{
    zentfaroarm::setScript({ armReading(30.0, false, true) }, true);
    ArmTestSleeper::reset(true);
    m_config->startPsiCalibration(request(), false);

    EXPECT_TRUE(std::isnan(storedDelta("C010001simulatedarm")));
    EXPECT_EQ(instructions, jobMessages());
    EXPECT_EQ(1, finishedCount());
    EXPECT_TRUE(m_device->getIsConnected()) << "left connected in machine mode 1";
    EXPECT_EQ(1, m_device->getMachineMode());
}

TEST_F(ZENTVQArmConfig, AJobOnTheCallersThreadEndsBeforeTheStartReturns)
{
    scriptPress(0.0);
    EXPECT_TRUE(m_config->startPsiCalibration(request(), false));
    EXPECT_EQ(1, finishedCount());
    EXPECT_FALSE(m_config->getIsJobRunning());
}

TEST_F(ZENTVQArmConfig, AJobOnItsOwnThreadRunsToItsEnd)
{
    scriptPress(0.0);
    EXPECT_TRUE(m_config->startPsiCalibration(request(), true));
    ASSERT_TRUE(waitForFinished(1));
    ASSERT_TRUE(waitForJobEnd());
    // Read after the job has ended, so the file is complete. A negated zero would pass too, since
    // -0.0 equals 0.0.
    EXPECT_EQ(0.0, storedDelta("C010001simulatedarm"));
}

TEST_F(ZENTVQArmConfig, KillJobStopsTheButtonWaitWithinOnePollAndReportsNothing)
{
    ASSERT_TRUE(startJobWaitingForTheGreenButton());
    // Stable while it is read: the job is held in its cancel query and cannot sleep.
    const std::size_t sleepsBefore = ArmTestSleeper::getSleeps().size();
    stopWhileAtTheGate([this] { m_config->killJob(); });

    EXPECT_FALSE(m_config->getIsJobRunning());
    EXPECT_EQ(sleepsBefore + 1, ArmTestSleeper::getSleeps().size()) << "one more poll, then the wait ends";
    // A killed job does not call finished, so whoever kills it must not wait for that callback.
    EXPECT_EQ(0, finishedCount());
    EXPECT_EQ(instructions, jobMessages()) << "nothing after the stop";

    // Nothing is left locked: the device and the worker take the next job.
    scriptPress(0.0);
    EXPECT_TRUE(m_config->startPsiCalibration(request(), false));
    EXPECT_EQ(1, finishedCount());
}

TEST_F(ZENTVQArmConfig, DestroyingTheWorkerStopsItsRunningJobFirst)
{
    ASSERT_TRUE(startJobWaitingForTheGreenButton());
    // m_config is null afterwards. The checks below use g_seen alone, and the reset in TearDown
    // does nothing on a null pointer.
    stopWhileAtTheGate([this] { m_config.reset(); });
    // The job ended before the object went (the address sanitizer would
    // see the job use it otherwise) and reported nothing.
    EXPECT_EQ(0, finishedCount());
    EXPECT_EQ(instructions, jobMessages());
}

// Neither an early nor a late kill may leave a trace: the job started after the first one still
// runs to its end, and the second finds it already over and changes nothing.
TEST_F(ZENTVQArmConfig, KillJobBeforeAnyStartStopsNothing)
{
    m_config->killJob();
    scriptPress(0.0);
    m_config->startPsiCalibration(request(), false);
    m_config->killJob();
    EXPECT_EQ(1, finishedCount());
}

TEST_F(ZENTVQArmConfig, AStartWhileAJobRunsIsRefusedAndLogged)
{
    scriptPress(0.0);
    closeGate();
    ASSERT_TRUE(m_config->startPsiCalibration(request(), true));
    ASSERT_TRUE(waitAtGate());

    ArmJobRequest other = request();
    // The only difference from the running request, so a call here would show that a refused start
    // had replaced it.
    other.finished = &recordOtherFinished;
    {
        ZENTLogEntryCapture capture;
        // A refused start still returns true, so the result does not tell the caller that the job
        // was turned away; the log entry does. The refusal covers both a start on a new thread and
        // one on the caller's.
        EXPECT_TRUE(m_config->startPsiCalibration(other, true));
        EXPECT_TRUE(m_config->startArmTest(other, false));
        ASSERT_EQ(2u, ZENTLogEntryCapture::entries().size());
        EXPECT_EQ(u"Arm job 3 refused: job 3 is still running.\n", ZENTLogEntryCapture::entries()[0].second);
        EXPECT_EQ(u"Arm job 1 refused: job 3 is still running.\n", ZENTLogEntryCapture::entries()[1].second);
    }
    openGate();
    ASSERT_TRUE(waitForFinished(1));
    ASSERT_TRUE(waitForJobEnd());
    std::lock_guard lock(g_seen.mutex);
    EXPECT_EQ(0, g_seen.otherFinished) << "the running request was kept";
}

TEST_F(ZENTVQArmConfig, AJobCodeOutsideTheJobsReturnsAtOnce)
{
    // Codes above and below the valid ones are run directly on this thread, without a request. The
    // job must return without sleeping, sending a message or calling finished.
    m_config->setJob(static_cast<ArmJob>(7));
    m_config->run();
    m_config->setJob(static_cast<ArmJob>(-1));
    m_config->run();
    EXPECT_TRUE(ArmTestSleeper::getSleeps().empty());
    EXPECT_TRUE(jobMessages().empty());
    EXPECT_EQ(0, finishedCount());
}

TEST_F(ZENTVQArmConfig, AnExceptionOutOfAJobIsReportedAndEndsIt)
{
    // A folder where the arm configuration file should be: the write fails.
    const std::string folder = nativeArmConfigurationFile();
    // An existing file has to go first, or the folder of the same name could not be created.
    std::filesystem::remove(folder);
    std::filesystem::create_directories(folder);
    scriptPress(psiOfAQuarterRadian);
    EXPECT_TRUE(m_config->startPsiCalibration(request(), true));
    ASSERT_TRUE(waitForFinished(1));
    ASSERT_TRUE(waitForJobEnd());
    const auto messages = jobMessages();
    // The instructions plus one error line: no success message comes once the write has failed,
    // but finished is still called.
    ASSERT_EQ(instructions.size() + 1, messages.size());
    EXPECT_EQ(
        std::make_pair(std::string("The arm job stopped after an error: an INI file could not be written\n"), false),
        messages.back());
    // Removes the folder so that it does not keep blocking the configuration file's path.
    std::filesystem::remove_all(folder);
}

TEST_F(ZENTVQArmConfig, MessageSinksAndTheCalibrationGuard)
{
    // No callback is set yet, so the text goes nowhere. Of the four messages sent here, only the
    // one forwarded while a callback is set arrives, with clearFirst false.
    forwardArmMessage(ZENTString("dropped"));
    setForwardedArmMessageCallback(&recordJobMessage);
    forwardArmMessage(ZENTString("line\n"));
    discardArmMessage(ZENTString("discarded"));
    setForwardedArmMessageCallback(nullptr);
    forwardArmMessage(ZENTString("dropped too"));
    EXPECT_EQ((std::vector<std::pair<std::string, bool>> { { "line\n", false } }), jobMessages());

    // Static so that the lambda below can reach it without a capture. It is cleared because it
    // would keep its contents if the test ran again in the same process.
    static std::vector<ArmCalibrationStatus> reports;
    reports.clear();
    const ArmStatusCallback status = [](const ArmCalibrationStatus& s) { reports.push_back(s); };
    {
        ArmCalibrationGuard guard(status);
    }
    {
        ArmCalibrationGuard guard(status);
        guard.setSucceeded(true);
    }
    // The guard reports from its destructor, so leaving by an exception still gives a finished
    // report, marked as not succeeded.
    try {
        ArmCalibrationGuard guard(status);
        throw 1;
    } catch (int) {
    }
    {
        // With no callback the guard ends silently, which is why four guards give three reports.
        ArmCalibrationGuard guard(nullptr);
    }
    ASSERT_EQ(3u, reports.size());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(reports[i].finished);
        EXPECT_FALSE(reports[i].reset);
        EXPECT_EQ(0u,
            reports[i].pointIndex + reports[i].collectionIndex + reports[i].armPositionIndex
                + reports[i].partPositionIndex);
        // Only the second guard was told of a success; without that call a guard reports failure.
        EXPECT_EQ(i == 1, reports[i].succeeded);
    }
}

} // namespace armconfigtests

} // namespace WINVQ_TEST_FILE
