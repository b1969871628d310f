// The operator's gestures in the T-scan view, as the sphere takes them: a
// press selects a set (or removes it in delete mode), a drag moves it, a
// drag with Ctrl turns it (its group about the group's centre), a rubber
// band in grouping mode makes a group, a click in ungrouping mode splits
// one, a drag on empty space pans, hovering names the group under the
// pointer, Shift or the right button moves the A-, B- and C-scan focus,
// Ctrl with the wheel sizes the zoom window, and keys nudge, turn, select,
// add and remove sets. Every change is a proposed setting, so that the
// mediation, the recipient and the macro recorder see it. The defect tools
// of the image-scan sphere get every mouse event first.
#include "ZENTVQTScanSphere.h"

#include "ZENTControlRR.h"
#include "ZENTKeyEvent.h"
#include "ZENTMouseEvent.h"
#include "ZENTMutex.h"
#include "ZENTRaisedFlag.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQImageViewport.h"
#include "ZENTVQTScanControl.h"
#include "ZENTVQUniversalDataStore.h"
#include "ZENTVQZoomImageScanControlParameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
namespace tsgest {

// Each handler first offers a mouse event to the inherited tools and then runs the T-scan's own
// logic, which acts by proposing settings. A press stores the state its gesture needs: the pressed
// set, the press point, and start values in m_gestureValues, where slots 0 and 1 hold the pan and
// slots 2 and 3 the set position. Moves calculate from that state, and a release ends the pan,
// puts an expanded group back or closes the grouping rectangle. Where a method holds both view
// mutexes, it takes the first before the second. Keys depend on m_currentSet instead of the
// pointer.
constexpr std::int32_t indexFocusCScanSet = 24106;
constexpr std::int32_t indexRemoveCScanSet = 24108;
constexpr std::int32_t indexDeleteCScanSetActivated = 24109;
constexpr std::int32_t indexAddCScanSet = 24110;
constexpr std::int32_t indexGroupCScanSet = 24112;
constexpr std::int32_t indexUngroupCScanSet = 24113;
constexpr std::int32_t indexSelectViewABScans = 24114;
constexpr std::int32_t indexCScanTransparency = 24115;
constexpr std::int32_t indexFocusScanSampleU = 24324;
constexpr std::int32_t indexFocusScanSampleV = 24325;
constexpr std::int32_t indexFocusAScanSet = 24326;
constexpr std::int32_t indexFocusBScanSet = 24327;
constexpr std::int32_t indexSampleFocusCScanSet = 24328;
constexpr std::int32_t indexGroupArePointsValid = 24335;
constexpr std::int32_t indexGroupPointAU = 24336;
constexpr std::int32_t indexGroupPointAV = 24337;
constexpr std::int32_t indexGroupPointBU = 24338;
constexpr std::int32_t indexGroupPointBV = 24339;
constexpr std::int32_t indexZoomParameters = 33570;
constexpr std::int32_t indexZoomSideSampleLength = 33571;
constexpr std::int32_t indexActiveImageScan = 33603;
// The evaluation sphere's switches that make the focus sample whole.
constexpr std::int32_t indexEvaluationDrawingEnabled = 70429;
constexpr std::int32_t indexEvaluationSnap = 70477;
constexpr std::int32_t unitBScanIndex = 44;
constexpr std::int32_t unitRadians = 22;
// dragSet divides the fractional part of a drag by this, so a fraction of 128 counts as half a
// cell.
constexpr double fractionScale = 256.0;
// A key turns the focus set by half a degree.
constexpr double keyTurn = std::numbers::pi / 360.0;

// A range test, so it relies on the four arrow codes lying together, from the left arrow to the
// down arrow.
bool isArrow(std::uint16_t key)
{
    return key >= ZENTKeyEvent::keyLeftArrow && key <= ZENTKeyEvent::keyDownArrow;
}

// Carries over only getX and getY. A caller that wants the nearest cell must round the point
// first.
ZENTPoint2 wholeCells(const ZENTPoint2M& point)
{
    return ZENTPoint2(point.getX(), point.getY());
}

} // namespace tsgest
} // namespace

// Null without a view. Callers hand the result straight to ViewMutexHold.
ZENTMutex* ZENTVQTScanSphere::getViewFirstMutex() const
{
    return m_tScanControl != nullptr ? m_tScanControl->getFirstMutex() : nullptr;
}

