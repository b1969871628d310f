// The instance sphere's reactions to what the T-scan sphere publishes: a
// C-scan set's stored settings taken into the other spheres
// (TScanStateUpdateParameters) and the re-gating of one set after another
// (Regate); and the questions the application and the saving ask of a
// T-scan (re-gate before a save, memory after a load).
#include "ZENTVQInstanceSphere.h"

#include "ZENTVQControlDialog.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQGatesSphere.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQImageScanSphere.h"
#include "ZENTVQSoftwareGating.h"
#include "ZENTVQState.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateUpdateParameters.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQTScanSphere.h"
#include "ZENTVQUniversalDataStore.h"

namespace {

// The settings a published record may re-apply, by the kind of sphere it
// is for: first and last global index.
struct TScanUpdateRange {
    std::int32_t kind;
    std::int32_t first;
    std::int32_t last;
};
constexpr TScanUpdateRange tScanUpdateRanges[] = {
    { ZENTVQInstanceSphere::kindAScan, 2431, 2446 },
    { ZENTVQInstanceSphere::kindBScan, 2479, 2516 },
    { ZENTVQInstanceSphere::kindGates, 2593, 2716 },
    { ZENTVQInstanceSphere::kindShared, 1, 810 },
};

constexpr std::int32_t tScanUpdateUnitDomain = 791;
constexpr std::int32_t tScanUpdateCScanHeight = 24;
constexpr std::int32_t tScanUpdateUnitCScanHeight = 27;
constexpr std::int32_t tScanUpdateAScanIndex = 28;
// The maximum of AScanIndex (the shared block's maximums start at 1621).
constexpr std::int32_t tScanUpdateAScanIndexMaximum = 1648;
constexpr std::int32_t tScanUpdatePanV = 2487;
constexpr std::int32_t tScanUpdateUnitPanV = 45;

// Regate: 0 nothing, 1 to 1024 the set number to re-gate, 1025 the end of
// a pass.
constexpr std::uint32_t regateNothing = 0;
constexpr std::uint32_t regateEndOfPass = 1025;

} // namespace

void ZENTVQInstanceSphere::updateTScanParameters(const ZENTVQSetting& setting)
{
    // A value of any other kind throws ZENTExceptionValueInvalidType here.
    const ZENTVQStateUpdateParameters* record = setting.getKind7();
    if (record == nullptr || record->state == nullptr || record->updateKind < 0) {
        return;
    }
    ZENTVQSphere* sphere = getSphere(std::uint32_t(record->updateKind), 0);
    if (sphere == nullptr) {
        return;
    }
    const TScanUpdateRange* range = nullptr;
    for (const TScanUpdateRange& candidate : tScanUpdateRanges) {
        if (candidate.kind == record->updateKind) {
            range = &candidate;
        }
    }
    if (range == nullptr) {
        throw new ZENTExceptionVQInstanceSphereUnsupportedTScanSubState;
    }
    ZENTVQStateNegotiator* negotiator = sphere->getNegotiator();
    if (negotiator == nullptr) {
        return;
    }
    const std::int32_t instance = getInstanceSphereIndex();
    auto negotiate = [negotiator](const ZENTVQSetting& proposed) {
        // A refusal leaves the sphere's setting as it was.
        ZENTVQSetting result;
        negotiator->negotiate(proposed, result);
    };

    // While a T-scan layout is shown, a unit domain waiting for it to be
    // left is not overridden by a set's file.
    const ZENTString& layout = ZENTVQSystemInfo::getLayoutName();
    const bool tScanLayout = layout == ZENTString("TScanLayout") || layout == ZENTString("ABTLayout");
    const ZENTVQState& source = *record->state;
    const std::int32_t sourceFirst = source.getFirst();
    const std::int32_t sourceLast = sourceFirst + source.getValueCount() - 1;
    for (std::int32_t i = range->first; i <= range->last && record->presentFlags != nullptr; ++i) {
        if (i < sourceFirst || i > sourceLast || !record->presentFlags[i - sourceFirst]) {
            continue;
        }
        const ZENTVQSetting& stored = source.getSetting(i);
        if (!isRangedUnit(stored.getUnit())) {
            continue;
        }
        if (tScanLayout && i == tScanUpdateUnitDomain && ZENTVQSetting::getDeferredUnitDomain() != -1) {
            continue;
        }
        negotiate(ZENTVQSetting(instance, i, stored.getUnit(), static_cast<const ZENTVQValue&>(stored)));
    }

    if (record->updateKind == std::int32_t(kindShared)) {
        if (auto* gates = dynamic_cast<ZENTVQGatesSphere*>(getSphere(kindGates, 0))) {
            gates->proposeSoftwareGating();
        }
        // The A-scan shown is the first of a C-scan line, and the lines are
        // the set's.
        const std::uint32_t height = ZENTVQSetting(instance)
                                         .getCurrentSetting(tScanUpdateCScanHeight)
                                         .convert(tScanUpdateUnitCScanHeight, false)
                                         .getUnsignedLong();
        const std::uint32_t lastLine = height == 0 ? 0 : height - 1;
        negotiate(ZENTVQSetting(instance, tScanUpdateAScanIndex, unitPlain, std::uint32_t(0)));
        negotiate(ZENTVQSetting(instance, tScanUpdateAScanIndexMaximum, unitPlain, lastLine));
    } else if (record->updateKind == std::int32_t(kindBScan)) {
        negotiate(ZENTVQSetting(instance, tScanUpdatePanV, tScanUpdateUnitPanV, std::uint32_t(0)));
    }
}

