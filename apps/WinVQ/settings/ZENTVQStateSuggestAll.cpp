// A state's part in mediation: storing committed settings and offering all
// of its settings again.
#include "ZENTRenderRequestLock.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQSettingsLock.h"
#include "ZENTVQState.h"

#include <optional>

namespace {

constexpr std::int32_t switchUnit = 28;
constexpr std::int32_t millimetreUnit = 8;

} // namespace

bool isRangedUnit(std::int32_t unit)
{
    return unit != switchUnit && unit != 35 && unit != 36 && unit != 38;
}

void ZENTVQState::anteAccept(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    const ZENTVQSetting converted = setting.convert(getSetting(index).getUnit(), false);
    {
        ZENTVQSettingsLock lock;
        m_settings[elementOf(index)] = converted;
    }
    ZENTRenderRequestLock::settingStored(index);
}

namespace {

// Lowers the suggest-all flag of an outermost suggest-all on every way out:
// first as the suggest-all does, by suggesting false; when that did not
// take (refused, or no negotiator to ask), by storing false, so that the
// state never keeps a raised flag that would make every later suggest-all
// a nested one. Never throws: it runs while exceptions leave.
class RaisedFlag {
public:
    RaisedFlag(ZENTVQState& state, std::int32_t flagIndex)
        : m_state(state)
        , m_flagIndex(flagIndex)
    {
    }
    ~RaisedFlag()
    {
        try {
            lower();
        } catch (ZENTException* e) {
            delete e;
        }
    }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

private:
    void lower()
    {
        const std::int32_t instance = m_state.getInstanceSphereIndex();
        ZENTVQSetting result;
        try {
            m_state.suggest(ZENTVQSetting(instance, m_flagIndex, switchUnit, false), result);
        } catch (ZENTException* e) {
            delete e;
        }
        const ZENTVQSetting& stored = m_state.getSetting(m_flagIndex);
        if (stored.getBool()) {
            ZENTVQSetting lowered = stored;
            lowered.setBool(false);
            m_state.setSetting(lowered);
        }
    }

    ZENTVQState& m_state;
    std::int32_t m_flagIndex;
};

} // namespace

void ZENTVQState::suggestAll()
{
    const std::int32_t flagIndex = getSuggestAllFlagIndex();
    const bool wasRunning = getSetting(flagIndex).getBool();
    std::optional<RaisedFlag> raised;
    if (!wasRunning) {
        raised.emplace(*this, flagIndex);
        ZENTVQSetting result;
        suggest(ZENTVQSetting(m_instanceSphereIndex, flagIndex, switchUnit, true), result);
    }
    // The device is read once: the configuration does not change while the
    // settings are offered.
    const bool skipMillimetres = m_configIniFile.getPositionCaptureDevice() == ZENTVQConfigIniFile::twoDEncoder;
    const std::int64_t count = std::int64_t(m_last) + 1 - m_first;
    for (std::int64_t i = 0; i < count; ++i) {
        ZENTVQSetting& stored = m_settings[std::uint32_t(i)];
        // The catalogues leave a few indices without a setting; their slots
        // name no instance, so no negotiator could take them.
        if (stored.getInstanceIndex() == 0) {
            continue;
        }
        const std::int32_t unit = stored.getUnit();
        if (!isRangedUnit(unit) || (unit == millimetreUnit && skipMillimetres)) {
            continue;
        }
        // The proposal is a copy: the stored setting receives the result and
        // may be rewritten by the commit while the negotiators still read.
        const ZENTVQSetting proposed = stored;
        if (!suggest(proposed, stored)) {
            throw new ZENTExceptionVQStateInvalidInternalSetting;
        }
    }
}
