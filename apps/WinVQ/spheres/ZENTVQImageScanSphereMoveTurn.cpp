// The image-scan sphere's small operations that move, turn and annotate
// defect primitives: the drag steps of the mouse handling, the generated
// primitives and the T-scan's C-scan sets, whose primitives follow a set
// that the operator moves or turns.
//
// Every change of what a view draws pulses ActiveDefectDrop with the
// changed primitive, then clears it, so that the views and the evaluation
// sphere follow.
#include "ZENTVQImageScanSphere.h"

#include "ZENTRect2.h"
#include "ZENTVQDefectPrimitive.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// The T-scan block's focus set and the eight settings of set k.
constexpr std::int32_t indexFocusCScanSet = 24106;
// The settings of set k begin at 24341 + 8k; the angle of set 2, for example, is 24341 + 16 + 6 =
// 24363. The offsets below count from that beginning.
constexpr std::int32_t indexFirstSet = 24341;
constexpr std::int32_t settingsPerSet = 8;
constexpr std::int32_t offsetSpanU = 0;
constexpr std::int32_t offsetSpanV = 1;
constexpr std::int32_t offsetPositionU = 4;
constexpr std::int32_t offsetPositionV = 5;
constexpr std::int32_t offsetTheta = 6;
// The angle up to which the primitives have already followed the set, kept as a setting beside the
// set's actual angle.
constexpr std::int32_t offsetFollowedTheta = 7;
constexpr std::int32_t unitCellsU = 29;
constexpr std::int32_t unitCellsV = 30;
constexpr std::int32_t unitRadians = 22;
// About one degree: smaller turns of a set carry no primitive yet.
constexpr double followStep = 0.01745;

} // namespace

ZENTVQDefectPrimitive& ZENTVQImageScanSphere::requireSelectedPrimitive()
{
    // Guards against no selection (-1), an index beyond the present count and an empty entry, so
    // callers can use the reference without a test. The exception is thrown as a pointer and has
    // to be caught as one.
    if (m_selectedPrimitive < 0 || std::uint32_t(m_selectedPrimitive) >= m_numberOfPrimitives
        || m_primitives[std::uint32_t(m_selectedPrimitive)] == nullptr) {
        throw new ZENTExceptionVQImageScanSphereMissingDefectPrimitive;
    }
    return *m_primitives[std::uint32_t(m_selectedPrimitive)];
}

// Reads position, span and angle of the set in focus, converted to cells so that they compare
// directly with the primitives. The number of the set's first setting goes back to the caller, who
// needs it to reach the set's other settings.
ZENTRect2 ZENTVQImageScanSphere::getFocusSetRectangle(std::int32_t& firstSetting)
{
    const std::uint32_t set = getCommitted(indexFocusCScanSet).getUnsignedLong();
    firstSetting = indexFirstSet + settingsPerSet * std::int32_t(set);
    const auto cells = [&](std::int32_t offset, std::int32_t unit) {
        return std::int32_t(getCommitted(firstSetting + offset).convert(unit, false).getAsLong());
    };
    ZENTRect2 rectangle;
    rectangle.set(ZENTPoint2(cells(offsetPositionU, unitCellsU), cells(offsetPositionV, unitCellsV)),
        ZENTSize2(cells(offsetSpanU, unitCellsU), cells(offsetSpanV, unitCellsV)),
        getCommitted(firstSetting + offsetTheta).getDouble());
    return rectangle;
}

bool ZENTVQImageScanSphere::getIsOnRectangle(ZENTVQDefectPrimitive& primitive, const ZENTRect2& rectangle)
{
    // The bounding rectangle stands for the shape, so a slanted line counts as on the set even if
    // just an empty corner of its box overlaps it.
    return primitive.getBoundingRect().getIsPartlyInside(rectangle);
}

// Moves either the selected primitive or, in a move of all, those that belong to the drag: every
// one, or the ones on the focus set when m_moveEveryPrimitive is off.
void ZENTVQImageScanSphere::moveDefectPrimitives(const ZENTSize2M& offset)
{
    if (!m_movingAllPrimitives) {
        ZENTVQDefectPrimitive& primitive = requireSelectedPrimitive();
        primitive.moveBy(offset);
        pulseReference(getActiveDefectDropSettingIndex(), &primitive);
        return;
    }
    if (!m_allPrimitivesMovable) {
        return;
    }
    const std::int32_t drop = getActiveDefectDropSettingIndex();
    ZENTRect2 set;
    if (!m_moveEveryPrimitive) {
        std::int32_t firstSetting = 0;
        // Read once before the loop, so that all primitives are tested against the same rectangle.
        set = getFocusSetRectangle(firstSetting);
    }
    for (std::uint32_t i = 0; i < m_numberOfPrimitives; ++i) {
        ZENTVQDefectPrimitive* primitive = m_primitives[i];
        if (primitive == nullptr || (!m_moveEveryPrimitive && !getIsOnRectangle(*primitive, set))) {
            continue;
        }
        primitive->moveBy(offset);
        // Each moved primitive is proposed without clearing the setting in between; one null after
        // the loop ends the whole series, instead of one for each primitive.
        proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), drop, unitPlain, primitive));
    }
    proposeSetting(
        ZENTVQSetting(getInstanceSphereIndex(), drop, unitPlain, static_cast<ZENTVQDefectPrimitive*>(nullptr)));
    // A move of all has no primitive of its own, but releaseLeft finishes a drag only when
    // something is selected. Selecting the first one lets that release commit the move.
    m_selectedPrimitive = m_numberOfPrimitives > 0 ? 0 : -1;
}

