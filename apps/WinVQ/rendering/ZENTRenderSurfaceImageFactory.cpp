/*
 * Looks up each request by a linear scan over the first m_recordsInUse records and, on a miss,
 * makes, loads and records a new surface. The records hold plain pointers, so the destructor
 * deletes through the same range.
 */
#include "ZENTRenderSurfaceImageFactory.h"

#include "ZENTClassFactory.h"
#include "ZENTRenderSurface.h"

#include <memory>

bool ZENTRenderSurfaceImageFactory::ZENTRenderSurfaceImageCorrespondence::getIsMatch(
    const ZENTString& fileName, const ZENTSize2& size, std::uint32_t resampleMode) const
{
    return m_fileName == fileName && m_size == size && m_resampleMode == resampleMode;
}

void ZENTRenderSurfaceImageFactory::ZENTRenderSurfaceImageCorrespondence::set(
    ZENTRenderSurface* surface, const ZENTString& fileName, const ZENTSize2& size, std::uint32_t resampleMode)
{
    m_surface = surface;
    m_fileName = fileName;
    m_size = size;
    m_resampleMode = resampleMode;
}

ZENTRenderSurfaceImageFactory::ZENTRenderSurfaceImageFactory() = default;

ZENTRenderSurfaceImageFactory::~ZENTRenderSurfaceImageFactory()
{
    for (std::uint32_t i = 0; i < m_recordsInUse; ++i) {
        delete m_records[i].getRenderSurface();
    }
}

ZENTRenderSurface* ZENTRenderSurfaceImageFactory::getRenderSurface(
    const ZENTString& fileName, const ZENTSize2& size, std::uint32_t resampleMode)
{
    for (std::uint32_t i = 0; i < m_recordsInUse; ++i) {
        if (m_records[i].getIsMatch(fileName, size, resampleMode)) {
            return m_records[i].getRenderSurface();
        }
    }
    // Growing comes first so that index m_recordsInUse has a slot: with 4 of 4 records in use, the
    // next new request doubles the sequence to 8.
    if (m_recordsInUse == m_records.getSize()) {
        m_records.setSize(ZENTSequence<ZENTRenderSurfaceImageCorrespondence>::doubleSize);
    }
    // Until release() below, a throw from any step deletes the unfinished surface, and
    // m_recordsInUse has not yet risen to count it.
    std::unique_ptr<ZENTRenderSurface> surface(createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
    surface->setSize(size);
    surface->setMemoryPlacement(ZENTRenderSurface::placementSystem);
    surface->create();
    surface->loadBitmap(fileName, resampleMode);
    m_records[m_recordsInUse].set(surface.get(), fileName, size, resampleMode);
    ++m_recordsInUse;
    return surface.release();
}
