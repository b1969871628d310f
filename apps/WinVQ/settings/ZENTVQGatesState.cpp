/*
 * Owns the gating scheme and fills it from the gates settings. init makes the scheme and its
 * gates, copies the settings from the master, makes their units consistent and then passes the
 * active gates' values on. cleanup frees the scheme, and getGates lends it out in between.
 */
#include "ZENTVQGatesState.h"

#include "ZENTClassFactory.h"
#include "ZENTVQConfigurableGates.h"
#include "ZENTVQGatesSettings.h"

namespace {

using ZENTVQGatesSettings::GateSetting;

constexpr std::int32_t metresPerSecond = 9;
constexpr std::int32_t metres = 7;

} // namespace

ZENTVQGatesState::~ZENTVQGatesState()
{
    // Called from this destructor, while a virtual call to cleanup still reaches this class's
    // override.
    ZENTVQSphereStateInit::cleanupQuietly(*this);
}

void ZENTVQGatesState::init()
{
    ZENTVQSphereStateInit::begin(*this, block);
    // A second init starts with a scheme of its own.
    delete m_gates;
    // Cleared before the factory runs: if that throws, cleanup must not delete the old scheme
    // again.
    m_gates = nullptr;
    m_gates = createFromClassFactory<ZENTVQConfigurableGates>(globalClassFactory);
    // The gates have to exist before configureGates, because the scheme takes parameters only for
    // gates it has.
    m_gates->setNumberOfGates(numberOfGates);
    ZENTVQSphereStateInit::copyFromMaster(*this, block);
    ZENTVQSphereStateInit::finish(*this, ZENTVQSphereStateInit::Finish::registerThenMakeUnitsConsistent);
    configureGates();
    copyFromMaster(softwareGatingIndex);
}

void ZENTVQGatesState::cleanup()
{
    // The scheme goes even when leaving the registry fails.
    struct Release {
        // A reference to the member, so that m_gates itself becomes null and a second cleanup
        // deletes nothing.
        ZENTVQConfigurableGates*& gates;
        ~Release()
        {
            delete gates;
            gates = nullptr;
        }
    } release { m_gates };
    ZENTVQState::cleanup();
}

// Null before init and after cleanup; the state keeps ownership, so callers must not delete the
// result.
ZENTVQGates* ZENTVQGatesState::getGates() const
{
    return m_gates != nullptr ? m_gates->getScheme() : nullptr;
}

void ZENTVQGatesState::configureGates()
{
    if (m_gates == nullptr) {
        return;
    }
    for (std::int32_t g = 0; g < numberOfGates; ++g) {
        const auto stored = [&](GateSetting k) -> const ZENTVQSetting& {
            // For gate 2 and start this reads index 2613 + 13 * 2 + 3 = 2642.
            return getSetting(ZENTVQGatesSettings::gateSettingIndex(g, k));
        };
        // An inactive gate is skipped and keeps whatever the scheme already holds for it.
        if (!stored(GateSetting::isActive).getBool()) {
            continue;
        }
        const auto converted
            = [&](GateSetting k, std::int32_t unit) { return float(stored(k).convert(unit, false).getDouble()); };
        ZENTVQGateConfiguration gate;
        gate.triggerGate = stored(GateSetting::triggeredByIndex).getUnsignedLong();
        gate.velocity = converted(GateSetting::velocity, metresPerSecond);
        gate.start = converted(GateSetting::start, metres);
        gate.width = converted(GateSetting::width, metres);
        // Taken as stored, since the scheme prescribes units only for the velocity and the window.
        gate.threshold = float(stored(GateSetting::threshold).getDouble());
        gate.polarity = int(stored(GateSetting::polarity).getAsLong());
        gate.amplitudePeak = int(stored(GateSetting::amplitudePeak).getAsLong());
        gate.depthPeak = int(stored(GateSetting::depthPeak).getAsLong());
        gate.depthFeature = int(stored(GateSetting::depthFeature).getAsLong());
        gate.end = converted(GateSetting::end, metres);
        gate.endByGate = stored(GateSetting::endBy).getUnsignedLong();
        m_gates->configureGate(g, gate);
    }
}
