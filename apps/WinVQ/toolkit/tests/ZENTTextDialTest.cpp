// The text dial: where its dial and edit box sit, the link from the dial's
// value to the box, and its window (only on a dialog; presses reported
// without taking the focus, characters not reported, disabled input
// dropped).
#include "ZENTTextDialTestSupport.h"

#include "ZENTFrameTestSupport.h"
#include "ZENTTestThrow.h"
#include "ZENTToolkitRecording.h"

#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQCompositeTest;
using namespace outside::mfc;
using Heard = std::vector<std::string>;

class ZENTTextDial : public CompositeFixture { };

TEST_F(ZENTTextDial, TheDialAndTheBoxFillTheMiddleEightTenths)
{
    ::ZENTTextDial dial;
    EXPECT_TRUE(dial.getIsTransparent());
    EXPECT_TRUE(dial.getIsLinked());
    // Before create: no child in the list's first slot, and no second
    // slot, which getChild refuses.
    EXPECT_EQ(dial.getDial(), nullptr);
    EXPECT_ZENT_THROW(dial.getEditBox(), ZENTExceptionSequenceInvalidIndex);
    openOnDialog(dial, 20, 20, 100, 124);
    ASSERT_EQ(dial.getNumberOfChildren(), 2u);
    ASSERT_NE(dial.getDial(), nullptr);
    ASSERT_NE(dial.getEditBox(), nullptr);
    EXPECT_EQ(dial.getChild(0), dial.getDial());
    EXPECT_EQ(dial.getChild(1), dial.getEditBox());

    struct Case {
        ZENTGizmo* child;
        ZENTPoint2 at;
        ZENTSize2 size;
    };
    const Case cases[] = {
        { dial.getDial(), ZENTPoint2(10, 7), ZENTSize2(80, 87) },
        { dial.getEditBox(), ZENTPoint2(10, 95), ZENTSize2(80, 23) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.child->getParent(), &dial);
        EXPECT_EQ(c.child->getLocation(), c.at);
        EXPECT_EQ(c.child->getPosition(), c.at);
        EXPECT_EQ(c.child->getSize(), c.size);
        EXPECT_EQ(c.child->getWindowSize(), c.size);
        EXPECT_NE(c.child->getMessageHandler(), nullptr) << "created";
        EXPECT_EQ(windowOf(*c.child)->GetParent(), windowOf(dial)) << "inside the text dial's window";
    }
    EXPECT_TRUE(dial.getIsBuffered());
    EXPECT_EQ(dial.getBackgroundSkin(), ZENTString(u"skins\\dial_skin_background.bmp"));
    dial.destroy();
    EXPECT_EQ(dial.getNumberOfChildren(), 0u);
    EXPECT_EQ(dial.getMessageHandler(), nullptr);
}

TEST_F(ZENTTextDial, ALinkedBoxShowsEveryValueTheDialSignalsAndAnUnlinkedOneNothing)
{
    ::ZENTTextDial linked;
    openOnDialog(linked, 20, 20, 100, 124);
    WinVQValueWidgetTest::TextRecorder heard;
    heard.listenTo(*linked.getEditBox());
    ASSERT_EQ(linked.getDial()->getValue(), 16384);
    linked.getDial()->stepBy(5);
    EXPECT_EQ(linked.getEditBox()->getText(), ZENTString(u"16389"));
    EXPECT_EQ(heard.m_heard, (Heard { "change", "text 16389" }));
    linked.getDial()->setValue(100, false);
    EXPECT_EQ(linked.getEditBox()->getText(), ZENTString(u"16389")) << "an unsignalled value is not shown";

    ::ZENTTextDial unlinked;
    unlinked.setIsLinked(false);
    openOnDialog(unlinked, 140, 20, 100, 124);
    WinVQValueWidgetTest::TextRecorder unheard;
    unheard.listenTo(*unlinked.getEditBox());
    unlinked.getDial()->stepBy(5);
    EXPECT_EQ(unlinked.getEditBox()->getText(), ZENTString(u""));
    EXPECT_TRUE(unheard.m_heard.empty());
    // Switching the link on after create changes nothing.
    unlinked.setIsLinked(true);
    unlinked.getDial()->stepBy(5);
    EXPECT_TRUE(unheard.m_heard.empty());
    linked.destroy();
    unlinked.destroy();
}

TEST_F(ZENTTextDial, TheWindowIsAHiddenChildOfTheDialogNumberedOne)
{
    ::ZENTTextDial first;
    createIn(first, m_dialog, ZENTSize2(100, 124));
    // Not a tab stop.
    expectWindow<ZENTTextDialMessageHandler, ::ZENTTextDialMessageHandlerMFC>(
        first, windowOf(m_dialog), u"Test", 0x40000000u, 1);
    ::ZENTTextDial second;
    openOnDialog(second, 140, 20, 100, 124);
    EXPECT_EQ(windowOf(second)->GetDlgCtrlID(), 1) << "every text dial's window";
    first.destroy();
    second.destroy();
}

TEST_F(ZENTTextDial, ATextDialMustSitDirectlyOnADialog)
{
    // On a control with a window of its own, it gets no window.
    WinVQBindingTest::TestButton holder;
    openButton(holder, m_dialog, 10, 10, 300, 200);
    ::ZENTTextDial dial;
    dial.setParent(&holder);
    dial.setWindowSize(ZENTSize2(100, 124));
    dial.setSize(ZENTSize2(100, 124));
    EXPECT_ZENT_THROW(dial.create(), ZENTExceptionEditBoxMessageHandlerCreateFail);
    EXPECT_EQ(dial.getNumberOfChildren(), 0u) << "no children were made";
    dial.destroy();
    holder.destroy();
}

TEST_F(ZENTTextDial, ThePressIsReportedWithoutTheFocusAndCharactersAreNot)
{
    ::ZENTTextDial dial;
    openOnDialog(dial, 20, 20, 100, 124);
    WinVQFrameTest::RecordingMouseListener mouse;
    WinVQToolkitTest::RecordingKeyListener keys;
    dial.addMouseListener(&mouse);
    dial.addKeyListener(&keys);
    pumpUntilIdle();

    click(dial, 3, 3); // left of the dial, on the composite's own window
    ASSERT_EQ(mouse.m_buttons.size(), 1u) << "the press only";
    EXPECT_EQ(mouse.m_buttons[0].getAction(), ZENTMouseEvent::actionButtonDown);
    EXPECT_EQ(mouse.m_buttons[0].getButtons(), ZENTMouseEvent::buttonLeft);
    EXPECT_EQ(mouse.m_buttons[0].getPosition(), ZENTPoint2(3, 3));
    EXPECT_FALSE(dial.getHasFocus());

    // Keys reach it once it has the focus: downs translated, ups repainted
    // at once, characters not reported.
    focus(dial);
    EXPECT_TRUE(dial.getHasFocus());
    key('A');
    EXPECT_EQ(keys.only('d'), (std::vector<WinVQToolkitTest::RecordingKeyListener::Heard> { { 'd', 0, u'a', 0 } }));
    EXPECT_EQ(keys.only('u'), (std::vector<WinVQToolkitTest::RecordingKeyListener::Heard> { { 'u', 1, u'A', 0 } }));
    EXPECT_TRUE(keys.only('c').empty());

    dial.setIsDisabled(true);
    mouse.m_buttons.clear();
    click(dial, 3, 3);
    EXPECT_TRUE(mouse.m_buttons.empty()) << "a disabled text dial drops its presses";
    dial.destroy();
}

} // namespace

} // namespace WINVQ_TEST_FILE
