// The robot position map against the fake controller on loopback and the
// simulated board's encoder: the robot steps of a scan, the placing of
// B-scans along a route, the scan's end (refused route, failures shown as
// a deferred message), the pause, and the robot configuration.

#include "ZENTVQRipUVIndicesMap.h"

#include "EncoderMapTestSupport.h"
#include "RipTestSupport.h"
#include "ZENTINIFile.h"
#include "ZENTTCPIPMFC.h"
#include "ZENTTestThrow.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQValue.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"

#include "OutsidePath.h"
#include "SimDriverCard.h"
#include "WinMessageBox.h"
#include "WinVQTestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using RipTest::routeInformation;
using RipTest::thrownText;
using namespace EncoderMapTest;
using namespace std::chrono_literals;
using Received = std::vector<std::string>;
using Cell = std::pair<std::int32_t, std::int32_t>;
using Cells = std::set<Cell>;
using RipTest::termination;
namespace headless = outside::win::headless;
namespace fs = std::filesystem;

// The map is given the settings path alone, so the part file and the probe file must lie where
// that path leads: the part file one folder up, the probe file in the tools tree under the same
// probe name.
constexpr const char* settingsRel = "vq3d_settings/parts/01_plate/01_top/01_probeA/probeA.vq2";
constexpr const char* partRel = "vq3d_settings/parts/01_plate/01_top/top.qini";
constexpr const char* probeRel = "vq3d_settings/tools/01_probeA/probeA.tini";
// Matches the 3 elements of the probe, so each B-scan yields up to three cells.
constexpr std::uint32_t aScans = 3;

// The deferred boxes, shown at the next tick of the main window's timer.
std::vector<std::string> boxTexts()
{
    // A deferred box appears only when the timer ticks, so without this call the list would lack
    // the boxes still waiting. Reading the records also removes them; a second call gives only
    // what came since.
    WinVQTest::tickTimers();
    std::vector<std::string> texts;
    for (const auto& record : headless::takeMessageBoxRecords()) {
        texts.push_back(record.text);
    }
    return texts;
}

// The map of instance 6 on card 0 with a scan configuration whose [RIP]
// section names the fake controller. Cells are 1 mm square; the encoder
// gives 10 counts a cell; the probe's 3 elements lie 2 cells apart; the
// image is 40 x 20 cells.
class ZENTVQRipUVIndicesMap : public EncoderFixture {
protected:
    ZENTVQRipUVIndicesMap()
    {
        m_robotRegistry.add<ZENTTimerFactory, ZENTTestTimerFactory>();
        m_robotRegistry.add<ZENTTCPIP, ZENTTCPIPMFC>();
        m_robotRegistry.add<ZENTINIFile, ZENTINIFile>();
        setCalibration(5, 10000);
        // Elements 2.0 mm apart on cells of 1.0 mm give the 2 cells between neighbouring elements
        // that the expected indices build on.
        m_master.setSetting(ZENTVQSetting(instance, 10, unitMillimetres, 2.0));
        setPitchMillimetres(1.0);
        setLength(40);
        setCrawlerRoute(1);
    }

    // Writes the configuration and makes the map afresh for each test. The settings are in place
    // before the map is made, and its instance and card are set before init().
    void SetUp() override
    {
        EncoderFixture::SetUp();
        headless::takeMessageBoxRecords();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A folder for each test, emptied first, so that files from an earlier run cannot stand in
        // for one that a test leaves out.
        m_folder = WinVQTest::testRoot() + "/tests/" + info->test_suite_name() + "." + info->name();
        fs::remove_all(m_folder);
        writeConfiguration();
        m_configurationName = ZENTString(outside::path::toDriveForm(m_folder + "/" + settingsRel));
        // The setting is built from a pointer to the member, so the name has to live as long as
        // the setting. TheConfigurationMustBeComplete relies on this when it empties the name in
        // place.
        m_cScan.setSetting(ZENTVQSetting(instance, 3000, 0, ZENTVQValue(&m_configurationName)));
        m_map = std::make_unique<::ZENTVQRipUVIndicesMap>();
        m_map->setInstanceIndex(instance);
        m_map->setCardIndex(card);
        m_map->init();
        // Lets the fake robot move the simulated encoder: clicks travelled on a route turn up as
        // counts of encoder 0 on the card, as if the probe had moved.
        m_controller.setEncoderMover(
            [](std::int32_t clicks) { zenttn::getCard(card)->getAcquisition().clickEncoder(0, clicks); });
    }

