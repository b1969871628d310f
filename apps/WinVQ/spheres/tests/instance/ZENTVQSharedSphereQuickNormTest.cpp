// Quick normalisation of the shared settings sphere, committed through its
// QuickNorm trigger: the conditions under which it does nothing, the wait
// and its count-down, the corrections measured by the normalisation
// calculator on the board's gate values and stored at the elements in
// firing order, and the refusals with their messages.
//
// The board stands in for the vendor's card (its live C-scans hold one gate
// amplitude per element); the sleeper and the beeper stand in for the
// platform's and write what they are asked into one timeline, on the test
// thread, without waiting.
#include "SharedSphereTestSupport.h"

#include "ZENTBeeper.h"
#include "ZENTCScan.h"
#include "ZENTSleeper.h"
#include "ZENTVQPingPong.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
using namespace SharedSphereTest;
namespace win = outside::win;

constexpr std::int32_t indexNormalisationReset = 20;
constexpr std::int32_t indexNormalise = 21;
constexpr std::int32_t indexAScanIndex = 28;
constexpr std::int32_t indexApplicationState = 171;
constexpr std::int32_t indexBeepAlways = 789;
constexpr std::int32_t indexQuickNormDelay = 795;
constexpr std::int32_t indexQuickNormComplete = 796;
constexpr std::int32_t indexNormaliseSubset = 799;
constexpr std::int32_t firstNormalisation = ::ZENTVQSharedSphere::indexFirstNormalisationValue;

// What the sleeper and the beeper were asked, in order.
inline std::vector<std::string> timeline;
inline std::thread::id timelineThread;

class TimelineSleeper : public ZENTSleeper {
public:
    void sleep(std::uint32_t milliseconds) override
    {
        if (std::this_thread::get_id() == timelineThread) {
            timeline.push_back("sleep " + std::to_string(milliseconds));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        }
    }
};

class TimelineBeeper : public ZENTBeeper {
public:
    void beep(std::uint32_t frequencyHz, std::uint32_t durationMs) override
    {
        timeline.push_back("beep " + std::to_string(frequencyHz) + " " + std::to_string(durationMs));
    }
};

// A board whose live C-scans hold, in their first column, one gate
// amplitude per element (row); it follows the shared block's commits.
class GateBoard : public RecordingBoard, public ZENTVQStateRecipient {
public:
    std::uint32_t addCScanClient() override
    {
        ++openClients;
        return nextClient++;
    }
    void removeCScanClient(std::uint32_t) override { --openClients; }
    void getCScan(std::uint32_t, const ZENTCScanParameter&, ZENTCScan* cScan, std::uint32_t,
        ZENTSequence<CoordinateSamplePair>*, std::uint32_t* changeCount) override
    {
        ++reads;
        if (unreadable) {
            throw new ZENTExceptionVQSphereMissingControl; // any failure of the family
        }
        const auto rows = std::uint32_t(amplitudes.size());
        cScan->allocate(1, rows, false);
        cScan->setNumberOfUSamples(1);
        cScan->setNumberOfVSamples(rows);
        for (std::uint32_t v = 0; v < rows; ++v) {
            cScan->setSample(0, v, amplitudes[v]);
        }
        if (changeCount != nullptr) {
            *changeCount = 0;
        }
    }
    void accept(const ZENTVQSetting& setting) override { told.push_back(setting.getSettingIndex()); }

    std::vector<std::int32_t> amplitudes;
    bool unreadable = false;
    std::int32_t openClients = 0;
    std::uint32_t nextClient = 1;
    std::uint32_t reads = 0;
    std::vector<std::int32_t> told;
};

class QuickNormFixture : public SharedSphereFixture {
protected:
    void TearDown() override
    {
        ZENTVQSystemInfo::setIsWizardAvailable(m_wizardAvailable);
        ZENTVQSystemInfo::setIsWizardDialogOpen(m_wizardDialogOpen);
        SharedSphereFixture::TearDown();
    }

    // The started program with the timeline's sleeper and beeper in front
    // of the platform's, and a shared sphere on the gate board whose C-scans
    // have a row per A-scan of the sphere's firing tables, each at
    // amplitude 1000.
    TriggerSpySphere& startOnBoard()
    {
        start();
        {
            ZENTCriticalSectionLock lock(globalClassFactoryLock.get());
            m_registry->add<ZENTSleeper, TimelineSleeper>();
            moveLastRowToFront(*m_registry);
            m_registry->add<ZENTBeeper, TimelineBeeper>();
            moveLastRowToFront(*m_registry);
        }
        timelineThread = std::this_thread::get_id();
        timeline.clear();
        m_wizardAvailable = ZENTVQSystemInfo::getIsWizardAvailable();
        m_wizardDialogOpen = ZENTVQSystemInfo::getIsWizardDialogOpen();
        ZENTVQSystemInfo::setIsWizardAvailable(false);
        TriggerSpySphere& sphere = makeSphere(&m_gates);
        sphere.runsQuickNormalisation = true;
        m_pingPong.buildTables(*sphere.getState());
        m_gates.amplitudes.assign(std::size_t(m_pingPong.getNumberOfAScansPerBScan()), 1000);
        return sphere;
    }

