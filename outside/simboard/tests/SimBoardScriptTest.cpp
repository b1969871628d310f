// What a run of the whole program asks of the simulated board through the
// environment: the water-pump button's scripted presses, read by read, a
// test's direct press, the bank handover whose first A-scan body reads
// wrong once, and a card that cannot wait.
#include "SimBoardScript.h"
#include "SimBoardBanks.h"
#include "SimBoardRegistry.h"
#include "SimDriverCard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace simboard;

namespace {

struct PressCase {
    const char* text;
    std::vector<SimButtonPress> presses;
};

// The bits of the next `reads` reads of the card's peripheral input, as
// 'P' (pressed) and '.' (released).
std::string reads(SimDriverCard& card, int count)
{
    std::string seen;
    for (int i = 0; i < count; ++i)
        seen += (card.readPeripheralBank0() & kReleasedButtonBit) == 0 ? 'P' : '.';
    return seen;
}

} // namespace

TEST(SimBoardScript, ButtonPressesParseWholeOrNotAtAll)
{
    const PressCase cases[] = {
        { "", {} },
        { "20+2", { { 20, 2 } } },
        { "3+1,10+7", { { 3, 1 }, { 10, 7 } } },
        { "4294967295+1", { { 4294967295u, 1 } } },
        { "4294967296+1", {} }, // beyond 32 bits
        { "0+2", {} }, // reads are counted from 1
        { "5+0", {} }, // a press is held for at least one read
        { "5", {} },
        { "5+", {} },
        { "+5", {} },
        { "5+2,", {} },
        { "5+2;7+1", {} },
        { " 5+2", {} },
        { "-5+2", {} },
    };
    for (const PressCase& c : cases)
        EXPECT_EQ(c.presses, parseButtonPresses(c.text)) << c.text;
}

TEST(SimBoardScript, BadBankIsOnePositiveNumber)
{
    const std::pair<const char*, std::uint32_t> cases[]
        = { { "", 0 }, { "7", 7 }, { "120", 120 }, { "0", 0 }, { "7x", 0 }, { "x", 0 }, { "1,2", 0 } };
    for (const auto& [text, bank] : cases)
        EXPECT_EQ(bank, parseBadBank(text)) << text;
}

// The environment of a run makes a new card lose B-scans: "1" alone.
TEST(SimBoardScript, TheEnvironmentMakesACardLoseBScans)
{
    const std::pair<const char*, bool> cases[]
        = { { nullptr, true }, { "1", false }, { "0", true }, { "yes", true }, { "", true } };
    for (const auto& [value, waits] : cases) {
        SCOPED_TRACE(value ? value : "unset");
        if (value == nullptr)
            unsetenv("WINVQ_SIM_NO_WAIT");
        else
            setenv("WINVQ_SIM_NO_WAIT", value, 1);
        SimBoardRegistry::getInstance().configure({ SimBoardConfig {} });
        EXPECT_EQ(waits, SimBoardRegistry::getInstance().getDriverCard(0)->getState().waitsForHost);
    }
    unsetenv("WINVQ_SIM_NO_WAIT");
    SimBoardRegistry::getInstance().configure({ SimBoardConfig {} });
}

class SimDriverCardButton : public ::testing::Test {
protected:
    void SetUp() override { SimBoardRegistry::getInstance().configure({ SimBoardConfig {} }); }
    void TearDown() override { SimBoardRegistry::getInstance().configure({ SimBoardConfig {} }); }
    SimDriverCard& card() { return *SimBoardRegistry::getInstance().getDriverCard(0); }
};

TEST_F(SimDriverCardButton, ATestsPressHoldsTheButtonForItsReads)
{
    EXPECT_EQ("...", reads(card(), 3)) << "released unless pressed";
    card().pressButton(2);
    EXPECT_EQ(2u, card().getState().buttonPressPolls);
    EXPECT_EQ("PP..", reads(card(), 4));
    card().pressButton(5);
    EXPECT_EQ("P", reads(card(), 1));
    card().pressButton(0);
    EXPECT_EQ("..", reads(card(), 2)) << "a press of 0 lets it go";
    EXPECT_EQ(10u, card().getPeripheralReads());
}

TEST_F(SimDriverCardButton, ScriptedPressesBeginAtTheirReadNumber)
{
    card().setButtonPresses({ { 3, 2 }, { 8, 1 } });
    EXPECT_EQ("..PP...P..", reads(card(), 10));
    // The numbers count every read since the card was made, so a script
    // set later only sees reads still to come: read 5 is past, read 12 the
    // second of the next three.
    card().setButtonPresses({ { 5, 3 }, { 12, 2 } });
    EXPECT_EQ(".PP", reads(card(), 3));
}
