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
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace ZENT {
class ProgressListener;
}

namespace ZENT::Geometry::ThreeDimensional {
class AffineMap;
}

namespace ZENT::Geometry::ThreeDimensional::TriMesh {
class Mesh;
}

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

class Edge;
class QuadFileHeader;
class QuadValidityGenerator;

// How extendBoundary grows the valid region. This and the enumerations
// below have a fixed underlying type: any number a caller passes is then a
// value of the type, so the checks that refuse unknown ones are well defined.
enum BoundaryExtensionAlgorithm : int {
    // Rings of points extrapolated linearly outward from the boundary.
    BoundaryExtensionBasic = 0
};

// The plane a mirror reflects in (the coordinate that is negated).
enum CanonicalPlane : int { CanonicalPlaneYZ = 0, CanonicalPlaneXZ = 1, CanonicalPlaneXY = 2 };
// The grid axis whose point order is reversed.
enum CanonicalAxis : int { CanonicalAxisV = 0, CanonicalAxisU = 1 };

class ZENT_GEOMETRY_API RectMesh {
public:
    using GridIndex = TwoDimensional::Point<int>;
    using Extents = TwoDimensional::Vector<std::uint32_t>;

    // How getSubSampled chooses its step.
    enum ResampleDataType : int {
        ResampleToMaxQuads = 0, // halve the resolution until at most n quads remain
        ResampleByFactor = 1 // keep every n-th grid point along both axes
    };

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

    // --- Derived meshes (the target is re-initialised; it must not be this
    // mesh). Each reads this mesh through getPoint, so a derived mesh yields
    // its computed points, and sets the target's area statistics. They throw
    // what init throws, leaving out empty.
    // out = the grid laid flat in z = 0 with squares of the mean quad area.
    void getFlattened(RectMesh& out) const;
    // out = the grid points of the index window [p, p + d]; indices outside
    // this grid give invalid points. A negative size counts as 0.
    void getRestrictedToAABB(const TwoDimensional::BoundingBoxAA<int>& box, RectMesh& out) const;
    // out = the valid points inside the 3D box (faces included), on the
    // smallest index window holding them, framed by one invalid row and
    // column before and two after.
    void getRestrictedToAABB(const BoundingBoxAA& box, RectMesh& out) const;
    // out = every f-th grid point; f = n for ResampleByFactor (0 counts as
    // 1), else the power of two that brings the quad count to at most n.
    void getSubSampled(ResampleDataType type, std::uint32_t n, RectMesh& out) const;
    // out = the grid centred on the origin with its largest box extent equal
    // to size (a grid whose extent is 0 is only centred).
    void getNormalised(double size, RectMesh& out) const;
    // out = scale * (P + offset) for every valid point.
    void getNormalised(double scale, const Vector& offset, RectMesh& out) const;

    // --- In place (points read through getPoint, stored with setPoint) ----
    // P -> origin + map(P - origin) for every valid point; the statistics
    // stay those of the untransformed grid.
    void transform(const Point& origin, const AffineMap& map);
    // Reflection in the plane through origin, then the order of one grid
    // axis reversed so that the normals face outward again. An axis other
    // than 0 and 1 throws GeometryError("Invalid scan flip axis") after the
    // reflection.
    void mirror(CanonicalPlane plane, const Point& origin, CanonicalAxis axis);

    // --- Stock surfaces (each replaces the whole grid, or returns false and
    // leaves the mesh unchanged). Lengths in part units, angles in radians,
    // maxMB a memory budget in MiB. Arguments outside a shape's domain
    // (pitch 0, a count that does not fit a grid index, ...) give false.
    // A flat plate in z = 0 with u along +x and v along +y; a whole number of
    // pitches in each direction; centred on the origin or starting there.
    bool setAsPlane(const TwoDimensional::Vector<double>& size, double pitch, bool isCentred, std::uint32_t maxMB);
    // A plate of size quads spanned by pitch * axisU and pitch * axisV from
    // origin; only the corners of the quads the generator accepts are valid.
    bool setAsPlane(const TwoDimensional::Vector<std::uint32_t>& size, double pitch, const Point& origin,
        const Vector& axisU, const Vector& axisV, QuadValidityGenerator& generator);
    // A patch of the cylinder of the given radius about the z axis: u along
    // the axis (length), v around it (arcAngle centred on +x), neighbouring
    // points one pitch apart around; normals face away from the axis.
    bool setAsCylinderArc(double radius, double arcAngle, double length, double pitch, std::uint32_t maxMB);
    // The cap of half-angle angle about +z of the sphere of the given radius
    // centred on the origin, from a square grid of the given pitch on the
    // tangent plane at the apex (0, 0, radius) projected stereographically.
    bool setAsSphereArcStereographic(double radius, const double& angle, const double& pitch, std::uint32_t maxMB);
    // Kept for compatibility: returns true and leaves the mesh unchanged.
    bool setAsSphereArcAreaPreserving(double radius, const double& angle, const double& pitch, std::uint32_t maxMB);
    // The dish z' = (a x'^2 + b y'^2) / 2 about apex in the frame axisU,
    // axisV, axisU x axisV (orthonormal), up to z' = height; the last row and
    // column stay invalid. a, b > 0 and two quads along each axis needed.
    bool setAsParaboloid(const Point& apex, const Vector& axisU, const Vector& axisV, const double& a, const double& b,
        const double& height, double pitch, std::uint32_t maxMB);
    // A fixed 128 x 128-quad wavy test surface spanning -500..500 in x and y.
    bool setAsHeightField();

