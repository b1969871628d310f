#include "RectMesh.h"

#include "GeometryError.h"
#include "RoundHalfUp.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

std::atomic<std::uint32_t> RectMesh::creationCount { 0 };

namespace {
const Point origin;
}

RectMesh::RectMesh()
{
    // Count and name in one step, so that two threads never get one name.
    const std::uint32_t number = creationCount.fetch_add(1) + 1;
    char name[32];
    std::snprintf(name, sizeof name, "Unnamed%d.quads", static_cast<int>(number));
    fileName = name;
}

RectMesh::RectMesh(const RectMesh& other) = default;

RectMesh::~RectMesh() = default;

RectMesh& RectMesh::operator=(const RectMesh& other)
{
    if (this == &other)
        return *this;
    init(other.getExtents());
    for (std::size_t v = 0; v < points.size(); ++v) {
        points[v] = other.points[v];
        pointFlags[v] = other.pointFlags[v];
    }
    meanQuadArea = other.meanQuadArea;
    minQuadArea = other.minQuadArea;
    maxQuadArea = other.maxQuadArea;
    isSearchReset = other.isSearchReset;
    doFlipNormals = other.doFlipNormals;
    doFlipUAxis = other.doFlipUAxis;
    doFlipVAxis = other.doFlipVAxis;
    lastFoundQuad = other.lastFoundQuad;
    fileName = other.fileName;
    return *this;
}

void RectMesh::init(const Extents& extents)
{
    // Releases the rows only: the statistics stay until the caller sets them.
    std::vector<std::vector<Point>>().swap(points);
    std::vector<std::vector<std::uint8_t>>().swap(pointFlags);
    sizeU = extents.getdU();
    sizeV = extents.getdV();
    // Row lengths in size_t: sizeU + 1 must not wrap to 0 for 0xFFFFFFFF.
    const std::size_t rows = std::size_t(sizeV) + 1;
    const std::size_t columns = std::size_t(sizeU) + 1;
    try {
        points.resize(rows);
        pointFlags.resize(rows);
        for (std::size_t v = 0; v < rows; ++v) {
            points[v].resize(columns);
            pointFlags[v].assign(columns, 0);
        }
    } catch (const std::bad_alloc&) {
        uninit();
        throw GeometryError("Insufficient memory to initialise quad-mesh.");
    } catch (const std::length_error&) {
        uninit();
        throw GeometryError("Insufficient memory to initialise quad-mesh.");
    }
}

void RectMesh::uninit()
{
    std::vector<std::vector<Point>>().swap(points);
    std::vector<std::vector<std::uint8_t>>().swap(pointFlags);
    sizeU = 0;
    sizeV = 0;
    meanQuadArea = 0.0;
    minQuadArea = 0.0;
    maxQuadArea = 0.0;
}

void RectMesh::clear()
{
    uninit();
}

RectMesh::Extents RectMesh::getExtents() const
{
    return Extents(sizeU, sizeV);
}

Point RectMesh::getPoint(const GridIndex& ij) const
{
    return points[std::size_t(ij.getV())][std::size_t(ij.getU())];
}

void RectMesh::setPoint(const GridIndex& ij, const Point& p)
{
    points[std::size_t(ij.getV())][std::size_t(ij.getU())] = p;
    std::uint8_t& flags = pointFlags[std::size_t(ij.getV())][std::size_t(ij.getU())];
    flags = static_cast<std::uint8_t>(flags | (1u << PointFlagValid));
}

bool RectMesh::getIsPointInBounds(const GridIndex& ij) const
{
    // Rows exist exactly when the mesh is initialised.
    return !points.empty() && ij.getU() >= 0 && ij.getV() >= 0 && std::int64_t(ij.getU()) <= std::int64_t(sizeU)
        && std::int64_t(ij.getV()) <= std::int64_t(sizeV);
}

char RectMesh::getPointFlags(const GridIndex& ij) const
{
    if (!getIsPointInBounds(ij))
        return 0;
    return static_cast<char>(pointFlags[std::size_t(ij.getV())][std::size_t(ij.getU())]);
}

void RectMesh::setPointFlags(const GridIndex& ij, const char& flags)
{
    if (getIsPointInBounds(ij))
        pointFlags[std::size_t(ij.getV())][std::size_t(ij.getU())] = static_cast<std::uint8_t>(flags);
}

bool RectMesh::getFlag(char flags, PointFlagID id) const
{
    return (static_cast<unsigned char>(flags) >> id) & 1u;
}

char RectMesh::setFlag(char flags, PointFlagID id, bool value) const
{
    const unsigned bit = 1u << id;
    const unsigned f = static_cast<unsigned char>(flags);
    return static_cast<char>(value ? (f | bit) : (f & ~bit));
}

bool RectMesh::getPointFlag(const GridIndex& ij, PointFlagID id) const
{
    return getFlag(getPointFlags(ij), id);
}

void RectMesh::setPointFlag(const GridIndex& ij, PointFlagID id, bool value)
{
    setPointFlags(ij, setFlag(getPointFlags(ij), id, value));
}

bool RectMesh::getPointValidity(const GridIndex& ij) const
{
    return getPointFlag(ij, PointFlagValid);
}

void RectMesh::setPointValidity(const GridIndex& ij, bool value)
{
    setPointFlag(ij, PointFlagValid, value);
}

