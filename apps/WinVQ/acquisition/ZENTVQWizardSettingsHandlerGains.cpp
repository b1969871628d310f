// The wizard settings handler's gain states: the instance's gain and element
// normalisation values stored with the selected tool, and posted back after
// a load.
#include "ZENTVQWizardSettingsHandler.h"

#include "ZENTVQSetting.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQWizardShapeSelectState.h"

#include <cstdint>

namespace {

constexpr std::int32_t unitDecibels = 10;

double readDecibels(std::int32_t instance, std::int32_t index)
{
    // Converting to decibels makes the stored numbers independent of the unit the setting
    // currently uses.
    return ZENTVQSetting(instance).getCurrentSetting(index).convert(unitDecibels, false).getDouble();
}

} // namespace

void ZENTVQWizardSettingsHandler::storeGainState()
{
    if (m_context.selectState == nullptr) {
        return;
    }
    const std::int32_t instance = getInstanceIndex();
    ZENTVQWizardShapeSelectState::GainState state;
    state.globalGain = readDecibels(instance, sharedGainIndex);
    for (std::int32_t k = 0; k < numberOfNormalisationValues; ++k) {
        const double gain = readDecibels(instance, sharedFirstNormalisationIndex + k);
        // Zero gains are left out because a restore resets unlisted elements to 0. The lists run
        // in parallel: 1.5 dB on element 3 and -2 dB on element 7 give gains 1.5, -2 and numbers
        // 3, 7.
        if (gain != 0.0) {
            state.apertureGains.push_back(gain);
            state.apertureNumbers.push_back(std::uint32_t(k));
        }
    }
    m_context.selectState->setGainState(state);
    m_areGainsLoaded.store(true);
}

void ZENTVQWizardSettingsHandler::restoreGainState()
{
    ZENTVQWizardShapeSelectState::GainState state;
    // Without stored gains nothing is posted and the gains-loaded flag keeps its value, which
    // loadSettings has just cleared.
    if (m_context.selectState == nullptr || !m_context.selectState->getGainState(state)) {
        return;
    }
    const std::int32_t instance = getInstanceIndex();
    ZENTVQSettingPoster poster;
    poster.post(ZENTVQSetting(instance, sharedGainIndex, unitDecibels, state.globalGain));
    // Every element the state does not list goes back to no correction.
    for (std::int32_t k = 0; k < numberOfNormalisationValues; ++k) {
        poster.post(ZENTVQSetting(instance, sharedFirstNormalisationIndex + k, unitDecibels, 0.0));
    }
    for (std::size_t i = 0; i < state.apertureGains.size() && i < state.apertureNumbers.size(); ++i) {
        // Stored numbers are checked before use: 7 goes to setting 42 + 7 = 49, but 128 would
        // reach 170, past the last normalisation value. These posts follow the zeros, so the
        // stored gain is the later value for its element.
        if (state.apertureNumbers[i] < std::uint32_t(numberOfNormalisationValues)) {
            poster.post(ZENTVQSetting(instance, sharedFirstNormalisationIndex + std::int32_t(state.apertureNumbers[i]),
                unitDecibels, state.apertureGains[i]));
        }
    }
    // The A-scan follows the new gains.
    const ZENTVQSetting aScanIndex = ZENTVQSetting(instance).getCurrentSetting(sharedAScanIndexIndex);
    // Posted last, with its own unit and value unchanged.
    poster.post(ZENTVQSetting(instance, sharedAScanIndexIndex, aScanIndex.getUnit(), ZENTVQValue(aScanIndex)));
    m_areGainsLoaded.store(true);
}
