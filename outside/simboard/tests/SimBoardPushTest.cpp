// The probe the simulated board pushes along its test piece itself: only on
// the real-time clock, in encoder triggering, while nobody scripts the
// encoders; clicks or a motion from a caller stop it, and a restart allows
// it again.
#include "SimBoardAcquisition.h"
#include "SimDriverCard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace WINVQ_TEST_FILE {

namespace {

using simboard::SimBoard;
using simboard::SimDriverCard;
using simboard::SimDriverState;

constexpr std::uint64_t kSeed = 77;
constexpr std::uint32_t kClicksPerBScan = 10;

class SimBoardPush : public ::testing::Test {
protected:
    void SetUp() override
    {
        board = std::make_unique<SimBoard>(0, simboard::SimBoardConfig {}, kSeed);
        card = std::make_unique<SimDriverCard>(*board);
        SimDriverState state;
        state.samples = 128;
        state.aScansPerBScan = 2;
        state.bScansPerBank = 199;
        state.triggerSelect = 2;
        state.encoderSelect = 1;
        state.clicksPerBScan = kClicksPerBScan;
        ASSERT_TRUE(card->reset(state));
        acquisition = &card->getAcquisition();
    }

    void TearDown() override
    {
        if (acquisition != nullptr)
            acquisition->stop();
    }

    std::int32_t count(unsigned encoder) const { return card->getState().encoders[encoder]; }

    // Waits (at most ten seconds) until the condition holds.
    static bool waitFor(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::unique_ptr<SimBoard> board;
    std::unique_ptr<SimDriverCard> card;
    simboard::SimBoardAcquisition* acquisition = nullptr;
};

TEST_F(SimBoardPush, OnTheRealClockTheSelectedEncoderRunsOneTriggerPeriodABScan)
{
    acquisition->start();
    ASSERT_TRUE(waitFor([&] { return acquisition->getBScanCount() >= 10; }));
    EXPECT_TRUE(acquisition->getIsPushing());
    // Every B-scan came with a whole trigger period of the selected input;
    // the others stand still.
    const auto made = static_cast<std::int64_t>(acquisition->getBScanCount());
    const std::int32_t clicks = count(1);
    EXPECT_GE(clicks, (made - 1) * std::int32_t(kClicksPerBScan));
    EXPECT_LE(clicks, (made + 2) * std::int32_t(kClicksPerBScan));
    EXPECT_EQ(0, count(0));
    EXPECT_EQ(0, count(2));
}

TEST_F(SimBoardPush, ClicksOrAMotionOfACallerStopItAndARestartAllowsItAgain)
{
    const struct {
        const char* name;
        std::function<void(simboard::SimBoardAcquisition&)> script;
    } cases[] = {
        { "clicks", [](simboard::SimBoardAcquisition& a) { a.clickEncoder(3, 1); } },
        { "a motion", [](simboard::SimBoardAcquisition& a) { a.setMotion(simboard::SimEncoderMotion {}); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        acquisition->restart();
        acquisition->start();
        ASSERT_TRUE(waitFor([&] { return acquisition->getIsPushing() && acquisition->getBScanCount() > 0; }));
        c.script(*acquisition);
        EXPECT_FALSE(acquisition->getIsPushing());
        const std::int32_t held = count(1);
        const std::uint64_t made = acquisition->getBScanCount();
        // The clock thread runs on (a step each 2 ms), moving nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(held, count(1));
        EXPECT_EQ(made, acquisition->getBScanCount());
        EXPECT_FALSE(acquisition->getIsPushing());
        acquisition->stop();
    }
}

TEST_F(SimBoardPush, NeitherTheTestClockNorAnotherTriggerModePushes)
{
    acquisition->setTestClock(true);
    acquisition->advance(1000);
    EXPECT_EQ(0, count(1)) << "the test clock leaves the encoders to the test";
    EXPECT_EQ(0u, acquisition->getBScanCount());
    EXPECT_FALSE(acquisition->getIsPushing());

    acquisition->setTestClock(false);
    ASSERT_NE(SimDriverCard::Change::Refused, card->change([](SimDriverState& s) { s.triggerSelect = 1; }));
    acquisition->start();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(0, count(1)) << "free running moves no encoder";
    EXPECT_FALSE(acquisition->getIsPushing());
    // Encoder triggering on: the push starts.
    ASSERT_NE(SimDriverCard::Change::Refused, card->change([](SimDriverState& s) { s.triggerSelect = 2; }));
    EXPECT_TRUE(waitFor([&] { return count(1) >= std::int32_t(kClicksPerBScan); }));
}

// Encoder triggering turned off under the pushing hand (a paused scan)
// holds the probe where it stands: no click, no B-scan. Turned on again
// with the counter as it was, the hand pushes on from there; with the
// counter set meanwhile (a new scan zeroes it), it sets the probe down
// afresh, a lead-in before the flaw.
TEST_F(SimBoardPush, TriggersOffHoldTheProbeAndOnAgainPushOnFromWhereItStood)
{
    const auto setTriggers = [&](std::uint32_t select) {
        ASSERT_NE(SimDriverCard::Change::Refused, card->change([&](SimDriverState& s) { s.triggerSelect = select; }));
    };
    acquisition->start();
    ASSERT_TRUE(waitFor([&] { return acquisition->getIsPushing(); }));
    const std::int64_t setDown = acquisition->getPiecePosition();
    ASSERT_TRUE(waitFor([&] { return count(1) >= 8 * std::int32_t(kClicksPerBScan); }));

    // A loaded machine may let the hand take a step or two before the
    // position is read.
    const std::int64_t steps = simboard::encoderMicrometres(3 * kClicksPerBScan);
    for (const bool zeroed : { false, true }) {
        SCOPED_TRACE(zeroed ? "counter zeroed" : "counter kept");
        setTriggers(1);
        ASSERT_TRUE(waitFor([&] { return !acquisition->getIsPushing(); }));
        const std::int32_t held = count(1);
        const std::uint64_t made = acquisition->getBScanCount();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(held, count(1)) << "the hand holds still";
        EXPECT_EQ(made, acquisition->getBScanCount());
        if (zeroed) {
            card->modify([](SimDriverState& s) { s.encoders[1] = 0; });
        }
        setTriggers(2);
        ASSERT_TRUE(waitFor([&] { return acquisition->getIsPushing(); }));
        const std::int64_t at = acquisition->getPiecePosition();
        if (zeroed) {
            // Set down where the first push began.
            EXPECT_GE(at, setDown);
            EXPECT_LE(at - setDown, steps);
        } else {
            const std::int64_t stood = setDown + simboard::encoderMicrometres(held);
            EXPECT_GE(at, stood);
            EXPECT_LE(at - stood, steps);
        }
        const std::int32_t from = zeroed ? 0 : held;
        ASSERT_TRUE(waitFor([&] { return count(1) >= from + 3 * std::int32_t(kClicksPerBScan); })) << "pushes on";
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