ZENTMutex* ZENTVQTScanSphere::getViewSecondMutex() const
{
    return m_tScanControl != nullptr ? m_tScanControl->getSecondMutex() : nullptr;
}

// Leaves set untouched when it fails, so callers preset it to noIndex. A source number beyond the
// store's sets counts as a miss, which lets callers use the result as a set number without
// checking it against the store again.
bool ZENTVQTScanSphere::findSetAt(const ZENTPoint2M& point, std::uint32_t& set)
{
    if (m_universalDataStore == nullptr) {
        return false;
    }
    // setGroupExpanded changes the composite under this same mutex, so a group cannot be lifted
    // out or put back in the middle of the lookup.
    ViewMutexHold second(getViewSecondMutex());
    std::uint32_t found = 0;
    if (!m_universalDataStore->getSourceStore(tsgest::wholeCells(point), getOfferedGate(m_focusGateIndex), &found)
        || found >= m_universalDataStore->getNumberOfGenericDataStores()) {
        return false;
    }
    set = found;
    return true;
}

// Does the same lookup as findSetAt but also yields the row and column inside the set. The record
// may have been written even when the result is false, so it must be read only after true.
bool ZENTVQTScanSphere::findSampleAt(const ZENTPoint2M& point, ZENTTScanSampleCScanSetIndices& record)
{
    if (m_universalDataStore == nullptr) {
        return false;
    }
    ViewMutexHold second(getViewSecondMutex());
    return m_universalDataStore->getSourceCell(tsgest::wholeCells(point), getOfferedGate(m_focusGateIndex), record)
        && record.getSource() < m_universalDataStore->getNumberOfGenericDataStores();
}

// Keeps the pan as it was at the press. panFromStart calculates each step from these values, so
// both must be stored before m_panning lets a move use them.
void ZENTVQTScanSphere::startPanning(const ZENTMouseEvent& event)
{
    m_gestureStart = event.getPosition();
    m_gestureValues[0] = getCommittedIn(getPanUSettingIndex(), unitMillimetres);
    m_gestureValues[1] = getCommittedIn(getPanVSettingIndex(), unitMillimetres);
    m_panning = true;
}

bool ZENTVQTScanSphere::panFromStart(const ZENTMouseEvent& event, const ZENTVQImageViewport& mapping)
{
    ViewMutexHold first(getViewFirstMutex());
    // Every step is measured from the press, so the image follows the whole
    // drag.
    ZENTPoint2 anchor = m_gestureStart;
    // The anchor is a local copy, so whatever panByDrag does with it, m_gestureStart still holds
    // the press position for the next step.
    return panByDrag(event, anchor, m_gestureValues[0], m_gestureValues[1], mapping);
}

// Entry point that turns the integer flag into a bool and drops the result. The same holds for the
// move and wheel entries below.
void ZENTVQTScanSphere::handleMouseButton(std::int32_t viewIndex, const ZENTPoint2M& point, bool inside,
    std::int32_t flag, const ZENTMouseEvent& event, const ZENTVQImageViewport& mapping)
{
    handleViewMouseButton(viewIndex, point, inside, flag != 0, event, mapping);
}

void ZENTVQTScanSphere::handleMouseMove(std::int32_t viewIndex, const ZENTPoint2M& point, bool inside,
    std::int32_t flag, const ZENTMouseEvent& event, const ZENTVQImageViewport& mapping)
{
    handleViewMouseMove(viewIndex, point, inside, flag != 0, event, mapping);
}

void ZENTVQTScanSphere::handleMouseWheel(std::int32_t viewIndex, const ZENTPoint2M& point, bool inside,
    std::int32_t flag, const ZENTMouseEvent& event, const ZENTVQImageViewport& mapping)
{
    handleViewMouseWheel(viewIndex, point, inside, flag != 0, event, mapping);
}

void ZENTVQTScanSphere::handleKeyDown(std::int32_t, const ZENTKeyEvent& event)
{
    handleViewKey(event);
}

