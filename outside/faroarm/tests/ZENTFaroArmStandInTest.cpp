/*
 * Checks the simulated arm through its command entry point and its test interface, as a program
 * using the library would meet it. Most cases set the reading period to 0 and move the arm with
 * steps, so each reading is known exactly; the last two let the arm's thread run freely and poll
 * with a time limit. The arm is shared by the whole process, so the fixture resets it before each
 * case and closes it afterwards.
 */
#include "ZENTFaroArm.h"
#include "ZENTFaroArmTesting.h"

#include "WinEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// Declared by hand, because the interface header gives only the pointer type and the name used for
// run-time loading.
extern "C" std::int32_t CmmSpecific(void* command);

namespace {

// Passes nothing but the code word, so it suits only commands that read or write no more of their
// record; 3, 5 and 64 need their full structs.
std::int32_t send(std::int32_t code)
{
    return CmmSpecific(&code);
}

// Atomic because the arm's thread counts while the test's thread reads. It is global since the
// callback type takes no argument that could carry a context.
std::atomic<int> g_callbacks { 0 };
void countCallback()
{
    ++g_callbacks;
}

class ZENTFaroArmStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        zentfaroarm::resetSimulation();
        // The reset brings back the 10 ms pace, so it has to come before this line.
        zentfaroarm::setReadingPeriod(std::chrono::microseconds(0));
        m_record = std::make_unique<ZENTFaroArmRecord>();
        std::memset(m_record.get(), 0, sizeof(ZENTFaroArmRecord));
        m_record->code = ZENTFaroArmCommand::positionUpdate;
        m_record->marker = ZENTFaroArmMarker;
    }
    // Runs before the fixture's record is freed; the close ends the arm's thread, which could
    // otherwise still write into it.
    void TearDown() override { send(ZENTFaroArmCommand::close); }

    std::unique_ptr<ZENTFaroArmRecord> m_record;
};

} // namespace

TEST_F(ZENTFaroArmStandIn, RefusesARecordWithoutTheMarkerOrBeforeOpening)
{
    EXPECT_EQ(0, CmmSpecific(m_record.get())) << "not open";
    ASSERT_EQ(1, send(ZENTFaroArmCommand::open));
    m_record->marker = 0;
    EXPECT_EQ(0, CmmSpecific(m_record.get()));
    // Both refusals left the record untouched; the event is filled in only on acceptance.
    EXPECT_EQ(nullptr, m_record->event);
    m_record->marker = ZENTFaroArmMarker;
    EXPECT_EQ(1, CmmSpecific(m_record.get()));
    EXPECT_NE(nullptr, m_record->event);
    EXPECT_EQ(0, CmmSpecific(nullptr));
}

TEST_F(ZENTFaroArmStandIn, StepsWriteTheScriptWithRisingTimeStampsAndSignalTheEvent)
{
    zentfaroarm::ArmReading first;
    first.position[0] = 1.5;
    first.angles[2] = 30.0;
    first.secondButton = true;
    zentfaroarm::ArmReading second;
    second.position[1] = -2.0;
    second.firstButton = true;
    zentfaroarm::setScript({ first, second }, false);

    ASSERT_EQ(1, send(ZENTFaroArmCommand::open));
    ASSERT_EQ(1, CmmSpecific(m_record.get()));
    ASSERT_NE(nullptr, m_record->event);
    EXPECT_EQ(outside::win::WaitResult::TimedOut, m_record->event->wait(0)) << "nothing published yet";

    ASSERT_TRUE(zentfaroarm::step());
    EXPECT_EQ(outside::win::WaitResult::Signalled, m_record->event->wait(0));
    EXPECT_EQ(1, m_record->newReading);
    EXPECT_EQ(1.5, m_record->position[0]);
    EXPECT_EQ(30.0, m_record->angles[2]);
    EXPECT_EQ(0, m_record->firstButton);
    EXPECT_EQ(1, m_record->secondButton);
    const std::uint32_t firstStamp = m_record->readingNumber;

    // Cleared as the program would do it, so that the next check proves the second step set the
    // flag again.
    m_record->newReading = 0;
    ASSERT_TRUE(zentfaroarm::step());
    EXPECT_EQ(1, m_record->newReading);
    EXPECT_EQ(-2.0, m_record->position[1]);
    EXPECT_EQ(1, m_record->firstButton);
    EXPECT_GT(m_record->readingNumber, firstStamp);

    EXPECT_FALSE(zentfaroarm::step()) << "the script is over";
    EXPECT_EQ(1, send(ZENTFaroArmCommand::stopUpdates));
    // The second step's signal was never waited for, so it is the stop command that cleared it.
    // The event still exists, as the library keeps it after the updates end.
    EXPECT_EQ(outside::win::WaitResult::TimedOut, m_record->event->wait(0)) << "a silent arm is not signalled";
}

TEST_F(ZENTFaroArmStandIn, AStepAtATimeCarriesThatTimeStampAndTheNextStepRisesFromIt)
{
    // Three default readings without a loop: exactly three steps succeed, and the fourth is
    // refused.
    zentfaroarm::setScript(std::vector<zentfaroarm::ArmReading>(3), false);
    ASSERT_EQ(1, send(ZENTFaroArmCommand::open));
    ASSERT_EQ(1, CmmSpecific(m_record.get()));
    // A pulse answered at a board time far ahead of the arm's own clock.
    ASSERT_TRUE(zentfaroarm::stepAt(1000000u));
    EXPECT_EQ(1000000u, m_record->readingNumber);
    ASSERT_TRUE(zentfaroarm::stepAt(1001000u));
    EXPECT_EQ(1001000u, m_record->readingNumber);
    // The arm's own clock has run only briefly since the opening, far less than the 10 s that
    // 1001000 ticks stand for, so the stamp becomes the last one plus 1.
    ASSERT_TRUE(zentfaroarm::step());
    EXPECT_EQ(1001001u, m_record->readingNumber) << "never the same stamp twice";
    EXPECT_FALSE(zentfaroarm::stepAt(5u)) << "the script is over";
}

