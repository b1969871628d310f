#pragma once

// Builds an arrow into a render object: a cone for the head (block 0), the
// head's base disc (block 1), a round shaft (block 2) and the tail disc
// (block 3), 64 segments each, in dynamic buffers of coloured vertices.
// The arrow points along the normalised crossAxisU x crossAxisV with its
// tip at `tip`; radii are fractions of the length. Parameters persist
// between builds; a second build into the same object reuses its blocks.

#include "ZENTRenderObject3D.h"

#include <cstdint>

class ZENTArrowIndexedTriangleRenderObject3DClassFactory : public ZENTIndexedTriangleRenderObject3DClassFactory {
public:
    static constexpr std::uint32_t segments = 64;

    ZENTArrowIndexedTriangleRenderObject3DClassFactory();

    void setParameters(const double& length, const double& shaftFraction, const double& headRadiusU,
        const double& headRadiusV, const double& shaftRadius, const Point& tip, const Vector& crossAxisU,
        const Vector& crossAxisV, const ZENTRGBA& headDiffuse, const ZENTRGBA& headSpecular,
        const ZENTRGBA& shaftDiffuse, const ZENTRGBA& shaftSpecular);

    // True when every piece was written; false at the first piece whose
    // lock was refused (the pieces before it stay as written).
    bool build(ZENTIndexedTriangleRenderObject3D& object) override;

    // A fan of `count` triangles from apex to the ellipse
    // centre + cos t radiusCos axisCos + sin t radiusSin axisSin, 3 vertices
    // each with the facet normal; direction is not used.
    bool buildFan(const Point& apex, const Point& centre, double radiusCos, double radiusSin, const Vector& axisCos,
        const Vector& axisSin, const Vector& direction, const ZENTRGBA& diffuse, const ZENTRGBA& specular,
        std::uint32_t count, std::uint32_t block, ZENTIndexedTriangleRenderObject3D& object);
    // A tube of `count` quads from start to end, 4 vertices each with the
    // facet normal; direction is not used.
    bool buildTube(const Point& start, const Point& end, double radius, const Vector& axisCos, const Vector& axisSin,
        const Vector& direction, const ZENTRGBA& diffuse, const ZENTRGBA& specular, std::uint32_t count,
        std::uint32_t block, ZENTIndexedTriangleRenderObject3D& object);

private:
    double m_length = 1.0;
    double m_shaftFraction = 0.5;
    double m_headRadiusU = 0.5;
    double m_headRadiusV = 0.5;
    double m_shaftRadius = 0.25;
    Point m_tip { 0.0, 0.0, 0.0 };
    Vector m_crossAxisU { 1.0, 0.0, 0.0 };
    Vector m_crossAxisV { 0.0, 1.0, 0.0 };
    ZENTRGBA m_headDiffuse;
    ZENTRGBA m_headSpecular;
    ZENTRGBA m_shaftDiffuse;
    ZENTRGBA m_shaftSpecular;
};
ZENT_CLASS_KEY(ZENTArrowIndexedTriangleRenderObject3DClassFactory)
