/*
 * Answers questions about the current target through one helper, which turns a missing target and
 * a missing surface into the same exception.
 */
#include "ZENTRenderer.h"

#include "ZENTRenderSurface.h"
#include "ZENTRenderTarget.h"

std::atomic<std::uint32_t> ZENTRenderer::s_numberOfAdapters { 1 };

namespace {

ZENTRenderSurface& targetSurface(ZENTRenderTarget* target)
{
    // The target is tested first because it is null outside a pass.
    ZENTRenderSurface* surface = target != nullptr ? target->getRenderSurface() : nullptr;
    if (surface == nullptr) {
        throw new ZENTRendererExceptionMissingRenderTarget;
    }
    return *surface;
}

} // namespace

ZENTRenderer::ZENTRenderer() = default;

ZENTRenderer::~ZENTRenderer() = default;

const ZENTSize2& ZENTRenderer::getTargetSurfaceSize() const
{
    return targetSurface(m_renderTarget).getSize();
}

bool ZENTRenderer::getIsTargetOnSecondAdapter() const
{
    return targetSurface(m_renderTarget).getIsOnSecondAdapter();
}
