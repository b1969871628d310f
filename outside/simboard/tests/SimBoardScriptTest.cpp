// What a run of the whole program asks of the simulated board through the
// environment: the water-pump button's scripted presses, read by read, a
// test's direct press, and the bank handover whose first A-scan body reads
// wrong once.
#include "SimBoardScript.h"
#include "SimBoardBanks.h"
#include "SimBoardRegistry.h"
#include "SimDriverCard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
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

TEST(SimBoardBanksScript, TheNumberedHandoverReadsWrongOnceWhateverFormatCameBetween)
{
    SimBoardConfig config;
    config.windowSize = 64 * 1024;
    config.commonBufferSize = 4096;
    SimBoard board(0, config, 1);
    SimBankConfig banksConfig;
    banksConfig.format.samplesPerSlot = { 4, 4 };
    banksConfig.format.gateWordsPerSlot = { 1, 1 };
    banksConfig.format.crcWords = true;
    banksConfig.format.trailerWords = 2;
    banksConfig.bScansPerBank = 1;
    SimBoardBanks banks(board, banksConfig);
    ASSERT_TRUE(banks.getIsValid());
    banks.corruptHandover(2);

    ASSERT_TRUE(board.openDmaChannel(0, {}));
    // Reads a body over DMA; true when it came out as stored.
    const auto readsRight = [&board](std::uint32_t body, std::uint32_t size) {
        std::vector<std::uint8_t> stored(size);
        EXPECT_TRUE(board.readBytes(body, stored.data(), size));
        EXPECT_TRUE(board.dmaBlock(0, board.getCommonBufferBusAddress(), body, size, false));
        return std::memcmp(board.getCommonBuffer(), stored.data(), size) == 0;
    };

    banks.trigger({}); // handover 1
    const std::uint32_t firstBody = banks.getBodyAddress(banks.getWaitingBank(), 0, 0);
    EXPECT_TRUE(readsRight(firstBody, banks.getLayout().getAScanBodySize(0))) << "the first handover is left alone";
    EXPECT_EQ(0u, board.getFaultyReadCount(firstBody));
    banks.acknowledge();
    // A new format does not start the count again.
    SimBankFormat wider = banks.getLayout().getFormat();
    wider.samplesPerSlot = { 8, 8 };
    ASSERT_TRUE(banks.setFormat(wider, 1));
    banks.trigger({}); // handover 2
    const std::uint32_t bank = banks.getWaitingBank();
    const std::uint32_t body = banks.getBodyAddress(bank, 0, 0);
    const std::uint32_t size = banks.getLayout().getAScanBodySize(0);
    EXPECT_FALSE(readsRight(body, size)) << "the first read is wrong";
    EXPECT_TRUE(readsRight(body, size)) << "a retry reads it right";
    EXPECT_EQ(2u, board.getFaultyReadCount(body));
    banks.acknowledge();
    banks.trigger({}); // handover 3
    EXPECT_TRUE(readsRight(banks.getBodyAddress(banks.getWaitingBank(), 0, 0), size)) << "one bank only";
}
