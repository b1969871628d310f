// The T-scan sphere's per-set settings: publishing a set's sub-states to
// the instance's other spheres, copying them into the master state,
// regating the sets in software, the gates offered as focus gate and the
// window title that names it.
#include "ZENTVQTScanSphere.h"

#include "ZENTCScanParameter.h"
#include "ZENTClassFactory.h"
#include "ZENTRaisedFlag.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStateUpdateParameters.h"
#include "ZENTVQTScanBScanState.h"
#include "ZENTVQTScanDialog.h"
#include "ZENTVQTScanSharedState.h"
#include "ZENTVQUniversalDataStore.h"

#include <memory>

namespace {

constexpr std::int32_t indexFocusGateIndex = 24099;
constexpr std::int32_t indexFocusGateMetric = 24100;
constexpr std::int32_t indexFocusGateRelativeIndex = 24101;
constexpr std::int32_t indexFocusCScanSet = 24106;
constexpr std::int32_t indexStateUpdateParameters = 24329;
constexpr std::int32_t indexRegate = 24330;
// A block value's maximum.
constexpr std::int32_t maximumOffset = 29282;
// Regate: the start of a pass, and its end.
constexpr std::uint32_t regateStart = 1025;
// The regate setting carries these markers as well as set numbers. regateAllSets() proposes set +
// 1 in between, so 0 stays free to mean the end.
constexpr std::uint32_t regateEnd = 0;

// Publication kinds.
constexpr std::int32_t kindAScan = 0;
constexpr std::int32_t kindBScan = 1;
// Kinds are not sub-state numbers: the gates are sub-state 2 but kind 3, the shared settings
// sub-state 3 but kind 5. The kind also picks the record in publish().
constexpr std::int32_t kindGates = 3;
constexpr std::int32_t kindShared = 5;

// Shared settings a set's store knows.
constexpr std::int32_t sharedCScanHeight = 24;
constexpr std::int32_t sharedRange = 173;
constexpr std::int32_t unitPoints = 6;
constexpr std::int32_t unitCScanHeight = 27;

// The gates block: gate i's IsActive.
constexpr std::int32_t firstGateActive = 2613;
// The distance from one gate's IsActive to the next: gate 2 has 2613 + 2 * 13 = 2639.
constexpr std::int32_t gateSettings = 13;
// One past the last gate number, 7, so it cannot be taken for a real gate.
constexpr std::uint32_t noRelativeGate = 8;

} // namespace

void ZENTVQTScanSphere::publish(ZENTVQState* state, bool* flags, std::int32_t kind)
{
    // One record per kind, alive as long as the sphere: a receiver may keep
    // the committed value.
    ZENTVQStateUpdateParameters& record = m_publications[std::size_t(kind)];
    // Ownership of state and flags stays with the caller: a set's record keeps its own,
    // publishStoreStates() frees what it made. A second publication of the same kind overwrites
    // the record that the first one handed out.
    record.state = state;
    record.presentFlags = flags;
    record.updateKind = kind;
    proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), indexStateUpdateParameters, unitPlain, &record));
}

// Proposes a null record on the setting publish() uses, which closes a run of publications.
void ZENTVQTScanSphere::endPublication()
{
    proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), indexStateUpdateParameters, unitPlain,
        static_cast<ZENTVQStateUpdateParameters*>(nullptr)));
}

// Sends the kept sub-states to the other spheres, closes the run, then copies the flagged values
// to the master state. Only noIndex is caught here, so a caller must pass a set that m_setStates
// and m_setNeedsRegate already have an entry for.
void ZENTVQTScanSphere::publishSetStates(std::uint32_t set)
{
    if (set == noIndex) {
        return;
    }
    ZENTVQControlRR::Lock renderLock;
    const ZENTTSSStatePointers record = m_setStates.getAt(set);
    publish(record.getSubState(0), record.aScanPresent, kindAScan);
    publish(record.getSubState(1), record.bScanPresent, kindBScan);
    // Gates go out only while the set is marked for regating; regateAllSets() clears the mark
    // after the set's turn. The master copy below takes the flagged gate values in either case.
    if (m_setNeedsRegate.getAt(set)) {
        publish(record.getSubState(2), record.gatesPresent, kindGates);
    }
    publish(record.getSubState(3), record.sharedPresent, kindShared);
    endPublication();
    copySetStatesToMaster(set);
}