// Returns whether the inherited tools or the set logic used the event. The set logic runs only
// when the tools declined it.
bool ZENTVQTScanSphere::handleViewMouseButton(std::int32_t viewIndex, const ZENTPoint2M& point, bool inside,
    bool flag, const ZENTMouseEvent& event, const ZENTVQImageViewport& mapping)
{
    bool handled = mouseButton(std::uint32_t(viewIndex), point, inside, flag, event, mapping);
    if (!handled) {
        handled = setMouseButton(point, inside, event);
    }
    // A plain left press names this view's image as the active one, whoever handled the press. It
    // comes last, so a set selection or removal has already been proposed by then.
    if (event.getButtons() == ZENTMouseEvent::buttonLeft && event.getAction() == ZENTMouseEvent::actionButtonDown) {
        publishActiveImage();
    }
    return handled;
}

// Returns true in three cases only: a left press on a set, a right double click on a set, and a
// left release that puts an expanded group back. Other branches return false even when they have
// proposed settings, for example at the start of a rubber band.
bool ZENTVQTScanSphere::setMouseButton(const ZENTPoint2M& point, bool inside, const ZENTMouseEvent& event)
{
    const std::int32_t action = event.getAction();
    const std::uint32_t button = event.getButtons();
    const bool noModifier = event.getModifiers() == 0;
    // Takes everything but a left button inside the image. A left press therefore pans when it
    // falls outside, and a middle press pans wherever it falls.
    if (button != ZENTMouseEvent::buttonLeft || !inside) {
        if ((button == ZENTMouseEvent::buttonLeft || button == ZENTMouseEvent::buttonMiddle)
            && action == ZENTMouseEvent::actionButtonDown) {
            startPanning(event);
        } else if (action == ZENTMouseEvent::actionButtonUp) {
            m_panning = false;
        } else if (button == ZENTMouseEvent::buttonRight && action == ZENTMouseEvent::actionDoubleClick && inside) {
            std::uint32_t set = noIndex;
            const bool onSet = findSetAt(point, set);
            // Off every set the selection becomes noIndex, which getFocusGenericDataStore reads as
            // set 0.
            m_selectedSet = onSet ? set : noIndex;
            if (onSet) {
                // The render lock is taken before the view's first mutex. Keep that order when
                // adding locks here.
                ZENTVQControlRR::Lock renderLock;
                ViewMutexHold first(getViewFirstMutex());
                // Proposes the opposite of the committed value, so a second double click on a set
                // switches the view back.
                proposeValue(tsgest::indexSelectViewABScans, unitMessage,
                    !getCommitted(tsgest::indexSelectViewABScans).getBool());
                return true;
            }
        }
        return false;
    }

    // Both modes are read once, ahead of the action, because press and release branch on them.
    const bool grouping = getCommitted(tsgest::indexGroupCScanSet).getBool();
    const bool ungrouping = getCommitted(tsgest::indexUngroupCScanSet).getBool();
    if (action == ZENTMouseEvent::actionButtonDown) {
        m_lastPoint = point;
        if (!grouping && !ungrouping) {
            std::uint32_t set = noIndex;
            if (!findSetAt(point, set)) {
                // With no pressed set, setMouseMove skips dragSet and reaches the panning branch.
                m_pressedSet = noIndex;
                startPanning(event);
                setAllPrimitivesMovable(false);
                return false;
            }
            // Must come before the removal below: that message carries only true, so the set has
            // to be chosen first.
            proposeValue(tsgest::indexFocusCScanSet, unitPlain, set);
            m_pressedSet = set;
            if (noModifier && getCommitted(tsgest::indexDeleteCScanSetActivated).getBool()) {
                proposeValue(tsgest::indexRemoveCScanSet, unitMessage, true);
                // Delete mode serves one press and then switches itself off.
                proposeValue(tsgest::indexDeleteCScanSetActivated, unitPlain, false);
            } else if (event.hasModifiers(ZENTMouseEvent::modifierCtrl)) {
                // Armed once per press. The first Ctrl step in dragSet uses it to give the group
                // its centre and then disarms it.
                m_groupTurnArmed = true;
            }
            // The index is held inside the block of per-set settings. A set past the last slot
            // would read that slot's values here, but dragSet returns early for such a set and
            // does not use them.
            const std::int32_t base = firstSetSetting + settingsPerSet * std::int32_t(std::min(set, maximumSets - 1));
            m_gestureValues[2] = getCommittedIn(base + setPositionUOffset, unitMillimetres);
            m_gestureValues[3] = getCommittedIn(base + setPositionVOffset, unitMillimetres);
            m_pressPoint = point;
            // Undoes the lock that a press on empty space puts on the primitives.
            setAllPrimitivesMovable(true);
            return true;
        }
        // Both corners start at the pressed cell, so the rectangle begins with no extent. It is
        // marked valid only after all four coordinates are in place, and the release groups
        // nothing without that mark.
        if (grouping && noModifier) {
            ViewMutexHold first(getViewFirstMutex());
            proposeValue(tsgest::indexGroupPointAU, unitPlain, std::uint32_t(point.getX()));
            proposeValue(tsgest::indexGroupPointBU, unitPlain, std::uint32_t(point.getX()));
            proposeValue(tsgest::indexGroupPointAV, unitPlain, std::uint32_t(point.getY()));
            proposeValue(tsgest::indexGroupPointBV, unitPlain, std::uint32_t(point.getY()));
            proposeValue(tsgest::indexGroupArePointsValid, unitPlain, true);
        } else if (ungrouping && noModifier) {
            std::uint32_t set = noIndex;
            if (findSetAt(point, set)) {
                {
                    ViewMutexHold first(getViewFirstMutex());
                    const std::uint32_t group = set < m_setGroups.getSize() ? m_setGroups[set] : noIndex;
                    // A group with a single member is left as it is, since there is nothing to
                    // split.
                    if (group < m_numberOfGroups && group < m_groupElementCounts.getSize()
                        && m_groupElementCounts[group] > 1) {
                        ungroup(group);
                        compactGroups();
                    }
                }
                // Proposed after the inner scope has let go of the mutex. A click that hits no set
                // does not get here, so ungrouping mode stays on for another try.
                proposeValue(tsgest::indexUngroupCScanSet, unitPlain, false);
            }
        }
        return false;
    }
    if (action != ZENTMouseEvent::actionButtonUp) {
        return false;
    }
    m_panning = false;
    if (!grouping) {
        // Without an expanded group, a release has nothing to compose.
        if (m_expandedGroup == noIndex) {
            return false;
        }
        // The drag ends: the group of the chosen set goes back into the
        // composite where it now is.
        const std::uint32_t focus = getCommitted(tsgest::indexFocusCScanSet).getUnsignedLong();
        const std::uint32_t group
            = focus < getNumberOfSets() && focus < m_setGroups.getSize() ? m_setGroups[focus] : m_expandedGroup;
        // The chosen set's group may differ from the expanded one, in which case collapseGroup
        // puts the expanded one back first. A set without a valid group falls back to the expanded
        // group.
        setGroupExpanded(group < m_numberOfGroups ? group : m_expandedGroup, false);
        return true;
    }
    if (getCommitted(tsgest::indexGroupArePointsValid).getBool()) {
        ViewMutexHold first(getViewFirstMutex());
        // Corners are stored unsigned and read back as signed, so that the differences below may
        // be negative.
        const auto corner = [this](std::int32_t index) {
            return std::int32_t(getCommitted(index).getUnsignedLong());
        };
        const ZENTPoint2 a(corner(tsgest::indexGroupPointAU), corner(tsgest::indexGroupPointAV));
        const ZENTPoint2 b(corner(tsgest::indexGroupPointBU), corner(tsgest::indexGroupPointBV));
        ZENTRect2 box;
        // The size is negative when the band was drawn leftwards or upwards. From A (50, 40) to B
        // (20, 60) it is (-30, 20), which groupSetsInRectangle turns into a start of (20, 40) and
        // a size of (30, 20).
        groupSetsInRectangle(ZENTRect2(a, ZENTSize2(b.getX() - a.getX(), b.getY() - a.getY())), &box);
        // Grouping can leave unused numbers between the groups. This closes them and rewrites the
        // stored pairs.
        compactGroups();
        const ZENTPoint2 far = box.getPoint() + box.getSize();
        // The rectangle the operator drew is replaced by the one that encloses the grouped sets.
        proposeValue(tsgest::indexGroupPointAU, unitPlain, std::uint32_t(box.getPoint().getX()));
        proposeValue(tsgest::indexGroupPointAV, unitPlain, std::uint32_t(box.getPoint().getY()));
        proposeValue(tsgest::indexGroupPointBU, unitPlain, std::uint32_t(far.getX()));
        proposeValue(tsgest::indexGroupPointBV, unitPlain, std::uint32_t(far.getY()));
    }
    // Grouping mode ends with the release, whether or not the corners were valid.
    proposeValue(tsgest::indexGroupCScanSet, unitPlain, false);
    return false;
}

