#pragma once

// The platform window of a dial. A left press hides the pointer and keeps
// it near the middle of the screen while the button is held, so that the
// screen's edge never stops the drag: each move reports, through the step
// signal, how the step count of the whole drag changed, the step count
// being the 1.5th power of the vertical distance travelled from the middle
// (upwards positive). Whenever the pointer strays beyond the middle half
// of the screen's height it is put back in the middle and the distance it
// jumped is kept, so the count runs on smoothly. The release shows the
// pointer again, with its previous shape, where the press was.
//
// Otherwise a control window (see ZENTButtonMessageHandlerMFC): moves fire
// mouse-move events; key downs are translated through the class's own key
// table without the platform's processing first; characters fire with kind
// 2 and their low byte sign-extended. Double clicks and the wheel fire
// nothing. A disabled dial, or one inside a disabled control, drops its
// mouse messages, so it neither captures nor hides the pointer.
//
// Each window made gets the next dial-window identifier (from 512); a
// failed creation throws ZENTExceptionDialMessageHandlerCreateFail and uses
// none.
//
// Owned by its dial; the destructor destroys the window (and ends a drag
// still under way). User-interface thread only.

#include "ZENTButtonMessageHandlerMFC.h"
#include "ZENTDialEditBoxWindowMFC.h"
#include "ZENTDialMessageHandler.h"

#include "MfcInput.h"

#include <cstdint>

class ZENTDialMessageHandlerMFC : public ZENTDialEditBoxWindowMFC<ZENTDialMessageHandler, 512> {
public:
    ~ZENTDialMessageHandlerMFC() override;

    // Makes the hidden window and reads the primary screen's size.
    void create() override;
    // Ends a drag still under way, then destroys the window.
    void destroy() override;

    // The steps of a drag over the vertical distance d (positive
    // downwards): |d| to the power 1.5, truncated, positive when d < 0.
    static std::int32_t computeSteps(std::int32_t d);

    const ZENTSize2& getScreenSize() const { return m_screenSize; }
    bool getIsHiddenDrag() const { return m_isHiddenDrag; }

protected:
    void OnMouseMove(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnLButtonDown(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnLButtonUp(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnKeyDown(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnKeyUp(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnChar(outside::mfc::UINT character, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;

private:
    // Captures the mouse, remembers where the pointer is (the client point
    // on the screen) and its shape, hides it and puts it in the middle.
    void beginHiddenDrag(outside::mfc::CPoint point);
    // Releases the capture and shows the pointer again as it was; nothing
    // when no hidden drag is under way.
    void endHiddenDrag();
    // A move with the button held during a hidden drag: re-centres when
    // needed and reports the change of the steps.
    void dragTo(outside::mfc::CPoint point);

    ZENTSize2 m_screenSize { 0, 0 };
    bool m_isDragBegun = false;
    bool m_isHiddenDrag = false;
    outside::mfc::POINT m_savedPointer {};
    outside::mfc::HCURSOR m_savedCursor = nullptr;
    std::int32_t m_lastSteps = 0;
    std::int32_t m_offset = 0;
};