bool RectMesh::getIsPointValid(const GridIndex& ij) const
{
    if (!getIsPointInBounds(ij))
        return false;
    return pointFlags[std::size_t(ij.getV())][std::size_t(ij.getU())] & (1u << PointFlagValid);
}

bool RectMesh::getIsQuadValid(const GridIndex& ij) const
{
    return getIsQuadValidHere(ij);
}

bool RectMesh::getIsBoundaryPoint(const GridIndex& ij) const
{
    if (!getIsPointValid(ij))
        return false;
    const TwoDimensional::Vector<int> neighbours[4] = { { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } };
    for (const auto& d : neighbours) {
        const GridIndex n = ij + d;
        if (getIsPointInBounds(n) && !getIsPointValid(n))
            return true;
    }
    return false;
}

bool RectMesh::getIsInteriorNonExtendedPoint(const GridIndex& ij) const
{
    return getIsPointValid(ij) && (getPointFlag(ij, PointFlagInterior) || getPointFlag(ij, PointFlagBoundary));
}

void RectMesh::getQuadPoints(const GridIndex& ij, Point* out) const
{
    const TwoDimensional::Vector<int> corners[4] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    for (int k = 0; k < 4; ++k) {
        const GridIndex c = ij + corners[k];
        if (!getIsPointValid(c))
            return;
        out[k] = getPoint(c);
    }
}

void RectMesh::getQuadTrianglePoints(const GridIndex& ij, Point* out, bool isFirst) const
{
    getQuadTrianglePoints(ij, out, isFirst ? 0u : 1u, 1);
}

void RectMesh::getQuadTrianglePoints(const GridIndex& ij, Point* out, std::uint32_t index, int step) const
{
    static const int ring[9][2]
        = { { 1, 0 }, { 1, 1 }, { 0, 1 }, { -1, 1 }, { -1, 0 }, { -1, -1 }, { 0, -1 }, { 1, -1 }, { 1, 0 } };
    if (index > 7)
        return;
    out[0] = getPoint(ij);
    out[1] = getPoint(ij + TwoDimensional::Vector<int>(step * ring[index][0], step * ring[index][1]));
    out[2] = getPoint(ij + TwoDimensional::Vector<int>(step * ring[index + 1][0], step * ring[index + 1][1]));
}

Point RectMesh::getMeanQuadPoint(const GridIndex& ij) const
{
    if (!getIsQuadValid(ij))
        return Point();
    const Vector sum = (getPoint(ij) - origin) + (getPoint(ij + TwoDimensional::Vector<int>(1, 0)) - origin)
        + (getPoint(ij + TwoDimensional::Vector<int>(0, 1)) - origin)
        + (getPoint(ij + TwoDimensional::Vector<int>(1, 1)) - origin);
    return origin + sum * 0.25;
}

Vector RectMesh::getQuadNormalVector(const GridIndex& ij, bool isFirst) const
{
    return getQuadNormalVector(ij, isFirst ? 0u : 1u);
}

Vector RectMesh::getQuadNormalVector(const GridIndex& ij, std::uint32_t index) const
{
    Point p[3];
    getQuadTrianglePoints(ij, p, index, 1);
    return (p[1] - p[0]).cross(p[2] - p[0]);
}

Vector RectMesh::getQuadUnitNormalVector(const GridIndex& ij, bool isFirst) const
{
    const Vector n = getQuadNormalVector(ij, isFirst);
    return n / std::sqrt(n.lSqr());
}

Vector RectMesh::getPointUnitNormalVector(const GridIndex& ij) const
{
    Vector sum;
    int count = 0;
    const TwoDimensional::Vector<int> ahead[4] = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
    const TwoDimensional::Vector<int> behind[3] = { { -1, 0 }, { 0, -1 }, { -1, -1 } };
    for (const auto& d : ahead) {
        if (getIsQuadValid(ij + d)) {
            sum += getQuadNormalVector(ij + d, true);
            ++count;
        }
    }
    if (count == 0) {
        for (const auto& d : behind) {
            if (getIsQuadValid(ij + d)) {
                sum += getQuadNormalVector(ij + d, true);
                ++count;
            }
        }
    }
    if (count == 0)
        sum = Vector(0, 0, 1);
    return sum / std::sqrt(sum.lSqr());
}

void RectMesh::setFileName(const std::string& name)
{
    fileName = name;
}

std::string RectMesh::getShortFileName() const
{
    const std::size_t slash = fileName.rfind('\\');
    return slash == std::string::npos ? fileName : fileName.substr(slash);
}

void RectMesh::setOffset(const TwoDimensional::Vector<int>& newOffset)
{
    offset = newOffset;
}

void RectMesh::setAxisFlipFlags(bool flipU, bool flipV)
{
    doFlipUAxis = flipU;
    doFlipVAxis = flipV;
}

void RectMesh::setDoFlipNormals(bool flip)
{
    doFlipNormals = flip;
}

void RectMesh::setActivePositionFlags(std::uint32_t flags)
{
    activePositionFlags = flags;
}

void RectMesh::setPosition(std::uint32_t newPosition)
{
    position = newPosition;
}

void RectMesh::setProgressListener(ProgressListener* listener)
{
    progressListener = listener;
}

void RectMesh::setNumberOfSearchPoints(std::uint32_t, std::uint32_t) { }

void RectMesh::setDoUseDoubleSided(bool) { }

double RectMesh::round(double x) const
{
    return Internal::roundHalfUp(x);
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
