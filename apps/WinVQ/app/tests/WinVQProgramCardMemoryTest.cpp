// The card's memory in the whole program: the application started in-process
// on the headless display and one simulated board, a new C-scan at a pulse
// rate of 500 Hz, and a range typed into the A-scan dialog's Range box as
// an operator types it. The range the dialog offers is what the card holds,
// so the typed value beyond it becomes the card's most; a range the card
// still refuses (its driver scripted to refuse once) goes back to the card's
// own with one warning and no internal-error box, and is not tried again by
// itself; the program goes on and Close ends it. The set-up left when a
// C-scan closes (its defaults file) is the next New C-scan's, also a range
// at the card's most.
#include "ScriptedUserSupport.h"

#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTTarnelBoard.h"
#include "ZENTTextDialArrows.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQTextDialArrowsSuggester.h"

#include "Display.h"
#include "OutsidePath.h"
#include "SimDriverCard.h"
#include "WinMessageBox.h"
#include "ZENTTN.h"
#include "ZENTTNTestInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;

constexpr std::int32_t indexAScanRange = 2434;
constexpr std::int32_t indexAScanGain = 2433;
constexpr std::int32_t indexAScanRepetitionRate = 2438;
constexpr std::int32_t indexAScanRangeMaximum = 2466;
constexpr std::int32_t indexSharedRange = 173;
constexpr std::int32_t indexSharedElementPitchRatio = 31;
constexpr std::int32_t indexSharedNumberArrayElements = 41;
constexpr std::int32_t unitRatio = 32;
constexpr std::int32_t indexSharedRepetitionRate = 177;
constexpr std::int32_t unitHertz = 2;
constexpr std::int32_t unitSamples = 6;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t keyBackspace = 0x08;

class WinVQProgramCardMemory : public SimulatedBoardProgramFixture {
protected:
    void TearDown() override
    {
        zenttn::clearFailures();
        SimulatedBoardProgramFixture::TearDown();
    }

    simboard::SimDriverState card() const { return zenttn::getCard(std::int32_t(m_board->getCardIndex()))->getState(); }
    std::uint32_t storedSamples(std::int32_t index) const
    {
        return stored(m_index, index).convert(unitSamples, false).getUnsignedLong();
    }
    void typeRange(const std::string& text) { typeInto(indexAScanRange, text); }
    // What the A-scan dialog's Gain box shows.
    std::string gainBoxText()
    {
        auto* aScan = dynamic_cast<ZENTVQAScanSphere*>(m_instance->getSphere(ZENTVQInstanceSphere::kindAScan, 0));
        auto* dial = aScan == nullptr || aScan->getControlDialog() == nullptr
            ? nullptr
            : dynamic_cast<ZENTVQTextDialArrowsSuggester*>(aScan->getControlDialog()->findSuggester(indexAScanGain));
        std::string text;
        if (dial != nullptr && pumpUntil([&] { return dial->getEditBox()->getIsVisible(); })) {
            dial->getEditBox()->getText().toStdString(text);
        }
        return text;
    }
    // Clicks into the A-scan dialog's box of the setting, empties it, types
    // the text and presses Enter, as an operator does.
    void typeInto(std::int32_t index, const std::string& text)
    {
        auto* aScan = dynamic_cast<ZENTVQAScanSphere*>(m_instance->getSphere(ZENTVQInstanceSphere::kindAScan, 0));
        ASSERT_NE(nullptr, aScan);
        ASSERT_NE(nullptr, aScan->getControlDialog());
        auto* dial = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(aScan->getControlDialog()->findSuggester(index));
        ASSERT_NE(nullptr, dial);
        ZENTEditBox* box = dial->getEditBox();
        ASSERT_TRUE(pumpUntil([&] { return box->getIsVisible(); }));
        clickOn(box);
        pumpFor(std::chrono::milliseconds(200));
        for (int k = 0; k < 12; ++k) {
            outside::display::headless::injectKey(keyBackspace);
        }
        outside::display::headless::injectText(text);
        outside::display::headless::injectKey(enterKey);
        pumpFor(std::chrono::milliseconds(600));
    }
    // The numbers of samples the program asked the card for, in order.
    static std::vector<std::int64_t> samplesAskedOfTheCard()
    {
        std::vector<std::int64_t> samples;
        for (const zenttn::TNCall& call : zenttn::getCallLog()) {
            if (call.function == "TN_SetNumberOfSamples") {
                samples.push_back(call.arguments.at(1));
            }
        }
        return samples;
    }

