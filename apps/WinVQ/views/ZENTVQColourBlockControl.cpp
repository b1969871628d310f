/*
 * Keeps one atomic colour that setColour stores and drawContent paints over the whole control,
 * with a creation flag that tells the destructor whether destroy is still due.
 */
#include "ZENTVQColourBlockControl.h"

#include "ZENTControlRRMessageHandler.h"
#include "ZENTGizmo.h"

ZENTVQColourBlockControl::ZENTVQColourBlockControl() = default;

ZENTVQColourBlockControl::~ZENTVQColourBlockControl()
{
    if (m_isCreated) {
        destroy();
    }
}

void ZENTVQColourBlockControl::create()
{
    ZENTVQControlRR::create();
    m_isCreated = true;
    createMessageHandler();
    setIsTabStop(false);
}

void ZENTVQColourBlockControl::destroy()
{
    ZENTVQControlRR::destroy();
    m_isCreated = false;
}

void ZENTVQColourBlockControl::createMessageHandler()
{
    makeMessageHandler<ZENTControlRRMessageHandler>();
}

void ZENTVQColourBlockControl::drawContent(const ZENTRect2& area, ZENTRenderSurface* surface)
{
    (void)area;
    // Read once, so a change during the fill cannot mix two colours in one draw.
    const std::uint32_t colour = m_colour.load();
    fillPixels(surface, getSize(), [colour](std::int32_t, std::int32_t) { return colour; });
}

void ZENTVQColourBlockControl::setColour(std::uint32_t colour, bool notify)
{
    // Stored before the repaint and the signal, so both already find the new colour.
    m_colour.store(colour);
    repaint(ZENTPaintEvent(false, true, false));
    if (notify) {
        m_colourSignal.fire(ZENTColourEvent(colour));
    }
}