    void TearDown() override
    {
        // The map goes first, while the controller, the card and the registry are still there for
        // whatever its destruction calls.
        m_map.reset();
        // Deferred boxes still waiting go (and are shown) now.
        WinVQTest::tickTimers();
        headless::takeMessageBoxRecords();
        // The configuration is held in a singleton; left alive, it would give the next test this
        // test's files.
        ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
        // The map made the wizard's handler without a wizard.
        ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
        EncoderFixture::TearDown();
    }

    void setCrawlerRoute(std::int32_t route) { m_cScan.setSetting(ZENTVQSetting(instance, 2978, unitPlain, route)); }

    void writeText(const std::string& rel, const std::string& text) const
    {
        const fs::path path = fs::path(m_folder) / rel;
        fs::create_directories(path.parent_path());
        // Binary mode keeps the \r\n of the texts as written. The stream is a temporary, so the
        // file is closed and complete at the end of this statement.
        std::ofstream(path, std::ios::binary) << text;
    }

    // The [RIP] keys of the settings file, as given.
    void writeConfiguration(std::map<std::string, std::string> changes = {})
    {
        // Defaults that suit the fake controller, with its actual port. Calling this again
        // rewrites all three files, so changes from an earlier call do not add up.
        std::map<std::string, std::string> keys = { { "IPAddress", "127.0.0.1" },
            { "Port", std::to_string(m_controller.getPort()) }, { "SysLog", "no" }, { "RobotPosToProbeCentreU", "0" },
            { "RobotPosToProbeCentreV", "0" }, { "AxesMode", "0" }, { "BScanRepRate", "25" } };
        for (const auto& [key, value] : changes) {
            // An empty value removes the key altogether, which is how a test makes the
            // configuration incomplete.
            if (value.empty()) {
                keys.erase(key);
            } else {
                keys[key] = value;
            }
        }
        std::string text = "[Settings]\r\nName = robot\r\n[RIP]\r\n";
        for (const auto& [key, value] : keys) {
            text += key + " = " + value + "\r\n";
        }
        writeText(settingsRel, text);
        writeText(partRel, "[Part]\r\nName = plate\r\n");
        // At a pitch of 0.001 the sizes 0.04 and 0.02 give the image of 40 x 20 cells. The area's
        // start is read from the members here, so a test must set them before it calls
        // writeConfiguration.
        writeText(probeRel,
            "[PositionCapture]\r\nDevice = RIP\r\n[TwoD]\r\npitch = 0.001\r\nUAxisStart = " + m_areaStartU
                + "\r\nUAxisSize = 0.04\r\nVAxisStart = " + m_areaStartV + "\r\nVAxisSize = 0.02\r\n");
    }

    // One record of one B-scan per count, aScans A-scans each.
    void feed(std::vector<std::int32_t> counts)
    {
        // Each count becomes a B-scan of its own: feed({ 0, 19 }) gives one record with two
        // B-scans, feed({ 0 }) a record with one.
        std::vector<std::vector<std::int32_t>> perBScan;
        for (const std::int32_t count : counts) {
            perBScan.push_back({ count });
        }
        auto record = makeCountRecord(aScans, perBScan);
        m_map->setRawScan(record->record());
    }

    // Records of count 0 until the robot runs the route (true) or the scan
    // ends.
    bool driveUntilRunning()
    {
        // Records are what drive the robot steps, so the loop has to go on feeding. It also stops
        // when the scan finishes, so a failed start returns false at once instead of using up the
        // whole wait.
        return LoopbackPeer::waitFor([&] {
            feed({ 0 });
            return m_map->getScanControl().getState() == ZENTVQRipScanControl::stateRunning || m_map->isScanFinished();
        }) && !m_map->isScanFinished();
    }

