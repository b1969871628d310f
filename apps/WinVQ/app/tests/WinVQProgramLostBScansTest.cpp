// A scan at the default pulse rate of 10 kHz while the host is held back on
// purpose, in the whole program: the application started in-process as
// main() starts it, on the headless display and one simulated board, logged
// on automatically, a New C-scan on the timed 1-D test map that ends by
// itself at its length. Meanwhile a thread takes the card's lock for 100 ms
// in every 120 ms, as a loaded machine keeps the collection thread from the
// card while the card goes on pulsing. Then Save, as the application bar's
// button saves, and the saved file read back.
//
// A card that waits for the host gives a whole scan: every cell the test
// piece's, the flaw whole at its place, and nothing reported. A card that
// cannot wait loses B-scans, and the program says how many, once: a log
// line and a warning box, with the card's own count.
#include "CScanSetFileSupport.h"
#include "ScriptedUserSupport.h"

#include "ZENTLogEntryCapture.h"
#include "ZENTTarnelBoard.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceSphere.h"

#include "OutsidePath.h"
#include "SimBoardAcquisition.h"
#include "SimBoardRegistry.h"
#include "SimDriverCard.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"
#include "ZENTTN.h"
#include "ZENTTNTestInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
namespace headless = outside::win::headless;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMessage = 28;
constexpr std::int32_t indexSharedAutoSave = 790;
constexpr std::int64_t stateIdle = 0;
constexpr std::int64_t stateScanning = 4;
// The program's default pulse rate; the map steps a column for each B-scan.
constexpr std::uint32_t pulseRate = 10000;
// Columns: the test piece's period, which holds its flaw whole.
constexpr std::uint32_t scanColumns = 200;

// The gate-1 amplitude of the flaw's echo; a cell above half of it is the
// flaw's.
constexpr std::int32_t flawAmplitude = 1200;

// Row v of a scan is the A-scan of element v + 4, the default probe's
// aperture starting four elements on.
constexpr int firstElement = 4;

// The saved scan's cells against the test piece's: column u is position u
// and row v element v + firstElement; a cell above half the flaw's
// amplitude is the flaw's.
struct AgainstThePiece {
    int columns = 0; // acquired, from the first on
    int rows = 0; // acquired, from the first on
    int mismatches = 0; // strong where the piece has no flaw, or weak where it has
    int flawCells = 0; // the scan's strong cells
    int pieceFlawCells = 0; // the piece's flaw cells under those columns and rows
    std::string drawn; // row by row: '#' both, 'X' the scan's only, 'o' the piece's only
};

class WinVQProgramLostBScans : public SimulatedBoardProgramFixture {
protected:
    void SetUp() override
    {
        SimulatedBoardProgramFixture::SetUp();
        writeSystemINI(std::string(automaticLogonKeys) + "[CScan]\r\nStopMode = \"length\"\r\n");
        headless::resetFileDialogs();
    }
    void TearDown() override
    {
        if (simboard::SimDriverCard* card = zenttn::getCard(m_card)) {
            card->modify([](simboard::SimDriverState& s) { s.waitsForHost = true; });
        }
        if (m_application && m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
            m_application->getAppSphere()->removeInstanceSphere(m_instance->getInstanceSphereIndex());
        }
        SimulatedBoardProgramFixture::TearDown();
        headless::resetFileDialogs();
    }

    std::int64_t scanState() const { return stored(m_index, ZENTVQCScanSphere::indexCScanState).getAsLong(); }
    // Whether the piece shows its flaw to an element at B-scan `position`
    // of the test map.
    bool flawAt(std::int64_t position, std::int64_t element) const
    {
        return simboard::testPieceEchoes(
                   m_cardSeed, std::uint32_t(element), position * simboard::kTestMapStepMicrometres)
                   .size()
            == 3;
    }
    // The flaw disc's cells on the piece: every element, one period.
    int wholeFlawCells() const
    {
        int cells = 0;
        for (std::int64_t u = 0; u < simboard::kTestPiecePeriodMicrometres / simboard::kTestMapStepMicrometres; ++u) {
            for (std::int64_t v = 0; v < 64; ++v) {
                cells += flawAt(u, v) ? 1 : 0;
            }
        }
        return cells;
    }
    AgainstThePiece compare(const ZENTCScan& amplitude) const;

