// Per-element gains from the mean gate amplitude of each element, measured
// on a C-scan source: the gains and their limit, an element range, the
// clipped and untriggered samples, a changing or too large source, and the
// client the calculator takes from the source.
#include "ZENTVQNormalisationCalculator.h"
#include "../../settings/tests/SettingsTestStates.h"
#include "ZENTCScan.h"
#include "ZENTCScanDataSource.h"
#include "ZENTCScanParameter.h"
#include "ZENTClientHandler.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using Column = std::vector<std::int32_t>;

// A C-scan source standing in for the acquisition board, which is not built
// yet: read r gives a C-scan of one column, columns[r] (the last column once
// the script runs out), one row per element. It keeps its clients and what
// it was asked for.
class ScriptedCScanSource : public ZENTCScanDataSource {
public:
    std::vector<Column> columns;
    ZENTClientHandler clients;
    std::uint32_t reads = 0;
    std::vector<ZENTCScanParameter> parameters;
    std::vector<std::uint32_t> flags;

    explicit ScriptedCScanSource(std::vector<Column> script)
        : columns(std::move(script))
    {
    }

    bool getIsLive() const override { return true; }
    const ZENTString& getName() const override { return m_name; }

    void getCScan(std::uint32_t client, const ZENTCScanParameter& parameter, ZENTCScan* cScan, std::uint32_t flag,
        ZENTSequence<CoordinateSamplePair>*, std::uint32_t* changeCount) override
    {
        clients.setServed(client);
        parameters.push_back(parameter);
        flags.push_back(flag);
        const Column& column = columns[std::min<std::size_t>(reads, columns.size() - 1)];
        ++reads;
        const auto rows = std::uint32_t(column.size());
        cScan->allocate(1, rows, false);
        cScan->setNumberOfUSamples(1);
        cScan->setNumberOfVSamples(rows);
        for (std::uint32_t v = 0; v < rows; ++v) {
            cScan->setSample(0, v, column[v]);
        }
        if (changeCount != nullptr) {
            *changeCount = 0;
        }
    }
    void getCScanByIndex(std::uint32_t client, std::uint32_t, ZENTCScan*, bool) override { clients.setServed(client); }
    bool getIsScanning() override { return true; }
    std::uint32_t getNumberOfCScans() override { return 1; }
    std::uint32_t getCScanNumberOfUSamples(std::uint32_t) override { return 1; }
    std::uint32_t getCScanNumberOfBScans(std::uint32_t) override { return 1; }
    std::uint32_t addClient() override { return clients.addClient(false); }
    void removeClient(std::uint32_t handle) override { clients.removeClient(handle); }
    void setClientSuspended(std::uint32_t handle, bool suspended) override
    {
        if (suspended) {
            clients.suspendClient(handle);
        } else {
            clients.resumeClient(handle);
        }
    }
    std::uint32_t getNumberOfAScansPerBScan() override { return std::uint32_t(columns.front().size()); }
    ZENTCriticalSectionLock getLock() override { return ZENTCriticalSectionLock(nullptr); }

private:
    ZENTString m_name { u"ScriptedBoard" };
};

// A first read that the calculator only sizes by, then sixteen reads whose
// means per element are 512, 512, 1024 and 1024: the first element swings
// about its mean, the second and fourth answer with negative amplitudes.
std::vector<Column> meansOf512And1024()
{
    std::vector<Column> script { { 100, 100, 100, 100 } };
    for (int r = 0; r < 16; ++r) {
        const bool odd = r % 2 != 0;
        script.push_back({ odd ? 768 : 256, -512, odd ? 1048 : 1000, -1024 });
    }
    return script;
}

std::vector<double> valuesOf(const ZENTSequence<double>& gains)
{
    std::vector<double> values;
    for (std::uint32_t e = 0; e < gains.getSize(); ++e) {
        values.push_back(gains.getAt(e));
    }
    return values;
}

void expectGains(const ZENTSequence<double>& gains, const std::vector<double>& expected)
{
    ASSERT_EQ(gains.getSize(), expected.size());
    for (std::uint32_t e = 0; e < gains.getSize(); ++e) {
        EXPECT_NEAR(gains.getAt(e), expected[e], 0.05) << "element " << e;
    }
}

} // namespace

TEST(ZENTVQNormalisationCalculator, MeanAmplitudesGiveGainsWithinTheLimit)
{
    struct Case {
        double limitDb;
        std::vector<double> gainsDb;
    };
    const Case cases[] = {
        { 10.0, { 2.5, 2.5, -3.5, -3.5 } },
        { 2.0, { 2.0, 2.0, -2.0, -2.0 } },
    };
    for (const Case& c : cases) {
        ScriptedCScanSource source(meansOf512And1024());
        ZENTVQNormalisationCalculator calculator;
        calculator.setDataSource(&source);
        ZENTSequence<double> gains;
        calculator.calculate(2, gains, c.limitDb);
        SCOPED_TRACE(c.limitDb);
        expectGains(gains, c.gainsDb);
    }
}

