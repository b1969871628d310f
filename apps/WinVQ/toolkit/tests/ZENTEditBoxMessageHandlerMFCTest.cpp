// The edit box's window: its creation and identifiers, whole 16-bit
// characters, its key ups, the focus taken before a press, and the input
// method's composition, which holds the render thread with the counted
// render lock and gives it back however the composition ends.
#include "ZENTDialEditBoxTestSupport.h"

#include "ZENTBitmapFont.h"
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTestThrow.h"
#include "ZENTToolkitRecording.h"

#include "MfcInput.h"
#include "MfcTesting.h"
#include "MfcTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQValueWidgetTest;
using namespace WinVQFrameTest;
using namespace WinVQToolkitTest;
using namespace outside::mfc;
namespace headless = outside::display::headless;
using outside::display::MouseButton;
using Heard = RecordingKeyListener::Heard;

// A box that writes down, in order, when it gains the focus and when a
// press reaches it, and the render lock's count at each composition
// repaint.
class WatchedBox : public ::ZENTEditBox {
public:
    void setHasFocus(bool focus) override
    {
        if (focus) {
            m_log.push_back("focus");
        }
        ::ZENTEditBox::setHasFocus(focus);
    }
    void mouseButton(const ZENTMouseEvent& e) override
    {
        m_log.push_back("button " + std::to_string(e.getAction()));
        ::ZENTEditBox::mouseButton(e);
    }
    void paint(const ZENTPaintEvent& e) override
    {
        if (e.getClearFirst()) {
            m_lockCounts.push_back(ZENTControlRR::getArbitrator()->getLockCount());
        }
        ::ZENTEditBox::paint(e);
    }
    std::vector<std::string> m_log;
    std::vector<std::uint32_t> m_lockCounts;
};

class ZENTEditBoxMessageHandlerMFC : public ValueWidgetFixture {
protected:
    void SetUp() override
    {
        ValueWidgetFixture::SetUp();
        ZENTControlRR::ensureArbitrator();
    }

    // A shown text box 160 x 24 at (20, y) of the dialog.
    void openTextBox(::ZENTEditBox& box, int y = 20)
    {
        box.setMode(::ZENTEditBox::modeText);
        openOnDialog(box, 20, y, 160, 24);
        pumpUntilIdle();
    }
    void focus(::ZENTEditBox& box)
    {
        box.getMessageHandler()->setFocus();
        pumpUntilIdle();
    }
    static ::ZENTEditBoxMessageHandlerMFC* window(::ZENTEditBox& box)
    {
        return dynamic_cast<::ZENTEditBoxMessageHandlerMFC*>(box.getMessageHandler());
    }
    static std::uint32_t lockCount() { return ZENTControlRR::getArbitrator()->getLockCount(); }
};

TEST_F(ZENTEditBoxMessageHandlerMFC, TheWindowIsAHiddenChildNumberedFrom768)
{
    expectControlWindows<::ZENTEditBox, ZENTEditBoxMessageHandler, ::ZENTEditBoxMessageHandlerMFC,
        ZENTExceptionEditBoxMessageHandlerCreateFail>(768);
}

TEST_F(ZENTEditBoxMessageHandlerMFC, CharactersKeepAllSixteenBitsAndFarOnesComeInHalves)
{
    ::ZENTEditBox box;
    openTextBox(box);
    RecordingKeyListener heard;
    box.addKeyListener(&heard);
    focus(box);
    headless::injectText("\xC3\xA9\xE6\x97\xA5\xF0\x9D\x84\x9E"); // é, 日, and the G clef beyond the plane
    pumpUntilIdle();
    EXPECT_EQ(heard.only('c'),
        (std::vector<Heard> {
            { 'c', 0, 0xE9, 0 }, { 'c', 0, 0x65E5, 0 }, { 'c', 0, 0xD834, 0 }, { 'c', 0, 0xDD1E, 0 } }));
    const char16_t expected[] = { 0xE9, 0x65E5, 0xD834, 0xDD1E, 0 };
    EXPECT_EQ(box.getText(), ZENTString(expected));
    box.destroy();
}

