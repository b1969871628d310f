/*
 * Checks ZENTVQSetting's unit conversions against tables of worked values, from sample counts and
 * sound velocities to apertures, scan grids and screen pixels. A table row pairs a source setting
 * with a target unit and the expected value; expectAll converts each row and expectConverted
 * compares the result's unit, identity, type and value. Conversions that need context find it in
 * the fixture's four small states by instance and setting index, so a test changes a stored or
 * pending setting first and converts afterwards. Further tests pin what is refused: pairs without
 * a rule, values of the wrong type and context that is not there.
 */
#include "SettingsTestStates.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingExceptions.h"

#include "WinDisplayInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

// The states and the settings built by the helpers share this number. Instance 6, one above it,
// serves further down as an instance that has no states.
constexpr std::int32_t instance = 5;
constexpr double pi = 3.141592653589793;

// A setting of the test instance at an index that no rule treats specially.
template <typename T> ZENTVQSetting at(std::int32_t unit, T value)
{
    // The C++ type of the value picks the type the setting holds, and the rules are strict about
    // it. That is why integers in the tables are spelled std::uint32_t or std::int32_t: a bare 100
    // would be signed, where unit 6 wants an unsigned number.
    return ZENTVQSetting(instance, 50, unit, value);
}

// One table row. The unit converted from has no field, since the source setting carries it. The
// expected value pins the type as well as the number: kHz to Hz must give an unsigned 2500, and a
// double 2500.0 would fail.
struct Case {
    std::string name;
    ZENTVQSetting source;
    std::int32_t target;
    ZENTValue expected; // its type and value; doubles to within 4 ulps
};

// A conversion may change unit, type and value but must keep the setting's index and instance,
// since the result still stands for the same setting. Those are therefore checked for every row,
// before the value.
void expectConverted(const ZENTVQSetting& result, const Case& c)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(result.getUnit(), c.target);
    EXPECT_EQ(result.getSettingIndex(), c.source.getSettingIndex());
    EXPECT_EQ(result.getInstanceIndex(), c.source.getInstanceIndex());
    EXPECT_EQ(result.getKind(), ZENTVQValue::kindPlain);
    // ASSERT rather than EXPECT, because the switch below reads the result by the expected type,
    // which makes sense only if both types agree. It returns from this function alone, so the
    // remaining rows of the table still run.
    ASSERT_EQ(result.getType(), c.expected.getType());
    switch (c.expected.getType()) {
    case ZENTValue::typeDouble:
        EXPECT_DOUBLE_EQ(result.getDouble(), c.expected.getDouble());
        break;
    case ZENTValue::typeUnsigned:
        EXPECT_EQ(result.getUnsignedLong(), c.expected.getUnsignedLong());
        break;
    case ZENTValue::typeLong:
        EXPECT_EQ(result.getLong(), c.expected.getLong());
        break;
    case ZENTValue::typeUnsignedInt64:
        EXPECT_EQ(result.getUnsignedInt64(), c.expected.getUnsignedInt64());
        break;
    case ZENTValue::typeFloat:
        EXPECT_FLOAT_EQ(result.getFloat(), c.expected.getFloat());
        break;
    case ZENTValue::typeBool:
        EXPECT_EQ(result.getBool(), c.expected.getBool());
        break;
    default:
        // A row whose expected type has no branch above must fail here, as it would otherwise pass
        // without its value ever being compared.
        ADD_FAILURE() << "no such expected type";
    }
}

// With useTemporary left false the rules read stored settings and ignore pending ones. The tables
// in this file all rely on that default; the tests of pending settings call convert directly.
void expectAll(const std::vector<Case>& cases, bool useTemporary = false)
{
    for (const Case& c : cases) {
        expectConverted(c.source.convert(c.target, useTemporary), c);
    }
}

// One instance with the settings conversions read, in small states laid
// out as the real blocks are: the shared settings, the gates, the C-scan
// and the T-scan.
//   sampling frequency 100 MHz, default velocity 5920 m/s, gate g's
//   velocity 1000 (g + 1) m/s, element pitch 0.8 mm, application state 0,
//   C-scan pitches 0.5 mm (U) and 0.25 mm (V), element pitch ratio 2,
//   T-scan pitches 2 mm (U) and 4 mm (V).
class ZENTVQSettingConvert : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test may overwrite a stored setting or
    // clean up a whole state without putting it back.
    void SetUp() override
    {
        // The states are initialised before anything is stored in them.
        for (TestState* state : { &m_shared, &m_gates, &m_cScan, &m_tScan }) {
            state->init();
        }
        // The velocity and frequency together fix the sample length used throughout: one sample at
        // 100 MHz is 10 ns, in which sound at 5920 m/s goes 0.0592 mm, or 0.0296 mm of depth once
        // the way back is halved.
        store(m_shared, ZENTVQSetting(instance, 4, 4, 100.0));
        store(m_shared, ZENTVQSetting(instance, 10, 8, 0.8));
        store(m_shared, ZENTVQSetting(instance, 171, 1, std::int32_t(0)));
        store(m_shared, ZENTVQSetting(instance, 174, 9, 5920.0));
        // A gate has 13 consecutive settings, with gate 0's starting at 2613 and the velocity
        // second. Gate 7's velocity is thus at 2614 + 91 = 2705. Each gate gets its own velocity,
        // so a conversion that picks the wrong gate gives a visibly different length.
        for (std::int32_t gate = 0; gate < 8; ++gate) {
            store(m_gates, ZENTVQSetting(instance, 2614 + 13 * gate, 9, 1000.0 * (gate + 1)));
        }
        // The pitches differ between U and V and between C-scan and T-scan (0.5, 0.25, 2 and 4
        // mm), so a rule that reads the wrong one cannot give the expected count by chance.
        store(m_cScan, ZENTVQSetting(instance, 2973, 8, 0.5));
        store(m_cScan, ZENTVQSetting(instance, 2974, 32, std::uint32_t(2)));
        store(m_cScan, ZENTVQSetting(instance, 2991, 8, 0.25));
        store(m_tScan, ZENTVQSetting(instance, 24095, 8, 2.0));
        store(m_tScan, ZENTVQSetting(instance, 24096, 8, 4.0));
    }

    static void store(TestState& state, const ZENTVQSetting& value) { state.setSetting(value); }

    // The application state decides what unit 45 (V) means. With 0 it follows the shared element
    // pitch, with 1 the C-scan's pitch along V.
    void setApplicationState(std::int32_t value) { store(m_shared, ZENTVQSetting(instance, 171, 1, value)); }

    // The two numbers bound the setting indices a state answers for. The ranges do not overlap, so
    // an index belongs to at most one state. Index 50, used by most rows, falls in this one.
    TestState m_shared { instance, "Shared", 1, 600 };
    TestState m_gates { instance, "Gates", 2593, 2964 };
    // Ninety indices, three runs of 30: a value at 2973 has its minimum at 3003 and its maximum at
    // 3033. The last test depends on this layout.
    TestState m_cScan { instance, "CScan", 2965, 3054 };
    TestState m_tScan { instance, "TScan", 24091, 24120 };
};