TEST(ZENTVQNormalisationCalculator, SeventeenReadsOfTheGateAmplitudeByOneClient)
{
    ScriptedCScanSource source(meansOf512And1024());
    ZENTVQNormalisationCalculator calculator;
    calculator.setDataSource(&source);
    ZENTSequence<double> gains;
    calculator.calculate(3, gains, 10.0);

    EXPECT_EQ(source.reads, 17u);
    for (std::uint32_t r = 0; r < source.reads; ++r) {
        EXPECT_EQ(source.parameters[r], ZENTCScanParameter(3, 0, 0, 0));
        EXPECT_EQ(source.flags[r], 1u);
    }
    // The client was given back.
    EXPECT_EQ(source.clients.getNumberOfClients(), 0u);
}

TEST(ZENTVQNormalisationCalculator, ElementsOutsideTheRangeGetZeroDecibels)
{
    // Elements 0 and 3 are not measured, so neither their untriggered nor
    // their clipped samples count.
    std::vector<Column> script { { 0, 512, 1024, 2047 } };
    ScriptedCScanSource source(script);
    ZENTVQNormalisationCalculator calculator;
    calculator.setDataSource(&source);
    calculator.setElementRange(1, 2);
    ZENTSequence<double> gains;
    calculator.calculate(1, gains, 10.0);
    expectGains(gains, { 0.0, 2.5, -3.5, 0.0 });

    // A range reaching beyond the elements stops at the last one.
    calculator.setElementRange(2, 9);
    source.columns = { { 0, 0, 512, 1024 } };
    calculator.calculate(1, gains, 10.0);
    expectGains(gains, { 0.0, 0.0, 2.5, -3.5 });

    // -1 at either end measures every element again.
    calculator.setElementRange(-1, 2);
    source.columns = { { 512, 512, 1024, 1024 } };
    calculator.calculate(1, gains, 10.0);
    expectGains(gains, { 2.5, 2.5, -3.5, -3.5 });
}

TEST(ZENTVQNormalisationCalculator, ClippedAndUntriggeredSamplesLeaveTheGains)
{
    struct Case {
        std::int32_t sample;
        bool clipped;
    };
    const Case cases[] = { { 2047, true }, { -2048, true }, { 0, false } };
    for (const Case& c : cases) {
        // The bad sample arrives in the tenth measured read.
        std::vector<Column> script(10, Column { 512, 512, 1024 });
        script.push_back({ 512, c.sample, 1024 });
        ScriptedCScanSource source(script);
        ZENTVQNormalisationCalculator calculator;
        calculator.setDataSource(&source);
        ZENTSequence<double> gains(7.0, 2);
        if (c.clipped) {
            EXPECT_ZENT_THROW(
                calculator.calculate(0, gains, 10.0), ZENTExceptionVQNormalisationCalculatorClippedValues);
        } else {
            EXPECT_ZENT_THROW(
                calculator.calculate(0, gains, 10.0), ZENTExceptionVQNormalisationCalculatorUntriggeredGate);
        }
        EXPECT_EQ(valuesOf(gains), std::vector<double>({ 7.0, 7.0 })) << "sample " << c.sample;
        EXPECT_EQ(source.reads, 11u);
        EXPECT_EQ(source.clients.getNumberOfClients(), 0u);
    }
}

TEST(ZENTVQNormalisationCalculator, SourcesThatCannotBeMeasured)
{
    ZENTVQNormalisationCalculator calculator;
    ZENTSequence<double> gains(7.0, 2);
    EXPECT_EQ(thrownText([&] { calculator.calculate(0, gains, 10.0); }),
        u"ZENTVQNormalisationCalculator missing data-source.");

    // The elements change between reads.
    ScriptedCScanSource changing({ { 512, 512 }, { 512, 512 }, { 512, 512, 512 } });
    calculator.setDataSource(&changing);
    EXPECT_EQ(thrownText([&] { calculator.calculate(0, gains, 10.0); }),
        u"ZENTVQNormalisationCalculator number of elements change.");
    EXPECT_EQ(changing.clients.getNumberOfClients(), 0u);

    // More elements than the per-element tables hold.
    ScriptedCScanSource wide({ Column(129, 512) });
    calculator.setDataSource(&wide);
    EXPECT_EQ(
        thrownText([&] { calculator.calculate(0, gains, 10.0); }), u"ZENTVQNormalisationCalculator too many elements.");
    EXPECT_EQ(wide.clients.getNumberOfClients(), 0u);
    EXPECT_EQ(valuesOf(gains), std::vector<double>({ 7.0, 7.0 }));

    // 128 elements fit; equal elements need no correction.
    ScriptedCScanSource full({ Column(128, 512) });
    calculator.setDataSource(&full);
    calculator.calculate(0, gains, 10.0);
    expectGains(gains, std::vector<double>(128, 0.0));
}