    // Takes the instance the application sphere holds: the A-scan tab
    // shown, its board.
    void useInstance(ZENTVQInstanceSphere* instance)
    {
        m_instance = instance;
        ASSERT_NE(nullptr, m_instance);
        m_index = m_instance->getInstanceSphereIndex();
        m_board = dynamic_cast<ZENTTarnelBoard*>(m_instance->getDataSource());
        ASSERT_NE(nullptr, m_board);
        send(ZENTVQSetting(
            m_index, m_instance->sphereKinds[ZENTVQInstanceSphere::kindAScan].selectSetting, messageUnit, true));
    }
    std::uint32_t cardsMostSamples() const
    {
        std::uint32_t most = 0;
        EXPECT_EQ(1, TN_GetMaximumNumberOfSamples(std::int32_t(m_board->getCardIndex()), &most));
        return most;
    }
    static std::string cScanDefaultsFile()
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        std::string folder;
        info->getDataFolder().toStdString(folder);
        return outside::path::toNative(folder + "\\cscandef.vq2").value_or(std::string());
    }

    ZENTVQInstanceSphere* m_instance = nullptr;
    ZENTTarnelBoard* m_board = nullptr;
    std::int32_t m_index = 0;
};

TEST_F(WinVQProgramCardMemory, TheRangeOfferedIsWhatTheCardHoldsAndARefusedOneGoesBackOnceWithOneWarning)
{
    outside::win::headless::setMessageBoxRecording(true);
    useInstance(openNewCScan());
    send(ZENTVQSetting(m_index, indexSharedRepetitionRate, unitHertz, 500u));
    ASSERT_EQ(500u, card().repetitionRate);
    outside::win::headless::takeMessageBoxRecords();

    // 200 mm is more than the card holds at 500 Hz: the card's most.
    const std::uint32_t most = cardsMostSamples();
    ASSERT_LT(most, 13000u);
    EXPECT_EQ(most, storedSamples(indexAScanRangeMaximum)) << "the dialog offers what the card holds";
    typeRange("200");
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
    EXPECT_EQ(most, card().samples);
    EXPECT_EQ(most, m_board->getNumberOfSamples());
    EXPECT_EQ(most, storedSamples(indexSharedRange));
    EXPECT_EQ(most, storedSamples(indexAScanRange));

    // A range the card refuses all the same: back to the card's, one warning.
    zenttn::clearCallLog();
    zenttn::setFailure("TN_SetNumberOfSamples", TN_DoesNotFitBoardMemory, "TN_SettingDoesNotFitBoardMemory");
    typeRange("50");
    pumpFor(std::chrono::seconds(1));
    const auto boxes = outside::win::headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(std::string::npos, boxes[0].text.find("internal error")) << boxes[0].text;
    EXPECT_NE(std::string::npos, boxes[0].text.find("memory cannot hold Range")) << boxes[0].text;
    EXPECT_NE(std::string::npos, boxes[0].text.find("(" + std::to_string(most) + "pts), the last value the card took"))
        << boxes[0].text;
    EXPECT_EQ(most, card().samples);
    EXPECT_EQ(most, m_board->getNumberOfSamples());
    EXPECT_EQ(most, storedSamples(indexSharedRange));
    EXPECT_EQ(most, storedSamples(indexAScanRange));
    // The refused value first, then the way back, and nothing more by
    // itself: the refused value is not tried again.
    const std::vector<std::int64_t> samples = samplesAskedOfTheCard();
    ASSERT_GE(samples.size(), 2u);
    EXPECT_NE(std::int64_t(most), samples.front());
    EXPECT_EQ(std::int64_t(most), samples.back());
    const auto back = std::find(samples.begin(), samples.end(), std::int64_t(most));
    EXPECT_EQ(samples.end(), std::find(back, samples.end(), samples.front()));
    pumpFor(std::chrono::seconds(2));
    EXPECT_EQ(samples, samplesAskedOfTheCard());
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());

    // The program goes on: the next range and gain reach the card.
    typeRange("50");
    const std::uint32_t fifty = storedSamples(indexAScanRange);
    EXPECT_LT(fifty, most);
    EXPECT_EQ(fifty, card().samples);
    send(ZENTVQSetting(m_index, indexAScanGain, unitDecibels, 30.0));
    EXPECT_DOUBLE_EQ(30.0, stored(m_index, indexAScanGain).convert(unitDecibels, false).getDouble());
    EXPECT_NEAR(50.0, stored(m_index, indexAScanRange).convert(unitMillimetres, false).getDouble(), 0.1);

    // Close closes the scan (nothing scanned, nothing to save); Close again
    // ends the program.
    closeProgram();
    ASSERT_TRUE(pumpUntil([&] { return m_application->getAppSphere()->getNumberOfInstances() == 0; }));
    closeProgram();
    bool running = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (running && std::chrono::steady_clock::now() < end) {
        running = m_application->processPendingMessages();
    }
    EXPECT_FALSE(running) << "Close did not end the program";
}

