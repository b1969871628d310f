/*
 * Keeps the colour-map settings in step with two events: a view being chosen and a map being
 * deleted. For a chosen view it gathers that view's scan settings into a parameter and suggests
 * the index the parameter yields as the active one. For a deletion it walks the view slots and
 * closes the gap in their stored map numbers. Both paths write through suggestValue, which turns a
 * refusal into an exception, and they share no state between calls.
 */
#include "ZENTVQStateRecipientColourMap.h"
#include "ZENTVQBScanState.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQColourMapParameter.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQTScanState.h"

namespace {

constexpr std::int32_t activeIndex = 68014; // ColourMap.ActiveIndex
constexpr std::int32_t colourMapView = 68015; // ColourMap.ColourMapView
constexpr std::int32_t deletedMap = 68023; // ColourMap.DelCMap
// View slot v (0 to 98) of the colour-map block starts with its scheme.
constexpr std::int32_t firstScheme = 68062;
constexpr std::int32_t viewSlotCount = 99;
// Slot v has its scheme at 68062 + 6 v, so slot 0 is read at 68062 and slot 98 at 68650.
constexpr std::int32_t viewSlotSize = 6;

// The views: 0 the B-scan view, 1 to 4 the C-scan views, 5 the T-scan view.
constexpr std::uint32_t bScanView = 0;
constexpr std::uint32_t lastCScanView = 4;
constexpr std::uint32_t tScanView = 5;

// C-scan view k (0 to 3): metric, gate, relative amplitude gate and
// relative time-of-flight gate from 9939 + 5 k.
constexpr std::int32_t firstCScanView = 9939;
constexpr std::int32_t cScanViewSize = 5;
constexpr std::int32_t gateOffset = 1;
constexpr std::int32_t relativeAmplitudeOffset = 2;
constexpr std::int32_t relativeTimeOfFlightOffset = 3;

constexpr std::int32_t tScanFocusGate = 24099; // TScan.FocusGateIndex
constexpr std::int32_t tScanFocusMetric = 24100; // TScan.FocusGateMetric
constexpr std::int32_t tScanFocusRelative = 24101; // TScan.FocusGateRelativeIndex, 0 not relative

// Given to the parameter as its relative gate when there is none: fixed for the B-scan view, and
// used for the T-scan view when its stored value is 0.
constexpr std::int32_t notRelative = 8;

std::int32_t storedInteger(const ZENTVQSetting& context, std::int32_t index)
{
    return std::int32_t(context.getCurrentSetting(index).getUnsignedLong());
}

} // namespace

ZENTVQStateRecipientColourMap::ZENTVQStateRecipientColourMap()
    : m_library(getProgrammableColourLUTFactory())
{
}

void ZENTVQStateRecipientColourMap::accept(const ZENTVQSetting& setting)
{
    switch (setting.getSettingIndex()) {
    case colourMapView:
        selectView(setting);
        break;
    case deletedMap:
        renumberViews(setting);
        break;
    default:
        break;
    }
}

// Returns false, with the parameter untouched, when the instance lacks the state block the view
// reads from. A view number above 5 throws instead.
bool ZENTVQStateRecipientColourMap::getViewParameter(
    std::int32_t instance, std::uint32_t view, ZENTVQColourMapParameter& parameter)
{
    const ZENTVQSetting context(instance);
    if (view == bScanView) {
        if (!context.hasState(ZENTVQBScanState::block.first)) {
            return false;
        }
        // The B-scan parameter is constant; the state is only checked for presence and none of its
        // settings are read.
        parameter.set(0, 0, 0, 0);
        parameter.setRelativeToGate(notRelative);
        parameter.setScanType(ZENTVQColourMapParameter::scanTypeBScan);
        return true;
    }
    if (view <= lastCScanView) {
        if (!context.hasState(ZENTVQCScanState::block.first)) {
            return false;
        }
        // Views count from 1 here but the setting groups from 0: view 1 starts at 9939 and view 4
        // at 9954.
        const std::int32_t base = firstCScanView + cScanViewSize * std::int32_t(view - 1);
        const std::int32_t metric = storedInteger(context, base);
        parameter.setGate(storedInteger(context, base + gateOffset));
        parameter.setMetric(metric);
        // The metric decides which of the two relative gates applies. For view 2 the base is 9944,
        // so metric 0 reads 9946 and any other metric reads 9947.
        parameter.setRelativeToGate(
            storedInteger(context, base + (metric == 0 ? relativeAmplitudeOffset : relativeTimeOfFlightOffset)));
        parameter.setScanType(ZENTVQColourMapParameter::scanTypeCScan);
        return true;
    }
    if (view == tScanView) {
        if (!context.hasState(ZENTVQTScanState::block.first)) {
            return false;
        }
        const std::int32_t relative = storedInteger(context, tScanFocusRelative);
        parameter.setGate(storedInteger(context, tScanFocusGate));
        parameter.setMetric(storedInteger(context, tScanFocusMetric));
        // The stored value is one above the gate number because 0 is taken for "not relative": a
        // stored 3 gives gate 2, and 0 gives 8.
        parameter.setRelativeToGate(relative == 0 ? notRelative : relative - 1);
        parameter.setScanType(ZENTVQColourMapParameter::scanTypeTScan);
        return true;
    }
    throw new ZENTExceptionVQStateRecipientColourMapBadView;
}

void ZENTVQStateRecipientColourMap::selectView(const ZENTVQSetting& setting)
{
    ZENTVQColourMapParameter parameter;
    // When the view's state is absent nothing is suggested and the active index stays as it was.
    if (getViewParameter(setting.getInstanceIndex(), setting.getUnsignedLong(), parameter)) {
        suggestValue(setting.getInstanceIndex(), activeIndex, 1, parameter.getIndex(false));
    }
}

void ZENTVQStateRecipientColourMap::renumberViews(const ZENTVQSetting& setting)
{
    const std::int32_t instance = setting.getInstanceIndex();
    const ZENTVQSetting context(instance);
    const std::uint32_t deleted = setting.getUnsignedLong();
    // With map 3 deleted, a slot holding 3 goes to 0, one holding 5 goes to 4, and one holding 2
    // is left alone. The map editor suggests deletedMap before it removes the map from the
    // library, so the numbers compared here still follow the old order.
    for (std::int32_t v = 0; v < viewSlotCount; ++v) {
        const std::int32_t index = firstScheme + viewSlotSize * v;
        ZENTVQSetting scheme = context.getCurrentSetting(index);
        if (scheme.getUnsignedLong() == deleted) {
            // The slot's own unit is passed back, so only the value changes.
            suggestValue(instance, index, scheme.getUnit(), 0);
        }
        // Read again: the view that fell back to map 0 is not moved down.
        scheme = context.getCurrentSetting(index);
        if (scheme.getUnsignedLong() > deleted) {
            suggestValue(instance, index, scheme.getUnit(), scheme.getUnsignedLong() - 1);
        }
    }
}

void ZENTVQStateRecipientColourMap::suggestValue(
    std::int32_t instance, std::int32_t index, std::int32_t unit, std::uint32_t value)
{
    ZENTVQSetting result;
    // The result is needed only for the call; success is judged by the return value. A refusal
    // leaves the caller at once, unlike in the map editor, where a refused follow-up is logged and
    // the edit goes on.
    if (!suggest(ZENTVQSetting(instance, index, unit, value), result)) {
        throw new ZENTExceptionVQStateRecipientColourMapSuggestFail;
    }
}
