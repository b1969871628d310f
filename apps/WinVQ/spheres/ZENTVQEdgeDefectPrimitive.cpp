/*
 * Stores and edits the handles of an edge-based shape and answers geometric questions about it.
 * The displayed points, reference points, selection flags and setting indices are parallel arrays,
 * the last with four entries per handle, so they are rebuilt together. The handle, vertex and edge
 * counts come from virtual calls, and the arrays must hold at least that many handles. They must
 * therefore be allocated first, and enlarged before a subclass raises its count. Edits go through
 * the index checks, then write the points and mark the shape changed. Rotation derives displayed
 * vertices from reference ones, while hit tests and measurements read the displayed ones.
 */
#include "ZENTVQEdgeDefectPrimitive.h"

#include "ZENTIntegerArithmetic.h"
#include "ZENTRenderer.h"
#include "ZENTVQShapeMeasures.h"

#include <cmath>
#include <limits>

namespace {

using Wide = __int128;

constexpr std::int32_t outlineHalfWidth = 2;
constexpr std::uint32_t mostDistance = std::numeric_limits<std::uint32_t>::max();

// Drops the fractions, so whatever is computed from the result works in whole cells. It is a
// reference into the point, not a copy, and must not outlive it.
const ZENTPoint2& cellOf(const ZENTPoint2M& point)
{
    return point;
}

// Expects a value of 0 or more: a negative one would pass the comparison and wrap in the cast.
std::uint32_t saturated(Wide value)
{
    return value > Wide(mostDistance) ? mostDistance : static_cast<std::uint32_t>(value);
}

} // namespace

ZENTVQEdgeDefectPrimitive::ZENTVQEdgeDefectPrimitive() = default;

ZENTVQEdgeDefectPrimitive::~ZENTVQEdgeDefectPrimitive()
{
    // The qualified name fixes the call to this class's version; a subclass part is already gone
    // when this runs.
    ZENTVQEdgeDefectPrimitive::freePoints();
}

// Storage.

void ZENTVQEdgeDefectPrimitive::allocatePoints()
{
    const std::uint32_t handles = getNumberOfHandles();
    m_points.assign(handles, ZENTPoint2M(fractionBits));
    m_referencePoints.assign(handles, ZENTPoint2M(fractionBits));
    // The trailing parentheses set every flag to false; without them the flags would start with
    // indeterminate values.
    m_handleSelected.reset(new bool[handles]());
    m_valueSettingIndices.reset(new ZENTVQSettingIndex[4 * std::size_t(handles)]());
    setAreAllHandlesSelected(false);
}

void ZENTVQEdgeDefectPrimitive::freePoints()
{
    ZENTVQDefectPrimitive::freePoints();
    // Swapping with an empty vector gives the memory back, which clear() need not do. An empty
    // m_points is also what makes getPoints return null and requireArrays throw.
    std::vector<ZENTPoint2M>().swap(m_points);
    std::vector<ZENTPoint2M>().swap(m_referencePoints);
    m_handleSelected.reset();
    m_valueSettingIndices.reset();
}