// Runs the gesture first and the followers afterwards. The order matters because dragSet needs
// m_lastPoint to be the previous position still.
bool ZENTVQTScanSphere::handleViewMouseMove(std::int32_t viewIndex, const ZENTPoint2M& point, bool inside, bool flag,
    const ZENTMouseEvent& event, const ZENTVQImageViewport& mapping)
{
    bool handled = mouseMoved(std::uint32_t(viewIndex), point, inside, flag, event, mapping);
    if (!handled) {
        handled = setMouseMove(point, inside, event, mapping);
    }
    // The zoom view and the focus sample follow the pointer whoever used
    // the move.
    publishZoomViewParameters(point);
    if (inside) {
        // These switches belong to another sphere, so each is checked for existence before it is
        // read. A missing one counts as off.
        const ZENTVQSetting instance(getInstanceSphereIndex());
        const auto on = [&instance](std::int32_t index) {
            return instance.hasState(index) && instance.getCurrentSetting(index).getBool();
        };
        const bool whole = on(tsgest::indexEvaluationSnap) && on(tsgest::indexEvaluationDrawingEnabled);
        // With both switches on, the point is rounded before its whole part is proposed. Otherwise
        // the fraction is just left out.
        const ZENTPoint2M focus = whole ? point.round() : point;
        proposeValue(tsgest::indexFocusScanSampleU, unitPlain, std::uint32_t(focus.getX()));
        proposeValue(tsgest::indexFocusScanSampleV, unitPlain, std::uint32_t(focus.getY()));
        // Stored after setMouseMove has run, so that the next Ctrl drag can measure its step from
        // here.
        m_lastPoint = point;
    }
    return handled;
}

