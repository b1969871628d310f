#pragma once

// The custom TCG curve of one A-scan view: its segments (render children,
// ZENTVQCustomTCGSettingLineRenderObject, owned) and, after the last point,
// a line on to the right edge of the drawn area. A curve of one point has
// no segment and draws nothing. Before each drawing the view shifts the
// curve to its origin (setHorizontalOffset).
//
// The curve holds the mutex under which its segments are drawn and
// hit-tested and gives it to every segment added.
//
// Owned by the A-scan view's overlay arbitrator. Built on the
// user-interface thread under the objects' mutex; drawn by the render
// thread under the same mutex.

#include "ZENTRenderObject.h"

#include <cstdint>

class ZENTMutex;
class ZENTVQCustomTCGSettingLineRenderObject;

class ZENTVQCustomTCGRenderObject : public ZENTRenderObject {
public:
    // Mirrored vertically.
    ZENTVQCustomTCGRenderObject();
    ~ZENTVQCustomTCGRenderObject() override;

    // The line from the last point to the right edge of the mapping's
    // destination, in the first segment's colour and table, when there are
    // segments.
    void draw(ZENTRenderer* renderer, const ZENTRenderMapping& mapping) override;

    // Takes ownership of the segment and appends it with the curve's mutex.
    void addSegment(ZENTVQCustomTCGSettingLineRenderObject* segment);
    ZENTVQCustomTCGSettingLineRenderObject& getSegment(std::uint32_t index) const;

    // Offset (4096 x a / b, 0), unsigned arithmetic, for every segment and
    // its two points; nothing while b is 0.
    void setHorizontalOffset(std::uint32_t a, std::uint32_t b);

    void setObjectsMutex(ZENTMutex* mutex);
    ZENTMutex* getObjectsMutex() const { return m_objectsMutex; }

private:
    ZENTMutex* m_objectsMutex = nullptr; // not owned
};
