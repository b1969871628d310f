#pragma once

// A boolean view of a scan image: a pixel is set where the sample is a
// gate value (below the reserved empty values) above the threshold. The
// defect detection's view for indications above the acceptance level.

#include "ZENTThresholdImage.h"

class ZENTGreaterThanThresholdImage final : public ZENTThresholdImage {
public:
    ZENTGreaterThanThresholdImage(const ZENTImageScan* scan, std::int32_t threshold)
        : ZENTThresholdImage(scan, threshold)
    {
    }
    ~ZENTGreaterThanThresholdImage() = default;

    bool getPixel(std::int32_t x, std::int32_t y) const override
    {
        const std::int32_t sample = sampleAt(x, y);
        return sample < ZENTImageScan::reservedValue && sample > m_threshold;
    }
};