// Domain 1 asks for the imperial unit and domain 0 for the metric one. A unit already in the
// wanted domain, one without a partner, the unit -1 and an unknown domain such as 2 all give the
// unit back unchanged.
TEST_F(ZENTVQSettingConvert, CounterpartUnits)
{
    struct Row {
        std::int32_t domain, unit, counterpart;
    };
    // The mapping is not one to one. Metres (7) and millimetres (8) both go to inches (41), but
    // inches come back as millimetres, so going there and back does not restore metres.
    for (const Row& row : std::vector<Row> { { 1, 8, 41 }, { 0, 41, 8 }, { 1, 41, 41 }, { 0, 19, 19 }, { 1, 10, 10 },
             { 1, 7, 41 }, { 0, 7, 7 }, { 1, 11, 47 }, { 0, 47, 11 }, { 1, 9, 46 }, { 0, 46, 9 }, { 1, 19, 48 },
             { 0, 48, 19 }, { 0, 8, 8 }, { 1, 6, 6 }, { 1, -1, -1 }, { 2, 8, 8 } }) {
        SCOPED_TRACE(std::to_string(row.domain) + " " + std::to_string(row.unit));
        EXPECT_EQ(ZENTVQSetting::getCounterpartUnit(row.domain, row.unit), row.counterpart);
    }
}

// A suite of its own without the fixture, since the answer depends on the two unit numbers alone;
// GoogleTest also refuses to mix TEST and TEST_F in one suite.
TEST(ZENTVQSettingConvertRules, HasConversionTellsThePairsWithARule)
{
    struct Row {
        std::int32_t from, to;
        bool has;
    };
    // Rules have a direction: kHz converts to samples (3 to 6) but not back. A unit paired with
    // itself counts as convertible even where its other pairs do not, as 28 to 28 against 28 to 1.
    for (const Row& row : { Row { 8, 6, true }, Row { 6, 8, true }, Row { 3, 6, true }, Row { 6, 3, false },
             Row { 41, 26, true }, Row { 1, 42, true }, Row { 42, 1, true }, Row { 42, 8, false }, Row { 5, 5, true },
             Row { 28, 28, true }, Row { 28, 1, false }, Row { 49, 8, false } }) {
        SCOPED_TRACE(std::to_string(row.from) + " to " + std::to_string(row.to));
        EXPECT_EQ(ZENTVQSetting::hasConversion(row.from, row.to), row.has);
    }
}

TEST_F(ZENTVQSettingConvert, TimeSamplesAndDistance)
{
    const double halfMicro = 9.5367431640625e-07; // 2 to the power -20 seconds: 95.37 samples
    // Distances are half the travel, for the way there and back: 100 samples at 100 MHz are 1 us,
    // and 1e-6 * 5920 / 2 is 2.96 mm. The water path (19 and 48) ignores the stored velocity and
    // uses 1500 m/s, giving 0.75 mm. A frequency becomes the samples in one period, so 3 MHz gives
    // 100 / 3 = 33. Between units 6 and 39 the 32 bits are kept as they are, so -100 reads as
    // 0xFFFFFF9C.
    expectAll({
        { "samples to mm", at(6, std::uint32_t(100)), 8, ZENTValue(2.96) },
        { "mm to samples", at(8, 2.96), 6, ZENTValue(std::uint32_t(100)) },
        { "samples to m", at(6, std::uint32_t(100)), 7, ZENTValue(0.00296) },
        { "samples to s", at(6, std::uint32_t(100)), 5, ZENTValue(1e-6) },
        { "samples to water path", at(6, std::uint32_t(100)), 19, ZENTValue(0.75) },
        { "samples to water path in", at(6, std::uint32_t(100)), 48, ZENTValue(0.75 / 25.4) },
        { "samples to in", at(6, std::uint32_t(100)), 41, ZENTValue(2.96 * 0.03937007874015748) },
        { "samples to signed keep the pattern", at(6, std::uint32_t(0xFFFFFFFF)), 39, ZENTValue(std::int32_t(-1)) },
        { "signed samples to unsigned", at(39, std::int32_t(-1)), 6, ZENTValue(std::uint32_t(0xFFFFFFFF)) },
        { "signed samples to mm", at(39, std::int32_t(-100)), 8, ZENTValue(-2.96) },
        { "signed samples to m", at(39, std::int32_t(-100)), 7, ZENTValue(-0.00296) },
        { "signed samples to in", at(39, std::int32_t(100)), 41, ZENTValue(2.96 * 0.03937007874015748) },
        { "Hz to KHz", at(2, std::uint32_t(100000000)), 3, ZENTValue(100000.0) },
        { "Hz to MHz", at(2, std::uint32_t(100000000)), 4, ZENTValue(100.0) },
        { "KHz to Hz", at(3, 2.5), 2, ZENTValue(std::uint32_t(2500)) },
        { "KHz to samples", at(3, 1000.0), 6, ZENTValue(std::uint32_t(100)) },
        { "MHz to Hz", at(4, 100.0), 2, ZENTValue(std::uint32_t(100000000)) },
        { "MHz to samples rounds", at(4, 3.0), 6, ZENTValue(std::uint32_t(33)) },
        { "s to samples truncates", at(5, halfMicro), 6, ZENTValue(std::uint32_t(95)) },
        { "s to signed samples truncates", at(5, -halfMicro), 39, ZENTValue(std::int32_t(-95)) },
        { "s to m", at(5, 1e-5), 7, ZENTValue(0.0296) },
        { "s to mm", at(5, 1e-5), 8, ZENTValue(29.6) },
        { "s to water path", at(5, 1e-5), 19, ZENTValue(7.5) },
        { "s to in", at(5, 1e-5), 41, ZENTValue(29.6 * 0.03937007874015748) },
        { "s to water path in", at(5, 1e-5), 48, ZENTValue(7.5 / 25.4) },
        { "m to s", at(7, 0.00296), 5, ZENTValue(1e-6) },
        { "m to samples", at(7, 0.00296), 6, ZENTValue(std::uint32_t(100)) },
        { "m to signed samples", at(7, -0.00296), 39, ZENTValue(std::int32_t(-100)) },
        { "m to mm", at(7, 2.5), 8, ZENTValue(2500.0) },
        { "mm to m", at(8, 2960.0), 7, ZENTValue(2.96) },
        { "mm to signed samples", at(8, -2.96), 39, ZENTValue(std::int32_t(-100)) },
        { "negative mm to samples keeps the pattern", at(8, -2.96), 6, ZENTValue(std::uint32_t(0xFFFFFF9C)) },
        { "water path to samples", at(19, 0.75), 6, ZENTValue(std::uint32_t(100)) },
        { "in to samples", at(41, 1.0), 6, ZENTValue(std::uint32_t(858)) },
        { "in to signed samples", at(41, -1.0), 39, ZENTValue(std::int32_t(-858)) },
        { "water path in to samples", at(48, 1.0), 6, ZENTValue(std::uint32_t(3387)) },
    });
}

