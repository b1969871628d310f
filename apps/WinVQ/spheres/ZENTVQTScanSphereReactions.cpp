// The T-scan sphere's reactions to committed placements and group switches:
// a moved or turned set carries the rest of its group with it, the group
// and ungroup switches turn each other off, a committed placement lifts the
// set's group out of the composite, the focus gate is remembered per metric,
// and the view prints. The proposals made here start nested mediations whose
// commits reach accept again; the flags raised around them keep those from
// acting a second time.
#include "ZENTVQTScanSphere.h"

#include "ZENTEditBox.h"
#include "ZENTKeyModifierListener.h"
#include "ZENTMutex.h"
#include "ZENTPrinterEvent.h"
#include "ZENTRaisedFlag.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQHiddenGizmoScope.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQState.h"
#include "ZENTVQTScanControl.h"
#include "ZENTVQTextDialArrowsSuggester.h"
#include "ZENTVQUniversalDataStore.h"

#include <cmath>

namespace {
namespace tsreact {

constexpr std::int32_t indexFocusGateIndex = 24099;
constexpr std::int32_t indexFocusGateMetric = 24100;
constexpr std::int32_t indexFocusGateRelativeIndex = 24101;
constexpr std::int32_t indexGroupCScanSet = 24112;
constexpr std::int32_t indexUngroupCScanSet = 24113;
constexpr std::int32_t indexCScanTransparency = 24115;
constexpr std::int32_t indexGroupArePointsValid = 24335;
constexpr std::int32_t indexActualSize = 33563;
constexpr std::int32_t indexPrintAspectRatio = 33564;
constexpr std::int32_t indexLastToFGate = 33565;
constexpr std::int32_t indexLastToFRelativeGate = 33566;
constexpr std::int32_t indexLastAmpGate = 33567;
constexpr std::int32_t indexLastAmpRelativeGate = 33568;
// Inclusive: the range tests below reject only indices greater than this one.
constexpr std::int32_t lastSetSetting = 32532;
// Added to a setting's own index, these give the settings that hold its lower and upper limit. For
// a setting n the limits are read at n + 14641 and n + 29282.
constexpr std::int32_t minimumOffset = 14641;
constexpr std::int32_t maximumOffset = 29282;
constexpr std::int32_t unitRadians = 22;
constexpr std::uint32_t turnEighths = 8192;
// Radians to degrees as the turn limits are compared.
constexpr double limitDegreesPerRadian = 57.3;
constexpr std::uint32_t metricAmplitude = 0;
constexpr std::uint32_t metricTimeOfFlight = 1;

// The data store keeps angles as counts of 1/8192 turn: 1024 becomes 45 degrees and 2048 becomes
// 90. Converting to double before multiplying avoids unsigned overflow and keeps the fraction.
double degreesOfTurnEighths(std::uint32_t angle)
{
    return double(angle) * 360.0 / double(turnEighths);
}

} // namespace tsreact
} // namespace

// The blocks of the sets follow one another without gaps, so the remainder after division by
// settingsPerSet names the field whichever set it belongs to. The range test comes first because
// the remainder means nothing outside the blocks.
bool ZENTVQTScanSphere::isPlacementSetting(std::int32_t index)
{
    if (index < firstSetSetting || index > tsreact::lastSetSetting) {
        return false;
    }
    const std::int32_t field = (index - firstSetSetting) % settingsPerSet;
    return field == setPositionUOffset || field == setPositionVOffset || field == setThetaOffset;
}

