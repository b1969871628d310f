/*
 * Shares one image factory among arrows through a use count: construction takes a use, load
 * fetches the surface through the factory, and release gives the use back.
 */
#include "ZENTVQPositionArrow.h"

#include "ZENTClassFactory.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTString.h"

namespace {

// The platform stretch of the image factory.
constexpr std::uint32_t resampleToSize = 1;

} // namespace

ZENTSmartPointer<ZENTRenderSurfaceImageFactory> ZENTVQPositionArrow::s_imageFactory;

ZENTVQPositionArrow::ZENTVQPositionArrow()
{
    if (s_imageFactory.get() == nullptr) {
        s_imageFactory.smartPointerSet(createFromClassFactory<ZENTRenderSurfaceImageFactory>(globalClassFactory));
    }
    s_imageFactory.smartPointerAddReference();
    m_holdsImageFactory = true;
}

ZENTVQPositionArrow::~ZENTVQPositionArrow()
{
    release();
}

void ZENTVQPositionArrow::load()
{
    ZENTRenderSurface* image = s_imageFactory->getRenderSurface(ZENTString(skinFile), m_size, resampleToSize);
    image->setClipsQuietly(true);
    // Assigned last, so an exception above keeps the former image.
    m_image = image;
}

void ZENTVQPositionArrow::release()
{
    // Without the flag, release followed by the destructor would drop a use that another arrow
    // holds.
    if (!m_holdsImageFactory) {
        return;
    }
    m_holdsImageFactory = false;
    m_image = nullptr;
    s_imageFactory.smartPointerRelease();
}