// The branches are in order of priority and the first match wins: set drag, left pan, rubber band,
// middle pan, hover, then focus sample. Buttons are tested as bits here, so another button held
// down at the same time does not hide the left one.
bool ZENTVQTScanSphere::setMouseMove(
    const ZENTPoint2M& point, bool inside, const ZENTMouseEvent& event, const ZENTVQImageViewport& mapping)
{
    const std::uint32_t buttons = event.getButtons();
    const bool left = (buttons & ZENTMouseEvent::buttonLeft) != 0;
    const bool middle = (buttons & ZENTMouseEvent::buttonMiddle) != 0;
    const bool right = (buttons & ZENTMouseEvent::buttonRight) != 0;
    const bool ctrl = event.hasModifiers(ZENTMouseEvent::modifierCtrl);
    const bool shift = event.hasModifiers(ZENTMouseEvent::modifierShift);
    const bool grouping = getCommitted(tsgest::indexGroupCScanSet).getBool();

    // The two special values differ. noIndex means the press met no set, so the pan below may run,
    // while noPressedSet blocks the drag and the left pan alike.
    if (left && inside && m_pressedSet != noIndex && m_pressedSet != noPressedSet && !grouping) {
        dragSet(point, ctrl, shift);
        return true;
    }
    // Does not ask for inside, so a pan goes on when the pointer leaves the image.
    if (left && m_panning && m_pressedSet != noPressedSet && !grouping) {
        return panFromStart(event, mapping);
    }
    if (left && inside && event.getModifiers() == 0 && grouping) {
        // The rubber band follows the pointer.
        ViewMutexHold first(getViewFirstMutex());
        proposeValue(tsgest::indexGroupPointBU, unitPlain, std::uint32_t(point.getX()));
        proposeValue(tsgest::indexGroupPointBV, unitPlain, std::uint32_t(point.getY()));
        return true;
    }
    if (middle && m_panning) {
        return panFromStart(event, mapping);
    }
    if (!inside) {
        return false;
    }
    if (!left && !right && !shift) {
        ZENTTScanSampleCScanSetIndices record;
        const bool found = findSampleAt(point, record);
        std::uint32_t group = noIndex;
        {
            // m_setGroups is rewritten under this mutex when groups change, so the group is looked
            // up and proposed within one hold.
            ViewMutexHold first(getViewFirstMutex());
            m_hoverSet = found ? record.getSource() : noIndex;
            if (found && m_hoverSet < m_setGroups.getSize()) {
                group = m_setGroups[m_hoverSet];
            }
            // Proposes the group number, not the set number. Off every set it is noIndex, which
            // clears the earlier value.
            proposeValue(indexHoverCScanSet, unitPlain, group);
        }
        m_setCursor.update(found && !getSelectEvaluationSphere(), m_tScanControl);
        return true;
    }
    // Reached with Shift or the right button, or with a left button that matched no branch above.
    // Off every set the previous focus stays.
    ZENTTScanSampleCScanSetIndices record;
    if (findSampleAt(point, record)) {
        const std::uint32_t set = record.getSource();
        // A set's states are published only when the pointer enters a different set. The row and
        // column below are proposed on every move.
        if (set != m_lastSampleSet) {
            proposeValue(tsgest::indexSampleFocusCScanSet, unitPlain, set);
            if (set < m_setHasStates.getSize() && m_setHasStates[set]) {
                publishSetStates(set);
            } else {
                publishStoreStates(set);
            }
        }
        proposeValue(tsgest::indexFocusBScanSet, tsgest::unitBScanIndex, record.getColumn());
        proposeValue(tsgest::indexFocusAScanSet, unitPlain, record.getRow());
        m_lastSampleSet = set;
    }
    return true;
}