// Carries a committed change on to the settings that depend on it. An index outside the set blocks
// can only be one of the two switches; one inside may move or turn the rest of the set's group.
// The result is true when the other switch or the group was acted upon; the transparency proposal
// at the end does not count.
bool ZENTVQTScanSphere::propagateGroupPlacement(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    if (index < firstSetSetting || index > tsreact::lastSetSetting) {
        // The group and ungroup modes exclude each other.
        if (m_switchingGroupButtons) {
            // This is the nested commit of the switch proposed below. Answering it would propose
            // the first switch off again.
            return false;
        }
        std::int32_t other = 0;
        if (index == tsreact::indexGroupCScanSet) {
            other = tsreact::indexUngroupCScanSet;
        } else if (index == tsreact::indexUngroupCScanSet) {
            other = tsreact::indexGroupCScanSet;
        } else {
            return false;
        }
        // Has to be raised before the proposal and stay up until it returns, since the commit
        // comes back here during the call.
        ZENTRaisedFlag switching(m_switchingGroupButtons);
        proposeValue(other, unitPlain, false);
        return true;
    }

    bool result = false;
    const std::uint32_t k = std::uint32_t(index - firstSetSetting) / settingsPerSet;
    const std::int32_t field = (index - firstSetSetting) % settingsPerSet;
    // The propagating flag stops members placed by this method from moving the group in their
    // turn. The two bounds on k differ in purpose: one asks whether the set exists, the other
    // whether it has an entry in m_setGroups.
    if (!m_propagatingGroupMove && isPlacementSetting(index) && m_universalDataStore != nullptr
        && k < getNumberOfSets() && k < m_setGroups.getSize()) {
        const std::uint32_t g = m_setGroups[k];
        const bool known = g < m_numberOfGroups && g < m_groupElementCounts.getSize();
        // An unknown group counts as empty, so the search below finds nothing and no member is
        // touched.
        const std::uint32_t count = known ? m_groupElementCounts[g] : 0;
        std::uint32_t e = 0;
        while (e < count && m_groupSetIndices[g][e] != k) {
            ++e;
        }
        if (e < count) {
            // The shift is measured from the set's recorded origin, not from its last position,
            // and is added to each member's own origin. A set with origin 100 now at 112 gives a
            // shift of 12, and a member with origin 140 goes to 152. Repeated commits during a
            // drag therefore do not add up, and the spacing in the group is kept.
            const ZENTPoint2 moved = readSetPlacement(k).rect.getPoint();
            const ZENTPoint2 origin = m_groupOrigins[g][e];
            const std::int32_t deltaU = moved.getX() - origin.getX();
            const std::int32_t deltaV = moved.getY() - origin.getY();
            // Held to the end of this block, so it spans all the proposals to the members.
            ViewMutexHold first(getViewFirstMutex());
            const std::int32_t kBase = firstSetSetting + settingsPerSet * std::int32_t(k);
            // Positions and origins are in cells while the proposals are in metres; the pitches
            // convert between them.
            const double pitchU = getCommittedIn(indexPitchU, unitMetres);
            const double pitchV = getCommittedIn(indexPitchV, unitMetres);
            double step = 0.0;
            if (field == setThetaOffset) {
                // The new angle less the one the data store holds for the set, so this must run
                // before the store takes over the new angle, or the step would be zero. With 512
                // stored (22.5 degrees) and 25 committed the step is 2.5, and a member at 2048 (90
                // degrees) goes to 92.5.
                step = getCommittedIn(index, unitDegrees)
                    - tsreact::degreesOfTurnEighths(m_universalDataStore->getAngle(k));
                if (m_editMode && !m_groupPivotsAssigned) {
                    // The group turns about its common centre: every member
                    // gets it as its centre of rotation, once per edit.
                    const ZENTPoint2 centre = getGroupCentre(g);
                    {
                        ZENTRaisedFlag propagating(m_propagatingGroupMove);
                        for (std::uint32_t j = 0; j < count; ++j) {
                            const std::uint32_t m = m_groupSetIndices[g][j];
                            ZENTPoint2 placed;
                            m_universalDataStore->getPosition(m, placed);
                            const std::int32_t base = firstSetSetting + settingsPerSet * std::int32_t(m);
                            // Each member's centre is given relative to its own position. For a
                            // group centre at 50 and a member at 30 it is 20 cells times the
                            // pitch. The loop includes the turned set itself.
                            proposeValue(base + setCentreUOffset, unitMetres,
                                double(centre.getX() - placed.getX()) * pitchU);
                            proposeValue(base + setCentreVOffset, unitMetres,
                                double(centre.getY() - placed.getY()) * pitchV);
                        }
                    }
                    m_groupPivotsAssigned = true;
                }
            }
            std::uint32_t limited = 0;
            {
                ZENTRaisedFlag propagating(m_propagatingGroupMove);
                for (std::uint32_t j = 0; j < count; ++j) {
                    // The set that started this already has its new value.
                    if (j == e) {
                        continue;
                    }
                    const std::uint32_t m = m_groupSetIndices[g][j];
                    const std::int32_t base = firstSetSetting + settingsPerSet * std::int32_t(m);
                    const ZENTPoint2 memberOrigin = m_groupOrigins[g][j];
                    if (field == setPositionUOffset) {
                        proposeValue(base + setPositionUOffset, unitMetres,
                            double(memberOrigin.getX() + deltaU) * pitchU);
                    } else if (field == setPositionVOffset) {
                        proposeValue(base + setPositionVOffset, unitMetres,
                            double(memberOrigin.getY() + deltaV) * pitchV);
                    } else {
                        const double angle
                            = tsreact::degreesOfTurnEighths(m_universalDataStore->getAngle(m)) + step;
                        proposeValue(base + setThetaOffset, unitDegrees, angle);
                        // The factor is slightly above the exact 57.2958, so a limit of a quarter
                        // turn, 1.5708 radians, gives 90.007 and is cut to 90. The cut is towards
                        // zero, so a negative limit comes out as -90 in the same way.
                        const double maximum = std::trunc(
                            getCommitted(base + setThetaOffset + tsreact::maximumOffset)
                                .convert(tsreact::unitRadians, false)
                                .getDouble()
                            * tsreact::limitDegreesPerRadian);
                        const double minimum = std::trunc(
                            getCommitted(base + setThetaOffset + tsreact::minimumOffset)
                                .convert(tsreact::unitRadians, false)
                                .getDouble()
                            * tsreact::limitDegreesPerRadian);
                        // Reaching the limit exactly already counts as being limited.
                        if (angle >= maximum || angle <= minimum) {
                            // A member at its limit holds the turned set
                            // where the limit was first met.
                            if (!m_angleLimitLatched) {
                                m_latchedAngle = getCommittedIn(kBase + setThetaOffset, unitDegrees);
                            }
                            // Runs with the propagating flag raised, so setting the turned set
                            // back does not turn the group again.
                            proposeValue(kBase + setThetaOffset, unitDegrees, m_latchedAngle);
                            m_angleLimitLatched = true;
                            ++limited;
                        }
                    }
                }
            }
            // The latch is kept while a member is still at its limit, so the held angle does not
            // creep from commit to commit. A change of position never counts a limited member and
            // so releases it too.
            if (limited == 0) {
                m_angleLimitLatched = false;
            }
            result = true;
            // A moved group no longer turns about the centre remembered when
            // it was last split.
            if (m_groupSerial < m_rememberedGroupCentres.getSize()
                && m_rememberedGroupCentres[m_groupSerial] != ZENTPoint2(0, 0)) {
                // A remembered centre of (0, 0) stands for none, and then nothing is marked.
                // Otherwise the whole group is marked, the set that was moved included.
                for (std::uint32_t j = 0; j < count; ++j) {
                    const std::uint32_t m = m_groupSetIndices[g][j];
                    if (m < m_setMovedSinceUngroup.getSize()) {
                        m_setMovedSinceUngroup[m] = true;
                    }
                }
            }
            proposeValue(tsreact::indexGroupArePointsValid, unitPlain, false);
        }
    }
    // Reached for every setting in the set blocks, whether or not a group was moved, and for the
    // nested commits of the members as well.
    if (m_keyModifierListener != nullptr) {
        const bool shift = (m_keyModifierListener->getModifiers() & ZENTKeyModifierListener::modifierShift) != 0;
        proposeValue(tsreact::indexCScanTransparency, unitPlain, shift);
    }
    return result;
}