TEST_F(ZENTEditBoxMessageHandlerMFC, KeyUpsGiveTheUnshiftedCharacterOrEndHomeAndDeleteButNoArrow)
{
    ::ZENTEditBox box;
    openTextBox(box);
    RecordingKeyListener heard;
    box.addKeyListener(&heard);
    focus(box);
    // The key state is read when a message is handled.
    headless::injectKeyDown(static_cast<std::int32_t>(VK_SHIFT));
    pumpUntilIdle();
    headless::injectKey(0x41); // Shift+A
    pumpUntilIdle();
    headless::injectKeyUp(static_cast<std::int32_t>(VK_SHIFT));
    for (const UINT key : { VK_HOME, VK_END, VK_DELETE, VK_LEFT, UINT { 0x74 } }) {
        headless::injectKey(static_cast<std::int32_t>(key));
    }
    pumpUntilIdle();
    EXPECT_EQ(heard.only('d'),
        (std::vector<Heard> {
            { 'd', 0, 'a', 2 }, { 'd', 0, 0x85, 0 }, { 'd', 0, 0x86, 0 }, { 'd', 0, 0x84, 0 }, { 'd', 0, 0x80, 0 } }));
    EXPECT_EQ(heard.only('u'),
        (std::vector<Heard> { { 'u', 1, 'a', 0 }, { 'u', 1, 0x85, 0 }, { 'u', 1, 0x86, 0 }, { 'u', 1, 0x84, 0 } }));
    EXPECT_EQ(box.getText(), ZENTString(u"A")) << "the character typed";
    box.destroy();
}

TEST_F(ZENTEditBoxMessageHandlerMFC, APressAsksForTheFocusFirstAndADoubleClickFiresNothing)
{
    WatchedBox box;
    openTextBox(box);
    box.setText(ZENTString(u"5"), false);
    RecordingMouseListener heard;
    box.addMouseListener(&heard);
    headless::injectMove(onScreen(box, 30, 10));
    headless::injectClick(MouseButton::left, 2);
    pumpUntilIdle();
    EXPECT_EQ(box.m_log, (std::vector<std::string> { "focus", "button 0", "button 1", "button 1" }))
        << "the second press came as a double click";
    EXPECT_TRUE(box.getIsEditing());
    ASSERT_EQ(heard.m_buttons.size(), 3u);
    EXPECT_EQ(heard.m_buttons[0].getPosition(), ZENTPoint2(30, 10));
    EXPECT_EQ(heard.m_buttons[0].getButtons(), ZENTMouseEvent::buttonLeft);

    // A move with the button held reports it.
    std::vector<ZENTMouseEvent> moves;
    class MoveRecorder : public RecordingMouseListener {
    public:
        explicit MoveRecorder(std::vector<ZENTMouseEvent>& moves)
            : m_moves(moves)
        {
        }
        void mouseMoved(const ZENTMouseEvent& e) override { m_moves.push_back(e); }
        std::vector<ZENTMouseEvent>& m_moves;
    } moveHeard(moves);
    box.addMouseListener(&moveHeard);
    headless::injectButton(MouseButton::left, true);
    headless::injectMove(onScreen(box, 40, 12));
    headless::injectButton(MouseButton::left, false);
    pumpUntilIdle();
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().getAction(), ZENTMouseEvent::actionMove);
    EXPECT_EQ(moves.back().getButtons(), ZENTMouseEvent::buttonLeft);
    EXPECT_EQ(moves.back().getPosition(), ZENTPoint2(40, 12));
    box.destroy();
}

TEST_F(ZENTEditBoxMessageHandlerMFC, APressOnADisabledBoxDoesNothing)
{
    WatchedBox box;
    openTextBox(box);
    box.setIsDisabled(true);
    headless::injectMove(onScreen(box, 30, 10));
    headless::injectClick(MouseButton::left);
    pumpUntilIdle();
    EXPECT_TRUE(box.m_log.empty());
    EXPECT_FALSE(box.getHasFocus());
    EXPECT_FALSE(box.getIsEditing());

    // Enabled again, a press (away from the first, which would make it a
    // double click) focuses and opens it.
    box.setIsDisabled(false);
    headless::injectMove(onScreen(box, 90, 10));
    headless::injectClick(MouseButton::left);
    pumpUntilIdle();
    EXPECT_TRUE(box.getHasFocus());
    EXPECT_TRUE(box.getIsEditing());
    box.destroy();
}

