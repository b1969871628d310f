#pragma once

// What the child-window, dialog and control window tests share: the main
// frame's fixture with the platform window classes of child windows,
// dialogs and buttons registered under their portable names, a button-like
// control that asks for the button window, and a frame with a dialog in it,
// both shown, for controls to sit on.

#include "ZENTFrameTestSupport.h"

#include "ZENTButtonMessageHandler.h"
#include "ZENTButtonMessageHandlerMFC.h"
#include "ZENTChildWindowMessageHandler.h"
#include "ZENTChildWindowMessageHandlerMFC.h"
#include "ZENTControl.h"
#include "ZENTControlMessageHandler.h"
#include "ZENTDialog.h"
#include "ZENTDialogMessageHandler.h"
#include "ZENTDialogMessageHandlerMFC.h"

#include "Display.h"
#include "MfcWnd.h"

#include <memory>

namespace WinVQBindingTest {

// A control with the button's platform window.
class TestButton : public ZENTControl {
public:
    void createMessageHandler() override { makeMessageHandler<ZENTButtonMessageHandler>(); }
    ZENTButtonMessageHandlerMFC* window() { return dynamic_cast<ZENTButtonMessageHandlerMFC*>(getMessageHandler()); }
};

// The platform window classes of child windows, dialogs and buttons.
inline void addBindingRows(ZENTTestRegistry& registry)
{
    registry.add<ZENTChildWindowMessageHandler, ZENTChildWindowMessageHandlerMFC>();
    registry.add<ZENTDialogMessageHandler, ZENTDialogMessageHandlerMFC>();
    registry.add<ZENTButtonMessageHandler, ZENTButtonMessageHandlerMFC>();
}

// Puts the gizmo in the parent with its window's corner at (x, y) of the
// parent's client area.
inline void placeIn(ZENTGizmo& gizmo, ZENTGizmo& parent, int x, int y, int width, int height)
{
    gizmo.setParent(&parent);
    gizmo.setPosition(ZENTPoint2(x, y));
    gizmo.setLocation(ZENTPoint2(x, y));
    gizmo.setWindowSize(ZENTSize2(width, height));
    gizmo.setSize(ZENTSize2(width, height));
}

// A shown child window or dialog in the shown parent at (x, y).
inline void openInParent(ZENTGizmo& window, ZENTGizmo& parent, int x, int y, int width, int height)
{
    placeIn(window, parent, x, y, width, height);
    window.createMessageHandler();
    window.setIsVisible(true);
}

class BindingFixture : public WinVQFrameTest::FrameFixture {
protected:
    BindingFixture() { addBindingRows(m_registry); }

    void SetUp() override
    {
        FrameFixture::SetUp();
        outside::mfc::setApplicationActive(true);
    }

    // The frame over the whole screen, shown, and the application's main
    // window. Made here, after the screen is set up: the first gizmo takes
    // the design scale from the screen.
    void openFrame()
    {
        m_frame = std::make_unique<WinVQFrameTest::ColouredParentWindow>();
        open(*m_frame);
        setMainWindow(*m_frame);
        m_frame->setIsVisible(true);
    }

    // A shown child window or dialog in the shown frame with its window's
    // corner at (x, y) of the frame's client area.
    void openInFrame(ZENTGizmo& window, int x, int y, int width, int height)
    {
        openInParent(window, *m_frame, x, y, width, height);
    }
    void openDialog(ZENTDialog& dialog, int x, int y, int width, int height)
    {
        openInFrame(dialog, x, y, width, height);
    }

    // A shown button in the parent at (x, y) of the parent's client area.
    static void openButton(TestButton& button, ZENTGizmo& parent, int x, int y, int width, int height)
    {
        button.setParent(&parent);
        button.setLocation(ZENTPoint2(x, y));
        button.setWindowSize(ZENTSize2(width, height));
        button.setSize(ZENTSize2(width, height));
        button.createMessageHandler();
        button.setIsVisible(true);
    }

    std::unique_ptr<WinVQFrameTest::ColouredParentWindow> m_frame;
};

} // namespace WinVQBindingTest
