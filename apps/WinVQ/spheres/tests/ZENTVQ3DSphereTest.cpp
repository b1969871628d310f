// The 3D sphere's job bracket: a cancel request waits for the running job in
// steps of 100 ms of the class factory's sleeper, measured by its timer,
// and gives up once more than 10 whole seconds have passed; the C-scan's
// stop button ends the bracket without waiting.
#include "ZENTVQ3DSphere.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestTimers.h"
#include "ZENTVQSetting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using ThreeD = ZENTVQ3DSphere;

// Lets test time pass by each duration it is asked to sleep; at a chosen
// sleep (from 1) it marks the job finished, as a job ending meanwhile would.
class JobBracketSleeper : public ZENTSleeper {
public:
    void sleep(std::uint32_t milliseconds) override
    {
        sleeps.push_back(milliseconds);
        WinVQTest::moveTestTime(milliseconds);
        if (finishAt != 0 && sleeps.size() == finishAt) {
            ThreeD::setJobFinished(true);
        }
    }
    static inline std::vector<std::uint32_t> sleeps;
    static inline std::size_t finishAt = 0;
};

class ZENTVQ3DSphere : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In front of the platform's rows of these names.
        m_registry.add<ZENTTimer, ZENTTestTimer, 0>();
        moveLastRowToFront();
        m_registry.add<ZENTSleeper, JobBracketSleeper>();
        moveLastRowToFront();
        WinVQTest::resetTestTimers();
        JobBracketSleeper::sleeps.clear();
        JobBracketSleeper::finishAt = 0;
        // The first sphere makes the bracket's mutexes.
        m_sphere = std::make_unique<ThreeD>();
    }
    void TearDown() override
    {
        ThreeD::setJobFinished(true);
        m_sphere.reset();
    }

    void moveLastRowToFront()
    {
        m_registry.resetIterator();
        for (std::uint32_t i = 0; i < m_registry.getFactoryCount(); ++i) {
            m_registry.getNextFactory();
        }
        m_registry.moveLastFactoryToFront();
    }

    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_scope { &m_registry };
    std::unique_ptr<ThreeD> m_sphere;
};

TEST_F(ZENTVQ3DSphere, ACancelRequestAfterTheJobHasFinishedReturnsAtOnce)
{
    ThreeD::setJobFinished(true);
    ThreeD::setCancelRequested(true);
    EXPECT_TRUE(ThreeD::getIsCancelRequested());
    EXPECT_TRUE(JobBracketSleeper::sleeps.empty());
}

TEST_F(ZENTVQ3DSphere, ACancelRequestWaitsUntilTheJobHasFinished)
{
    ThreeD::setJobFinished(false);
    JobBracketSleeper::finishAt = 7;
    ThreeD::setCancelRequested(true);
    EXPECT_EQ(std::vector<std::uint32_t>(7, 100u), JobBracketSleeper::sleeps);
    EXPECT_TRUE(ThreeD::getIsCancelRequested());
}

TEST_F(ZENTVQ3DSphere, ACancelRequestGivesUpOnceMoreThanTenWholeSecondsHavePassed)
{
    ThreeD::setJobFinished(false);
    ThreeD::setCancelRequested(true);
    // 10.9 s still count as 10 whole seconds.
    EXPECT_EQ(std::vector<std::uint32_t>(110, 100u), JobBracketSleeper::sleeps);
    EXPECT_FALSE(ThreeD::getIsJobFinished());
}

TEST_F(ZENTVQ3DSphere, ClearingTheCancelRequestDoesNotWait)
{
    ThreeD::setJobFinished(false);
    ThreeD::setCancelRequested(false);
    EXPECT_FALSE(ThreeD::getIsCancelRequested());
    EXPECT_TRUE(JobBracketSleeper::sleeps.empty());
}

TEST_F(ZENTVQ3DSphere, TheStopButtonEndsTheBracketWithoutWaiting)
{
    ThreeD::setJobFinished(false);
    ThreeD::setCancelRequested(false);
    m_sphere->accept(ZENTVQSetting(2, ThreeD::indexStateButton, 28, true));
    EXPECT_TRUE(ThreeD::getIsJobFinished());
    EXPECT_TRUE(ThreeD::getIsCancelRequested());
    EXPECT_TRUE(JobBracketSleeper::sleeps.empty());
}

TEST_F(ZENTVQ3DSphere, PartNumbersHaveTwoDigitsBelowTenAndTheirOwnDigitsFromTen)
{
    const struct {
        std::uint32_t n;
        const char* text;
    } cases[] = { { 1, "01" }, { 9, "09" }, { 10, "10" }, { 99, "99" }, { 100, "100" } };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, ThreeD::makeTwoDigitNumber(c.n));
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
