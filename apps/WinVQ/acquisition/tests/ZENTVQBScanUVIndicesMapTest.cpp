// The position-map base: the UV index list, the quad-intersection records,
// travel and speed over the test stop-watch, and the switch back to software
// triggering.

#include "ZENTVQBScanUVIndicesMap.h"

#include "ZENTVQ1DTestBScanUVIndicesMap.h"

#include "PositionMapTestSupport.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace PositionMapTest;
using UVIndex = ZENTVQBScanUVIndicesMap::UVIndex;

// The smallest concrete map: a B-scan rate and an element count the test
// sets; starting and stopping only switch the triggering.
class BaseMap : public ZENTVQBScanUVIndicesMap {
public:
    void startScan() override { resetTravel(); }
    void stopScan() override { setSoftwareTriggering(); }
    void init() override { resetTravel(); }
    void settingChanged(const ZENTVQSetting&) override { }
    std::uint32_t getNumberOfElements() override { return elements; }
    double getBScanRate() override { return rate; }

    using ZENTVQBScanUVIndicesMap::makeCellQuadIntersection;

    std::uint32_t elements = 4;
    double rate = 100.0;
};

class ZENTVQBScanUVIndicesMap : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        m_map.setInstanceIndex(instance);
        m_map.setCardIndex(card);
    }

    // Cells travelled since the distance was last restarted.
    double travelledCells() const { return m_map.getTravelledDistance() / m_map.getCellPitch(); }

    struct Speeds {
        double measured = -1.0;
        double maximum = -1.0;
    };
    Speeds speeds()
    {
        Speeds s;
        m_map.getSpeeds(s.measured, s.maximum);
        return s;
    }

    BaseMap m_map;
};

