// Printing and image export of the C-scan view: the image view lays out the
// page, asks for the file and writes it; the C-scan view first fetches the
// current C-scan from its source, so that the page or the file shows the
// data as it is now, and in 3-D-mapped mode writes the picture of the 3-D
// view instead. All of it runs on the user-interface thread.

#include "ZENTVQCScanControl.h"

#include "ZENTPrinterEvent.h"
#include "ZENTRenderSurface3D.h"

void ZENTVQCScanControl::refreshImage()
{
    {
        // The render thread fetches into the same image.
        ZENTControlRR::Lock renderLock(this);
        ViewLock viewLock;
        if (ZENTCScanDataSource* source = m_dataSource.load()) {
            source->getCScan(m_dataSourceClient, getColourMapParameter(), &m_image, 1, nullptr, nullptr);
        }
    }
    setImage(&m_image);
}

void ZENTVQCScanControl::print(const ZENTPrinterEvent& event)
{
    if (drawsOwnSurfaces()) {
        return; // the 3-D picture is not printed
    }
    refreshImage();
    ZENTVQImageScanControl::print(event);
}

void ZENTVQCScanControl::exportImage(const ZENTString& fileName, bool flip1, bool flip2)
{
    if (!drawsOwnSurfaces()) {
        exportFlatImage(fileName, flip1, flip2);
        return;
    }
    // The render thread must not replace the 3-D surface while it is saved.
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    if (ZENTRenderSurface3D* surface = m_contextSurface.load()) {
        surface->saveFrontBufferToFile(fileName, ZENTRect2(getAbsolutePosition(ZENTPoint2(0, 0)), getSize()));
    }
}

void ZENTVQCScanControl::exportFlatImage(const ZENTString& fileName, bool flip1, bool flip2)
{
    refreshImage();
    ZENTVQImageScanControl::saveImage(fileName, flip1, flip2);
}

void ZENTVQCScanControl::saveImage(const ZENTString& file, bool flip1, bool flip2)
{
    exportImage(file, flip1, flip2);
}

void ZENTVQCScanControl::sizeChanged(const ZENTSize2& size)
{
    {
        ZENTControlRR::Lock renderLock(this);
        ViewLock viewLock;
        m_contextSurface.store(nullptr);
    }
    ZENTVQImageScanControl::sizeChanged(size);
}

void ZENTVQCScanControl::setContextSurface(ZENTRenderSurface3D* surface)
{
    m_contextSurface.store(surface);
}
