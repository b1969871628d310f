#pragma once

// A point of an overlay in logical units; it draws nothing itself (its
// hit-testable twin marks it with a handle circle when highlighted). Its
// position, wherever it is drawn or hit-tested, is the point plus the
// object's own offset.

#include "ZENTRenderObject.h"

class ZENTPointRenderObject : public ZENTRenderObject {
public:
    ZENTPoint2 getPoint() const { return m_point; }
    void setPoint(const ZENTPoint2& point) { m_point = point; }
    // The point plus the offset.
    ZENTPoint2 getPosition() const { return m_point + getOffset(); }

private:
    ZENTPoint2 m_point;
};
