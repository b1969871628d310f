// The A-scan, B-scan and T-scan layout of a T-scan set-up: an A-scan, a
// B-scan and a gates sphere added beside the T-scan over its focused C-scan
// set, and closed again when the plain T-scan layout comes back; the
// focusing of a C-scan set in those spheres; and the removal of a view
// sphere's mirrors before it is closed, so that no partner keeps a tie to
// a sphere that is gone.
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQInstanceSphereMirrorTables.h"

#include "ZENTDeferredMessageBox.h"
#include "ZENTGenericDataStore.h"
#include "ZENTMessageBox.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQBScanSphere.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQFileWriteFailure.h"
#include "ZENTVQGatesSphere.h"
#include "ZENTVQHiddenGizmoScope.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQTScanSphere.h"
#include "ZENTVQTScanSphereExceptions.h"
#include "ZENTVQUniversalDataStore.h"
#include "ZENTWaitCursor.h"

#include <utility>

namespace {

// A tie of a closing sphere's own setting to a partner's; the builders'
// tables of the A-scan, B-scan and gates spheres are taken off as they were
// made (the A-scan's includes the maximum of its delay following the maximum
// of the shared probe delay).
using ABViewTie = ZENTVQInstanceMirrorTables::MirrorPair;

// The B-scan's six colour-map option settings follow the shared option slot 00,
// with their minimums and maximums.
constexpr std::int32_t bScanFirstOptionTie = 2499;
constexpr std::int32_t sharedFirstOptionTie = 187;
constexpr std::int32_t optionTiesPerSlot = 6;
constexpr std::int32_t bScanToMinimum = 38;
constexpr std::int32_t bScanToMaximum = 76;
constexpr std::int32_t sharedToMinimum = 810;
constexpr std::int32_t sharedToMaximum = 1620;
constexpr ABViewTie bScanGatesTie = { 2507, 2609 }; // LockToTrigger

constexpr ABViewTie gatesTScanTie = { 2599, 24332 }; // SoftwareGateNow

// Settings of the instance block the A/B view proposes.
constexpr std::int32_t indexNumberArrayElementsMirror = 69972;
constexpr std::int32_t indexTScanIsGateModeActive = 69981;
constexpr std::int32_t unitElements = 34;
// The fixed layout of the A-scan, B-scan and T-scan views.
constexpr std::uint32_t abViewLayout = 20;

// Clears a flag on every way out of a scope.
class ABViewFlagScope {
public:
    explicit ABViewFlagScope(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~ABViewFlagScope() { m_flag = false; }
    ABViewFlagScope(const ABViewFlagScope&) = delete;
    ABViewFlagScope& operator=(const ABViewFlagScope&) = delete;

private:
    bool& m_flag;
};

// Takes the ties off the closing sphere: own ← partner's setting, each on
// its own; nothing for a partner that is not there.
template <std::size_t N> void untie(ZENTVQSphere& sphere, ZENTVQSphere* partner, const ABViewTie (&ties)[N])
{
    if (partner == nullptr || partner->getNegotiator() == nullptr) {
        return;
    }
    ZENTVQSphere::MirrorPartners partners(1);
    partners[0] = partner->getNegotiator();
    ZENTSequence<std::int32_t> indices(1);
    for (const ABViewTie& tie : ties) {
        indices[0] = tie.partner;
        sphere.unmirrorSettings(tie.own, 1, partners, indices);
    }
}

} // namespace

void ZENTVQInstanceSphere::setTScanABView(bool showABScans)
{
    ZENTWaitCursor waitCursor;
    ZENTVQControlRR::Lock renderLock;
    if (showABScans) {
        enterTScanABView();
    } else {
        leaveTScanABView();
    }
}

void ZENTVQInstanceSphere::tellViewNeedsASet()
{
    new ZENTDeferredMessageBox<ZENTVQControlRR::Lock>(ZENTMessageBox::styleInformation,
        getMessageBoxTextOr("TScanABViewWithoutSets",
            u"The A/B/T view shows the A-scans and B-scans of a C-scan set, and this T-scan has none yet: add a "
            u"C-scan or ABC-scan file with Add on the T-Scan tab first."));
}

void ZENTVQInstanceSphere::enterTScanABView()
{
    const std::int32_t instance = getInstanceSphereIndex();
    {
        // Nothing is drawn while the spheres come; the main window shows
        // again on every way out.
        ZENTVQHiddenGizmoScope hidden(getMainWindow());
        m_tScanABView = true;
        auto* tScan = dynamic_cast<ZENTVQTScanSphere*>(getSphere(kindTScan, 0));
        ZENTGenericDataStore* store = nullptr;
        try {
            if (tScan == nullptr) {
                throw new ZENTExceptionVQTScanSphereNoValidIndex; // no T-scan, no focused set
            }
            store = tScan->getFocusGenericDataStore();
        } catch (ZENTExceptionVQTScanSphereNoValidIndex* e) {
            delete e;
            // The T-scan's A/B choice goes back, and the operator reads why
            // once the choice is over.
            m_poster.post(ZENTVQSetting(instance, indexTScanSelectViewABScans, unitMessage, false));
            m_tScanABView = false;
            s_tScanABViewActive = false;
            tellViewNeedsASet();
            return;
        }
        setDataSource(store);
        s_tScanABViewActive = true;
        proposeSetting(ZENTVQSetting(instance, indexNumberArrayElementsMirror, unitElements,
            std::uint32_t(store != nullptr ? store->getAScansPerBScan() - 1 : 0)));

        if (m_selectedKind >= std::int32_t(numberOfSphereKinds)) {
            throw new ZENTVQExceptionInstanceSphereUnsupportedSphereIndex;
        }
        if (m_selectedKind >= 0) {
            if (ZENTVQButtonSuggester* tab = findSphereTab(std::uint32_t(m_selectedKind))) {
                tab->setIsDown(false);
            }
            proposeMessage(sphereKinds[m_selectedKind].selectSetting, false);
        }
        {
            ABViewFlagScope fixed(m_fixedAScanWindow);
            proposeMessage(sphereKinds[kindAScan].addSetting, true);
        }
        {
            ABViewFlagScope fixed(m_fixedBScanWindow);
            proposeMessage(sphereKinds[kindBScan].addSetting, true);
        }
        proposeMessage(sphereKinds[kindGates].addSetting, true);

        if (auto* bScan = dynamic_cast<ZENTVQBScanSphere*>(getSphere(kindBScan, 0))) {
            bScan->syncSettingsWithScanSize(1);
        }
        const ZENTString section("FixedWindowLayouts");
        if (ZENTVQChildWindow* window = tScan->getChildWindow(0)) {
            window->setLocationFromINI(section, ZENTString("ABTLayoutTScan"));
        }
        placeColourBar(ZENTString("ABTLayoutColourMap0"));
        for (std::uint32_t kind : { kindAScan, kindBScan }) {
            if (ZENTVQSphere* sphere = getSphere(kind, 0)) {
                sphere->applyWindowLayout(abViewLayout);
            }
        }
        arrangeSphereTabs();
        if (ZENTVQControlDialog* tabs = getSecondaryDialog()) {
            tabs->setIsVisible(true);
        }
    }
    if (ZENTVQMainWindow* window = getMainWindow()) {
        window->repaint(ZENTPaintEvent(true, true, false));
    }
    proposeMessage(sphereKinds[kindAScan].selectSetting, true);
    proposeMessage(indexTScanIsGateModeActive, true);
}

void ZENTVQInstanceSphere::leaveTScanABView()
{
    m_tScanABView = false;
    ABViewFlagScope leaving(m_leavingTScanABView);
    s_tScanABViewActive = false;
    proposeMessage(indexTScanIsGateModeActive, false);
    if (getSphere(kindAScan, 0) != nullptr) {
        proposeMessage(sphereKinds[kindAScan].selectSetting, true);
    }
    // A companion whose builder failed is not there to close.
    for (const auto& [kind, close] : { std::pair(kindAScan, indexCloseAScanSphere),
             std::pair(kindBScan, indexCloseBScanSphere), std::pair(kindGates, indexCloseGatesSphere) }) {
        if (getSphere(kind, 0) != nullptr) {
            proposeMessage(close, true);
        }
    }
    proposeMessage(sphereKinds[kindTScan].selectSetting, true);

    arrangeSphereTabs();
    const ZENTString section("FixedWindowLayouts");
    if (ZENTVQSphere* tScan = getSphere(kindTScan, 0)) {
        if (ZENTVQChildWindow* window = tScan->getChildWindow(0)) {
            window->setLocationFromINI(section, ZENTString("TScanLayoutTScan"));
        }
    }
    placeColourBar(ZENTString("TScanLayoutColourMap0"));
    if (ZENTVQControlDialog* tabs = getSecondaryDialog()) {
        tabs->repaint(ZENTPaintEvent(true, true, true));
    }
}

void ZENTVQInstanceSphere::placeColourBar(const ZENTString& key)
{
    ZENTVQSphere* colourMap = getSphere(kindColourMap, 0);
    if (colourMap == nullptr) {
        return;
    }
    if (ZENTVQChildWindow* window = colourMap->getViewWindow(0)) {
        window->setLocationFromINI(ZENTString("FixedWindowLayouts"), key);
        colourMap->viewWindowPlaced(0);
    }
}

void ZENTVQInstanceSphere::focusCScanSet(std::uint32_t index)
{
    if (m_universalDataStore == nullptr || m_universalDataStore->getNumberOfGenericDataStores() == 0) {
        return;
    }
    ZENTVQControlRR::Lock renderLock;
    // Asking the store for a set beyond its count would make room for it.
    ZENTGenericDataStore* set = nullptr;
    if (index < m_universalDataStore->getNumberOfGenericDataStores()) {
        set = m_universalDataStore->getGenericDataStore(index);
    }
    if (auto* aScan = dynamic_cast<ZENTVQAScanSphere*>(getSphere(kindAScan, 0))) {
        aScan->setAScanDataSource(set);
    }
    if (auto* bScan = dynamic_cast<ZENTVQBScanSphere*>(getSphere(kindBScan, 0))) {
        bScan->setBScanDataSource(set);
    }
}

// Only a sphere of the kind's class was tied by its builder.

void ZENTVQInstanceSphere::unmirrorAScanSphere(std::uint32_t i)
{
    auto* aScan = dynamic_cast<ZENTVQAScanSphere*>(getSphere(kindAScan, i));
    if (aScan != nullptr) {
        untie(*aScan, getSphere(kindShared, 0), ZENTVQInstanceMirrorTables::aScanSharedMirrors);
    }
}

void ZENTVQInstanceSphere::unmirrorBScanSphere(std::uint32_t i)
{
    auto* bScan = dynamic_cast<ZENTVQBScanSphere*>(getSphere(kindBScan, i));
    if (bScan == nullptr) {
        return;
    }
    ZENTVQSphere* shared = getSphere(kindShared, 0);
    untie(*bScan, shared, ZENTVQInstanceMirrorTables::bScanSharedMirrors);
    if (shared != nullptr && shared->getNegotiator() != nullptr) {
        for (std::int32_t k = 0; k < optionTiesPerSlot; ++k) {
            const std::int32_t own = bScanFirstOptionTie + k;
            const std::int32_t partner = sharedFirstOptionTie + k;
            const ABViewTie option[] = { { own, partner }, { own + bScanToMaximum, partner + sharedToMaximum },
                { own + bScanToMinimum, partner + sharedToMinimum } };
            untie(*bScan, shared, option);
        }
    }
    untie(*bScan, getSphere(kindColourMap, 0), ZENTVQInstanceMirrorTables::bScanColourMapMirrors);
    const ABViewTie gates[] = { bScanGatesTie };
    untie(*bScan, getSphere(kindGates, 0), gates);
}

void ZENTVQInstanceSphere::unmirrorGatesSphere(std::uint32_t i)
{
    auto* gates = dynamic_cast<ZENTVQGatesSphere*>(getSphere(kindGates, i));
    if (gates == nullptr) {
        return;
    }
    untie(*gates, getSphere(kindShared, 0), ZENTVQInstanceMirrorTables::gatesSharedMirrors);
    const ABViewTie tScan[] = { gatesTScanTie };
    untie(*gates, getSphere(kindTScan, 0), tScan);
}
