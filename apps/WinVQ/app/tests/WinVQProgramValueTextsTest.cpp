// Values as the operator writes them, in the whole program: the application
// started in-process on the headless display and one simulated board, a New
// C-scan open, a macro playing and the user typing into the dialogs' boxes.
//
// The macro's lines carry values with a unit under another prefix than the
// stored one (kilohertz for hertz, kilohertz for megahertz) and a count
// below zero for an unsigned setting; it plays them over and over (from its
// loop mark) until the test has seen them all land, since the lines played
// before the instance was made are skipped. Then the user types into the
// A-scan and gates dialogs: values below a box's minimum (millimetre boxes
// stored in points, decibels) end at the minimum, and a value typed with
// its unit's name reads in that unit.
#include "ScriptedUserSupport.h"
#include "WinVQProgramProcessSupport.h"

#include "ZENTTextDialArrows.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQStateGUISuggester.h"

#include "Display.h"
#include "OutsidePath.h"
#include "PointerInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using namespace ZENTVQGatesSettings;

constexpr std::int32_t unitSamples = 6;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t indexSelectAScanSphere = 69955;
constexpr std::int32_t indexSelectGatesSphere = 69958;
constexpr std::int32_t indexSharedCentreFrequency = 2;
constexpr std::int32_t indexSharedGain = 172;
constexpr std::int32_t indexSharedRange = 173;
constexpr std::int32_t indexSharedRepetitionRate = 177;
constexpr std::int32_t indexSharedProbeDelay = 1;
constexpr std::int32_t indexSharedSampleFrequency = 4;
constexpr std::int32_t indexSharedDelay = 175;
constexpr std::int32_t unitHertz = 2;
const std::int32_t interfaceStart = gateSettingIndex(0, GateSetting::start);
const std::int32_t interfaceWidth = gateSettingIndex(0, GateSetting::width);

class WinVQProgramValueTexts : public SimulatedBoardProgramFixture {
protected:
    ZENTValue storedValue(std::int32_t index) const { return stored(m_index, index); }
    ZENTValue minimumOf(std::int32_t index) const
    {
        ZENTValue minimum;
        return ZENTVQSetting(m_index, index, 1, 0u).getMinimum(minimum, false);
    }
    // The dial of the sphere's dialog bound to index, once it shows.
    ZENTTextDialArrows* dialOf(ZENTVQSphere* sphere, std::int32_t index)
    {
        ZENTTextDialArrows* dial = nullptr;
        pumpUntil([&] {
            ZENTVQControlDialog* dialog = sphere == nullptr ? nullptr : sphere->getControlDialog();
            dial = dialog == nullptr ? nullptr : dynamic_cast<ZENTTextDialArrows*>(dialog->findWidget(index));
            return dial != nullptr && dial->getIsVisible() && dial->getEditBox() != nullptr;
        });
        return dial;
    }
    // The user clicks into the dial's value box, rubs its text out, types
    // and presses Enter; what the box shows then.
    std::string type(ZENTTextDialArrows* dial, const std::string& typed)
    {
        if (dial == nullptr) {
            ADD_FAILURE() << "no dial to type " << typed << " into";
            return {};
        }
        clickOn(dial->getEditBox());
        pumpFor(std::chrono::milliseconds(100));
        std::string text;
        dial->getEditBox()->getText().toStdString(text);
        outside::display::headless::injectText(std::string(text.size(), '\b') + typed + "\r");
        pumpFor(std::chrono::milliseconds(300));
        dial->getEditBox()->getText().toStdString(text);
        return text;
    }
    // The stored value of index as the dial's box shows it: in its unit,
    // with its decimals for that value.
    std::string shown(ZENTTextDialArrows* dial, std::int32_t index) const
    {
        const auto* bound = dynamic_cast<const ZENTVQStateGUISuggester*>(dial);
        if (bound == nullptr) {
            ADD_FAILURE() << "no bound dial";
            return {};
        }
        const ZENTVQSetting value = stored(m_index, index).convert(bound->getUnit(), false);
        ZENTString text;
        std::string out;
        value.toString(text, bound->getDecimalsFor(value)).toStdString(out);
        return out;
    }

    std::int32_t m_index = 0;
};

