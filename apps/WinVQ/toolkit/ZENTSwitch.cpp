/*
 * Keeps a two-state value and draws it as a lever over a skin. A press on the window arrives
 * through the handler's state signal at setState, which stores the value, fires the switch's own
 * signal and paints. draw takes the lever's end from getLeverEnd, so the picture follows m_state
 * alone.
 */
#include "ZENTSwitch.h"

#include "ZENTException.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderer.h"
#include "ZENTSwitchMessageHandler.h"

#include <cmath>

namespace {

constexpr double onAngle = 0.7853981633974483; // a quarter of pi
constexpr double offAngle = 2.356194490192345; // three quarters of pi

} // namespace

ZENTSwitch::~ZENTSwitch()
{
    // Destructors are noexcept by default, so an exception leaving here would end the program. The
    // toolkit throws by pointer, hence the catch by pointer and the delete.
    try {
        ZENTControl::destroy();
    } catch (ZENTException* exception) {
        delete exception; // a destructor throws nothing
    }
}

void ZENTSwitch::setState(bool state)
{
    if (state == m_state) {
        return;
    }
    // Stored before firing, so a listener that calls getState sees the new value, and one that
    // sets the same state again returns at the test above.
    m_state = state;
    m_stateSignal.fire(m_state);
    paint(ZENTPaintEvent(false, true, false));
}

ZENTPoint2 ZENTSwitch::getLeverEnd() const
{
    const std::int32_t w = getSize().getdX();
    const std::int32_t h = getSize().getdY();
    // For a 64 by 64 switch r = 32 - 4 = 28, and 28 * 0.7071 = 19.8 truncates to 19: the end is
    // (51, 51) when on and (13, 51) when off. The sine is positive for both angles and y grows
    // downwards, so the lever points down either way.
    const std::int32_t r = (w >> 1) - (w >> 4);
    const double a = m_state ? onAngle : offAngle;
    return ZENTPoint2(
        (w >> 1) + static_cast<std::int32_t>(std::cos(a) * r), (h >> 1) + static_cast<std::int32_t>(std::sin(a) * r));
}

void ZENTSwitch::create()
{
    ZENTGizmo::create();
    setBackgroundSkin(ZENTString(u"skins\\dial_skin_background.bmp"));
    setIsBuffered(true);
    m_colourLUT.setCentreColour(leverCentreColour);
    m_colourLUT.setOuterColour(leverOuterColour);
    m_colourLUT.setNumberOfColours(leverNumberOfColours);
    m_colourLUT.setStandardDeviation(leverStandardDeviation);
    m_colourLUT.buildEntries();
    createMessageHandler();
}

void ZENTSwitch::draw(const ZENTDrawContext&)
{
    // The skin under the lever first, so that the lever of the state before
    // does not stay beside the new one.
    ZENTRenderSurface* surface = getRenderSurface();
    if (surface != nullptr && getBuffer() != nullptr) {
        surface->blit(getBuffer(), ZENTPoint2(0, 0));
    }
    const ZENTPoint2 middle(getSize().getdX() >> 1, getSize().getdY() >> 1);
    ZENTRenderer* renderer = nullptr;
    // The renderer comes back through the reference argument, and the drawing pass lasts until
    // this object leaves scope, so the line must be drawn in between.
    ZENTRenderTarget::Drawing drawing(this, renderer);
    renderer->drawLine(middle, getLeverEnd(), 0, &m_colourLUT, nullptr, leverHalfWidth, nullptr);
}

void ZENTSwitch::createMessageHandler()
{
    ZENTSwitchMessageHandler* handler = makeMessageHandler<ZENTSwitchMessageHandler>();
    handler->getStateSignal().connect(new NodWinkFunction<ZENTSwitch, bool>(this, &ZENTSwitch::setState));
}
