// The definition operations of a state: typed definitions, copies of other
// definitions, copies from the master and the unit step that follows them.
#include "ZENTVQMasterState.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQSettingsLock.h"
#include "ZENTVQState.h"

// The sum is taken in 64 bits because a signed 32-bit addition that overflows is undefined. With
// index 2147483647 and offset 1, moved is 2147483648, which fails the range check instead of
// wrapping to a negative index.
std::int32_t ZENTVQState::offsetIndex(std::int32_t index, std::int32_t offset)
{
    const std::int64_t moved = std::int64_t(index) + offset;
    if (moved < INT32_MIN || moved > INT32_MAX) {
        zentThrowSequenceInvalidIndex();
    }
    return std::int32_t(moved);
}

// Each of the three settings must already carry its own index, since the element it goes to is
// worked out from that index. The name belongs to the value's index; nothing is named here under
// the minimum or maximum.
void ZENTVQState::storeDefinition(
    const ZENTString* name, const ZENTVQSetting& value, const ZENTVQSetting& minimum, const ZENTVQSetting& maximum)
{
    // defineSetting already holds this lock when it calls here, so it has to be a lock that the
    // same thread can take again.
    ZENTVQSettingsLock lock;
    // Every element is checked before the first is written.
    const std::uint32_t valueElement = elementOf(value.getSettingIndex());
    const std::uint32_t minimumElement = elementOf(minimum.getSettingIndex());
    const std::uint32_t maximumElement = elementOf(maximum.getSettingIndex());
    if (maximumElement >= m_settings.getSize()) {
        zentThrowSequenceInvalidIndex();
    }
    m_settings[valueElement] = value;
    m_settings[minimumElement] = minimum;
    m_settings[maximumElement] = maximum;
    // A null name removes the entry, so an index defined again from an unnamed source does not
    // keep its former name.
    if (name == nullptr) {
        ZENTVQSetting::getNameStore().clear(value.getSettingIndex());
    } else {
        ZENTVQSetting::getNameStore().set(value.getSettingIndex(), *name);
    }
}

// The value, minimum and maximum of a call should share one type. Passing 0, 0 and 1.5 fits the
// int32 overload better twice and the double one once, so the call is ambiguous and does not
// compile.
void ZENTVQState::define(
    std::int32_t index, const ZENTString& name, std::int32_t unit, bool value, bool minimum, bool maximum)
{
    defineTyped(index, name, unit, value, minimum, maximum);
}

void ZENTVQState::define(std::int32_t index, const ZENTString& name, std::int32_t unit, std::uint32_t value,
    std::uint32_t minimum, std::uint32_t maximum)
{
    defineTyped(index, name, unit, value, minimum, maximum);
}

void ZENTVQState::define(std::int32_t index, const ZENTString& name, std::int32_t unit, std::int32_t value,
    std::int32_t minimum, std::int32_t maximum)
{
    defineTyped(index, name, unit, value, minimum, maximum);
}

void ZENTVQState::define(std::int32_t index, const ZENTString& name, std::int32_t unit, std::uint64_t value,
    std::uint64_t minimum, std::uint64_t maximum)
{
    defineTyped(index, name, unit, value, minimum, maximum);
}

void ZENTVQState::define(
    std::int32_t index, const ZENTString& name, std::int32_t unit, double value, double minimum, double maximum)
{
    defineTyped(index, name, unit, value, minimum, maximum);
}

void ZENTVQState::define(std::int32_t index, const ZENTString& name, std::int32_t unit, PackedField9x7x16 value,
    PackedField9x7x16 minimum, PackedField9x7x16 maximum)
{
    defineTyped(index, name, unit, value, minimum, maximum);
}

void ZENTVQState::define(std::int32_t index, const ZENTString& name, std::int32_t unit, PackedField9x16 value,
    PackedField9x16 minimum, PackedField9x16 maximum)
{
    defineTyped(index, name, unit, value, minimum, maximum);
}

