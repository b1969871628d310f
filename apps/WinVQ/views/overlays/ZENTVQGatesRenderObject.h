#pragma once

// The group of the gate bars of one A-scan view (its render children,
// ZENTVQGateSettingRenderObject, owned). It draws its bars in child order,
// each mirrored (y up) unless its gate has negative polarity, whose
// threshold is then measured from the top of the view. Before each drawing
// the view shifts the bars of triggered gates sideways (setGateOffsets).
//
// The group holds the drag control its bars' handles share and the mutex
// under which the bars are drawn and hit-tested; both go to every bar added.
//
// Owned by the A-scan view's overlay arbitrator. Built and changed on the
// user-interface thread under the objects' mutex; drawn by the render
// thread under the same mutex.

#include "ZENTRenderObject.h"

#include <cstdint>
#include <memory>

class ZENTMutex;
class ZENTVQGateDragControl;
class ZENTVQGateSettingRenderObject;

class ZENTVQGatesRenderObject : public ZENTRenderObject {
public:
    // Mirrored vertically, with a drag control of its own.
    ZENTVQGatesRenderObject();
    ~ZENTVQGatesRenderObject() override;

    // Sets each bar's mirroring, and its handles', then renders it.
    void renderChildren(ZENTRenderer* renderer, const ZENTRenderMapping& mapping) override;

    // Takes ownership of the bar and appends it, giving it and its handles
    // the group's drag control and mutex.
    void addGate(ZENTVQGateSettingRenderObject* bar);
    // Bar i (child order).
    ZENTVQGateSettingRenderObject& getGate(std::uint32_t index) const;

    // For every bar whose gate is among the first count indices (the first
    // match counts): the bar and its start handle are offset by
    // 4096 x (starts[j] - origin) / scale, its end handle by the same or,
    // when ends[j] is not 0, by 4096 x (ends[j] - origin) / scale. Other
    // bars keep their offsets. A zero scale (no range yet) moves nothing.
    void setGateOffsets(const std::int32_t* indices, const std::int32_t* starts, const std::int32_t* ends,
        std::uint32_t count, std::int32_t scale, std::int32_t origin);

    const std::shared_ptr<ZENTVQGateDragControl>& getDragControl() const { return m_dragControl; }
    // The mutex of the bars drawn here (not owned): set on every bar now in
    // the group and on those added later.
    void setObjectsMutex(ZENTMutex* mutex);
    ZENTMutex* getObjectsMutex() const { return m_objectsMutex; }

private:
    std::shared_ptr<ZENTVQGateDragControl> m_dragControl;
    ZENTMutex* m_objectsMutex = nullptr; // not owned
};
