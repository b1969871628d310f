// The sphere builders: one common sequence (buildSphere) that creates a
// sphere by its kind's class name, wires it, initialises it, ties its
// mirrors, enters it in the instance's lists, gives it a tab button and
// lets it suggest all its settings; and one builder per kind, which adds
// that kind's own steps. The steps of the individual kinds (their data,
// their view places, their mirrored settings) come with those spheres.
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQInstanceSphereMirrorTables.h"

#include "ZENTClassFactory.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQ3DSphere.h"
#include "ZENTVQAScanControl.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQBScanControl.h"
#include "ZENTVQBScanSphere.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQColourMapSphere.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQEvaluationSphere.h"
#include "ZENTVQGatesSphere.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceTabDialog.h"
#include "ZENTVQSharedSphere.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQTCGSphere.h"
#include "ZENTVQTScanSphere.h"
#include "ZENTVQUniversalDataStore.h"
#include "ZENTVQWizardSphere.h"

#include <algorithm>
#include <memory>

using namespace ZENTVQInstanceMirrorTables;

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

// What the operator reads when a second A-scan view is asked for.
constexpr char secondAScanSphereText[]
    = "This set-up shows its A-scan already. A second A-scan view cannot be added to the same set-up.";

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
    // A second A-scan sphere would hold the same settings of this instance
    // as a first one of the class and be tied to the same shared settings:
    // every setting it offers reaches the same setting of the first sphere
    // within one mediation, which the mediator refuses, so nothing of it
    // could be committed. It is refused before anything (the selected
    // sphere's dialog included) is touched. A first sphere of the kind that
    // is not of the class ties nothing, and the list takes a second one.
    if (dynamic_cast<ZENTVQAScanSphere*>(getSphere(kindAScan, 0)) != nullptr) {
        ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
        box->show(ZENTMessageBox::styleExclamation, ZENTString(secondAScanSphereText));
        return;
    }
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

namespace {

// The B-scan's colour-map options (CMOScheme00 to CMOMeanCoord00) follow
// the shared slot 00; values, maximums and minimums.
constexpr std::int32_t bScanFirstColourMapOption = 2499;
constexpr std::int32_t sharedFirstColourMapOption = 187;
constexpr std::int32_t colourMapOptionsPerSlot = 6;
constexpr std::int32_t bScanMinimumOffset = 38;
constexpr std::int32_t bScanMaximumOffset = 76;
// The shared block's distances from a value to its minimum and maximum.
constexpr std::int32_t sharedValueToMinimum = 810;
constexpr std::int32_t sharedValueToMaximum = 1620;

} // namespace

void ZENTVQInstanceSphere::addBScanSphere(bool isLateAddition)
{
    BuildSteps steps = fixedViewSteps(m_fixedBScanWindow, m_fixedBScanLocation, m_fixedBScanSize);
    steps.giveData = [this](ZENTVQSphere& sphere) {
        if (auto* bScan = dynamic_cast<ZENTVQBScanSphere*>(&sphere)) {
            bScan->setBScanDataSource(m_dataSource);
        }
    };
    steps.mirror = [this](ZENTVQSphere& sphere) {
        if (dynamic_cast<ZENTVQBScanSphere*>(&sphere) == nullptr) {
            return; // only a sphere of the kind's class has the settings to tie
        }
        for (const MirrorPair& pair : bScanSharedMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindShared, pair.partner);
        }
        for (std::int32_t j = 0; j < colourMapOptionsPerSlot; ++j) {
            const std::int32_t own = bScanFirstColourMapOption + j;
            const std::int32_t shared = sharedFirstColourMapOption + j;
            mirrorWithFirstOf(sphere, own, kindShared, shared);
            mirrorWithFirstOf(sphere, own + bScanMaximumOffset, kindShared, shared + sharedValueToMaximum);
            mirrorWithFirstOf(sphere, own + bScanMinimumOffset, kindShared, shared + sharedValueToMinimum);
        }
        // The range's maximum follows the A-scan's, which the repetition
        // rate limits (none without an A-scan sphere).
        mirrorWithFirstOf(sphere, 2558, kindAScan, 2466);
        for (const MirrorPair& pair : bScanColourMapMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindColourMap, pair.partner);
        }
        mirrorWithFirstOf(sphere, 2507, kindGates, 2609); // LockToTrigger
    };
    steps.isScanView = [](ZENTControl* view) { return dynamic_cast<ZENTVQBScanControl*>(view) != nullptr; };
    steps.takeDataSource = [](ZENTVQSphere& sphere, ZENTGenericDataSource* source) {
        if (auto* bScan = dynamic_cast<ZENTVQBScanSphere*>(&sphere)) {
            bScan->setBScanDataSource(source);
        }
    };
    buildSphere(kindBScan, isLateAddition, steps);
}