    ZENTVQInstanceSphere* m_instance = nullptr;
    std::int32_t m_index = 0;
    std::int32_t m_card = 0;
    std::uint64_t m_cardSeed = 0;
};

AgainstThePiece WinVQProgramLostBScans::compare(const ZENTCScan& amplitude) const
{
    AgainstThePiece out;
    const auto sample = [&](int u, int v) { return amplitude.getSample(std::uint32_t(u), std::uint32_t(v)); };
    while (out.columns < int(amplitude.getNumberOfUSamples()) && sample(out.columns, 0) != ZENTCScan::emptyValue) {
        ++out.columns;
    }
    while (out.rows < int(amplitude.getNumberOfVSamples()) && sample(0, out.rows) != ZENTCScan::emptyValue) {
        ++out.rows;
    }
    for (int v = 0; v < out.rows; ++v) {
        for (int u = 0; u < out.columns; ++u) {
            const bool strong = sample(u, v) > flawAmplitude / 2;
            const bool flaw = flawAt(u, v + firstElement);
            out.flawCells += strong ? 1 : 0;
            out.pieceFlawCells += flaw ? 1 : 0;
            out.mismatches += strong == flaw ? 0 : 1;
            out.drawn += strong ? (flaw ? '#' : 'X') : (flaw ? 'o' : '.');
        }
        out.drawn += '\n';
    }
    return out;
}

// The log entries that report lost B-scans, with their levels.
std::vector<ZENTLogEntryCapture::Entry> lostBScanReports()
{
    std::vector<ZENTLogEntryCapture::Entry> reports;
    for (const auto& entry : ZENTLogEntryCapture::entries()) {
        if (entry.second.find(u"B-scans of this scan were lost") != std::u16string::npos) {
            reports.push_back(entry);
        }
    }
    return reports;
}

