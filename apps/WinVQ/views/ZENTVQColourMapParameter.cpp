/*
 * Packs the gate value and scan type into an index, unpacks it again, and turns it into a setting
 * number within a view's state.
 */
#include "ZENTVQColourMapParameter.h"

void ZENTVQColourMapParameter::setCScanParameter(const ZENTCScanParameter& parameter)
{
    ZENTCScanParameter::operator=(parameter);
}

bool ZENTVQColourMapParameter::operator==(const ZENTVQColourMapParameter& other) const
{
    return ZENTCScanParameter::operator==(other) && m_scanType == other.m_scanType;
}

std::uint32_t ZENTVQColourMapParameter::getIndex(bool ignoreScanType) const
{
    // Unsigned arithmetic: an unset (-1) field wraps instead of overflowing.
    const std::uint32_t scanType = ignoreScanType ? 0 : m_scanType;
    // For a C-scan with gate 3, metric 1 and relative flag 1: 1 + 2 x (1 + 2 x (3 + 8)) = 47.
    return std::uint32_t(getIsRelative())
        + 2u * (std::uint32_t(getMetric()) + 2u * (std::uint32_t(getGate()) + 8u * scanType));
}

// An index packed with the scan type ignored unpacks as a B-scan, type 0.
void ZENTVQColourMapParameter::setFromIndex(std::uint32_t index)
{
    setIsRelative(std::int32_t(index & 1u));
    setMetric(std::int32_t((index >> 1) & 1u));
    setGate(std::int32_t((index >> 2) & 7u));
    m_scanType = index >> 5;
}

std::uint32_t ZENTVQColourMapParameter::getStateSettingIndex(std::uint32_t offset) const
{
    std::uint32_t base = 0;
    switch (m_scanType) {
    case scanTypeBScan:
        base = bScanStateBase;
        break;
    case scanTypeCScan:
        base = cScanStateBase;
        break;
    case scanTypeTScan:
        base = tScanStateBase;
        break;
    default:
        throw new ZENTExceptionColourMapParameterScanTypeNotSet;
    }
    // The base already separates the scan types. Index 15 of a C-scan at offset 2 gives 3024 + 90
    // + 2 = 3116.
    return base + settingsPerBlock * getIndex(true) + offset;
}