    // Records of count 0 until the scan ends.
    bool driveUntilFinished()
    {
        return LoopbackPeer::waitFor([&] {
            feed({ 0 });
            return m_map->isScanFinished();
        });
    }

    // Starts a scan of one route of that start and angle, and drives it
    // until the robot runs.
    void runRoute(double startX, double startY, double angle)
    {
        // 1000 clicks are 100 cells, more than the 40 cells of the image, so the route is longer
        // than anything the tests place on it.
        m_controller.addRoute(1, routeInformation(startX, startY, angle), 1000);
        m_map->startScan();
        // A failure leaves only this helper; the calling test goes on with a robot that does not
        // run.
        ASSERT_TRUE(driveUntilRunning());
    }

    // Turns the map's indices into tuples of B-scan, A-scan, U and V, which can be compared with a
    // literal list in one go.
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::int32_t, std::int32_t>> indices()
    {
        std::vector<std::tuple<std::uint32_t, std::uint32_t, std::int32_t, std::int32_t>> list;
        for (const auto& index : uvIndicesOf(*m_map)) {
            list.emplace_back(index.bScanIndex, index.aScanIndex, index.uIndex, index.vIndex);
        }
        return list;
    }

    ZENTTestRegistry m_robotRegistry;
    // Declared after the registry it installs, so the registry is taken out of use before it is
    // destroyed.
    WinVQTest::ScopedRegistry m_robotScope { &m_robotRegistry };
    RipTest::FakeRobotController m_controller;
    std::string m_folder;
    std::string m_areaStartU = "0";
    std::string m_areaStartV = "0";
    ZENTString m_configurationName;
    std::unique_ptr<::ZENTVQRipUVIndicesMap> m_map;
};

TEST_F(ZENTVQRipUVIndicesMap, StartScanReadsTheConfigurationAndProgramsExternalSync)
{
    // These two settings and the element count below come back in the getters after the start, so
    // they must be made before startScan.
    setPlain(6, 1);
    setBool(12, true);
    m_master.setSetting(ZENTVQSetting(instance, 41, unitPlain, std::int32_t(64)));
    // Also covers the spelling: the quotes around the address are dropped, and YES in capitals
    // switches the logging on.
    writeConfiguration({ { "IPAddress", "\"127.0.0.9\"" }, { "Port", "5123" }, { "SysLog", "YES" }, { "AxesMode", "1" },
        { "BScanRepRate", "40" } });
    setCrawlerRoute(3);
    // Cleared after the preparations, so the list below holds only the calls that startScan makes.
    zenttn::clearCallLog();
    m_map->startScan();
    EXPECT_EQ("127.0.0.9", [&] {
        std::string text;
        m_map->getAddress().toStdString(text);
        return text;
    }());
    EXPECT_EQ(5123, m_map->getPort());
    EXPECT_TRUE(m_map->getIsLinkLogging());
    EXPECT_EQ(1, m_map->getAxesMode());
    EXPECT_EQ(40.0, m_map->getBScanRate());
    EXPECT_EQ(1, m_map->getEncoderInput());
    EXPECT_EQ(64u, m_map->getNumberOfElements());
    // One less than the crawler route set above: the map steps to the next route before it
    // queries, so the first query will be for route 3.
    EXPECT_EQ(2, m_map->getRoute());
    EXPECT_TRUE(m_map->getIsScanning());
    EXPECT_FALSE(m_map->isScanFinished());
    EXPECT_EQ((std::vector<zenttn::TNCall> {
                  call("TN_SetTriggerSelect", { 0, 3 }), call("TN_SetBScanRepetitionRate", { 0, 40 }) }),
        zenttn::getCallLog());
    EXPECT_EQ(0, m_controller.getConnections()) << "the robot is not contacted at the start";
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ZENTVQRipUVIndicesMap, RefusedDriverCallsAtTheStart)
{
    // External triggering is essential, so its refusal throws out of startScan. The rate is set
    // afterwards, so this failure comes first.
    zenttn::setFailure("TN_SetTriggerSelect", 1, "refused");
    EXPECT_EQ("ZENTVQRipUVIndicesMap::startScan TN_SetTriggerSelect fail", thrownText([&] { m_map->startScan(); }));
    zenttn::clearFailures();

    // A refused rate is shown later and finishes the scan; nothing throws.
    zenttn::setFailure("TN_SetBScanRepetitionRate", 1, "refused");
    m_map->startScan();
    // The scan is finished before any record arrives, so a caller has to look at isScanFinished()
    // and not rely on an exception.
    EXPECT_TRUE(m_map->isScanFinished());
    EXPECT_EQ((std::vector<std::string> { ".ini file RIP BScanRepRate Is Too high" }), boxTexts());
}

