// Raising a child above its siblings: in the gizmo tree, where the child is
// composed last and so covers the siblings it overlaps in the painted
// picture, and in the window tree of the platform windows, where its
// window comes first in its parent's z-order.
#include "ZENTBindingTestSupport.h"
#include "ZENTGizmoTestSupport.h"

#include "ZENTChildWindow.h"
#include "ZENTChildWindowMessageHandlerMFC.h"
#include "ZENTDialog.h"
#include "ZENTDialogMessageHandlerMFC.h"

#include "MfcWindows.h"

namespace WINVQ_TEST_FILE {

using WinVQRenderTest::Picture;
using WinVQRenderTest::readPixels;

namespace {

using namespace WinVQToolkitTest;

class ZENTGizmoStacking : public GizmoFixture { };

TEST_F(ZENTGizmoStacking, ARaisedChildIsComposedLastAndCoversTheSiblingsItOverlaps)
{
    auto root = makeScreenRoot();
    auto* first = addTo(*root, ZENTPoint2(0, 0), ZENTSize2(20, 20), red);
    auto* second = addTo(*root, ZENTPoint2(10, 10), ZENTSize2(20, 20), green);
    auto* third = addTo(*root, ZENTPoint2(40, 0), ZENTSize2(5, 5), blue);
    root->paint(ZENTPaintEvent(true, true, false));
    EXPECT_EQ(readPixels(*root->getRenderSurface()).at(15, 15), green); // the later child lies on top

    root->raiseChild(first);
    ASSERT_EQ(root->getNumberOfChildren(), 3u);
    EXPECT_EQ(root->getChild(0), second);
    EXPECT_EQ(root->getChild(1), third);
    EXPECT_EQ(root->getChild(2), first);
    root->paint(ZENTPaintEvent(true, true, false));
    const Picture picture = readPixels(*root->getRenderSurface());
    EXPECT_EQ(picture.at(15, 15), red);
    EXPECT_EQ(picture.at(25, 25), green);
    EXPECT_EQ(picture.at(41, 1), blue);

    // Raising the top child, or a gizmo that is no child, changes nothing.
    root->raiseChild(first);
    FilledGizmo stranger(blue);
    root->raiseChild(&stranger);
    EXPECT_EQ(root->getChild(0), second);
    EXPECT_EQ(root->getChild(2), first);
    root->destroy();
}

class ZENTGizmoStackingWindows : public WinVQBindingTest::BindingFixture {
protected:
    void SetUp() override
    {
        BindingFixture::SetUp();
        openFrame();
    }
};

TEST_F(ZENTGizmoStackingWindows, ARaisedChildWindowOrDialogComesFirstInItsParentsZOrder)
{
    auto* window = new ZENTChildWindow;
    auto* dialog = new ZENTDialog;
    for (ZENTGizmo* child : { static_cast<ZENTGizmo*>(window), static_cast<ZENTGizmo*>(dialog) }) {
        child->setParent(m_frame.get());
        child->setPosition(ZENTPoint2(20, 20));
        child->setWindowSize(ZENTSize2(200, 150));
        child->createMessageHandler();
        child->setIsVisible(true);
        m_frame->addChild(child);
    }
    auto* windowHandler = dynamic_cast<::ZENTChildWindowMessageHandlerMFC*>(window->getMessageHandler());
    auto* dialogHandler = dynamic_cast<::ZENTDialogMessageHandlerMFC*>(dialog->getMessageHandler());
    ASSERT_NE(windowHandler, nullptr);
    ASSERT_NE(dialogHandler, nullptr);
    // The topmost of the two windows: the first of them in the parent's
    // z-order.
    const auto topmost = [&]() -> outside::mfc::HWND {
        outside::mfc::CWnd* parent = windowHandler->GetParent();
        for (outside::mfc::HWND h = outside::mfc::GetWindow(parent->GetSafeHwnd(), outside::mfc::GW_CHILD);
             h != nullptr; h = outside::mfc::GetWindow(h, outside::mfc::GW_HWNDNEXT)) {
            if (h == windowHandler->GetSafeHwnd() || h == dialogHandler->GetSafeHwnd()) {
                return h;
            }
        }
        return nullptr;
    };

    m_frame->raiseChild(window);
    EXPECT_EQ(topmost(), windowHandler->GetSafeHwnd());
    EXPECT_EQ(m_frame->getChild(m_frame->getNumberOfChildren() - 1), window);
    m_frame->raiseChild(dialog);
    EXPECT_EQ(topmost(), dialogHandler->GetSafeHwnd());
    EXPECT_EQ(m_frame->getChild(m_frame->getNumberOfChildren() - 1), dialog);
    m_frame->raiseChild(window);
    EXPECT_EQ(topmost(), windowHandler->GetSafeHwnd());
}

} // namespace

} // namespace WINVQ_TEST_FILE
