// The colour-map dialog's reactions to committed settings: the scheme list
// by the metric of the view worked on, the map remembered per view, the
// range controls moved to the active parameter group, the locking while a
// scan runs, the automatic range request, the histogram's view and the
// block colour assembled channel by channel.

#include "ZENTVQColourMapDialog.h"

#include "ZENTVQCMSCLinkedHistogramControl.h"
#include "ZENTVQCMapEditSettingIndex.h"
#include "ZENTVQColourBlockControl.h"
#include "ZENTVQColourMapParameter.h"
#include "ZENTVQColourMappedScanHistogramControl.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQTextDialArrowsSuggester.h"

#include <algorithm>

namespace {

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitPercent = 20;
constexpr std::int32_t unitInches = 41;
constexpr std::int32_t unitPanPercent = 35;
constexpr std::int32_t unitPanLength = 38;
constexpr std::int32_t scanningState = 2;

const ZENTPaintEvent repaintWhole(true, true, true);

} // namespace

void ZENTVQColourMapDialog::accept(const ZENTVQSetting& setting)
{
    ZENTVQControlDialog::accept(setting);
    const std::int32_t index = setting.getSettingIndex();
    switch (index) {
    case activeIndexSetting:
        updateSchemeList(setting);
        setControlStates(false);
        suggestOrThrow(ZENTVQSetting(instance(), createHistogramSetting, unitPlain,
            std::int32_t(current(activeIndexSetting).getUnsignedLong())));
        break;
    case colourMapViewSetting:
        m_viewChanging = true;
        break;
    case applicationStateSetting:
    case secondApplicationStateSetting:
        setControlStates(false);
        break;
    case autoSetButtonSetting: {
        // A request for the active group's range from its data, withdrawn
        // at once so that the next press asks again.
        const auto active = std::int32_t(current(activeIndexSetting).getUnsignedLong());
        suggestOrThrow(ZENTVQSetting(instance(), autoSetColourMapSetting, unitPlain, active));
        suggestOrThrow(ZENTVQSetting(instance(), autoSetColourMapSetting, unitPlain, std::int32_t(-1)));
        break;
    }
    case schemeIndexSetting:
        chooseScheme(setting);
        break;
    case histogramViewSetting:
        if (m_histogram != nullptr) {
            m_histogram->setColourMappedScanControl(setting.getKind10());
        }
        break;
    case blockRedSetting:
    case blockGreenSetting:
    case blockBlueSetting:
        setBlockColourChannel(setting);
        break;
    case ZENTVQCMapEditSettingIndex::mapIndexMaximum:
        // The editor's rules commit a new maximum after a map was added,
        // copied or deleted, later than they hand the selector its names.
        refreshMapIndexRange();
        break;
    default:
        break;
    }
}

void ZENTVQColourMapDialog::refreshMapIndexRange()
{
    if (ZENTVQStateGUISuggester* selector = findSuggester(mapIndexSetting)) {
        selector->refreshRange();
        selector->refreshValue();
    }
}

bool ZENTVQColourMapDialog::getListedMap(std::uint32_t position, std::uint32_t& map) const
{
    if (position >= m_schemeNames.getCount()) {
        return false;
    }
    map = m_schemeNames.getMapIndex(position);
    return true;
}

void ZENTVQColourMapDialog::chooseScheme(const ZENTVQSetting& setting)
{
    const ZENTString& layout = ZENTVQSystemInfo::getLayoutName();
    std::uint32_t slot = 0;
    if (!(layout == ZENTString("TScanLayout") || layout == ZENTString("ABTLayout"))
        && ZENTVQSetting(instance()).hasState(scanCurrentViewSetting)) {
        slot = std::min<std::uint32_t>(
            current(scanCurrentViewSetting).getUnsignedLong(), std::uint32_t(m_rememberedMap.size() - 1));
    }
    std::uint32_t map = 0;
    bool known = true;
    if (slot != m_lastViewSlot && m_rememberedMap[slot] != 0) {
        map = m_rememberedMap[slot];
    } else {
        known = getListedMap(setting.getUnsignedLong(), map);
    }
    if (!m_viewChanging && known) {
        const auto group = std::int32_t(current(activeIndexSetting).getUnsignedLong());
        suggestOrThrow(ZENTVQSetting(instance(), firstGroupSetting + groupSize * group, unitPlain, map));
        m_rememberedMap[slot] = map;
    }
    m_lastViewSlot = slot;
    setControlStates(false);
    m_viewChanging = false;
}

