// The platform's default processing of the messages the window classes
// leave to it.

#include "WindowManager.h"

#include "MfcInput.h"
#include "MfcWindows.h"
#include "MfcWnd.h"

namespace outside::mfc::detail {

LRESULT defWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowEntry* entry = findWindow(handle);
    if (entry == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_NCCALCSIZE: {
        auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        if (params != nullptr) {
            params->rgrc[0] = defaultClientRect(params->rgrc[0], entry->style);
        }
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        // The window learns its new place and size: move, then size.
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        const UINT flags = pos == nullptr ? 0 : pos->flags;
        if ((flags & SWP_NOCLIENTMOVE) == 0) {
            deliver(handle, WM_MOVE, 0, MAKELPARAM(entry->client.left, entry->client.top));
            if ((entry = findWindow(handle)) == nullptr) {
                return 0;
            }
        }
        if ((flags & SWP_NOCLIENTSIZE) == 0) {
            deliver(handle, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(entry->client.right - entry->client.left, entry->client.bottom - entry->client.top));
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        beginPaint(handle, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 0; // nothing is drawn: the background stays as it is
    case WM_NCACTIVATE:
        return TRUE;
    case WM_ACTIVATE:
        // An activated window takes the focus unless it holds it already
        // (in itself or a window inside it).
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
            HWND focus = GetFocus();
            while (focus != nullptr && focus != handle) {
                focus = GetParent(focus);
            }
            if (focus == nullptr) {
                SetFocus(handle);
            }
        }
        return 0;
    case WM_CLOSE:
        if (entry->object != nullptr) {
            entry->object->DestroyWindow();
        }
        return 0;
    case WM_SETTEXT:
        entry->text = lParam == 0 ? std::u16string() : std::u16string(reinterpret_cast<const char16_t*>(lParam));
        if ((entry->style & WS_CAPTION) == WS_CAPTION) {
            invalidateFrame(*entry);
        }
        return TRUE;
    case WM_SETCURSOR:
    case WM_NCHITTEST:
    case WM_IME_COMPOSITION:
        return defInputProc(handle, message, wParam, lParam);
    case WM_MOUSEWHEEL:
        return entry->parent == nullptr ? 0 : deliver(entry->parent, WM_MOUSEWHEEL, wParam, lParam);
    case WM_SIZING:
    case WM_MOVING:
        return TRUE;
    default:
        return 0;
    }
}

} // namespace outside::mfc::detail
