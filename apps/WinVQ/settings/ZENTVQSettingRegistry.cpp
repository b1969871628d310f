// The registry of state blocks by instance, and the readings of stored
// settings that go through it.

#include "ZENTLogHook.h"
#include "ZENTPtrSequence.h"
#include "ZENTString.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQSettingsLock.h"
#include "ZENTVQState.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// The registered states of one instance are entries 0 to count - 1, in
// registration order; the sequence doubles when full.
struct InstanceStates {
    // The sequence's own size is its capacity: slots from count up to getSize hold no registered
    // state.
    ZENTPtrSequence<ZENTVQState> states;
    std::uint32_t count = 0;
};

// One entry per instance index, 16 to start with; it grows when a higher
// instance registers, since instance indices count up as set-ups open.
// Guarded by ZENTVQSettingsLock; never destroyed.
std::vector<InstanceStates>& registry()
{
    static std::vector<InstanceStates>* const instances = new std::vector<InstanceStates>(16);
    return *instances;
}

// A negative index is refused before it is cast to std::size_t, where -1 would become a huge
// position. Zero passes; findState and findStateByName refuse it themselves.
void checkInstanceIndex(std::int32_t instanceIndex)
{
    if (instanceIndex < 0) {
        zentThrowSequenceInvalidIndex();
    }
}

// The instance's entry, or null when it never registered a state.
InstanceStates* findInstance(std::int32_t instanceIndex)
{
    checkInstanceIndex(instanceIndex);
    std::vector<InstanceStates>& instances = registry();
    // An instance inside the table that has no states gives an entry with count 0, so callers loop
    // over nothing. The pointer holds only while the settings lock is held, since a later resize
    // in registerState may move the entries.
    return std::size_t(instanceIndex) < instances.size() ? &instances[std::size_t(instanceIndex)] : nullptr;
}

// Takes the first state in registration order whose block, both ends included, contains the index.
// Minimum and maximum indices find their state too: with the Shared block of 1 to 2430, 813 (the
// minimum of setting 3) leads to the same state as 3. The caller holds the settings lock.
ZENTVQState* findHolder(std::int32_t instanceIndex, std::int32_t index)
{
    InstanceStates* instance = findInstance(instanceIndex);
    if (instance == nullptr) {
        return nullptr;
    }
    for (std::uint32_t i = 0; i < instance->count; ++i) {
        ZENTVQState* state = instance->states[i];
        if (state->getFirst() <= index && state->getLast() >= index) {
            return state;
        }
    }
    return nullptr;
}

// Atomic because the accessors below read and write them without the settings lock. The deferred
// domain starts at -1, which is neither of the two values getCounterpartUnit acts on.
std::atomic<std::int32_t> g_unitDomain { 0 };
std::atomic<std::int32_t> g_deferredUnitDomain { -1 };

} // namespace

// Duplicates are not looked for: a state added twice would need two removals.
// ZENTVQState::registerInInstance keeps a flag so that this is called once per registration.
void ZENTVQSetting::registerState(ZENTVQState* state) const
{
    checkInstanceIndex(m_instanceIndex);
    ZENTVQSettingsLock lock;
    std::vector<InstanceStates>& instances = registry();
    if (std::size_t(m_instanceIndex) >= instances.size()) {
        // At least doubles the table, or goes straight to the size needed. From 16 entries,
        // instance 16 gives max(17, 32) = 32, while instance 40 gives max(41, 32) = 41.
        instances.resize(std::max(std::size_t(m_instanceIndex) + 1, instances.size() * 2));
    }
    InstanceStates& instance = instances[std::size_t(m_instanceIndex)];
    if (instance.count == instance.states.getSize()) {
        instance.states.setSize(ZENTSequence<ZENTVQState*>::doubleSize);
    }
    instance.states[instance.count] = state;
    ++instance.count;
}