// The index of the setting itself selects the velocity: (index - 2613) / 13 is the gate, so 2643
// belongs to gate 2 and 2709 to gate 7, while 2717 would be gate 8 and falls back to the default.
// At 3000 m/s, 1 us is 3 mm of travel and 1.5 mm of depth.
TEST_F(ZENTVQSettingConvert, GateSettingsUseTheirGatesVelocity)
{
    // Gate 2's settings sound at 3000 m/s, gate 7's at 8000 m/s; the next
    // index after the gates at the default 5920 m/s.
    expectAll({
        { "gate 2", ZENTVQSetting(instance, 2613 + 13 * 2 + 4, 6, std::uint32_t(100)), 8, ZENTValue(1.5) },
        { "gate 7", ZENTVQSetting(instance, 2613 + 13 * 7 + 5, 6, std::uint32_t(100)), 8, ZENTValue(4.0) },
        { "after the gates", ZENTVQSetting(instance, 2717, 6, std::uint32_t(100)), 8, ZENTValue(2.96) },
        { "gate 7 back", ZENTVQSetting(instance, 2613 + 13 * 7 + 5, 8, 4.0), 6, ZENTValue(std::uint32_t(100)) },
    });
}

TEST_F(ZENTVQSettingConvert, Imperial)
{
    // Units per length scale the opposite way to lengths: 1 mm is 1 / 25.4 in, but 0.1 dB/mm is
    // 0.1 * 25.4 = 2.54 dB/in. Velocities go by inches per microsecond, so 5920 m/s is 5920 *
    // 39.37 / 1,000,000 = 0.2331.
    expectAll({
        { "mm to in", at(8, 1.0), 41, ZENTValue(0.03937007874015748) },
        { "in to mm", at(41, 1.0), 8, ZENTValue(25.4) },
        { "in to m", at(41, 1.0), 7, ZENTValue(0.0254) },
        { "m to in", at(7, 1.0), 41, ZENTValue(39.37007874015748) },
        { "dB/mm to dB/in", at(11, 0.1), 47, ZENTValue(2.54) },
        { "dB/in to dB/mm", at(47, 2.54), 11, ZENTValue(0.1) },
        { "m/s to in/us", at(9, 5920.0), 46, ZENTValue(0.23307086614173228) },
        { "in/us to m/s", at(46, 0.23307086614173228), 9, ZENTValue(5920.0) },
        { "water path mm to in", at(19, 25.4), 48, ZENTValue(1.0) },
        { "water path in to mm", at(48, 1.0), 19, ZENTValue(25.4) },
    });
    // Exactly the factor, not merely close to it.
    EXPECT_EQ(at(8, 1.0).convert(41, false).getDouble(), 0.03937007874015748);
    EXPECT_EQ(at(41, 1.0).convert(7, false).getDouble(), 0.0254);
}

TEST_F(ZENTVQSettingConvert, GainAndPercentages)
{
    // A factor is 10 to the power dB / 20, so 20 dB is 10 and 10 per cent is -20 dB. The odd
    // exponent 0.30000000000000004 is what 6 * 0.05 gives in double. Unit 17 holds the factor
    // times 65536, so 1.5 is 98304. For dB per sample the whole travel of 0.0592 mm counts, not
    // the halved depth: 0.1 dB/mm gives 0.00592.
    expectAll({
        { "dB to per cent", at(10, 6.0), 20, ZENTValue(std::pow(10.0, 0.30000000000000004) * 100) },
        { "dB to factor", at(10, 20.0), 18, ZENTValue(10.0) },
        { "factor to dB", at(18, 10.0), 10, ZENTValue(20.0) },
        { "factor to 16.16", at(18, 1.5), 17, ZENTValue(std::uint64_t(98304)) },
        { "16.16 to factor", at(17, std::uint64_t(98304)), 18, ZENTValue(1.5) },
        { "16.16 to per cent", at(17, std::uint64_t(98304)), 20, ZENTValue(150.0) },
        { "per cent to dB", at(20, 10.0), 10, ZENTValue(-20.0) },
        { "per cent to 16.16", at(20, 50.0), 17, ZENTValue(std::uint64_t(32768)) },
        { "per cent to fraction", at(20, 50.0), 21, ZENTValue(0.5) },
        { "fraction to per cent", at(21, 0.5), 20, ZENTValue(50.0) },
        { "dB/mm to dB/pts", at(11, 0.1), 12, ZENTValue(0.1 * ((5920.0 * 1000) / 1e8)) },
        { "dB/in to dB/pts", at(47, 2.54), 12, ZENTValue(0.1 * ((5920.0 * 1000) / 1e8)) },
        // Halves round away from zero, then widen with their sign.
        { "half up", at(18, 2.5 / 65536), 17, ZENTValue(std::uint64_t(3)) },
        { "negative half", at(18, -2.5 / 65536), 17, ZENTValue(std::uint64_t(0xFFFFFFFFFFFFFFFD)) },
    });
    // Checks the same conversion against a plain decimal, since the row in the table repeats the
    // formula and would not show a mistake made in both places.
    EXPECT_NEAR(at(10, 6.0).convert(20, false).getDouble(), 199.526, 0.001);
}

TEST_F(ZENTVQSettingConvert, Angles)
{
    // A full turn is 8192 steps, so 90 degrees are 2048. Radians are first brought into one turn,
    // which makes -pi/2 6144, whereas degrees are not: -90 keeps the bits of -2048. From steps the
    // count wraps, 10000 - 8192 = 1808, or 79.453125 degrees. The 0.0003 in the last row is about
    // 0.4 of a step and keeps the rounding error of five turns from dropping the truncated result
    // to 6143.
    expectAll({
        { "-pi/2 rad to turns", at(22, -pi / 2), 31, ZENTValue(std::uint32_t(6144)) },
        { "pi/2 rad to turns", at(22, pi / 2), 31, ZENTValue(std::uint32_t(2048)) },
        { "turns wrap to degrees", at(31, std::uint32_t(10000)), 23, ZENTValue(79.453125) },
        { "turns to rad", at(31, std::uint32_t(2048 + 8192)), 22, ZENTValue(pi / 2) },
        { "rad to deg", at(22, pi), 23, ZENTValue(180.0) },
        { "deg to rad", at(23, 90.0), 22, ZENTValue(pi / 2) },
        { "deg to turns", at(23, 90.0), 31, ZENTValue(std::uint32_t(2048)) },
        { "negative deg keep the pattern", at(23, -90.0), 31, ZENTValue(std::uint32_t(0xFFFFF800)) },
        { "several turns below zero", at(22, -5 * 6.283185307179586 - pi / 2 + 0.0003), 31,
            ZENTValue(std::uint32_t(6144)) },
    });
}