namespace {

// The C-scan settings that follow the shared ones. The C-scan keeps its
// own names for some (Height, PrintToFile, Print, AspectRatio); 3222 and
// 3223 share the name "Print All" and are told apart by index.
constexpr MirrorPair cScanSharedMirrors[] = {
    { 2974, 31 }, // ElPchRt
    { 2975, 32 }, // FirstTransducerLine
    { 2993, 33 }, // Device
    { 2999, 34 }, // ConfigIniFile
    { 2994, 35 }, // LdIni
    { 2996, 36 }, // NormalisationScan
    { 2997, 37 }, // CropOnStop
    { 3012, 28 }, // AScanIndex
    { 17000, 1648 }, // maximum of AScanIndex
    { 3011, 178 }, // BScanIndex
    { 3008, 181 }, // ColourMapView
    { 3021, 182 }, // AutoSetColourMap
    { 3022, 184 }, // CreateHistogram
    { 3023, 186 }, // CMSCP
    { 2969, 170 }, // OnlineState
    { 2970, 171 }, // ApplicationState
    { 2972, 24 }, // Height, CScanHeight
    { 3266, 791 }, // UnitDomain
    { 2983, 793 }, // QuickNorm
    { 2984, 794 }, // QuickNormDateIndex
    { 2985, 795 }, // QuickNormDelay
    { 2986, 21 }, // Normalise
    { 3220, 803 }, // PrintToFile, PrintScanToFile
    { 3221, 804 }, // Print, PrintScan
    { 3222, 805 }, // PrintAllScans
    { 3223, 806 }, // PrintActualSize
    { 3224, 807 }, // AspectRatio, PrintAspectRatio
    { 2988, 800 }, // Merge
    { 2989, 801 }, // ImportNew
    { 2990, 802 }, // Export
    { 2965, 180 }, // CScanState
    { 3216, 782 }, // ButtonRequestsAbort
    { 9938, 783 }, // SuggestAllInProgress, SharedSuggestAllInProgress
    { 3009, 183 }, // ColourMapAutoReset
    { 3010, 20 }, // NormalisationReset
    { 3217, 26 }, // NormalisationParameters
    { 3000, 792 }, // PersistArm
};

// The C-scan's 32 colour-map option slots (six settings each) follow the
// shared slots 32 to 63; values, minimums and maximums alike.
constexpr std::int32_t cScanFirstColourMapOption = 3024;
constexpr std::int32_t cScanLastColourMapOption = 3215;
constexpr std::int32_t cScanToSharedColourMapOption = -2645;
constexpr std::int32_t cScanMinimumOffset = 6994;
constexpr std::int32_t cScanMaximumOffset = 13988;
constexpr std::int32_t sharedMinimumOffset = 810;
constexpr std::int32_t sharedMaximumOffset = 1620;

// The C-scan settings that follow the evaluation sphere's tools. 3245 and
// 3254 share one name and are told apart by index.
constexpr MirrorPair cScanEvaluationMirrors[] = {
    { 3232, 70445 }, // ZoomImageScanControlParameters
    { 3233, 70446 }, // ZoomImageScanControlSideSampleLength
    { 3243, 70435 }, // EvaluationToolTypeIndex, ToolTypeIndex
    { 3235, 70429 }, // EvaluationDrawingEnabled, DrawingEnabled
    { 3236, 70430 }, // EvaluationToolTipEnabled, ToolTipEnabled
    { 3237, 70431 }, // EvaluationToolTipFloating, ToolTipFloating
    { 3238, 70432 }, // EvaluationToolTipColourIndex, ToolTipColourIndex
    { 3239, 70433 }, // EvaluationCrossHairEnabled, CrossHairEnabled
    { 3240, 70434 }, // EvaluationCrossHairColourIndex, CrossHairColourIndex
    { 3244, 70439 }, // EvaluationSelectedDefectPrimitiveVerboseString, SelectedDefectPrimitiveVerboseString
    { 3254, 70456 }, // EvaluationSelectedDefectPrimitiveAnnotationString
    { 3245, 70440 }, // SelectedDefectPrimitiveAnnotationString
    { 3246, 70441 }, // EvaluationDeletePrimitiveEnabled, DeletePrimitiveEnabled
    { 3251, 70444 }, // EvaluationDeleteAllPrimitives, DeleteAllPrimitives
    { 3268, 70447 }, // EvaluationDefectPrimitiveColourIndex, DefectPrimitiveColourIndex
    { 3241, 70436 }, // EvaluationVerboseEnabled
    { 3242, 70438 }, // EvaluationLabelColourIndex, LabelColourIndex
    { 3234, 70455 }, // DefectPrimitiveHistogramParameters
    { 3255, 70457 }, // AcceptanceThresholdReferenceAmplitude
    { 3256, 70458 }, // AcceptanceThresholdDeltaAmplitude
    { 3257, 70459 }, // AcceptanceThresholdReferenceTimeOfFlight
    { 3258, 70460 }, // AcceptanceThresholdDeltaTimeOfFlight
    { 3259, 70463 }, // SNRMultipier
    { 3260, 70461 }, // AcceptanceThresholdMaskStatus
    { 3261, 70462 }, // AcceptanceThresholdMaskColour
    { 3262, 70464 }, // UpdateDefectStats
    { 3263, 70466 }, // ActiveImageScan
    { 3264, 70469 }, // GenRect
    { 3265, 70474 }, // ActiveDefectDrop
    { 3247, 70449 }, // GeneratePresetSize
    { 3248, 70450 }, // GenPresetDefect
    { 3249, 70451 }, // PresetSizeW
    { 3250, 70452 }, // PresetSizeH
    { 9928, 70479 }, // SaveDefPs
};

// The colour map's look-up table and focus ranges (the colour-map builder
// ties them when the colour-map sphere comes after the C-scan sphere).
constexpr MirrorPair cScanColourMapMirrors[] = {
    { 3227, 68026 }, // pLUT
    { 3228, 68027 }, // FocusDataMinAmp
    { 3229, 68028 }, // FocusDataMaxAmp
    { 3230, 68029 }, // FocusDataMinToF
    { 3231, 68030 }, // FocusDataMaxToF
};

constexpr MirrorPair cScanGatesMirrors[] = {
    { 2976, 2610 }, // MaxPeakOverwrite
    { 9929, 2611 }, // DeactGateIndex
    { 3225, 2612 }, // RegateCount
};

constexpr MirrorPair cScanBScanMirrors[] = {
    { 3005, 2488 }, // PanV
    { 3003, 2490 }, // Zoom
    { 9935, 2514 }, // IsArbitraryMode
    { 9936, 2515 }, // StartCoord
    { 9937, 2516 }, // EndCoord
};

// The instance mode of a loaded C-scan file.
constexpr std::int32_t modeLoadedCScan = 2;

constexpr MirrorPair cScanInstanceMirrors[] = {
    { 3226, 69965 }, // SelectEvaluationSphere
};

} // namespace

