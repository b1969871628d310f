#pragma once

#include "ZENTImageScan.h"

// Holds an image's lock for the lifetime of a scope: locks at construction
// (a null image locks nothing; a failed wait throws, and then nothing is
// held) and unlocks at destruction, never throwing from there.
class ZENTImageScanLock {
public:
    explicit ZENTImageScanLock(ZENTImageScan* image);
    ~ZENTImageScanLock();

    ZENTImageScanLock(const ZENTImageScanLock&) = delete;
    ZENTImageScanLock& operator=(const ZENTImageScanLock&) = delete;

private:
    ZENTImageScan* m_image; // not owned
};