// Builds four complete new arrays and only then moves them in, so a failed allocation leaves the
// present ones as they were. Because the old points live until then, `point` may even refer to one
// of them. Pointers handed out earlier by getPoints or getReferencePoints no longer hold
// afterwards.
void ZENTVQEdgeDefectPrimitive::replaceHandles(std::uint32_t count, std::uint32_t inserted, const ZENTPoint2M& point)
{
    // Handle `inserted` (count when none) is the new one; the others are the
    // present handles in order, then fresh ones.
    const std::uint32_t present = static_cast<std::uint32_t>(m_points.size());
    std::vector<ZENTPoint2M> points(count, ZENTPoint2M(fractionBits));
    std::vector<ZENTPoint2M> references(count, ZENTPoint2M(fractionBits));
    std::unique_ptr<bool[]> selected(new bool[count]());
    std::unique_ptr<ZENTVQSettingIndex[]> settingIndices(new ZENTVQSettingIndex[4 * std::size_t(count)]());
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i == inserted) {
            points[i] = point;
            references[i] = point;
            selected[i] = true;
            continue;
        }
        // Old handles behind the new one move up by one. With 3 handles, count 4 and inserted 1,
        // new handles 0, 2 and 3 come from old 0, 1 and 2. When inserted equals count, every
        // handle keeps its index.
        const std::uint32_t from = i < inserted ? i : i - 1;
        if (from >= present) {
            continue;
        }
        points[i] = m_points[from];
        references[i] = m_referencePoints[from];
        selected[i] = m_handleSelected[from];
        for (std::uint32_t c = 0; c < 4; ++c) {
            settingIndices[4 * i + c] = m_valueSettingIndices[4 * from + c];
        }
    }
    m_points = std::move(points);
    m_referencePoints = std::move(references);
    m_handleSelected = std::move(selected);
    m_valueSettingIndices = std::move(settingIndices);
    markChanged();
}

// Call this before the subclass raises its handle count: requireArrays compares the array size
// with that count and would throw on the raised one. Asking for the present count rebuilds the
// arrays with the same contents and still marks the shape changed.
void ZENTVQEdgeDefectPrimitive::resizeHandles(std::uint32_t newCount)
{
    requireArrays();
    if (newCount < getNumberOfHandles()) {
        return;
    }
    replaceHandles(newCount, newCount, ZENTPoint2M(fractionBits));
}

void ZENTVQEdgeDefectPrimitive::insertHandle(const ZENTPoint2M& point, std::uint32_t xValueIndex, std::uint32_t,
    std::uint32_t* newXValueIndex, std::uint32_t* newYValueIndex)
{
    requireArrays();
    const std::uint32_t handles = getNumberOfHandles();
    // Any of a handle's four value indices names it: 8 to 11 all mean handle 2, so the new handle
    // becomes 3 and the indices given back are 12 and 14.
    const std::uint32_t after = xValueIndex / 4;
    if (after >= handles) {
        throw new ZENTExceptionDefectPrimitiveInvalidValueIndex;
    }
    const std::uint32_t inserted = after + 1;
    // This enlarges the arrays but not the count, so until a subclass raises its count the last
    // handle lies beyond what getNumberOfHandles reports.
    replaceHandles(handles + 1, inserted, point);
    // A null out pointer is skipped, and the insertion has already taken place by then.
    if (newXValueIndex != nullptr) {
        *newXValueIndex = 4 * inserted;
    }
    if (newYValueIndex != nullptr) {
        *newYValueIndex = 4 * inserted + 2;
    }
}

void ZENTVQEdgeDefectPrimitive::requireArrays()
{
    // Arrays larger than the count are accepted, which is the state between a resize or insertion
    // and the subclass raising its count. The empty test matters for a count of 0, where the size
    // comparison alone would pass.
    if (m_points.empty() || m_points.size() < getNumberOfHandles()) {
        throw new ZENTExceptionDefectPrimitiveInvalidPointIndex;
    }
}

std::uint32_t ZENTVQEdgeDefectPrimitive::requireValueIndex(std::uint32_t valueIndex)
{
    requireArrays();
    // Dividing the index instead of multiplying the count gives the same limit without the risk of
    // 4H overflowing 32 bits.
    if (valueIndex / 4 >= getNumberOfHandles()) {
        throw new ZENTExceptionDefectPrimitiveInvalidValueIndex;
    }
    return valueIndex / 4;
}

void ZENTVQEdgeDefectPrimitive::requireHandleIndex(std::uint32_t handleIndex)
{
    requireArrays();
    if (handleIndex >= getNumberOfHandles()) {
        throw new ZENTExceptionDefectPrimitiveInvalidPointIndex;
    }
}

// Values and selection.