TEST_F(ZENTVQRipUVIndicesMap, TheRobotStepsConnectQueryAndRunTheFirstRoute)
{
    m_controller.addRoute(1, routeInformation(0.010, 0.005, 0.0), 100);
    m_map->startScan();
    // Stray counts from before the route. They must be gone when the robot runs, which the check
    // for 0 further down shows.
    zenttn::getCard(card)->getAcquisition().clickEncoder(0, 77);
    zenttn::clearCallLog();
    // One record does one robot step, so the states can be followed record by record: 0 to 1 by
    // connecting, then 1 to 2 by the query.
    feed({ 0 });
    EXPECT_EQ(1, m_map->getScanControl().getState()) << "the first record connects";
    feed({ 0 });
    EXPECT_EQ(2, m_map->getScanControl().getState()) << "the second queries route 1 and sends the robot off";
    EXPECT_EQ(1, m_map->getRoute());
    ASSERT_TRUE(driveUntilRunning());
    EXPECT_EQ((Received { "RTQ 1", "INI 1", "RUN 1" }), m_controller.getReceived());
    EXPECT_EQ(0, zenttn::getCard(card)->getState().encoders[0]) << "the encoder counts from the route's start";
    // Resetting the encoder is the only driver call between connecting and running; trigger and
    // rate were set by startScan.
    EXPECT_EQ((std::vector<zenttn::TNCall> { call("TN_SetResetEncoderOutput", { 0, 0 }) }), zenttn::getCallLog());
    EXPECT_EQ(0u, m_map->getNumberOfUVIndices()) << "nothing is placed before the robot runs";
}

TEST_F(ZENTVQRipUVIndicesMap, AtAngleZeroBScansAdvanceAlongUAndAScansAlongV)
{
    runRoute(0.010, 0.005, 0.0);
    // 10 counts make a cell, so one count is 0.1 cell. At angle 0 all of it goes to U, while the 2
    // cells between elements go to V.
    EXPECT_DOUBLE_EQ(0.1, m_map->getUCellsPerCount());
    EXPECT_DOUBLE_EQ(0.0, m_map->getVCellsPerCount());
    EXPECT_DOUBLE_EQ(0.0, m_map->getUCellsPerElement());
    EXPECT_DOUBLE_EQ(2.0, m_map->getVCellsPerElement());
    // The start is given in metres: 0.010 on cells of 1 mm is cell 10, and 0.005 is cell 5.
    EXPECT_EQ(10, m_map->getUOffset());
    EXPECT_EQ(5, m_map->getVOffset());
    // Fractions of a cell are cut off: count 19 is 1.9 cells and lands on U 10 + 1 = 11, count 40
    // is 4 cells and lands on 14. Element a lies at V 5 + 2a.
    feed({ 0, 19, 40 });
    EXPECT_EQ((std::vector<std::tuple<std::uint32_t, std::uint32_t, std::int32_t, std::int32_t>> { { 0, 0, 10, 5 },
                  { 0, 1, 10, 7 }, { 0, 2, 10, 9 }, { 1, 0, 11, 5 }, { 1, 1, 11, 7 }, { 1, 2, 11, 9 }, { 2, 0, 14, 5 },
                  { 2, 1, 14, 7 }, { 2, 2, 14, 9 } }),
        indices());
    // The last B-scan's footprint records, centred on their own cells.
    ASSERT_EQ(3u, m_map->getNumberOfQuadIntersections());
    // Three records and not nine: footprints are kept for the last B-scan only, here the one at U
    // 14.
    for (std::uint32_t a = 0; a < 3; ++a) {
        const auto& quad = m_map->getQuadIntersections()[a];
        EXPECT_TRUE(quad.first.getIsValid());
        EXPECT_EQ("encoder", quad.first.getFileName());
        EXPECT_EQ(14, quad.first.getIndices().getU());
        EXPECT_EQ(5 + 2 * int(a), quad.first.getIndices().getV());
        EXPECT_EQ(14, quad.second.getCentre().getU());
        EXPECT_EQ(5 + 2 * int(a), quad.second.getCentre().getV());
    }
    // r = trunc(3 x (0 + 2)) cells around the last B-scan's cell.
    const ZENTRect2& probe = m_map->getProbeRectangle();
    // With r = 6 around cell (14, 5) the point is the corner at 14 + 6 = 20 and 5 + 6 = 11, and
    // each side is 2 x 6 = 12 long.
    EXPECT_EQ(20, probe.getPoint().getX());
    EXPECT_EQ(11, probe.getPoint().getY());
    EXPECT_EQ(12, probe.getdX());
    EXPECT_EQ(12, probe.getdY());
}

