/*
 * Turns mouse and key input into changes of one pressed flag, reports them through two signals,
 * and paints the matching skin with the title over it. mouseButton and keyDown both end in
 * setState, directly or through toggleLatch. The font is fetched by create, so no title is drawn
 * before that, while the skins come separately from setSkins or setSkinsAtSize. The image factory
 * is a static shared by the buttons, and m_holdsImageFactory records whether this button still has
 * its reference on it.
 */
#include "ZENTButton.h"

#include "ZENTBitmapFont.h"
#include "ZENTButtonMessageHandler.h"
#include "ZENTClassFactory.h"
#include "ZENTException.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTFittedFont.h"
#include "ZENTMouseEvent.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTRenderer.h"
#include "ZENTSysLogSingleton.h"

namespace {

constexpr std::uint32_t resampleToSize = 1;
// The window handler builds its events from ZENTMouseEvent's own button and action constants, so
// this value and the two actions below must agree with those.
constexpr std::uint32_t leftButton = 1;
constexpr std::int32_t actionPress = 0;
constexpr std::int32_t actionRelease = 1;
constexpr std::uint32_t justifyCentre = 1;
constexpr std::uint32_t tabWidthInEms = 4;

} // namespace

ZENTSmartPointer<ZENTRenderSurfaceImageFactory> ZENTButton::s_imageFactory;

std::uint32_t ZENTButton::getImageFactoryUseCount()
{
    return s_imageFactory.getUseCount();
}

ZENTButton::ZENTButton()
{
    setIsColourKeyed(true);
    if (s_imageFactory.get() == nullptr) {
        s_imageFactory.smartPointerSet(createFromClassFactory<ZENTRenderSurfaceImageFactory>(globalClassFactory));
    }
    s_imageFactory.smartPointerAddReference();
    m_holdsImageFactory = true;
}

ZENTButton::~ZENTButton()
{
    // A button deleted without destroy must not keep the factory alive, and
    // one destroyed twice must not release another button's reference.
    if (m_holdsImageFactory) {
        m_holdsImageFactory = false;
        s_imageFactory.smartPointerRelease();
    }
}

// The flag is stored before the signals fire, so a slot that asks getIsDown sees the new state,
// and one that sets the same state again returns at once instead of looping. The repaint comes
// after both signals.
void ZENTButton::setState(bool down)
{
    if (down == m_isDown) {
        return;
    }
    m_isDown = down;
    m_buttonSignal.fire(ZENTButtonEvent(m_identifier, down ? 1 : 0));
    m_changeSignal.fire(true);
    repaintSelf();
}

void ZENTButton::setIsDown(bool down)
{
    m_isDown = down;
    repaintSelf();
}

void ZENTButton::repaintSelf()
{
    paint(ZENTPaintEvent(false, true, false));
}

void ZENTButton::setSkins(const ZENTString& upFile, const ZENTString& downFile)
{
    setSkinsAtSize(upFile, downFile, getSize(), false);
}

// The skins are resampled to the pixel size when they are fetched, not when they are drawn.
// Nothing here repaints, so new skins show at the next draw.
void ZENTButton::setSkinsAtSize(
    const ZENTString& upFile, const ZENTString& downFile, const ZENTSize2& size, bool designUnits)
{
    const ZENTSize2 pixels = designUnits ? toPixels(size) : size;
    m_upSkin = s_imageFactory->getRenderSurface(upFile, pixels, resampleToSize);
    m_downSkin = s_imageFactory->getRenderSurface(downFile, pixels, resampleToSize);
}

void ZENTButton::create()
{
    ZENTGizmo::create();
    m_font = ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
        ZENTString(u"generalb"), fontSize, fontColour, 0, false, false, fontSecondColour);
    createMessageHandler();
}

void ZENTButton::destroy()
{
    ZENTControl::destroy();
    if (m_holdsImageFactory) {
        // Clearing the flag keeps a second destroy, or the destructor, from releasing the
        // reference again.
        m_holdsImageFactory = false;
        s_imageFactory.smartPointerRelease();
    }
}