void ZENTVQTScanSphere::rememberFocusGate(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    if (index != tsreact::indexFocusGateIndex && index != tsreact::indexFocusGateMetric
        && index != tsreact::indexFocusGateRelativeIndex) {
        return;
    }
    // When the metric itself is the setting at hand its new value is taken from the argument; for
    // the two gate settings the metric in force is read.
    const std::uint32_t metric = index == tsreact::indexFocusGateMetric
        ? setting.getUnsignedLong()
        : getCommitted(tsreact::indexFocusGateMetric).getUnsignedLong();
    // Checked before anything is proposed, so an unsupported metric leaves the remembered gates as
    // they were.
    if (metric != tsreact::metricAmplitude && metric != tsreact::metricTimeOfFlight) {
        throw new ZENTExceptionVQTScanUnsupportedGateMetric;
    }
    const bool amplitude = metric == tsreact::metricAmplitude;
    const std::int32_t lastGate = amplitude ? tsreact::indexLastAmpGate : tsreact::indexLastToFGate;
    const std::int32_t lastRelative = amplitude ? tsreact::indexLastAmpRelativeGate : tsreact::indexLastToFRelativeGate;
    if (index == tsreact::indexFocusGateIndex) {
        proposeValue(lastGate, unitPlain, setting.getUnsignedLong());
    } else if (index == tsreact::indexFocusGateRelativeIndex) {
        proposeValue(lastRelative, unitPlain, setting.getUnsignedLong());
    } else {
        // Both read before either is proposed: each proposal is remembered
        // under the new metric as it commits.
        const std::uint32_t gate = getCommitted(lastGate).getUnsignedLong();
        const std::uint32_t relative = getCommitted(lastRelative).getUnsignedLong();
        proposeValue(tsreact::indexFocusGateIndex, unitPlain, gate);
        proposeValue(tsreact::indexFocusGateRelativeIndex, unitPlain, relative);
    }
}

