// The C-scan sphere's limits that follow the scan's size: the pans stay
// within the scan's length and height, the B-scan and A-scan cursors within
// its lines and elements.
#include "ZENTVQCScanSphere.h"

#include "ZENTCScanDataSource.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQSettingNumbers.h"

#include <algorithm>

void ZENTVQCScanSphere::syncSettingsWithScanSize(std::int32_t elementOrScanHeight)
{
    std::uint32_t height = 0;
    if (elementOrScanHeight == 0) {
        height = std::uint32_t(std::max(0.0, getInstanceValueIn(indexNumberArrayElements, unitPlain)));
    } else if (elementOrScanHeight == 1) {
        height = m_dataSource != nullptr ? m_dataSource->getNumberOfAScansPerBScan() : 0;
    } else {
        throw new ZENTException("ZENTVQCScanSphere::syncSettingsWithScanSize invalid elementOrScanHeight");
    }
    const std::int32_t instance = getInstanceSphereIndex();
    const double length = getInstanceValueIn(indexLength, unitMetres);
    const std::uint32_t lines = std::uint32_t(std::max(0.0, getInstanceValueIn(indexLength, unitLines)));
    // h - 1 positions; a scan of no elements has no extent.
    const std::uint32_t positions = height > 0 ? height - 1 : 0;
    const double heightExtent = zentSettingAsDouble(
        ZENTVQSetting(instance, indexHeight, unitScanLines, positions).convert(unitMetres, false));

    doStateChange(length, getPanUSettingIndex());
    doStateChange(heightExtent, getPanVSettingIndex());
    // A scan of no lines or elements keeps its cursors at 0, not at the
    // wrapped-round largest index.
    setABIndexMax(lines > 0 ? lines - 1 : 0, indexBScanIndex, unitBScanIndex);
    setABIndexMax(height > 0 ? height - 1 : 0, indexAScanIndex, unitPlain);
}

void ZENTVQCScanSphere::doStateChange(double maximum, std::int32_t index)
{
    const double value = getInstanceValueIn(index, unitMetres);
    const auto propose = [this](std::int32_t at, double metres) {
        if (!proposeValue(at, unitMetres, metres)) {
            ZENTSysLogSingleton::getInstance()->log(6, u"ZENTVQCScanSphere::doStateChange propose failed\n");
        }
    };
    if (value < 0.0 || value > maximum) {
        propose(index, 0.0);
    }
    propose(index + minimumOffset, 0.0);
    propose(index + maximumOffset, maximum);
}

void ZENTVQCScanSphere::setABIndexMax(std::uint32_t maximum, std::int32_t index, std::int32_t unit)
{
    const double stored = zentSettingAsDouble(getCommitted(index).convert(unit, false));
    // Back to the first index, or to 0 in a scan without lines or elements,
    // where 1 would lie beyond the maximum.
    const std::uint32_t first = std::min<std::uint32_t>(1, maximum);
    if (stored > double(maximum) && !proposeValue(index, unit, first)) {
        ZENTSysLogSingleton::getInstance()->log(6, u"ZENTVQCScanSphere::setABIndexMax propose base index failed\n");
    }
    if (!proposeValue(index + maximumOffset, unit, maximum)) {
        ZENTSysLogSingleton::getInstance()->log(6, u"ZENTVQCScanSphere::setABIndexMax propose max failed\n");
    }
}
