#pragma once

// One handle of a gate bar: the left handle (start) sets the gate's start
// and, dragged with its bar, the threshold; the right handle (end) sets its
// width. A handle moves horizontally only; it moves vertically when its
// bar is dragged. It places itself from the committed settings of its gate
// (start, width, threshold, end-by gate, end) and takes the horizontal
// span from Gates.Range, which moves nothing by itself.
//
// A gate that ends by another gate (end-by setting not 8), or a handle not
// bound to a sphere, cannot be dragged; such a gate's end handle follows
// Gates.EndNN. While any handle sharing its drag control proposes a
// setting, committed settings of the gates are ignored, Gates.Range
// excepted. A handle that moved during a refused proposal keeps its place
// until the next committed setting of its gate.
//
// Horizontal values are sample points (unit 39, signed 32-bit, origin 0),
// vertical ones percent (unit 20, double, origin 0.0, span 100.0).
//
// Owned by its bar; made by the bar's createEndPoint. User-interface
// thread; drawn by the render thread under the objects' mutex.

#include "ZENTPointRenderObjectProximityNode.h"
#include "ZENTVQRenderPrimitiveValueSettingMap.h"

#include <cstdint>
#include <memory>

class ZENTVQGateDragControl;

class ZENTVQGateSettingPointRenderObject : public ZENTPointRenderObjectProximityNode,
                                           public ZENTVQRenderPrimitiveValueSettingMap {
public:
    static constexpr std::int32_t horizontalUnit = 39;
    static constexpr std::int32_t verticalUnit = 20;

    // Mirrored vertically (y up), with a drag control of its own.
    ZENTVQGateSettingPointRenderObject();
    ~ZENTVQGateSettingPointRenderObject() override;

    // Horizontal only.
    std::int32_t getDragDirection() override { return dragHorizontal; }
    // Moves by the motion and proposes the start, width or threshold; see
    // the header comment.
    void moveSelf(const ZENTSize2& delta, const ZENTRenderMapping& mapping) override;
    void settingAccepted(const ZENTVQSetting& setting) override;

    void setGateIndex(std::int32_t gate) { m_gateIndex = gate; }
    std::int32_t getGateIndex() const { return m_gateIndex; }
    void setIsStart(bool isStart) { m_isStart = isStart; }
    bool getIsStart() const { return m_isStart; }
    const ZENTValue& getHorizontalSpan() const { return m_horizontalSpan; }

    void setDragControl(std::shared_ptr<ZENTVQGateDragControl> control);
    const std::shared_ptr<ZENTVQGateDragControl>& getDragControl() const { return m_dragControl; }

private:
    // The setting index of one of the gate's settings (offset k).
    std::int32_t gateSetting(std::int32_t k) const;
    // The stored setting of the gate's offset k, in unit.
    ZENTValue readGateValue(std::int32_t k, std::int32_t unit) const;
    // Whether the gate ends by its width (end-by setting 8).
    bool getEndsByWidth() const;
    void placeX(const ZENTValue& samples);
    void placeY(const ZENTValue& percent);

    std::int32_t m_gateIndex = 0;
    ZENTValue m_horizontalOrigin { std::int32_t(0) };
    ZENTValue m_verticalOrigin { 0.0 };
    ZENTValue m_horizontalSpan { std::int32_t(1) };
    ZENTValue m_verticalSpan { 100.0 };
    bool m_isStart = false;
    std::shared_ptr<ZENTVQGateDragControl> m_dragControl;
};
