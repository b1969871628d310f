#pragma once

// One gate bar of the A-scan view: a horizontal line from the gate's start
// to its end at the height of its threshold, between its two handles
// (ZENTVQGateSettingPointRenderObject, children 0 = start and 1 = end).
// Dragged as a whole it moves vertically only, which its start handle
// turns into the threshold; picking it (also on a handle) proposes
// Gates.ActiveIndex. It is drawn only while its end lies right of its
// start (offsets included), in its colour, shaded by its gate's colour
// table; it can be picked even when not drawn.
//
// The eight gate colour tables are made through the class factory with the
// first bar and kept for the program's lifetime.
//
// Build order (the gates sphere's): construct, setNegotiator, setGateIndex,
// setColour, addEndPoints (the handles take the gate index, negotiator,
// drag control and objects' mutex the bar has then), then
// ZENTVQGatesRenderObject::addGate. Owned by its group; owns its handles.
// User-interface thread; drawn by the render thread under the objects'
// mutex.

#include "ZENTLineRenderObjectProximityNode.h"
#include "ZENTVQGateColours.h"
#include "ZENTVQRenderPrimitiveValueSettingMap.h"

#include <array>
#include <cstdint>
#include <memory>

class ZENTGaussianColourLUT;
class ZENTVQGateDragControl;
class ZENTVQGateSettingPointRenderObject;

class ZENTVQGateSettingRenderObject : public ZENTLineRenderObjectProximityNode,
                                      public ZENTVQRenderPrimitiveValueSettingMap {
public:
    static constexpr std::int32_t numberOfGates = 8;
    // The gates' colours, 0xAARRGGBB: the bar colours the gates sphere sets
    // and the centres of the gates' colour tables.
    static constexpr const std::array<std::uint32_t, numberOfGates>& gateColours = ZENTVQGateColours::table;
    static constexpr std::int32_t activeIndexSetting = 2593;
    // Gates.PolarityNN of a negative gate.
    static constexpr std::int32_t negativePolarity = 2;

    // Mirrored vertically (y up). The first bar makes the colour tables;
    // a class factory without their row throws and the bar is not made.
    ZENTVQGateSettingRenderObject();
    ~ZENTVQGateSettingRenderObject() override;

    // The line node's rendering when the bar has positive length.
    void render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping) override;
    // The table of its gate (none for an index outside 0 to 7).
    ZENTColourLUT* getColourLUT() override;
    // A gate handle: the start handle while the bar has no child yet.
    ZENTPointRenderObjectProximityNode* createEndPoint() override;

    // Vertical only.
    std::int32_t getDragDirection() override { return dragVertical; }
    // The node's pick, then Gates.ActiveIndex = the gate, whatever the pick
    // found.
    bool pick(const ZENTPoint2& point, const ZENTRenderMapping& mapping) override;
    // The handles follow the settings; the bar itself does not.
    void settingAccepted(const ZENTVQSetting& setting) override;

    // Gates.PolarityNN of its gate is 2; false when it cannot be read.
    virtual bool getIsNegativePolarity();

    void setGateIndex(std::int32_t gate) { m_gateIndex = gate; }
    std::int32_t getGateIndex() const { return m_gateIndex; }

    // The drag control and the objects' mutex of the bar and of its
    // handles (a null control is ignored).
    void setDragControl(std::shared_ptr<ZENTVQGateDragControl> control);
    const std::shared_ptr<ZENTVQGateDragControl>& getDragControl() const { return m_dragControl; }
    void setObjectsMutexWithHandles(ZENTMutex* mutex);

    // Handle 0 (start) or 1 (end); throws
    // ZENTExceptionRenderObjectInvalidChildIndex when it is missing.
    ZENTVQGateSettingPointRenderObject& getHandle(std::uint32_t index) const;

    // The colour table of a gate, null outside 0 to 7 or before the first
    // bar was made.
    static ZENTGaussianColourLUT* getGateColourTable(std::int32_t gate);

private:
    std::int32_t m_gateIndex = 0;
    std::shared_ptr<ZENTVQGateDragControl> m_dragControl;
};
