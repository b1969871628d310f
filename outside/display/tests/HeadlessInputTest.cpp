// The headless back end's input injection and the pointer record.
#include "PointerInput.h"

#include <gtest/gtest.h>

#include <utility>

using namespace outside::display;

namespace {

using Kind = InputEvent::Kind;

// Feeds synthetic mouse, keyboard, text and composition input into the headless back end and
// checks the events that come out. A handler installed before each test appends what it receives
// to one shared vector, and the tests inject input and then read that vector by index. Pointer
// position, shape, warps and held keys are queried from the back end itself, so its state is reset
// around each test. The UTF-8 decoder is also tested directly, without the fixture.
class HeadlessInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::resetInput();
        setInputHandler([this](const InputEvent& e) { events.push_back(e); });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be gone before the fixture is destroyed.
        setInputHandler(nullptr);
        headless::resetInput();
    }

    std::vector<Kind> kinds() const
    {
        std::vector<Kind> k;
        for (const InputEvent& e : events) {
            k.push_back(e.kind);
        }
        return k;
    }

    std::vector<InputEvent> events;
};

TEST_F(HeadlessInput, ClicksAndTheWheelHappenWhereThePointerWasMoved)
{
    // Only the move carries a position; the click and the wheel take theirs from the pointer. A
    // double click is two press and release pairs, which makes six events in all.
    headless::injectMove({ 300, 40 });
    headless::injectClick(MouseButton::right, 2);
    headless::injectWheel(-2);
    EXPECT_EQ(kinds(),
        (std::vector<Kind> { Kind::pointerMoved, Kind::buttonPressed, Kind::buttonReleased, Kind::buttonPressed,
            Kind::buttonReleased, Kind::wheel }));
    for (const InputEvent& e : events) {
        EXPECT_EQ(e.position, (ScreenPoint { 300, 40 }));
    }
    EXPECT_EQ(events[1].button, MouseButton::right);
    // One wheel step counts 120, so -2 steps give -240.
    EXPECT_EQ(events.back().wheelDelta, -240);
    EXPECT_TRUE(headless::getPointerWarps().empty()) << "a user's move is no warp";
}

TEST_F(HeadlessInput, AHeldKeyRepeatsAfterItsFirstPressAndIsReleasedOnce)
{
    headless::injectKeyDown(0x11);
    EXPECT_EQ(headless::getKeysDown(), std::vector<std::int32_t> { 0x11 });
    headless::injectKey(0x41, 3);
    headless::injectKeyDown(0x11); // still held: an auto-repeat
    headless::injectKeyUp(0x11);
    // One press of 0x11, three presses and one release of 0x41, then a repeat and a release of
    // 0x11 make seven. The assertion stops the test before the indexes below could run past the
    // end.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_FALSE(events[0].repeat);
    EXPECT_FALSE(events[1].repeat);
    EXPECT_TRUE(events[2].repeat);
    EXPECT_TRUE(events[3].repeat);
    EXPECT_EQ(events[4].kind, Kind::keyReleased);
    EXPECT_EQ(events[4].virtualKey, 0x41);
    // Another key was pressed and released in between, so repeat depends on the key still being
    // held, not on it being the last one pressed.
    EXPECT_TRUE(events[5].repeat);
    EXPECT_EQ(events[6].kind, Kind::keyReleased);
    EXPECT_TRUE(headless::getKeysDown().empty());
}

TEST_F(HeadlessInput, TextArrivesAsUtf16UnitsWithSurrogatePairsAndReplacedBadBytes)
{
    headless::injectText("a\xC3\xA9\xF0\x9F\x98\x80\xFF");
    std::u16string units;
    for (const InputEvent& e : events) {
        EXPECT_EQ(e.kind, Kind::character);
        units.push_back(e.character);
    }
    // The four-byte sequence is U+1F600, beyond 16 bits, so it arrives as two character events,
    // D83D and DE00. The stray last byte becomes U+FFFD.
    EXPECT_EQ(units, (std::u16string { u'a', u'\u00E9', char16_t(0xD83D), char16_t(0xDE00), u'\uFFFD' }));
}

TEST(HeadlessInputText, Utf8DecodingRefusesOverlongAndSurrogateForms)
{
    // Each byte of a malformed sequence yields its own U+FFFD, so the three-byte surrogate form
    // gives three of them.
    const std::pair<std::string, std::u16string> cases[] = {
        { "\xC0\x80", u"\uFFFD\uFFFD" }, // overlong zero
        { "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD" }, // an encoded surrogate
        { "\xE2\x82", u"\uFFFD\uFFFD" }, // cut short
        { "\xE2\x82\xAC", u"\u20AC" },
        { "", u"" },
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(utf16FromUtf8(in), out) << in;
    }
}

TEST_F(HeadlessInput, ACompositionIsStartChangesResultAndEnd)
{
    headless::injectComposition({ "k", "ka" }, "\xE3\x81\x8B");
    // Two interim texts and the final one give three change events; only the result flag tells the
    // final one apart.
    EXPECT_EQ(kinds(),
        (std::vector<Kind> { Kind::compositionStarted, Kind::compositionChanged, Kind::compositionChanged,
            Kind::compositionChanged, Kind::compositionEnded }));
    EXPECT_EQ(events[2].text, u"ka");
    EXPECT_FALSE(events[2].result);
    EXPECT_EQ(events[3].text, u"\u304B");
    EXPECT_TRUE(events[3].result);
}

TEST_F(HeadlessInput, AWarpMovesThePointerIsRecordedAndReportedAsAMove)
{
    warpPointer({ 512, 384 });
    EXPECT_EQ(getPointerPosition(), (ScreenPoint { 512, 384 }));
    EXPECT_EQ(headless::getPointerWarps(), (std::vector<ScreenPoint> { ScreenPoint { 512, 384 } }));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::pointerMoved);
    EXPECT_EQ(events[0].position, (ScreenPoint { 512, 384 }));
}

TEST_F(HeadlessInput, ShapesAndHidingAreRecordedInOrder)
{
    EXPECT_EQ(getPointerShape(), PointerShape::arrow);
    setPointerShape(PointerShape::iBeam);
    setPointerShape(std::nullopt);
    EXPECT_EQ(getPointerShape(), std::nullopt);
    setPointerShape(PointerShape::iBeam);
    // The initial arrow is not in the history, and nullopt stands for a hidden pointer.
    EXPECT_EQ(headless::getPointerShapeHistory(),
        (std::vector<std::optional<PointerShape>> { PointerShape::iBeam, std::nullopt, PointerShape::iBeam }));
}

TEST_F(HeadlessInput, WithoutAHandlerInputIsDroppedButThePointerStillMoves)
{
    setInputHandler(nullptr);
    headless::injectMove({ 7, 8 });
    headless::injectFocus(true);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(getPointerPosition(), (ScreenPoint { 7, 8 }));
}

TEST_F(HeadlessInput, AHandlerMayWarpThePointerWhileHandlingAMove)
{
    setInputHandler([this](const InputEvent& e) {
        events.push_back(e);
        // The warp calls this handler again before the outer call returns. By then the vector
        // holds two events, so the size check ends the recursion.
        if (events.size() == 1) {
            warpPointer({ 1, 1 }); // no lock of the back end is held
        }
    });
    headless::injectMove({ 50, 50 });
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].position, (ScreenPoint { 1, 1 }));
}

} // namespace