void ZENTVQEdgeDefectPrimitive::setValue(std::uint32_t valueIndex, std::int32_t value)
{
    const std::uint32_t handle = requireValueIndex(valueIndex);
    // A bad fraction is refused before it is stored, so both points stay whole.
    ZENTVQShapeMeasures::checkComponent(valueIndex, value, fractionBits);
    ZENTVQShapeMeasures::setComponent(m_points[handle], valueIndex, value);
    if (m_rotationAngle == 0) {
        ZENTVQShapeMeasures::setComponent(m_referencePoints[handle], valueIndex, value);
    }
    markChanged();
}

std::int32_t ZENTVQEdgeDefectPrimitive::getValue(std::uint32_t valueIndex)
{
    const std::uint32_t handle = requireValueIndex(valueIndex);
    return ZENTVQShapeMeasures::getComponent(m_referencePoints[handle], valueIndex);
}

void ZENTVQEdgeDefectPrimitive::setValueSettingIndex(std::uint32_t valueIndex, ZENTVQSettingIndex settingIndex)
{
    requireValueIndex(valueIndex);
    m_valueSettingIndices[valueIndex] = settingIndex;
}

ZENTVQSettingIndex ZENTVQEdgeDefectPrimitive::getValueSettingIndex(std::uint32_t valueIndex)
{
    requireValueIndex(valueIndex);
    return m_valueSettingIndices[valueIndex];
}

bool ZENTVQEdgeDefectPrimitive::getIsHandleSelected(std::uint32_t handleIndex)
{
    requireHandleIndex(handleIndex);
    return m_handleSelected[handleIndex];
}

void ZENTVQEdgeDefectPrimitive::setIsHandleSelected(std::uint32_t valueIndex, bool selected)
{
    // Takes a value index where getIsHandleSelected takes a handle index. Passing 2 here changes
    // handle 0; handle 2 needs 8 to 11.
    bool& flag = m_handleSelected[requireValueIndex(valueIndex)];
    if (flag != selected) {
        markChanged();
        flag = selected;
    }
}

void ZENTVQEdgeDefectPrimitive::setAreAllHandlesSelected(bool selected)
{
    requireArrays();
    bool changed = false;
    const std::uint32_t handles = getNumberOfHandles();
    for (std::uint32_t i = 0; i < handles; ++i) {
        // The comparison has to come before the assignment that overwrites the old flag.
        // Collecting the result lets the shape be marked once, and not at all when every flag
        // already had the wanted state.
        changed = changed || m_handleSelected[i] != selected;
        m_handleSelected[i] = selected;
    }
    if (changed) {
        markChanged();
    }
}

ZENTPoint2M& ZENTVQEdgeDefectPrimitive::getRotationHandle()
{
    if (!m_isRotating) {
        throw new ZENTExceptionDefectPrimitiveNotDuringRotationOperation;
    }
    return m_rotationHandle;
}

ZENTPoint2M* ZENTVQEdgeDefectPrimitive::getInfoAnchorPoint()
{
    requireHandleIndex(getInfoAnchorIndex());
    // The pointer leads into m_points, so it holds only until the arrays are next replaced or
    // freed.
    return &m_points[getInfoAnchorIndex()];
}

// Moving and rotating.

ZENTPoint2M ZENTVQEdgeDefectPrimitive::getReferenceCentre()
{
    requireArrays();
    const std::uint32_t vertices = getNumberOfVertices();
    const ZENTPoint2M origin(0, 0, fractionBits);
    ZENTSize2M sum(0, 0, fractionBits);
    for (std::uint32_t i = 0; i < vertices; ++i) {
        // Only vertices are summed, so the position of the name anchor has no influence on the
        // centre that rotations use. Dividing once after the loop keeps the rounding to a single
        // step.
        sum = sum + (m_referencePoints[i] - origin);
    }
    return origin + sum / static_cast<int>(vertices);
}

