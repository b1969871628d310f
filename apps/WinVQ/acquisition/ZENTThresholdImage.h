#pragma once

// What the threshold views of a scan image share: the scan they read (not
// owned; it must outlive the view, and the caller holds its lock while
// reading) and the threshold in the scan's fixed-point sample units. A view
// is as wide and high as the scan's samples in use; reading outside them
// throws ZENTExceptionImageScanInvalidSampleIndex. Deleted through the
// concrete views, as every IImage.

#include "IImage.h"
#include "ZENTImageScan.h"

#include <cstdint>

class ZENTThresholdImage : public IImage<bool> {
public:
    std::int32_t getWidth() const override { return std::int32_t(m_scan->getNumberOfUSamples()); }
    std::int32_t getHeight() const override { return std::int32_t(m_scan->getNumberOfVSamples()); }
    std::int32_t getThreshold() const { return m_threshold; }

protected:
    ZENTThresholdImage(const ZENTImageScan* scan, std::int32_t threshold)
        : m_scan(scan)
        , m_threshold(threshold)
    {
    }
    ~ZENTThresholdImage() = default;

    std::int32_t sampleAt(std::int32_t x, std::int32_t y) const
    {
        return m_scan->getSample(std::uint32_t(x), std::uint32_t(y));
    }

    const ZENTImageScan* m_scan; // not owned
    std::int32_t m_threshold;
};