TEST_F(ZENTEditBoxMessageHandlerMFC, ACompositionTypesItsResultAndLeavesTheRenderLockAsItFoundIt)
{
    WatchedBox box;
    openTextBox(box);
    focus(box);
    const std::uint32_t before = lockCount();
    const std::int32_t end = box.getTextEndX();

    headless::injectComposition({ "n", "ni" }, "\xE6\x97\xA5"); // 日
    pumpUntilIdle();
    EXPECT_EQ(box.getText(), ZENTString(u"\u65E5"));
    EXPECT_EQ(lockCount(), before);
    // Each change repainted the box while the render thread was held.
    EXPECT_EQ(box.m_lockCounts, (std::vector<std::uint32_t> { before + 1, before + 1, before + 1 }));
    EXPECT_FALSE(window(box)->getIsCompositionActive());
    EXPECT_TRUE(window(box)->getIsCompositionUsed());

    const auto form = getCompositionWindow(window(box)->GetSafeHwnd());
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(form->dwStyle, CFS_POINT);
    EXPECT_EQ(form->ptCurrentPos.x, end);
    EXPECT_EQ(form->ptCurrentPos.y, 24 / 3);
    EXPECT_EQ(form->rcArea, (RECT { 10, 10, 100, 100 }));

    // A second composition holds and releases the lock once more.
    headless::injectComposition({ "h" }, "\xE6\x9C\xAC"); // 本
    pumpUntilIdle();
    EXPECT_EQ(box.getText(), ZENTString(u"\u65E5\u672C"));
    EXPECT_EQ(lockCount(), before);
    box.destroy();
}

TEST_F(ZENTEditBoxMessageHandlerMFC, LosingTheFocusInTheMiddleOfACompositionGivesTheLockBack)
{
    ::ZENTEditBox box;
    openTextBox(box);
    ::ZENTEditBox other;
    openTextBox(other, 60);
    focus(box);
    const std::uint32_t before = lockCount();
    window(box)->PostMessage(WM_IME_STARTCOMPOSITION, 0, 0);
    pumpUntilIdle();
    ASSERT_EQ(lockCount(), before + 1);
    ASSERT_TRUE(window(box)->getIsCompositionActive());

    // The main window is drawn again once the composition window goes.
    m_frame->m_colour = blue;
    ASSERT_NE(screenPixel(1000, 700), blue);
    focus(other);
    EXPECT_EQ(lockCount(), before);
    EXPECT_FALSE(window(box)->getIsCompositionActive());
    EXPECT_EQ(screenPixel(1000, 700), blue);

    // The end that still comes releases nothing more.
    window(box)->PostMessage(WM_IME_ENDCOMPOSITION, 0, 0);
    pumpUntilIdle();
    EXPECT_EQ(lockCount(), before);

    // A box that never composed leaves the main window alone.
    m_frame->m_colour = red;
    focus(box);
    EXPECT_EQ(screenPixel(1000, 700), blue);
    box.destroy();
    other.destroy();
}

TEST_F(ZENTEditBoxMessageHandlerMFC, ABoxDestroyedInTheMiddleOfACompositionGivesTheLockBack)
{
    ::ZENTEditBox box;
    openTextBox(box);
    focus(box);
    const std::uint32_t before = lockCount();
    window(box)->PostMessage(WM_IME_STARTCOMPOSITION, 0, 0);
    window(box)->PostMessage(WM_IME_STARTCOMPOSITION, 0, 0); // a second start takes nothing more
    pumpUntilIdle();
    ASSERT_EQ(lockCount(), before + 1);
    box.destroy();
    EXPECT_EQ(lockCount(), before);
}

TEST_F(ZENTEditBoxMessageHandlerMFC, AnEndOrResultWithoutAStartReleasesNothing)
{
    ::ZENTEditBox box;
    openTextBox(box);
    focus(box);
    const std::uint32_t before = lockCount();
    window(box)->PostMessage(WM_IME_ENDCOMPOSITION, 0, 0);
    window(box)->PostMessage(WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    pumpUntilIdle();
    EXPECT_EQ(lockCount(), before);
    EXPECT_FALSE(window(box)->getIsCompositionUsed());
    box.destroy();
}

} // namespace

} // namespace WINVQ_TEST_FILE