    void quickNormalise()
    {
        m_gates.told.clear();
        timeline.clear();
        win::headless::takeMessageBoxRecords();
        EXPECT_TRUE(negotiate(ZENTVQSetting(sphereInstance, ::ZENTVQSharedSphere::indexQuickNorm, unitMessage, true)));
    }

    // Stores a setting directly, without mediation.
    void store(const ZENTVQSetting& setting) { m_sphere->getState()->setSetting(setting); }
    void storeDelay(double seconds) { store(ZENTVQSetting(sphereInstance, indexQuickNormDelay, 5, seconds)); }

    // The commits the run made among those that frame it.
    std::vector<std::int32_t> framingCommits() const
    {
        std::vector<std::int32_t> framing;
        for (std::int32_t index : m_gates.told) {
            if (index == indexNormalisationReset || index == indexNormalise || index == indexAScanIndex
                || index == indexQuickNormComplete) {
                framing.push_back(index);
            }
        }
        return framing;
    }

    static std::string messageText(const char* key)
    {
        std::string text;
        ZENTVQSystemINIFile::getInstance()->getTextString(ZENTString("MessageBox"), ZENTString(key)).toStdString(text);
        return text;
    }

    // The one box shown, which must be a warning with the text of key.
    void expectOnlyWarning(const char* key)
    {
        const auto boxes = win::headless::takeMessageBoxRecords();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(messageText(key), boxes[0].text);
        EXPECT_EQ(win::mbIconExclamation, boxes[0].flags & 0xF0u);
    }

    GateBoard m_gates;
    ZENTVQPingPong m_pingPong;
    bool m_wizardAvailable = false;
    bool m_wizardDialogOpen = false;
};

using ZENTVQSharedSphereQuickNorm = QuickNormFixture;

TEST_F(ZENTVQSharedSphereQuickNorm, CorrectionIsStoredAtTheElementFiredInItsTurnAndNormaliseEndsTrue)
{
    startOnBoard();
    const std::int32_t n = m_pingPong.getNumberOfAScansPerBScan();
    ASSERT_GT(n, 2);
    // The A-scan fired second sees half the amplitude: its element's gain
    // goes up, every other's a little down, so that they average 1.
    const std::int32_t weakElement = m_pingPong.getSequenceElement(1);
    ASSERT_NE(1, weakElement); // the firing order is interleaved
    m_gates.amplitudes[1] = 500;
    quickNormalise();

    EXPECT_EQ(0, m_gates.openClients);
    const double raised = 20.0 * std::log10(2.0 * n / (n + 1.0));
    const double lowered = 20.0 * std::log10(double(n) / (n + 1.0));
    EXPECT_NEAR(raised, stored(sphereInstance, firstNormalisation + weakElement), 1e-9);
    for (std::int32_t slot = 0; slot < n; ++slot) {
        if (slot != 1) {
            const std::int32_t element = m_pingPong.getSequenceElement(slot);
            EXPECT_NEAR(lowered, stored(sphereInstance, firstNormalisation + element), 1e-9) << element;
        }
    }
    EXPECT_EQ(1.0, stored(sphereInstance, indexNormalise));
    // Normalise off, the old values reset, the new ones, Normalise on, the
    // A-scan index again, then the run is complete.
    const std::vector<std::int32_t> framing
        = { indexNormalise, indexNormalisationReset, indexNormalise, indexAScanIndex, indexQuickNormComplete };
    EXPECT_EQ(framing, framingCommits());
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQSharedSphereQuickNorm, WaitEndsWithTheBeepsOfTheCountDownThatFitIntoIt)
{
    struct Case {
        double delaySeconds;
        bool beep;
        bool subset;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { 1.2, true, false, { "sleep 200", "beep 512 62", "sleep 438", "beep 512 500", "beep 256 250" } },
        { 0.7, true, false, { "sleep 200", "beep 512 500", "beep 256 250" } },
        { 2.0, true, true,
            { "sleep 500", "beep 512 62", "sleep 438", "beep 512 62", "sleep 438", "beep 512 500", "beep 128 250" } },
        { 1.5, true, false,
            { "beep 512 62", "sleep 438", "beep 512 62", "sleep 438", "beep 512 500", "beep 256 250" } },
        { 0.4, true, false, { "sleep 400", "beep 256 250" } },
        { 0.0, true, false, { "beep 256 250" } },
        { 1.2, false, false, { "sleep 1200" } },
    };
    startOnBoard();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.delaySeconds) + (c.beep ? " beeping" : "") + (c.subset ? " subset" : ""));
        storeDelay(c.delaySeconds);
        store(ZENTVQSetting(sphereInstance, indexBeepAlways, 1, c.beep));
        store(ZENTVQSetting(sphereInstance, indexNormaliseSubset, 1, c.subset));
        quickNormalise();
        EXPECT_EQ(c.expected, timeline);
    }
}

