// The simulated test piece's flaw measured at two pitches, in the whole
// program: the application started in-process as main() starts it, on the
// headless display and one simulated board, logged on automatically, a New
// C-scan on the default encoder set-up. Go with the C-Scan tab's pitch at
// 0.5 mm, the board pushing its probe along the piece, Stop once the probe
// has passed the flaw; online again, the same at 0.8 mm. The flaw is the
// same piece of metal both times: its extent along the scan in millimetres
// is the same to within one pitch, and as long as it is wide.
#include "ScriptedUserSupport.h"

#include "ZENTCScan.h"
#include "ZENTTarnelBoard.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceSphere.h"

#include "SimBoardAcquisition.h"
#include "SimDriverCard.h"
#include "WinMessageBox.h"
#include "ZENTTNTestInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Instance = ZENTVQInstanceSphere;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitMessage = 28;
constexpr std::int32_t indexSharedDitchAScanData = 23;
constexpr std::int32_t indexPitchU = 2973;
constexpr std::int64_t stateIdle = 0;
constexpr std::int64_t stateScanning = 4;
// The default probe's element pitch: the rows' spacing.
constexpr double elementPitch = 0.8;
// The gate-1 amplitude of the flaw's echo; a cell above half of it is the
// flaw's.
constexpr std::int32_t flawAmplitude = 1200;

// The flaw's extent in a scan's gate-1 amplitude C-scan, in cells.
struct Extent {
    int columns = 0;
    int rows = 0;
    bool cut = false; // the flaw touches the image's edge
};

Extent flawExtent(ZENTCScan& amplitude)
{
    const int columns = int(amplitude.getNumberOfUSamples());
    const int rows = int(amplitude.getNumberOfVSamples());
    int left = columns;
    int right = -1;
    int top = rows;
    int bottom = -1;
    for (int u = 0; u < columns; ++u) {
        for (int v = 0; v < rows; ++v) {
            const std::int32_t value = amplitude.getSample(std::uint32_t(u), std::uint32_t(v));
            if (value != ZENTCScan::emptyValue && value > flawAmplitude / 2) {
                left = std::min(left, u);
                right = std::max(right, u);
                top = std::min(top, v);
                bottom = std::max(bottom, v);
            }
        }
    }
    if (right < 0) {
        return {};
    }
    return { right - left + 1, bottom - top + 1, left == 0 || right == columns - 1 || top == 0 || bottom == rows - 1 };
}

class WinVQProgramFlawAtTwoPitches : public SimulatedBoardProgramFixture {
protected:
    std::int64_t state() const { return stored(m_index, Instance::indexCScanStateMirror).getAsLong(); }
    bool online() const { return stored(m_index, Instance::indexOnlineStateMirror).getBool(); }

    // Go at the pitch, Stop once the pushed probe has passed the flaw; the
    // flaw's extent in the scan.
    Extent scanAt(double pitch)
    {
        send(ZENTVQSetting(m_index, indexPitchU, unitMillimetres, pitch));
        EXPECT_DOUBLE_EQ(pitch, stored(m_index, indexPitchU).convert(unitMillimetres, false).getDouble());
        send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexStateButton, unitMessage, true));
        EXPECT_TRUE(pumpUntil([&] { return state() == stateScanning; }, std::chrono::seconds(60))) << state();
        simboard::SimBoardAcquisition& acquisition = m_card->getAcquisition();
        EXPECT_TRUE(pumpUntil([&] { return acquisition.getIsPushing(); }, std::chrono::seconds(20)));
        // The board sets its probe down a lead-in before the flaw's centre.
        const std::int64_t setDown = acquisition.getPiecePosition();
        const std::int64_t past = setDown + simboard::kPushLeadInMicrometres + simboard::kFlawRadiusMicrometres
            + 2 * simboard::kTestMapStepMicrometres;
        EXPECT_TRUE(pumpUntil([&] { return acquisition.getPiecePosition() > past; }, std::chrono::seconds(60)));
        send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexStateButton, unitMessage, true));
        EXPECT_TRUE(pumpUntil([&] { return state() == stateIdle; }, std::chrono::seconds(60))) << state();
        pumpFor(std::chrono::milliseconds(300));
        ZENTCScan* amplitude = nullptr;
        m_instance->getGenericDataStore()->getCScanForWritingByIndex(2, &amplitude);
        if (amplitude == nullptr || amplitude->getCScanParameter().getGate() != 1
            || amplitude->getCScanParameter().getMetric() != 0) {
            ADD_FAILURE() << "no gate-1 amplitude C-scan";
            return {};
        }
        return flawExtent(*amplitude);
    }

    Instance* m_instance = nullptr;
    std::int32_t m_index = 0;
    simboard::SimDriverCard* m_card = nullptr;
};

TEST_F(WinVQProgramFlawAtTwoPitches, TheFlawMeasuresTheSameAlongTheScanAtEitherPitchAndIsRound)
{
    m_instance = openNewCScan();
    ASSERT_NE(nullptr, m_instance);
    m_index = m_instance->getInstanceSphereIndex();
    auto* board = dynamic_cast<ZENTTarnelBoard*>(m_instance->getDataSource());
    ASSERT_NE(nullptr, board);
    m_card = zenttn::getCard(std::int32_t(board->getCardIndex()));
    ASSERT_NE(nullptr, m_card);
    send(ZENTVQSetting(m_index, indexSharedDitchAScanData, unitPlain, true));

    const Extent fine = scanAt(0.5);
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(online());
    send(ZENTVQSetting(m_index, Instance::indexOnlineButton, unitMessage, true));
    ASSERT_TRUE(pumpUntil([&] { return online(); }, std::chrono::seconds(20)));
    // The first scan is not saved: Go asks before replacing it, and No lets
    // the second scan start.
    outside::win::headless::scriptMessageBoxAnswer(outside::win::idNo);
    const Extent coarse = scanAt(0.8);
    ASSERT_FALSE(HasFailure());

    ASSERT_FALSE(fine.cut) << "the whole flaw in the scan at 0.5 mm";
    ASSERT_FALSE(coarse.cut) << "the whole flaw in the scan at 0.8 mm";
    const double along = fine.columns * 0.5;
    EXPECT_NEAR(along, coarse.columns * 0.8, 0.8)
        << fine.columns << " cells of 0.5 mm, " << coarse.columns << " of 0.8 mm";
    // Round: as long as it is wide across the elements, to within a cell
    // each way.
    EXPECT_NEAR(along, fine.rows * elementPitch, 0.5 + elementPitch) << fine.rows << " rows";
    EXPECT_EQ(fine.rows, coarse.rows);
}

} // namespace

} // namespace WINVQ_TEST_FILE