TEST_F(WinVQProgramLostBScans, AHeldBackHostGivesAWholeScanOrTheLostBScansAreReported)
{
    m_instance = openNewCScan();
    ASSERT_NE(nullptr, m_instance);
    m_index = m_instance->getInstanceSphereIndex();
    auto* board = dynamic_cast<ZENTTarnelBoard*>(m_instance->getDataSource());
    ASSERT_NE(nullptr, board);
    m_card = std::int32_t(board->getCardIndex());
    simboard::SimDriverCard* card = zenttn::getCard(m_card);
    ASSERT_NE(nullptr, card);
    m_cardSeed = simboard::SimBoardRegistry::getInstance().getSeed() ^ (0x5A17000000000000ull + card->getIndex());
    setUpShortTimedScan(m_index, scanColumns, pulseRate);
    send(ZENTVQSetting(m_index, indexSharedAutoSave, unitPlain, false));
    const std::string folder = m_root + "/scans";
    std::filesystem::create_directories(folder);

    for (const bool waits : { true, false }) {
        SCOPED_TRACE(waits ? "a card that waits for the host" : "a card that cannot wait");
        card->modify([&](simboard::SimDriverState& s) { s.waitsForHost = waits; });
        headless::takeMessageBoxRecords();
        const std::uint32_t bankLostBefore = card->getBanks().getCounts().lostBScans;
        std::uint32_t countedBefore = 0;
        ASSERT_EQ(1, TN_GetLostBScanCount(m_card, &countedBefore));
        const std::uint64_t waitedBefore = card->getAcquisition().getWaitedMicroseconds();
        ZENTLogEntryCapture log;

        send(ZENTVQSetting(m_index, ZENTVQCScanSphere::indexStateButton, unitMessage, true));
        std::atomic<bool> holding { true };
        std::thread host([&] {
            while (holding.load()) {
                card->lock();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                card->unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        const bool started = pumpUntil([&] { return scanState() == stateScanning; }, std::chrono::seconds(60));
        const bool ended = started && pumpUntil([&] { return scanState() == stateIdle; }, std::chrono::seconds(120));
        holding.store(false);
        host.join();
        const std::uint32_t lost = card->getBanks().getCounts().lostBScans - bankLostBefore;
        const std::uint64_t waited = card->getAcquisition().getWaitedMicroseconds() - waitedBefore;
        ASSERT_TRUE(started) << scanState();
        ASSERT_TRUE(ended) << scanState();
        ASSERT_EQ(waits, card->getState().waitsForHost);
        std::uint32_t counted = 0;
        ASSERT_EQ(1, TN_GetLostBScanCount(m_card, &counted));
        const auto reports = lostBScanReports();
        const auto boxes = headless::takeMessageBoxRecords();

        // Save, as the application bar's button saves, under a name of the case.
        const std::string name = waits ? "waited" : "lost";
        headless::scriptFileDialogAnswer(outside::win::FileDialogAnswer {
            outside::win::idOk, outside::path::toDriveForm(folder), { name + ".cscan.tif" }, 0 });
        send(ZENTVQSetting(1, ZENTVQAppSphere::indexSave, unitMessage, true));
        const std::string file = folder + "/" + name + ".cscan.tif";
        ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(file); }, std::chrono::seconds(30)));
        pumpFor(std::chrono::milliseconds(300));
        ZENTVQGenericDataStore store;
        ASSERT_TRUE(CScanSetFile::loadStore(
            95, store, ZENTString(outside::path::toDriveForm(file)), [](const ZENTVQMasterState&) {}));
        ZENTCScan* amplitude = nullptr;
        store.getCScanForWritingByIndex(2, &amplitude);
        ASSERT_NE(nullptr, amplitude);
        ASSERT_EQ(1, amplitude->getCScanParameter().getGate());
        ASSERT_EQ(0, amplitude->getCScanParameter().getMetric());

        if (waits) {
            // The host held the card back, and the card waited for it
            // rather than lose anything: nothing to report.
            EXPECT_GT(waited, 0u);
            EXPECT_EQ(0u, lost);
            EXPECT_EQ(countedBefore, counted);
            EXPECT_TRUE(reports.empty());
            EXPECT_TRUE(boxes.empty()) << boxes.front().text;
            // Every column acquired, each the piece's position of its
            // number: the flaw whole at its place.
            const AgainstThePiece scan = compare(*amplitude);
            EXPECT_EQ(int(scanColumns), scan.columns);
            EXPECT_EQ(0, scan.mismatches) << scan.drawn;
            EXPECT_EQ(wholeFlawCells(), scan.pieceFlawCells) << "the flaw's rows acquired";
            EXPECT_EQ(wholeFlawCells(), scan.flawCells);
        } else {
            // Lost, counted by the driver as the card lost them, and told
            // once with their number: a level 4 log line and one box.
            ASSERT_GT(lost, 0u) << "the held-back host made the card lose B-scans";
            EXPECT_EQ(lost, counted - countedBefore);
            const std::string number = std::to_string(lost);
            ASSERT_EQ(1u, reports.size());
            EXPECT_EQ(4u, reports[0].first);
            EXPECT_EQ(u"ZENTTarnelBoard: " + std::u16string(number.begin(), number.end())
                    + u" B-scans of this scan were lost (the card's banks were full)\n",
                reports[0].second);
            ASSERT_EQ(1u, boxes.size());
            EXPECT_EQ(0u, boxes[0].text.rfind(number + " B-scans of this scan were lost", 0)) << boxes[0].text;
        }
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