TEST_F(ZENTFaroArmStandIn, AnswersInformationModesDialogAndScriptedFailures)
{
    // 100 characters meet a field of 72 bytes, of which the last is kept for the zero.
    zentfaroarm::setInformationText(std::string(100, 'P'));
    ZENTFaroArmInformationCommand information {};
    information.code = ZENTFaroArmCommand::information;
    EXPECT_EQ(1, CmmSpecific(&information));
    EXPECT_EQ(71u, std::strlen(information.text)) << "the text is cut to fit with its zero";

    ZENTFaroArmModeCommand mode { ZENTFaroArmCommand::setMode, 3 };
    EXPECT_EQ(1, CmmSpecific(&mode));
    mode.mode = 2;
    EXPECT_EQ(0, CmmSpecific(&mode));

    zentfaroarm::setDialogResults({ 11, 12 });
    EXPECT_EQ(11, send(ZENTFaroArmCommand::dialog));
    EXPECT_EQ(12, send(ZENTFaroArmCommand::dialog));
    EXPECT_EQ(0, send(ZENTFaroArmCommand::dialog));

    // Only the first opening fails, and it must leave the arm closed; the second uses the normal
    // path.
    zentfaroarm::setFailure(ZENTFaroArmCommand::open, 1);
    EXPECT_EQ(0, send(ZENTFaroArmCommand::open));
    EXPECT_FALSE(zentfaroarm::getIsOpen());
    EXPECT_EQ(1, send(ZENTFaroArmCommand::open));
    EXPECT_TRUE(zentfaroarm::getIsOpen());

    // The log also holds the refused mode 2, the dialog without an answer and the failed opening.
    // The calls of the test interface, those in SetUp included, are not commands and leave no
    // entry.
    const std::vector<zentfaroarm::ArmCommand> expected
        = { { 3, 0 }, { 64, 3 }, { 64, 2 }, { 9, 0 }, { 9, 0 }, { 9, 0 }, { 1, 0 }, { 1, 0 } };
    EXPECT_EQ(expected, zentfaroarm::getCommandLog());
}

TEST_F(ZENTFaroArmStandIn, RunsTheCallbackOnItsOwnThreadAtItsOwnPaceUntilClosed)
{
    g_callbacks = 0;
    zentfaroarm::setReadingPeriod(std::chrono::microseconds(200));
    m_record->callback = &countCallback;
    ASSERT_EQ(1, send(ZENTFaroArmCommand::open));
    ASSERT_EQ(1, CmmSpecific(m_record.get()));
    // At 200 microseconds a reading, 20 callbacks take about 4 ms; the 10 s only bound the wait
    // when the arm stays silent.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_callbacks < 20 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(g_callbacks.load(), 20);
    EXPECT_EQ(1, send(ZENTFaroArmCommand::close));
    EXPECT_FALSE(zentfaroarm::getIsOpen());
    // Read after the close has joined the thread, so a callback that was still running is already
    // counted.
    const int afterClose = g_callbacks;
    // Time for some 25 further readings, had the thread survived.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(afterClose, g_callbacks.load()) << "no callback after the close returned";
}

TEST_F(ZENTFaroArmStandIn, RewritesTheRecordContinuouslyUntilToldToStop)
{
    std::vector<zentfaroarm::ArmReading> path(2);
    path[0].position[0] = 1.0;
    path[1].position[0] = 2.0;
    zentfaroarm::setScript(path, true);
    ASSERT_EQ(1, send(ZENTFaroArmCommand::open));
    ASSERT_EQ(1, CmmSpecific(m_record.get()));
    zentfaroarm::setRewritesContinuously(true);
    // Without a period or a step, the record still keeps changing.
    const auto stampOf
        = [&] { return std::atomic_ref<std::uint32_t>(m_record->readingNumber).load(std::memory_order_relaxed); };
    bool seen[2] = { false, false };
    std::uint32_t lastStamp = stampOf();
    int stampChanges = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Ends once both positions and 100 stamp changes were seen. The loop samples the record and
    // may miss readings, so it counts changes and expects no particular sequence.
    while ((!seen[0] || !seen[1] || stampChanges < 100) && std::chrono::steady_clock::now() < deadline) {
        const double x = std::atomic_ref<double>(m_record->position[0]).load(std::memory_order_relaxed);
        // Before the first reading x is still 0 from the cleared record, which would give the
        // index -1 below.
        if (x == 1.0 || x == 2.0) {
            seen[int(x) - 1] = true;
        }
        const std::uint32_t stamp = stampOf();
        stampChanges += stamp != lastStamp ? 1 : 0;
        lastStamp = stamp;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    EXPECT_GE(stampChanges, 100);

    // Stopping the updates stops the writes, and a reset turns rewriting off.
    EXPECT_EQ(1, send(ZENTFaroArmCommand::stopUpdates));
    // The stop command waits for the mutex under which the record is written, so this stamp is
    // final.
    const std::uint32_t stopped = stampOf();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(stopped, stampOf());
    zentfaroarm::resetSimulation();
    // The reset restored the 10 ms pace, which would publish again after the handover below. No
    // record is being updated between the two calls, so nothing is written meanwhile.
    zentfaroarm::setReadingPeriod(std::chrono::microseconds(0));
    ASSERT_EQ(1, CmmSpecific(m_record.get()));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The handover itself writes no reading, so the old stamp remains unless rewriting is still
    // on.
    EXPECT_EQ(stopped, stampOf()) << "no rewriting after a reset";
}