void ZENTVQInstanceSphere::addCScanSphere()
{
    BuildSteps steps;
    steps.giveData = [this](ZENTVQSphere& sphere) {
        if (auto* cScan = dynamic_cast<ZENTVQCScanSphere*>(&sphere)) {
            cScan->setCScanDataSource(m_dataSource);
            cScan->setDataStore(m_genericDataStore);
            cScan->setInstanceSphere(this);
        }
    };
    steps.prepare = [this](ZENTVQSphere& sphere) {
        if (auto* cScan = dynamic_cast<ZENTVQCScanSphere*>(&sphere); cScan != nullptr && m_mode == modeLoadedCScan) {
            cScan->setIsLoadedScan(true);
        }
    };
    steps.mirror = [this](ZENTVQSphere& sphere) {
        if (dynamic_cast<ZENTVQCScanSphere*>(&sphere) == nullptr) {
            return; // only a sphere of the kind's class has the settings to tie
        }
        for (const MirrorPair& pair : cScanSharedMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindShared, pair.partner);
        }
        for (std::int32_t own = cScanFirstColourMapOption; own <= cScanLastColourMapOption; ++own) {
            const std::int32_t shared = own + cScanToSharedColourMapOption;
            mirrorWithFirstOf(sphere, own, kindShared, shared);
            mirrorWithFirstOf(sphere, own + cScanMaximumOffset, kindShared, shared + sharedMaximumOffset);
            mirrorWithFirstOf(sphere, own + cScanMinimumOffset, kindShared, shared + sharedMinimumOffset);
        }
        // The partners that are not there (at initialisation the colour-map
        // sphere comes later; a B-scan sphere whose builder failed) are
        // passed over.
        for (const MirrorPair& pair : cScanEvaluationMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindEvaluation, pair.partner);
        }
        for (const MirrorPair& pair : cScanColourMapMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindColourMap, pair.partner);
        }
        for (const MirrorPair& pair : cScanGatesMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindGates, pair.partner);
        }
        for (const MirrorPair& pair : cScanBScanMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindBScan, pair.partner);
        }
        for (const MirrorPair& pair : cScanInstanceMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindInstance, pair.partner);
        }
    };
    // The new sphere is the selected one: its tab shows pressed (without
    // firing its signals).
    steps.beforeSuggestAll = [this](ZENTVQSphere& sphere) {
        if (dynamic_cast<ZENTVQCScanSphere*>(&sphere) == nullptr) {
            return;
        }
        if (ZENTVQButtonSuggester* tab = findSphereTab(kindCScan)) {
            tab->setIsDown(true);
        }
    };
    steps.addsMouseListener = true;
    steps.isScanView = [](ZENTControl* view) { return dynamic_cast<ZENTVQCScanControl*>(view) != nullptr; };
    steps.takeDataSource = [](ZENTVQSphere& sphere, ZENTGenericDataSource* source) {
        if (auto* cScan = dynamic_cast<ZENTVQCScanSphere*>(&sphere)) {
            cScan->setCScanDataSource(source);
        }
    };
    steps.takeGenericDataStore = [](ZENTVQSphere& sphere, ZENTVQGenericDataStore* store) {
        if (auto* cScan = dynamic_cast<ZENTVQCScanSphere*>(&sphere)) {
            cScan->setDataStore(store);
        }
    };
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
    BuildSteps steps;
    steps.giveData = [this](ZENTVQSphere& sphere) {
        if (auto* tScan = dynamic_cast<ZENTVQTScanSphere*>(&sphere)) {
            tScan->setUniversalDataStore(m_universalDataStore);
        }
    };
    // Only a sphere of the kind's class has the settings to tie: its look-up
    // table and focus ranges follow the colour map's (68026 to 68030), the
    // rest follows the instance's mirror table once it is entered.
    steps.mirror = [this](ZENTVQSphere& sphere) {
        if (dynamic_cast<ZENTVQTScanSphere*>(&sphere) == nullptr
            || dynamic_cast<ZENTVQColourMapSphere*>(getSphere(kindColourMap, 0)) == nullptr) {
            return;
        }
        constexpr std::int32_t tScanLUT = 24123;
        constexpr std::int32_t colourMapLUT = 68026;
        constexpr std::int32_t lutSettings = 5;
        for (std::int32_t k = 0; k < lutSettings; ++k) {
            mirrorWithFirstOf(sphere, tScanLUT + k, kindColourMap, colourMapLUT + k);
        }
    };
    steps.afterEnter = [this](ZENTVQSphere& sphere) {
        if (dynamic_cast<ZENTVQTScanSphere*>(&sphere) != nullptr) {
            initSphereMirroring(kindTScan, 0, 0);
        }
    };
    steps.initForLoadedScan = [](ZENTVQSphere& sphere) {
        if (auto* tScan = dynamic_cast<ZENTVQTScanSphere*>(&sphere)) {
            tScan->initForLoadedTScan();
        }
    };
    buildSphere(kindTScan, false, steps);
}