// Moves or turns the committed focus set, which the press proposed. m_pressedSet serves only to
// find the group for a turn.
void ZENTVQTScanSphere::dragSet(const ZENTPoint2M& point, bool ctrl, bool shift)
{
    const std::uint32_t set = getCommitted(tsgest::indexFocusCScanSet).getUnsignedLong();
    // Such a set has no slot in the settings block, so its index would run into other settings.
    if (set >= maximumSets) {
        return;
    }
    const std::int32_t base = firstSetSetting + settingsPerSet * std::int32_t(set);
    // Pitches in metres make cells times pitch a length in metres, the unit of the proposals
    // below.
    const double pitchU = getCommittedIn(indexPitchU, unitMetres);
    const double pitchV = getCommittedIn(indexPitchV, unitMetres);
    ViewMutexHold first(getViewFirstMutex());
    if (ctrl) {
        if (m_groupTurnArmed && m_pressedSet != noIndex && m_pressedSet < m_setGroups.getSize()) {
            // The group turns about its centre: every member takes it as its
            // centre of rotation, once per press.
            const std::uint32_t group = m_setGroups[m_pressedSet];
            ZENTPoint2 centre(0, 0);
            {
                ViewMutexHold second(getViewSecondMutex());
                centre = getGroupCentre(group);
            }
            // While this is raised, a member's change counts as its own and is not passed on to
            // the rest of the group, which the loop handles itself.
            ZENTRaisedFlag propagating(m_propagatingGroupMove);
            const std::uint32_t count
                = group < m_numberOfGroups && group < m_groupElementCounts.getSize() ? m_groupElementCounts[group] : 0;
            for (std::uint32_t e = 0; e < count; ++e) {
                const std::uint32_t member = m_groupSetIndices[group][e];
                ZENTPoint2 origin;
                m_universalDataStore->getPosition(member, origin);
                const std::int32_t memberBase = firstSetSetting + settingsPerSet * std::int32_t(member);
                // The centre is stored relative to the member's own origin. With the group centre
                // at column 120, the member at column 100 and a pitch of 0.001 m, the proposal is
                // 0.02 m.
                proposeValue(
                    memberBase + setCentreUOffset, unitMetres, double(centre.getX() - origin.getX()) * pitchU);
                proposeValue(
                    memberBase + setCentreVOffset, unitMetres, double(centre.getY() - origin.getY()) * pitchV);
                // Proposes the committed position again in its own unit, so the value stays as it
                // was. The new centre is already in place by then.
                for (std::int32_t offset : { setPositionUOffset, setPositionVOffset }) {
                    const ZENTVQSetting current = getCommitted(memberBase + offset);
                    proposeSetting(
                        ZENTVQSetting(getInstanceSphereIndex(), memberBase + offset, current.getUnit(), current));
                }
            }
            // Later steps of the same drag change only the angle and keep this centre.
            m_groupTurnArmed = false;
        }
        ZENTRaisedFlag rotating(m_rotating);
        // Only vertical movement turns the set, measured from the previous move and not from the
        // press.
        const std::int32_t stepV = point.getY() - m_lastPoint.getY();
        const double rows = double(getCommitted(indexSpanV).convert(unitCellsV, false).getUnsignedLong());
        // Guards the division. A drag over the full height makes one turn: 10 rows down out of 400
        // add 10 * 2 * pi / 400, about 0.157 radians or 9 degrees.
        if (rows > 0.0) {
            const double theta = getCommittedIn(base + setThetaOffset, tsgest::unitRadians);
            proposeValue(base + setThetaOffset, tsgest::unitRadians,
                theta + double(stepV) * 2.0 * std::numbers::pi / rows);
        }
    } else if (!m_suppressNextDrag) {
        // Measured from the press, so rounding does not add up over many steps. A set that began
        // at 50 mm and was dragged 10.5 cells at a pitch of 0.002 m goes to 0.05 + 0.021 = 0.071
        // m.
        const ZENTSize2M delta = point - m_pressPoint;
        const double cellsU = double(delta.getdX()) + double(delta.getFractionWidth()) / tsgest::fractionScale;
        const double cellsV = double(delta.getdY()) + double(delta.getFractionHeight()) / tsgest::fractionScale;
        proposeValue(base + setPositionUOffset, unitMetres, m_gestureValues[2] / 1000.0 + cellsU * pitchU);
        proposeValue(base + setPositionVOffset, unitMetres, m_gestureValues[3] / 1000.0 + cellsV * pitchV);
    }
    proposeValue(tsgest::indexCScanTransparency, unitPlain, shift);
    // ungroup raises this flag to hold back one position step. Clearing it here lets the next step
    // move the set again.
    m_suppressNextDrag = false;
}

