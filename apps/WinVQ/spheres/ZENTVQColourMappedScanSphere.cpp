#include "ZENTVQColourMappedScanSphere.h"

#include "ZENTVQColourMapParameter.h"
#include "ZENTVQColourMappedScanControl.h"

ZENTVQColourMappedScanSphere::ZENTVQColourMappedScanSphere() = default;

ZENTVQColourMappedScanSphere::~ZENTVQColourMappedScanSphere() = default;

void ZENTVQColourMappedScanSphere::init()
{
    ZENTVQSphere::init();
}

void ZENTVQColourMappedScanSphere::teardown()
{
    ZENTVQSphere::teardown();
}

void ZENTVQColourMappedScanSphere::setColourMapSettingIndices(
    std::int32_t firstOption, std::int32_t lastOption, std::int32_t createHistogram, std::int32_t autoSet)
{
    m_firstOptionIndex = firstOption;
    m_lastOptionIndex = lastOption;
    m_createHistogramIndex = createHistogram;
    m_autoSetIndex = autoSet;
}

void ZENTVQColourMappedScanSphere::accept(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    ZENTVQColourMapParameter parameter;
    std::uint32_t position = 0;
    if (index >= m_firstOptionIndex && index <= m_lastOptionIndex && m_firstOptionIndex != m_lastOptionIndex) {
        parameter.setFromIndex(std::uint32_t((index - m_firstOptionIndex) / settingsPerOptionSet));
        parameter.setScanType(ZENTVQColourMapParameter::scanTypeNotSet);
        while (ZENTVQColourMappedScanControl* view = findColourMappedScanControl(parameter, position)) {
            view->requestColourLUTRebuild();
        }
    } else if (index == m_autoSetIndex && m_autoSetIndex != 0) {
        parameter.setFromIndex(std::uint32_t(setting.getAsLong()));
        parameter.setScanType(ZENTVQColourMapParameter::scanTypeNotSet);
        while (ZENTVQColourMappedScanControl* view = findColourMappedScanControl(parameter, position)) {
            view->autoRange();
        }
    } else if (index == m_createHistogramIndex && m_createHistogramIndex != 0) {
        parameter.setFromIndex(std::uint32_t(setting.getAsLong()));
        parameter.setScanType(ZENTVQColourMapParameter::scanTypeNotSet);
        if (ZENTVQColourMappedScanControl* view = findColourMappedScanControl(parameter, position)) {
            const ZENTVQSetting link(setting.getInstanceIndex(), view->getViewPointerSettingIndex(), 1, view);
            if (!propose(link)) {
                throw new ZENTExceptionVQColourMappedScanSphereProposeFailed;
            }
        }
    }
}
