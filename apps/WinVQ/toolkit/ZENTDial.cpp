/*
 * Keeps a dial's value inside its range and draws it as a turned indicator under a knob. Drag
 * steps come from the platform window through stepBy, owners use setValue, and both store the
 * value before they fire the value signal and repaint. The constructor takes the dial's one
 * reference on the shared image factory and destroy gives it back, so create belongs between the
 * two and cannot follow destroy.
 */
#include "ZENTDial.h"

#include "ZENTClassFactory.h"
#include "ZENTDialMessageHandler.h"
#include "ZENTMouseEvent.h"
#include "ZENTMutex.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurfaceImageFactory.h"

#include <memory>

namespace {

constexpr std::uint32_t resampleToSize = 1;
constexpr std::uint32_t resampleNearest = 2;
// The indicator sweeps 832/1024 of a turn, starting 96/1024 in.
constexpr std::int64_t sweep = 832;
constexpr std::int32_t startAngle = 96;
constexpr std::uint32_t addColours = 0; // raster operation: saturating add less the bias
// A knob channel of 96 leaves the indicator as it is, 128 lightens it by 32 and 64 darkens it by
// 32.
constexpr std::uint32_t knobBias = 96;
constexpr std::uint32_t seeThrough = 0xFF000000u;
constexpr std::int32_t waitForever = -1;

} // namespace

ZENTSmartPointer<ZENTRenderSurfaceImageFactory> ZENTDial::s_imageFactory;

std::uint32_t ZENTDial::getImageFactoryUseCount()
{
    return s_imageFactory.getUseCount();
}

ZENTDial::ZENTDial()
{
    if (s_imageFactory.get() == nullptr) {
        s_imageFactory.smartPointerSet(createFromClassFactory<ZENTRenderSurfaceImageFactory>(globalClassFactory));
    }
    s_imageFactory.smartPointerAddReference();
    m_holdsImageFactory = true;
}

ZENTDial::~ZENTDial()
{
    // A dial deleted without destroy must not keep the factory alive.
    releaseImageFactory();
    delete m_drawingLock;
}

void ZENTDial::releaseImageFactory()
{
    // The flag lets the reference go back once, though both destroy and the destructor call this.
    // The pictures belong to the factory, so their pointers are cleared before it may go.
    if (m_holdsImageFactory) {
        m_holdsImageFactory = false;
        m_indicatorImage = nullptr;
        m_knobImage = nullptr;
        s_imageFactory.smartPointerRelease();
    }
}

void ZENTDial::getRange(std::int32_t& minimum, std::int32_t& maximum) const
{
    minimum = m_minimum;
    maximum = m_maximum;
}

std::int32_t ZENTDial::clampToRange(std::int32_t v) const
{
    if (v < m_minimum) {
        return m_minimum;
    }
    if (v > m_maximum) {
        return m_maximum;
    }
    return v;
}

std::int32_t ZENTDial::getIndicatorAngle() const
{
    // The division drops the fraction: values 0 to 39 give 96 and 40 gives 97. The minimum is not
    // subtracted, so the formula fits only a range that starts at 0.
    return static_cast<std::int32_t>(std::int64_t { m_value } * sweep / (m_maximum - m_minimum)) + startAngle;
}

void ZENTDial::mouseButton(const ZENTMouseEvent& e)
{
    ZENTControl::mouseButton(e);
    if ((e.getButtons() & ZENTMouseEvent::buttonLeft) == 0) {
        return;
    }
    if (e.getAction() == ZENTMouseEvent::actionButtonDown) {
        m_dragSignal.fire(true);
    } else if (e.getAction() == ZENTMouseEvent::actionButtonUp) {
        m_dragSignal.fire(false);
    }
}

void ZENTDial::stepBy(std::int32_t delta)
{
    // In 64 bits: a delta near the 32-bit ends must not wrap past the range.
    const std::int64_t sum = std::int64_t { m_value } + delta;
    // The cast is reached only by a sum inside the range, so it loses nothing: 32000 plus 1000 is
    // stored as 32768, 100 less 500 as 0.
    m_value = sum < m_minimum ? m_minimum : (sum > m_maximum ? m_maximum : static_cast<std::int32_t>(sum));
    if (delta != 0) {
        m_valueSignal.fire(m_value);
        repaintSelf();
    }
}

void ZENTDial::setValue(std::int32_t value, bool notify)
{
    if (value < m_minimum || value > m_maximum) {
        throw new ZENTExceptionDialInvalidValue;
    }
    // This also ends the loop when two widgets set each other from their value signals.
    if (value == m_value) {
        return;
    }
    m_value = value;
    if (notify) {
        m_valueSignal.fire(m_value);
    }
    repaintSelf();
}

void ZENTDial::repaintSelf()
{
    paint(ZENTPaintEvent(false, true, false));
}

void ZENTDial::create()
{
    ZENTGizmo::create();
    setIsColourKeyed(true);
    setBackgroundSkin(ZENTString(u"skins\\knob_back.bmp"));
    setIsBuffered(true);
    const std::int32_t d = (getSize().getdX() * 2) / 3;
    const ZENTSize2 square(d, d);
    m_indicatorImage
        = s_imageFactory->getRenderSurface(ZENTString(u"skins\\knob_indicator.bmp"), square, resampleNearest);
    m_knobImage = s_imageFactory->getRenderSurface(ZENTString(u"skins\\knob.bmp"), square, resampleToSize);
    delete m_drawingLock;
    // Cleared first, so that a failure while making the new lock does not leave the destructor a
    // deleted pointer.
    m_drawingLock = nullptr;
    m_drawingLock = createFromClassFactory<ZENTMutex>(globalClassFactory);
    createMessageHandler();
}

void ZENTDial::destroy()
{
    ZENTControl::destroy();
    releaseImageFactory();
    delete m_drawingLock;
    m_drawingLock = nullptr;
}

void ZENTDial::createMessageHandler()
{
    ZENTDialMessageHandler* handler = makeMessageHandler<ZENTDialMessageHandler>();
    handler->getStepSignal().connect(new NodWinkFunction<ZENTDial, std::int32_t>(this, &ZENTDial::stepBy));
}

void ZENTDial::draw(const ZENTDrawContext& context)
{
    if (m_drawingLock == nullptr) {
        ZENTControl::draw(context); // not created: no pictures to draw
        return;
    }
    ZENTMutexLock hold(m_drawingLock, waitForever);
    ZENTControl::draw(context);
    ZENTRenderSurface* surface = getRenderSurface();
    if (!getIsVisible() || !getIsShown() || surface == nullptr || m_indicatorImage == nullptr
        || m_knobImage == nullptr) {
        return;
    }
    // The turn is made on a copy: rotating the borrowed picture itself would add each turn to the
    // one before.
    std::unique_ptr<ZENTRenderSurface> turned(createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
    turned->setSize(m_indicatorImage->getSize());
    turned->create();
    turned->blit(m_indicatorImage, ZENTPoint2(0, 0));
    turned->rotate(getIndicatorAngle());

    surface->clear(); // opaque black: see-through on the parent
    // The picture is two thirds of the width, so a quarter of it is the margin that centres it:
    // width 90 gives a picture of 60 and a corner at 15.
    const std::int32_t corner = m_indicatorImage->getSize().getdX() >> 2;
    const ZENTPoint2 p(corner, corner);
    surface->blitBlended(turned.get(), p, seeThrough, 0);
    surface->blitROP(m_knobImage, p, addColours, knobBias);
}