// Returns true only for the Ctrl wheel. Plain zooming reports false although it acts.
bool ZENTVQTScanSphere::handleViewMouseWheel(std::int32_t viewIndex, const ZENTPoint2M& point, bool inside, bool flag,
    const ZENTMouseEvent& event, const ZENTVQImageViewport& mapping)
{
    if (mouseWheel(std::uint32_t(viewIndex), point, inside, flag, event, mapping) || !inside) {
        return false;
    }
    if (event.getModifiers() == 0) {
        ZENTVQControlRR::Lock renderLock;
        zoomByWheel(event, tsgest::wholeCells(point), mapping.dataOrigin);
        return false;
    }
    if (event.getModifiers() == ZENTMouseEvent::modifierCtrl) {
        // The side never goes below nothing, however far the wheel turns.
        const std::int64_t side
            = std::int64_t(getCommitted(tsgest::indexZoomSideSampleLength).getUnsignedLong()) - event.getWheelSteps();
        // The signed 64-bit difference keeps a small side from wrapping: 3 minus 5 steps is -2,
        // which becomes 0. Positive steps make the window smaller.
        proposeValue(tsgest::indexZoomSideSampleLength, unitPlain, std::uint32_t(std::max<std::int64_t>(side, 0)));
        publishZoomViewParameters(point);
        return true;
    }
    return false;
}

