/*
 * Keeps a dialog's child window in step with its gizmo and mutes much of what a document child
 * would do by itself. create takes position, size and parent from the gizmo, so the gizmo has to
 * be set by then; later moves and resizes go through ZENTWindowBindingMFC, and OnMove reports back
 * the other way. The message handlers with empty bodies keep the base class's processing from
 * running.
 */
#include "ZENTDialogMessageHandlerMFC.h"

#include "ZENTParentWindowMessageHandlerMFC.h"
#include "ZENTWindowBindingMFC.h"

using namespace outside::mfc;

ZENTDialogMessageHandlerMFC::~ZENTDialogMessageHandlerMFC()
{
    ZENTWindowBindingMFC::destroyFromDestructor(*this);
}

// Handler operations -----------------------------------------------------------

void ZENTDialogMessageHandlerMFC::setWindowSize(const ZENTSize2& windowSize)
{
    ZENTWindowBindingMFC::resize(*this, windowSize);
}

void ZENTDialogMessageHandlerMFC::setLocation(const ZENTPoint2& location)
{
    ZENTWindowBindingMFC::moveRelativeToParentOuterCorner(*this, location);
}

void ZENTDialogMessageHandlerMFC::setFocus() { }

void ZENTDialogMessageHandlerMFC::create()
{
    ZENTDialogMessageHandler::create();
    const ZENTGizmo* gizmo = getGizmo();
    const RECT rect = gizmo == nullptr
        ? RECT {}
        : ZENTWindowBindingMFC::windowRectangle(gizmo->getPosition(), gizmo->getWindowSize());
    ZENTGizmo* parent = gizmo == nullptr ? nullptr : gizmo->getParent();
    // The parent's handler is cast across to the portable frame handler and from there to its
    // platform class. A missing parent, a missing handler or one of another kind gives null, which
    // passes through the remaining casts to Create.
    auto* frame = dynamic_cast<ZENTParentWindowMessageHandlerMFC*>(
        dynamic_cast<ZENTParentWindowMessageHandler*>(parent == nullptr ? nullptr : parent->getMessageHandler()));
    if (!CMDIChildWnd::Create(nullptr, windowText, windowStyle, rect, frame, nullptr)) {
        throw new ZENTExceptionDialogMessageHandlerCreateFail;
    }
}

void ZENTDialogMessageHandlerMFC::destroy()
{
    ZENTDialogMessageHandler::destroy();
    if (m_hWnd != nullptr) {
        DestroyWindow();
    }
}

void ZENTDialogMessageHandlerMFC::show(bool visible)
{
    ShowWindow(visible ? SW_SHOW : SW_HIDE);
}

void ZENTDialogMessageHandlerMFC::raise()
{
    // The zeros are ignored because of the no-move and no-size flags; the window comes to the top
    // without being activated.
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Messages -------------------------------------------------------------------

BOOL ZENTDialogMessageHandlerMFC::PreTranslateMessage(MSG*)
{
    return FALSE;
}

int ZENTDialogMessageHandlerMFC::OnCreate(CREATESTRUCT* createStruct)
{
    CMDIChildWnd::OnCreate(createStruct);
    return 0;
}

void ZENTDialogMessageHandlerMFC::OnPaint()
{
    // Constructing the paint context validates the update region; without it the system would keep
    // sending paint messages.
    const CPaintDC dc(this);
}

void ZENTDialogMessageHandlerMFC::OnNcPaint() { }

BOOL ZENTDialogMessageHandlerMFC::OnNcActivate(BOOL)
{
    return TRUE;
}

void ZENTDialogMessageHandlerMFC::OnSize(UINT, int, int) { }

BOOL ZENTDialogMessageHandlerMFC::OnEraseBkgnd(CDC*)
{
    return ZENTWindowBindingMFC::eraseBackground(*this);
}

void ZENTDialogMessageHandlerMFC::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    CMDIChildWnd::OnKeyDown(key, repeatCount, flags);
    dispatchFunctionKey(key, repeatCount, flags, ZENTWindowBindingMFC::keyModifiers(flags));
}

void ZENTDialogMessageHandlerMFC::OnClose() { }

void ZENTDialogMessageHandlerMFC::OnSetFocus(CWnd*) { }

void ZENTDialogMessageHandlerMFC::OnKillFocus(CWnd*) { }

void ZENTDialogMessageHandlerMFC::OnMove(int x, int y)
{
    CMDIChildWnd::OnMove(x, y);
    ZENTWindowBindingMFC::reportMove(*this, *this, x, y);
}