void ZENTVQTScanSphere::acceptPlacementSetting(std::int32_t index)
{
    // Taking out a set also changes placements; those must not count as edits or expand a group.
    if (!isPlacementSetting(index) || m_removingSet) {
        return;
    }
    if (ZENTVQState* state = getState()) {
        // While the state's suggest-all flag is set the method stops here, before the unsaved
        // mark, the group expansion and the focus set rotation.
        if (state->getSetting(state->getSuggestAllFlagIndex()).getBool()) {
            return;
        }
    }
    const std::uint32_t set = std::uint32_t(index - firstSetSetting) / settingsPerSet;
    if (m_universalDataStore != nullptr && set < getNumberOfSets()) {
        m_unsavedChanges = true; // a placed set moved or turned
    }
    if (m_universalDataStore != nullptr && set < getNumberOfSets() && set < m_setGroups.getSize()) {
        const std::uint32_t group = m_setGroups[set];
        // Skipping the group that is already expanded keeps a drag, with its many commits, from
        // expanding it again each time. A set whose group number is out of range expands nothing.
        if (group != m_expandedGroup && group < m_numberOfGroups) {
            setGroupExpanded(group, true);
        }
    }
    if (m_editMode && !getMoveEveryPrimitive() && getNumberOfDefectPrimitives() > 0) {
        followFocusSetRotation();
    }
}

void ZENTVQTScanSphere::setPitchControlsDisabled(bool disabled)
{
    // Stored before the dialog is looked up, so the state is kept even when there is no dialog to
    // apply it to.
    m_pitchControlsDisabled = disabled;
    if (ZENTVQControlDialog* dialog = getControlDialog()) {
        dialog->setControlsDisabled(disabled, indexPitchU, indexPitchV);
    }
}

void ZENTVQTScanSphere::printTScanView(bool toFile)
{
    const bool actualSize = getCommitted(tsreact::indexActualSize).getBool();
    const bool aspectRatio = getCommitted(tsreact::indexPrintAspectRatio).getBool();
    // A local object on purpose: it has to outlive the print call below, and ends when the method
    // returns.
    ZENTVQHiddenGizmoScope hidden(getMainWindow());
    if (m_tScanControl != nullptr) {
        // Two of the flags are inverted: the first is true when actual size is off, and the third
        // and fourth are opposites, so exactly one of them is set.
        m_tScanControl->print(ZENTPrinterEvent(!actualSize, aspectRatio, !toFile, toFile, ZENTString()));
    }
}

void ZENTVQTScanSphere::onPlacementDialActive(bool active)
{
    // The end of an edit folds back the group that acceptPlacementSetting expanded. With no group
    // expanded there is nothing to undo.
    if (!active && m_expandedGroup != noIndex) {
        setGroupExpanded(m_expandedGroup, false);
    }
    m_editMode = active;
    if (m_editMode) {
        // Lets the first turn of the new edit assign the common centre again in
        // propagateGroupPlacement.
        m_groupPivotsAssigned = false;
    }
}

void ZENTVQTScanSphere::onThetaArrowsActive(bool active)
{
    onPlacementDialActive(active);
}

void ZENTVQTScanSphere::onPlacementEditBox(const ZENTEditBox* box)
{
    if (box == nullptr) {
        return;
    }
    // The box is a part of the dial control that owns the setting.
    for (const ZENTGizmo* g = box; g != nullptr; g = g->getParent()) {
        // Climbs from the box through its parents and stops at the nearest dial control. If there
        // is none, the edited index and its pending flag keep their earlier values.
        if (const auto* owner = dynamic_cast<const ZENTVQTextDialArrowsSuggester*>(g)) {
            m_editedSettingIndex = std::uint32_t(owner->getSettingIndex());
            m_editedSettingPending = true;
            break;
        }
    }
    // Follows the box's own state. Unlike the end of a dial drag, leaving the box does not fold an
    // expanded group.
    m_editMode = box->getIsEditing();
    if (m_editMode) {
        m_groupPivotsAssigned = false;
    }
}

void ZENTVQTScanSphere::onPositionDialDragged(bool dragging)
{
    onPlacementDialActive(dragging);
}

// Ends up in onPlacementDialActive by way of the theta arrows, so a press begins an edit and a
// release ends it, just as with a drag.
void ZENTVQTScanSphere::onPositionArrowPressed(bool pressed)
{
    onThetaArrowsActive(pressed);
}

void ZENTVQTScanSphere::onPositionEdited(const ZENTEditBox* box)
{
    onPlacementEditBox(box);
}