void ZENTVQInstanceSphere::regate(const ZENTVQSetting& setting)
{
    const std::uint32_t value = setting.getUnsignedLong();
    if (value == regateNothing) {
        return;
    }
    auto* gates = dynamic_cast<ZENTVQGatesSphere*>(getSphere(kindGates, 0));
    if (value == regateEndOfPass) {
        if (gates != nullptr) {
            gates->setGenericDataStore(nullptr);
        }
        return;
    }
    // Asking the universal store for a store beyond its sets would add an
    // empty one: a set number it does not hold re-gates nothing.
    ZENTVQUniversalDataStore* universal = m_universalDataStore;
    if (universal == nullptr || value > universal->getNumberOfGenericDataStores()) {
        return;
    }
    ZENTGenericDataStore* store = universal->getGenericDataStore(value - 1);
    if (gates != nullptr) {
        gates->setGenericDataStore(store);
    }
    if (ZENTVQSoftwareGating* gating = findSoftwareGating()) {
        gating->recomputeWithWaitCursor(false);
    }
    // The views come back when the T-scan has re-gated every set.
    setViewButtonsDisabled(true);
}

bool ZENTVQInstanceSphere::confirmTScanRegateBeforeSave()
{
    auto* tScan = dynamic_cast<ZENTVQTScanSphere*>(getSphere(kindTScan, 0));
    return tScan == nullptr || tScan->confirmRegateBeforeSave();
}

bool ZENTVQInstanceSphere::getHasUnsavedData() const
{
    const auto* tScan = dynamic_cast<const ZENTVQTScanSphere*>(getSphere(kindTScan, 0));
    return m_unsavedData || (tScan != nullptr && tScan->getHasUnsavedChanges()) || getHaveShapesChanged();
}

bool ZENTVQInstanceSphere::getHaveShapesChanged() const
{
    // A live set-up's shapes belong to a scan only once it has recorded
    // one; before that there is nothing to save them with.
    if (m_mode == ZENTVQInstanceSphereFace::modeLiveCScan
        && (m_genericDataStore == nullptr || m_genericDataStore->getAcquisitionSettings() == nullptr)) {
        return false;
    }
    for (const std::uint32_t kind : { std::uint32_t(kindCScan), std::uint32_t(kindTScan) }) {
        for (std::uint32_t i = 0; i < getNumberOfSpheres(kind); ++i) {
            auto* image = dynamic_cast<ZENTVQImageScanSphere*>(getSphere(kind, i));
            if (image != nullptr && image->getHaveStoredDefectsChanged()) {
                return true;
            }
        }
    }
    return false;
}

void ZENTVQInstanceSphere::keepShapesAsSaved()
{
    for (const std::uint32_t kind : { std::uint32_t(kindCScan), std::uint32_t(kindTScan) }) {
        for (std::uint32_t i = 0; i < getNumberOfSpheres(kind); ++i) {
            if (auto* image = dynamic_cast<ZENTVQImageScanSphere*>(getSphere(kind, i))) {
                image->keepStoredDefectsAsSaved();
            }
        }
    }
}

void ZENTVQInstanceSphere::markDataSaved()
{
    m_unsavedData = false;
    if (auto* tScan = dynamic_cast<ZENTVQTScanSphere*>(getSphere(kindTScan, 0))) {
        tScan->setHasUnsavedChanges(false);
    }
    keepShapesAsSaved();
}

bool ZENTVQInstanceSphere::getTScanOutOfMemoryOnLoad() const
{
    const auto* tScan = dynamic_cast<const ZENTVQTScanSphere*>(getSphere(kindTScan, 0));
    return tScan != nullptr && tScan->getOutOfMemoryOnLoad();
}