    // --- From a flattened triangle mesh -------------------------------------
    // Replaces the grid by a resampling of mesh's 2D points on a square grid
    // from the 2D origin: every grid point inside a counter-clockwise 2D
    // triangle gets the 3D point interpolated there. The step makes a grid
    // cell cover at most quadAreaLimit of surface where the flattening
    // stretches most. Then flags the boundary loop of the first valid quad,
    // the boundary points next to the mesh's cuts and the interior, and
    // sets the statistics. Grid points below the 2D origin are not made.
    // Throws GeometryError("No boundary found") when no grid quad comes out
    // valid (the grid is then filled but not flagged), or before changing
    // anything when mesh has no counter-clockwise 2D triangle.
    void construct(const TriMesh::Mesh& mesh, double quadAreaLimit);
    // Adds numberOfRings rings of points extrapolated from the boundary loop
    // (each ring grows the grid by one point on every side and moves every
    // index by (1, 1)), each ring followed by numberOfSmoothingPasses passes
    // that straighten the new boundary. Throws GeometryError("Unsupported
    // boundary extension algorithm.") for an unknown algorithm and
    // GeometryError("No boundary found") for a grid without a valid quad.
    void extendBoundary(
        BoundaryExtensionAlgorithm algorithm, std::uint32_t numberOfRings, std::uint32_t numberOfSmoothingPasses);
    // Checks the probe-ray search as a linear array probe would use it: along
    // numberOfTests random straight stripes of valid quads, one ray per
    // element aimed at a known quad. Hits found at that quad add to
    // numberOfGoodHits, others to numberOfBadHits; each stripe with a bad hit
    // appends its two end points to failedStripes (nothing is reset first).
    // Draws from the C library's rand(). Answers whether failedStripes is
    // empty; false without testing on a grid without extent or quad area,
    // or when no usable stripe turns up in many draws.
    bool testArrayStripes(std::uint32_t numberOfTests, double elementPitch, std::uint32_t numberOfElements,
        std::uint32_t& numberOfGoodHits, std::uint32_t& numberOfBadHits,
        std::vector<std::pair<GridIndex, GridIndex>>& failedStripes);

    // --- Files -------------------------------------------------------------
    // fileName containing ".quads" (anywhere, case-sensitive): the binary
    // quad-mesh file, version 1; else containing ".obj": saveAsOBJ. Then the
    // mesh takes the name as given. Throws GeometryError("Unsupported file
    // extension") or QuadMeshFileError("Quad-mesh file open failure.").
    // Paths may be in the program's drive form.
    void save(const char* fileName);
    // A Wavefront .obj text file of every grid point and every valid quad.
    void saveAsOBJ(const char* fileName) const;
    // Reads a quad-mesh file (version 0 or 1) and takes the file's stem as
    // name. A bad file throws (see loadFromStream) and leaves the mesh as it
    // was; a file that cannot be opened throws QuadMeshFileError.
    void load(const char* fileName);
    // Reads a whole quad-mesh file from a seekable stream: replaces grid,
    // flags, statistics and (version 1) description; the name, search state,
    // offset, flips and positions stay. Sizes are checked against the bytes
    // present before anything is allocated. Throws GeometryError with
    // "Invalid .quads file." (bad magic, truncated, sizes that the data cannot
    // hold), "Unsupported .quad file version.", "Unsupported coordinate
    // data-type" or "Insufficient memory to initialise quad-mesh."; on any
    // throw the mesh is unchanged.
    void loadFromStream(std::istream& stream);
    // Sizes and areas from a quad-mesh file's header only (any version).
    static void getFileHeaderItems(const char* fileName, std::uint32_t& sizeU, std::uint32_t& sizeV,
        double& meanQuadArea, double& minQuadArea, double& maxQuadArea);
    // 1024 lines "x f": bin centre as a multiple of the mean quad area, and
    // the fraction of valid quads in the bin, over the stored min..max area.
    // Throws QuadMeshFileError("Quad area distribution file open failure.").
    void saveQuadAreaDistribution(const std::string& fileName) const;