namespace {

// The colour-map settings that follow the shared ones.
constexpr MirrorPair colourMapSharedMirrors[] = {
    { 68015, 181 }, // ColourMapView
    { 68016, 182 }, // AutoSetColourMap
    { 68017, 171 }, // ApplicationState
    { 68018, 184 }, // CreateHistogram
    { 68024, 186 }, // CMSCP
    { 68023, 781 }, // DelCMap
    { 68021, 783 }, // SuggestAllInProgress, SharedSuggestAllInProgress
};

// The colour map's copy of all 99 shared colour-map option slots (six
// settings each); values, maximums and minimums.
constexpr std::int32_t colourMapFirstOption = 68062;
constexpr std::int32_t colourMapLastOption = 68655;
constexpr std::int32_t colourMapToSharedOption = -67875;
constexpr std::int32_t colourMapMinimumOffset = 642;
constexpr std::int32_t colourMapMaximumOffset = 1284;

// The look-up table and focus ranges, tied to the same settings of the
// first B-scan, C-scan and T-scan spheres: colour-map index, offset of the
// view sphere's pLUT from 68026.
constexpr std::int32_t colourMapLUTFirst = 68026;
constexpr std::int32_t colourMapLUTSettings = 5;
constexpr std::uint32_t colourMapViewKinds[]
    = { ZENTVQInstanceSphere::kindBScan, ZENTVQInstanceSphere::kindCScan, ZENTVQInstanceSphere::kindTScan };
constexpr std::int32_t colourMapViewLUTFirst[] = { 2509, 3227, 24123 };

constexpr MirrorPair colourMapEvaluationMirrors[] = {
    { 68031, 70445 }, // ZoomImageScanControlParameters
    { 68032, 70446 }, // ZoomImageScanControlSideSampleLength
};

} // namespace