TEST_F(ZENTVQBScanUVIndicesMap, AFreshMapHoldsNothingAndNamesNoCard)
{
    BaseMap map;
    EXPECT_EQ(0, map.getInstanceIndex());
    EXPECT_EQ(-1, map.getCardIndex());
    EXPECT_EQ(0u, map.getNumberOfUVIndices());
    EXPECT_EQ(0u, map.getUVIndexCapacity());
    EXPECT_ZENT_THROW(map.getUVIndex(0), ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(0u, map.getNumberOfQuadIntersections());
    EXPECT_TRUE(map.getQuadIntersectionsFlag());
    EXPECT_FALSE(map.isScanFinished());
}

TEST_F(ZENTVQBScanUVIndicesMap, EachRecordSizesTheListAndStartsItEmpty)
{
    auto record = makeRecord(4, 2);
    m_map.setRawScan(record->record());
    EXPECT_EQ(8u, m_map.getUVIndexCapacity());
    EXPECT_EQ(0u, m_map.getNumberOfUVIndices());
    m_map.appendUVIndex(UVIndex(1, 3, -5, 7));
    m_map.appendUVIndex(UVIndex(0, 2, 4, -1));
    ASSERT_EQ(2u, m_map.getNumberOfUVIndices());
    EXPECT_EQ(UVIndex(1, 3, -5, 7), m_map.getUVIndex(0));
    EXPECT_EQ(UVIndex(0, 2, 4, -1), m_map.getUVIndex(1));

    auto smaller = makeRecord(3, 1);
    m_map.setRawScan(smaller->record());
    EXPECT_EQ(3u, m_map.getUVIndexCapacity());
    EXPECT_EQ(0u, m_map.getNumberOfUVIndices());
}

TEST_F(ZENTVQBScanUVIndicesMap, ARecordWithNoBScansLeavesNoUVIndices)
{
    auto record = makeRecord(4, 2);
    m_map.setRawScan(record->record());
    m_map.appendUVIndex(UVIndex(0, 0, 0, 0));

    auto empty = makeRecord(4, 0);
    m_map.setRawScan(empty->record());
    EXPECT_EQ(0u, m_map.getNumberOfUVIndices());
    EXPECT_EQ(0u, m_map.getUVIndexCapacity());
    EXPECT_ZENT_THROW(m_map.getUVIndex(0), ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(m_map.appendUVIndex(UVIndex(0, 0, 0, 0)), ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(0u, m_map.getNumberOfUVIndices());
}

TEST_F(ZENTVQBScanUVIndicesMap, AppendingBeyondTheCapacityThrowsAndKeepsTheEntries)
{
    auto record = makeRecord(2, 1);
    m_map.setRawScan(record->record());
    m_map.appendUVIndex(UVIndex(0, 0, 10, 0));
    m_map.appendUVIndex(UVIndex(0, 1, 10, 1));
    EXPECT_ZENT_THROW(m_map.appendUVIndex(UVIndex(0, 2, 10, 2)), ZENTExceptionSequenceInvalidIndex);
    ASSERT_EQ(2u, m_map.getNumberOfUVIndices());
    EXPECT_EQ(UVIndex(0, 1, 10, 1), m_map.getUVIndex(1));
    EXPECT_ZENT_THROW(m_map.getUVIndex(2), ZENTExceptionSequenceInvalidIndex);
}

TEST_F(ZENTVQBScanUVIndicesMap, QuadIntersectionsHoldOneRecordPerElement)
{
    m_map.prepareQuadIntersections(false);
    EXPECT_FALSE(m_map.getQuadIntersectionsFlag());
    EXPECT_EQ(4u, m_map.getQuadIntersections().getSize());
    for (std::int32_t u = 0; u < 4; ++u) {
        m_map.appendQuadIntersection(BaseMap::makeCellQuadIntersection(u, 9, true, "encoder"));
    }
    EXPECT_EQ(4u, m_map.getNumberOfQuadIntersections());
    EXPECT_ZENT_THROW(m_map.appendQuadIntersection(BaseMap::makeCellQuadIntersection(4, 9, true, "encoder")),
        ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(4u, m_map.getNumberOfQuadIntersections());
    EXPECT_EQ(3, m_map.getQuadIntersections()[3].first.getIndices().getU());

    // A probe of another size resizes the records; the count restarts.
    m_map.elements = 2;
    m_map.prepareQuadIntersections(true);
    EXPECT_TRUE(m_map.getQuadIntersectionsFlag());
    EXPECT_EQ(0u, m_map.getNumberOfQuadIntersections());
    EXPECT_EQ(2u, m_map.getQuadIntersections().getSize());
}

TEST_F(ZENTVQBScanUVIndicesMap, ACellRecordDescribesOneCellInHalfCells)
{
    const auto record = BaseMap::makeCellQuadIntersection(-3, 5, false, "1dtest");
    const auto& status = record.first;
    EXPECT_FALSE(status.getIsValid());
    EXPECT_EQ("1dtest", status.getFileName());
    EXPECT_EQ(-3, status.getIndices().getU());
    EXPECT_EQ(5, status.getIndices().getV());
    EXPECT_EQ(0.0, status.getQuadPoint().getX());
    EXPECT_EQ(0.0, status.getQuadPoint().getY());
    EXPECT_EQ(0.0, status.getQuadPoint().getZ());
    const auto& footprint = record.second;
    EXPECT_EQ(-6, footprint.getCentre().getU());
    EXPECT_EQ(10, footprint.getCentre().getV());
    EXPECT_EQ(2, footprint.getUnity());
    const std::vector<std::pair<int, int>> axes { { footprint.getAxisA1().getdU(), footprint.getAxisA1().getdV() },
        { footprint.getAxisB1().getdU(), footprint.getAxisB1().getdV() },
        { footprint.getAxisA2().getdU(), footprint.getAxisA2().getdV() },
        { footprint.getAxisB2().getdU(), footprint.getAxisB2().getdV() } };
    EXPECT_EQ((std::vector<std::pair<int, int>> { { 1, 0 }, { 0, 1 }, { -1, 0 }, { 0, -1 } }), axes);
}

TEST_F(ZENTVQBScanUVIndicesMap, ResetTravelLoadsPitchUInMillimetres)
{
    setPitchMetres(0.002);
    m_map.resetTravel();
    EXPECT_DOUBLE_EQ(2.0, m_map.getCellPitch());
    setPitchMillimetres(0.5);
    m_map.resetTravel();
    EXPECT_DOUBLE_EQ(0.5, m_map.getCellPitch());
}

TEST_F(ZENTVQBScanUVIndicesMap, TravelCountsWholeCellsPerStep)
{
    struct Case {
        std::int32_t x, y;
        double cells;
    };
    // Each step starts from (0, 0).
    const Case cases[] = {
        { 1, 1, 1.0 }, // trunc(1.414...)
        { 3, 4, 5.0 },
        { -3, -4, 5.0 },
        { 2, 3, 3.0 }, // trunc(3.605...)
        { 0, 0, 0.0 },
        { 0, 7, 7.0 },
        // The squared step is 32-bit: 65536^2 wraps to 0.
        { 65536, 0, 0.0 },
    };
    setPitchMillimetres(2.0);
    m_map.resetTravel();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        m_map.addTravel(0, 0);
        const double before = travelledCells();
        m_map.addTravel(c.x, c.y);
        EXPECT_DOUBLE_EQ(c.cells, travelledCells() - before);
    }
}

TEST_F(ZENTVQBScanUVIndicesMap, TravelStartsAtTheOriginAndResetKeepsTheLastX)
{
    setPitchMillimetres(1.0);
    m_map.resetTravel();
    m_map.addTravel(3, 4);
    EXPECT_DOUBLE_EQ(5.0, m_map.getTravelledDistance());

    m_map.addTravel(8, 6);
    m_map.resetTravel();
    EXPECT_DOUBLE_EQ(0.0, m_map.getTravelledDistance());
    // Only y goes back to 0: a step to (8, 0) is no step at all.
    m_map.addTravel(8, 0);
    EXPECT_DOUBLE_EQ(0.0, m_map.getTravelledDistance());
}

TEST_F(ZENTVQBScanUVIndicesMap, OneStepReportedEightyMillisecondsLaterIs125MillimetresPerSecond)
{
    setPitchMillimetres(2.0);
    m_map.resetTravel();
    m_map.addTravel(3, 4);
    WinVQTest::moveTestTime(80);
    const Speeds s = speeds();
    EXPECT_DOUBLE_EQ(125.0, s.measured);
    EXPECT_DOUBLE_EQ(200.0, s.maximum);
    EXPECT_DOUBLE_EQ(0.0, m_map.getTravelledDistance());
}

TEST_F(ZENTVQBScanUVIndicesMap, WithinFiftyMillisecondsOfAnUpdateTheSpeedStands)
{
    setPitchMillimetres(2.0);
    m_map.resetTravel();
    m_map.addTravel(3, 4);
    WinVQTest::moveTestTime(80);
    ASSERT_DOUBLE_EQ(125.0, speeds().measured);

    m_map.addTravel(3, 10); // 6 cells
    WinVQTest::moveTestTime(20);
    EXPECT_DOUBLE_EQ(125.0, speeds().measured);
    m_map.addTravel(3, 13); // 3 more
    WinVQTest::moveTestTime(30);
    // Exactly 50 ms after the update is still within the window.
    EXPECT_DOUBLE_EQ(125.0, speeds().measured);
    EXPECT_DOUBLE_EQ(18.0, m_map.getTravelledDistance());

    // B-scans came 20 ms apart, so a reader 30 ms after the last one is
    // between two downloads: the speed stands, the distance is untouched.
    WinVQTest::setTestTimeMicroseconds(WinVQTest::getTestTimeMicroseconds() + 10);
    EXPECT_DOUBLE_EQ(125.0, speeds().measured);
    EXPECT_DOUBLE_EQ(18.0, m_map.getTravelledDistance());

    // None for a second after the last: the probe stands, and the reader
    // measures the distance left over the time since the update at 80 ms.
    WinVQTest::setTestTimeMicroseconds(1100000);
    EXPECT_DOUBLE_EQ(18.0 / 1.02, speeds().measured);
    EXPECT_DOUBLE_EQ(0.0, m_map.getTravelledDistance());
}

TEST_F(ZENTVQBScanUVIndicesMap, TheMaximumSpeedIsTheBScanRateTimesThePitch)
{
    m_map.rate = 150.0;
    setPitchMetres(0.0008);
    m_map.resetTravel();
    EXPECT_DOUBLE_EQ(120.0, speeds().maximum);
    m_map.addTravel(0, 40);
    WinVQTest::moveTestTime(100);
    const Speeds s = speeds();
    EXPECT_DOUBLE_EQ(320.0, s.measured);
    EXPECT_DOUBLE_EQ(120.0, s.maximum);
}

TEST_F(ZENTVQBScanUVIndicesMap, TheSpeedSurvivesTheStopWatchWrapping)
{
    setPitchMillimetres(2.0);
    m_map.resetTravel();
    // Thirty milliseconds before the 32-bit microsecond count wraps.
    WinVQTest::setTestTimeMicroseconds((std::int64_t(1) << 32) - 30000);
    ASSERT_DOUBLE_EQ(0.0, speeds().measured);
    m_map.addTravel(3, 4);
    WinVQTest::moveTestTime(80);
    EXPECT_DOUBLE_EQ(125.0, speeds().measured);
}

TEST_F(ZENTVQBScanUVIndicesMap, SoftwareTriggeringSelectsModeOneAndSaysSo)
{
    ZENTLogEntryCapture capture;
    m_map.setSoftwareTriggering();
    EXPECT_EQ((std::vector<zenttn::TNCall> { call("TN_SetTriggerSelect", { card, 1 }) }), zenttn::getCallLog());
    EXPECT_EQ(1u, zenttn::getCard(card)->getState().triggerSelect);
    EXPECT_EQ(
        (std::vector<ZENTLogEntryCapture::Entry> { { 8u, u"Back in idle mode\n" } }), ZENTLogEntryCapture::entries());
}

TEST_F(ZENTVQBScanUVIndicesMap, ARefusedSoftwareTriggerLogsThenThrows)
{
    zenttn::setFailure("TN_SetTriggerSelect", 0x10042, "trigger refused");
    ZENTLogEntryCapture capture;
    const std::u16string thrown = thrownText([&] { m_map.stopScan(); });
    EXPECT_EQ(u"ZENTVQBScanUVIndicesMap::setSoftwareTriggering() TN_SetTriggerSelect failed", thrown);
    ASSERT_FALSE(ZENTLogEntryCapture::entries().empty());
    EXPECT_EQ((ZENTLogEntryCapture::Entry { 8u, u"Back in idle mode\n" }), ZENTLogEntryCapture::entries().front());
}

} // namespace

// --- the speed of a steady scan --------------------------------------------------
//
// The 1-D test map, whose board fires 150 B-scans a second, one U cell each,
// handed over in downloads on the test stop-watch. Two readers at their own
// paces (a view's gauge, a second view) must see the same steady speed,
// however the downloads are grouped and whoever reads first.

namespace {

using namespace PositionMapTest;

// How the board hands over the B-scans it fired: downloads whose gaps (in
// microseconds) repeat in turn, and the readers' periods.
struct SteadyScan {
    std::string name;
    std::vector<std::int64_t> downloadGaps;
    std::int64_t firstReaderPeriod = 0;
    std::int64_t secondReaderPeriod = 0;
};

void PrintTo(const SteadyScan& scan, std::ostream* out)
{
    *out << scan.name;
}

// One reader of the map's speed, reading whenever its period has passed.
struct Reader {
    std::int64_t period = 0;
    std::int64_t next = 0;
    std::vector<double> readings;
};

class ZENTVQBScanUVIndicesMapSpeed : public Fixture, public ::testing::WithParamInterface<SteadyScan> {
protected:
    static constexpr double pitch = 0.5; // millimetres per U cell
    static constexpr double bScansPerSecond = 150.0;
    static constexpr double steadySpeed = bScansPerSecond * pitch; // millimetres per second
    static constexpr std::int64_t scanMicroseconds = 4000000;
    // Readings of the first second, while the first windows fill, are not
    // judged.
    static constexpr std::int64_t settleMicroseconds = 1000000;

    void SetUp() override
    {
        Fixture::SetUp();
        setPitchMillimetres(pitch);
        setLength(100000);
        m_map.setInstanceIndex(instance);
        m_map.setCardIndex(card);
        m_map.init();
        m_map.startScan();
    }

    double read()
    {
        double measured = -1.0;
        double maximum = -1.0;
        m_map.getSpeeds(measured, maximum);
        EXPECT_DOUBLE_EQ(steadySpeed, maximum);
        return measured;
    }

    // Hands the map a download of the B-scans fired since the last one.
    void download(std::int64_t now)
    {
        const auto fired = std::int64_t(std::floor(double(now) * bScansPerSecond / 1000000.0));
        const auto count = std::uint32_t(fired - m_handedOver);
        if (count == 0) {
            return;
        }
        auto record = makeRecord(1, count);
        m_map.setRawScan(record->record());
        m_handedOver = fired;
    }

    // Runs the scan, the readers reading between the downloads; every
    // event happens at its own microsecond.
    void run(const SteadyScan& scan, std::vector<Reader*> readers)
    {
        std::size_t gapIndex = 0;
        std::int64_t nextDownload = scan.downloadGaps[0];
        for (std::int64_t now = 0; now <= scanMicroseconds; now += 1000) {
            WinVQTest::setTestTimeMicroseconds(now);
            if (now >= nextDownload) {
                download(now);
                gapIndex = (gapIndex + 1) % scan.downloadGaps.size();
                nextDownload += scan.downloadGaps[gapIndex];
            }
            for (Reader* reader : readers) {
                if (now >= reader->next) {
                    const double speed = read();
                    if (now >= settleMicroseconds) {
                        reader->readings.push_back(speed);
                    }
                    reader->next += reader->period;
                }
            }
        }
    }

    ::ZENTVQ1DTestBScanUVIndicesMap m_map;
    std::int64_t m_handedOver = 0;
};

std::string describe(const std::vector<double>& readings)
{
    std::string text;
    for (double speed : readings) {
        text += " " + std::to_string(speed);
    }
    return text;
}

TEST_P(ZENTVQBScanUVIndicesMapSpeed, TwoReadersSeeTheSameSteadySpeed)
{
    const SteadyScan& scan = GetParam();
    Reader first { scan.firstReaderPeriod, 0, {} };
    Reader second { scan.secondReaderPeriod, 500, {} };
    run(scan, { &first, &second });

    ASSERT_FALSE(first.readings.empty());
    ASSERT_FALSE(second.readings.empty());
    for (const Reader* reader : { &first, &second }) {
        for (double speed : reader->readings) {
            EXPECT_NEAR(steadySpeed, speed, 0.05 * steadySpeed)
                << "reader every " << reader->period << " us:" << describe(reader->readings);
        }
    }
    // The readers agree with each other, reading for reading.
    const std::size_t common = std::min(first.readings.size(), second.readings.size());
    double lowest = first.readings[0];
    double highest = first.readings[0];
    for (const Reader* reader : { &first, &second }) {
        for (std::size_t i = 0; i < common; ++i) {
            lowest = std::min(lowest, reader->readings[i]);
            highest = std::max(highest, reader->readings[i]);
        }
    }
    EXPECT_LE(highest - lowest, 0.05 * steadySpeed)
        << "first:" << describe(first.readings) << "\nsecond:" << describe(second.readings);
}

TEST_P(ZENTVQBScanUVIndicesMapSpeed, ASecondReaderLeavesTheFirstsReadingAlone)
{
    // The same scan read by the first reader alone, and then with a second
    // one beside it: the first reader's readings are the same.
    const SteadyScan& scan = GetParam();
    Reader alone { scan.firstReaderPeriod, 0, {} };
    run(scan, { &alone });

    WinVQTest::resetTestTimers();
    m_handedOver = 0;
    m_map.startScan();
    Reader first { scan.firstReaderPeriod, 0, {} };
    Reader second { scan.secondReaderPeriod, 500, {} };
    run(scan, { &first, &second });

    ASSERT_EQ(alone.readings.size(), first.readings.size());
    for (std::size_t i = 0; i < alone.readings.size(); ++i) {
        EXPECT_DOUBLE_EQ(alone.readings[i], first.readings[i]) << "reading " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Downloads, ZENTVQBScanUVIndicesMapSpeed,
    ::testing::Values(
        // Each B-scan handed over as it fires (every 6.67 ms).
        SteadyScan { "EveryBScan", { 6000, 7000, 7000 }, 97000, 33000 },
        // Downloads more often than the speed window.
        SteadyScan { "Every30ms", { 30000 }, 97000, 33000 },
        // Downloads less often than the window: a reader between two of
        // them sees no new distance.
        SteadyScan { "Every120ms", { 120000 }, 97000, 33000 },
        // Downloads as the views pull them: uneven.
        SteadyScan { "Uneven", { 80000, 120000, 40000, 160000 }, 71000, 29000 }),
    [](const ::testing::TestParamInfo<SteadyScan>& info) { return info.param.name; });

class ZENTVQBScanUVIndicesMapStandstill : public ZENTVQBScanUVIndicesMapSpeed { };

TEST_F(ZENTVQBScanUVIndicesMapStandstill, WhenDownloadsStopTheSpeedFallsToZero)
{
    const SteadyScan scan { "Every120ms", { 120000 }, 100000, 40000 };
    Reader reader { 100000, 0, {} };
    run(scan, { &reader });
    ASSERT_FALSE(reader.readings.empty());
    EXPECT_NEAR(steadySpeed, reader.readings.back(), 0.05 * steadySpeed);

    // The probe stands: no download for a second, readers keep reading.
    for (std::int64_t step = 1; step <= 10; ++step) {
        WinVQTest::setTestTimeMicroseconds(scanMicroseconds + step * 100000);
        read();
    }
    EXPECT_DOUBLE_EQ(0.0, read());

    // And it comes back with the downloads.
    std::int64_t now = scanMicroseconds + 1000000;
    m_handedOver = std::int64_t(std::floor(double(now) * bScansPerSecond / 1000000.0));
    for (int i = 0; i < 10; ++i) {
        now += 120000;
        WinVQTest::setTestTimeMicroseconds(now);
        download(now);
    }
    EXPECT_NEAR(steadySpeed, read(), 0.05 * steadySpeed);
}

} // namespace
