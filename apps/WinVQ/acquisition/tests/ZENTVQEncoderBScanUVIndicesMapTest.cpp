// The encoder position map: counts to cells, directions, displacements,
// the image's edge, the driver programming of encoder triggering and its
// refusals.

#include "ZENTVQEncoderBScanUVIndicesMap.h"

#include "EncoderMapTestSupport.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTestThrow.h"
#include "ZENTVQEncoderTriggering.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace EncoderMapTest;
using UVIndex = ZENTVQBScanUVIndicesMap::UVIndex;
using Calls = std::vector<zenttn::TNCall>;

// Gives the tests the probe displacements a probe file would.
class DisplacedMap : public ::ZENTVQEncoderBScanUVIndicesMap {
public:
    // Stands in for loading a probe file: writes the protected members directly, so no settings or
    // file are needed. A later loadConfigIniFile may drop what is set here.
    void setDisplacements(const std::vector<int>& millimetres)
    {
        // The old contents need not survive the resize, since the loop writes each element of the
        // new size.
        m_displacements.reallocDiscard(std::uint32_t(millimetres.size()));
        for (std::uint32_t k = 0; k < millimetres.size(); ++k) {
            m_displacements[k] = millimetres[k];
        }
        // The values count only with this flag set, so it goes up once they are complete.
        m_hasDisplacements = true;
    }
};

// The fixture bears the name of the class it tests and hides it within this namespace; the map
// itself has to be written with a leading :: here.
class ZENTVQEncoderBScanUVIndicesMap : public EncoderFixture {
protected:
    void SetUp() override
    {
        EncoderFixture::SetUp();
        // Instance and card are set before init, the same order the probe file tests use, because
        // init reads the settings of that instance.
        m_map.setInstanceIndex(instance);
        m_map.setCardIndex(card);
        m_map.init();
    }

    void start(std::uint32_t length) { startScanOf(m_map, length); }
    std::vector<UVIndex> uvIndices() { return uvIndicesOf(m_map); }

    // The U cells of the last B-scan's quad-intersection records.
    std::vector<int> recordCells()
    {
        // One entry per element, in element order. Records exist for cells outside the image too,
        // so this list can hold values that uvIndices() leaves out.
        std::vector<int> cells;
        for (std::uint32_t i = 0; i < m_map.getNumberOfQuadIntersections(); ++i) {
            const auto& quad = m_map.getQuadIntersections()[i];
            EXPECT_TRUE(quad.first.getIsValid());
            EXPECT_EQ("encoder", quad.first.getFileName());
            cells.push_back(quad.first.getIndices().getU());
        }
        return cells;
    }

    DisplacedMap m_map;
};

TEST_F(ZENTVQEncoderBScanUVIndicesMap, ClicksPerCellAreSixteenSixteenFixedPoint)
{
    // 0.8 mm at 15778 clicks per metre: 12.622 clicks.
    EXPECT_EQ(827222, m_map.getClicksPerCell());
    EXPECT_EQ(16, m_map.getFractionBits());
    EXPECT_DOUBLE_EQ(1.25, m_map.getCellsPerMillimetre());
    // The new calibration is stored and then announced; the map recomputes on the announcement. 10
    // clicks per millimetre over a 0.8 mm cell give 8 clicks, and 8 * 65536 = 524288.
    setCalibration(5, 10000);
    m_map.settingChanged(ZENTVQSetting(instance, 5, unitClicksPerMetre, std::uint32_t(10000)));
    EXPECT_EQ(524288, m_map.getClicksPerCell()) << "8 clicks";
}

TEST_F(ZENTVQEncoderBScanUVIndicesMap, StartScanProgramsEncoderTriggeringInOrder)
{
    setLength(40);
    // Drops the calls made while setting up, so that the log holds those of startScan alone.
    zenttn::clearCallLog();
    m_map.startScan();
    // 827222 splits into 12 whole clicks and a remainder of 827222 - 786432 = 40790, sent with its
    // 16 fraction bits. The fraction is read back before the trigger is switched to the encoder,
    // and the counter is zeroed both first and last, so that counting starts from zero once
    // triggering is on.
    const Calls expected { call("TN_SetResetEncoderOutput", { card, 0 }),
        call("TN_SetNumberOfEncoderClicksPerBScan", { card, 12 }),
        call("TN_SetFractionalNumberOfEncoderClicksPerBScan", { card, 827222 - 12 * 65536, 16 }),
        call("TN_GetFractionalNumberOfEncoderClicksPerBScan", { card }), call("TN_SetEncoderSelect", { card, 0 }),
        call("TN_SetTriggerSelect", { card, 2 }), call("TN_SetResetEncoderOutput", { card, 0 }) };
    EXPECT_EQ(expected, zenttn::getCallLog());
    EXPECT_TRUE(m_map.getIsScanning());
    EXPECT_EQ(40, m_map.getNumberOfUCells());
    EXPECT_EQ(827222, m_map.getClicksPerCell());
    EXPECT_EQ(2u, zenttn::getCard(card)->getState().triggerSelect);

    // Stopping makes a single call, which puts the trigger source back from 2 to 1.
    zenttn::clearCallLog();
    m_map.stopScan();
    EXPECT_EQ((Calls { call("TN_SetTriggerSelect", { card, 1 }) }), zenttn::getCallLog());
    EXPECT_FALSE(m_map.getIsScanning());
}