TEST_F(ZENTVQRipUVIndicesMap, AtAngleHalfPiBScansAdvanceAlongVAndAScansAlongU)
{
    runRoute(0.010, 0.005, M_PI / 2);
    // Count 25 is 2.5 cells, cut to 2, so the second B-scan lies at V 5 + 2 = 7. The elements now
    // spread over U 10, 12 and 14.
    feed({ 0, 25 });
    EXPECT_EQ((std::vector<std::tuple<std::uint32_t, std::uint32_t, std::int32_t, std::int32_t>> { { 0, 0, 10, 5 },
                  { 0, 1, 12, 5 }, { 0, 2, 14, 5 }, { 1, 0, 10, 7 }, { 1, 1, 12, 7 }, { 1, 2, 14, 7 } }),
        indices());
}

TEST_F(ZENTVQRipUVIndicesMap, ReverseCountsAndTheImagesEdge)
{
    // Set before the scan starts. It turns the sign of the counts round and leaves the direction
    // of the elements alone.
    setBool(12, true);
    // Start at U 20 and V 15: the third element falls below the image.
    runRoute(0.020, 0.015, 0.0);
    // 100 counts are 10 cells, reversed -10, so U is 20 - 10 = 10. V reaches 19, the last of the
    // rows 0 to 19, so all three elements are placed.
    feed({ 100 });
    EXPECT_EQ((std::vector<std::tuple<std::uint32_t, std::uint32_t, std::int32_t, std::int32_t>> {
                  { 0, 0, 10, 15 }, { 0, 1, 10, 17 }, { 0, 2, 10, 19 } }),
        indices())
        << "count 100 reversed lies where -100 would";
    // Reversed, these are +10 and +30 cells, which gives U 30 and U 50.
    feed({ -100, -300 });
    // The second B-scan lies at U 50, beyond the 40 cells: no indices, but
    // every element of the last B-scan keeps its record.
    EXPECT_EQ((std::vector<std::tuple<std::uint32_t, std::uint32_t, std::int32_t, std::int32_t>> {
                  { 0, 0, 30, 15 }, { 0, 1, 30, 17 }, { 0, 2, 30, 19 } }),
        indices());
    ASSERT_EQ(3u, m_map->getNumberOfQuadIntersections());
    // The footprint keeps the cell beyond the edge, so a reader of these records cannot take U to
    // be below 40.
    EXPECT_EQ(50, m_map->getQuadIntersections()[2].first.getIndices().getU());
    EXPECT_EQ(19, m_map->getQuadIntersections()[2].second.getCentre().getV());
}

