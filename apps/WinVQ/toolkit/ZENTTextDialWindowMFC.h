#pragma once

// What the windows of the two text dials share, over the value widgets'
// window (ZENTDialEditBoxWindowMFC): moves fire mouse-move events with the
// held buttons and left releases only get the platform's processing, both
// dropped for a disabled control or one inside a disabled control; key
// downs are translated through the class's own key table after the
// platform's processing; key ups fire their low byte and repaint the window
// at once. Double clicks fire nothing.
//
// Owned by its control. User-interface thread only.

#include "ZENTDialEditBoxWindowMFC.h"

#include "MfcWnd.h"

#include <cstdint>

template <typename H, std::uint32_t FirstIdentifier>
class ZENTTextDialWindowMFC : public ZENTDialEditBoxWindowMFC<H, FirstIdentifier> {
protected:
    void OnMouseMove(outside::mfc::UINT flags, outside::mfc::CPoint point) override
    {
        if (!this->getInputDisabled()) {
            this->reportMove(flags, point);
        }
    }
    void OnLButtonUp(outside::mfc::UINT flags, outside::mfc::CPoint point) override
    {
        if (!this->getInputDisabled()) {
            outside::mfc::CWnd::OnLButtonUp(flags, point);
        }
    }
    void OnKeyDown(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override
    {
        outside::mfc::CWnd::OnKeyDown(key, repeatCount, flags);
        this->fireKeyDown(key, repeatCount, flags);
    }
    void OnKeyUp(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override
    {
        this->reportKeyUp(key, repeatCount, flags, true);
    }
};
