#pragma once

// A boolean view of a scan image: a pixel is set where the sample is below
// the threshold. The defect detection's view for indications below the
// acceptance level. Empty samples are compared like any other, so they are
// set only when the threshold lies above them.

#include "ZENTThresholdImage.h"

class ZENTLessThanThresholdImage final : public ZENTThresholdImage {
public:
    ZENTLessThanThresholdImage(const ZENTImageScan* scan, std::int32_t threshold)
        : ZENTThresholdImage(scan, threshold)
    {
    }
    ~ZENTLessThanThresholdImage() = default;

    bool getPixel(std::int32_t x, std::int32_t y) const override { return sampleAt(x, y) < m_threshold; }
};
