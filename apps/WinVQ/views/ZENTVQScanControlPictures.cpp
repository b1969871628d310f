// The scan view base's pictures: a bitmap file per display adapter, drawn
// scaled to fit and centred on black.
#include "ZENTVQScanControl.h"

#include "ZENTClassFactory.h"
#include "ZENTMutex.h"
#include "ZENTRenderSurface.h"

namespace {

constexpr std::uint32_t pictureBackground = 0xFF000000u;

std::unique_ptr<ZENTRenderSurface> makePictureSurface(std::uint32_t domain)
{
    std::unique_ptr<ZENTRenderSurface> surface(createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
    surface->setSurfaceDomain(domain);
    return surface;
}

} // namespace

void ZENTVQScanControl::setMissingImageFileName(const ZENTString& name)
{
    // Only the name is kept here. It takes effect the next time setImageFileName fails to load its
    // picture.
    ZENTMutexLock picture(m_pictureMutex.get(), -1);
    m_missingImageFileName = name;
}

// Takes the render lock, the first data mutex and the picture mutex in that fixed order, so no
// drawing pass can be using the old surfaces while they are replaced.
void ZENTVQScanControl::setImageFileName(const ZENTString& name)
{
    ZENTControlRR::Lock lock(this);
    std::unique_ptr<ZENTMutexLock> first;
    if (ZENTMutex* mutex = getFirstMutex()) {
        first = std::make_unique<ZENTMutexLock>(mutex, -1);
    }
    ZENTMutexLock picture(m_pictureMutex.get(), -1);
    m_imageFileName = name;
    m_pictureSurfaces[0] = makePictureSurface(ZENTRenderSurface::domainOffscreen);
    if (m_isSecondary2DRenderingEnabled) {
        m_pictureSurfaces[1] = makePictureSurface(ZENTRenderSurface::domainSecondOffscreen);
    }
    // Exceptions are thrown as pointers, so the caught one is deleted here. A failure on either
    // adapter reloads both, so the two displays never mix the wanted picture with the missing one.
    try {
        loadPictures(name);
    } catch (ZENTException* exception) {
        delete exception;
        loadPictures(m_missingImageFileName);
    }
}

// Under the picture mutex.
void ZENTVQScanControl::loadPictures(const ZENTString& name)
{
    // The second entry stays null unless secondary 2D rendering is enabled.
    for (std::unique_ptr<ZENTRenderSurface>& surface : m_pictureSurfaces) {
        if (surface) {
            surface->loadBitmap(name, 0);
        }
    }
}

bool ZENTVQScanControl::getPictureRectangle(
    const ZENTRect2& area, ZENTRenderSurface* surface, ZENTPoint2& corner, ZENTSize2& size)
{
    // drawPicture calls this with the picture mutex already held, so the same thread must be able
    // to take that mutex again.
    ZENTMutexLock held(m_pictureMutex.get(), -1);
    ZENTRenderSurface* picture = m_pictureSurfaces[getAdapterOf(surface)].get();
    if (picture == nullptr) {
        return false;
    }
    const std::int64_t availableWidth = area.getSize().getdX() - 2;
    const std::int64_t availableHeight = area.getSize().getdY() - 2;
    const std::int64_t pictureWidth = picture->getSize().getdX();
    const std::int64_t pictureHeight = picture->getSize().getdY();
    // Also keeps the divisions below from dividing by zero.
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        return false;
    }
    std::int64_t width = 0;
    std::int64_t height = 0;
    // Compares the width the picture would have at full height with the width available. In a 1002
    // by 502 area (1000 by 500 available), an 800 by 200 picture would need 2000, so it becomes
    // 1000 by 250, placed 125 down; an 800 by 600 one needs 666 and becomes 666 by 500, placed 167
    // across.
    if (pictureWidth * availableHeight / pictureHeight > availableWidth) {
        width = availableWidth;
        height = availableWidth * pictureHeight / pictureWidth;
    } else {
        width = availableHeight * pictureWidth / pictureHeight;
        height = availableHeight;
    }
    size = ZENTSize2(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    // The centring counts from the area's corner, not from a 1-pixel border.
    corner = ZENTPoint2(area.getPoint().getX() + static_cast<std::int32_t>((availableWidth - width) >> 1),
        area.getPoint().getY() + static_cast<std::int32_t>((availableHeight - height) >> 1));
    return true;
}

void ZENTVQScanControl::drawPicture(const ZENTRect2& area, ZENTRenderSurface* surface)
{
    if (surface == nullptr) {
        return;
    }
    ZENTMutexLock picture(m_pictureMutex.get(), -1);
    ZENTRenderSurface* source = m_pictureSurfaces[getAdapterOf(surface)].get();
    // Without a picture for this adapter the area is left as it was, not blackened.
    if (source == nullptr) {
        return;
    }
    surface->fillRectangle(area.getPoint(), area.getSize(), pictureBackground);
    ZENTPoint2 corner;
    ZENTSize2 size;
    // An area of two pixels or less either way gives no positive size and stays plain black.
    if (getPictureRectangle(area, surface, corner, size) && size.getdX() > 0 && size.getdY() > 0) {
        surface->blit(source, corner, size);
    }
}