// Without a current set no key acts, adding included. True means the key nudged, turned or
// selected a set; removing and adding return false.
bool ZENTVQTScanSphere::handleViewKey(const ZENTKeyEvent& event)
{
    if (m_currentSet == noIndex) {
        return false;
    }
    const std::uint16_t key = event.getKey();
    // Other modifiers are masked out and do not affect the comparisons below.
    const std::uint32_t modifiers
        = event.getModifiers() & (ZENTKeyEvent::modifierCtrl | ZENTKeyEvent::modifierShift);
    // Without a store this is 0, so onSet is false and the nudge below does not touch the null
    // pointer.
    const std::uint32_t sets = m_universalDataStore != nullptr ? m_universalDataStore->getNumberOfGenericDataStores() : 0;
    // The keys that act on the current set leave a set that is no longer
    // there alone.
    const bool onSet = m_currentSet < sets && m_currentSet < maximumSets;
    const std::int32_t base = firstSetSetting + settingsPerSet * std::int32_t(std::min(m_currentSet, maximumSets - 1));
    if (modifiers == ZENTKeyEvent::modifierShift && tsgest::isArrow(key)) {
        if (!onSet) {
            return false;
        }
        const bool alongU = key == ZENTKeyEvent::keyLeftArrow || key == ZENTKeyEvent::keyRightArrow;
        const std::int32_t index = base + (alongU ? setPositionUOffset : setPositionVOffset);
        const std::int32_t unit = alongU ? unitCellsU : unitCellsV;
        // The cast to a signed number keeps a position before the first cell negative instead of
        // huge.
        const std::int64_t cells = std::int32_t(getCommitted(index).convert(unit, false).getUnsignedLong());
        const std::int64_t step = key == ZENTKeyEvent::keyLeftArrow || key == ZENTKeyEvent::keyUpArrow ? -1 : 1;
        const ZENTSize2 size = m_universalDataStore->getTScanSize();
        const std::int64_t last = std::int64_t(alongU ? size.getdX() : size.getdY()) - 1;
        // In a width of 200, a right step from cell 199 gives 200 and is held at 199. The lower
        // limit is applied last, so a scan of size 0, whose last cell would be -1, still gives 0.
        const std::int64_t moved = std::max<std::int64_t>(0, std::min(cells + step, last));
        proposeValue(index, unit, std::uint32_t(moved));
        // A key press has no release to end the gesture, so the expanded group goes back into the
        // composite here.
        if (m_expandedGroup != noIndex) {
            setGroupExpanded(m_expandedGroup, false);
        }
        return true;
    }
    if (modifiers == ZENTKeyEvent::modifierCtrl && tsgest::isArrow(key)) {
        if (!onSet) {
            return false;
        }
        const bool back = key == ZENTKeyEvent::keyLeftArrow || key == ZENTKeyEvent::keyUpArrow;
        const double theta = getCommittedIn(base + setThetaOffset, tsgest::unitRadians);
        proposeValue(base + setThetaOffset, tsgest::unitRadians, theta + (back ? -tsgest::keyTurn : tsgest::keyTurn));
        return true;
    }
    // Ctrl with Shift, and digits or letters with either of them, stop here.
    if (modifiers != 0) {
        return false;
    }
    if (key >= '0' && key <= '9') {
        // The digit chooses within the current ten; a set that is not there
        // is not chosen.
        const std::uint32_t chosen = m_currentSet / 10 * 10 + std::uint32_t(key - '0');
        // With set 23 current, the key 7 gives 23 / 10 * 10 + 7 = 27.
        if (chosen >= sets) {
            return false;
        }
        proposeValue(tsgest::indexFocusCScanSet, unitPlain, chosen);
        return true;
    }
    if (key == ZENTKeyEvent::keyDelete || key == 'd' || key == 'D') {
        if (onSet) {
            proposeValue(tsgest::indexRemoveCScanSet, unitMessage, true);
        }
        return false;
    }
    if (key == 'a' || key == 'A') {
        proposeValue(tsgest::indexAddCScanSet, unitMessage, true);
    }
    return false;
}

// Hands out a pointer to a local record, so both proposals must run before this method returns.
// The locks are taken as control, first mutex, second mutex and are held across both, which keeps
// image and colour table steady while the record is read.
void ZENTVQTScanSphere::publishZoomViewParameters(const ZENTPoint2M& point)
{
    if (m_tScanControl == nullptr) {
        return;
    }
    ZENTControlRR::Lock viewLock(m_tScanControl);
    ViewMutexHold first(getViewFirstMutex());
    ViewMutexHold second(getViewSecondMutex());
    ZENTVQZoomImageScanControlParameters record;
    record.mutex = getViewSecondMutex();
    record.image = &m_tScanControl->getTScan();
    record.colourLUT = m_tScanControl->getColourLUT();
    record.focusSample = tsgest::wholeCells(point);
    record.pitchU = getCommitted(indexPitchU).convert(unitMillimetres, false);
    record.pitchV = getCommitted(indexPitchV).convert(unitMillimetres, false);
    // The zoom view copies what it needs while the first proposal runs.
    proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), tsgest::indexZoomParameters, unitPlain, &record));
    // Replaces the pointer with null before the record goes out of scope, so the setting does not
    // keep a dangling address.
    proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), tsgest::indexZoomParameters, unitPlain,
        static_cast<ZENTVQZoomImageScanControlParameters*>(nullptr)));
}

// Proposes the image and then null under one hold of the mutex. Recipients get the pointer during
// the first proposal, and the setting does not keep it afterwards.
void ZENTVQTScanSphere::publishActiveImage()
{
    if (m_tScanControl == nullptr) {
        return;
    }
    ViewMutexHold second(getViewSecondMutex());
    ZENTImageScan* image = &m_tScanControl->getTScan();
    proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), tsgest::indexActiveImageScan, unitPlain, image));
    proposeSetting(ZENTVQSetting(
        getInstanceSphereIndex(), tsgest::indexActiveImageScan, unitPlain, static_cast<ZENTImageScan*>(nullptr)));
}
