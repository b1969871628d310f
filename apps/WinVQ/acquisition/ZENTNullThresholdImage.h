#pragma once

// A boolean view of a scan image in which no pixel is set: the defect
// detection's view when no acceptance mask applies. It still checks the
// point against the scan, as the other views do.

#include "ZENTThresholdImage.h"

class ZENTNullThresholdImage final : public ZENTThresholdImage {
public:
    ZENTNullThresholdImage(const ZENTImageScan* scan, std::int32_t threshold)
        : ZENTThresholdImage(scan, threshold)
    {
    }
    ~ZENTNullThresholdImage() = default;

    bool getPixel(std::int32_t x, std::int32_t y) const override
    {
        sampleAt(x, y);
        return false;
    }
};
