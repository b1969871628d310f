#pragma once

// The base of every interactive widget (buttons, dials, edit boxes, scan
// views ...): a tab stop with two flags, disabled and locked, either of
// which disables it. A disabled control, and one nested in a disabled
// control, is drawn hatched grey (each pixel once: a control leaves the
// places of the controls nested in it to their own hatch, and a control
// showing a value hatches under it, so that the value stays readable),
// cannot take the focus (so Tab passes it
// by) and gets no input (its platform window checks before firing). The
// outermost tab stop draws the red focus frame while it or anything inside
// it holds the focus.
//
// Each control makes its own platform window's handler in its
// createMessageHandler (makeMessageHandler with the handler type) and owns
// it until destroy. The destructor does not destroy: the owner destroys the
// control first (a handler still held is deleted all the same).
// User-interface thread only.

#include "ZENTGizmo.h"
#include "ZENTMessageHandlerHolder.h"

#include "ZENTRect2.h"

#include <cstdint>
#include <vector>

class ZENTRenderSurface;

class ZENTControl : public ZENTGizmo {
public:
    // The disabled look: a grey hatch over the control's surface.
    static constexpr std::uint32_t disabledHatchColour = 0xFF808080u;

    ZENTControl();
    ~ZENTControl() override = default;

    ZENTGizmoMessageHandler* getMessageHandler() override { return m_messageHandler.get(); }
    // Deletes the current handler and keeps this one.
    void setMessageHandler(ZENTGizmoMessageHandler* handler) { m_messageHandler.set(handler); }

    void setIsDisabled(bool disabled) { m_isDisabled = disabled; }
    // The same on a control that may be null; null does nothing.
    static void setIsDisabled(ZENTControl* control, bool disabled);
    void setIsLocked(bool locked) { m_isLocked = locked; }
    // True when disabled or locked.
    bool getIsDisabled() const { return m_isDisabled || m_isLocked; }
    // True when an ancestor is a disabled (or locked) control, looking up
    // only as far as the ancestors are controls: a control in a dialog that
    // sits in a disabled control is not affected.
    bool getIsAncestorDisabled() const;
    // Disabled, locked or under such a control: drawn greyed.
    bool getIsGreyed() const { return getIsDisabled() || getIsAncestorDisabled(); }

    // Deletes the handler (and so the platform window), then the children
    // and surfaces.
    void destroy() override;
    // Hatches a disabled control, then draws the focus frame when this is
    // its own outermost tab stop and it has the focus or the focus within.
    void paintOverlay(const ZENTPaintEvent& e) override;
    // The gizmo's test, and neither disabled nor under a disabled control.
    bool getCanTakeFocus() override;

protected:
    // True for a control whose draw hatches under its content (by
    // hatchUnderContent) instead of over it.
    virtual bool getGreysItsOwnDrawing() const { return false; }
    // The grey hatch over the whole surface when greyed; the drawing of a
    // control that greys its own drawing calls it before its content.
    void hatchUnderContent();

    // createMessageHandler's sequence for handler type H (see
    // ZENTMessageHandlerHolder::make).
    template <typename H> H* makeMessageHandler() { return m_messageHandler.make<H>(this); }

private:
    // The hatch over the extent from corner of the surface, but for the
    // spared boxes.
    void hatchGreyed(ZENTRenderSurface& surface, const ZENTPoint2& corner, const ZENTSize2& extent,
        const std::vector<ZENTRect2>& spared) const;

    ZENTMessageHandlerHolder m_messageHandler;
    bool m_isDisabled = false;
    bool m_isLocked = false;
};
