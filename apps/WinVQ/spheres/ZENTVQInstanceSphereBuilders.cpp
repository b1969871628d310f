// The sphere builders: one common sequence (buildSphere) that creates a
// sphere by its kind's class name, wires it, initialises it, ties its
// mirrors, enters it in the instance's lists, gives it a tab button and
// lets it suggest all its settings; and one builder per kind, which adds
// that kind's own steps. The steps of the individual kinds (their data,
// their view places, their mirrored settings) come with those spheres.
#include "ZENTVQInstanceSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTVQAScanControl.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQEvaluationSphere.h"
#include "ZENTVQGatesSphere.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQSharedSphere.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQTCGSphere.h"
#include "ZENTVQUniversalDataStore.h"

#include <algorithm>
#include <memory>

namespace {

// A sphere made by the class name of its kind.
ZENTVQSphere* createSphere(const char* className)
{
    ZENTObject* object = nullptr;
    {
        ZENTCriticalSectionLock lock(globalClassFactoryLock.get());
        object = ZENTClassFactoryDetail::findAndCreate(globalClassFactory, className);
    }
    auto* sphere = dynamic_cast<ZENTVQSphere*>(object);
    if (sphere == nullptr) {
        delete object;
        throw new ZENTExceptionClassFactoryInvalidClass;
    }
    return sphere;
}

} // namespace

void ZENTVQInstanceSphere::mirrorWithFirstOf(
    ZENTVQSphere& sphere, std::int32_t index, std::uint32_t partnerKind, std::int32_t partnerIndex)
{
    ZENTVQSphere* partner = partnerKind == kindInstance ? this : getSphere(partnerKind, 0);
    if (partner == nullptr || partner->getNegotiator() == nullptr) {
        return; // an optional partner that is not there
    }
    ZENTVQSphere::MirrorPartners partners(1);
    partners[0] = partner->getNegotiator();
    ZENTSequence<std::int32_t> partnerIndices(1);
    partnerIndices[0] = partnerIndex;
    sphere.mirrorSettings(index, 1, partners, partnerIndices);
}

void ZENTVQInstanceSphere::removeSphere(std::uint32_t kind, ZENTVQSphere* sphere)
{
    std::vector<ZENTVQSphere*>& list = m_spheres[kind];
    for (std::size_t i = 0; i < list.size() && i < m_sphereCounts[kind]; ++i) {
        if (list[i] == sphere) {
            list[i] = nullptr;
            // Only the last entry can be the one just entered.
            if (i + 1 == m_sphereCounts[kind]) {
                --m_sphereCounts[kind];
                list.resize(m_sphereCounts[kind]);
            }
            break;
        }
    }
    if (m_selectedKind == std::int32_t(kind) && getSphere(kind, std::uint32_t(m_selectedIndex)) == nullptr) {
        m_selectedKind = -1;
        m_selectedIndex = -1;
    }
}