TEST_F(ZENTVQRipUVIndicesMap, OffsetsCombineStartProbeCentreAndScanArea)
{
    // Must come before writeConfiguration, which puts them into the probe file. The configuration
    // is first read by startScan, so what SetUp wrote is simply replaced.
    m_areaStartU = "0.004";
    m_areaStartV = "0.001";
    writeConfiguration({ { "RobotPosToProbeCentreU", "3.5" }, { "RobotPosToProbeCentreV", "-2.5" } });
    runRoute(0.010, 0.005, 0.0);
    // U: 10 + trunc(3.5) - 4; V: 5 + trunc(-2.5) - 1.
    EXPECT_EQ(9, m_map->getUOffset());
    // The offset is cut towards zero: -2.5 becomes -2 and V is 5 - 2 - 1 = 2. Rounding down would
    // give 1.
    EXPECT_EQ(2, m_map->getVOffset());
}

TEST_F(ZENTVQRipUVIndicesMap, AxesModeOneSwapsAndMirrorsTheAxes)
{
    writeConfiguration({ { "AxesMode", "1" } });
    runRoute(0.010, 0.005, 0.0);
    EXPECT_DOUBLE_EQ(0.0, m_map->getUCellsPerCount());
    // The robot's advance now runs against V and the elements lie along U: from the offsets below,
    // 20 counts lead from V 10 to V 8.
    EXPECT_DOUBLE_EQ(-0.1, m_map->getVCellsPerCount());
    EXPECT_DOUBLE_EQ(2.0, m_map->getUCellsPerElement());
    EXPECT_DOUBLE_EQ(0.0, m_map->getVCellsPerElement());
    // The start's coordinates change places and are taken from the far edge: the 0.005 gives U 40
    // - 5 = 35, the 0.010 gives V 20 - 10 = 10.
    EXPECT_EQ(40 - 5, m_map->getUOffset());
    EXPECT_EQ(20 - 10, m_map->getVOffset());
}

TEST_F(ZENTVQRipUVIndicesMap, CrawlerRouteThreeIsQueriedFirstAndARefusalEndsTheScanQuietly)
{
    setCrawlerRoute(3);
    // Route 1 is known to the controller, so a scan that wrongly began with it would run instead
    // of being refused.
    m_controller.addRoute(1, routeInformation(0, 0, 0));
    m_map->startScan();
    ASSERT_TRUE(driveUntilFinished());
    ASSERT_TRUE(m_controller.waitForClose());
    EXPECT_EQ((Received { "RTQ 3", termination }), m_controller.getReceived());
    EXPECT_EQ(0, m_map->getScanControl().getState());
    // A refused route is the normal end of a scan, so no message is shown, unlike the failures in
    // the tests below.
    EXPECT_TRUE(boxTexts().empty());
    m_map->stopScan();
    EXPECT_FALSE(m_map->getIsScanning());
}

TEST_F(ZENTVQRipUVIndicesMap, AFailedRobotStepEndsTheScanWithAMessage)
{
    // A port on which nothing listens, so connecting is refused.
    const std::uint16_t nobody = LoopbackPeer::getFreePort();
    const struct {
        std::map<std::string, std::string> configuration;
        std::string prefix;
    } cases[] = {
        { { { "AxesMode", "2" } }, "Scan aborted. Invalid \"RIP\", \"AxesMode\" in .ini file" },
        { { { "Port", std::to_string(nobody) } }, "Scan aborted. Socket error. " },
        { { { "IPAddress", "robot.example" } }, "Scan aborted. Socket error. " },
    };
    m_controller.addRoute(1, routeInformation(0, 0, 0));
    for (const auto& c : cases) {
        writeConfiguration(c.configuration);
        // Without this the settings of the previous case would still be in the singleton and the
        // rewritten file would not be read.
        ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
        m_map->startScan();
        ASSERT_TRUE(driveUntilFinished()) << c.prefix;
        const auto texts = boxTexts();
        ASSERT_EQ(1u, texts.size()) << c.prefix;
        // Only the beginning is compared, since the rest of a socket error's text depends on the
        // system.
        EXPECT_EQ(c.prefix, texts[0].substr(0, c.prefix.size()));
        EXPECT_GT(texts[0].size(), std::string("Scan aborted. ").size());
        // Ends the failed scan, so the same map can start the next case.
        m_map->stopScan();
    }
}