// Near -1e300 neighbouring doubles lie so far apart that adding 2 pi changes nothing, so a loop
// that adds turns would hang. The expected value uses fmod instead: the first leaves a remainder
// above -2 pi, the addition lifts it to zero or more, and the second folds a full turn back to
// zero.
TEST_F(ZENTVQSettingConvert, AnglesFarBelowZeroEnd)
{
    // Raising by whole turns would never reach zero from these.
    EXPECT_EQ(at(22, -1e300).convert(31, false).getUnsignedLong(),
        std::uint32_t(
            (std::fmod(std::fmod(-1e300, 6.283185307179586) + 6.283185307179586, 6.283185307179586) / 6.283185307179586)
            * 8192));
    // The remainder of an infinity is NaN, so this and the next case both end as NaN, which must
    // become 0 rather than the undefined result of a plain cast.
    EXPECT_EQ(at(22, -std::numeric_limits<double>::infinity()).convert(31, false).getUnsignedLong(), 0u);
    EXPECT_EQ(at(22, std::numeric_limits<double>::quiet_NaN()).convert(31, false).getUnsignedLong(), 0u);
}

TEST_F(ZENTVQSettingConvert, Apertures)
{
    // An aperture code counts groups of eight elements, less one: code 3 is (3 + 1) * 8 = 32
    // elements, and 39 elements are 4 whole groups, code 3 again. Less than one group, or a
    // negative length, stops at code 0 instead of wrapping below it. At 0.8 mm per element a group
    // is 6.4 mm, so 13 mm hold 2 groups, code 1. The last row overflows: (0x20000000 + 1) * 8
    // keeps just its low 32 bits, 8.
    expectAll({
        { "code to elements", at(33, std::uint32_t(3)), 34, ZENTValue(std::uint32_t(32)) },
        { "elements to code", at(34, std::uint32_t(32)), 33, ZENTValue(std::uint32_t(3)) },
        { "elements between groups", at(34, std::uint32_t(39)), 33, ZENTValue(std::uint32_t(3)) },
        { "fewer than a group", at(34, std::uint32_t(7)), 33, ZENTValue(std::uint32_t(0)) },
        { "no elements", at(34, std::uint32_t(0)), 33, ZENTValue(std::uint32_t(0)) },
        { "13 mm", at(8, 13.0), 33, ZENTValue(std::uint32_t(1)) },
        { "2 mm", at(8, 2.0), 33, ZENTValue(std::uint32_t(0)) },
        { "negative mm", at(8, -20.0), 33, ZENTValue(std::uint32_t(0)) },
        { "code to mm", at(33, std::uint32_t(3)), 8, ZENTValue(4 * (0.8 * 8)) },
        { "code to m", at(33, std::uint32_t(0)), 7, ZENTValue(0.0008 * 8) },
        { "elements to mm", at(34, std::uint32_t(32)), 8, ZENTValue(32 * 0.8) },
        { "elements to m", at(34, std::uint32_t(32)), 7, ZENTValue(32 * 0.0008) },
        { "mm to elements rounds", at(8, 4.2), 34, ZENTValue(std::uint32_t(5)) },
        { "mm to ratio rounds", at(8, 1.1), 32, ZENTValue(std::uint32_t(1)) },
        { "ratio to mm", at(32, std::uint32_t(2)), 8, ZENTValue(1.6) },
        { "ratio to m", at(32, std::uint32_t(2)), 7, ZENTValue(0.0016) },
        { "ratio to in", at(32, std::uint32_t(2)), 41, ZENTValue(1.6 * 0.03937007874015748) },
        { "code wraps to elements", at(33, std::uint32_t(0x20000000)), 34, ZENTValue(std::uint32_t(8)) },
    });
}

TEST_F(ZENTVQSettingConvert, ScanGrids)
{
    // 10.1 mm is no whole multiple of any pitch, so the rows show the cut to whole cells: 20.2
    // gives 20 and 40.4 gives 40. From metres, elements and V divide by the element pitch times
    // its ratio, 10.1 / 1.6 = 6.3, giving 6. From millimetres V divides by the element pitch alone
    // and rounds, 10.1 / 0.8 = 12.6, giving 13. U follows the C-scan while there is one.
    expectAll({
        { "m to C-scan U", at(7, 0.0101), 26, ZENTValue(std::uint32_t(20)) },
        { "m to C-scan V", at(7, 0.0101), 27, ZENTValue(std::uint32_t(40)) },
        { "m to T-scan U", at(7, 0.0101), 29, ZENTValue(std::uint32_t(5)) },
        { "m to T-scan V", at(7, 0.0101), 30, ZENTValue(std::uint32_t(2)) },
        { "m to elements", at(7, 0.0101), 34, ZENTValue(std::uint32_t(6)) },
        { "m to U", at(7, 0.0101), 44, ZENTValue(std::uint32_t(20)) },
        { "m to V not scanning", at(7, 0.0101), 45, ZENTValue(std::uint32_t(6)) },
        { "mm to C-scan U", at(8, 10.1), 26, ZENTValue(std::uint32_t(20)) },
        { "mm to C-scan V", at(8, 10.1), 27, ZENTValue(std::uint32_t(40)) },
        { "mm to T-scan U", at(8, 10.1), 29, ZENTValue(std::uint32_t(5)) },
        { "mm to T-scan V", at(8, 10.1), 30, ZENTValue(std::uint32_t(2)) },
        { "mm to U", at(8, 10.1), 44, ZENTValue(std::uint32_t(20)) },
        { "mm to V not scanning rounds", at(8, 10.1), 45, ZENTValue(std::uint32_t(13)) },
        { "in to U", at(41, 1.0), 44, ZENTValue(std::uint32_t(50)) },
        { "in to C-scan U", at(41, 1.0), 26, ZENTValue(std::uint32_t(50)) },
        { "C-scan U to mm", at(26, std::uint32_t(20)), 8, ZENTValue(10.0) },
        { "C-scan U to m", at(26, std::uint32_t(20)), 7, ZENTValue(20 * 0.0005) },
        { "C-scan U to in", at(26, std::uint32_t(20)), 41, ZENTValue(20 * (0.5 * 0.03937007874015748)) },
        { "C-scan V to mm", at(27, std::uint32_t(40)), 8, ZENTValue(10.0) },
        { "C-scan V to m", at(27, std::uint32_t(40)), 7, ZENTValue(40 * 0.00025) },
        { "T-scan U to mm", at(29, std::uint32_t(5)), 8, ZENTValue(10.0) },
        { "T-scan U to m", at(29, std::uint32_t(5)), 7, ZENTValue(0.01) },
        { "T-scan V to mm", at(30, std::uint32_t(2)), 8, ZENTValue(8.0) },
        { "T-scan V to m", at(30, std::uint32_t(2)), 7, ZENTValue(0.008) },
        { "U to mm", at(44, std::uint32_t(20)), 8, ZENTValue(10.0) },
        { "U to m", at(44, std::uint32_t(20)), 7, ZENTValue(0.01) },
        { "U to in", at(44, std::uint32_t(20)), 41, ZENTValue(10.0 * 0.03937007874015748) },
        { "V not scanning to mm", at(45, std::uint32_t(40)), 8, ZENTValue(32.0) },
        { "V not scanning to m", at(45, std::uint32_t(40)), 7, ZENTValue(40 * 0.0008) },
        { "V not scanning to in", at(45, std::uint32_t(40)), 41, ZENTValue(32.0 * 0.03937007874015748) },
    });
}

