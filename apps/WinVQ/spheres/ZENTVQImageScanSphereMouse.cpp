// The image-scan sphere's editing of defect primitives with the mouse in
// its image views: drawing a primitive with the current tool, picking one
// at the zoom-dependent pick tolerance, dragging a handle, moving or (with
// Ctrl) turning a primitive, the delete tool, the highlight and the texts
// of the primitive under the mouse. In the T-scan and ABT layouts a drag
// with the evaluation tools inactive moves the primitives with the image.
//
// The views' handlers offer every event here first; an event reported not
// handled is theirs (panning, moving a C-scan set). Every change of a
// primitive holds the render lock and then the primitive-list mutex; the
// mutex is released before the texts are proposed.
#include "ZENTVQImageScanSphere.h"

#include "ZENTMouseEvent.h"
#include "ZENTMutex.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQEdgeDefectPrimitive.h"
#include "ZENTVQPolygonDefectPrimitive.h"
#include "ZENTVQScanControl.h"
#include "ZENTVQSystemInfo.h"

#include <cstdint>

namespace {

// The Evaluation state's snapping of image positions to whole samples.
constexpr std::int32_t indexSnap = 70477;
// The largest 32-bit value serves both as the cap of a saturated distance and as the distance
// findNearestPrimitive reports for an empty list, so "nothing there" compares as farther than a
// real hit.
constexpr std::uint32_t noDistance = 0xFFFFFFFFu;

bool isMoveAllLayout()
{
    const ZENTString& layout = ZENTVQSystemInfo::getLayoutName();
    return layout == u"TScanLayout" || layout == u"ABTLayout";
}

// The squared distance between two cells in 64 bits, saturated to 32.
std::uint32_t squaredCellDistance(const ZENTPoint2& a, const ZENTPoint2& b)
{
    // The subtraction and the sum run in 64 bits because a wrapped 32-bit square could pass for a
    // hit: cells 65536 apart give 4294967296, which would wrap to 0, the distance of a direct hit.
    const std::int64_t dx = std::int64_t(a.getX()) - b.getX();
    const std::int64_t dy = std::int64_t(a.getY()) - b.getY();
    const std::uint64_t d = std::uint64_t(dx * dx) + std::uint64_t(dy * dy);
    return d > noDistance ? noDistance : std::uint32_t(d);
}

} // namespace

ZENTPoint2M ZENTVQImageScanSphere::snapped(const ZENTPoint2M& position)
{
    // The cell corner the evaluation cursor and its tool tip name: the
    // nearest while Snap is on, else that of the cell under the pointer. A
    // handle the operator places thus sits where its label, the tool tip
    // over it and every figure of its shape say.
    if (getCommitted(indexSnap).getBool()) {
        return position.round();
    }
    // With Snap off the fraction is cleared, not rounded: a pointer at 7.6 gives 7 here, where
    // round() above gives 8. The position keeps its number of fraction bits, so both results can
    // be used alike in the point arithmetic that follows.
    return ZENTPoint2M(position.getX(), 0, position.getY(), 0, position.getNumberOfFractionBits());
}

// Walks the whole list once and skips null entries. An empty list leaves index at -1 and distance
// at noDistance, so callers must test the index before using it.
void ZENTVQImageScanSphere::findNearestPrimitive(const ZENTPoint2M& p, std::int32_t& index, std::uint32_t& distance)
{
    index = -1;
    distance = noDistance;
    for (std::uint32_t i = 0; i < m_numberOfPrimitives; ++i) {
        ZENTVQDefectPrimitive* primitive = m_primitives[i];
        if (primitive == nullptr) {
            continue;
        }
        const std::uint32_t d = primitive->getSquaredDistance(p);
        // The first primitive is accepted whatever its distance, even noDistance itself; later
        // ones must be strictly nearer, so of two equally near primitives the one with the lower
        // index wins.
        if (index == -1 || d < distance) {
            index = std::int32_t(i);
            distance = d;
        }
    }
}