TEST_F(ZENTVQRipUVIndicesMap, ARefusedEncoderResetEndsTheScanWithAMessage)
{
    m_controller.addRoute(1, routeInformation(0, 0, 0));
    m_map->startScan();
    // Set after startScan and before the first record, so that it hits the reset made when the
    // robot has reached the start of the route.
    zenttn::setFailure("TN_SetResetEncoderOutput", 1, "refused");
    ASSERT_TRUE(driveUntilFinished());
    EXPECT_EQ((std::vector<std::string> { "Scan aborted. ZENTVQRipUVIndicesMap TN_SetResetEncoderOutput call failed" }),
        boxTexts());
    // State 3 is "at the start, ready". The reset comes before the run command, so the robot is
    // never told to run with an encoder that was not reset.
    EXPECT_EQ(3, m_map->getScanControl().getState()) << "the state stays where the step failed";
}

TEST_F(ZENTVQRipUVIndicesMap, PauseLowersTheRateAndContinueRestoresIt)
{
    runRoute(0.010, 0.005, 0.0);
    zenttn::clearCallLog();
    // On setting 180 the value 5 pauses and the value 2 continues.
    m_map->settingChanged(ZENTVQSetting(instance, 180, unitPlain, std::int32_t(5)));
    EXPECT_EQ(5, m_map->getScanControl().getState());
    EXPECT_TRUE(m_map->getIsRateLowered());
    // The rate is lowered to 1, not switched off.
    EXPECT_EQ((std::vector<zenttn::TNCall> { call("TN_SetBScanRepetitionRate", { 0, 1 }) }), zenttn::getCallLog());
    feed({ 30 });
    EXPECT_EQ(0u, m_map->getNumberOfUVIndices()) << "nothing is placed while paused";

    // Another setting changes nothing.
    m_map->settingChanged(ZENTVQSetting(instance, 181, unitPlain, std::uint32_t(2)));
    EXPECT_EQ(5, m_map->getScanControl().getState());

    // The continue command goes first; a refused rate then throws.
    zenttn::clearCallLog();
    zenttn::setFailure("TN_SetBScanRepetitionRate", 1, "refused");
    EXPECT_EQ("RIP UV Indices map set B Scan rep rate after pause problem",
        thrownText([&] { m_map->settingChanged(ZENTVQSetting(instance, 180, unitPlain, std::int32_t(2))); }));
    // The robot already runs again although the call threw, and the lowered mark is gone too. A
    // caller that catches this exception must not take the scan for paused.
    EXPECT_EQ(4, m_map->getScanControl().getState());
    EXPECT_FALSE(m_map->getIsRateLowered());
    EXPECT_EQ((Received { "RTQ 1", "INI 1", "RUN 1", "PAU 1", "CNT 1" }), m_controller.getReceived());

    // Again, with the rate restored.
    zenttn::clearFailures();
    m_map->settingChanged(ZENTVQSetting(instance, 180, unitPlain, std::int32_t(5)));
    // Cleared between pause and continue, so only the restoring call is listed; 25 is the rate
    // from the configuration.
    zenttn::clearCallLog();
    m_map->settingChanged(ZENTVQSetting(instance, 180, unitPlain, std::int32_t(2)));
    EXPECT_EQ((std::vector<zenttn::TNCall> { call("TN_SetBScanRepetitionRate", { 0, 25 }) }), zenttn::getCallLog());
    EXPECT_EQ(4, m_map->getScanControl().getState());
}

TEST_F(ZENTVQRipUVIndicesMap, PauseLowersTheRateWhenNoRouteRunsToo)
{
    // No record is fed, so there is no connection and the state stays 0: the rate follows the
    // setting on its own, without a robot to pause.
    m_map->startScan();
    zenttn::clearCallLog();
    m_map->settingChanged(ZENTVQSetting(instance, 180, unitPlain, std::int32_t(5)));
    EXPECT_TRUE(m_map->getIsRateLowered());
    EXPECT_EQ(0, m_map->getScanControl().getState());
    zenttn::setFailure("TN_SetBScanRepetitionRate", 1, "refused");
    EXPECT_EQ("RIP UV Indices map set B Scan rep rate 1 in pause problem",
        thrownText([&] { m_map->settingChanged(ZENTVQSetting(instance, 180, unitPlain, std::int32_t(5))); }));
    // The second pause calls the driver again although the rate is already lowered, and a refused
    // call is logged like any other.
    EXPECT_EQ((std::vector<zenttn::TNCall> {
                  call("TN_SetBScanRepetitionRate", { 0, 1 }), call("TN_SetBScanRepetitionRate", { 0, 1 }) }),
        zenttn::getCallLog());
}

