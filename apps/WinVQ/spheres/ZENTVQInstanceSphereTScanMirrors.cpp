// The instance's table-driven mirroring: per sphere kind a fixed list of
// runs (own first index, partner first index, length) that ties a sphere's
// settings to those of the spheres whose blocks hold the partner indices.
// Only the T-scan kind has a list; the T-scan builder uses it, the other
// builders tie their settings one by one.
#include "ZENTVQInstanceSphere.h"

#include "ZENTVQStateNegotiator.h"
#include "ZENTVQTScanMirrorTable.h"

namespace {

using TScanMirrorRun = ZENTVQTScanMirrorRun;

// The T-scan block has its minimums 14641 and its maximums 29282 above its
// values; the shared block 810 and 1620.
constexpr TScanMirrorRun tScanMirrorRuns[] = {
    { 24128, 181, 1 }, // ColourMapView
    { 24129, 182, 1 }, // AutoSetColourMap
    { 24130, 184, 1 }, // CreateHistogram
    { 24131, 186, 1 }, // CMSCP
    { 24340, 783, 1 }, // SuggestAllInProgress, SharedSuggestAllInProgress
    { 24132, 571, 192 }, // colour-map option slots 64 to 95 (CMOScheme64 ... CMOMeanCoord95)
    { 53414, 2191, 192 }, // their maximums
    { 38773, 1381, 192 }, // their minimums
    { 24114, 69943, 1 }, // SelectViewABScans, the instance's TScanSelectViewABScans
    { 33570, 70445, 1 }, // ZoomImageScanControlParameters
    { 33571, 70446, 1 }, // ZoomImageScanControlSideSampleLength
    { 33583, 70435, 1 }, // EvaluationToolTypeIndex, ToolTypeIndex
    { 33575, 70430, 1 }, // EvaluationToolTipEnabled, ToolTipEnabled
    { 33574, 70429, 1 }, // EvaluationDrawingEnabled, DrawingEnabled
    { 33576, 70431, 1 }, // EvaluationToolTipFloating, ToolTipFloating
    { 33577, 70432, 1 }, // EvaluationToolTipColourIndex, ToolTipColourIndex
    { 33580, 70436, 1 }, // EvaluationVerboseEnabled
    { 33582, 70438, 1 }, // EvaluationLabelColourIndex, LabelColourIndex
    { 33578, 70433, 1 }, // EvaluationCrossHairEnabled, CrossHairEnabled
    { 33579, 70434, 1 }, // EvaluationCrossHairColourIndex, CrossHairColourIndex
    { 33584, 70439, 1 }, // EvaluationSelectedDefectPrimitiveVerboseString, SelectedDefectPrimitiveVerboseString
    { 33594, 70456, 1 }, // EvaluationSelectedDefectPrimitiveAnnotationString (the edited one)
    { 33585, 70440, 1 }, // EvaluationSelectedDefectPrimitiveAnnotationString, SelectedDefectPrimitiveAnnotationString
    { 33586, 70441, 1 }, // EvaluationDeletePrimitiveEnabled, DeletePrimitiveEnabled
    { 33591, 70444, 1 }, // EvaluationDeleteAllPrimitives, DeleteAllPrimitives
    { 33608, 70447, 1 }, // EvaluationDefectPrimitiveColourIndex, DefectPrimitiveColourIndex
    { 33558, 69965, 1 }, // SelectEvaluationSphere
    { 33559, 69961, 1 }, // SelectTScanSphere
    { 24326, 28, 1 }, // FocusAScanSetIndex, AScanIndex
    { 24327, 178, 1 }, // FocusBScanSetIndex, BScanIndex
    { 24328, 69979, 1 }, // FocusCScanSetIndex
    { 24329, 69980, 1 }, // StateUpdateParameters, TScanStateUpdateParameters
    { 24330, 69982, 1 }, // Regate
    { 24333, 69981, 1 }, // IsGateModeActive, TScanIsGateModeActive
    { 33573, 70455, 1 }, // DefectPrimitiveHistogramParameters
    { 33581, 70437, 1 }, // CScanNamePosition
    { 33570, 68031, 1 }, // ZoomImageScanControlParameters, with the colour map
    { 33571, 68032, 1 }, // ZoomImageScanControlSideSampleLength, with the colour map
    { 33595, 70457, 1 }, // AcceptanceThresholdReferenceAmplitude
    { 33596, 70458, 1 }, // AcceptanceThresholdDeltaAmplitude
    { 33597, 70459, 1 }, // AcceptanceThresholdReferenceTimeOfFlight
    { 33598, 70460, 1 }, // AcceptanceThresholdDeltaTimeOfFlight
    { 33600, 70461, 1 }, // AcceptanceThresholdMaskStatus
    { 33601, 70462, 1 }, // AcceptanceThresholdMaskColour
    { 33602, 70464, 1 }, // UpdateDefectStats
    { 33599, 70463, 1 }, // SNRMultipier
    { 33603, 70466, 1 }, // ActiveImageScan
    { 33604, 70469, 1 }, // GenRect
    { 33605, 70474, 1 }, // ActiveDefectDrop
    { 33588, 70450, 1 }, // GenPresetDefect
    { 33589, 70451, 1 }, // PresetSizeW
    { 33590, 70452, 1 }, // PresetSizeH
    { 33587, 70449, 1 }, // GeneratePresetSize
    { 33606, 791, 1 }, // UnitDomain
    { 33572, 70479, 1 }, // SaveDefPs
    { 33560, 803, 1 }, // PrintToFile, PrintScanToFile
    { 33561, 804, 1 }, // Print, PrintScan
    { 33562, 805, 1 }, // PrintAll, PrintAllScans
    { 33563, 806, 1 }, // ActualSize, PrintActualSize
    { 33564, 807, 1 }, // AspectRatio, PrintAspectRatio
};
static_assert(std::size(tScanMirrorRuns) == 60);

} // namespace