// Finds what the pointer is on: nothing (primitive is -1), a handle or the body of a primitive. A
// press passes includeTolerance as true and hovering passes false, so with a tolerance of 25 a
// primitive at squared distance 25 is picked by a press but not highlighted by a mere move. The
// caller holds the primitive-list mutex, since the entries are read here.
ZENTVQImageScanSphere::Pick ZENTVQImageScanSphere::pickAt(const ZENTPoint2M& p, bool includeTolerance)
{
    Pick pick;
    findNearestPrimitive(p, pick.primitive, pick.distance);
    const std::uint32_t tolerance = getPickTolerance();
    if (pick.primitive == -1 || pick.distance > tolerance || (!includeTolerance && pick.distance == tolerance)) {
        pick.primitive = -1;
        return pick;
    }
    ZENTVQDefectPrimitive& primitive = *m_primitives[std::uint32_t(pick.primitive)];
    const std::uint32_t handleDistance = primitive.findNearestHandle(p, &pick.handleX, &pick.handleY);
    const std::uint32_t centreDistance = squaredCellDistance(p, primitive.getCentre());
    // Close to the centre the body wins over a handle. Otherwise a primitive smaller than the
    // tolerance would offer only handles, and it could be reshaped but no longer moved, turned or
    // deleted.
    pick.onHandle = handleDistance < tolerance && centreDistance > tolerance;
    return pick;
}

void ZENTVQImageScanSphere::setActiveValueIndices(std::int32_t x, std::int32_t y)
{
    m_activeValueIndexX = x;
    m_activeValueIndexY = y;
}

// The value index counts four values for each handle, so dividing by 4 gives the handle's number:
// value 8 belongs to handle 2. The primitive's index must be a valid one, as it is used without a
// test.
void ZENTVQImageScanSphere::highlightHandle(std::int32_t primitive, std::int32_t valueIndex, bool on)
{
    ZENTVQDefectPrimitive* target = m_primitives[std::uint32_t(primitive)];
    if (target != nullptr) {
        target->setIsHandleSelected(std::uint32_t(valueIndex), on);
    }
    m_highlightedPrimitive = on ? primitive : -1;
    m_highlightedHandle = valueIndex / 4;
    m_highlightKind = on ? 1 : 0;
}

void ZENTVQImageScanSphere::clearHoverHighlight()
{
    // The list may have become shorter since the highlight was set, so the remembered index is
    // checked against the present count before it is used; the index is forgotten in either case.
    if (m_hoverPrimitive != -1 && std::uint32_t(m_hoverPrimitive) < m_numberOfPrimitives) {
        highlightPrimitive(m_hoverPrimitive, false);
    }
    m_hoverPrimitive = -1;
}

// Places the active handle of the selected primitive at p and tells the views. selectPrimitive and
// setActiveValueIndices must have run before: the handle's number comes from the x index (4 / 4 is
// handle 1), and a missing selection throws.
void ZENTVQImageScanSphere::dragHandle(const ZENTPoint2M& p)
{
    ZENTVQDefectPrimitive& primitive = requireSelectedPrimitive();
    primitive.setHandlePoint(std::uint32_t(m_activeValueIndexX / 4), p);
    pulseReference(getActiveDefectDropSettingIndex(), &primitive);
}

void ZENTVQImageScanSphere::setCursorKind(bool hand, std::uint32_t view)
{
    m_cursor.update(hand, getScanControlGizmo(view));
}

const ZENTGizmo* ZENTVQImageScanSphere::getScanControlGizmo(std::uint32_t view)
{
    return getScanControl(view);
}

// Only puts the texts together, so that it can run while the caller holds the list mutex;
// proposeTexts sends them after the release. Hovering and the end of a drag both come through here
// and thus show the same layout. The verbose text leaves out the last line when there are no
// extended statistics.
void ZENTVQImageScanSphere::composeTexts(ZENTVQDefectPrimitive& primitive, ZENTString& verbose, ZENTString& edit)
{
    verbose = primitive.getMeasurementText() + ZENTString("\n") + primitive.getStatisticsText()
        + statisticsLineOf(primitive);
    edit = primitive.getMeasurementText() + primitive.getStatisticsText() + ZENTString("\n")
        + primitive.getExtendedStatisticsText();
}

void ZENTVQImageScanSphere::proposeTexts(const ZENTString& verbose, const ZENTString& edit)
{
    // The pulses carry addresses of the caller's strings, which must therefore stay alive until
    // this method returns.
    pulseReference(getSelectedVerboseStringSettingIndex(), &verbose);
    if (m_hasAnnotationMenu) {
        pulseReference(getAnnotationEditStringSettingIndex(), &edit);
    }
}

void ZENTVQImageScanSphere::startMovingAllAt(const ZENTPoint2M& p)
{
    // In the other layouts the drag goes idle, which makes mouseMoved report the following moves
    // as not handled, so the view can pan alone.
    if (isMoveAllLayout()) {
        startMovingAllPrimitives();
        m_dragReferencePoint = p;
    } else {
        m_dragState = dragIdle;
    }
}