void ZENTButton::createMessageHandler()
{
    makeMessageHandler<ZENTButtonMessageHandler>();
}

void ZENTButton::toggleLatch()
{
    if (m_isDown && !m_canUnlatch) {
        return;
    }
    setState(!m_isDown);
}

void ZENTButton::mouseButton(const ZENTMouseEvent& e)
{
    if (getIgnoresInput()) {
        return;
    }
    ZENTControl::mouseButton(e);
    // The comparison is with the whole mask, so an event naming the left button together with
    // another one is ignored too.
    if (e.getButtons() != leftButton) {
        return;
    }
    if (m_isLatching) {
        if (e.getAction() == actionPress) {
            toggleLatch();
        }
    } else if (!getAutoRepeat()) {
        if (e.getAction() == actionRelease) {
            // A whole click is two state changes, so slots get 1 and then 0 on the button signal,
            // and true twice on the change signal.
            setState(true);
            setState(false);
        }
    } else if (e.getAction() == actionPress) {
        setState(true);
    } else if (e.getAction() == actionRelease) {
        setState(false);
    }
}

void ZENTButton::keyDown(const ZENTKeyEvent& e)
{
    if (getIgnoresInput()) {
        return;
    }
    ZENTControl::keyDown(e);
    if (e.getKey() != ZENTKeyEvent::keyEnter && e.getKey() != ZENTKeyEvent::keySpace) {
        return;
    }
    if (m_isLatching) {
        toggleLatch();
    } else {
        setState(true);
        setState(false);
    }
}

// The fit is worked out afresh on each call, so a new title or size needs no cache to be cleared.
ZENTFittedFont::Fitted ZENTButton::getDrawnCaption() const
{
    // A caption wider than the button is drawn whole in a smaller size.
    const ZENTSize2 size = getSize();
    return ZENTFittedFont::fit(m_font, ZENTString(u"generalb"), fontSize, fontColour, false, fontSecondColour,
        getTitle(), size.getdX(), size.getdY());
}

// Gives the top centre of the text block. On a 100 by 40 button, one line of height 16 starts at
// (50, 12) and two lines start at (50, 4). Without a font the height counts as 0, which gives the
// middle of the button.
ZENTPoint2 ZENTButton::getCaptionOrigin(const ZENTFittedFont::Fitted& caption) const
{
    const ZENTSize2 size = getSize();
    const auto lines = static_cast<std::int32_t>(ZENTFittedFont::countLines(caption.text));
    const std::int32_t textHeight
        = caption.font == nullptr ? 0 : static_cast<std::int32_t>(caption.font->getHeight()) * lines;
    return ZENTPoint2(size.getdX() >> 1, (size.getdY() >> 1) - (textHeight >> 1));
}

void ZENTButton::draw(const ZENTDrawContext& context)
{
    try {
        ZENTControl::draw(context);
        ZENTRenderSurface* skin = m_isDown ? m_downSkin : m_upSkin;
        ZENTRenderSurface* surface = getRenderSurface();
        if (skin != nullptr && surface != nullptr) {
            // The copy is unscaled and starts at the top left corner.
            surface->blit(skin, ZENTPoint2(0, 0), skin->getSize(), ZENTPoint2(0, 0));
        }
        if (m_font == nullptr) {
            return; // not created: no title font yet
        }
        ZENTRenderer* renderer = nullptr;
        // Drawing fills in the renderer pointer, so it must be made before drawText and stay in
        // scope until the text is out.
        ZENTRenderTarget::Drawing drawing(this, renderer);
        const ZENTFittedFont::Fitted caption = getDrawnCaption();
        const ZENTPoint2 centre = getCaptionOrigin(caption);
        renderer->drawText(
            caption.text, centre, justifyCentre, caption.font, false, true, 0, 0xFF, nullptr, tabWidthInEms);
    } catch (ZENTException* exception) {
        ZENTSysLogSingleton::getInstance()->logException(
            exception, u"Failed whilst rendering a button with %s", getTitle());
    }
}
