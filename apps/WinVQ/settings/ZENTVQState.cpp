/*
 * Keeps one block of an instance's settings in a flat sequence of values, minimums and maximums,
 * and reads and stores them by global index. Temporary settings lie beside them in a map, and a
 * flag per element says whether an entry counts. setBlock must come before init, which sizes the
 * storage, and the first setting must be in place before registerInInstance, which reads the
 * instance from it. The storing methods write under the settings lock and tell
 * ZENTRenderRequestLock after releasing it.
 */
#include "ZENTVQState.h"

#include "ZENTRenderRequestLock.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQSettingsLock.h"

ZENTVQState::ZENTVQState() = default;

ZENTVQState::~ZENTVQState()
{
    // A concrete state has normally left already (its destructor calls
    // cleanup); a registry entry outliving its state would be followed by
    // every later lookup.
    try {
        unregisterFromInstance();
    } catch (ZENTException* e) {
        delete e;
    }
}

void ZENTVQState::setBlock(std::int32_t first, std::int32_t last)
{
    // Taken in 64 bits so that extreme bounds cannot overflow. The count, span + 1, must be a
    // multiple of three: for 1 to 2430 the span is 2429, the remainder 2 and n 810, giving offsets
    // 810 and 1620. An empty or reversed range leaves a remainder of 0 or below and throws.
    const std::int64_t span = std::int64_t(last) - first;
    if (span % 3 != 2) {
        throw new ZENTExceptionVQStateInvalidFirstLastRange;
    }
    const auto n = std::int32_t((span + 1) / 3);
    ZENTVQSettingsLock lock;
    m_first = first;
    m_last = last;
    m_valueCount = n;
    m_minimumOffset = n;
    m_maximumOffset = 2 * n;
}

void ZENTVQState::setName(const ZENTString& name)
{
    ZENTVQSettingsLock lock;
    m_name = name;
}

void ZENTVQState::init()
{
    if (m_instanceSphereIndex == 0) {
        throw new ZENTExceptionVQStateMissingInstanceSphereIndex;
    }
    // Only sphere index 1 may start without a master state.
    if (m_instanceSphereIndex != 1 && m_masterState == nullptr) {
        throw new ZENTExceptionVQStateMissingMasterState;
    }
    const auto count = std::uint32_t(std::int64_t(m_last) + 1 - m_first);
    ZENTVQSettingsLock lock;
    // Settings and flags get one element per index of the block, so one elementOf result serves
    // both.
    m_settings.reallocDiscard(count);
    m_temporarySettings.clear();
    m_temporaryFlags.reallocDiscard(count);
}

void ZENTVQState::cleanup()
{
    unregisterFromInstance();
}

// Subtracts in 64 bits, so an index below the block is caught instead of wrapping round to a large
// element. An index past m_last is not refused here.
std::uint32_t ZENTVQState::elementOf(std::int32_t index) const
{
    const std::int64_t element = std::int64_t(index) - m_first;
    if (element < 0 || element > std::int64_t(0xFFFFFFFFu)) {
        zentThrowSequenceInvalidIndex();
    }
    return std::uint32_t(element);
}

// Takes no lock and returns a reference into the storage, so a reader on another thread holds the
// settings lock for as long as it uses the result.
const ZENTVQSetting& ZENTVQState::getSetting(std::int32_t index) const
{
    ZENTRenderRequestLock::settingRead(index); // a view drawing notes what it shows
    // The sequence has no const element access; nothing is changed here.
    return const_cast<ZENTSequence<ZENTVQSetting>&>(m_settings)[elementOf(index)];
}

// A change made through this reference is not told to ZENTRenderRequestLock, unlike one made by
// setSetting.
ZENTVQSetting& ZENTVQState::getStoredSetting(std::int32_t index)
{
    return m_settings[elementOf(index)];
}

std::int32_t ZENTVQState::getValueIndex(std::int32_t index) const
{
    if (index > m_last) {
        throw new ZENTExceptionVQStateInvalidInternalSetting;
    }
    // The maximums are tested first because their indices would pass the test for minimums as
    // well. In a block of 1 to 2430, 1623 becomes 3 here and 813 becomes 3 below. An index under
    // m_first passes through, and elementOf refuses it.
    if (std::int64_t(index) >= std::int64_t(m_first) + m_maximumOffset) {
        return index - m_maximumOffset;
    }
    if (std::int64_t(index) >= std::int64_t(m_first) + m_minimumOffset) {
        return index - m_minimumOffset;
    }
    return index;
}

const ZENTVQSetting& ZENTVQState::getValueSetting(std::int32_t index) const
{
    return getSetting(getValueIndex(index));
}

const ZENTVQSetting& ZENTVQState::getMinimumSetting(std::int32_t index) const
{
    return getSetting(getValueIndex(index) + m_minimumOffset);
}

const ZENTVQSetting& ZENTVQState::getMaximumSetting(std::int32_t index) const
{
    return getSetting(getValueIndex(index) + m_maximumOffset);
}

void ZENTVQState::getBound(ZENTVQValue& out, std::int32_t index, std::int32_t offset, bool useTemporary) const
{
    const std::int32_t at = getValueIndex(index) + offset;
    const ZENTVQSetting& stored = getSetting(at);
    if (useTemporary && hasTemporarySetting(at)) {
        // Converted to the stored setting's unit, so the caller gets the same unit with or without
        // a temporary setting.
        out = getTemporarySetting(at).convert(stored.getUnit(), useTemporary);
    } else {
        out = stored;
    }
}