void ZENTVQSetting::unregisterState(ZENTVQState* state) const
{
    ZENTVQSettingsLock lock;
    InstanceStates* instance = findInstance(m_instanceIndex);
    if (instance != nullptr) {
        for (std::uint32_t i = 0; i < instance->count; ++i) {
            if (instance->states[i] == state) {
                // Later states move down one place and keep their order, on which the first-match
                // searches depend.
                instance->states.removeAt(i);
                --instance->count;
                // The entry past the last now repeats it; keep no stale pointer.
                instance->states[instance->count] = nullptr;
                return;
            }
        }
    }
    // Thrown as a pointer, so whoever catches it deletes it, as cleanupQuietly does.
    throw new ZENTExceptionVQSettingMissingState;
}

namespace {

// Whether a missing setting's detail is met for the first time in this run.
bool getIsFirstMissing(const ZENTString& detail)
{
    static std::mutex guard;
    static std::set<std::u16string> met;
    constexpr std::size_t limit = 4096;
    std::lock_guard<std::mutex> hold(guard);
    // Bounds the memory kept for the run: once 4096 different details are stored, none is added
    // and each miss counts as a first one, even a detail met before.
    if (met.size() >= limit) {
        return true;
    }
    return met.insert(std::u16string(detail.getWideString(), detail.getLength())).second;
}

} // namespace

// The lock ends on return, so a caller that goes on to use the state takes ZENTVQSettingsLock
// itself first, as getCurrentSetting does; the lock is re-entrant.
ZENTVQState* ZENTVQSetting::findState(std::int32_t index) const
{
    if (m_instanceIndex == 0) {
        throw new ZENTExceptionVQSettingMissingInstanceSpecifier;
    }
    ZENTVQSettingsLock lock;
    ZENTVQState* state = findHolder(m_instanceIndex, index);
    if (state == nullptr) {
        ZENTString detail;
        detail.format(u"%d", index);
        ZENTString fullName;
        getFullName(fullName, index);
        detail += ZENTString(": ") + fullName;
        // Logged the first time for each setting: callers that look again
        // until the state comes (a view drawn each frame) would otherwise
        // write a line per attempt.
        const ZENTLogHook::QuietScope reported(!getIsFirstMissing(detail));
        // Made while the quiet scope lives, so a repeated miss still throws to the caller and only
        // its log line is held back.
        throw new ZENTExceptionVQSettingMissingSetting(detail);
    }
    return state;
}

// The question without an exception: an instance index of 0 or below answers false here, before
// findInstance could throw for a negative one.
bool ZENTVQSetting::hasState(std::int32_t index) const
{
    if (m_instanceIndex <= 0) {
        return false;
    }
    ZENTVQSettingsLock lock;
    return findHolder(m_instanceIndex, index) != nullptr;
}

ZENTVQState* ZENTVQSetting::findStateByName(const ZENTString& stateName) const
{
    if (m_instanceIndex == 0) {
        throw new ZENTExceptionVQSettingMissingInstanceSpecifier;
    }
    ZENTVQSettingsLock lock;
    InstanceStates* instance = findInstance(m_instanceIndex);
    if (instance != nullptr) {
        for (std::uint32_t i = 0; i < instance->count; ++i) {
            ZENTVQState* state = instance->states[i];
            if (state->getName() == stateName) {
                return state;
            }
        }
    }
    throw new ZENTExceptionVQSettingMissingState;
}

// This setting supplies only the instance; the index is the argument. The lock spans both the
// search and the copy into the return value, because getSetting hands back a reference to storage
// that another thread may be writing.
ZENTVQSetting ZENTVQSetting::getCurrentSetting(std::int32_t index) const
{
    ZENTVQSettingsLock lock;
    return findState(index)->getSetting(index);
}

// The index may be that of a value, minimum or maximum; the state maps it to the value first. In
// the Shared block, 3, 813 and 1623 all give setting 3 here.
ZENTVQSetting ZENTVQSetting::getValueSetting(std::int32_t index) const
{
    ZENTVQSettingsLock lock;
    return findState(index)->getValueSetting(index);
}

