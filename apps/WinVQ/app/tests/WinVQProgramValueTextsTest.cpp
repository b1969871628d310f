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

#include "Display.h"
#include "OutsidePath.h"
#include "PointerInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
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
    // The stored value of index as a box in unit shows it, with one decimal.
    std::string shown(std::int32_t index, std::int32_t unit) const
    {
        ZENTString text;
        std::string out;
        stored(m_index, index).convert(unit, false).toString(text, 1).toStdString(out);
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
    EXPECT_EQ(shown(interfaceWidth, unitMillimetres), typed);
    EXPECT_EQ(
        ZENTVQSetting(m_index, interfaceWidth, unitMillimetres, 1.5).convert(unitSamples, false).getUnsignedLong(),
        storedValue(interfaceWidth).getUnsignedLong());
    typed = type(dialOf(gates, interfaceWidth), "-3");
    EXPECT_EQ(shown(interfaceWidth, unitMillimetres), typed);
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

    const std::string image = m_root + "/value-texts.bmp";
    if (outside::display::saveSnapshot(0, image)) {
        std::cout << "display 0 after the typed values: " << image << std::endl;
    }
    closeProgram();
}

} // namespace

} // namespace WINVQ_TEST_FILE
