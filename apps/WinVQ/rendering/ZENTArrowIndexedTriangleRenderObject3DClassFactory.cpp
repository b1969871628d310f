// ZENTArrowIndexedTriangleRenderObject3DClassFactory: cone, discs and shaft.
#include "ZENTArrowIndexedTriangleRenderObject3DClassFactory.h"

#include "ThreeDimensionalUtility.h"

#include <cmath>

using ZENT::Geometry::ThreeDimensional::Utility;

ZENTArrowIndexedTriangleRenderObject3DClassFactory::ZENTArrowIndexedTriangleRenderObject3DClassFactory() = default;

// Nothing is checked or scaled here; build multiplies the fractions by the length. The radii hold
// only for cross axes of unit length, because the rims use the axes as given.
void ZENTArrowIndexedTriangleRenderObject3DClassFactory::setParameters(const double& length,
    const double& shaftFraction, const double& headRadiusU, const double& headRadiusV, const double& shaftRadius,
    const Point& tip, const Vector& crossAxisU, const Vector& crossAxisV, const ZENTRGBA& headDiffuse,
    const ZENTRGBA& headSpecular, const ZENTRGBA& shaftDiffuse, const ZENTRGBA& shaftSpecular)
{
    m_length = length;
    m_shaftFraction = shaftFraction;
    m_headRadiusU = headRadiusU;
    m_headRadiusV = headRadiusV;
    m_shaftRadius = shaftRadius;
    m_tip = tip;
    m_crossAxisU = crossAxisU;
    m_crossAxisV = crossAxisV;
    m_headDiffuse = headDiffuse;
    m_headSpecular = headSpecular;
    m_shaftDiffuse = shaftDiffuse;
    m_shaftSpecular = shaftSpecular;
}

// With the apex at the centre the fan is a flat disc, which is how build makes the base and the
// tail. Each facet has its own vertices so that it can carry its own normal: 64 segments take 192.
bool ZENTArrowIndexedTriangleRenderObject3DClassFactory::buildFan(const Point& apex, const Point& centre,
    double radiusCos, double radiusSin, const Vector& axisCos, const Vector& axisSin, const Vector& /*direction*/,
    const ZENTRGBA& diffuse, const ZENTRGBA& specular, std::uint32_t count, std::uint32_t block,
    ZENTIndexedTriangleRenderObject3D& object)
{
    if (!lockVertexBlock(object, block, 3 * count)) {
        return false;
    }
    const double step = Utility::twopi() / count;
    auto rim = [&](double angle) {
        return centre + (std::cos(angle) * radiusCos) * axisCos + (std::sin(angle) * radiusSin) * axisSin;
    };
    double angle = 0.0;
    Point current = rim(angle);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The angle is summed, so the last rim point meets the first only to within rounding.
        // Passing next on as current gives neighbouring facets identical edge points.
        angle += step;
        const Point next = rim(angle);
        // The order of current and next decides the side: a disc gets its normal along axisCos x
        // axisSin, and exchanged axes reverse it.
        const Vector normal = normalised((current - apex).cross(next - apex));
        writeVertex(object, apex, normal, diffuse, specular);
        writeVertex(object, current, normal, diffuse, specular);
        writeVertex(object, next, normal, diffuse, specular);
        current = next;
    }
    object.unlockPoints();
    return writeTriangleGroups(object, block, count, 3);
}

bool ZENTArrowIndexedTriangleRenderObject3DClassFactory::buildTube(const Point& start, const Point& end, double radius,
    const Vector& axisCos, const Vector& axisSin, const Vector& /*direction*/, const ZENTRGBA& diffuse,
    const ZENTRGBA& specular, std::uint32_t count, std::uint32_t block, ZENTIndexedTriangleRenderObject3D& object)
{
    if (!lockVertexBlock(object, block, 4 * count)) {
        return false;
    }
    const double step = Utility::twopi() / count;
    auto offset
        = [&](double angle) { return (std::cos(angle) * radius) * axisCos + (std::sin(angle) * radius) * axisSin; };
    double angle = 0.0;
    Vector current = offset(angle);
    for (std::uint32_t i = 0; i < count; ++i) {
        angle += step;
        const Vector next = offset(angle);
        // Both ends use the same two offsets, so the four corners lie in one plane and one normal
        // serves the quad.
        const Point a0 = start + current;
        const Point b0 = end + current;
        const Point b1 = end + next;
        const Point a1 = start + next;
        const Vector normal = normalised((a0 - b0).cross(b1 - b0));
        writeVertex(object, a0, normal, diffuse, specular);
        writeVertex(object, b0, normal, diffuse, specular);
        writeVertex(object, b1, normal, diffuse, specular);
        writeVertex(object, a1, normal, diffuse, specular);
        current = next;
    }
    object.unlockPoints();
    return writeTriangleGroups(object, block, count, 4);
}

bool ZENTArrowIndexedTriangleRenderObject3DClassFactory::build(ZENTIndexedTriangleRenderObject3D& object)
{
    prepareObject(object);
    const double length = m_length;
    // The axes must not be parallel, as a zero cross product has no direction. With length 10 and
    // shaft fraction 0.7, the head base lies 0.3 * 10 = 3 behind the tip and the tail 10 behind
    // it.
    const Vector direction = normalised(m_crossAxisU.cross(m_crossAxisV));
    const Point headBase = m_tip - ((1.0 - m_shaftFraction) * length) * direction;
    const Point tail = m_tip - length * direction;

    // The base disc below follows the same ellipse: exchanging radii and axes together turns angle
    // t into 90 degrees - t. As 90 degrees is 16 of the 64 steps, both rims have the same points
    // to within rounding.
    if (!buildFan(m_tip, headBase, length * m_headRadiusU, length * m_headRadiusV, m_crossAxisU, m_crossAxisV,
            direction, m_headDiffuse, m_headSpecular, segments, 0, object)) {
        return false;
    }
    // The exchanged axes trace the rim the other way round: the disc faces back.
    if (!buildFan(headBase, headBase, length * m_headRadiusV, length * m_headRadiusU, m_crossAxisV, m_crossAxisU,
            direction, m_headDiffuse, m_headSpecular, segments, 1, object)) {
        return false;
    }
    // The shaft is laid out in sections, block 2 onwards; it has one.
    const double sections = 1.0;
    for (std::uint32_t i = 0; static_cast<double>(i) < sections; ++i) {
        const Point start = headBase + (static_cast<double>(i) / sections) * (tail - headBase);
        const Point end = headBase + (static_cast<double>(i + 1) / sections) * (tail - headBase);
        if (!buildTube(start, end, length * m_shaftRadius, m_crossAxisU, m_crossAxisV, direction, m_shaftDiffuse,
                m_shaftSpecular, segments, i + 2, object)) {
            return false;
        }
    }
    // Block 3 is free only while the shaft has one section; a second would take i + 2 = 3 as well.
    return buildFan(tail, tail, length * m_shaftRadius, length * m_shaftRadius, m_crossAxisV, m_crossAxisU, direction,
        m_shaftDiffuse, m_shaftSpecular, segments, 3, object);
}
