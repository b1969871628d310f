#pragma once

// The quad mesh: a rectangular grid of (sizeU + 1) x (sizeV + 1) 3D points,
// addressed (u, v), each valid or not; a cell whose four corners are valid is
// a quad of the part surface. The grid indices double as the coordinates of
// the flattened surface image, and the probe-ray search maps a beam to the
// (u, v) quad it meets.
//
// Ownership: the mesh owns its rows (copies and assignment duplicate them);
// the progress listener is borrowed and never deleted.
// Threads: a mesh is used by one thread at a time; a search changes the
// mesh's search state. The process-wide search settings (the statics here and
// in QuadIndicesIntersectionStatus and QuadIntersectionData) are atomics: set
// them once before searching; a search reads each of them once, at its start.

#include "QuadIndicesEllipseIntersectionInfo.h"
#include "QuadIndicesIntersectionStatus.h"
#include "QuadIntersectionData.h"
#include "ThreeDimensionalBoundingBoxAA.h"
#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"
#include "TwoDimensional.h"
#include "ZENTGeometryExport.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ZENT {
class ProgressListener;
}

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

class ZENT_GEOMETRY_API RectMesh {
public:
    using GridIndex = TwoDimensional::Point<int>;
    using Extents = TwoDimensional::Vector<std::uint32_t>;

    // Bit numbers of a point's flag set.
    enum PointFlagID {
        PointFlagValid = 0,
        // Built or loaded with the surface, inside / on the boundary of the
        // valid region (points added by boundary extension have neither).
        PointFlagInterior = 1,
        PointFlagBoundary = 2,
        // Boundary point next to a cut of the source triangle mesh.
        PointFlagCutBoundary = 4
    };

    // The stored point of grid point ij (row ij.v, column ij.u). No range
    // check: ij must be in bounds. Derived meshes compute their points here.
    virtual Point getPoint(const GridIndex& ij) const;

    // Empty mesh named "Unnamed<n>.quads", n = creationCount + 1.
    RectMesh();
    // An independent copy of every field (not counted, name copied).
    RectMesh(const RectMesh& other);
    virtual ~RectMesh();
    // Copies grid, flags, statistics, search state, flip flags and name; keeps
    // this mesh's offset, description, active positions, position and
    // listener. Assigning a mesh to itself changes nothing.
    RectMesh& operator=(const RectMesh& other);

    void clear();
    Extents getExtents() const;
    double getMinQuadArea() const { return minQuadArea; }
    double getMaxQuadArea() const { return maxQuadArea; }
    double getMeanQuadArea() const { return meanQuadArea; }

    // Stores p at ij and marks it valid. No range check.
    void setPoint(const GridIndex& ij, const Point& p);
    // Safe for any index: false when out of bounds.
    bool getIsPointValid(const GridIndex& ij) const;
    // All four corners valid; false for indices outside the grid.
    bool getIsQuadValid(const GridIndex& ij) const;
    bool getIsInteriorNonExtendedPoint(const GridIndex& ij) const;

    // out[0..3] = the corners counter-clockwise from ij; stops at the first
    // invalid corner, leaving that entry and the following ones unchanged.
    void getQuadPoints(const GridIndex& ij, Point* out) const;
    // The quad split along (u, v)-(u+1, v+1): first (u, v), (u+1, v),
    // (u+1, v+1); second (u, v), (u+1, v+1), (u, v+1). out gets three points.
    void getQuadTrianglePoints(const GridIndex& ij, Point* out, bool isFirst) const;
    // Triangle index (0..7) of the fan around ij with a step of s points;
    // index > 7 leaves out unchanged.
    void getQuadTrianglePoints(const GridIndex& ij, Point* out, std::uint32_t index, int step) const;
    // Mean of the four corners; (0, 0, 0) for an invalid quad.
    Point getMeanQuadPoint(const GridIndex& ij) const;
    // (p1 - p0) x (p2 - p0) of the triangle above (twice its area long).
    Vector getQuadNormalVector(const GridIndex& ij, bool isFirst) const;
    Vector getQuadNormalVector(const GridIndex& ij, std::uint32_t index) const;
    Vector getQuadUnitNormalVector(const GridIndex& ij, bool isFirst) const;
    // From the valid quads on the +u/+v side, else the -u/-v side, else +z.
    Vector getPointUnitNormalVector(const GridIndex& ij) const;

    // The name from its last backslash on (backslash included).
    std::string getShortFileName() const;
    const std::string& getFileName() const { return fileName; }
    void setOffset(const TwoDimensional::Vector<int>& newOffset);
    TwoDimensional::Vector<int> getOffset() const { return offset; }
    void setAxisFlipFlags(bool flipU, bool flipV);
    void setDoFlipNormals(bool flip);
    void setActivePositionFlags(std::uint32_t flags);
    void setPosition(std::uint32_t newPosition);
    void setProgressListener(ProgressListener* listener);
    // Accepted for compatibility; nothing depends on them.
    void setNumberOfSearchPoints(std::uint32_t a, std::uint32_t b);
    void setDoUseDoubleSided(bool doubleSided);

