#pragma once

// The platform window of an edit box. Differences from the other control
// windows (see ZENTButtonMessageHandlerMFC):
// - a left press always asks for the focus before it fires, so that the
//   box hears of the focus first; double clicks fire nothing; moves fire
//   mouse-move events with the held buttons;
// - characters fire their whole 16-bit code (a character beyond the basic
//   plane comes as its two halves); key ups fire the unshifted character,
//   or End, Home and Delete, never the arrows;
// - input-method composition: while the input method composes, the render
//   thread is held with the counted render lock, so that it does not draw
//   over the composition window. The start takes the lock (once), the end
//   or the result releases it, and so do losing the focus and the window's
//   destruction in the middle of a composition; the lock is released at
//   most once for each time it was taken. The composition window is placed
//   after the text, a third of the way down. Once a composition was used,
//   losing the focus repaints the whole main window, which the composition
//   window drew over.
//
// Each window made gets the next edit-box identifier (from 768); a failed
// creation throws ZENTExceptionEditBoxMessageHandlerCreateFail and uses
// none.
//
// Owned by its edit box; the destructor destroys the window. User-interface
// thread only.

#include "ZENTDialEditBoxWindowMFC.h"
#include "ZENTEditBoxMessageHandler.h"
#include "ZENTException.h"

#include "MfcWnd.h"

#include <cstdint>

class ZENTEditBoxMessageHandlerMFC : public ZENTDialEditBoxWindowMFC<ZENTEditBoxMessageHandler, 768> {
public:
    ~ZENTEditBoxMessageHandlerMFC() override;

    void create() override;
    // Gives back the render lock of a composition still under way, then
    // destroys the window.
    void destroy() override;

    // Watches the composition messages before they are dispatched; lets
    // every message go on.
    outside::mfc::BOOL PreTranslateMessage(outside::mfc::MSG* msg) override;

    bool getIsCompositionActive() const { return m_isCompositionActive; }
    bool getIsCompositionUsed() const { return m_isCompositionUsed; }

protected:
    outside::mfc::LRESULT WindowProc(
        outside::mfc::UINT message, outside::mfc::WPARAM wParam, outside::mfc::LPARAM lParam) override;
    void OnMouseMove(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnLButtonDown(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnLButtonUp(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnKeyDown(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnKeyUp(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnChar(outside::mfc::UINT character, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnKillFocus(outside::mfc::CWnd* newWnd) override;

private:
    // Places the composition window after the text.
    void placeCompositionWindow();
    // Takes the render lock for a composition, unless one holds it.
    void holdRenderThread();
    // Gives the render lock back when a composition holds it.
    void releaseRenderThread();

    bool m_isCompositionActive = false;
    bool m_isCompositionUsed = false;
};

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionEditBoxMessageHandlerCreateFail, ZENTException, "ZENTExceptionEditBoxMessageHandlerCreateFail")