// 60 dB, 500 Hz and the card's most range, typed and left when the C-scan
// closes: the next New C-scan starts with them, the gain as set (the
// defaults carry it beside the file's step of 90/255 dB), the range as the
// card's most though the file keeps it in metres a rounding error beyond.
TEST_F(WinVQProgramCardMemory, ANewCScanAfterCloseStartsWithTheSetUpLeftAtClose)
{
    outside::win::headless::setMessageBoxRecording(true);
    ZENTVQAppSphere& app = *startApplication().getAppSphere();
    ASSERT_TRUE(pumpUntil([&] { return app.getAppDialog() != nullptr; }));
    const std::string defaults = cScanDefaultsFile();
    std::filesystem::remove(defaults);
    // Opened as the program opens it: its defaults are saved when it closes.
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexNewCScan, messageUnit, true));
    ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30)));
    useInstance(app.getInstance(0));
    typeInto(indexAScanGain, "60");
    typeInto(indexAScanRepetitionRate, "0.5");
    typeRange("200");
    ASSERT_EQ(500u, card().repetitionRate);
    ASSERT_DOUBLE_EQ(60.0, stored(m_index, indexAScanGain).convert(unitDecibels, false).getDouble());
    const std::uint32_t most = cardsMostSamples();
    ASSERT_EQ(most, storedSamples(indexAScanRange));
    const double millimetres = stored(m_index, indexAScanRange).convert(unitMillimetres, false).getDouble();

    closeProgram();
    ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 0; }));
    ASSERT_TRUE(std::filesystem::exists(defaults));
    outside::win::headless::takeMessageBoxRecords();
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexNewCScan, messageUnit, true));
    ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30)));
    app.getInstance(0)->suppressDefaultSettingsSave();
    useInstance(app.getInstance(0));
    pumpFor(std::chrono::seconds(1));

    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
    EXPECT_EQ(500u, card().repetitionRate);
    EXPECT_DOUBLE_EQ(60.0, stored(m_index, indexAScanGain).convert(unitDecibels, false).getDouble());
    // Not the file's step below 60 dB, 59.76 dB.
    EXPECT_EQ("60.0dB", gainBoxText());
    EXPECT_NEAR(millimetres, stored(m_index, indexAScanRange).convert(unitMillimetres, false).getDouble(), 0.05);
    EXPECT_EQ(most, storedSamples(indexSharedRange));
    EXPECT_EQ(most, card().samples);
    std::filesystem::remove(defaults);
}

// A scan closed with every fourth element and the longest range that leaves
// room for, as a scan loaded from a file leaves the card: the next New C-scan
// offers every element and its own shorter range one by one, its layout
// first. It opens with no box, as it shows itself, and the card holds what
// its dials show.
TEST_F(WinVQProgramCardMemory, ANewCScanAfterAScanWithFewerLongerAScansOpensAsItsDialsShow)
{
    outside::win::headless::setMessageBoxRecording(true);
    useInstance(openNewCScan());
    const std::int32_t pitch = stored(m_index, indexSharedElementPitchRatio).getAsLong();
    const std::uint32_t samples = storedSamples(indexSharedRange);
    ASSERT_EQ(samples, card().samples);
    const std::uint32_t aScans = card().aScansPerBScan;

    // A slow pulse rate: the range is then bound by the card's memory.
    send(ZENTVQSetting(m_index, indexSharedRepetitionRate, unitHertz, 500u));
    send(ZENTVQSetting(m_index, indexSharedElementPitchRatio, unitRatio, 4u));
    ASSERT_LT(card().aScansPerBScan, aScans);
    const std::uint32_t most = cardsMostSamples();
    send(ZENTVQSetting(m_index, indexSharedRange, unitSamples, most));
    ASSERT_EQ(most, card().samples);
    ASSERT_GT(most, samples);
    ASSERT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
    removeOpenInstances();

    ZENTVQAppSphere& app = *m_application->getAppSphere();
    send(ZENTVQSetting(1, ZENTVQAppSphere::indexNewCScan, messageUnit, true));
    ASSERT_TRUE(pumpUntil([&] { return app.getNumberOfInstances() == 1; }, std::chrono::seconds(30)));
    app.getInstance(0)->suppressDefaultSettingsSave();
    useInstance(app.getInstance(0));
    pumpFor(std::chrono::seconds(1));

    const auto boxes = outside::win::headless::takeMessageBoxRecords();
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(pitch, stored(m_index, indexSharedElementPitchRatio).getAsLong());
    EXPECT_EQ(samples, storedSamples(indexSharedRange));
    EXPECT_EQ(samples, storedSamples(indexAScanRange));
    EXPECT_EQ(samples, card().samples);
    EXPECT_EQ(samples, m_board->getNumberOfSamples());
    EXPECT_EQ(aScans, card().aScansPerBScan);
    EXPECT_EQ(std::int32_t(aScans), m_board->getPingPong().getNumberOfAScansPerBScan());
    EXPECT_EQ(aScans, std::uint32_t(stored(m_index, indexSharedNumberArrayElements).getAsLong()));
}

} // namespace

} // namespace WINVQ_TEST_FILE