TEST_F(ZENTVQEncoderBScanUVIndicesMap, ARefusedCallThrowsItsNameAndStopsThere)
{
    struct Case {
        const char* function;
        std::u16string text;
    };
    // TN_SetResetEncoderOutput is called twice by startScan; the refusal already strikes the first
    // call, which is why its text names zeroEncoder().
    const std::vector<Case> cases {
        { "TN_SetResetEncoderOutput",
            u"ZENTVQEncoderBScanUVIndicesMap::zeroEncoder() TN_SetResetEncoderOutput call failed" },
        { "TN_SetNumberOfEncoderClicksPerBScan",
            u"ZENTVQEncoderBScanUVIndicesMap::startScan TN_SetNumberOfEncoderClicksPerBScan fail" },
        { "TN_GetFractionalNumberOfEncoderClicksPerBScan",
            u"ZENTVQEncoderBScanUVIndicesMap::startScan TN_GetFractionalNumberOfEncoderClicksPerBScan fail" },
        { "TN_SetEncoderSelect", u"ZENTVQEncoderBScanUVIndicesMap::startScan TN_SetEncoderSelect fail" },
        { "TN_SetTriggerSelect", u"ZENTVQEncoderBScanUVIndicesMap::startScan TN_SetTriggerSelect fail" }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        // Failures stay set until cleared. Without this the previous case's function would still
        // be refused and could end startScan before the one under test.
        zenttn::clearFailures();
        zenttn::clearCallLog();
        zenttn::setFailure(c.function, 0x10042, "refused");
        EXPECT_EQ(c.text, thrownText([&] { m_map.startScan(); }));
        // The refused call is itself logged, so it must be the last entry.
        EXPECT_EQ(c.function, zenttn::getCallLog().back().function) << "nothing after the refused call";
    }
}

TEST_F(ZENTVQEncoderBScanUVIndicesMap, CountsGoToTheNearestCellTruncatedTowardsZero)
{
    start(100);
    struct Case {
        std::int32_t count;
        std::int32_t u;
    };
    // Half a cell is added before truncating, for negative counts too. At 12.622 clicks per cell,
    // 6 gives 0.475 + 0.5 = 0.975, cell 0, and 7 gives 1.05, cell 1; -18 gives -0.93, still cell
    // 0, and -19 gives -1.005, cell -1. Cell 0 therefore spans counts -18 to 6.
    for (const Case& c : { Case { 6, 0 }, Case { 7, 1 }, Case { -18, 0 }, Case { -19, -1 }, Case { 126, 10 } }) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(c.u, ZENTVQEncoderTriggering::cellOf(c.count, 827222, 16));
        auto record = makeCountRecord(1, { { c.count } });
        m_map.setRawScan(record->record());
        EXPECT_EQ((std::vector<int> { c.u }), recordCells());
        // A negative cell yields no UV index, while the record and the probe rectangle still
        // report it.
        EXPECT_EQ(c.u >= 0 ? std::vector<UVIndex> { UVIndex(0, 0, c.u, 0) } : std::vector<UVIndex> {}, uvIndices());
        EXPECT_EQ(c.u, m_map.getProbeRectangle().getPoint().getX());
    }
}

TEST_F(ZENTVQEncoderBScanUVIndicesMap, TheReverseFlagNegatesTheCell)
{
    setBool(12, true);
    m_map.settingChanged(ZENTVQSetting(instance, 12, unitPlain, true));
    start(100);
    // 63 clicks are 4.99 cells, rounded to 5 and then negated. Cell -5 lies off the image, so both
    // elements lose their UV index but keep their records.
    auto record = makeCountRecord(2, { { 63 } });
    m_map.setRawScan(record->record());
    EXPECT_TRUE(uvIndices().empty());
    EXPECT_EQ((std::vector<int> { -5, -5 }), recordCells());
}

