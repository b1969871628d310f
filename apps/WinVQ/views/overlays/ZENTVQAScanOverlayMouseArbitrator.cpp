/*
 * Carries what the view's overlay arbitrators have in common: render takes the mutex and hands
 * over to the subclass's renderOverlays, and mouseMoved refreshes the cursor from the highlight
 * state.
 */
#include "ZENTVQAScanOverlayMouseArbitrator.h"

#include "ZENTMutex.h"
#include "ZENTVQAScanControl.h"

#include <optional>

ZENTVQAScanOverlayMouseArbitrator::ZENTVQAScanOverlayMouseArbitrator()
{
    setIsYFlipped(true);
}

ZENTVQAScanOverlayMouseArbitrator::~ZENTVQAScanOverlayMouseArbitrator() = default;

void ZENTVQAScanOverlayMouseArbitrator::setMappings(
    const ZENTRenderMapping& draw, const ZENTRenderMapping& area, std::uint32_t adapter)
{
    setDrawMapping(draw, adapter);
    setAreaMapping(area, adapter);
}

void ZENTVQAScanOverlayMouseArbitrator::mouseMoved(const ZENTMouseEvent& e)
{
    ZENTGeometricObjectProximityMouseArbitrator::mouseMoved(e);
    // Comes after the base call, so that the highlight is read once this move has been handled.
    m_cursor.update(getIsHighlighted(), m_view);
}

void ZENTVQAScanOverlayMouseArbitrator::render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    // The optional keeps the lock until the function returns; without a mutex it stays empty and
    // the overlays are drawn unlocked.
    std::optional<ZENTMutexLock> lock;
    if (getMutex() != nullptr) {
        lock.emplace(getMutex(), -1);
    }
    renderOverlays(renderer, mapping);
}