void ZENTVQInstanceSphere::buildSphere(std::uint32_t kind, bool isLateAddition, const BuildSteps& steps)
{
    const SphereKind& description = sphereKinds[kind];
    ZENTVQSphere* sphere = nullptr;
    bool entered = false;
    ZENTVQButtonSuggester* tab = nullptr;
    auto enter = [&] {
        m_selectedKind = std::int32_t(kind);
        m_selectedIndex = std::int32_t(m_sphereCounts[kind]);
        m_spheres[kind].resize(m_sphereCounts[kind] + 1);
        m_spheres[kind][m_sphereCounts[kind]] = sphere;
        ++m_sphereCounts[kind];
        entered = true;
    };
    keepSphereHooks(kind, steps);
    try {
        // 1. A late addition takes the selected sphere's dialog away first.
        if (isLateAddition && m_selectedKind >= 0) {
            ZENTVQControlRR::Lock renderLock;
            if (ZENTVQSphere* selected = getSphere(std::uint32_t(m_selectedKind), std::uint32_t(m_selectedIndex))) {
                selected->removeControlDialog();
            }
        }
        // 2 to 6.
        sphere = createSphere(description.className);
        sphere->setMainWindow(getMainWindow());
        if (steps.giveData) {
            steps.giveData(*sphere);
        }
        sphere->setMasterState(m_masterState);
        sphere->setInstanceSphereIndex(getInstanceSphereIndex());
        if (steps.prepare) {
            steps.prepare(*sphere);
        }
        if (isLateAddition) {
            sphere->setBuildFlag(true);
        }
        // 7 to 10 (some kinds are entered right after their init, before
        // their negotiator is appended).
        sphere->init();
        if (steps.enterRightAfterInit) {
            enter();
        }
        if (sphere->getNegotiator() != nullptr) {
            const std::uint32_t n = m_negotiators.getSize();
            m_negotiators.setSize(n + 1);
            m_negotiators[n] = sphere->getNegotiator();
        }
        if (steps.mirror) {
            steps.mirror(*sphere);
        }
        if (!entered) {
            enter();
        }
        if (steps.afterEnter) {
            steps.afterEnter(*sphere);
        }
        // 11 to 13: the tab button, unless the entry is left out.
        if (ZENTVQControlDialog* tabs = getSecondaryDialog()) {
            tabs->createButton(description.selectSetting, m_tabButtonSize,
                m_dialogEntries->getEntry(ZENTString(description.tabEntry)), true, false, true, 0, 0, &tab, false);
            if (isLateAddition) {
                tabs->setIsVisible(true);
            }
            if (tab != nullptr) {
                getNegotiator()->addSuggester(static_cast<ZENTVQStateGUISuggester*>(tab));
            }
        }
        // 14 to 16.
        if (steps.beforeSuggestAll) {
            steps.beforeSuggestAll(*sphere);
        }
        sphere->suggestAllSettings();
        if (isLateAddition) {
            sphere->setBuildFlag(false);
        }
        if (steps.addsMouseListener && sphere->getNumberOfChildWindows() > 0 && sphere->getNumberOfControls(0) > 0) {
            ZENTControl* view = sphere->getControl(0, 0);
            if (!steps.isScanView || steps.isScanView(view)) {
                ScanControlMouseListener& listener = m_mouseListeners.at(kind);
                listener.setViewNumber(std::int32_t(kind));
                view->addMouseListener(&listener);
            }
        }
    } catch (ZENTException* e) {
        e->showInternalErrorBox();
        delete e;
        if (sphere == nullptr) {
            return;
        }
        // Nothing half built stays: the sphere, its tab and its negotiator
        // leave the instance again.
        if (tab != nullptr) {
            getSecondaryDialog()->removeControl(tab); // its connections go with it
        }
        const std::uint32_t n = m_negotiators.getSize();
        if (n > 0 && sphere->getNegotiator() != nullptr && m_negotiators[n - 1] == sphere->getNegotiator()) {
            m_negotiators.setSize(n - 1);
        }
        if (entered) {
            removeSphere(kind, sphere);
        }
        ZENTVQControlRR::Lock renderLock;
        delete sphere;
    }
}