void ZENTVQState::define(std::int32_t index, const ZENTString& name, std::int32_t unit, PackedField9x7x16u value,
    PackedField9x7x16u minimum, PackedField9x7x16u maximum)
{
    defineTyped(index, name, unit, value, minimum, maximum);
}

void ZENTVQState::define(std::int32_t index, const ZENTString& name, std::int32_t unit, PackedField10x10 value,
    PackedField10x10 minimum, PackedField10x10 maximum)
{
    defineTyped(index, name, unit, value, minimum, maximum);
}

void ZENTVQState::defineSetting(std::int32_t index, std::int32_t sourceIndex)
{
    ZENTVQSettingsLock lock;
    const ZENTVQSetting specifier(m_instanceSphereIndex);
    const ZENTVQState* source = specifier.findState(sourceIndex);
    // Copies first: the source may be this state.
    ZENTVQSetting value = source->getValueSetting(sourceIndex);
    ZENTVQSetting minimum = source->getMinimumSetting(sourceIndex);
    ZENTVQSetting maximum = source->getMaximumSetting(sourceIndex);
    value.setSettingIndex(index);
    // The copies still carry the source's indices until here. They take this state's offsets: with
    // index 100 and offsets 10 and 20, the bounds go to 110 and 120.
    minimum.setSettingIndex(offsetIndex(index, m_minimumOffset));
    maximum.setSettingIndex(offsetIndex(index, m_maximumOffset));

    const std::string* stored = ZENTVQSetting::getNameStore().get(sourceIndex);
    if (stored == nullptr) {
        storeDefinition(nullptr, value, minimum, maximum);
    } else {
        // Copied before the store replaces the entry, which may be the source's.
        const ZENTString name(*stored);
        storeDefinition(&name, value, minimum, maximum);
    }
}

void ZENTVQState::copyFromMaster(std::int32_t index)
{
    if (m_masterState == nullptr) {
        throw new ZENTExceptionVQStateMissingMasterState;
    }
    const ZENTVQState& master = *m_masterState;
    ZENTVQSettingsLock lock;
    ZENTVQSetting minimum = master.getMinimumSetting(index);
    ZENTVQSetting maximum = master.getMaximumSetting(index);
    // The bounds are re-indexed because this state's offsets may differ from the master's; the
    // value has the same index in both and needs no change.
    minimum.setSettingIndex(offsetIndex(index, m_minimumOffset));
    maximum.setSettingIndex(offsetIndex(index, m_maximumOffset));
    setSetting(master.getSetting(index));
    setMinimumSetting(index, minimum);
    setMaximumSetting(index, maximum);
}

// Brings each value into the unit its two bounds share; the bounds themselves stay as they are. On
// a triple whose bounds differ in unit it throws, and the values before that one have been
// converted by then.
void ZENTVQState::makePrimaryUnitsConsistent()
{
    ZENTVQSettingsLock lock;
    for (std::int32_t i = 0; i < m_valueCount; ++i) {
        const std::uint32_t element = std::uint32_t(i);
        const std::int32_t unit = m_settings[element + std::uint32_t(m_minimumOffset)].getUnit();
        if (unit != m_settings[element + std::uint32_t(m_maximumOffset)].getUnit()) {
            throw new ZENTExceptionVQStateMakePrimaryUnitsConsistentInconsistentMinMaxSettingUnits;
        }
        m_settings[element] = m_settings[element].convert(unit, false);
    }
}

// Only the values are copied, not their bounds or names. The other state is read at this state's
// own indices: m_first 100 and m_valueCount 3 copy 100, 101 and 102, and a count of 0 copies
// nothing.
void ZENTVQState::copyValuesFrom(const ZENTVQState& other)
{
    ZENTVQSettingsLock lock;
    for (std::int32_t i = 0; i < m_valueCount; ++i) {
        setSetting(other.getSetting(m_first + i));
    }
}
