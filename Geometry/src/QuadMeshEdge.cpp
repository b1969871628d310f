#include "QuadMeshEdge.h"

#include "RectMesh.h"

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

namespace {
const TwoDimensional::Vector<int> unitSteps[4] = { { 1, 0 }, { 0, 1 }, { -1, 0 }, { 0, -1 } };
}

Edge::Edge(RectMesh* mesh, TwoDimensional::Point<int> origin, Orientation orientation)
    : mesh(mesh)
    , origin(origin)
    , orientation(orientation)
{
}

Edge::~Edge() = default;

const Edge& Edge::operator=(const Edge& o)
{
    mesh = o.mesh;
    origin = o.origin;
    orientation = o.orientation;
    return *this;
}

void Edge::set(const Edge& o)
{
    *this = o;
}

TwoDimensional::Point<int> Edge::dest() const
{
    return origin + unitSteps[orientation & 3];
}

Edge Edge::turned(TwoDimensional::Point<int> from, int quarterTurns) const
{
    return Edge(mesh, from, static_cast<Orientation>((orientation + quarterTurns) & 3));
}

Edge Edge::rot() const
{
    return turned(dest(), 1);
}

Edge Edge::sym() const
{
    return turned(dest(), 2);
}

Edge Edge::onext() const
{
    return turned(origin, 1);
}

Edge Edge::oprev() const
{
    return turned(origin, 3);
}

Point Edge::vphiorg3() const
{
    return mesh->getPoint(org());
}

Point Edge::vphidest3() const
{
    return mesh->getPoint(dest());
}

Vector Edge::vphi3() const
{
    return vphidest3() - vphiorg3();
}

bool Edge::isValid() const
{
    return mesh->getIsPointValid(org()) && mesh->getIsPointValid(dest());
}

bool Edge::isQuadValid() const
{
    Edge e(*this);
    while (e.orientation != PositiveU)
        e = e.rot();
    return mesh->getIsQuadValid(e.origin);
}

bool Edge::isBoundary() const
{
    return isQuadValid() && !oprev().isQuadValid();
}

bool Edge::operator==(const Edge& o) const
{
    return mesh == o.mesh && orientation == o.orientation && origin == o.origin;
}

bool Edge::operator!=(const Edge& o) const
{
    return !(*this == o);
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