ZENTPoint2M ZENTVQEdgeDefectPrimitive::rotatedAbout(const ZENTPoint2M& centre, const ZENTPoint2M& reference) const
{
    return centre + (reference - centre).rotate(m_rotationAngle);
}

ZENTPoint2M ZENTVQEdgeDefectPrimitive::unrotatedAbout(const ZENTPoint2M& centre, const ZENTPoint2M& point) const
{
    return centre + (point - centre).rotate(-m_rotationAngle);
}

void ZENTVQEdgeDefectPrimitive::rotateBy(std::int32_t angle)
{
    requireArrays();
    // The sum is formed in 64 bits so that a large angle cannot overflow. The remainder keeps the
    // sign of the sum, hence the correction below: 8000 + 500 gives 308, while 100 - 300 gives
    // -200 and then 7992.
    std::int64_t total = (std::int64_t(m_rotationAngle) + angle) % fullTurn;
    if (total < 0) {
        total += fullTurn;
    }
    m_rotationAngle = static_cast<std::int32_t>(total);
    const ZENTPoint2M centre = getReferenceCentre();
    const std::uint32_t vertices = getNumberOfVertices();
    for (std::uint32_t i = 0; i < vertices; ++i) {
        // Starts from the reference vertex and the total angle, never from the displayed vertex,
        // so rounding does not build up over many small turns.
        m_points[i] = rotatedAbout(centre, m_referencePoints[i]);
    }
    // The flag stays set after the call, which keeps getRotationHandle usable until
    // setIsRotating(false).
    m_isRotating = true;
    markChanged();
}

void ZENTVQEdgeDefectPrimitive::moveBy(const ZENTSize2M& offset)
{
    requireArrays();
    // The centre is taken before the loops because the second one shifts the reference points it
    // is computed from.
    const ZENTPoint2M centre = getReferenceCentre();
    const std::uint32_t vertices = getNumberOfVertices();
    // The offset plus the mean difference between the displayed vertices
    // and the turned reference vertices, so that R follows P without drift.
    ZENTSize2M correction(0, 0, fractionBits);
    for (std::uint32_t i = 0; i < vertices; ++i) {
        // When the displayed and turned reference vertices agree, each term is just the offset. If
        // the displayed ones lie half a cell further right on average, an offset of 5 gives a
        // correction of 5.5, which brings the reference shape back under them.
        correction = correction
            + (((m_points[i] + offset) - centre) - (m_referencePoints[i] - centre).rotate(m_rotationAngle));
    }
    correction = correction / static_cast<int>(vertices);
    const std::uint32_t handles = getNumberOfHandles();
    for (std::uint32_t i = 0; i < handles; ++i) {
        m_points[i] += offset;
        m_referencePoints[i] += correction;
    }
    markChanged();
}

void ZENTVQEdgeDefectPrimitive::setHandlePoint(std::uint32_t handleIndex, const ZENTPoint2M& point)
{
    requireHandleIndex(handleIndex);
    const std::uint32_t vertices = getNumberOfVertices();
    if (m_rotationAngle == 0) {
        m_points[handleIndex] = point;
        m_referencePoints[handleIndex] = point;
    } else if (handleIndex >= vertices) {
        m_points[handleIndex] = point;
    } else {
        // The following vertex stays put while this one is dragged: the
        // centre of the drag's first step holds for the whole drag, so the
        // shape does not creep.
        const ZENTPoint2M& next = m_referencePoints[(handleIndex + 1) % vertices];
        // The following vertex identifies the drag, since its reference point does not change
        // while this handle moves. The comparison is by cell, so a difference in the fractions
        // alone does not renew the centre. Taking a new centre at each step would shift it along
        // with the dragged vertex.
        if (cellOf(next) != cellOf(m_dragKeyPoint)) {
            m_dragKeyPoint = next;
            m_dragCentre = getReferenceCentre();
        }
        m_referencePoints[handleIndex] = unrotatedAbout(m_dragCentre, point);
        // Computed from the reference point just stored rather than copied from the argument, so
        // the displayed vertex is what the reference yields, including any rounding of the two
        // turns.
        m_points[handleIndex] = rotatedAbout(m_dragCentre, m_referencePoints[handleIndex]);
    }
    markChanged();
}

