/*
 * Decides whether a proposed colour-map value may stand, and proposes the values that have to move
 * with it. participate sorts by index: the pan and the active view go to checkPan, a threshold
 * goes through checkThresholds first, and other settings are accepted. checkPan then either shifts
 * the window for a new pan (movePan) or recentres the pan for a new window (centrePan). Those
 * proposals can come back into participate before the outer call has returned, so m_busy cuts the
 * loop between pan and thresholds.
 */
#include "ZENTVQStateParticipantColourMap.h"
#include "ZENTVQColourMapState.h"
#include "ZENTVQState.h"
#include "ZENTVQStateIndexRange.h"
#include "ZENTVQStateParticipantExceptions.h"
#include "ZENTVQStateRules.h"

namespace {

using ZENTVQStateRules::levelNotice;
using ZENTVQStateRules::levelWarning;
using ZENTVQStateRules::log;
using ZENTVQStateRules::valueText;

constexpr std::int32_t activeIndex = 68014; // ColourMap.ActiveIndex
constexpr std::int32_t pan = 68020; // ColourMap.Pan
constexpr std::int32_t suggestAllInProgress = 68021; // ColourMap.SuggestAllInProgress
// View v (0 to 98) owns six settings from 68062 + 6 v: scheme, low
// threshold, high threshold, zoom, reversed flag, mean coordinate.
constexpr std::int32_t firstViewIndex = 68062;
// With six settings each, the views cover indices 68062 to 68655.
constexpr std::int32_t viewCount = 99;
constexpr std::int32_t viewSettingCount = 6;
// Offsets within a view's six settings: view 2 starts at 68074, so its low threshold is 68075 and
// its high one 68076.
constexpr std::int32_t lowField = 1;
constexpr std::int32_t highField = 2;

// Clears the busy flag on every way out of checkPan.
class BusyScope {
public:
    // Scopes must not nest: an inner one would clear the flag while the outer still needs it.
    // checkPan therefore tests the flag before making one.
    explicit BusyScope(bool& busy)
        : m_busy(busy)
    {
        m_busy = true;
    }
    ~BusyScope() { m_busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_busy;
};

// The rules count on this read giving the value under mediation where there is one: movePan takes
// the new pan from it, checkThresholds the new threshold.
double currentDouble(const ZENTVQState& state, std::int32_t index)
{
    ZENTVQValue value;
    state.getValue(value, index, true);
    return value.getDouble();
}

} // namespace

ZENTVQStateParticipantColourMap::ZENTVQStateParticipantColourMap()
{
    setIndexRange(m_indices, ZENTVQColourMapState::block.first, ZENTVQColourMapState::block.last);
}

bool ZENTVQStateParticipantColourMap::participate(const ZENTVQSetting& setting)
{
    if (m_state == nullptr) {
        throw new ZENTExceptionVQStateParticapantColourMapMissingState;
    }
    const std::int32_t index = setting.getSettingIndex();
    if (index == pan || index == activeIndex) {
        if (!checkPan(setting)) {
            log(levelNotice, u"ParticipantColourMap rejected pan %s\n", valueText(setting));
            return false;
        }
        return true;
    }
    // Index 68076 gives offset 14, field 2 and base 68074, the first setting of view 2.
    const std::int32_t offset = index - firstViewIndex;
    if (offset >= 0 && offset < viewCount * viewSettingCount) {
        const std::int32_t field = offset % viewSettingCount;
        if (field == lowField || field == highField) {
            return checkThresholds(setting, field, index - field);
        }
    }
    return true;
}

// The order test comes before the busy test in checkPan, so it also judges the thresholds that
// movePan proposes.
bool ZENTVQStateParticipantColourMap::checkThresholds(
    const ZENTVQSetting& setting, std::int32_t field, std::int32_t base)
{
    // Equal thresholds are allowed.
    const double low = currentDouble(*m_state, base + lowField);
    const double high = currentDouble(*m_state, base + highField);
    if (low > high) {
        if (field == lowField) {
            log(levelWarning, u"ParticipantColourMap rejected low threshold of %f because of high threshold %f\n", low,
                high);
        } else {
            log(levelWarning, u"ParticipantColourMap rejected high threshold of %f because of low threshold %f\n", high,
                low);
        }
        return false;
    }
    if (!checkPan(setting)) {
        log(levelNotice, u"ParticipantColourMap rejected indi pan %s\n", valueText(setting));
        return false;
    }
    return true;
}

bool ZENTVQStateParticipantColourMap::checkPan(const ZENTVQSetting& setting)
{
    if (m_busy) {
        // A threshold or pan this participant is proposing.
        return true;
    }
    BusyScope busy(m_busy);
    // Read from the state, so that a change of active view is judged with the thresholds of the
    // view being switched to.
    ZENTVQValue view;
    m_state->getValue(view, activeIndex, true);
    const std::int32_t base = firstViewIndex + viewSettingCount * std::int32_t(view.getUnsignedLong());
    const double high = currentDouble(*m_state, base + highField);
    const double low = currentDouble(*m_state, base + lowField);
    // A threshold or the active view changed: the window stands and the pan follows it.
    if (setting.getSettingIndex() != pan) {
        return centrePan(setting, low, high);
    }
    // While a suggest-all runs, a pan is accepted without moving the thresholds.
    if (m_state->getSetting(suggestAllInProgress).getBool()) {
        return true;
    }
    ZENTVQValue highMinimum;
    ZENTVQValue highMaximum;
    m_state->getMinimum(highMinimum, base + highField, true);
    m_state->getMaximum(highMaximum, base + highField, true);
    const std::int32_t unit = m_state->getSetting(base + highField).getUnit();
    return movePan(setting, low, high, highMinimum.getDouble(), highMaximum.getDouble(), base, unit);
}

bool ZENTVQStateParticipantColourMap::movePan(const ZENTVQSetting& setting, double low, double high, double highMinimum,
    double highMaximum, std::int32_t base, std::int32_t unit)
{
    // With a window of 20 to 60, a pan of 70 gives 50 to 90: low goes first, since 50 is still
    // under the old high of 60. A pan of 100 gives 80 to 120: low first would put 80 above 60, so
    // high goes first.
    const double half = (high - low) / 2.0;
    const double centre = currentDouble(*m_state, pan);
    const double newLow = centre - half;
    const double newHigh = centre + half;
    // Moved wholly above the old high threshold, the high one goes first, so
    // that low <= high holds at every nested proposal.
    const bool up = newLow > high;
    // Tested before anything is proposed, so a refusal here leaves both thresholds alone.
    if (newLow < highMinimum || newHigh > highMaximum) {
        log(levelNotice, u"ParticipantColourMap rejected pan %s squashing at end of range\n", valueText(setting));
        return false;
    }
    if (!up && !proposeThreshold(setting, base + lowField, unit, newLow)) {
        return false;
    }
    if (!proposeThreshold(setting, base + highField, unit, newHigh)) {
        return false;
    }
    return !up || proposeThreshold(setting, base + lowField, unit, newLow);
}

bool ZENTVQStateParticipantColourMap::proposeThreshold(
    const ZENTVQSetting& setting, std::int32_t index, std::int32_t unit, double value)
{
    if (propose(ZENTVQSetting(setting.getInstanceIndex(), index, unit, value))) {
        return true;
    }
    if ((index - firstViewIndex) % viewSettingCount == lowField) {
        log(levelNotice, u"ParticipantColourMap rejected pan %s propose low failed\n", valueText(setting));
    } else {
        log(levelNotice, u"ParticipantColourMap rejected pan %s propose high failed\n", valueText(setting));
    }
    return false;
}

bool ZENTVQStateParticipantColourMap::centrePan(const ZENTVQSetting& setting, double low, double high)
{
    // A window of 20 to 60 gives a pan of 40. The number takes the pan's unit without conversion,
    // so pan and thresholds must be on the same scale.
    const double middle = (high - low) / 2 + low;
    const std::int32_t unit = m_state->getSetting(pan).getUnit();
    if (!propose(ZENTVQSetting(setting.getInstanceIndex(), pan, unit, middle))) {
        log(levelNotice, u"ParticipantColourMap rejected pan %s propose pan failed\n", valueText(setting));
        return false;
    }
    return true;
}