void ZENTVQState::getValue(ZENTVQValue& out, std::int32_t index, bool useTemporary) const
{
    getBound(out, index, 0, useTemporary);
}

void ZENTVQState::getMinimum(ZENTVQValue& out, std::int32_t index, bool useTemporary) const
{
    getBound(out, index, m_minimumOffset, useTemporary);
}

void ZENTVQState::getMaximum(ZENTVQValue& out, std::int32_t index, bool useTemporary) const
{
    getBound(out, index, m_maximumOffset, useTemporary);
}

void ZENTVQState::setSetting(const ZENTVQSetting& setting)
{
    // Index 0 marks a setting that belongs to no place, and it is dropped silently.
    if (setting.getSettingIndex() == 0) {
        return;
    }
    {
        ZENTVQSettingsLock lock;
        m_settings[elementOf(setting.getSettingIndex())] = setting;
    }
    ZENTRenderRequestLock::settingStored(setting.getSettingIndex());
}

// The place comes from valueIndex, not from the setting's own index. It must be a value index: 813
// in the Shared block would land on 1623, among the maximums.
void ZENTVQState::setMinimumSetting(std::int32_t valueIndex, const ZENTVQSetting& setting)
{
    {
        ZENTVQSettingsLock lock;
        m_settings[elementOf(valueIndex + m_minimumOffset)] = setting;
    }
    ZENTRenderRequestLock::settingStored(valueIndex + m_minimumOffset);
}

void ZENTVQState::setMaximumSetting(std::int32_t valueIndex, const ZENTVQSetting& setting)
{
    {
        ZENTVQSettingsLock lock;
        m_settings[elementOf(valueIndex + m_maximumOffset)] = setting;
    }
    ZENTRenderRequestLock::settingStored(valueIndex + m_maximumOffset);
}

void ZENTVQState::setTemporarySetting(ZENTVQSetting setting)
{
    {
        ZENTVQSettingsLock lock;
        const std::uint32_t element = elementOf(setting.getSettingIndex());
        // Checked before the map is touched, as the map would accept any key.
        if (element >= m_temporaryFlags.getSize()) {
            zentThrowSequenceInvalidIndex();
        }
        m_temporarySettings.insert_or_assign(element, setting);
        // Raised only after the entry is in, so a failed insertion leaves no flag without a
        // setting.
        m_temporaryFlags[element] = true;
    }
    // Told outside the settings lock, as every store is.
    ZENTRenderRequestLock::settingStored(setting.getSettingIndex());
}

const ZENTVQSetting& ZENTVQState::getTemporarySetting(std::int32_t index) const
{
    // Under the lock: another thread may be adding an entry to the map.
    ZENTVQSettingsLock lock;
    if (!hasTemporarySetting(index)) {
        throw new ZENTExceptionVQStateInvalidTempSetting;
    }
    return m_temporarySettings.at(elementOf(index));
}

void ZENTVQState::clearTemporarySetting(std::int32_t index)
{
    {
        ZENTVQSettingsLock lock;
        // Only the flag falls; the map entry stays until it is overwritten or init clears the map,
        // so a reference from getTemporarySetting does not dangle.
        m_temporaryFlags[elementOf(index)] = false;
    }
    ZENTRenderRequestLock::settingStored(index);
}

bool ZENTVQState::hasTemporarySetting(std::int32_t index) const
{
    return m_temporaryFlags.getAt(elementOf(index));
}

void ZENTVQState::registerInInstance()
{
    ZENTVQSettingsLock lock;
    // A second call changes nothing, which keeps the state to one registry entry.
    if (m_registered) {
        return;
    }
    const ZENTVQSetting& specifier = m_settings[0];
    specifier.registerState(this);
    // Remembered so that unregistering goes to the same instance even if the first setting has
    // been replaced since.
    m_registeredInstance = specifier.getInstanceIndex();
    m_registered = true;
}

void ZENTVQState::unregisterFromInstance()
{
    ZENTVQSettingsLock lock;
    if (!m_registered) {
        return;
    }
    // This setting is built only to carry the instance index to the registry.
    ZENTVQSetting(m_registeredInstance).unregisterState(this);
    m_registered = false;
}

void ZENTVQState::dumpToLog() const
{
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    if (log == nullptr) {
        return;
    }
    constexpr std::uint32_t level = 6;
    log->log(level, u"Dumping state\n,======================\n");
    const std::int64_t count = std::int64_t(m_last) + 1 - m_first;
    for (std::int64_t i = 0; i < count; ++i) {
        const ZENTVQSetting& setting = getSetting(std::int32_t(m_first + i));
        ZENTString text;
        switch (setting.getType()) {
        case ZENTValue::typeUnsigned:
        case ZENTValue::typeLong:
        case ZENTValue::typeFloat:
        case ZENTValue::typeDouble:
        case ZENTValue::typeBool:
            setting.toString(text, 1);
            break;
        // Other types are not passed to toString, which throws for a type it cannot write.
        default:
            text = ZENTString("Not Set");
            break;
        }
        // The number written is the place in the block, not the global index: setting 3 of Shared
        // appears as 2.
        log->log(level, u"%d = %s\n", std::int32_t(i), text);
    }
}