ZENTVQSetting ZENTVQSetting::getMinimumSetting(std::int32_t index) const
{
    ZENTVQSettingsLock lock;
    return findState(index)->getMinimumSetting(index);
}

ZENTVQSetting ZENTVQSetting::getMaximumSetting(std::int32_t index) const
{
    ZENTVQSettingsLock lock;
    return findState(index)->getMaximumSetting(index);
}

ZENTValue& ZENTVQSetting::getValue(ZENTValue& result, bool useTemporary) const
{
    ZENTVQSettingsLock lock;
    ZENTVQValue value;
    findState(m_settingIndex)->getValue(value, m_settingIndex, useTemporary);
    // Only the ZENTValue part is handed out. The number is in the stored setting's unit, since the
    // state converts a temporary one to it.
    result = static_cast<const ZENTValue&>(value);
    return result;
}

ZENTValue& ZENTVQSetting::getMinimum(ZENTValue& result, bool useTemporary) const
{
    ZENTVQSettingsLock lock;
    ZENTVQValue value;
    findState(m_settingIndex)->getMinimum(value, m_settingIndex, useTemporary);
    result = static_cast<const ZENTValue&>(value);
    return result;
}

ZENTValue& ZENTVQSetting::getMaximum(ZENTValue& result, bool useTemporary) const
{
    ZENTVQSettingsLock lock;
    ZENTVQValue value;
    findState(m_settingIndex)->getMaximum(value, m_settingIndex, useTemporary);
    result = static_cast<const ZENTValue&>(value);
    return result;
}

ZENTVQSetting ZENTVQSetting::readContextSetting(std::int32_t index, bool useTemporary) const
{
    ZENTVQSettingsLock lock;
    const ZENTVQState* state = findState(index);
    // Test and read happen under one lock, so the temporary setting cannot be cleared between
    // them. Its unit is left as it is, which is why the callers below convert.
    if (useTemporary && state->hasTemporarySetting(index)) {
        return state->getTemporarySetting(index);
    }
    return state->getSetting(index);
}

double ZENTVQSetting::getSampleFrequencyHz(bool useTemporary) const
{
    // Unit 2 is Hz; reading the result as an unsigned long gives whole hertz.
    return double(readContextSetting(4, useTemporary).convert(2, useTemporary).getUnsignedLong());
}

double ZENTVQSetting::getPitchUMetres(bool useTemporary) const
{
    return readContextSetting(2973, useTemporary).convert(7, useTemporary).getDouble();
}

double ZENTVQSetting::getVelocityMetresPerSecond(bool useTemporary) const
{
    // The eight gates hold 13 settings each from 2613; the second of each
    // is the gate's velocity.
    constexpr std::int32_t firstGateSetting = 2613;
    constexpr std::int32_t gateSettings = 13;
    // Setting 174 serves every setting outside the gates' range of 2613 to 2716. Inside it,
    // integer division finds the gate: for 2645, (2645 - 2613) / 13 = 2, so the velocity is read
    // from 2613 + 1 + 26 = 2640.
    std::int32_t index = 174;
    if (m_settingIndex >= firstGateSetting && m_settingIndex < firstGateSetting + 8 * gateSettings) {
        index = firstGateSetting + 1 + gateSettings * ((m_settingIndex - firstGateSetting) / gateSettings);
    }
    return readContextSetting(index, useTemporary).convert(9, useTemporary).getDouble();
}

void ZENTVQSetting::setUnitDomain(std::int32_t domain)
{
    g_unitDomain = domain;
}

std::int32_t ZENTVQSetting::getUnitDomain()
{
    return g_unitDomain;
}

// Kept apart from the unit domain: storing it does not change what getUnitDomain returns.
void ZENTVQSetting::setDeferredUnitDomain(std::int32_t domain)
{
    g_deferredUnitDomain = domain;
}

std::int32_t ZENTVQSetting::getDeferredUnitDomain()
{
    return g_deferredUnitDomain;
}