TEST_F(ZENTVQSharedSphereQuickNorm, NothingHappensOutsideApplicationStateZeroWithoutBoardOrWhenTheBoardCannotBeRead)
{
    TriggerSpySphere& sphere = startOnBoard();
    store(ZENTVQSetting(sphereInstance, indexApplicationState, 1, std::int32_t(1)));
    quickNormalise();
    EXPECT_EQ(0u, m_gates.reads);
    EXPECT_TRUE(timeline.empty());
    EXPECT_TRUE(framingCommits().empty());

    store(ZENTVQSetting(sphereInstance, indexApplicationState, 1, std::int32_t(0)));
    m_gates.unreadable = true;
    quickNormalise();
    EXPECT_EQ(1u, m_gates.reads);
    EXPECT_EQ(0, m_gates.openClients);
    EXPECT_TRUE(timeline.empty());
    EXPECT_TRUE(framingCommits().empty());
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());

    sphere.setDataSource(nullptr);
    m_gates.unreadable = false;
    quickNormalise();
    EXPECT_EQ(1u, m_gates.reads);
    EXPECT_TRUE(timeline.empty());
}

TEST_F(ZENTVQSharedSphereQuickNorm, ClippedOrUntriggeredGateIsRefusedLeavingTheValuesAndNormaliseOff)
{
    struct Case {
        std::int32_t amplitude;
        const char* message;
    };
    const Case cases[] = { { 2047, "QuickNormClippedValues" }, { -2048, "QuickNormClippedValues" },
        { 0, "QuickNormUntriggeredGate" } };
    startOnBoard();
    storeDelay(0.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amplitude);
        store(ZENTVQSetting(sphereInstance, firstNormalisation + 5, unitDecibels, 2.0));
        store(ZENTVQSetting(sphereInstance, indexNormalise, 1, true));
        m_gates.amplitudes[2] = c.amplitude;
        quickNormalise();
        expectOnlyWarning(c.message);
        EXPECT_EQ(0.0, stored(sphereInstance, indexNormalise));
        EXPECT_EQ(2.0, stored(sphereInstance, firstNormalisation + 5));
        EXPECT_EQ(std::vector<std::int32_t> { indexNormalise }, framingCommits());
        EXPECT_EQ(0, m_gates.openClients);
    }
}

TEST_F(ZENTVQSharedSphereQuickNorm, GainThatACorrectionWouldTakeBeyond80DecibelsIsRefused)
{
    startOnBoard();
    storeDelay(0.0);
    const std::int32_t n = m_pingPong.getNumberOfAScansPerBScan();
    const double raised = 20.0 * std::log10(2.0 * n / (n + 1.0));
    m_gates.amplitudes[0] = 500;
    const std::int32_t weakElement = m_pingPong.getSequenceElement(0);

    ASSERT_TRUE(negotiateGain(80.0 - raised + 0.01));
    quickNormalise();
    expectOnlyWarning("QuickNormAbsoluteGainOutOfRange");
    EXPECT_EQ(0.0, stored(sphereInstance, firstNormalisation + weakElement));

    // Exactly to the limit is still accepted.
    ASSERT_TRUE(negotiateGain(80.0 - raised - 1e-9));
    quickNormalise();
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
    EXPECT_NEAR(raised, stored(sphereInstance, firstNormalisation + weakElement), 1e-9);
}

TEST_F(ZENTVQSharedSphereQuickNorm, WithTheWizardAvailableAndItsDialogClosedTheOperatorIsToldToSaveThere)
{
    startOnBoard();
    storeDelay(0.0);
    ZENTVQSystemInfo::setIsWizardAvailable(true);
    ZENTVQSystemInfo::setIsWizardDialogOpen(false);
    quickNormalise();
    auto boxes = win::headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(messageText("QuickNormNoGINISave"), boxes[0].text);
    EXPECT_EQ(win::mbIconInformation, boxes[0].flags & 0xF0u);
    EXPECT_EQ(1.0, stored(sphereInstance, indexNormalise));

    ZENTVQSystemInfo::setIsWizardDialogOpen(true);
    quickNormalise();
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
}

} // namespace

} // namespace WINVQ_TEST_FILE