// Lengths and pitches read back from a file's 32-bit floats: a set 50 cells
// long is 50 cells again, not 49; a length truly inside a cell still
// counts the cells it passed.
TEST_F(ZENTVQSettingConvert, TScanCellsOfLengthsReadFromFloats)
{
    // The pitches are now stored in metres, where SetUp used millimetres, so the rules must bring
    // them to their own unit first. As doubles, 0.05f / 0.001f is about 49.9999984, which a plain
    // cut would turn into 49.
    store(m_tScan, ZENTVQSetting(instance, 24095, 7, double(0.001f)));
    store(m_tScan, ZENTVQSetting(instance, 24096, 7, double(0.0008f)));
    // The last two rows bound the allowance: a quotient short by about two millionths of a cell
    // counts as whole, one short by a hundredth (49.99) does not. Widening it that far would add a
    // cell to lengths that do not reach it.
    expectAll({
        { "m to T-scan U", at(7, double(0.05f)), 29, ZENTValue(std::uint32_t(50)) },
        { "m to T-scan V", at(7, double(0.0456f)), 30, ZENTValue(std::uint32_t(57)) },
        { "mm to T-scan U", at(8, double(50.0f)), 29, ZENTValue(std::uint32_t(50)) },
        { "inside a cell", at(7, 0.0509), 29, ZENTValue(std::uint32_t(50)) },
        { "just short of a cell", at(7, 0.04999), 29, ZENTValue(std::uint32_t(49)) },
    });
}

// The C-scan's length and height count whole pitches the same way: a
// length typed as a decimal the pitch holds (2.3 mm at 0.1 mm, whose
// quotient is 22.999999999999996 in double) or read back from a file's
// floats is that many B-scans; a length inside a pitch still counts only
// the pitches it passed.
TEST_F(ZENTVQSettingConvert, CScanCellsOfTypedLengthsAndLengthsReadFromFloats)
{
    // Both pitches are set to 0.1 mm, so the same length must give the same count along U and V.
    store(m_cScan, ZENTVQSetting(instance, 2973, 8, 0.1));
    store(m_cScan, ZENTVQSetting(instance, 2991, 8, 0.1));
    // 2.35 mm gives 23.5 and 2.299 mm gives 22.99, and both are cut down, so the allowance for
    // rounding error must not turn into rounding to the nearest.
    expectAll({
        { "2.3 mm at 0.1 mm", at(8, 2.3), 26, ZENTValue(std::uint32_t(23)) },
        { "0.0023 m at 0.1 mm", at(7, 0.0023), 26, ZENTValue(std::uint32_t(23)) },
        { "2.3 mm high at 0.1 mm", at(8, 2.3), 27, ZENTValue(std::uint32_t(23)) },
        { "2.35 mm at 0.1 mm", at(8, 2.35), 26, ZENTValue(std::uint32_t(23)) },
        { "2.299 mm at 0.1 mm", at(8, 2.299), 26, ZENTValue(std::uint32_t(22)) },
    });
    // The same pitches again, now in metres and taken from floats, as the T-scan test has them.
    // The millimetre row makes sure the allowance also covers a length and a pitch given in
    // different units.
    store(m_cScan, ZENTVQSetting(instance, 2973, 7, double(0.001f)));
    store(m_cScan, ZENTVQSetting(instance, 2991, 7, double(0.0008f)));
    expectAll({
        { "m to C-scan U", at(7, double(0.05f)), 26, ZENTValue(std::uint32_t(50)) },
        { "mm to C-scan U", at(8, double(50.0f)), 26, ZENTValue(std::uint32_t(50)) },
        { "m to C-scan V", at(7, double(0.0456f)), 27, ZENTValue(std::uint32_t(57)) },
        { "inside a pitch", at(7, 0.0509), 26, ZENTValue(std::uint32_t(50)) },
        { "just short of a pitch", at(7, 0.04999), 26, ZENTValue(std::uint32_t(49)) },
    });
}

TEST_F(ZENTVQSettingConvert, ScanGridsWhileTheApplicationScans)
{
    // Must come before the conversions, as the state is read when convert runs. V now divides by
    // the C-scan's 0.25 mm: 10.1 / 0.25 = 40.4, giving 40, where the same length gave 13 with the
    // application idle.
    setApplicationState(1);
    expectAll({
        { "m to V", at(7, 0.0101), 45, ZENTValue(std::uint32_t(40)) },
        { "mm to V", at(8, 10.1), 45, ZENTValue(std::uint32_t(40)) },
        { "V to mm", at(45, std::uint32_t(40)), 8, ZENTValue(10.0) },
        { "V to m", at(45, std::uint32_t(40)), 7, ZENTValue(40 * 0.00025) },
    });
}