void ZENTVQInstanceSphere::addColourMapSphere()
{
    BuildSteps steps;
    steps.mirror = [this](ZENTVQSphere& sphere) {
        if (dynamic_cast<ZENTVQColourMapSphere*>(&sphere) == nullptr) {
            return; // only a sphere of the kind's class has the settings to tie
        }
        for (const MirrorPair& pair : colourMapSharedMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindShared, pair.partner);
        }
        for (std::int32_t own = colourMapFirstOption; own <= colourMapLastOption; ++own) {
            const std::int32_t shared = own + colourMapToSharedOption;
            mirrorWithFirstOf(sphere, own, kindShared, shared);
            mirrorWithFirstOf(sphere, own + colourMapMaximumOffset, kindShared, shared + sharedValueToMaximum);
            mirrorWithFirstOf(sphere, own + colourMapMinimumOffset, kindShared, shared + sharedValueToMinimum);
        }
        // The view spheres that are there already (none in a T-scan set-up,
        // whose T-scan sphere ties itself to this one later).
        for (std::size_t v = 0; v < std::size(colourMapViewKinds); ++v) {
            for (std::int32_t k = 0; k < colourMapLUTSettings; ++k) {
                mirrorWithFirstOf(sphere, colourMapLUTFirst + k, colourMapViewKinds[v], colourMapViewLUTFirst[v] + k);
            }
        }
        for (const MirrorPair& pair : colourMapEvaluationMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindEvaluation, pair.partner);
        }
    };
    buildSphere(kindColourMap, false, steps);
}