void ZENTVQImageScanSphere::followFocusSetRotation()
{
    std::int32_t firstSetting = 0;
    const ZENTRect2 set = getFocusSetRectangle(firstSetting);
    const double theta = set.getAngle();
    const ZENTPoint2 centre(set.getPoint().getX() + set.getdX() / 2, set.getPoint().getY() + set.getdY() / 2);
    const std::int32_t followed = firstSetting + offsetFollowedTheta;
    double last = getCommitted(followed).getDouble();
    // A stored angle below minus two pi marks a set that has not been followed yet. The present
    // angle becomes the start, the difference is zero, and the method returns below without moving
    // anything.
    if (last < -2.0 * std::numbers::pi) {
        last = theta;
        proposeValue(followed, unitRadians, theta);
    }
    // The stored angle stays as it is for a small turn, so small turns add up. From 0, an angle of
    // 0.01 does nothing; the next, 0.02, exceeds the step and carries the primitives by the full
    // 0.02.
    if (std::fabs(theta - last) < followStep) {
        return;
    }
    for (std::uint32_t i = 0; i < m_numberOfPrimitives; ++i) {
        ZENTVQDefectPrimitive* primitive = m_primitives[i];
        if (primitive == nullptr || !getIsOnRectangle(*primitive, set)) {
            continue;
        }
        const ZENTPoint2 p = primitive->getCentre();
        const ZENTPoint2 q = rotatePointAbout(p, centre, theta - last);
        // The primitive is shifted so that its centre lands on the turned point; its own
        // orientation is not changed here. The shift is in whole cells.
        primitive->moveBy(ZENTSize2M(q.getX() - p.getX(), q.getY() - p.getY(), ZENTVQDefectPrimitive::fractionBits));
        pulseReference(getActiveDefectDropSettingIndex(), primitive);
        commitPrimitive(std::int32_t(i), 0);
    }
    // Stored after the loop, since each primitive has to be turned by the same difference from the
    // old angle.
    proposeValue(followed, unitRadians, theta);
}

// Turns the offset from c by the angle and adds c again. Adding 0.5 before the cut rounds to the
// nearest cell for coordinates in the image: with c at (10, 10), the point (20, 10) turned by a
// quarter circle becomes (10, 20).
ZENTPoint2 ZENTVQImageScanSphere::rotatePointAbout(const ZENTPoint2& p, const ZENTPoint2& c, double angle)
{
    const double dx = double(p.getX() - c.getX());
    const double dy = double(p.getY() - c.getY());
    const double x = c.getX() + dx * std::cos(angle) - dy * std::sin(angle);
    const double y = c.getY() + dx * std::sin(angle) + dy * std::cos(angle);
    return ZENTPoint2(int(x + 0.5), int(y + 0.5));
}

// A relative turn, added to those before it, about the pivot that setRotationPivot placed when the
// drag began.
void ZENTVQImageScanSphere::turnSelectedPrimitive(std::int32_t angle)
{
    ZENTVQDefectPrimitive& primitive = requireSelectedPrimitive();
    primitive.rotateBy(angle);
    pulseReference(getActiveDefectDropSettingIndex(), &primitive);
}

void ZENTVQImageScanSphere::setRotationPivot()
{
    ZENTVQDefectPrimitive& primitive = requireSelectedPrimitive();
    primitive.setRotationHandle(ZENTPoint2M(primitive.getCentre(), ZENTVQDefectPrimitive::fractionBits));
}

void ZENTVQImageScanSphere::setAnnotation(const ZENTString& text)
{
    // A negative index means that no primitive is being annotated, and the text is dropped.
    const std::int32_t target = getAnnotatedPrimitive();
    if (target < 0) {
        return;
    }
    ZENTVQDefectPrimitive* primitive = m_primitives[std::uint32_t(target)];
    if (primitive != nullptr) {
        primitive->setName(text);
    }
}

void ZENTVQImageScanSphere::setSelectedPrimitiveComplete(bool complete)
{
    // A primitive must be selected before the call, because the index is used unchecked; pressLeft
    // selects it just before. An empty entry is passed over.
    ZENTVQDefectPrimitive* primitive = m_primitives[std::uint32_t(m_selectedPrimitive)];
    if (primitive != nullptr) {
        primitive->setIsMeasurementTextShown(complete);
    }
}
