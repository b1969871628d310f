/*
 * Connects a colour bar control to the mouse arbitrator that paints it and handles its mouse
 * input. The negotiator and state must be set before create, which passes them on together with
 * the shared mutex and registers the arbitrator's mouse listener. Each drawing then holds that
 * mutex while the base content is drawn, the surface cleared and the arbitrator rendered through a
 * mapping that covers the whole surface. After destroy there is no arbitrator, and a drawing
 * leaves the bar out.
 */
#include "ZENTVQLUTColourBarControl.h"

#include "ZENTClassFactory.h"
#include "ZENTControlRRMessageHandler.h"
#include "ZENTMutex.h"
#include "ZENTRenderMapping.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderTarget.h"
#include "ZENTSmartPointer.h"
#include "ZENTVQColourMapBarRenderObjectMouseArbitrator.h"

namespace {

// Shared by every colour bar; made by the first create and kept until the
// program ends. Re-entrant: a drawing takes it in the control and again in
// the arbitrator.
ZENTSmartPointer<ZENTMutex> colourBarMutex;

} // namespace

ZENTVQLUTColourBarControl::ZENTVQLUTColourBarControl() = default;

ZENTVQLUTColourBarControl::~ZENTVQLUTColourBarControl()
{
    // The flag keeps the toolkit's destroy from running twice when the owner has already called
    // it.
    if (m_isCreated) {
        destroy();
    }
}

ZENTMutex* ZENTVQLUTColourBarControl::getMutex()
{
    return colourBarMutex.get();
}

void ZENTVQLUTColourBarControl::create()
{
    if (m_negotiator == nullptr) {
        throw new ZENTExceptionVQColourBarControlMissingNegotiator;
    }
    if (m_state == nullptr) {
        throw new ZENTExceptionVQColourBarControlMissingState;
    }
    ZENTVQControlRR::create();
    // Set before the remaining steps, so that the destructor still destroys the control if one of
    // them throws.
    m_isCreated = true;
    createMessageHandler();
    if (colourBarMutex.get() == nullptr) {
        colourBarMutex.smartPointerSet(createFromClassFactory<ZENTMutex>(globalClassFactory));
        colourBarMutex.smartPointerAddReference();
    }
    // Kept in a local owner until init has succeeded; if a step throws, the half-prepared
    // arbitrator is deleted and m_arbitrator is left as it was.
    std::unique_ptr<ZENTVQColourMapBarRenderObjectMouseArbitrator> arbitrator(
        createFromClassFactory<ZENTVQColourMapBarRenderObjectMouseArbitrator>(globalClassFactory));
    arbitrator->setMutex(colourBarMutex.get());
    arbitrator->setNegotiator(m_negotiator);
    arbitrator->setState(m_state);
    arbitrator->init();
    m_arbitrator = std::move(arbitrator);
    addMouseListener(m_arbitrator->getMouseListener());
}

void ZENTVQLUTColourBarControl::destroy()
{
    ZENTVQControlRR::destroy();
    m_isCreated = false;
    m_arbitrator.reset();
}

void ZENTVQLUTColourBarControl::createMessageHandler()
{
    makeMessageHandler<ZENTControlRRMessageHandler>();
}

void ZENTVQLUTColourBarControl::drawContent(const ZENTRect2& area, ZENTRenderSurface* surface)
{
    ZENTMutex* mutex = colourBarMutex.get();
    if (mutex == nullptr) {
        return;
    }
    ZENTMutexLock lock(mutex, -1);
    ZENTVQControlRR::drawContent(area, surface);
    drawBar(getRenderSurface());
}

void ZENTVQLUTColourBarControl::drawBar(ZENTRenderSurface* surface)
{
    if (surface == nullptr || m_arbitrator == nullptr) {
        return;
    }
    surface->clear();
    const ZENTRect2 pixels(ZENTPoint2(0, 0), surface->getSize());
    const ZENTRenderMapping mapping(
        pixels, ZENTRect2(ZENTPoint2(0, 0), ZENTRenderObject::getCoordinateSpaceSize()), pixels);
    ZENTRenderer* renderer = nullptr;
    // The drawing object sets renderer through the reference and must stay alive until render has
    // returned; a renderer that is still null means nothing can be drawn.
    ZENTRenderTarget::Drawing drawing(this, renderer);
    if (renderer == nullptr) {
        return;
    }
    m_arbitrator->setDrawMapping(mapping, 0);
    m_arbitrator->setAreaMapping(mapping, 0);
    m_arbitrator->render(renderer, mapping);
}