    // --- Probe-ray search -------------------------------------------------
    // The quad that the ray probe + s * direction meets, in the caller's index
    // space (flips, then offset). Starts at the last accepted quad unless the
    // search is reset. Never throws; a miss is an invalid status.
    QuadIndicesIntersectionStatus getIntersectionStatus(
        const Point& probe, const Vector& direction, bool doResetSearch);
    // As above without reset; searches again with a reset when the first
    // result is invalid or meets the back of the surface.
    QuadIndicesIntersectionStatus getIntersection(const Point& probe, const Vector& direction);
    void resetQuadIndicesSearch();
    // The quad test of one quad; data (may be null) receives the measures.
    bool getDoesIntersectQuad(const GridIndex& quad, const Point& probe, const Vector& direction, Point& hitPoint,
        QuadIntersectionData* data) const;
    // The two grid edges leaving the quad's first corner. No range check.
    std::pair<Vector, Vector> getQuadBasis(const GridIndex& quad) const;
    // Nearest grid point whose quad is valid, and its distance.
    GridIndex getNearestPoint2D(const Point& point, double& distance) const;
    // Box of all valid grid points (default box when there is none).
    BoundingBoxAA getBoundingBoxAA() const;

    // The beam footprint of a cone on the plane of quad, in index units of
    // 1/unity quad. False (info untouched) when the quad is not valid.
    bool getConeIntersection(const Point& apex, const Vector& axisA, const Vector& axisB, double slope, double radius,
        const GridIndex& quad, int unity, QuadIndicesEllipseIntersectionInfo& info) const;

    static void setMaxDoNMoreTimes(std::uint32_t n);

    // Number of meshes default-constructed in this process.
    static std::atomic<std::uint32_t> creationCount;
    // Start-search settings: samples per pass (at least 1; 0 counts as 1)
    // and extra passes allowed while the best sample is far from the probe.
    static std::atomic<std::uint32_t> searchDivideByNTimes;
    static std::atomic<std::uint32_t> maxDoNMoreTimes;

protected:
    // Releases the rows, then makes (sizeU + 1) x (sizeV + 1) invalid points at
    // the origin. Throws GeometryError("Insufficient memory to initialise
    // quad-mesh.") leaving the mesh empty.
    void init(const Extents& extents);

private:
    struct StartSearchState;

    void uninit();
    static std::uint32_t getNumberOfMBs(std::uint32_t a, std::uint32_t b);
    void setFileName(const std::string& name);
    bool getIsPointInBounds(const GridIndex& ij) const;
    bool getIsQuadInGrid(const GridIndex& ij) const;
    char getPointFlags(const GridIndex& ij) const;
    void setPointFlags(const GridIndex& ij, const char& flags);
    bool getFlag(char flags, PointFlagID id) const;
    char setFlag(char flags, PointFlagID id, bool value) const;
    bool getPointFlag(const GridIndex& ij, PointFlagID id) const;
    void setPointFlag(const GridIndex& ij, PointFlagID id, bool value);
    bool getPointValidity(const GridIndex& ij) const;
    void setPointValidity(const GridIndex& ij, bool value);
    bool getIsBoundaryPoint(const GridIndex& ij) const;
    double round(double x) const;

    bool walk(const Point& probe, const Vector& direction, GridIndex& current, Point& hitPoint,
        QuadIntersectionData& data) const;
    GridIndex getStartSearchPoint(const Point& probe) const;
    bool getIsAnyQuadPointCloser(
        const GridIndex* points, const Point& probe, StartSearchState& state, std::uint32_t count) const;
    bool getEllipseAxisPoints(const Point& apex, const Vector& axisA, const Vector& axisB, double slope, double radius,
        const GridIndex& quad, Point& centre, Point& pointA1, Point& pointB1, Point& pointA2, Point& pointB2) const;

    std::vector<std::vector<Point>> points;
    std::vector<std::vector<std::uint8_t>> pointFlags;
    std::uint32_t sizeU = 0;
    std::uint32_t sizeV = 0;
    double meanQuadArea = 0.0;
    double minQuadArea = 0.0;
    double maxQuadArea = 0.0;
    bool isSearchReset = true;
    bool doFlipNormals = false;
    GridIndex lastFoundQuad;
    TwoDimensional::Vector<int> offset;
    bool doFlipUAxis = false;
    bool doFlipVAxis = false;
    std::string fileName;
    std::string description;
    std::uint32_t activePositionFlags = 0xFFFFFFFFu;
    std::uint32_t position = 0;
    ProgressListener* progressListener = nullptr;
};

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
