/*
 * Keeps one end of a gate bar in step with the gate's settings. In settingAccepted the commits of
 * the handle's own gate place it; in moveSelf a drag first moves the handle and then proposes the
 * value of the place it reached. The start and end handles of a bar do not call each other: the
 * end handle follows a moved start only through the commits it hears. The drag control they share
 * decides which commits are heard, so the scopes that hold its flag are part of the logic.
 */
#include "ZENTVQGateSettingPointRenderObject.h"

#include "ZENTVQGateDragControl.h"
#include "ZENTVQGatesSettings.h"

namespace {

using Gate = ZENTVQGatesSettings::GateSetting;

constexpr std::int32_t rangeSetting = 2604;
// The end-by setting of a gate that ends by its width.
constexpr std::int32_t endsByWidth = 8;

} // namespace

ZENTVQGateSettingPointRenderObject::ZENTVQGateSettingPointRenderObject()
    : m_dragControl(std::make_shared<ZENTVQGateDragControl>())
{
    setIsYFlipped(true);
}

ZENTVQGateSettingPointRenderObject::~ZENTVQGateSettingPointRenderObject() = default;

// A null control is ignored, so m_dragControl, made in the constructor, is never null and the
// other methods use it without a test.
void ZENTVQGateSettingPointRenderObject::setDragControl(std::shared_ptr<ZENTVQGateDragControl> control)
{
    if (control) {
        m_dragControl = std::move(control);
    }
}

std::int32_t ZENTVQGateSettingPointRenderObject::gateSetting(std::int32_t k) const
{
    return ZENTVQGatesSettings::gateSettingIndex(m_gateIndex, Gate(k));
}

ZENTValue ZENTVQGateSettingPointRenderObject::readGateValue(std::int32_t k, std::int32_t unit) const
{
    return readSetting(gateSetting(k), unit);
}

// Read from the store on each call, so the answer follows the latest committed end-by setting.
bool ZENTVQGateSettingPointRenderObject::getEndsByWidth() const
{
    return readGateValue(Gate::endBy, 1).getAsLong() == endsByWidth;
}

void ZENTVQGateSettingPointRenderObject::placeX(const ZENTValue& samples)
{
    std::int32_t x = 0;
    if (valueToCoordinate(samples, m_horizontalOrigin, m_horizontalSpan, x)) {
        setPoint(ZENTPoint2(x, getPoint().getY()));
    }
}

void ZENTVQGateSettingPointRenderObject::placeY(const ZENTValue& percent)
{
    std::int32_t y = 0;
    if (valueToCoordinate(percent, m_verticalOrigin, m_verticalSpan, y)) {
        setPoint(ZENTPoint2(getPoint().getX(), y));
    }
}

void ZENTVQGateSettingPointRenderObject::settingAccepted(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    // Taken before the drag test, because moveSelf converts with this span and needs the current
    // one even while a handle holds the flag.
    if (index == rangeSetting) {
        // Only the scale: the handles keep their places until a setting of
        // their gate is committed.
        m_horizontalSpan = setting.convert(horizontalUnit, false);
        return;
    }
    const std::int32_t first = gateSetting(0);
    // A gate's settings form one block of settingsPerGate numbers. The upper bound is excluded, as
    // it is already the first number after the block.
    if (m_dragControl->getIsDragging() || index < first || index >= first + ZENTVQGatesSettings::settingsPerGate) {
        return;
    }
    switch (index - first) {
    case Gate::start:
        if (m_isStart) {
            placeX(setting.convert(horizontalUnit, false));
        } else if (getEndsByWidth()) {
            // The new start comes from the commit and the width from the store: start 100 with
            // width 50 puts the end handle at sample 150. The width case below does the same the
            // other way round.
            placeX(ZENTValue(setting.convert(horizontalUnit, false)) + readGateValue(Gate::width, horizontalUnit));
        }
        break;
    case Gate::width:
        if (!m_isStart && getEndsByWidth()) {
            placeX(readGateValue(Gate::start, horizontalUnit) + ZENTValue(setting.convert(horizontalUnit, false)));
        }
        break;
    case Gate::threshold:
        // Both handles take the threshold as their height, which keeps the bar level.
        placeY(setting.convert(verticalUnit, false));
        break;
    case Gate::endBy:
        if (m_isStart) {
            break;
        }
        if (setting.getAsLong() == endsByWidth) {
            placeX(readGateValue(Gate::start, horizontalUnit) + readGateValue(Gate::width, horizontalUnit));
        } else {
            placeX(readGateValue(Gate::end, horizontalUnit));
        }
        break;
    case Gate::end:
        if (!m_isStart && !getEndsByWidth()) {
            placeX(setting.convert(horizontalUnit, false));
        }
        break;
    default:
        break;
    }
}