// Hit testing.

std::uint32_t ZENTVQEdgeDefectPrimitive::findNearestHandle(
    const ZENTPoint2& cell, std::uint32_t* xValueIndex, std::uint32_t* yValueIndex)
{
    requireArrays();
    std::uint32_t best = mostDistance;
    // Handle 0 when every handle is out of reach, so that the indices
    // given back always name a handle.
    std::uint32_t bestIndex = 0;
    const std::uint32_t handles = getNumberOfHandles();
    for (std::uint32_t h = 0; h < handles; ++h) {
        // The name anchor is a handle too and can be the nearest. The strict comparison below
        // keeps the first of equals: for handles at (0, 0) and (4, 0), cell (2, 0) is 4 from both
        // and handle 0 wins.
        const std::uint32_t d = squaredDistance(cellOf(m_points[h]), cell);
        if (d < best) {
            best = d;
            bestIndex = h;
        }
    }
    if (xValueIndex != nullptr) {
        *xValueIndex = 4 * bestIndex;
    }
    if (yValueIndex != nullptr) {
        *yValueIndex = 4 * bestIndex + 2;
    }
    return best;
}

std::uint32_t ZENTVQEdgeDefectPrimitive::getSquaredDistance(const ZENTPoint2& cell)
{
    requireArrays();
    std::uint32_t best = mostDistance;
    const std::uint32_t vertices = getNumberOfVertices();
    // Runs over vertices, not edges. For a line this visits the same segment a second time in
    // reverse, which leaves the minimum unchanged.
    for (std::uint32_t i = 0; i < vertices; ++i) {
        const ZENTPoint2& a = cellOf(m_points[i]);
        const ZENTPoint2& b = cellOf(m_points[(i + 1) % vertices]);
        const std::int64_t ex = std::int64_t(b.getX()) - a.getX();
        const std::int64_t ey = std::int64_t(b.getY()) - a.getY();
        const std::int64_t wx = std::int64_t(cell.getX()) - a.getX();
        const std::int64_t wy = std::int64_t(cell.getY()) - a.getY();
        // The value t / length is the position of the cell's projection along the edge. For a =
        // (0, 0), b = (4, 0) and cell (6, 1), t is 24 and length 16, so b is nearest, at 5. Cell
        // (1, 3) gives t = 4, a cross product of -12 and 144 / 16 = 9.
        const Wide t = Wide(wx) * ex + Wide(wy) * ey;
        const Wide length = Wide(ex) * ex + Wide(ey) * ey;
        std::uint32_t d = 0;
        // This test must come first: when both ends share a cell, t and length are 0, and the
        // distance to b is taken instead of dividing by 0.
        if (t >= length) {
            d = squaredDistance(cell, b);
        } else if (t <= 0) {
            d = squaredDistance(cell, a);
        } else {
            // The squared distance to the line through a and b, |w|^2 -
            // floor(t^2 / L), is the cross product squared over L rounded up;
            // in 128 bits it stays exact for any edge the cells can hold.
            const Wide cross = Wide(wx) * ey - Wide(wy) * ex;
            const Wide magnitude = cross < 0 ? -cross : cross;
            // L is below 2^65, so a cross product of 2^49 or more puts the
            // line beyond 32 bits.
            if (magnitude >= (Wide(1) << 49)) {
                d = mostDistance;
            } else {
                // Rounding up keeps a cell that is off the line from getting distance 0. For an
                // edge from (0, 0) to (2, 1) and cell (1, 1), the cross product is -1 and 1 / 5
                // becomes 1.
                d = saturated((magnitude * magnitude + length - 1) / length);
            }
        }
        best = d < best ? d : best;
    }
    const std::uint32_t handles = getNumberOfHandles();
    for (std::uint32_t j = vertices; j < handles; ++j) {
        const std::uint32_t d = squaredDistance(cell, cellOf(m_points[j]));
        best = d < best ? d : best;
    }
    return best;
}

