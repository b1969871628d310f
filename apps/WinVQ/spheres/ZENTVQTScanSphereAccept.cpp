// The T-scan sphere as the recipient of its block: after the image-scan
// sphere's own reactions, the group pairs, the group moves and the focus
// gate memory, then the settings that make the composite, change the focus
// set, add, remove and regate sets, name the focus gate, print and colour
// the view, and the placements that lift a set's group out of the
// composite.
#include "ZENTVQTScanSphere.h"

#include "ZENTGenericErrorMessageBox.h"
#include "ZENTRenderRequestLock.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQTScanControl.h"
#include "ZENTVQUniversalDataStore.h"

namespace {

constexpr std::int32_t indexViewIndex = 24091;
constexpr std::int32_t indexCreate = 24092;
constexpr std::int32_t indexFocusGateIndex = 24099;
constexpr std::int32_t indexFocusGateMetric = 24100;
constexpr std::int32_t indexFocusGateRelativeIndex = 24101;
constexpr std::int32_t indexFocusCScanSet = 24106;
constexpr std::int32_t indexLoadCScanSet = 24107;
constexpr std::int32_t indexRemoveCScanSet = 24108;
constexpr std::int32_t indexAddCScanSet = 24110;
constexpr std::int32_t indexUseGates = 24331;
constexpr std::int32_t indexIsGateModeActive = 24333;
constexpr std::int32_t indexCanvasColour = 24122;
constexpr std::int32_t indexPrintToFile = 33560;
constexpr std::int32_t indexPrint = 33561;
constexpr std::int32_t indexPrintAll = 33562;
constexpr std::int32_t indexMergeAlgorithm = 33569;
constexpr std::int32_t indexToolTipColour = 33577;
constexpr std::int32_t indexCrossHairColour = 33579;
constexpr std::int32_t indexLabelColour = 33582;
// Empty samples on a light canvas, or on black.
constexpr std::uint32_t lightCanvasColour = 0xFFDDDDDDu;
constexpr std::uint32_t darkCanvasColour = 0xFF000000u;

} // namespace

void ZENTVQTScanSphere::accept(const ZENTVQSetting& setting)
{
    try {
        ZENTVQImageScanSphere::accept(setting);
        acceptGroupValue(setting);
        propagateGroupPlacement(setting);
        rememberFocusGate(setting);
        const std::int32_t index = setting.getSettingIndex();
        if (index == getGenRectSettingIndex() && setting.getKind13() != nullptr) {
            m_unsavedChanges = true; // a generated defect rectangle
        }
        switch (index) {
        case indexViewIndex:
            if (setting.getUnsignedLong() == 0) {
                setPitchControlsDisabled(
                    m_universalDataStore != nullptr && m_universalDataStore->getNumberOfGenericDataStores() != 0);
            }
            break;
        case indexCreate:
            if (setting.getBool()) {
                createComposite();
            }
            break;
        case indexSpanU:
        case indexSpanV:
            resizeComposite(setting);
            break;
        case indexFocusGateIndex:
        case indexFocusGateMetric:
        case indexFocusGateRelativeIndex:
            if (m_universalDataStore != nullptr) {
                m_universalDataStore->notifyTScanClients();
            }
            updateWindowTitle();
            if (index == indexFocusGateIndex) {
                m_focusGateIndex = setting.getUnsignedLong();
            }
            break;
        case indexFocusCScanSet:
            setFocusSet(setting.getUnsignedLong());
            break;
        // The messages act when they are set, not when they fall back.
        case indexLoadCScanSet:
            if (setting.getBool()) {
                loadCScanSets();
            }
            break;
        case indexRemoveCScanSet:
            if (setting.getBool()) {
                removeCScanSet();
            }
            break;
        case indexAddCScanSet:
            if (setting.getBool()) {
                addCScanSet();
            }
            break;
        case indexUseGates:
            if (setting.getBool()) {
                applyFocusSetGates();
            }
            break;
        case indexSoftwareGateNow:
            if (setting.getBool()) {
                for (std::uint32_t i = 0; i < m_setNeedsRegate.getSize(); ++i) {
                    m_setNeedsRegate[i] = false;
                }
                regateAllSets();
            }
            break;
        case indexIsGateModeActive:
            onGateModeActive(setting);
            break;
        case indexCanvasColour:
            ZENTVQBoundedColourLUT::setNoCoverageColour(setting.getBool() ? lightCanvasColour : darkCanvasColour);
            // No view reads the switch: each draws its empty cells in the
            // class-wide colour, so each is drawn again.
            ZENTRenderRequestLock::requestRenderAll();
            break;
        case indexPrintToFile:
            if (setting.getBool()) {
                printTScanView(true);
            }
            break;
        case indexPrint:
        case indexPrintAll:
            if (setting.getBool()) {
                printTScanView(false);
            }
            break;
        case indexMergeAlgorithm:
            setMergeAlgorithm(setting);
            break;
        case indexToolTipColour:
            if (m_tScanControl != nullptr) {
                m_tScanControl->setToolTipColourIndex(setting.getUnsignedLong());
            }
            break;
        case indexCrossHairColour:
            if (m_tScanControl != nullptr) {
                m_tScanControl->setCrossHairColourIndex(setting.getUnsignedLong());
            }
            break;
        case indexLabelColour:
            setDefectColourIndex(setting.getUnsignedLong());
            if (m_tScanControl != nullptr) {
                m_tScanControl->setLabelColourIndex(setting.getUnsignedLong());
            }
            break;
        default:
            acceptPlacementSetting(index);
            break;
        }
        if (!m_refreshingFocusGates) {
            refreshFocusGateList();
        }
        if (m_editedSettingPending && std::uint32_t(index) == m_editedSettingIndex) {
            if (m_expandedGroup != noIndex) {
                setGroupExpanded(m_expandedGroup, false);
            }
            m_editedSettingPending = false;
        }
        // Only the operator's work on a set's position (a drag in the view,
        // a position dial or the angle arrows held, an entry being typed)
        // puts off composing it until the work ends. A placement that comes
        // otherwise (a played macro line, a click of the position arrows,
        // another proposer) has no end to wait for: left lifted out, the
        // group would be missing from the composite, so it goes back at
        // once. The sphere's own proposals end with its own collapse.
        if (isPlacementSetting(index) && m_expandedGroup != noIndex && !m_editMode && !getIsProposing()
            && !m_propagatingGroupMove && !m_removingSet) {
            setGroupExpanded(m_expandedGroup, false);
        }
    } catch (ZENTException* e) {
        ZENTGenericErrorMessageBox report(e);
        throw;
    }
}