TEST_F(ZENTVQRipUVIndicesMap, TheConfigurationMustBeComplete)
{
    // Keys read before a missing one keep their new values.
    writeConfiguration({ { "Port", "6001" }, { "SysLog", "" } });
    EXPECT_ZENT_THROW(m_map->startScan(), ZENTException);
    // The port is read before SysLog, so a failed start leaves the map with a mixture of new and
    // old values.
    EXPECT_EQ(6001, m_map->getPort());
    // The next start has to read the files again.
    ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();

    // The part and probe files read, but no settings file.
    fs::remove(fs::path(m_folder) / settingsRel);
    std::string path;
    m_configurationName.toStdString(path);
    // The message names the path exactly as the setting gave it, in drive form.
    EXPECT_EQ("File " + path + " not found", thrownText([&] { m_map->startScan(); }));

    // Without a name nothing is read.
    m_configurationName.assign("");
    m_map->startScan();
    EXPECT_EQ(6001, m_map->getPort());
}

TEST_F(ZENTVQRipUVIndicesMap, ATwoRouteScanFillsTheCellsAlongBothRoutes)
{
    // Route 1 along U from cell (10, 5), route 2 along V from (30, 2),
    // 100 clicks (10 cells) each; the controller knows no route 3.
    m_controller.addRoute(1, routeInformation(0.010, 0.005, 0.0), 100);
    m_controller.addRoute(2, routeInformation(0.030, 0.002, M_PI / 2), 100);
    m_map->startScan();
    Cells filled;
    const bool finished = LoopbackPeer::waitFor(
        [&] {
            // A record with the board's count; after each record taken while
            // the robot ran, the robot moves on a cell.
            const bool running = m_map->getScanControl().getState() == ZENTVQRipScanControl::stateRunning;
            // The board's own count, which is reset at the start of each route. Without that,
            // route 2 would begin 10 cells along V.
            feed({ zenttn::getCard(card)->getState().encoders[0] });
            for (const auto& index : uvIndicesOf(*m_map)) {
                // A set, so cells reached by more than one record count once.
                filled.emplace(index.uIndex, index.vIndex);
            }
            if (running) {
                // 10 clicks are one cell, so no cell along the route is jumped over.
                m_controller.advance(10);
            }
            return m_map->isScanFinished();
        },
        10000ms);
    ASSERT_TRUE(finished);
    Cells expected;
    // 10 inclusive: 100 clicks in steps of one cell touch 11 cells, the start's included. Route 1
    // covers U 10 to 20 and route 2 V 2 to 12, three elements each, 66 cells in all.
    for (std::int32_t step = 0; step <= 10; ++step) {
        for (std::int32_t a = 0; a < 3; ++a) {
            expected.emplace(10 + step, 5 + 2 * a);
            expected.emplace(30 + 2 * a, 2 + step);
        }
    }
    EXPECT_EQ(expected, filled);
    ASSERT_TRUE(m_controller.waitForClose());
    // After each route the map asks for the next number by itself; the refusal of route 3 is what
    // ends the scan.
    EXPECT_EQ((Received { "RTQ 1", "INI 1", "RUN 1", "RTQ 2", "INI 2", "RUN 2", "RTQ 3", termination }),
        m_controller.getReceived());
    EXPECT_TRUE(boxTexts().empty());
    m_map->stopScan();
    // startScan had selected 3; stopScan puts the trigger back to 1.
    EXPECT_EQ(1u, zenttn::getCard(card)->getState().triggerSelect) << "software triggering again";
}

} // namespace