namespace {

// The steps of a sphere whose first view may sit at a fixed place (the
// A-scan and B-scan views beside a T-scan): the place when the flag is set,
// and the instance's listener on the view.
ZENTVQInstanceSphere::BuildSteps fixedViewSteps(const bool& fixed, const ZENTPoint2& location, const ZENTSize2& size)
{
    ZENTVQInstanceSphere::BuildSteps steps;
    steps.prepare = [&fixed, &location, &size](ZENTVQSphere& sphere) {
        if (fixed) {
            sphere.setViewLocation(location);
            sphere.setViewSize(size);
        }
    };
    steps.addsMouseListener = true;
    return steps;
}

// A sphere's own setting tied to a setting of a partner sphere.
struct MirrorPair {
    std::int32_t own;
    std::int32_t partner;
};

// The A-scan settings that follow the shared ones (the maximum of the
// A-scan delay follows the maximum of the shared probe delay).
constexpr MirrorPair aScanSharedMirrors[] = {
    { 2431, 170 }, // OnlineState
    { 2432, 171 }, // ApplicationState
    { 2433, 172 }, // Gain
    { 2434, 173 }, // Range
    { 2435, 174 }, // DefaultMaterialVelocity
    { 2436, 175 }, // Delay
    { 2437, 176 }, // Rectification
    { 2438, 177 }, // RepetitionRate
    { 2444, 178 }, // BScanIndex
    { 2443, 28 }, // AScanIndex
    { 2475, 1648 }, // maximum of AScanIndex
    { 2446, 783 }, // SuggestAllInProgress, SharedSuggestAllInProgress
    { 2468, 1621 }, // maximum of Delay, maximum of ProbeDelay
    { 2439, 4 }, // SampleFrequency
    { 2440, 1 }, // ProbeDelay
};

// The gates settings that follow the shared ones.
constexpr MirrorPair gatesSharedMirrors[] = {
    { 2600, 174 }, // DefaultMaterialVelocity
    { 2594, 23 }, // DitchAScanData
    { 2595, 171 }, // ApplicationState
    { 2596, 179 }, // VWGActive
    { 2601, 4 }, // SampleFrequency
    { 2604, 173 }, // Range
    { 2603, 176 }, // Rectification
    { 2602, 175 }, // Delay
    { 2606, 783 }, // SuggestAllInProgress, SharedSuggestAllInProgress
    { 2607, 784 }, // ScheduleReGate
    { 2608, 785 }, // SoftwareGating
};

// The evaluation settings that follow the shared ones.
constexpr MirrorPair evaluationSharedMirrors[] = {
    { 70448, 171 }, // ApplicationState
    { 70480, 783 }, // SuggestAllInProgress, SharedSuggestAllInProgress
};

// The evaluation settings that follow the instance's own.
constexpr MirrorPair evaluationInstanceMirrors[] = {
    { 70478, 69974 }, // SaveDefectScan
    { 70474, 69973 }, // ActiveDefectDrop
};

} // namespace

void ZENTVQInstanceSphere::addAScanSphere(bool isLateAddition)
{
    BuildSteps steps = fixedViewSteps(m_fixedAScanWindow, m_fixedAScanLocation, m_fixedAScanSize);
    steps.giveData = [this](ZENTVQSphere& sphere) {
        if (auto* aScan = dynamic_cast<ZENTVQAScanSphere*>(&sphere)) {
            aScan->setAScanDataSource(m_dataSource);
        }
    };
    // Only a sphere of the kind's class has the settings to tie.
    steps.mirror = [this](ZENTVQSphere& sphere) {
        if (dynamic_cast<ZENTVQAScanSphere*>(&sphere) == nullptr) {
            return;
        }
        for (const MirrorPair& pair : aScanSharedMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindShared, pair.partner);
        }
    };
    steps.isScanView = [](ZENTControl* view) { return dynamic_cast<ZENTVQAScanControl*>(view) != nullptr; };
    steps.takeDataSource = [](ZENTVQSphere& sphere, ZENTGenericDataSource* source) {
        if (auto* aScan = dynamic_cast<ZENTVQAScanSphere*>(&sphere)) {
            aScan->setAScanDataSource(source);
        }
    };
    buildSphere(kindAScan, isLateAddition, steps);
}

void ZENTVQInstanceSphere::addBScanSphere(bool isLateAddition)
{
    buildSphere(kindBScan, isLateAddition, fixedViewSteps(m_fixedBScanWindow, m_fixedBScanLocation, m_fixedBScanSize));
}

void ZENTVQInstanceSphere::addCScanSphere()
{
    BuildSteps steps;
    steps.addsMouseListener = true;
    buildSphere(kindCScan, false, steps);
}

