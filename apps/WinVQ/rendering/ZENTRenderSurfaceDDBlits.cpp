// ZENTRenderSurfaceDD: blits, pixel effects and bitmap files. Not part of
// this back end yet: each reports ZENTExceptionRenderSurfaceOperationUnavailable
// rather than leaving the picture silently unchanged.
#include "ZENTRenderSurfaceDD.h"

namespace {

[[noreturn]] void unavailable()
{
    throw new ZENTExceptionRenderSurfaceOperationUnavailable;
}

} // namespace

void ZENTRenderSurfaceDD::blit(ZENTRenderSurface*, const ZENTPoint2&, const ZENTSize2&, const ZENTPoint2&)
{
    unavailable();
}

void ZENTRenderSurfaceDD::blit(ZENTRenderSurface*, const ZENTPoint2&, const ZENTSize2&)
{
    unavailable();
}

void ZENTRenderSurfaceDD::blitROP(ZENTRenderSurface*, const ZENTPoint2&, std::uint32_t, std::uint32_t)
{
    unavailable();
}

void ZENTRenderSurfaceDD::blitBlended(ZENTRenderSurface*, const ZENTPoint2&, std::uint32_t, std::uint32_t)
{
    unavailable();
}

void ZENTRenderSurfaceDD::blit(ZENTRenderSurface*, const ZENTPoint2&)
{
    unavailable();
}

void ZENTRenderSurfaceDD::loadBitmap(const ZENTString&, std::uint32_t)
{
    unavailable();
}

void ZENTRenderSurfaceDD::saveBitmap(const ZENTString&)
{
    unavailable();
}

void ZENTRenderSurfaceDD::rotate(std::int32_t)
{
    unavailable();
}

void ZENTRenderSurfaceDD::resample(const ZENTSize2&, std::uint32_t)
{
    unavailable();
}

void ZENTRenderSurfaceDD::scaleBrightness(std::uint32_t)
{
    unavailable();
}

void ZENTRenderSurfaceDD::scaleBrightness(const ZENTPoint2&, const ZENTSize2&, std::uint32_t)
{
    unavailable();
}

void ZENTRenderSurfaceDD::makeGreyscale(std::uint32_t)
{
    unavailable();
}

void ZENTRenderSurfaceDD::makeGreyscale(const ZENTPoint2&, const ZENTSize2&, std::uint32_t)
{
    unavailable();
}

void ZENTRenderSurfaceDD::hatch(std::uint32_t)
{
    unavailable();
}

void ZENTRenderSurfaceDD::hatch(const ZENTPoint2&, const ZENTSize2&, std::uint32_t)
{
    unavailable();
}

void ZENTRenderSurfaceDD::copyMirrored(bool, bool, ZENTRenderSurface*)
{
    unavailable();
}