TEST_F(ZENTVQSettingConvert, WithoutACScanTheGridsAreTheTScans)
{
    // Takes the C-scan's settings away, which makes U and V fall back to the T-scan's 2 and 4 mm.
    // The application state still has to be 1, or V would follow the element pitch and never reach
    // the fallback.
    m_cScan.cleanup();
    setApplicationState(1);
    // 10.1 mm now give 10.1 / 2 = 5 cells along U and 10.1 / 4 = 2 along V; in return 40 cells
    // along V are 160 mm.
    expectAll({
        { "m to U", at(7, 0.0101), 44, ZENTValue(std::uint32_t(5)) },
        { "mm to U", at(8, 10.1), 44, ZENTValue(std::uint32_t(5)) },
        { "mm to V", at(8, 10.1), 45, ZENTValue(std::uint32_t(2)) },
        { "U to mm", at(44, std::uint32_t(20)), 8, ZENTValue(40.0) },
        { "U to m", at(44, std::uint32_t(20)), 7, ZENTValue(20 * 0.002) },
        { "V to mm", at(45, std::uint32_t(40)), 8, ZENTValue(160.0) },
    });
    // Rules with no fallback need the C-scan.
    EXPECT_ZENT_THROW(at(8, 10.1).convert(26, false), ZENTExceptionVQSettingMissingSetting);
    // V falls back to the T-scan when converted from or to millimetres, but not from or to metres,
    // so both directions through metres throw here.
    EXPECT_ZENT_THROW(at(7, 0.0101).convert(45, false), ZENTExceptionVQSettingMissingSetting);
    EXPECT_ZENT_THROW(at(45, std::uint32_t(40)).convert(7, false), ZENTExceptionVQSettingMissingSetting);
}

TEST_F(ZENTVQSettingConvert, AnIndexConvertsToALength)
{
    // Index 24500 lies outside all four states. The setting being converted is never looked up;
    // the T-scan's pitch alone is needed, and 3 cells of 2 mm are 6 mm.
    const ZENTVQSetting length = ZENTVQSetting(instance, 24500, 29, std::uint32_t(3)).convert(8, false);
    EXPECT_EQ(length.getUnit(), 8);
    EXPECT_EQ(length.getSettingIndex(), 24500);
    EXPECT_EQ(length.getDouble(), 6.0);
}

TEST_F(ZENTVQSettingConvert, ScreenPixels)
{
    // The display description belongs to the whole process and not to the fixture, so it is kept
    // here to be put back at the end.
    outside::win::DisplayDescription original = outside::win::getDisplayDescription();
    outside::win::DisplayDescription two = original;
    // A monitor is given as pixels across and down, then millimetres across and down: 500 mm over
    // 2000 pixels is 0.25 mm each. All four densities differ, so mixing up monitors or axes shows.
    two.monitors = { { 2000, 1000, 500, 200 }, { 1000, 800, 500, 100 } };
    outside::win::setDisplayDescription(two);
    // Has to follow every change of the description, or sizes cached from the previous monitors
    // could still be used. 100 mm at 0.25 mm per pixel are then 400 pixels, and 0.4 mm are 1.6,
    // rounded to 2.
    ZENTSystemInfoMFC::resetDisplayCaches();
    // Millimetres per pixel: 0.25 across and 0.2 down on monitor 0, 0.5
    // and 0.125 on monitor 1.
    expectAll({
        { "across on 0", at(7, 0.1), 13, ZENTValue(std::uint32_t(400)) },
        { "down on 0", at(7, 0.1), 14, ZENTValue(std::uint32_t(500)) },
        { "across on 1", at(7, 0.1), 15, ZENTValue(std::uint32_t(200)) },
        { "down on 1", at(7, 0.1), 16, ZENTValue(std::uint32_t(800)) },
        { "rounds", at(7, 0.0004), 13, ZENTValue(std::uint32_t(2)) },
    });
    // Restores the real monitors for later tests. A failed row above does not skip this, since its
    // ASSERT leaves just expectConverted.
    outside::win::setDisplayDescription(original);
    ZENTSystemInfoMFC::resetDisplayCaches();
    // Pixels convert back to nothing.
    EXPECT_ZENT_THROW(ZENTVQSetting(instance, 50, 13, std::uint32_t(400)).convert(7, false),
        ZENTExceptionVQSettingUnsupportedConversion);
}

TEST_F(ZENTVQSettingConvert, SameValueUnderAnotherUnit)
{
    // The pointer is needed merely as a value to carry along. One byte gives it a valid address,
    // and nothing reads a table through it.
    unsigned char storage = 0;
    auto* table = reinterpret_cast<ZENTColourLUT*>(&storage);
    struct Row {
        ZENTVQSetting source;
        std::int32_t target;
    };
    // These pairs relabel the setting without any arithmetic. The last row holds a pointer where
    // the others hold a double, which shows that the value's type plays no part.
    for (const Row& row : std::vector<Row> { { at(35, 12.5), 20 }, { at(35, 12.5), 40 }, { at(37, 12.5), 8 },
             { at(37, 12.5), 20 }, { at(38, 12.5), 40 }, { at(40, 12.5), 35 }, { at(40, 12.5), 38 },
             { ZENTVQSetting(instance, 50, 37, table), 20 } }) {
        SCOPED_TRACE(row.source.getUnit());
        const ZENTVQSetting result = row.source.convert(row.target, false);
        EXPECT_EQ(result.getUnit(), row.target);
        EXPECT_EQ(result.getKind(), row.source.getKind());
        // Compared as ZENTValue, because the two settings differ in unit on purpose and just the
        // value part has to match.
        EXPECT_TRUE(static_cast<const ZENTValue&>(result) == row.source);
    }
}

TEST_F(ZENTVQSettingConvert, PlainNumbersAndBools)
{
    // Unit 42 is the number of unit 1 plus one, in whatever type it has: a float stays a float.
    // Integers wrap at their ends, so an unsigned 0 goes down to 0xFFFFFFFF and the largest signed
    // number goes up to the smallest. A bool has two values, so stepping either way flips it.
    expectAll({
        { "unsigned up", at(1, std::uint32_t(7)), 42, ZENTValue(std::uint32_t(8)) },
        { "signed up", at(1, std::int32_t(-7)), 42, ZENTValue(std::int32_t(-6)) },
        { "float up", ZENTVQSetting(instance, 50, 1, ZENTValue(1.5f)), 42, ZENTValue(2.5f) },
        { "double up", at(1, 2.5), 42, ZENTValue(3.5) },
        { "bool flips", at(1, true), 42, ZENTValue(false) },
        { "unsigned down", ZENTVQSetting(instance, 50, 42, ZENTValue(std::uint32_t(8))), 1,
            ZENTValue(std::uint32_t(7)) },
        { "unsigned wraps down", ZENTVQSetting(instance, 50, 42, ZENTValue(std::uint32_t(0))), 1,
            ZENTValue(std::uint32_t(0xFFFFFFFF)) },
        { "signed wraps up", at(1, std::numeric_limits<std::int32_t>::max()), 42,
            ZENTValue(std::numeric_limits<std::int32_t>::min()) },
        { "bool flips back", ZENTVQSetting(instance, 50, 42, ZENTValue(false)), 1, ZENTValue(true) },
    });
    // There and back gives the number again.
    for (const ZENTVQSetting& s : { at(1, std::uint32_t(7)), at(1, std::int32_t(-7)), at(1, 2.5), at(1, true) }) {
        // Going up and down again must restore type as well as value, since the comparison is made
        // on the whole ZENTValue.
        const ZENTVQSetting back = s.convert(42, false).convert(1, false);
        EXPECT_EQ(back.getUnit(), 1);
        EXPECT_TRUE(static_cast<const ZENTValue&>(back) == s);
    }
    // The pair has a rule, but not for 64-bit integers or the type built through Kind6, and that
    // is reported as an unsupported conversion rather than as a wrong type.
    EXPECT_ZENT_THROW(ZENTVQSetting(instance, 50, 1, ZENTValue(std::uint64_t(1))).convert(42, false),
        ZENTExceptionVQSettingUnsupportedConversion);
    EXPECT_ZENT_THROW(ZENTVQSetting(instance, 50, 42, ZENTValue(ZENTValue::Kind6 {}, 1u)).convert(1, false),
        ZENTExceptionVQSettingUnsupportedConversion);
    // The value is a double, just what unit 8 holds, and is still refused: the pair of units
    // decides, not whether the number would fit.
    EXPECT_ZENT_THROW(at(1, 2.5).convert(8, false), ZENTExceptionVQSettingUnsupportedConversion);
    EXPECT_ZENT_THROW(
        ZENTVQSetting(instance, 50, 42, ZENTValue(2.5)).convert(8, false), ZENTExceptionVQSettingUnsupportedConversion);
}