void ZENTVQInstanceSphere::addGatesSphere(bool isLateAddition)
{
    BuildSteps steps;
    steps.prepare = [this, isLateAddition](ZENTVQSphere& sphere) {
        // The gates draw over the first A-scan sphere's view.
        if (ZENTVQSphere* aScan = getSphere(kindAScan, 0)) {
            sphere.shareFirstViewOf(*aScan);
        }
        if (auto* gates = dynamic_cast<ZENTVQGatesSphere*>(&sphere)) {
            gates->setGenericDataStore(m_genericDataStore);
            gates->setIsInitialSphere(!isLateAddition);
        }
    };
    steps.mirror = [this](ZENTVQSphere& sphere) {
        auto* gates = dynamic_cast<ZENTVQGatesSphere*>(&sphere);
        if (gates == nullptr) {
            return; // only a sphere of the kind's class has the settings to tie
        }
        // A T-scan set-up gates the stored scan of its first set; a C-scan
        // set-up the live source.
        if (m_universalDataStore == nullptr) {
            gates->setDataSource(m_dataSource);
        } else {
            ZENTGenericDataStore* store = m_universalDataStore->getGenericDataStore(0);
            if (store == nullptr) {
                m_universalDataStore->getGenericDataStoreForWriting(0, &store);
            }
            gates->setGenericDataStore(store);
        }
        for (const MirrorPair& pair : gatesSharedMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindShared, pair.partner);
        }
        mirrorWithFirstOf(sphere, 2599, kindTScan, 24332); // SoftwareGateNow
        mirrorWithFirstOf(sphere, 2609, kindBScan, 2507); // LockToTrigger
    };
    steps.beforeSuggestAll = [](ZENTVQSphere& sphere) {
        if (auto* gates = dynamic_cast<ZENTVQGatesSphere*>(&sphere)) {
            gates->proposeSoftwareGating();
        }
    };
    steps.takeDataSource = [](ZENTVQSphere& sphere, ZENTGenericDataSource* source) {
        if (auto* gates = dynamic_cast<ZENTVQGatesSphere*>(&sphere)) {
            gates->setDataSource(source);
        }
    };
    steps.takeGenericDataStore = [](ZENTVQSphere& sphere, ZENTVQGenericDataStore* store) {
        if (auto* gates = dynamic_cast<ZENTVQGatesSphere*>(&sphere)) {
            gates->setGenericDataStore(store);
        }
    };
    buildSphere(kindGates, isLateAddition, steps);
}

namespace {

// The TCG settings that follow the shared ones.
constexpr MirrorPair tcgSharedMirrors[] = {
    { 23947, 170 }, // OnlineState
    { 23948, 171 }, // ApplicationState
    { 23950, 4 }, // SampleFrequency
    { 23951, 172 }, // Gain
    { 23949, 783 }, // SuggestAllInProgress, SharedSuggestAllInProgress
    { 23953, 173 }, // Range
};

} // namespace

void ZENTVQInstanceSphere::addTCGSphere()
{
    BuildSteps steps;
    steps.giveData = [this](ZENTVQSphere& sphere) {
        if (auto* tcg = dynamic_cast<ZENTVQTCGSphere*>(&sphere)) {
            tcg->setDataSource(m_dataSource);
        }
    };
    // The curve is drawn over the first A-scan sphere's view; without one
    // the sphere shows a view of its own.
    steps.prepare = [this](ZENTVQSphere& sphere) {
        if (ZENTVQSphere* aScan = getSphere(kindAScan, 0)) {
            sphere.shareFirstViewOf(*aScan);
        }
    };
    steps.mirror = [this](ZENTVQSphere& sphere) {
        if (dynamic_cast<ZENTVQTCGSphere*>(&sphere) == nullptr) {
            return; // only a sphere of the kind's class has the settings to tie
        }
        for (const MirrorPair& pair : tcgSharedMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindShared, pair.partner);
        }
    };
    steps.takeDataSource = [](ZENTVQSphere& sphere, ZENTGenericDataSource* source) {
        if (auto* tcg = dynamic_cast<ZENTVQTCGSphere*>(&sphere)) {
            tcg->setDataSource(source);
        }
    };
    buildSphere(kindTCG, false, steps);
}