bool ZENTVQImageScanSphere::mouseButton(std::uint32_t view, const ZENTPoint2M& position, bool overImage, bool,
    const ZENTMouseEvent& event, const ZENTVQScanViewport&)
{
    const std::int32_t action = event.getAction();
    // Cleared for a press of whichever button and wherever it lands, before the filter below. A
    // click used up by the delete tool thus ends with the next press and cannot swallow later
    // moves.
    if (action == ZENTMouseEvent::actionButtonDown) {
        m_clickConsumed = false;
    }
    // The button mask must be the left button alone; a press with a second button held is left to
    // the view.
    if (event.getButtons() != ZENTMouseEvent::buttonLeft || !overImage) {
        return false;
    }
    const ZENTPoint2M p = snapped(position);
    m_pressViewIndex = view;
    if (action == ZENTMouseEvent::actionButtonDown) {
        return pressLeft(view, p, event);
    }
    if (action == ZENTMouseEvent::actionButtonUp) {
        return releaseLeft(view, p);
    }
    return false;
}

// Decides what the drag will be. With the evaluation tools inactive, or on a miss without drawing,
// it may start moving all primitives and returns false so that the view handles the press too. A
// miss with drawing enabled creates a primitive and drags its handle; a hit drags a handle, moves
// or turns the body, or deletes it.
bool ZENTVQImageScanSphere::pressLeft(std::uint32_t view, const ZENTPoint2M& p, const ZENTMouseEvent& event)
{
    if (!getSelectEvaluationSphere()) {
        if (m_numberOfPrimitives > 0) {
            startMovingAllAt(p);
        } else {
            m_dragState = dragIdle;
        }
        return false;
    }
    // The render lock comes first and the list mutex second, the order the other changes of
    // primitives use; taking them the other way round could deadlock with one of those.
    ZENTVQControlRR::Lock renderLock;
    ZENTMutexLock lock(m_primitiveListMutex, m_primitiveListTimeoutMs);
    const Pick pick = pickAt(p, true);
    if (pick.primitive == -1) {
        if (getDeletePrimitiveEnabled() || !getDrawingEnabled()) {
            startMovingAllAt(p);
            return false;
        }
        const std::uint32_t tool = getToolTypeIndex();
        if (!createDefectPrimitive(tool, p)) {
            // No room in the stored block: no primitive, no drag.
            m_dragState = dragIdle;
            return true;
        }
        // The new primitive is the last in the list, so its index is the count less one.
        const std::int32_t made = std::int32_t(m_numberOfPrimitives) - 1;
        selectPrimitive(made, std::int32_t(view));
        // Chooses the handle that follows the mouse while the shape is drawn. With four values for
        // each handle, x at 4k and y at 4k + 2, the pair 8, 10 is handle 2 for a rectangle, 0, 2
        // is handle 0 for free text and 4, 6 is handle 1 for the other tools.
        if (tool == toolRectangle) {
            setActiveValueIndices(8, 10);
        } else if (tool == toolFreeText) {
            setActiveValueIndices(0, 2);
        } else {
            setActiveValueIndices(4, 6);
        }
        // The old hover highlight goes first; once m_hoverPrimitive names the new primitive, the
        // old one could no longer be found to switch it off.
        clearHoverHighlight();
        highlightPrimitive(made, true);
        m_hoverPrimitive = made;
        m_dragState = dragHandleState;
        // The name is taken while the list is still locked, because the pulse that announces it
        // runs after the release, when another thread may change the list.
        const ZENTString annotation(m_primitives[std::uint32_t(made)]->getName());
        lock.unlock();
        storeAnnotationCharacters();
        pulseReference(getSelectedAnnotationStringSettingIndex(), &annotation);
        setCursorKind(true, view);
        return true;
    }
    m_movingAllPrimitives = false;
    ZENTVQDefectPrimitive& primitive = *m_primitives[std::uint32_t(pick.primitive)];
    if (pick.onHandle) {
        std::uint32_t handleX = pick.handleX;
        std::uint32_t handleY = pick.handleY;
        auto* polygon = dynamic_cast<ZENTVQPolygonDefectPrimitive*>(&primitive);
        // Pulling the polygon's last vertex adds a vertex instead of moving that one.
        // insertPolygonVertex replaces handleX and handleY by the new vertex's indices, so the
        // drag below takes hold of the new vertex. Without room for it the press is used up and no
        // drag starts.
        if (polygon != nullptr && polygon->getIsLastVertex(handleX / 4)) {
            if (!insertPolygonVertex(std::uint32_t(pick.primitive), *polygon, p, handleX, handleY)) {
                m_dragState = dragIdle;
                return true;
            }
        }
        // The value indices and the selection are set before dragHandle, which works on both. The
        // handle moves to the snapped pointer position at once, before the mouse has moved.
        setActiveValueIndices(std::int32_t(handleX), std::int32_t(handleY));
        selectPrimitive(pick.primitive, std::int32_t(view));
        dragHandle(p);
        // Hides the measurement text while the shape is still changing.
        setSelectedPrimitiveComplete(false);
        lock.unlock();
        m_dragState = dragHandleState;
        return true;
    }
    // No handle is active while the body is moved, turned or deleted.
    setActiveValueIndices(-1, -1);
    selectPrimitive(pick.primitive, std::int32_t(view));
    // Later moves are measured from this point.
    m_dragReferencePoint = p;
    if (!getDeletePrimitiveEnabled()) {
        m_dragState = dragMove;
        if (event.hasModifiers(ZENTMouseEvent::modifierCtrl)) {
            // The pivot is fixed once, at the press, so that the following small turns share one
            // centre.
            setRotationPivot();
            m_rotating = true;
        }
        const ZENTString annotation(primitive.getName());
        lock.unlock();
        pulseReference(getSelectedAnnotationStringSettingIndex(), &annotation);
        return true;
    }
    deleteSelectedPrimitive();
    lock.unlock();
    // The delete tool switches itself off after one primitive; the operator has to enable it again
    // for the next.
    proposeValue(getDeletePrimitiveEnabledSettingIndex(), unitPlain, false);
    // The rest of this click, its moves and its release, is reported handled, so the view doesn't
    // pan with the button that deleted something.
    m_clickConsumed = true;
    return true;
}