void ZENTVQColourMapDialog::updateSchemeList(const ZENTVQSetting& setting)
{
    // The metric of the view worked on: the B-scan view shows amplitude,
    // the C-scan and T-scan views their own metric (0 amplitude).
    const std::uint32_t view = current(colourMapViewSetting).getUnsignedLong();
    bool amplitude = false;
    const auto metricIsAmplitude = [this](std::int32_t metricSetting) {
        return !ZENTVQSetting(instance()).hasState(metricSetting) || current(metricSetting).getUnsignedLong() == 0;
    };
    if (view == 0) {
        amplitude = true;
    } else if (view <= 4) {
        amplitude = metricIsAmplitude(firstCScanMetricSetting + 5 * std::int32_t(view - 1));
    } else if (view == tScanViewChoice) {
        amplitude = metricIsAmplitude(tScanFocusMetricSetting);
    }
    m_schemeNames.rebuild(!amplitude, amplitude, true);
    // The group's own map stays listed even where the view's metric does
    // not offer it (chosen while the list was another view's, or stored
    // with a scan): falling back to the list's first would change the
    // view's map behind the operator's back.
    const auto group = std::int32_t(setting.getUnsignedLong());
    const std::uint32_t map = current(firstGroupSetting + groupSize * group).getUnsignedLong();
    m_schemeNames.include(map);
    // Back to the first entry before the dial takes the new names: a
    // position of the old list may lie beyond the end of the new one.
    suggestOrThrow(ZENTVQSetting(instance(), schemeIndexSetting, unitPlain, 0u));

    auto* scheme = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(findSuggester(schemeIndexSetting));
    if (scheme != nullptr) {
        ZENTSequence<ZENTString> names(m_schemeNames.getCount());
        for (std::uint32_t i = 0; i < m_schemeNames.getCount(); ++i) {
            names[i] = m_schemeNames.getName(i);
        }
        scheme->setStrings(names);
    }

    // A map the library no longer holds: the list's first.
    std::uint32_t position = 0;
    if (!m_schemeNames.findPosition(map, position)) {
        position = 0;
    }

    const std::uint32_t count = std::max<std::uint32_t>(m_schemeNames.getCount(), 1u);
    suggestOrThrow(ZENTVQSetting(instance(), schemeIndexSetting + maximumOffset, unitPlain, count - 1));
    if (scheme != nullptr) {
        scheme->refreshRange();
    }
    suggestOrThrow(ZENTVQSetting(instance(), schemeIndexSetting, unitPlain, position));
}

void ZENTVQColourMapDialog::setControlStates(bool building)
{
    const bool locked = current(applicationStateSetting).getLong() == scanningState;
    const std::int32_t tab = building ? 0 : getCurrentMenu();
    switch (tab) {
    case 0:
        updateThresholdControls(building);
        setControlsDisabled(locked, colourMapViewSetting, -1);
        setControlsDisabled(locked, schemeIndexSetting, -1);
        break;
    case 1:
        for (std::int32_t index : editorSettings) {
            setControlsDisabled(locked, index, -1);
        }
        break;
    default:
        throw new ZENTException("Invalid view index in ZENTVQColourMapDialog::setControlStates");
    }
}

void ZENTVQColourMapDialog::updateThresholdControls(bool initial)
{
    std::uint32_t group = current(activeIndexSetting).getUnsignedLong();
    ZENTVQColourMapParameter parameter;
    parameter.setFromIndex(group);
    const bool amplitude = parameter.getMetric() == 0;
    const std::int32_t unit
        = amplitude ? unitPercent : (ZENTVQSetting::getUnitDomain() == 1 ? unitInches : unitMillimetres);

    bool fixed = false;
    if (!initial) {
        std::uint32_t map = 0;
        const bool listed = getListedMap(current(schemeIndexSetting).getUnsignedLong(), map);
        ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
        fixed
            = (listed && library->getIsFixedRange(map)) || current(applicationStateSetting).getLong() == scanningState;
        if (fixed) {
            group = amplitude ? fixedAmplitudeGroup : fixedTimeOfFlightGroup;
            if (listed) {
                // The fixed group shows the map's own scale; the high
                // threshold goes out of the way first. Refusals change
                // nothing here.
                const std::int32_t low = firstGroupSetting + groupSize * std::int32_t(group) + 1;
                ZENTVQSetting result;
                suggest(ZENTVQSetting(instance(), low + 1, unit, amplitude ? 1000.0 : 100.0), result);
                suggest(ZENTVQSetting(instance(), low, unit, library->getScaleMinimum(map)), result);
                suggest(ZENTVQSetting(instance(), low + 1, unit, library->getScaleMaximum(map)), result);
            }
        }
    }
    rebindThresholdControls(group, unit);
    setCurrentItem(group, firstGroupSetting, groupSize);
    for (std::uint32_t i = 0; i < m_schemeControls.getSize(); ++i) {
        ZENTControl* control = m_schemeControls.getAt(i);
        control->setIsDisabled(fixed);
        control->repaint(repaintWhole);
    }
}

void ZENTVQColourMapDialog::rebindThresholdControls(std::uint32_t group, std::int32_t unit)
{
    const std::int32_t base = firstGroupSetting + groupSize * std::int32_t(group);
    // Low and High take the range of the group's thresholds in the unit,
    // and stay bound where they are until the group moves them.
    const auto takeRange = [unit](ZENTVQTextDialArrowsSuggester* control, std::int32_t index) {
        if (control == nullptr) {
            return;
        }
        const std::int32_t bound = control->getSettingIndex();
        control->bind(unit, index, false);
        control->refreshRange();
        control->bind(unit, bound, false);
    };
    takeRange(m_lowControl, base + 1);
    takeRange(m_highControl, base + 2);
    if (m_panControl != nullptr) {
        m_panControl->bind(unit == unitPercent ? unitPanPercent : unitPanLength, panSetting, false);
        m_panControl->refreshRange();
        m_panControl->showText(current(panSetting));
    }
    refreshControlIndex();
}

void ZENTVQColourMapDialog::setBlockColourChannel(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    const std::uint32_t shift = index == blockRedSetting ? 16u : index == blockGreenSetting ? 8u : 0u;
    m_blockColour = (m_blockColour & ~(0xFFu << shift)) | ((setting.getUnsignedLong() & 0xFFu) << shift);
    if (m_colourBlock != nullptr) {
        // Blue comes last of a picked colour: the swatch hears it once.
        m_colourBlock->setColour(m_blockColour, index == blockBlueSetting);
    }
}
