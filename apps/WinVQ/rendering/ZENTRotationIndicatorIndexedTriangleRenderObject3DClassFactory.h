#pragma once

// Builds the rotation indicator into a render object: a band of height
// size / 16 and radius size about ringNormal through centre, in the plane
// of ringAxisU and ringAxisV, as 64 smoothly shaded quads in vertex and
// triangle block 0 (dynamic buffers of coloured vertices). A default
// indicator has zero axes and collapses to its centre: the caller sets the
// parameters first.

#include "ZENTRenderObject3D.h"

#include <cstdint>

class ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory
    : public ZENTIndexedTriangleRenderObject3DClassFactory {
public:
    static constexpr std::uint32_t segments = 64;

    ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory();

    void setParameters(const Point& centre, const Vector& ringAxisU, const Vector& ringAxisV, const Vector& ringNormal,
        const double& size, const ZENTRGBA& diffuse, const ZENTRGBA& specular);

    // The band's upper and lower edge points and the outward direction at
    // the angle (not normalised).
    void getRingPoints(double angle, Point& top, Point& bottom, Vector& normal) const;

    bool build(ZENTIndexedTriangleRenderObject3D& object) override;

private:
    Point m_centre { 0.0, 0.0, 0.0 };
    Vector m_ringAxisU { 0.0, 0.0, 0.0 };
    Vector m_ringAxisV { 0.0, 0.0, 0.0 };
    Vector m_ringNormal { 0.0, 0.0, 0.0 };
    double m_size = 1.0;
    ZENTRGBA m_diffuse;
    ZENTRGBA m_specular;
};
ZENT_CLASS_KEY(ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory)