// flags[k] belongs to setting first + k, so the array needs an entry for each of the state's
// values. Where a flag is false the master keeps what it has.
void ZENTVQTScanSphere::copyFlaggedToMaster(ZENTVQState* state, const bool* flags)
{
    if (state == nullptr || flags == nullptr) {
        return;
    }
    ZENTVQMasterState* master = getMasterState();
    const std::int32_t first = state->getFirst();
    const std::int32_t count = state->getValueCount();
    for (std::int32_t k = 0; k < count; ++k) {
        if (flags[k]) {
            master->setSetting(state->getSetting(first + k));
        }
    }
}

void ZENTVQTScanSphere::copySetStatesToMaster(std::uint32_t set)
{
    if (set == noIndex) {
        return;
    }
    const ZENTTSSStatePointers& record = m_setStates.getAt(set);
    for (std::uint32_t i = 0; i < ZENTTSSStatePointers::numberOfSubStates; ++i) {
        copyFlaggedToMaster(record.getSubState(i), record.getPresent(i));
    }
}

// Copies to the master state without publishing anything. A set beyond the array, or one whose
// states were not made, is passed over.
void ZENTVQTScanSphere::restoreSetStates(std::uint32_t set)
{
    if (set == noIndex || set >= m_setStates.getSize() || !m_setHasStates.getAt(set)) {
        return;
    }
    copySetStatesToMaster(set);
}

// Describes a set from its data store instead of from kept states. The shared state carries two
// flagged settings, the samples per A-scan as range and the A-scans per B-scan as height; the
// B-scan state goes out with nothing flagged.
void ZENTVQTScanSphere::publishStoreStates(std::uint32_t set)
{
    if (set == noIndex) {
        return;
    }
    checkDataStore();
    ZENTVQControlRR::Lock renderLock;
    auto* store = dynamic_cast<ZENTVQGenericDataStore*>(m_universalDataStore->getGenericDataStore(set));
    const std::int32_t instance = getInstanceSphereIndex();
    {
        std::unique_ptr<ZENTVQTScanSharedState> shared(
            createFromClassFactory<ZENTVQTScanSharedState>(globalClassFactory));
        shared->setInstanceSphereIndex(instance);
        shared->setMasterState(getMasterState());
        shared->init();
        shared->unregisterFromInstance();
        // make_unique clears the array, so a setting counts as present only where it is marked
        // below. Without a usable store none is.
        auto flags = std::make_unique<bool[]>(ZENTTSSStatePointers::sharedValues);
        if (store != nullptr) {
            shared->setSetting(ZENTVQSetting(instance, sharedRange, unitPoints, store->getNumberOfSamplesPerAScan()));
            shared->setSetting(
                ZENTVQSetting(instance, sharedCScanHeight, unitCScanHeight, store->getNumberOfAScansPerBScan()));
            flags[std::size_t(sharedRange - shared->getFirst())] = true;
            flags[std::size_t(sharedCScanHeight - shared->getFirst())] = true;
        }
        publish(shared.get(), flags.get(), kindShared);
    }
    {
        std::unique_ptr<ZENTVQTScanBScanState> bScan(createFromClassFactory<ZENTVQTScanBScanState>(globalClassFactory));
        bScan->setInstanceSphereIndex(instance);
        bScan->setMasterState(getMasterState());
        bScan->init();
        bScan->unregisterFromInstance();
        auto flags = std::make_unique<bool[]>(ZENTTSSStatePointers::bScanValues);
        publish(bScan.get(), flags.get(), kindBScan);
    }
    endPublication();
}

