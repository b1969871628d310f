#include "ZENTImageScanLock.h"

ZENTImageScanLock::ZENTImageScanLock(ZENTImageScan* image)
    : m_image(image)
{
    if (m_image != nullptr) {
        m_image->lock();
    }
}

ZENTImageScanLock::~ZENTImageScanLock()
{
    if (m_image == nullptr) {
        return;
    }
    try {
        m_image->unlock();
    } catch (ZENTException* e) {
        // The failure has been logged by the exception itself; a destructor
        // must not pass it on.
        delete e;
    }
}
