// Printing and image export of the C-scan view: the image view lays out the
// page, asks for the file and writes it; the C-scan view first fetches the
// current C-scan from its source, so that the page or the file shows the
// data as it is now, and in 3-D-mapped mode writes the picture of the 3-D
// view instead. A view whose source holds no C-scan of its parameter yet
// (nothing scanned, or no value of its gate) prints and writes nothing.
// All of it runs on the user-interface thread.

#include "ZENTVQCScanControl.h"

#include "ZENTPrinterEvent.h"
#include "ZENTRenderSurface3D.h"

bool ZENTVQCScanControl::refreshImage()
{
    {
        // The render thread fetches into the same image.
        ZENTControlRR::Lock renderLock(this);
        ViewLock viewLock;
        if (ZENTCScanDataSource* source = m_dataSource.load()) {
            try {
                source->getCScan(m_dataSourceClient, getColourMapParameter(), &m_image, 1, nullptr, nullptr);
            } catch (ZENTException* e) {
                if (!isMissingScanParameters(e)) {
                    throw;
                }
                delete e;
                return false;
            }
        }
    }
    setImage(&m_image);
    return true;
}

void ZENTVQCScanControl::print(const ZENTPrinterEvent& event)
{
    if (drawsOwnSurfaces()) {
        return; // the 3-D picture is not printed
    }
    if (!refreshImage()) {
        return; // no scan to print
    }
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
    if (!refreshImage()) {
        return; // no scan to write
    }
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
