#pragma once

// The push button: one of two skins (up or down) with its title centred on
// it. A momentary button reports a whole click (down, then up) when the
// left mouse button is released, or a down on the press and an up on the
// release when it auto-repeats; a latching button toggles on each left
// press, and one that cannot unlatch stays down once down until code
// releases it. Enter and Space act as a click (a toggle when latching);
// every auto-repeated key down acts again. A disabled button (or one in a
// disabled control) ignores mouse and keys.
//
// Every change of the pressed state fires the button signal with the
// button's identifier and the new state, and the change signal with true.
//
// The skins are borrowed from an image factory that all buttons share (the
// first button makes it, the last destroy releases it). The title font is
// "generalb" from the font factory. User-interface thread only.

#include "Nods.h"
#include "ZENTClassKey.h"
#include "ZENTControl.h"
#include "ZENTFittedFont.h"
#include "ZENTSmartPointer.h"

#include <cstdint>

class ZENTBitmapFont;
class ZENTRenderSurfaceImageFactory;

// A change of a button's state: its identifier and 1 (down) or 0 (up).
class ZENTButtonEvent {
public:
    ZENTButtonEvent(std::int32_t identifier, std::int32_t state)
        : m_identifier(identifier)
        , m_state(state)
    {
    }
    std::int32_t getIdentifier() const { return m_identifier; }
    std::int32_t getState() const { return m_state; }

private:
    std::int32_t m_identifier;
    std::int32_t m_state;
};

class ZENTButton : public ZENTControl {
public:
    static constexpr std::uint32_t fontSize = 1024;
    static constexpr std::uint32_t fontColour = 0xFFFFFFFFu;
    static constexpr std::uint32_t fontSecondColour = 0xFF000001u;

    // Takes a reference on the shared image factory (making it when no
    // button holds one); class names missing from the class factory throw.
    ZENTButton();
    // Releases the image factory reference when destroy has not.
    ~ZENTButton() override;

    // Stores, signals and repaints when the state changes; nothing when not.
    void setState(bool down);
    // Stores and repaints without signalling.
    void setIsDown(bool down);
    bool getIsDown() const { return m_isDown; }
    void setIsLatching(bool latching) { m_isLatching = latching; }
    bool getIsLatching() const { return m_isLatching; }
    void setCanUnlatch(bool canUnlatch) { m_canUnlatch = canUnlatch; }
    bool getCanUnlatch() const { return m_canUnlatch; }
    void setIdentifier(std::int32_t identifier) { m_identifier = identifier; }
    std::int32_t getIdentifier() const { return m_identifier; }

    // The skins of the two bitmap files at the button's size, or at the
    // size given (converted from design units when flagged).
    void setSkins(const ZENTString& upFile, const ZENTString& downFile);
    void setSkinsAtSize(const ZENTString& upFile, const ZENTString& downFile, const ZENTSize2& size, bool designUnits);
    ZENTRenderSurface* getUpSkin() const { return m_upSkin; }
    ZENTRenderSurface* getDownSkin() const { return m_downSkin; }
    ZENTBitmapFont* getFont() const { return m_font; }
    // The font the caption is drawn with (the button's own, or a smaller
    // size of it that the caption fits) and the caption as it is drawn (on
    // two lines where one does not fit).
    ZENTBitmapFont* getDrawingFont() const { return getDrawnCaption().font; }
    ZENTString getDrawnText() const { return getDrawnCaption().text; }
    // The point the caption is drawn centred on and below.
    ZENTPoint2 getDrawnTextOrigin() const { return getCaptionOrigin(getDrawnCaption()); }

    Nods<const ZENTButtonEvent&>& getButtonSignal() { return m_buttonSignal; }
    Nods<bool>& getChangeSignal() { return m_changeSignal; }

    // The gizmo's create, the title font, then the platform window.
    void create() override;
    // The control's destroy, then the image factory reference goes.
    void destroy() override;
    void mouseButton(const ZENTMouseEvent& e) override;
    // The skin of the state, then the title centred; drawing failures are
    // logged and swallowed.
    void draw(const ZENTDrawContext& context) override;
    void keyDown(const ZENTKeyEvent& e) override;
    void setHasFocus(bool focus) override { ZENTControl::setHasFocus(focus); }
    void createMessageHandler() override;

    // The number of references on the shared image factory (tests).
    static std::uint32_t getImageFactoryUseCount();

private:
    ZENTFittedFont::Fitted getDrawnCaption() const;
    ZENTPoint2 getCaptionOrigin(const ZENTFittedFont::Fitted& caption) const;
    // A press of a latching button: toggles unless down and locked down.
    void toggleLatch();
    void repaintSelf();
    bool getIgnoresInput() const { return getIsDisabled() || getIsAncestorDisabled(); }

    bool m_isDown = false;
    bool m_isLatching = false;
    bool m_canUnlatch = true;
    bool m_holdsImageFactory = false;
    Nods<const ZENTButtonEvent&> m_buttonSignal;
    Nods<bool> m_changeSignal;
    ZENTBitmapFont* m_font = nullptr; // not owned
    ZENTRenderSurface* m_upSkin = nullptr; // borrowed from the image factory
    ZENTRenderSurface* m_downSkin = nullptr; // borrowed from the image factory
    std::int32_t m_identifier = 0;

    static ZENTSmartPointer<ZENTRenderSurfaceImageFactory> s_imageFactory;
};

ZENT_CLASS_KEY(ZENTButton)