// With two sets the regate setting runs through 1025, 1, 2, 0. Each set's states are published
// before its number is proposed, so the master state already holds that set's own settings; the
// T-scans are recomposed once, after the last set.
void ZENTVQTScanSphere::regateAllSets()
{
    checkDataStore();
    ZENTVQControlRR::Lock renderLock;
    const std::uint32_t sets = m_universalDataStore->getNumberOfGenericDataStores();
    proposeValue(indexRegate, unitPlain, regateStart);
    for (std::uint32_t set = 0; set < sets; ++set) {
        if (set < m_setHasStates.getSize() && m_setHasStates.getAt(set)) {
            publishSetStates(set);
        }
        proposeValue(indexRegate, unitPlain, set + 1);
        if (set < m_setNeedsRegate.getSize()) {
            m_setNeedsRegate[set] = false;
        }
    }
    proposeValue(indexRegate, unitPlain, regateEnd);
    m_universalDataStore->recompose();
    m_universalDataStore->notifyTScanClients();
}

void ZENTVQTScanSphere::applyFocusSetGates()
{
    checkDataStore();
    if (m_universalDataStore->getNumberOfGenericDataStores() == 0) {
        return;
    }
    ZENTVQControlRR::Lock renderLock;
    const std::uint32_t set = getCommittedUnsigned(indexFocusCScanSet);
    if (set >= m_setStates.getSize()) {
        return;
    }
    const ZENTTSSStatePointers record = m_setStates.getAt(set);
    // An entry can exist without states, because growSetFlags() makes the arrays longer than the
    // number of sets.
    if (record.gatesState == nullptr) {
        return;
    }
    // Unlike in publishSetStates(), the gates are sent whether or not the set is marked for
    // regating.
    publish(record.getSubState(2), record.gatesPresent, kindGates);
    copyFlaggedToMaster(record.getSubState(2), record.gatesPresent);
    regateAllSets();
    endPublication();
}

// Acts only when the mode is switched on, and only if the focus set has states to publish.
void ZENTVQTScanSphere::onGateModeActive(const ZENTVQSetting& setting)
{
    const std::uint32_t set = getCommittedUnsigned(indexFocusCScanSet);
    if (setting.getBool() && set < m_setHasStates.getSize() && m_setHasStates.getAt(set)) {
        publishSetStates(set);
    }
}

void ZENTVQTScanSphere::refreshFocusGateList()
{
    if (getControlDialog() == nullptr || m_universalDataStore == nullptr) {
        return;
    }
    std::uint32_t gates[8] = {};
    std::uint32_t offered = 0;
    for (std::int32_t gate = 0; gate < 8; ++gate) {
        if (m_universalDataStore->hasTScan(ZENTCScanParameter(gate, 0, 0, 0))) {
            gates[offered++] = std::uint32_t(gate);
        }
    }
    // Without any T-scan gate 0 is still offered, since gates[0] starts as 0. This keeps offered -
    // 1 below from wrapping round.
    if (offered == 0) {
        offered = 1;
    }
    // This runs after every accepted setting: the names come from the
    // system INI file, so they are read again only when the offer changes.
    bool unchanged = offered == m_numberOfFocusGates && m_focusGateNames.getSize() == offered;
    for (std::uint32_t i = 0; unchanged && i < offered; ++i) {
        unchanged = m_focusGates[i] == gates[i];
    }
    if (!unchanged) {
        const ZENTSequence<ZENTString> names = ZENTCScanParameter::getGateNames();
        m_focusGateNames.setSize(0);
        for (std::uint32_t i = 0; i < offered; ++i) {
            m_focusGateNames.append(names.getAt(gates[i]));
            m_focusGates[i] = gates[i];
        }
    }
    m_numberOfFocusGates = offered;
    // The count goes in the upper 32 bits and the gates in 4-bit places below, position 0 lowest:
    // gates 0, 2 and 5 give count 3 and 0x520. A single store replaces both, so a reader cannot
    // pair a new count with an old list.
    std::uint64_t packed = std::uint64_t(offered) << 32;
    for (std::uint32_t i = 0; i < offered; ++i) {
        packed |= std::uint64_t(m_focusGates[i] & 0xFu) << (4 * i);
    }
    m_offeredGates.store(packed);
    {
        // Proposed only when they change: this runs after every accepted
        // setting, thousands of times as a T-scan opens.
        ZENTRaisedFlag refreshing(m_refreshingFocusGates);
        const ZENTVQSetting instance(getInstanceSphereIndex());
        if (instance.getMaximumSetting(indexFocusGateIndex).getUnsignedLong() != offered - 1) {
            proposeValue(indexFocusGateIndex + maximumOffset, unitPlain, offered - 1);
        }
        // The relative index uses 0 for no gate and counts the offered gates from 1, so its
        // maximum is one higher than the focus gate's: 3 against 2 when three gates are offered.
        if (instance.getMaximumSetting(indexFocusGateRelativeIndex).getUnsignedLong() != offered) {
            proposeValue(indexFocusGateRelativeIndex + maximumOffset, unitPlain, offered);
        }
    }
    // Every time, not only when the offer changes: a menu made again gives
    // the gate dial all eight names, and the dial's place means the place in
    // this list, not the gate's number.
    if (auto* dialog = dynamic_cast<ZENTVQTScanDialog*>(getControlDialog())) {
        dialog->setGateNames(offered, m_focusGateNames);
    }
}

