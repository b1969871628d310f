#pragma once

// A segment on the pixel grid: a start point and an extent (it runs from
// start to start + extent).

#include "ZENTPoint2.h"

class ZENTLine2 {
public:
    ZENTLine2() = default;
    ZENTLine2(const ZENTPoint2& start, const ZENTSize2& extent)
        : m_start(start)
        , m_extent(extent)
    {
    }
    ZENTLine2(const ZENTPoint2& start, const ZENTPoint2& end)
        : m_start(start)
        , m_extent(end - start)
    {
    }
    ZENTLine2(const ZENTLine2&) = default;
    ZENTLine2& operator=(const ZENTLine2&) = default;
    virtual ~ZENTLine2() = default;

    void set(const ZENTPoint2& start, const ZENTSize2& extent)
    {
        m_start = start;
        m_extent = extent;
    }
    void setEnds(const ZENTPoint2& start, const ZENTPoint2& end)
    {
        m_start = start;
        m_extent = end - start;
    }
    ZENTPoint2& getStart() { return m_start; }
    const ZENTPoint2& getStart() const { return m_start; }
    ZENTSize2& getExtent() { return m_extent; }
    const ZENTSize2& getExtent() const { return m_extent; }

    // Whether this segment and other cross strictly; on a crossing, point
    // (if given) receives the crossing, computed within 32 bits.
    bool getIntersection(const ZENTLine2& other, ZENTPoint2* point) const;

    // The strict crossing test shared with ZENTPoint2::intersectSegments:
    // segment A from a with extent u, segment B from b with extent v.
    struct Crossing {
        bool crosses = false;
        int den = 0;
        int t1 = 0;
        int t2 = 0;
    };
    static Crossing getCrossing(const ZENTPoint2& a, const ZENTSize2& u, const ZENTPoint2& b, const ZENTSize2& v);

private:
    ZENTPoint2 m_start;
    ZENTSize2 m_extent;
};