TEST_F(ZENTVQSettingConvert, OwnUnitIsAnExactCopyEvenWithoutRules)
{
    unsigned char storage = 0;
    auto* defect = reinterpret_cast<ZENTVQDefectPrimitive*>(&storage);
    // Picks units without rules, the unit -1, a bool, a pointer and a packed pair, because a copy
    // to the own unit must work without consulting any rule or the type of the value.
    const ZENTVQSetting settings[]
        = { at(12, 0.125), at(36, std::uint32_t(9)), at(0, 3.5), ZENTVQSetting(instance, 50, -1, 1.25f), at(43, 7.0),
              at(28, true), at(8, -0.0), ZENTVQSetting(instance, 50, 24, std::uint32_t(5)),
              ZENTVQSetting(instance, 50, 14, defect), ZENTVQSetting(instance, 50, 6, PackedField10x10 { 3, 4 }) };
    for (const ZENTVQSetting& s : settings) {
        SCOPED_TRACE(s.getUnit());
        // Asks for pending values on purpose: a copy must not be influenced by the states at all.
        const ZENTVQSetting copy = s.convert(s.getUnit(), true);
        EXPECT_EQ(copy.getUnit(), s.getUnit());
        EXPECT_EQ(copy.getSettingIndex(), s.getSettingIndex());
        EXPECT_EQ(copy.getInstanceIndex(), s.getInstanceIndex());
        EXPECT_EQ(copy.getKind(), s.getKind());
        EXPECT_EQ(copy.getType(), s.getType());
        EXPECT_TRUE(static_cast<const ZENTValue&>(copy) == s);
    }
    // -0.0 == 0.0 is true, so the comparison in the loop cannot see a lost sign. It would be lost
    // if the copy went through arithmetic such as adding zero.
    EXPECT_TRUE(std::signbit(at(8, -0.0).convert(8, false).getDouble()));
}

TEST_F(ZENTVQSettingConvert, PairsWithoutARuleThrowAndLeaveTheSource)
{
    struct Row {
        ZENTVQSetting source;
        std::int32_t target;
    };
    // Rules are not chained for the caller: dB to factor and factor to 16.16 both exist, yet 10 to
    // 17 throws. Units outside the known range, -5 and 49 as source or -1 and 49 as target, must
    // throw the same exception and not index past a table.
    for (const Row& row :
        std::vector<Row> { { at(12, 1.0), 10 }, { at(0, 1.0), 1 }, { ZENTVQSetting(instance, 50, -1, 1.0f), 1 },
            { at(8, 1.0), 23 }, { at(7, 1.0), 48 }, { at(41, 1.0), 19 }, { at(23, 1.0), 8 }, { at(28, true), 1 },
            { at(10, 1.0), 17 }, { ZENTVQSetting(instance, 50, 49, ZENTValue(1.0)), 8 },
            { ZENTVQSetting(instance, 50, -5, ZENTValue(1.0)), 1 }, { at(8, 1.0), -1 }, { at(8, 1.0), 49 } }) {
        SCOPED_TRACE(std::to_string(row.source.getUnit()) + " to " + std::to_string(row.target));
        // Copied before the call, so that a change made to the source before the exception would
        // show in the checks after it.
        const ZENTVQSetting before = row.source;
        EXPECT_ZENT_THROW(row.source.convert(row.target, false), ZENTExceptionVQSettingUnsupportedConversion);
        EXPECT_EQ(row.source.getUnit(), before.getUnit());
        EXPECT_TRUE(static_cast<const ZENTValue&>(row.source) == before);
    }
}

TEST_F(ZENTVQSettingConvert, AValueNotOfItsUnitsTypeThrows)
{
    // All four pairs have a rule, so the complaint is about the value and the exception differs
    // from the one for a missing rule. Unit 6 wants an unsigned number, 8 a double, 39 a signed
    // and 17 a 64-bit one; the value is not converted to fit.
    EXPECT_ZENT_THROW(ZENTVQSetting(instance, 50, 6, ZENTValue(2.5)).convert(8, false), ZENTExceptionValueInvalidType);
    EXPECT_ZENT_THROW(
        ZENTVQSetting(instance, 50, 8, ZENTValue(std::uint32_t(2))).convert(6, false), ZENTExceptionValueInvalidType);
    EXPECT_ZENT_THROW(
        ZENTVQSetting(instance, 50, 39, ZENTValue(std::uint32_t(2))).convert(6, false), ZENTExceptionValueInvalidType);
    EXPECT_ZENT_THROW(
        ZENTVQSetting(instance, 50, 17, ZENTValue(std::uint32_t(2))).convert(18, false), ZENTExceptionValueInvalidType);
}

TEST_F(ZENTVQSettingConvert, ContextOfAnInstanceWithoutStatesIsMissing)
{
    // Only the instance differs from the rows that work. Samples to millimetres needs a velocity
    // and a frequency, and those of instance 5 must not be used for another instance.
    EXPECT_ZENT_THROW(
        ZENTVQSetting(instance + 1, 50, 6, std::uint32_t(100)).convert(8, false), ZENTExceptionVQSettingMissingSetting);
    // Rules without context need no state.
    EXPECT_EQ(ZENTVQSetting(instance + 1, 50, 8, 1.0).convert(7, false).getDouble(), 0.001);
}