bool ZENTVQImageScanSphere::insertPolygonVertex(std::uint32_t index, ZENTVQPolygonDefectPrimitive& polygon,
    const ZENTPoint2M& p, std::uint32_t& handleX, std::uint32_t& handleY)
{
    const std::uint32_t stored = getCommitted(getTotalNumberOfPointValuesSettingIndex()).getUnsignedLong();
    // Two limits must hold for four more values: the stored block shared by the primitives and the
    // polygon's own maximum. With a capacity of 100, 96 stored values still admit a vertex, while
    // 97 are refused and logged. The test comes before the polygon is touched, so a refusal leaves
    // it unchanged.
    if (stored + 4 > getPointValueCapacity() || polygon.getNumberOfValues() + 4 > storableValues) {
        ZENTSysLogSingleton::getInstance()->log(
            6, u"ZENTVQImageScanSphere: %lu point values stored, no room for another polygon vertex\n", stored);
        return false;
    }
    std::uint32_t newX = 0;
    std::uint32_t newY = 0;
    polygon.insertHandle(p, handleX, handleY, &newX, &newY);
    handleX = newX;
    handleY = newY;
    // The new vertex's four values take the next entries; the primitive's
    // later handles keep theirs.
    appendPointValues(index, newX / 4, stored);
    return true;
}

bool ZENTVQImageScanSphere::releaseLeft(std::uint32_t view, const ZENTPoint2M& p)
{
    if (!getSelectEvaluationSphere()) {
        // Outside the evaluation the release ends a move of all primitives, yet returns false, so
        // that the view ends its own panning as well.
        if (m_numberOfPrimitives > 0 && isMoveAllLayout()) {
            finishDrag(p, view);
        }
        return false;
    }
    bool handled = m_clickConsumed;
    if (m_selectedPrimitive != -1 && m_numberOfPrimitives > 0) {
        ZENTVQControlRR::Lock renderLock;
        ZENTMutexLock lock(m_primitiveListMutex, m_primitiveListTimeoutMs);
        // The index is kept before finishDrag commits, so the texts are those of the primitive
        // that was dragged even if the commit changes the selection.
        const std::int32_t s = m_selectedPrimitive;
        if (finishDrag(p, view)) {
            ZENTString verbose;
            ZENTString edit;
            composeTexts(*m_primitives[std::uint32_t(s)], verbose, edit);
            lock.unlock();
            proposeTexts(verbose, edit);
        }
        handled = true;
    }
    // The drag's state is reset even when nothing was selected or the commit failed; otherwise the
    // next move with the button down would go on with the old drag.
    m_movingAllPrimitives = false;
    m_allPrimitivesMovable = true;
    m_dragState = dragIdle;
    setCursorKind(false, view);
    return handled;
}

