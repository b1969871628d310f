#pragma once

// What the platform windows of the value widgets share (the dial, the edit
// box, the composites made of them, and the switch): a plain child window
// of the parent gizmo's window (by default text "Test", child and tab stop,
// numbered by a counter of the class's own; hidden until shown), placed,
// sized, shown and focused as every control window is, that draws nothing
// on paint, composes a buffered gizmo on the background erase and tells the
// gizmo of focus changes after the platform's processing. H is the portable
// handler class (the window derives from the plain window first, then from
// H). Each instantiation has its own key table and identifier counter.
//
// The derived window makes its own exception and calls
// destroyFromDestructor in its own destructor, so that its own destroy
// runs.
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
    // The kind of the character events these windows fire.
    static constexpr std::uint32_t characterKind = 2;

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
    // size inside the parent gizmo's window, with the default text and
    // style and the next identifier. False when the platform refuses it
    // (for one, when the parent has no window); no identifier is used then.
    bool createWindow()
    {
        if (!createWindowAs(
                windowText, windowStyle, ZENTWindowBindingMFC::parentWindowOf(this->getGizmo()), s_nextIdentifier)) {
            return false;
        }
        ++s_nextIdentifier;
        return true;
    }

    // The same with the text, style, parent window and identifier given.
    bool createWindowAs(
        const char16_t* text, outside::mfc::DWORD style, outside::mfc::CWnd* parent, outside::mfc::UINT identifier)
    {
        H::create();
        const ZENTGizmo* gizmo = this->getGizmo();
        const outside::mfc::RECT rect = gizmo == nullptr
            ? outside::mfc::RECT {}
            : ZENTWindowBindingMFC::windowRectangle(gizmo->getLocation(), gizmo->getWindowSize());
        return CWnd::Create(nullptr, text, style, rect, parent, identifier) != 0;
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

    // The platform's processing of a move, then the move event with the
    // held buttons.
    void reportMove(outside::mfc::UINT flags, outside::mfc::CPoint point)
    {
        CWnd::OnMouseMove(flags, point);
        fireMouse(this->getMouseMoveSignal(), ZENTMouseEvent::actionMove, heldButtons(flags), flags, point);
    }

    // The platform's processing of a left press, then the press event; the
    // window does not ask for the focus.
    void reportLeftPress(outside::mfc::UINT flags, outside::mfc::CPoint point)
    {
        CWnd::OnLButtonDown(flags, point);
        fireMouse(
            this->getMouseButtonSignal(), ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, flags, point);
    }

    // The platform's processing of a key up, then the key-up event with the
    // key's low byte sign-extended; with update, pending painting of the
    // window is done before returning.
    void reportKeyUp(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags, bool update)
    {
        CWnd::OnKeyUp(key, repeatCount, flags);
        this->getKeyUpSignal().fire(ZENTKeyEvent(
            this->getGizmo(), ZENTKeyEvent::kindUp, ZENTKeyTranslationTable::signExtendLowByte(key), 0, false));
        if (update) {
            CWnd::UpdateWindow();
        }
    }

    // The platform's processing of a character, then the character event
    // of kind 2 with the code's low byte sign-extended.
    void reportCharacter(outside::mfc::UINT character, outside::mfc::UINT repeatCount, outside::mfc::UINT flags)
    {
        CWnd::OnChar(character, repeatCount, flags);
        this->getCharacterSignal().fire(ZENTKeyEvent(
            this->getGizmo(), characterKind, ZENTKeyTranslationTable::signExtendLowByte(character), 0, false));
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