bool ZENTVQEdgeDefectPrimitive::getIsInside(const ZENTPoint2& cell)
{
    requireArrays();
    const std::uint32_t edges = getNumberOfEdges();
    if (edges == 1) {
        return false;
    }
    const std::uint32_t vertices = getNumberOfVertices();
    // A cell is inside when its middle is: in 1/512 of a cell, the middle Q
    // lies at 512 c + 256 and a vertex at twice its fixed-point position
    // (its cell alone while snapped), where its label puts it. Whole-cell
    // vertices are multiples of 512, so the ray of direction (2, 1) from Q
    // never meets one of them.
    const bool snapped = getIsSnapped();
    const auto fixed = [snapped](std::int32_t integer, std::int32_t fraction) {
        // A position of 3 with fraction 128 becomes 2 * (768 + 128) = 1792, which is 3.5 cells of
        // 512; while snapped it is 1536. The doubling lets the half-cell middle be a whole number
        // in the same units.
        return 2 * (std::int64_t(integer) * 256 + (snapped ? 0 : fraction));
    };
    const std::int64_t qx = 512 * std::int64_t(cell.getX()) + 256;
    const std::int64_t qy = 512 * std::int64_t(cell.getY()) + 256;
    constexpr std::int64_t rayX = 2;
    constexpr std::int64_t rayY = 1;
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < edges; ++i) {
        const ZENTPoint2M& a = m_points[i];
        const ZENTPoint2M& b = m_points[(i + 1) % vertices];
        const std::int64_t ax = fixed(a.getX(), a.getFractionX());
        const std::int64_t ay = fixed(a.getY(), a.getFractionY());
        const std::int64_t abx = ax - fixed(b.getX(), b.getFractionX());
        const std::int64_t aby = ay - fixed(b.getY(), b.getFractionY());
        const std::int64_t aqx = ax - qx;
        const std::int64_t aqy = ay - qy;
        const std::int64_t c1 = rayX * aby - rayY * abx;
        const std::int64_t c2 = rayX * aqy - rayY * aqx;
        // The ray's line cuts the edge at the share c2 / c1 of the way from a to b, so this asks
        // for a share strictly between 0 and 1 without dividing. Parallel edges have c1 = 0 and
        // never pass.
        const bool meetsEdge = (c2 > 0 && c1 > 0 && c2 < c1) || (c2 < 0 && c1 < 0 && c2 > c1);
        if (!meetsEdge) {
            continue;
        }
        // The sign of c3 / c1 tells whether the cut lies ahead of Q or behind it; 0 means Q is on
        // the edge and counts. For cell (1, 1) in the square from (0, 0) to (4, 4), the side x = 4
        // is cut ahead and x = 0 behind, so the count is 1. The products can exceed 64 bits.
        const Wide c3 = Wide(aqx) * aby - Wide(aqy) * abx;
        if ((c3 >= 0 && c1 > 0) || (c3 <= 0 && c1 < 0)) {
            ++count;
        }
    }
    return count % 2 == 1;
}

// Geometry.

ZENTPoint2 ZENTVQEdgeDefectPrimitive::getCentre()
{
    requireArrays();
    const std::uint32_t vertices = getNumberOfVertices();
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;
    for (std::uint32_t i = 0; i < vertices; ++i) {
        sumX += m_points[i].getX();
        sumY += m_points[i].getY();
    }
    // Integer division truncates toward zero, so a sum of -3 over 2 vertices gives -1.
    return ZENTPoint2(static_cast<int>(sumX / std::int64_t(vertices)), static_cast<int>(sumY / std::int64_t(vertices)));
}

