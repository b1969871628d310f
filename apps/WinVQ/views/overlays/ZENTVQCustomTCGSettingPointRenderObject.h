#pragma once

// One point k of the custom TCG curve: its depth (horizontal, millimetres,
// TCG.DepthNN) and its gain, TCG.Gain plus its own TCG.Delta GainNN
// (vertical, dB on a scale of 80 dB over the full height). Dragged, it
// proposes the depth and the delta gain of the parts of the motion that
// have one; each part moves the point only when its proposal is accepted,
// and the point stays inside the logical space. Dragging point 0
// vertically also moves the overall gain: TCG.Gain rises by the change and
// every other point's delta gain falls by it, so that their absolute gains
// stay; point 0's delta gain becomes 0. When TCG.Gain is refused, no delta
// gain of that step is proposed.
//
// Picking a point proposes TCG.CustomActiveIndex = k; the selected point is
// drawn as a red 6 x 6 square, the others as grey 3 x 3 squares.
//
// Owned by its segment (two neighbouring segments each hold an object for
// a shared point; both follow the same settings). User-interface thread;
// drawn by the render thread under the objects' mutex.

#include "ZENTPointRenderObjectProximityNode.h"
#include "ZENTVQRenderPrimitiveValueSettingMap.h"

#include <cstdint>

class ZENTVQCustomTCGSettingPointRenderObject : public ZENTPointRenderObjectProximityNode,
                                                public ZENTVQRenderPrimitiveValueSettingMap {
public:
    static constexpr std::int32_t gainSetting = 23951;
    static constexpr std::int32_t rangeSetting = 23953;
    static constexpr std::int32_t activeIndexSetting = 23961;
    static constexpr std::int32_t numberOfPointsSetting = 23962;
    static constexpr std::int32_t horizontalUnit = 8;
    static constexpr std::int32_t verticalUnit = 10;
    static constexpr std::uint32_t pointColour = 0xFFDDDDDDu;
    static constexpr std::uint32_t selectedColour = 0xFFFF0000u;
    static constexpr std::int32_t pointSize = 3;
    static constexpr std::int32_t selectedSize = 6;

    // Mirrored vertically (y up).
    ZENTVQCustomTCGSettingPointRenderObject();
    ~ZENTVQCustomTCGSettingPointRenderObject() override;

    // The point node's highlight, then the point's square.
    void render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping) override;
    // The node's pick, then TCG.CustomActiveIndex = k, whatever the pick
    // found.
    bool pick(const ZENTPoint2& point, const ZENTRenderMapping& mapping) override;
    void moveSelf(const ZENTSize2& delta, const ZENTRenderMapping& mapping) override;
    void settingAccepted(const ZENTVQSetting& setting) override;

    void setPointIndex(std::int32_t k) { m_pointIndex = k; }
    std::int32_t getPointIndex() const { return m_pointIndex; }
    bool getIsSelected() const { return m_isSelected; }
    const ZENTValue& getHorizontalSpan() const { return m_horizontalSpan; }
    const ZENTValue& getGainOffset() const { return m_gainOffset; }

    // The setting indices of point k's depth and delta gain.
    static std::int32_t depthSetting(std::int32_t k);
    static std::int32_t deltaGainSetting(std::int32_t k);

private:
    void placeX(const ZENTValue& depth);
    void placeY(const ZENTValue& deltaGain);
    // Point 0's share of a vertical drag of g dB.
    void moveOverallGain(const ZENTValue& g);

    std::int32_t m_pointIndex = 0;
    ZENTValue m_horizontalOrigin { 0.0 };
    ZENTValue m_verticalOrigin { 0.0 };
    ZENTValue m_horizontalSpan { 1.0 };
    ZENTValue m_verticalSpan { 80.0 };
    ZENTValue m_gainOffset { 0.0 };
    bool m_isDragging = false;
    bool m_isSelected = false;
};