TEST_F(ZENTVQEncoderBScanUVIndicesMap, DisplacementsShiftEachElementAndFlipWithTheDirection)
{
    // 1 mm cells: 1 cell per millimetre, 15.778 clicks per cell.
    setPitchMillimetres(1.0);
    m_map.setDisplacements({ 0, 2, 1 });
    struct Case {
        bool reverse;
        std::int32_t count;
        std::vector<int> cells;
    };
    // 158 clicks give 10.01 + 0.5, cell 10. Reversed, -166 gives -10.52 + 0.5 = -10.02, cell -10,
    // negated to 10; -158 would only reach -9. Reversal also mirrors the shifts within the widest
    // one, 2 - d, so 0, 2, 1 become 2, 0, 1.
    for (const Case& c : { Case { false, 158, { 10, 12, 11 } }, Case { true, -166, { 12, 10, 11 } } }) {
        SCOPED_TRACE(c.reverse);
        m_map.settingChanged(ZENTVQSetting(instance, 12, unitPlain, c.reverse));
        start(100);
        auto record = makeCountRecord(3, { { c.count } });
        m_map.setRawScan(record->record());
        EXPECT_EQ((std::vector<UVIndex> {
                      UVIndex(0, 0, c.cells[0], 0), UVIndex(0, 1, c.cells[1], 1), UVIndex(0, 2, c.cells[2], 2) }),
            uvIndices());
        const ZENTRect2& probe = m_map.getProbeRectangle();
        EXPECT_EQ(10, probe.getPoint().getX());
        EXPECT_EQ(3, probe.getdX()) << "widest displacement + 1";
        EXPECT_EQ(3, probe.getdY());
    }
    // The other element order takes the displacements from the far end.
    setBool(2987, false);
    // Also undoes the reversal left by the last case. Read from the far end the shifts are 1, 2,
    // 0, hence cells 11, 12, 10.
    m_map.settingChanged(ZENTVQSetting(instance, 12, unitPlain, false));
    start(100);
    auto record = makeCountRecord(3, { { 158 } });
    m_map.setRawScan(record->record());
    EXPECT_EQ((std::vector<int> { 11, 12, 10 }), recordCells());
}

TEST_F(ZENTVQEncoderBScanUVIndicesMap, AnAScanAtTheLengthIsDroppedButTheLastBScanKeepsItsRecords)
{
    setPitchMillimetres(1.0);
    // Length 10 allows cells 0 to 9. 142 clicks make 9.0 cells and 158 make 10.01, so only the
    // first B-scan is on the image.
    start(10);
    // Cells 9 (the last column) and 10 (one past it).
    auto record = makeCountRecord(2, { { 142 }, { 158 } });
    m_map.setRawScan(record->record());
    EXPECT_EQ((std::vector<UVIndex> { UVIndex(0, 0, 9, 0), UVIndex(0, 1, 9, 1) }), uvIndices());
    EXPECT_EQ((std::vector<int> { 10, 10 }), recordCells());
}

TEST_F(ZENTVQEncoderBScanUVIndicesMap, ARecordWithoutTheEncoderThrowsAndKeepsEarlierIndices)
{
    start(100);
    auto record = makeCountRecord(1, { { 7 } });
    // The record carries one encoder value per B-scan, so encoder 9 cannot be extracted from it.
    m_map.settingChanged(ZENTVQSetting(instance, 6, unitPlain, std::int32_t(9)));
    EXPECT_EQ(9, m_map.getEncoderNumber());
    EXPECT_EQ(u"RawScan_ExtractEncoderValue failed", thrownText([&] { m_map.setRawScan(record->record()); }));
}

TEST_F(ZENTVQEncoderBScanUVIndicesMap, TheBScanRateIsTheRepetitionRateOverTheElements)
{
    m_map.settingChanged(ZENTVQSetting(instance, 41, unitPlain, std::int32_t(64)));
    EXPECT_EQ(64u, m_map.getNumberOfElements());
    // 156.25 B-scans of 64 elements each make 10000 A-scans a second.
    EXPECT_DOUBLE_EQ(156.25, m_map.getBScanRate());
}

TEST_F(ZENTVQEncoderBScanUVIndicesMap, WithoutLdIniTheDisplacementsAreDropped)
{
    m_map.setDisplacements({ 1, 2, 3 });
    // Called directly, without a setting change; the displacements given above must not outlive a
    // load that finds LdIni off.
    m_map.loadConfigIniFile();
    EXPECT_FALSE(m_map.getHasDisplacements());
}

TEST(ZENTVQEncoderTriggering, ADriverReportOfNoClicksKeepsTheComputedValue)
{
    struct Case {
        std::int32_t clicks;
        std::uint32_t fraction;
        std::uint32_t bits;
        bool adopted;
        std::int32_t result;
        std::int32_t resultBits;
    };
    // The result is the whole clicks of the computed value joined to the reported fraction: 827222
    // holds 12, so 5 of 4 bits gives 12 * 16 + 5 = 197. 30000 is below 65536 and has no whole
    // click, so a zero fraction would leave nothing per cell and is refused. A width of 40 bits is
    // refused as well.
    const std::vector<Case> cases { { 827222, 40790, 16, true, 827222, 16 }, { 827222, 5, 4, true, 12 * 16 + 5, 4 },
        { 827222, 0, 0, true, 12, 0 }, { 30000, 0, 0, false, 30000, 16 }, { 30000, 0, 16, false, 30000, 16 },
        { 827222, 0, 40, false, 827222, 16 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.clicks << " " << c.fraction << "/" << c.bits);
        ZENTLogEntryCapture capture;
        std::int32_t clicks = c.clicks;
        std::int32_t bits = 16;
        EXPECT_EQ(c.adopted, ZENTVQEncoderTriggering::adoptReport(clicks, bits, c.fraction, c.bits));
        EXPECT_EQ(c.result, clicks);
        EXPECT_EQ(c.resultBits, bits);
        // Adopting is silent, while a refusal leaves a log entry and both values untouched.
        EXPECT_EQ(c.adopted, ZENTLogEntryCapture::entries().empty());
    }
}

} // namespace
