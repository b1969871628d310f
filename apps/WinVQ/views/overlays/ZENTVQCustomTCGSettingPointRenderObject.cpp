/*
 * Ties one curve point to its settings in both directions. Committed settings arrive in
 * settingAccepted, which places the point through placeX and placeY, while moveSelf turns a drag
 * into proposals and then moves the point by the accepted parts. The members m_horizontalSpan and
 * m_gainOffset hold the scale that both directions use, so they must be current before a
 * coordinate is converted. The flag m_isDragging is held around the point's own proposals so that
 * their echo does not place it a second time.
 */
#include "ZENTVQCustomTCGSettingPointRenderObject.h"

#include "ZENTRenderer.h"
#include "ZENTVQTCGSettings.h"

#include <algorithm>

ZENTVQCustomTCGSettingPointRenderObject::ZENTVQCustomTCGSettingPointRenderObject()
{
    setIsYFlipped(true);
}

ZENTVQCustomTCGSettingPointRenderObject::~ZENTVQCustomTCGSettingPointRenderObject() = default;

// Depths and delta gains alternate in the setting numbers, hence the step of 2: point 3 has its
// depth at firstDepthIndex + 6.
std::int32_t ZENTVQCustomTCGSettingPointRenderObject::depthSetting(std::int32_t k)
{
    return ZENTVQTCGSettings::firstDepthIndex + 2 * k;
}

std::int32_t ZENTVQCustomTCGSettingPointRenderObject::deltaGainSetting(std::int32_t k)
{
    return ZENTVQTCGSettings::firstDeltaGainIndex + 2 * k;
}

void ZENTVQCustomTCGSettingPointRenderObject::placeX(const ZENTValue& depth)
{
    std::int32_t x = 0;
    if (valueToCoordinate(depth, m_horizontalOrigin, m_horizontalSpan, x)) {
        setPoint(ZENTPoint2(x, getPoint().getY()));
    }
}

// The height stands for the absolute gain, so the overall gain is added first: a delta of 10 dB on
// an overall 30 dB lies at 40 dB, half of the 80 dB span. If the conversion fails, the point keeps
// its height.
void ZENTVQCustomTCGSettingPointRenderObject::placeY(const ZENTValue& deltaGain)
{
    std::int32_t y = 0;
    if (valueToCoordinate(deltaGain + m_gainOffset, m_verticalOrigin, m_verticalSpan, y)) {
        setPoint(ZENTPoint2(getPoint().getX(), y));
    }
}

void ZENTVQCustomTCGSettingPointRenderObject::settingAccepted(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    if (index == depthSetting(m_pointIndex)) {
        if (!m_isDragging) {
            placeX(setting.convert(horizontalUnit, false));
        }
        return;
    }
    if (index == deltaGainSetting(m_pointIndex)) {
        if (!m_isDragging) {
            placeY(setting.convert(verticalUnit, false));
        }
        return;
    }
    switch (index) {
    case rangeSetting:
        // The new span is taken even during a drag, because moveSelf converts with it; only the
        // placing waits. The depth is then read from the store again, as the old coordinate
        // belongs to the old span.
        m_horizontalSpan = setting.convert(horizontalUnit, false);
        if (!m_isDragging) {
            placeX(readSetting(depthSetting(m_pointIndex), horizontalUnit));
        }
        break;
    case gainSetting:
        m_gainOffset = setting.convert(verticalUnit, false);
        if (!m_isDragging) {
            placeY(readSetting(deltaGainSetting(m_pointIndex), verticalUnit));
        }
        break;
    case activeIndexSetting:
        // The same commit selects one point and deselects the others, since each compares the
        // index with its own.
        m_isSelected = setting.getAsLong() == m_pointIndex;
        break;
    default:
        break;
    }
}

bool ZENTVQCustomTCGSettingPointRenderObject::pick(const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    const bool picked = ZENTPointRenderObjectProximityNode::pick(point, mapping);
    proposeValue(activeIndexSetting, 1, ZENTValue(std::uint32_t(m_pointIndex)));
    return picked;
}