    static void setMaxDoNMoreTimes(std::uint32_t n);

    // Number of meshes default-constructed in this process.
    static std::atomic<std::uint32_t> creationCount;
    // Start-search settings: samples per pass (at least 1; 0 counts as 1)
    // and extra passes allowed while the best sample is far from the probe.
    static std::atomic<std::uint32_t> searchDivideByNTimes;
    static std::atomic<std::uint32_t> maxDoNMoreTimes;

protected:
    // Reads and checks a header from the stream's position; throws
    // GeometryError("Invalid .quads file.") for a wrong magic or a header cut
    // short. The version is not checked.
    static void readFileHeader(std::istream& stream, QuadFileHeader& header);

    // Releases the rows, then makes (sizeU + 1) x (sizeV + 1) invalid points at
    // the origin. Throws GeometryError("Insufficient memory to initialise
    // quad-mesh.") leaving the mesh empty.
    void init(const Extents& extents);

private:
    struct StartSearchState;
    friend struct RectMeshFromTriMeshInspector;

    // From a triangle mesh: one ring of boundary extension, the grid grown
    // by margin invalid points on every side, the first boundary edge in
    // grid order (throws "No boundary found"), the +u edge leaving ij.
    void extendBoundaryBasic(std::uint32_t numberOfSmoothingPasses);
    void enlargeDomain(std::uint32_t margin);
    Edge getBoundaryEdge();
    Edge getVertexArbitraryEdge(const GridIndex& ij);
    // Calls visit(e) for each edge of the boundary loop through e0, counter-
    // clockwise around the valid region.
    template <class Visit> void walkBoundary(const Edge& e0, Visit visit);
    // The grid points of the line from p0 to p1, without the far end.
    static std::vector<GridIndex> getGridLine(GridIndex p0, GridIndex p1);

    void uninit();
    static std::uint32_t getNumberOfMBs(std::uint32_t a, std::uint32_t b);
    // The estimate of getNumberOfMBs within maxMB, also when (a + 1)(b + 1)
    // exceeds 32 bits (where the estimate alone would wrap to a small value).
    static bool getIsWithinBudget(std::uint32_t a, std::uint32_t b, std::uint32_t maxMB);
    void loadv0(const QuadFileHeader& header, std::istream& stream);
    void loadv1(const QuadFileHeader& header, std::istream& stream);
    void saveQuads(const char* fileName) const;
    void flipWinding(CanonicalAxis axis);
    void getMaxMeanMinQuadSize(double* max, double* mean, double* min) const;
    // Statistics of this mesh's own quads into its fields.
    void updateQuadAreaStatistics();
    void getQuadAreaDistribution(
        double minArea, double maxArea, std::uint32_t binCount, std::uint32_t* bins, std::uint32_t* total) const;
    double getQuadArea(const GridIndex& ij) const;
    // out = this grid's extents, each valid point mapped (with its flag set),
    // and out's statistics.
    void mapValidPointsTo(RectMesh& out, const std::function<Point(const GridIndex&)>& map) const;
    // Copies point from (valid source points only) with its flag set to to.
    void copyPointTo(const GridIndex& from, RectMesh& out, const GridIndex& to) const;
    // What a load replaces, kept aside until the load has succeeded.
    struct SavedGrid;
    void setFileName(const std::string& name);
    bool getIsPointInBounds(const GridIndex& ij) const;
    // The four corners of quad ij are in bounds.
    bool getIsQuadInGrid(const GridIndex& ij) const
    {
        return !points.empty() && ij.getU() >= 0 && ij.getV() >= 0 && std::int64_t(ij.getU()) < std::int64_t(sizeU)
            && std::int64_t(ij.getV()) < std::int64_t(sizeV);
    }
    // getIsQuadValid without the call, for the search's inner loop.
    bool getIsQuadValidHere(const GridIndex& ij) const
    {
        if (!getIsQuadInGrid(ij))
            return false;
        const std::size_t u = std::size_t(ij.getU());
        const std::size_t v = std::size_t(ij.getV());
        return (pointFlags[v][u] & pointFlags[v][u + 1] & pointFlags[v + 1][u] & pointFlags[v + 1][u + 1])
            & (1u << PointFlagValid);
    }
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