void ZENTVQEdgeDefectPrimitive::getOutlineCells(std::vector<ZENTPoint2>& cells)
{
    requireArrays();
    std::vector<ZENTPoint2>().swap(cells);
    const std::uint32_t edges = getNumberOfEdges();
    const std::uint32_t vertices = getNumberOfVertices();
    for (std::uint32_t i = 0; i < edges; ++i) {
        ZENTPoint2 a = cellOf(m_points[i]);
        ZENTPoint2 b = cellOf(m_points[(i + 1) % vertices]);
        // An edge within one cell adds nothing. Without this skip the loops below, which step
        // before they test, would run past their end.
        if (a == b) {
            continue;
        }
        // Going from smaller to larger x makes a non-vertical edge yield the same cells in either
        // direction. The cells therefore do not follow the outline in order.
        if (b.getX() < a.getX()) {
            std::swap(a, b);
        }
        const std::int64_t dx = std::int64_t(b.getX()) - a.getX();
        std::int64_t dy = std::int64_t(b.getY()) - a.getY();
        std::int64_t step = 1;
        if (dy < 0) {
            step = -1;
            dy = -dy;
        }
        std::int64_t x = a.getX();
        std::int64_t y = a.getY();
        // Bresenham; the end with the larger x (a vertical edge: the second
        // end) is left to the next edge.
        if (dy < dx) {
            // The error term decides when y steps. From (0, 0) to (4, 2) it runs 0, -4, 0, -4 and
            // gives (0, 0), (1, 1), (2, 1), (3, 2); the end (4, 2) is not appended.
            std::int64_t err = 2 * dy - dx;
            do {
                cells.emplace_back(static_cast<int>(x), static_cast<int>(y));
                if (err < 0) {
                    err += 2 * dy;
                } else {
                    y += step;
                    err += 2 * dy - 2 * dx;
                }
                ++x;
            } while (x != b.getX());
        } else {
            // The steep case, with the axes' roles exchanged: y moves every time and x only when
            // the error reaches 0. Exact diagonals come here too.
            std::int64_t err = 2 * dx - dy;
            do {
                cells.emplace_back(static_cast<int>(x), static_cast<int>(y));
                if (err < 0) {
                    err += 2 * dx;
                } else {
                    ++x;
                    err += 2 * dx - 2 * dy;
                }
                y += step;
            } while (y != b.getY());
        }
    }
}

std::int32_t ZENTVQEdgeDefectPrimitive::getPerimeterInCells()
{
    requireArrays();
    const std::uint32_t edges = getNumberOfEdges();
    const std::uint32_t vertices = getNumberOfVertices();
    double perimeter = 0.0;
    for (std::uint32_t i = 0; i < edges; ++i) {
        const ZENTPoint2& a = cellOf(m_points[i]);
        const ZENTPoint2& b = cellOf(m_points[(i + 1) % vertices]);
        const double dx = double(b.getX()) - a.getX();
        const double dy = double(b.getY()) - a.getY();
        perimeter += std::sqrt(dx * dx + dy * dy);
    }
    // Only the total is truncated. The triangle (0, 0), (2, 2), (4, 0) measures about 9.66 and
    // gives 9, where truncating each edge would give 8.
    return ZENTIntegerArithmetic::truncate(perimeter);
}

// Reads no stored points: the caller passes the vertices already converted to the screen, in
// handle order and at least one per vertex.
void ZENTVQEdgeDefectPrimitive::drawOutline(
    ZENTRenderer& renderer, const ZENTPoint2* screenPoints, const ZENTRect2& clip)
{
    const std::uint32_t edges = getNumberOfEdges();
    const std::uint32_t vertices = getNumberOfVertices();
    const std::uint32_t colour = getShapeColour();
    for (std::uint32_t i = 0; i < edges; ++i) {
        renderer.drawLine(screenPoints[i], screenPoints[(i + 1) % vertices], colour, nullptr, getLineWeights(),
            outlineHalfWidth, &clip);
    }
}
