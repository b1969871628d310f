#include "ZENTVQStateArbitratorGates.h"
#include "ZENTException.h"
#include "ZENTVQGateDependencies.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQStateRules.h"

#include <cstdint>

namespace {

using ZENTVQStateRules::getIsGateActive;
using ZENTVQStateRules::noGate;
using Gate = ZENTVQGatesSettings::GateSetting;

constexpr std::int32_t firstGateSetting = ZENTVQGatesSettings::firstGateIndex;
constexpr std::int32_t gateSettings = ZENTVQGatesSettings::gateCount * ZENTVQGatesSettings::settingsPerGate;
constexpr std::int32_t unitCount = 1;

// Whether gate may be started (trigger) or ended (end-by) by candidate
// without a circular dependency. An instance whose dependencies cannot be
// read offers no gate.
bool getIsLinkUsable(const ZENTVQSetting& context, std::int32_t gate, std::int32_t candidate, bool trigger)
{
    try {
        return ZENTVQGateDependencies::check(context, gate, trigger ? candidate : -1, trigger ? -1 : candidate);
    } catch (ZENTException* e) {
        delete e;
        return false;
    }
}

} // namespace

bool ZENTVQStateArbitratorGates::arbitrate(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted)
{
    const std::int32_t offset = suggested.getSettingIndex() - firstGateSetting;
    if (offset < 0 || offset >= gateSettings) {
        return false;
    }
    const auto k = Gate(offset % ZENTVQGatesSettings::settingsPerGate);
    if (k != Gate::triggeredByIndex && k != Gate::endBy) {
        return false;
    }
    const std::int32_t gate = offset / ZENTVQGatesSettings::settingsPerGate;
    const bool trigger = k == Gate::triggeredByIndex;

    // Read signed, so that a step below 0 is a step down.
    const std::int64_t current = suggested.getCurrentSetting(suggested.getSettingIndex()).getUnsignedLong();
    const std::int64_t wanted = suggested.getAsLong();
    int step = current < wanted ? 1 : -1;
    if (current == noGate && wanted == 0) {
        step = 1;
    }

    std::uint32_t found = noGate;
    if (!(current == 0 && step < 0)) {
        std::int64_t candidate = current == noGate && step > 0 ? 0 : current + step;
        // Anything beyond the gates (a stored value out of range) ends the
        // search as none.
        while (candidate >= 0 && candidate < std::int64_t(noGate)) {
            const auto number = std::uint32_t(candidate);
            if (getIsGateActive(suggested, number) && (trigger || number != 0)
                && getIsLinkUsable(suggested, gate, std::int32_t(number), trigger)) {
                found = number;
                break;
            }
            if (candidate == 0 && step < 0) {
                break;
            }
            candidate += step;
        }
    }
    adjusted = ZENTVQSetting(suggested.getInstanceIndex(), suggested.getSettingIndex(), unitCount, found);
    return true;
}