TEST_F(WinVQProgramValueTexts, MacroLinesAndTypedBoxesReadUnitsAndEndAtTheLimits)
{
    const std::string macro = m_root + "/values.mac";
    writeBytes(macro,
        "Values with their units, played until stopped.\r\n***Loop To Here***\r\n"
            + WinVQProcessTest::macroLine("10:00:00.000", 2, "Shared.RepetitionRate", "1.5 kHz")
            + WinVQProcessTest::macroLine("10:00:00.100", 2, "Shared.CentreFrequency", "5000kHz")
            + WinVQProcessTest::macroLine("10:00:00.200", 2, "Gates.Width00", "-3"));
    writeSystemINI(std::string(automaticLogonKeys) + "[MacroPlayer]\r\nFileToRun = \""
        + outside::path::toDriveForm(macro) + "\"\r\n");
    ZENTVQInstanceSphere* instance = openNewCScan();
    ASSERT_NE(nullptr, instance);
    m_index = instance->getInstanceSphereIndex();
    ASSERT_EQ(2, m_index) << "the macro's lines are for the first instance";

    // 1.5 kHz is 1500 Hz (not 1 Hz, which the minimum would have taken), 5000
    // kHz is 5 MHz (not 5000 MHz, beyond the maximum), and -3 points are
    // none, which the width's minimum takes.
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    const bool played = pumpUntil(
        [&] {
            return storedValue(indexSharedRepetitionRate).getUnsignedLong() == 1500u
                && storedValue(indexSharedCentreFrequency).getDouble() == 5.0
                && storedValue(interfaceWidth) == minimumOf(interfaceWidth);
        },
        std::chrono::seconds(60));
    player->requestExit();
    ASSERT_TRUE(pumpUntil([&] { return !player->isPlaying(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(played) << "repetition rate " << storedValue(indexSharedRepetitionRate).getUnsignedLong()
                        << " Hz, centre frequency " << storedValue(indexSharedCentreFrequency).getDouble()
                        << " MHz, width " << storedValue(interfaceWidth).getUnsignedLong() << " pts";

    // The gates dialog on the interface gate: start and width in
    // millimetres, stored in points. Each box shows what was stored.
    send(ZENTVQSetting(m_index, indexSelectGatesSphere, messageUnit, true));
    ZENTVQSphere* gates = instance->getSphere(ZENTVQInstanceSphere::kindGates, 0);
    // Typed first, then read: the two sides of one comparison may be
    // evaluated in either order.
    std::string typed = type(dialOf(gates, interfaceWidth), "1.5 mm");
    EXPECT_EQ(shown(dialOf(gates, interfaceWidth), interfaceWidth), typed);
    EXPECT_EQ(
        ZENTVQSetting(m_index, interfaceWidth, unitMillimetres, 1.5).convert(unitSamples, false).getUnsignedLong(),
        storedValue(interfaceWidth).getUnsignedLong());
    typed = type(dialOf(gates, interfaceWidth), "-3");
    EXPECT_EQ(shown(dialOf(gates, interfaceWidth), interfaceWidth), typed);
    EXPECT_TRUE(storedValue(interfaceWidth) == minimumOf(interfaceWidth))
        << storedValue(interfaceWidth).getUnsignedLong() << " pts";
    EXPECT_EQ("0.0mm", type(dialOf(gates, interfaceStart), "-2"));
    EXPECT_TRUE(storedValue(interfaceStart) == minimumOf(interfaceStart))
        << storedValue(interfaceStart).getUnsignedLong() << " pts";

    // The A-scan dialog: its range in millimetres (stored in points), its
    // gain in decibels and its repetition rate in kilohertz (stored in
    // hertz).
    send(ZENTVQSetting(m_index, indexSelectAScanSphere, messageUnit, true));
    ZENTVQSphere* aScan = instance->getSphere(ZENTVQInstanceSphere::kindAScan, 0);
    EXPECT_EQ("2.5KHz", type(dialOf(aScan, ZENTVQAScanSphere::indexRepetitionRate), "2500 Hz"));
    EXPECT_EQ(2500u, storedValue(indexSharedRepetitionRate).getUnsignedLong());
    EXPECT_EQ("0.0dB", type(dialOf(aScan, ZENTVQAScanSphere::indexGain), "-5"));
    EXPECT_EQ(0.0, storedValue(indexSharedGain).getDouble());
    type(dialOf(aScan, ZENTVQAScanSphere::indexRange), "-5");
    EXPECT_TRUE(storedValue(indexSharedRange) == minimumOf(indexSharedRange))
        << storedValue(indexSharedRange).getUnsignedLong() << " pts";

    // A table per kind of box: above a box's maximum the most the card
    // takes with the other settings as they are (for the range, delay and
    // rate: probe delay, delay and range within one pulse period, the last
    // sample free), below its minimum the least, never a range without
    // samples; a text that is not a number, or names a unit of another
    // kind, leaves the setting and the box as they were.
    const auto sample = [&](std::int32_t index) { return storedValue(index).getUnsignedLong(); };
    const auto periodSamples = [&] {
        return stored(m_index, indexSharedSampleFrequency).convert(unitHertz, false).getUnsignedLong()
            / sample(indexSharedRepetitionRate);
    };
    const auto usedSamples = [&] {
        return std::uint64_t(sample(indexSharedProbeDelay)) + sample(indexSharedDelay) + sample(indexSharedRange);
    };
    const auto periodFull = [&] { return usedSamples() + 1 == periodSamples(); };
    struct Case {
        const char* what;
        std::int32_t box;
        std::int32_t index;
        const char* typed;
        std::function<bool()> holds; // empty: the setting and its box as they were
    };
    const Case cases[] = {
        { "gain above its maximum", ZENTVQAScanSphere::indexGain, indexSharedGain, "200",
            [&] { return storedValue(indexSharedGain).getDouble() == 80.0; } },
        { "gain, not a number", ZENTVQAScanSphere::indexGain, indexSharedGain, "abc", {} },
        { "gain in kilohertz", ZENTVQAScanSphere::indexGain, indexSharedGain, "0.5kHz", {} },
        { "delay beyond the period", ZENTVQAScanSphere::indexDelay, indexSharedDelay, "1000", periodFull },
        { "delay, not a number", ZENTVQAScanSphere::indexDelay, indexSharedDelay, "x", {} },
        { "delay below its minimum", ZENTVQAScanSphere::indexDelay, indexSharedDelay, "-4",
            [&] { return sample(indexSharedDelay) == 0; } },
        { "rate beyond the period", ZENTVQAScanSphere::indexRepetitionRate, indexSharedRepetitionRate, "50kHz",
            [&] {
                return usedSamples() < periodSamples()
                    && stored(m_index, indexSharedSampleFrequency).convert(unitHertz, false).getUnsignedLong()
                        / (sample(indexSharedRepetitionRate) + 1)
                    <= usedSamples();
            } },
        { "rate in millimetres", ZENTVQAScanSphere::indexRepetitionRate, indexSharedRepetitionRate, "5 mm", {} },
        { "range in kilohertz", ZENTVQAScanSphere::indexRange, indexSharedRange, "0.5kHz", {} },
        { "range of none", ZENTVQAScanSphere::indexRange, indexSharedRange, "0",
            [&] {
                return storedValue(indexSharedRange) == minimumOf(indexSharedRange) && sample(indexSharedRange) > 0;
            } },
        { "range below none", ZENTVQAScanSphere::indexRange, indexSharedRange, "-3",
            [&] {
                return storedValue(indexSharedRange) == minimumOf(indexSharedRange) && sample(indexSharedRange) > 0;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZENTTextDialArrows* dial = dialOf(aScan, c.box);
        ASSERT_NE(nullptr, dial);
        std::string before;
        dial->getEditBox()->getText().toStdString(before);
        const ZENTValue was = storedValue(c.index);
        const std::string after = type(dial, c.typed);
        if (!c.holds) {
            EXPECT_TRUE(storedValue(c.index) == was);
            EXPECT_EQ(before, after);
            continue;
        }
        // The box shows what was stored, and a value other than none never
        // reads as none.
        const std::string expected = shown(dial, c.box);
        EXPECT_TRUE(c.holds()) << "stored " << expected << ", a period of " << periodSamples() << " points";
        EXPECT_EQ(expected, after);
        const auto* bound = dynamic_cast<const ZENTVQStateGUISuggester*>(dial);
        ASSERT_NE(nullptr, bound);
        const double inBox = stored(m_index, c.box).convert(bound->getUnit(), false).getDouble();
        EXPECT_EQ(after.find_first_of("123456789") == std::string::npos, inBox == 0.0) << after;
    }

    const std::string image = m_root + "/value-texts.bmp";
    if (outside::display::saveSnapshot(0, image)) {
        std::cout << "display 0 after the typed values: " << image << std::endl;
    }
    closeProgram();
}

} // namespace

} // namespace WINVQ_TEST_FILE
