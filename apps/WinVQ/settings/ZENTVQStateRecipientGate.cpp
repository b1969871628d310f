/*
 * Copies the default velocity to the gates: once the lock or the default velocity is committed
 * with the lock on, accept proposes it gate by gate and ignores each outcome.
 */
#include "ZENTVQStateRecipientGate.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQStateRuleReads.h"

namespace {

constexpr std::int32_t metresPerSecond = 9;

} // namespace

void ZENTVQStateRecipientGate::accept(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    // Committed gate velocities arrive here too; returning early for them keeps the proposals
    // below from starting another round.
    if (index != lockAllVelocityIndex && index != defaultVelocityIndex) {
        return;
    }
    if (!ZENTVQStateRuleReads::current(setting, lockAllVelocityIndex).getBool()) {
        return;
    }
    const std::int32_t instance = setting.getInstanceIndex();
    for (std::int32_t g = 0; g < ZENTVQGatesSettings::gateCount; ++g) {
        // Read again for each gate: a proposal may have moved it.
        const ZENTVQValue velocity = ZENTVQStateRuleReads::current(setting, defaultVelocityIndex);
        propose(ZENTVQSetting(instance, ZENTVQGatesSettings::gateSettingIndex(g, ZENTVQGatesSettings::velocity),
            metresPerSecond, velocity));
    }
}
