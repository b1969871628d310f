/*
 * Links the views' colour tables with the settings block in both directions. Inwards, accept turns
 * a committed setting into a colour-map parameter, asks the derived sphere for matching views and
 * calls them. Outwards, a view's focus or table notice becomes proposals in a fixed order: table
 * emptied, new table, then data range. The setting that holds the current colour-map view decides
 * whose notices count, and takeColourBarFromHiddenView moves it through the same path as a gain of
 * focus.
 */
#include "ZENTVQColourMappedScanSphere.h"

#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQColourMapParameter.h"
#include "ZENTVQColourMappedScanControl.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitFraction = 7;
constexpr std::int32_t unitPercent = 20;
constexpr std::int32_t metricAmplitude = 0;
constexpr std::int32_t metricTimeOfFlight = 1;
// What a view without a valid sample reports as its range.
constexpr std::int32_t emptyMinimum = 0x7FFFFFFF;
// Written as a subtraction because the literal 2147483648 does not fit a 32-bit int, so negating
// it would not give an int constant.
constexpr std::int32_t emptyMaximum = -0x7FFFFFFF - 1;

} // namespace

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
    // Unset indices are all 0; the test for unequal ends keeps such a range from matching setting
    // 0.
    if (index >= m_firstOptionIndex && index <= m_lastOptionIndex && m_firstOptionIndex != m_lastOptionIndex) {
        // Integer division maps the six options of a set to one parameter: with a first option of
        // 100, index 113 gives 13 / 6 = 2, the third set.
        parameter.setFromIndex(std::uint32_t((index - m_firstOptionIndex) / settingsPerOptionSet));
        parameter.setScanType(ZENTVQColourMapParameter::scanTypeNotSet);
        // The loop ends because each call advances position and finally returns null; an override
        // that left position alone would loop forever.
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
            // The link goes out under the committed setting's own instance index, with the view's
            // pointer as its value.
            const ZENTVQSetting link(setting.getInstanceIndex(), view->getViewPointerSettingIndex(), 1, view);
            if (!propose(link)) {
                throw new ZENTExceptionVQColourMappedScanSphereProposeFailed;
            }
        }
    }
}

bool ZENTVQColourMappedScanSphere::proposeColourLUT(ZENTColourLUT* table)
{
    return propose(ZENTVQSetting(getInstanceSphereIndex(), getColourLUTSettingIndex(), unitPlain, table));
}

void ZENTVQColourMappedScanSphere::viewFocusChanged(std::int32_t n, ZENTVQColourMappedScanControl* view, bool focus)
{
    if (!focus || view == nullptr) {
        return;
    }
    // The colour bar lets go of the old table before the view is switched.
    proposeColourLUT(nullptr);
    // Views count from 1 but the setting counts from 0, so view 3 is stored as 2.
    const ZENTVQSetting colourMapView(
        getInstanceSphereIndex(), getColourMapViewSettingIndex(), unitPlain, std::uint32_t(n - 1));
    if (!propose(colourMapView)) {
        throw new ZENTExceptionVQColourMappedScanSphereProposeFailed;
    }
    proposeColourLUT(view->getColourLUT());
    updateFocusData(view);
}

void ZENTVQColourMappedScanSphere::viewColourLUTChanged(
    std::int32_t n, ZENTVQColourMappedScanControl* view, bool changing)
{
    if (view == nullptr) {
        return;
    }
    const ZENTVQSetting current
        = ZENTVQSetting(getInstanceSphereIndex()).getCurrentSetting(getColourMapViewSettingIndex());
    // Another view's rebuild must not disturb the table on show; only the colour-bar view, once
    // its rebuild has ended, may try to take over.
    if (current.getAsLong() != n - 1) {
        if (!changing && view == getColourBarView()) {
            takeColourBarFromHiddenView();
        }
        return;
    }
    // Emptied on both notices, so the old table is withdrawn before the new one is proposed.
    proposeColourLUT(nullptr);
    if (changing) {
        return;
    }
    proposeColourLUT(view->getColourLUT());
    updateFocusData(view);
}

void ZENTVQColourMappedScanSphere::takeColourBarFromHiddenView()
{
    ZENTVQColourMappedScanControl* view = getColourBarView();
    // A view without a table is passed over, since taking over would leave the colour bar empty.
    if (view == nullptr || view->getIsFrozen() || !view->getIsVisible() || view->getColourLUT() == nullptr) {
        return;
    }
    const std::int32_t n = view->getSphereViewPosition();
    const std::int32_t current = std::int32_t(
        ZENTVQSetting(getInstanceSphereIndex()).getCurrentSetting(getColourMapViewSettingIndex()).getAsLong());
    if (current == n - 1) {
        return;
    }
    const ZENTVQColourMappedScanControl* holder
        = ZENTVQColourMappedScanControl::findLiveView(getInstanceSphereIndex(), current + 1);
    // A live holder that is not frozen keeps the colour bar.
    if (holder == nullptr || holder->getIsFrozen()) {
        try {
            // May throw when the proposal is refused; exceptions are thrown as pointers, so the
            // handler has to delete them.
            viewFocusChanged(n, view, true);
        } catch (ZENTException* refused) {
            delete refused; // the colour-map view stays as it was
        }
    }
}

void ZENTVQColourMappedScanSphere::updateFocusData(ZENTVQColourMappedScanControl* view)
{
    std::int32_t minimum = emptyMinimum;
    std::int32_t maximum = emptyMaximum;
    view->getDataRange(minimum, maximum, false);
    // An end still at its start value means no valid sample; the earlier focus data then stay as
    // they are.
    if (minimum == emptyMinimum || maximum == emptyMaximum) {
        return;
    }
    // Full scale is 2 to the bit depth: at 8 bits it is 256, so a sample of 128 gives 0.5,
    // proposed as 50 percent for amplitude or 0.5 for time of flight.
    const double fullScale = std::ldexp(1.0, view->getSampleBitDepth());
    const double low = double(minimum) / fullScale;
    const double high = double(maximum) / fullScale;
    bool amplitude = true;
    std::int32_t unit = unitPercent;
    double scale = 100.0;
    switch (view->getColourMapParameter().getMetric()) {
    case metricAmplitude:
        break;
    case metricTimeOfFlight:
        amplitude = false;
        unit = unitFraction;
        scale = 1.0;
        break;
    default:
        throw new ZENTExceptionVQColourMappedScanSphereUnsupportedScanMetric;
    }
    const std::int32_t instance = getInstanceSphereIndex();
    propose(ZENTVQSetting(instance, getFocusDataSettingIndex(amplitude, false), unit, scale * low));
    propose(ZENTVQSetting(instance, getFocusDataSettingIndex(amplitude, true), unit, scale * high));
}
