#pragma once

// Which kind of image a colour map is applied to (scan type 0 B-scan,
// 1 C-scan, 2 T-scan; 4 not set) and which gate value it shows (the
// C-scan parameter). Packed into one small integer it selects the block of
// six colour-map settings that belongs to that image:
//     index = relative flag + 2 x (metric + 2 x (gate + 8 x scan type))
// bit 0 the relative flag, bit 1 the metric, bits 2 to 4 the gate, bits 5
// and up the scan type (counted as 0 when the caller ignores it, which
// gives 0 to 31). A plain value type; no locking.

#include "ZENTCScanParameter.h"
#include "ZENTException.h"

#include <cstdint>

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionColourMapParameterScanTypeNotSet, ZENTException, "ZENTExceptionColourMapParameterScanTypeNotSet")

class ZENTVQColourMapParameter : public ZENTCScanParameter {
public:
    static constexpr std::uint32_t scanTypeBScan = 0;
    static constexpr std::uint32_t scanTypeCScan = 1;
    static constexpr std::uint32_t scanTypeTScan = 2;
    static constexpr std::uint32_t scanTypeNotSet = 4;

    // The first setting of the colour-map block 0 in the B-scan, C-scan and
    // T-scan states; each block is six settings.
    static constexpr std::uint32_t bScanStateBase = 2499;
    static constexpr std::uint32_t cScanStateBase = 3024;
    static constexpr std::uint32_t tScanStateBase = 24132;
    static constexpr std::uint32_t settingsPerBlock = 6;

    // The default C-scan parameter and no scan type.
    ZENTVQColourMapParameter() = default;
    ZENTVQColourMapParameter(const ZENTVQColourMapParameter&) = default;
    // Every field, the scan type included.
    ZENTVQColourMapParameter& operator=(const ZENTVQColourMapParameter&) = default;
    ~ZENTVQColourMapParameter() override = default;

    ZENTVQColourMapParameter& setScanType(std::uint32_t scanType)
    {
        m_scanType = scanType;
        return *this;
    }
    std::uint32_t getScanType() const { return m_scanType; }

    // Gate, metric, relative flag and reference gate; the scan type stays.
    void setCScanParameter(const ZENTCScanParameter& parameter);

    // Equal C-scan parameters (reference gate included) and scan types.
    bool operator==(const ZENTVQColourMapParameter& other) const;
    bool operator!=(const ZENTVQColourMapParameter& other) const { return !(*this == other); }

    // The packed index; the scan type counts as 0 when ignoreScanType.
    std::uint32_t getIndex(bool ignoreScanType) const;
    // Unpacks an index: relative flag, metric, gate and scan type (no range
    // check; the reference gate stays).
    void setFromIndex(std::uint32_t index);

    // The setting at offset within this parameter's colour-map block of its
    // own view's state: base + 6 x getIndex(true) + offset. A scan type other
    // than B-, C- or T-scan throws ZENTExceptionColourMapParameterScanTypeNotSet.
    std::uint32_t getStateSettingIndex(std::uint32_t offset) const;

private:
    std::uint32_t m_scanType = scanTypeNotSet;
};
