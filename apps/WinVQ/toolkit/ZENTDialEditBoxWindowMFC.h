#pragma once

// What the platform windows of the dial and the edit box share: a plain
// child window (text "Test", child and tab stop, hidden until shown) of the
// parent gizmo's window, placed, sized, shown and focused as every control
// window is, that draws nothing on paint, composes a buffered gizmo on the
// background erase and tells the gizmo of focus changes after the platform's
// processing. H is the portable handler class (the window derives from the
// plain window first, then from H).
//
// The derived window makes its own identifiers, key table and exception,
// and calls destroyFromDestructor in its own destructor, so that its own
// destroy runs.
//
// Owned by its control. User-interface thread only.

#include "ZENTControl.h"
#include "ZENTGizmo.h"
#include "ZENTKeyEvent.h"
#include "ZENTKeyTranslationTable.h"
#include "ZENTMouseEvent.h"
#include "ZENTParentWindowMessageHandlerMFC.h"
#include "ZENTWindowBindingMFC.h"

#include "MfcTypes.h"
#include "MfcWnd.h"

#include <cstdint>

template <typename H, std::uint32_t FirstIdentifier>
class ZENTDialEditBoxWindowMFC : public outside::mfc::CWnd, public H {
public:
    static constexpr const char16_t* windowText = u"Test";
    static constexpr outside::mfc::DWORD windowStyle = 0x40010000; // child, tab stop; hidden
    static constexpr std::uint32_t firstIdentifier = FirstIdentifier;

    ZENTDialEditBoxWindowMFC() { s_keyTable.build(); }

    static const ZENTKeyTranslationTable& getKeyTable() { return s_keyTable; }
    // The identifier the next window of the class gets.
    static std::uint32_t getNextIdentifier() { return s_nextIdentifier; }
    // Starts the identifiers again at the first (tests).
    static void resetIdentifiers() { s_nextIdentifier = firstIdentifier; }

    void setWindowSize(const ZENTSize2& windowSize) override { ZENTWindowBindingMFC::resize(*this, windowSize); }
    // Places the window's outer corner at the location relative to the
    // parent window's outer corner.
    void setLocation(const ZENTPoint2& location) override
    {
        ZENTWindowBindingMFC::moveRelativeToParentOuterCorner(*this, location);
    }
    void setFocus() override { CWnd::SetFocus(); }
    void destroy() override
    {
        H::destroy();
        if (m_hWnd != nullptr) {
            DestroyWindow();
        }
    }
    void show(bool visible) override { ShowWindow(visible ? outside::mfc::SW_SHOWNORMAL : outside::mfc::SW_HIDE); }

    // The toolkit's mask of the buttons held in a mouse message's flags.
    static std::uint32_t heldButtons(outside::mfc::UINT flags)
    {
        using namespace outside::mfc;
        return ((flags & MK_LBUTTON) != 0 ? ZENTMouseEvent::buttonLeft : 0u)
            | ((flags & MK_MBUTTON) != 0 ? ZENTMouseEvent::buttonMiddle : 0u)
            | ((flags & MK_RBUTTON) != 0 ? ZENTMouseEvent::buttonRight : 0u);
    }

protected:
    // The base create, then the window at the gizmo's location and window
    // size inside the parent gizmo's window, with the next identifier.
    // False when the platform refuses it (for one, when the parent has no
    // window).
    bool createWindow()
    {
        H::create();
        const ZENTGizmo* gizmo = this->getGizmo();
        const outside::mfc::RECT rect = gizmo == nullptr
            ? outside::mfc::RECT {}
            : ZENTWindowBindingMFC::windowRectangle(gizmo->getLocation(), gizmo->getWindowSize());
        CWnd* parent = ZENTWindowBindingMFC::parentWindowOf(gizmo);
        if (!CWnd::Create(nullptr, windowText, windowStyle, rect, parent, s_nextIdentifier)) {
            return false;
        }
        ++s_nextIdentifier;
        return true;
    }

    // True when the control or a control around it is disabled: its mouse
    // messages are dropped before anything happens.
    bool getInputDisabled() const
    {
        const auto* control = dynamic_cast<const ZENTControl*>(this->getGizmo());
        return control != nullptr && (control->getIsDisabled() || control->getIsAncestorDisabled());
    }

    // A mouse event of the message at its client point, on the signal.
    void fireMouse(typename H::MouseSignal& signal, std::int32_t action, std::uint32_t buttons,
        outside::mfc::UINT flags, outside::mfc::CPoint point)
    {
        const ZENTMouseEvent event(this->getGizmo(), action, buttons,
            ZENTParentWindowMessageHandlerMFC::mouseModifiers(flags), ZENTPoint2(point.x, point.y), 0, false);
        signal.fire(event);
    }

    // A key down as the control windows report it: the character of the
    // unshifted key with the modifiers, or the code of a key without a
    // character; then the function-key dispatch.
    void fireKeyDown(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags)
    {
        const std::uint32_t modifiers = ZENTWindowBindingMFC::keyModifiers(flags);
        if (const auto translated = s_keyTable.translateKeyDown(key, modifiers)) {
            this->getKeyDownSignal().fire(
                ZENTKeyEvent(this->getGizmo(), ZENTKeyEvent::kindDown, translated->code, translated->modifiers, false));
        }
        this->dispatchFunctionKey(key, repeatCount, flags, modifiers);
    }

    void OnPaint() override { const outside::mfc::CPaintDC dc(this); }
    void OnSize(outside::mfc::UINT, int, int) override { }
    outside::mfc::BOOL OnEraseBkgnd(outside::mfc::CDC*) override
    {
        return ZENTWindowBindingMFC::eraseBackground(*this);
    }
    void OnSetFocus(CWnd* oldWnd) override
    {
        CWnd::OnSetFocus(oldWnd);
        this->getFocusSignal().fire(true);
    }
    void OnKillFocus(CWnd* newWnd) override
    {
        CWnd::OnKillFocus(newWnd);
        this->getFocusSignal().fire(false);
    }

    static inline ZENTKeyTranslationTable s_keyTable;
    static inline std::uint32_t s_nextIdentifier = FirstIdentifier;
};