void ZENTVQGateSettingPointRenderObject::moveSelf(const ZENTSize2& delta, const ZENTRenderMapping& mapping)
{
    // A handle not bound to a sphere has no gate settings to move.
    if (getNegotiator() == nullptr || !getEndsByWidth()) {
        return;
    }
    // The motion in logical units as the point itself moves by it: the
    // vertical part was measured between mirrored event points.
    ZENTSize2 motion = delta;
    ZENTSize2 pixels = delta;
    if (!getIsYFlipped()) {
        pixels.setdY(-pixels.getdY());
    }
    ZENTSize2 logical = mapSizeToCoordinateSpace(pixels, mapping);
    if (!m_isStart && motion.getdX() != 0) {
        // Multiplied before dividing: in whole sample points, a motion smaller than coordinateSpan
        // would otherwise divide to 0.
        const ZENTValue width
            = m_horizontalSpan * logical.getdX() / coordinateSpan + readGateValue(Gate::width, horizontalUnit);
        // A gate keeps at least one sample point. With a width of 10, a motion of -10 samples
        // would leave 0, so its horizontal part is dropped while the vertical part still counts.
        if (width.getAsLong() < 1) {
            motion.setdX(0);
            logical.setdX(0);
        }
    }
    const ZENTPoint2 source = mapping.source.getPoint();
    // A handle that would pass the left edge of the source drops the whole motion, the vertical
    // part included; landing exactly on the edge is allowed.
    if ((getPoint() + logical).getX() - source.getX() < 0) {
        return;
    }
    // Moves before proposing, so that the values below come from the place actually reached and a
    // refused proposal leaves the handle there.
    ZENTPointRenderObjectProximityNode::moveSelf(motion, mapping);
    const ZENTPoint2 moved = getPoint();
    if (motion.getdX() != 0) {
        const ZENTValue samples = coordinateToValue(moved.getX() - source.getX(), m_horizontalOrigin, m_horizontalSpan);
        if (m_isStart) {
            {
                // Neither handle reacts to the start while the flag is held. The scope must close
                // before the width is proposed, or the end handle would miss it: for a start moved
                // from 100 to 120 with width 50, it then goes to 170. Dragging the start handle so
                // shifts the gate and keeps its width.
                const EchoSuppression held(m_dragControl->getDraggingFlag());
                proposeValue(gateSetting(Gate::start), horizontalUnit, samples);
            }
            // Proposed again with the flag clear, so that the end handle
            // follows the new start.
            proposeValue(gateSetting(Gate::width), horizontalUnit, readGateValue(Gate::width, horizontalUnit));
        } else if (getEndsByWidth()) {
            const EchoSuppression held(m_dragControl->getDraggingFlag());
            // The width is the distance from the stored start: an end at 170 with a start of 120
            // gives 50.
            proposeValue(
                gateSetting(Gate::width), horizontalUnit, samples - readGateValue(Gate::start, horizontalUnit));
        }
    }
    // Only the start handle proposes the threshold, so a bar dragged with both handles proposes it
    // once.
    if (motion.getdY() != 0 && m_isStart) {
        const EchoSuppression held(m_dragControl->getDraggingFlag());
        proposeValue(gateSetting(Gate::threshold), verticalUnit,
            coordinateToValue(moved.getY() - source.getY(), m_verticalOrigin, m_verticalSpan));
    }
}