namespace {

// The instance's own settings that follow the shared sphere's: own index,
// shared index.
struct SharedMirror {
    std::int32_t own;
    std::int32_t shared;
};
constexpr SharedMirror sharedMirrors[] = {
    { 69966, 783 }, // SuggestAllInProgress, SharedSuggestAllInProgress
    { 69967, 784 }, // ScheduleReGate
    { 69971, 4 }, // SampleFrequency
    { 69972, 41 }, // NumberArrayElements
    { 69983, 172 }, // Gain
    { 69984, 29 }, // Freeze
    { 69985, 15 }, // WaterPump
    { 69987, 792 }, // PersistArm
    { 69988, 810 }, // LastSettingsFileInfo
    { 69986, 808 }, // PrintSettings
};

} // namespace

void ZENTVQInstanceSphere::addSharedSphere()
{
    BuildSteps steps;
    steps.giveData = [this](ZENTVQSphere& sphere) {
        if (auto* shared = dynamic_cast<ZENTVQSharedSphere*>(&sphere)) {
            shared->setDataSource(m_dataSource);
            shared->setInstanceSphere(this);
        }
    };
    // Here the instance follows the new sphere, not the other way round:
    // the instance's state takes the shared values.
    steps.mirror = [this](ZENTVQSphere& sphere) {
        MirrorPartners partners(1);
        partners[0] = sphere.getNegotiator();
        ZENTSequence<std::int32_t> partnerIndices(1);
        for (const SharedMirror& mirror : sharedMirrors) {
            partnerIndices[0] = mirror.shared;
            mirrorSettings(mirror.own, 1, partners, partnerIndices);
        }
    };
    buildSphere(kindShared, false, steps);
}

void ZENTVQInstanceSphere::addTScanSphere()
{
    buildSphere(kindTScan, false, BuildSteps());
}

void ZENTVQInstanceSphere::addColourMapSphere()
{
    buildSphere(kindColourMap, false, BuildSteps());
}

void ZENTVQInstanceSphere::addWizardSphere()
{
    BuildSteps steps;
    steps.enterRightAfterInit = true;
    buildSphere(kindWizard, false, steps);
}

void ZENTVQInstanceSphere::add3DSphere()
{
    // The 3D sphere works on the wizard's selection: without a wizard
    // sphere there is nothing for it to use.
    if (getSphere(kindWizard, 0) == nullptr) {
        return;
    }
    BuildSteps steps;
    steps.enterRightAfterInit = true;
    buildSphere(kind3D, false, steps);
}

void ZENTVQInstanceSphere::addEvaluationSphere()
{
    BuildSteps steps;
    steps.prepare = [this](ZENTVQSphere& sphere) {
        if (auto* evaluation = dynamic_cast<ZENTVQEvaluationSphere*>(&sphere)) {
            evaluation->setInstanceSphere(this);
        }
    };
    steps.enterRightAfterInit = true;
    steps.mirror = [this](ZENTVQSphere& sphere) {
        if (dynamic_cast<ZENTVQEvaluationSphere*>(&sphere) == nullptr) {
            return; // only a sphere of the kind's class has the settings to tie
        }
        // Without a shared sphere (its builder failed) only the instance's
        // mirrors are tied.
        for (const MirrorPair& pair : evaluationSharedMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindShared, pair.partner);
        }
        for (const MirrorPair& pair : evaluationInstanceMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindInstance, pair.partner);
        }
    };
    buildSphere(kindEvaluation, false, steps);
}

void ZENTVQInstanceSphere::arrangeSphereTabs()
{
    ZENTVQControlDialog* tabs = getSecondaryDialog();
    if (tabs == nullptr) {
        return;
    }
    // Each tab keeps its size; they are laid out again side by side in the
    // order of the tab entries.
    std::int32_t x = 0;
    for (std::uint32_t kind : tabOrder) {
        if (ZENTVQButtonSuggester* tab = findSphereTab(kind)) {
            tab->setPosition(ZENTPoint2(x, 0));
            x += tab->getSize().getdX();
        }
    }
    tabs->repaint(ZENTPaintEvent(false, true, false));
}