namespace {

// The wizard settings that follow the shared ones.
constexpr MirrorPair wizardSharedMirrors[] = {
    { 70166, 171 }, // ApplicationState
    { 70167, 783 }, // SuggestAllInProgress, SharedSuggestAllInProgress
    { 70189, 21 }, // Normalise
    { 70190, 795 }, // QuickNormDelay
    { 70193, 794 }, // QuickNormDateIndex
};

// The C-scan's positions, always followed.
constexpr MirrorPair wizardCScanPositionMirrors[] = {
    { 70194, 2979 }, // ArmPosition
    { 70195, 2980 }, // ProbePosition
    { 70196, 2981 }, // PartPosition
};

// The C-scan's buttons and configuration settings the wizard drives, while
// the wizard is available; in this order.
constexpr MirrorPair wizardCScanMirrors[] = {
    { 70186, 2966 }, // StateButton
    { 70187, 2967 }, // PauseButton
    { 70191, 2983 }, // Calibrate, QuickNorm
    { 70203, 9930 }, // CScanGoButtonString
    { 70199, 3001 }, // NewINI
    { 70198, 2999 }, // ConfigIniFile
    { 70197, 2994 }, // LdIni
    { 70200, 2998 }, // Load
    { 70204, 2988 }, // Merge
    { 70205, 2989 }, // ImportNew
    { 70206, 2990 }, // Export
    { 70207, 2976 }, // MaxPeakOverwrite
    { 70208, 2977 }, // MaxPeakGateIndex
    { 70201, 2987 }, // MTDirection
    { 70202, 2978 }, // CrawlerRoute
    { 70212, 9931 }, // WizardIsCalib
    { 70185, 9933 }, // 3DIsTestPart
    { 70172, 2982 }, // WizardPartRegionToolString, CScanPartRegionString
};

constexpr MirrorPair wizardCScanDeviceMirror = { 70168, 2993 }; // Device

// While the wizard is available: the water pump and the end of a quick
// normalisation of the shared sphere, the views of the instance.
constexpr MirrorPair wizardAvailableSharedMirrors[] = {
    { 70188, 15 }, // WaterPump
    { 70192, 796 }, // QuickNormComplete
};
constexpr MirrorPair wizardInstanceMirrors[] = {
    { 70214, 69941 }, // View
    { 70215, 69940 }, // ViewBtn
};

} // namespace

void ZENTVQInstanceSphere::addWizardSphere()
{
    BuildSteps steps;
    steps.prepare = [this](ZENTVQSphere& sphere) {
        if (auto* wizard = dynamic_cast<ZENTVQWizardSphere*>(&sphere)) {
            wizard->setInstanceSphere(this);
            wizard->setSharedSphere(dynamic_cast<ZENTVQSharedSphere*>(getSphere(kindShared, 0)));
            wizard->setShapeSelectState(m_wizardSelectState);
        }
    };
    steps.enterRightAfterInit = true;
    steps.mirror = [this](ZENTVQSphere& sphere) {
        if (dynamic_cast<ZENTVQWizardSphere*>(&sphere) == nullptr) {
            return; // only a sphere of the kind's class has the settings to tie
        }
        for (const MirrorPair& pair : wizardSharedMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindShared, pair.partner);
        }
        if (getSphere(kindCScan, 0) != nullptr) {
            for (const MirrorPair& pair : wizardCScanPositionMirrors) {
                mirrorWithFirstOf(sphere, pair.own, kindCScan, pair.partner);
            }
            if (m_wizardAvailable) {
                for (const MirrorPair& pair : wizardCScanMirrors) {
                    mirrorWithFirstOf(sphere, pair.own, kindCScan, pair.partner);
                }
            }
            mirrorWithFirstOf(sphere, wizardCScanDeviceMirror.own, kindCScan, wizardCScanDeviceMirror.partner);
        }
        if (m_wizardAvailable) {
            for (const MirrorPair& pair : wizardAvailableSharedMirrors) {
                mirrorWithFirstOf(sphere, pair.own, kindShared, pair.partner);
            }
            for (const MirrorPair& pair : wizardInstanceMirrors) {
                mirrorWithFirstOf(sphere, pair.own, kindInstance, pair.partner);
            }
        }
    };
    buildSphere(kindWizard, false, steps);
}