TEST_F(ZENTVQSettingConvert, ZeroContextGivesDefinedIntegers)
{
    // A hand-edited settings file can hold a zero velocity, pitch or
    // frequency: the division gives infinity or NaN, which saturate.
    store(m_shared, ZENTVQSetting(instance, 174, 9, 0.0));
    // Velocity, C-scan pitch along U and element pitch are all zero for the table, while the
    // frequency stays at 100 MHz so that a row has one zero divisor at a time.
    store(m_cScan, ZENTVQSetting(instance, 2973, 8, 0.0));
    store(m_shared, ZENTVQSetting(instance, 10, 8, 0.0));
    // Plus infinity and numbers too large become the largest integer, minus infinity and NaN (zero
    // over zero) become 0. A cast of such doubles would be undefined in C++. The aperture differs:
    // an infinite number of groups ends at code 0 and not at the largest code.
    expectAll({
        { "length over zero velocity", at(8, 2.96), 6, ZENTValue(std::uint32_t(0xFFFFFFFF)) },
        { "negative length over zero velocity", at(8, -2.96), 39, ZENTValue(std::int32_t(0)) },
        { "zero over zero velocity", at(8, 0.0), 6, ZENTValue(std::uint32_t(0)) },
        { "over zero pitch", at(8, 10.0), 26, ZENTValue(std::uint32_t(0xFFFFFFFF)) },
        { "zero over zero pitch", at(7, 0.0), 26, ZENTValue(std::uint32_t(0)) },
        { "over zero element pitch", at(8, 10.0), 34, ZENTValue(std::uint32_t(0xFFFFFFFF)) },
        { "aperture over zero element pitch", at(8, 10.0), 33, ZENTValue(std::uint32_t(0)) },
        { "zero kHz", at(3, 0.0), 6, ZENTValue(std::uint32_t(0xFFFFFFFF)) },
        { "huge factor", at(18, 1e300), 17, ZENTValue(std::uint64_t(0xFFFFFFFFFFFFFFFF)) },
    });
    // The velocity is put back before the frequency is cleared. With both at zero, infinite time
    // times zero velocity would be NaN instead of the infinity expected next.
    store(m_shared, ZENTVQSetting(instance, 174, 9, 5920.0));
    store(m_shared, ZENTVQSetting(instance, 4, 4, 0.0));
    // A double can hold infinity, so it is passed on and not saturated; just the integer units
    // are.
    EXPECT_EQ(at(6, std::uint32_t(100)).convert(8, false).getDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(at(5, 1.0).convert(6, false).getUnsignedLong(), 0u);
}

TEST_F(ZENTVQSettingConvert, PendingTemporarySettingsAreReadWhenAsked)
{
    // Each pending value differs from the stored one, so the result tells which was read. At 2960
    // m/s, half the stored velocity, 100 samples are 1.48 mm instead of 2.96.
    m_shared.setTemporarySetting(ZENTVQSetting(instance, 174, 9, 2960.0));
    m_shared.setTemporarySetting(ZENTVQSetting(instance, 10, 8, 1.6));
    m_cScan.setTemporarySetting(ZENTVQSetting(instance, 2973, 8, 1.0));
    m_cScan.setTemporarySetting(ZENTVQSetting(instance, 2991, 8, 1.0));
    // The velocity, the element pitch and the C-scan pitch along U.
    EXPECT_DOUBLE_EQ(at(6, std::uint32_t(100)).convert(8, true).getDouble(), 1.48);
    // The pending value is still there; without asking for it, the stored one applies.
    EXPECT_DOUBLE_EQ(at(6, std::uint32_t(100)).convert(8, false).getDouble(), 2.96);
    // 3.2 mm over the pending 1.6 mm are 2 elements, over the stored 0.8 mm they are 4.
    EXPECT_EQ(at(8, 3.2).convert(34, true).getUnsignedLong(), 2u);
    EXPECT_EQ(at(8, 3.2).convert(34, false).getUnsignedLong(), 4u);
    // From metres, the C-scan's U reads the pending 1 mm: 10.1 gives 10. The rule from millimetres
    // keeps to the stored 0.5 mm, which gives the 20 checked below.
    EXPECT_EQ(at(7, 0.0101).convert(26, true).getUnsignedLong(), 10u);
    // Both steps through millimetres read the pending velocity.
    EXPECT_EQ(at(41, 1.0).convert(6, true).getUnsignedLong(), 1716u);
    // The scan pitches other than the C-scan's U are always the stored ones.
    EXPECT_EQ(at(8, 10.1).convert(26, true).getUnsignedLong(), 20u);
    // 10.1 mm over the stored 0.25 mm give 40; the pending pitch of 1 mm would have given 10.
    EXPECT_EQ(at(8, 10.1).convert(27, true).getUnsignedLong(), 40u);
}

TEST_F(ZENTVQSettingConvert, PendingSettingInAnotherUnitReadsInTheStoredUnit)
{
    // Serves as a key: its instance and index say what to look up, and its own value of 0.0 never
    // appears in a result.
    const ZENTVQSetting pitch(instance, 2973, 8, 0.0);
    m_cScan.setTemporarySetting(ZENTVQSetting(instance, 2973, 41, 1.0));
    // Room for the results, handed to every lookup. Each result is read at once, before the next
    // call gets the same object.
    ZENTValue value;
    // One inch is pending where the state stores millimetres, so it must come back as 25.4.
    // Handing out the bare 1.0 would be taken for 1 mm.
    EXPECT_DOUBLE_EQ(pitch.getValue(value, true).getDouble(), 25.4);
    EXPECT_EQ(pitch.getValue(value, false).getDouble(), 0.5);
    // Its bounds too.
    m_cScan.setSetting(ZENTVQSetting(instance, 2973 + 30, 8, 0.1));
    // The minimum sits 30 indices above its value and can be pending in its own unit, independent
    // of the value's: 0.5 in reads as 12.7 mm.
    m_cScan.setTemporarySetting(ZENTVQSetting(instance, 2973 + 30, 41, 0.5));
    EXPECT_DOUBLE_EQ(pitch.getMinimum(value, true).getDouble(), 12.7);
    m_cScan.setSetting(ZENTVQSetting(instance, 2973 + 60, 8, 30.0));
    // The maximum, 60 indices up, is pending in metres this time: 0.02 m reads as 20 mm, while the
    // stored 30 mm stays visible without the flag.
    m_cScan.setTemporarySetting(ZENTVQSetting(instance, 2973 + 60, 7, 0.02));
    EXPECT_DOUBLE_EQ(pitch.getMaximum(value, true).getDouble(), 20.0);
    EXPECT_EQ(pitch.getMaximum(value, false).getDouble(), 30.0);
}

} // namespace

} // namespace WINVQ_TEST_FILE