// Turns a place in the offered list into a gate number: with 0x520, position 1 gives (0x520 >> 4)
// & 0xF = 2. A position past the list comes back unchanged.
std::uint32_t ZENTVQTScanSphere::getOfferedGate(std::uint32_t position)
{
    const std::uint64_t packed = m_offeredGates.load();
    const std::uint32_t count = std::uint32_t(packed >> 32);
    if (position >= count) {
        return position;
    }
    return std::uint32_t(packed >> (4 * position)) & 0xFu;
}

// The reverse of getOfferedGate(): with gates 0, 2 and 5 offered, gate 5 is at position 2. A gate
// not offered gives noIndex, which the caller must test for; before any list is stored the gate
// itself is returned.
std::uint32_t ZENTVQTScanSphere::getOfferedGatePosition(std::uint32_t gate) const
{
    const std::uint64_t packed = m_offeredGates.load();
    const std::uint32_t count = std::uint32_t(packed >> 32);
    if (count == 0) {
        return gate;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        if ((std::uint32_t(packed >> (4 * i)) & 0xFu) == gate) {
            return i;
        }
    }
    return noIndex;
}

void ZENTVQTScanSphere::updateWindowTitle()
{
    if (m_childWindow == nullptr) {
        return;
    }
    const std::uint32_t gate = getOfferedGate(getCommittedUnsigned(indexFocusGateIndex));
    const std::uint32_t metric = getCommittedUnsigned(indexFocusGateMetric);
    // 0 stands for no relative gate, and the rest are positions plus one: with gates 0, 2 and 5
    // offered, 2 means position 1 and so gate 2.
    const std::uint32_t relative = getCommittedUnsigned(indexFocusGateRelativeIndex);
    setViewWindowTitle(
        m_childWindow, 0, gate, metric, relative == 0 ? noRelativeGate : getOfferedGate(relative - 1), false);
}

// lastActive ends as the highest active gate, or -1 when none is, so buildSetStore() can use it
// directly as a loop bound.
void ZENTVQTScanSphere::getActiveGates(const ZENTVQState& gatesState, bool active[8], std::int32_t& lastActive)
{
    lastActive = -1;
    for (std::int32_t gate = 0; gate < 8; ++gate) {
        active[gate] = gatesState.getSetting(firstGateActive + gateSettings * gate).getBool();
        if (active[gate]) {
            lastActive = gate;
        }
    }
}
