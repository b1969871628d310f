// ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory: the ring.
#include "ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory.h"

#include "ThreeDimensionalUtility.h"

#include <cmath>

using ZENT::Geometry::ThreeDimensional::Utility;

ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory::
    ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory()
    = default;

void ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory::setParameters(const Point& centre,
    const Vector& ringAxisU, const Vector& ringAxisV, const Vector& ringNormal, const double& size,
    const ZENTRGBA& diffuse, const ZENTRGBA& specular)
{
    m_centre = centre;
    m_ringAxisU = ringAxisU;
    m_ringAxisV = ringAxisV;
    m_ringNormal = ringNormal;
    m_size = size;
    m_diffuse = diffuse;
    m_specular = specular;
}

// Both edges lie size / 32 from the ring's plane if ringNormal has unit length: at size 16 the
// band is 1 high, half on each side. The normal leaves out the size, so it has unit length when
// the two axes are perpendicular unit vectors.
void ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory::getRingPoints(
    double angle, Point& top, Point& bottom, Vector& normal) const
{
    const double height = m_size / 16.0;
    const Vector radial = (std::cos(angle) * m_size) * m_ringAxisU + (std::sin(angle) * m_size) * m_ringAxisV;
    top = m_centre + radial + (0.5 * height) * m_ringNormal;
    bottom = m_centre + radial - (0.5 * height) * m_ringNormal;
    normal = std::cos(angle) * m_ringAxisU + std::sin(angle) * m_ringAxisV;
}

bool ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory::build(ZENTIndexedTriangleRenderObject3D& object)
{
    prepareObject(object);
    if (!lockVertexBlock(object, 0, 4 * segments)) {
        return false;
    }
    // The 64 here must stay equal to segments, or the band would not close after one full turn.
    const double step = Utility::twopi() / 64.0;
    double angle = 0.0;
    Point top;
    Point bottom;
    Vector normal;
    getRingPoints(angle, top, bottom, normal);
    // Each quad writes its own four vertices, going round from top to bottom to the next bottom
    // and next top; 64 quads fill the 256 locked above. Neighbouring quads repeat the shared edge
    // with the same normal, which keeps the shading smooth across it.
    for (std::uint32_t i = 0; i < segments; ++i) {
        angle += step;
        Point nextTop;
        Point nextBottom;
        Vector nextNormal;
        getRingPoints(angle, nextTop, nextBottom, nextNormal);
        writeVertex(object, top, normal, m_diffuse, m_specular);
        writeVertex(object, bottom, normal, m_diffuse, m_specular);
        writeVertex(object, nextBottom, nextNormal, m_diffuse, m_specular);
        writeVertex(object, nextTop, nextNormal, m_diffuse, m_specular);
        // Carrying the edge over, not computing it again, gives both quads exactly the same
        // points, so no gap can open between them.
        top = nextTop;
        bottom = nextBottom;
        normal = nextNormal;
    }
    // The vertices are unlocked before the triangles are written, and that last step decides the
    // result.
    object.unlockPoints();
    return writeTriangleGroups(object, 0, segments, 4);
}