std::span<const ZENTVQTScanMirrorRun> getTScanMirrorRuns()
{
    return tScanMirrorRuns;
}

namespace {

// The list of a kind; the kinds without one tie nothing here.
std::span<const TScanMirrorRun> mirrorRunsOfKind(std::uint32_t kind)
{
    if (kind == ZENTVQInstanceSphere::kindTScan) {
        return getTScanMirrorRuns();
    }
    return {};
}

} // namespace

void ZENTVQInstanceSphere::initSphereMirroring(std::uint32_t kind, std::uint32_t i, std::uint32_t j)
{
    if (kind == kind3D || kind > kindEvaluation) {
        throw new ZENTExceptionVQInstanceSphereUnknownSettingSphereIndex;
    }
    MirrorPartners ownMediators(1);
    ZENTSequence<std::int32_t> ownIndices(1);
    for (const TScanMirrorRun& run : mirrorRunsOfKind(kind)) {
        const auto ownKind = std::uint32_t(getSphereKindOfSetting(std::int32_t(run.own)));
        const auto partnerKind = std::uint32_t(getSphereKindOfSetting(std::int32_t(run.partner)));
        // The own sphere must be there, whatever the partner: its mediator
        // takes the other side of every tie.
        ZENTVQSphere* own = getSphere(ownKind, i);
        if (own == nullptr || own->getNegotiator() == nullptr) {
            throw new ZENTExceptionVQInstanceSphereInitSphereMirroringMissingSphere;
        }
        ZENTVQSphere* partner = partnerKind == kindInstance ? this : getSphere(partnerKind, j);
        // A partner sphere the set-up does not have, or one without the
        // settings of its block, is passed over.
        if (partner == nullptr || partner->getNegotiator() == nullptr || partner->getState() == nullptr) {
            continue;
        }
        ownMediators[0] = own->getNegotiator();
        for (std::uint32_t k = 0; k < run.length; ++k) {
            ownIndices[0] = std::int32_t(run.own + k);
            partner->getNegotiator()->addMirror(std::int32_t(run.partner + k), 1, ownMediators, ownIndices);
        }
    }
}