namespace {

// The C-scan's buttons and configuration settings the 3D sphere drives.
constexpr MirrorPair threeDCScanMirrors[] = {
    { 70340, 9932 }, // WizardCalPointIndex
    { 70329, 2966 }, // StateButton
    { 70330, 2967 }, // PauseButton
    { 70331, 9930 }, // CScanGoButtonString
    { 70338, 9931 }, // WizardIsCalib
    { 70360, 9933 }, // 3DIsTestPart
    { 70349, 2994 }, // LdIni
    { 70350, 2999 }, // ConfigIniFile
};

// The wizard's selection, limits and commands the 3D sphere follows.
constexpr MirrorPair threeDWizardMirrors[] = {
    { 70343, 70169 }, // PartNumber
    { 70344, 70170 }, // ScanNumber
    { 70345, 70171 }, // ToolNumber
    { 70346, 70176 }, // WizardImport
    { 70411, 70277 }, // maximum of PartNumber
    { 70412, 70278 }, // maximum of ScanNumber
    { 70413, 70279 }, // maximum of ToolNumber
    { 70347, 70209 }, // WizardAreSettingsLoaded
    { 70337, 70211 }, // WizardCalibrate
    { 70359, 70184 }, // WizardTestPart
    { 70357, 70213 }, // 3DCancelAll, WizardCancelAll
    { 70348, 70166 }, // ApplicationState
    { 70352, 70210 }, // WizardDoPartCalibrationPointsExist
};

constexpr MirrorPair threeDInstanceMirrors[] = {
    { 70353, 69941 }, // View
    { 70354, 69940 }, // ViewBtn
};

} // namespace

void ZENTVQInstanceSphere::add3DSphere()
{
    // The 3D sphere works on the wizard's selection: without a wizard
    // sphere there is nothing for it to use.
    if (getSphere(kindWizard, 0) == nullptr) {
        return;
    }
    BuildSteps steps;
    steps.prepare = [this](ZENTVQSphere& sphere) {
        if (auto* threeD = dynamic_cast<ZENTVQ3DSphere*>(&sphere)) {
            threeD->setInstanceSphere(this);
            threeD->setShapeCreateState(m_wizardCreateState);
        }
    };
    steps.enterRightAfterInit = true;
    steps.mirror = [this](ZENTVQSphere& sphere) {
        if (dynamic_cast<ZENTVQ3DSphere*>(&sphere) == nullptr || !m_shapeCreationAvailable) {
            return; // nothing to drive without shape creation
        }
        if (getSphere(kindCScan, 0) != nullptr) {
            for (const MirrorPair& pair : threeDCScanMirrors) {
                mirrorWithFirstOf(sphere, pair.own, kindCScan, pair.partner);
            }
        }
        for (const MirrorPair& pair : threeDWizardMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindWizard, pair.partner);
        }
        for (const MirrorPair& pair : threeDInstanceMirrors) {
            mirrorWithFirstOf(sphere, pair.own, kindInstance, pair.partner);
        }
    };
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
    // Each tab keeps its size; they are laid out again side by side after
    // the strip's left spacer, in the order of the tab entries. The tabs'
    // windows move with them, so a click lands on the tab drawn there.
    std::int32_t x = 0;
    if (dynamic_cast<ZENTVQInstanceTabDialog*>(tabs) != nullptr) {
        x = ZENTVQInstanceTabDialog::getLeftSpacerWidthFor(ZENTGizmo::getScreenSize());
    }
    for (std::uint32_t kind : tabOrder) {
        if (ZENTVQButtonSuggester* tab = findSphereTab(kind)) {
            tab->setLocationInDesignUnits(ZENTPoint2(x, 0));
            x += tab->getWindowSizeInDesignUnits().getdX();
        }
    }
    tabs->repaint(ZENTPaintEvent(false, true, false));
}