void ZENTVQCustomTCGSettingPointRenderObject::moveSelf(const ZENTSize2& delta, const ZENTRenderMapping& mapping)
{
    // Without a sphere every proposal would pass unheard: an unbound point
    // stays.
    if (getNegotiator() == nullptr) {
        return;
    }
    // The motion in logical units as the point itself moves by it (the
    // vertical part was measured between mirrored event points), and where
    // the point would go, kept inside the logical space as the point is.
    ZENTSize2 pixels = delta;
    if (!getIsYFlipped()) {
        pixels.setdY(-pixels.getdY());
    }
    const ZENTSize2 logical = mapSizeToCoordinateSpace(pixels, mapping);
    const ZENTPoint2 source = mapping.source.getPoint();
    const std::int32_t last = coordinateSpaceExtent - 1;
    // Keeps the proposed place within 0 to coordinateSpaceExtent - 1. With an extent of 4096, a
    // point at 4000 moved by 200 goes to 4095, not 4200.
    const ZENTPoint2 target(std::clamp(getPoint().getX() + logical.getdX(), 0, last),
        std::clamp(getPoint().getY() + logical.getdY(), 0, last));

    // A part of the motion that has nothing to say proposes nothing: a
    // depth or gain recomputed from the point's truncated coordinate would
    // drift from the stored value.
    ZENTSize2 kept(0, 0);
    if (delta.getdX() != 0) {
        bool accepted = false;
        {
            // The echo of an accepted depth would already put the point at its target, and the
            // node's moveSelf below would then add the motion again.
            const EchoSuppression held(m_isDragging);
            accepted = proposeValue(depthSetting(m_pointIndex), horizontalUnit,
                coordinateToValue(target.getX() - source.getX(), m_horizontalOrigin, m_horizontalSpan));
        }
        if (accepted) {
            kept.setdX(delta.getdX());
        }
    }
    if (delta.getdY() != 0) {
        bool accepted = false;
        {
            const EchoSuppression held(m_isDragging);
            const ZENTValue gain = coordinateToValue(target.getY() - source.getY(), m_verticalOrigin, m_verticalSpan);
            // Undoes the sum made in placeY: a height of 40 dB with an overall gain of 30 dB
            // proposes a delta of 10 dB.
            accepted = proposeValue(deltaGainSetting(m_pointIndex), verticalUnit, gain - m_gainOffset);
        }
        if (accepted) {
            kept.setdY(delta.getdY());
        }
    }
    ZENTPointRenderObjectProximityNode::moveSelf(kept, mapping);
    if (m_pointIndex == 0 && logical.getdY() != 0) {
        // Turns the logical motion into dB: a quarter of coordinateSpan upwards is 20 dB, and a
        // downward motion gives a negative change.
        moveOverallGain(m_verticalSpan * logical.getdY() / coordinateSpan);
    }
}

// Runs after moveSelf has proposed point 0's new delta gain. With an overall gain of 30 dB, point
// 0 at delta 0 and point 2 at delta 5, a drag of 4 dB leaves the gain at 34, point 2 at delta 1
// and point 0 at delta 0. Point 2 thus stays at 35 dB.
void ZENTVQCustomTCGSettingPointRenderObject::moveOverallGain(const ZENTValue& g)
{
    {
        const EchoSuppression held(m_isDragging);
        if (!proposeValue(gainSetting, verticalUnit, g + m_gainOffset)) {
            // Lowering the other points without the overall gain would
            // change their absolute gains.
            return;
        }
    }
    const std::int32_t points = readSetting(numberOfPointsSetting, 1).getAsLong();
    for (std::int32_t j = 1; j < points; ++j) {
        // No flag is held here, as these settings belong to other points, whose objects follow the
        // commits. With a single point the loop does nothing.
        proposeValue(deltaGainSetting(j), verticalUnit, ZENTValue(readSetting(deltaGainSetting(j), verticalUnit)) - g);
    }
    const EchoSuppression held(m_isDragging);
    proposeValue(deltaGainSetting(0), verticalUnit, ZENTValue(0.0));
}

void ZENTVQCustomTCGSettingPointRenderObject::render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    ZENTPointRenderObjectProximityNode::render(renderer, mapping);
    const ZENTPoint2 corner = mapHandle(getPosition(), mapping);
    const std::int32_t size = m_isSelected ? selectedSize : pointSize;
    // Both corners belong to the rectangle, so a size of 6 reaches from the corner to the corner
    // plus 5.
    renderer->fillRectangle(corner, ZENTPoint2(corner.getX() + size - 1, corner.getY() + size - 1),
        m_isSelected ? selectedColour : pointColour, false, nullptr);
}