// Without a button it updates the hover highlight and texts; with the left button down it carries
// on the drag that pressLeft started. The two cases never mix in one event.
bool ZENTVQImageScanSphere::mouseMoved(std::uint32_t view, const ZENTPoint2M& position, bool overImage, bool,
    const ZENTMouseEvent& event, const ZENTVQScanViewport&)
{
    if (m_clickConsumed) {
        return true;
    }
    const ZENTPoint2M p = snapped(position);
    if (overImage && event.getButtons() == 0) {
        ZENTMutexLock lock(m_primitiveListMutex, m_primitiveListTimeoutMs);
        // The previous highlight is removed before the new pick, so moving off a primitive or on
        // to its neighbour leaves nothing lit behind.
        clearHoverHighlight();
        const Pick pick = pickAt(p, false);
        if (pick.primitive != -1 && getSelectEvaluationSphere()) {
            if (pick.onHandle) {
                highlightHandle(pick.primitive, std::int32_t(pick.handleX), true);
            } else {
                highlightPrimitive(pick.primitive, true);
            }
            m_hoverPrimitive = pick.primitive;
            ZENTString verbose;
            ZENTString edit;
            composeTexts(*m_primitives[std::uint32_t(pick.primitive)], verbose, edit);
            lock.unlock();
            proposeTexts(verbose, edit);
            setCursorKind(true, view);
            return true;
        }
        lock.unlock();
        // Just off a primitive, the texts of the shown one replace those of the hovered one. The
        // cursor's kind guards this, so moves with the views' own cursor already in place don't
        // count the samples again.
        if (m_cursor.getKind() != ZENTVQOverlayCursor::frameOwn) {
            setCursorKind(false, view);
            updateDefectStatistics();
        }
        return false;
    }
    if ((event.getButtons() & ZENTMouseEvent::buttonLeft) == 0 || m_dragState == dragIdle) {
        return false;
    }
    ZENTVQControlRR::Lock renderLock;
    ZENTMutexLock lock(m_primitiveListMutex, m_primitiveListTimeoutMs);
    if (m_dragState == dragHandleState) {
        dragHandle(p);
        return true;
    }
    // Moves are relative to the last event, since the reference point follows the pointer below. A
    // press at 10 and moves to 12 and 15 give steps of 2 and 3, together 5; with a fixed reference
    // they would add up to 7.
    const ZENTSize2M d = p - m_dragReferencePoint;
    if (!m_rotating) {
        moveDefectPrimitives(d);
    } else {
        turnSelectedPrimitive(turnAngleOf(d));
    }
    m_dragReferencePoint = p;
    // A move of all primitives is reported not handled, so that the view pans its image by the
    // same drag and the primitives stay on it.
    return !m_movingAllPrimitives;
}

std::int32_t ZENTVQImageScanSphere::turnAngleOf(const ZENTSize2M& d)
{
    const std::int64_t zoom
        = std::int64_t(getCommitted(getZoomSettingIndex()).convert(unitZoom, false).getUnsignedInt64());
    // Just the vertical part of the drag turns the primitive: 32 steps for a whole cell, and the
    // fraction adds its share.
    const std::int64_t steps = 32 * std::int64_t(d.getdY()) + d.getFractionHeight() / 8;
    // Multiplying by the zoom makes the turn follow the drawn distance more than the number of
    // cells. Two cells give 64 steps: a zoom value of 65536 turns by 64, one of 131072 by 128. The
    // product is formed in 64 bits before the shift, as it can exceed 32.
    return std::int32_t((zoom * steps) >> 16);
}

bool ZENTVQImageScanSphere::mouseWheel(
    std::uint32_t, const ZENTPoint2M&, bool, bool, const ZENTMouseEvent&, const ZENTVQScanViewport&)
{
    return false;
}

// Applies what the pointer moved since the last mouse move, then commits, so the stored shape ends
// where the button was released. An idle state changes nothing but still commits.
bool ZENTVQImageScanSphere::finishDrag(const ZENTPoint2M& p, std::uint32_t view)
{
    if (m_dragState == dragHandleState) {
        dragHandle(p);
    } else if (m_dragState == dragMove) {
        const ZENTSize2M d = p - m_dragReferencePoint;
        if (m_rotating) {
            turnSelectedPrimitive(16 * d.getdY());
        } else {
            moveDefectPrimitives(d);
        }
    }
    if (!m_movingAllPrimitives) {
        return commitSelectedPrimitive(view);
    }
    // Stops at the first primitive that can't be committed; those before it stay committed. The
    // caller then proposes no texts.
    for (std::uint32_t i = 0; i < m_numberOfPrimitives; ++i) {
        if (!commitPrimitive(std::int32_t(i), view)) {
            return false;
        }
    }
    return true;
}
