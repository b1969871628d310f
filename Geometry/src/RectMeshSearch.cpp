// The probe-ray search of a quad mesh: the quad test, the walk from the last
// accepted quad, the coarse-to-fine start search and the whole-grid queries.

#include "RectMesh.h"

#include "RectMeshPointAccess.h"
#include "RoundHalfUp.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#ifdef ZENT_GEOMETRY_COUNT_QUAD_TESTS
// Benchmark builds only: the number of quad tests run so far.
extern "C" ZENT_GEOMETRY_API std::uint64_t zentGeometryQuadTestCount;
std::uint64_t zentGeometryQuadTestCount = 0;
#define ZENT_COUNT_QUAD_TEST() (++zentGeometryQuadTestCount)
#else
#define ZENT_COUNT_QUAD_TEST() ((void)0)
#endif

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

using IntVector = TwoDimensional::Vector<int>;

std::atomic<std::uint32_t> RectMesh::searchDivideByNTimes { 4 };
std::atomic<std::uint32_t> RectMesh::maxDoNMoreTimes { 0 };

namespace {
const double halfPi = 1.5707963267948966;
// Measures of a hit this far or farther make it no hit at all.
const double farthestHit = 131072.0;
// A hit is remembered as the next start only when nearer than this.
const double farthestRememberedHit = 1000.0;
// Start search: a best sample farther than 20 units may earn extra passes.
const double farSampleDistanceSqr = 400.0;
const std::uint32_t maxWalkSteps = 32;
const std::uint32_t maxInvalidLandings = 4;

bool fitsInt(double x)
{
    return std::isfinite(x) && x >= double(std::numeric_limits<int>::min())
        && x <= double(std::numeric_limits<int>::max());
}
} // namespace

// Scratch state of one start search.
struct RectMesh::StartSearchState {
    GridIndex best;
    double bestD = 0.0;
    std::uint32_t extraRounds = 0;
    std::uint32_t maxExtraRounds = 0;
    bool anyInvalid = false;
};

void RectMesh::setMaxDoNMoreTimes(std::uint32_t n)
{
    maxDoNMoreTimes.store(n);
}

void RectMesh::resetQuadIndicesSearch()
{
    isSearchReset = true;
}

std::pair<Vector, Vector> RectMesh::getQuadBasis(const GridIndex& quad) const
{
    const Point p = getPoint(quad);
    return { getPoint(quad + IntVector(1, 0)) - p, getPoint(quad + IntVector(0, 1)) - p };
}

namespace {
// The hot path works on plain doubles: the value types' members are
// exported, out-of-line functions, and a quad visit needs dozens of them.
// Where the search holds a result as a Point it rounds to single
// precision exactly as Point does.
struct V3 {
    double x, y, z;
};
inline V3 operator+(const V3& a, const V3& b)
{
    return { a.x + b.x, a.y + b.y, a.z + b.z };
}
inline V3 operator-(const V3& a, const V3& b)
{
    return { a.x - b.x, a.y - b.y, a.z - b.z };
}
inline V3 operator*(double s, const V3& a)
{
    return { a.x * s, a.y * s, a.z * s };
}
inline V3 operator/(const V3& a, double s)
{
    return { a.x / s, a.y / s, a.z / s };
}
inline double dot(const V3& a, const V3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V3 cross(const V3& a, const V3& b)
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}
inline double lSqr(const V3& a)
{
    return dot(a, a);
}
inline V3 of(const Point& p)
{
    return { p.getX(), p.getY(), p.getZ() };
}
inline V3 of(const Vector& v)
{
    return { v.getdX(), v.getdY(), v.getdZ() };
}
// The value a Point stores for these coordinates.
inline V3 asPoint(const V3& a)
{
    return { double(static_cast<float>(a.x)), double(static_cast<float>(a.y)), double(static_cast<float>(a.z)) };
}

// The four corners of a quad as getPoint gives them.
struct Corners {
    V3 p00, p10, p11, p01;
};

struct Ray {
    V3 probe;
    V3 direction;
};

// What the quad test and the walk's step need of one quad apart from the
// ray, worked out from its corners once and kept for the next rays: the
// warm search tests the quad of the last hit first, with the next ray.
// Every value is the one the tests would work out on the spot.
struct QuadShape {
    // The corners' stored coordinates, bit for bit: what the rest is of.
    std::uint32_t key[12];
    bool isValid;
    // Triangle (p00, p10, p11), then (p00, p11, p01): the normal
    // (b - a) x (c - a), and n x (end - start) of each edge, whose dot
    // product with (hit - start) tells the side of the edge.
    V3 n[2];
    V3 edge[2][3];
    V3 centre;
    // The walk's step: the dual basis of the quad's first two edges, the
    // quad's middle and the unit normal of its mean plane.
    V3 d1, d2, middle, m;

    // Corner i (0 to 3: p00, p10, p11, p01).
    V3 corner(int i) const
    {
        return { std::bit_cast<float>(key[3 * i]), std::bit_cast<float>(key[3 * i + 1]),
            std::bit_cast<float>(key[3 * i + 2]) };
    }

    void make(const std::uint32_t* bits)
    {
        std::memcpy(key, bits, sizeof key);
        isValid = true;
        const Corners c { corner(0), corner(1), corner(2), corner(3) };
        const V3* const triangles[2][3] = { { &c.p00, &c.p10, &c.p11 }, { &c.p00, &c.p11, &c.p01 } };
        for (int t = 0; t < 2; ++t) {
            const V3& a = *triangles[t][0];
            const V3& b = *triangles[t][1];
            const V3& cc = *triangles[t][2];
            n[t] = cross(b - a, cc - a);
            edge[t][0] = cross(n[t], b - a);
            edge[t][1] = cross(n[t], cc - b);
            edge[t][2] = cross(n[t], a - cc);
        }
        centre = asPoint(c.p00 + ((c.p10 - c.p00) + (c.p01 - c.p00)) / 2.0);
        makeStep(c);
    }
    void makeStep(const Corners& c)
    {
        const V3 e1 = c.p10 - c.p00;
        const V3 e2 = c.p01 - c.p00;
        const double a = dot(e1, e1);
        const double b = dot(e1, e2);
        const double cc = dot(e2, e2);
        const double D = a * cc - b * b;
        d1 = (cc * e1 - b * e2) / D;
        d2 = (a * e2 - b * e1) / D;
        middle = asPoint(c.p00 + (e1 + e2) / 2.0);
        m = cross(e1, e2) / std::sqrt(D);
    }
};

// The quads a thread has tested lately, over every mesh, by their corners
// (about 90 KiB per searching thread): a linear array probe sweeping a
// surface meets the same few hundred quads again and again, and a quad's
// shape is then looked up, not worked out.
struct QuadShapes {
    static constexpr std::size_t size = 256;
    QuadShape entries[size];

    // bits: the corners' coordinates as stored, p00, p10, p11, p01.
    QuadShape& get(const std::uint32_t* bits)
    {
        // The first corner tells quads apart well enough.
        const std::uint32_t hash = (bits[0] * 0x9E3779B1u) ^ (bits[1] * 0x85EBCA77u) ^ (bits[2] * 0xC2B2AE3Du);
        QuadShape& e = entries[(hash >> 24) % size];
        // One word at a time: the words were just written one at a time,
        // and a wider read of them would wait for the writes to drain.
        bool isSame = e.isValid;
        for (int k = 0; k < 12 && isSame; ++k)
            isSame = e.key[k] == bits[k];
        if (!isSame)
            e.make(bits);
        return e;
    }
};
thread_local QuadShapes quadShapes;

// Whether hit lies in triangle t of the quad. Triangles are closed: a ray
// exactly on the diagonal or on a grid edge (such as one through a quad's
// centre) must meet a quad. A degenerate triangle gives NaN here and
// contains nothing.
[[gnu::always_inline]] inline bool contains(const QuadShape& q, int t, const V3& hit)
{
    const V3 a = q.corner(0);
    const V3 b = q.corner(t == 0 ? 1 : 2);
    const V3 c = q.corner(t == 0 ? 2 : 3);
    return dot(q.edge[t][0], hit - a) >= 0.0 && dot(q.edge[t][1], hit - b) >= 0.0 && dot(q.edge[t][2], hit - c) >= 0.0;
}

// Where the ray crosses the plane through p00 with normal n, as a Point
// would store it; s receives the ray parameter.
[[gnu::always_inline]] inline V3 crossing(const V3& p00, const V3& n, const Ray& ray, double& s)
{
    s = dot(p00 - ray.probe, n) / dot(ray.direction, n);
    return asPoint(ray.probe + s * ray.direction);
}

// The measures of a hit at ray parameter s on the triangle with normal n.
// They are written for every hit, however far: a far hit must not look like
// a hit at distance 0 to the ranking.
inline QuadIntersectionData measures(
    const QuadShape& q, const Ray& ray, const V3& n, double s, const V3& hit, bool flipNormals)
{
    const double d = std::sqrt(lSqr(hit - ray.probe));
    const double sigma = flipNormals ? -1.0 : 1.0;
    const double angle = std::atan2(std::sqrt(lSqr(cross(n, ray.direction))), sigma * dot(n, ray.direction));
    return QuadIntersectionData(s > 0.0 ? d : -d, angle, lSqr(hit - q.centre));
}

// The quad test: triangle (p00, p10, p11), then (p00, p11, p01). hit
// receives the crossing with the plane of the last triangle tried, as a
// Point would store it.
[[gnu::always_inline]] inline bool intersectQuad(
    const QuadShape& q, const Ray& ray, bool flipNormals, V3& hit, QuadIntersectionData* data)
{
    double s = 0.0;
    int t = 0;
    const V3 p00 = q.corner(0);
    hit = crossing(p00, q.n[0], ray, s);
    if (!contains(q, 0, hit)) {
        t = 1;
        hit = crossing(p00, q.n[1], ray, s);
        if (!contains(q, 1, hit))
            return false;
    }
    if (data)
        *data = measures(q, ray, q.n[t], s, hit, flipNormals);
    return true;
}

// Reads the corners of quads of one mesh, from its rows when getPoint is the
// stored point, else through getPoint.
class CornerReader {
public:
    CornerReader(const RectMesh& mesh, const std::vector<std::vector<Point>>& rows)
        : mesh(mesh)
        , rows(Internal::getIsPointStored(mesh) ? rows.data() : nullptr)
        , shapes(quadShapes)
    {
    }
    // The shape of the quad from its corners p00, p10, p11, p01. No range
    // check: the quad's corners must be in bounds.
    QuadShape& read(int u, int v) const
    {
        std::uint32_t corners[12];
        if (rows) {
            const Point* r0 = rows[std::size_t(v)].data() + u;
            const Point* r1 = rows[std::size_t(v) + 1].data() + u;
            put(corners, r0[0]);
            put(corners + 3, r0[1]);
            put(corners + 6, r1[1]);
            put(corners + 9, r1[0]);
        } else {
            put(corners, mesh.getPoint(RectMesh::GridIndex(u, v)));
            put(corners + 3, mesh.getPoint(RectMesh::GridIndex(u + 1, v)));
            put(corners + 6, mesh.getPoint(RectMesh::GridIndex(u + 1, v + 1)));
            put(corners + 9, mesh.getPoint(RectMesh::GridIndex(u, v + 1)));
        }
        return shapes.get(corners);
    }

private:
    static void put(std::uint32_t* out, const Point& p)
    {
        out[0] = std::bit_cast<std::uint32_t>(p.getX());
        out[1] = std::bit_cast<std::uint32_t>(p.getY());
        out[2] = std::bit_cast<std::uint32_t>(p.getZ());
    }

    const RectMesh& mesh;
    const std::vector<Point>* rows;
    QuadShapes& shapes;
};

// The offset, in quad widths along the two grid directions, from the
// quad's middle to where the ray crosses the quad's mean plane (unrounded).
void walkOffset(const QuadShape& q, const Ray& ray, double& du, double& dv)
{
    const double t = dot(q.middle - ray.probe, q.m) / dot(ray.direction, q.m);
    const V3 X = asPoint(ray.probe + t * ray.direction);
    const V3 r = X - q.middle;
    du = dot(r, q.d1);
    dv = dot(r, q.d2);
}
} // namespace

bool RectMesh::getDoesIntersectQuad(const GridIndex& quad, const Point& probe, const Vector& direction, Point& hitPoint,
    QuadIntersectionData* data) const
{
    ZENT_COUNT_QUAD_TEST();
    if (!getIsQuadValid(quad))
        return false;
    const QuadShape& shape = CornerReader(*this, points).read(quad.getU(), quad.getV());
    V3 hit {};
    const bool found = intersectQuad(shape, { of(probe), of(direction) }, doFlipNormals, hit, data);
    hitPoint.set(hit.x, hit.y, hit.z);
    return found;
}

bool RectMesh::walk(
    const Point& probe, const Vector& direction, GridIndex& current, Point& hitPoint, QuadIntersectionData& data) const
{
    const Ray ray { of(probe), of(direction) };
    const CornerReader corners(*this, points);
    // The walk works on plain integers (u, v); current gets the quad it
    // ends on.
    int u = current.getU();
    int v = current.getV();
    const auto end = [&](bool found) {
        current = GridIndex(u, v);
        return found;
    };
    const auto isInGrid = [this](int qu, int qv) __attribute__((always_inline))
    {
        return !points.empty() && qu >= 0 && qv >= 0 && std::int64_t(qu) < std::int64_t(sizeU)
            && std::int64_t(qv) < std::int64_t(sizeV);
    };
    const auto isValid = [ this, &isInGrid ](int qu, int qv) __attribute__((always_inline))
    {
        if (!isInGrid(qu, qv))
            return false;
        const std::uint8_t* row0 = pointFlags[std::size_t(qv)].data() + qu;
        const std::uint8_t* row1 = pointFlags[std::size_t(qv) + 1].data() + qu;
        return ((row0[0] & row0[1] & row1[0] & row1[1]) & (1u << PointFlagValid)) != 0;
    };
    std::uint32_t steps = 0;
    std::uint32_t invalidRun = 0;
    bool haveStep = false;
    // (u, v) is a valid quad, tested when the walk stepped onto it.
    bool isKnownValid = false;
    int stepU = 0;
    int stepV = 0;
    for (;;) {
        // One visit: the quad test, then (on a miss) the step from the same
        // corners.
        ZENT_COUNT_QUAD_TEST();
        // A remembered quad of an earlier, larger grid has no basis here.
        if (!isInGrid(u, v))
            return end(false);
        const QuadShape& shape = corners.read(u, v);
        V3 hit;
        if ((isKnownValid || isValid(u, v)) && intersectQuad(shape, ray, doFlipNormals, hit, &data)) {
            hitPoint.set(hit.x, hit.y, hit.z);
            return end(true);
        }
        const bool isNullStep = stepU == 0 && stepV == 0;
        if ((haveStep && isNullStep) || steps >= maxWalkSteps)
            return end(false);
        double du = 0.0;
        double dv = 0.0;
        walkOffset(shape, ray, du, dv);
        // No finite step (ray parallel to the quad's plane, degenerate quad),
        // or one leaving the int range: the walk ends without a hit.
        const double su = Internal::roundHalfUp(du);
        const double sv = Internal::roundHalfUp(dv);
        if (!fitsInt(su) || !fitsInt(sv) || !fitsInt(double(u) + su) || !fitsInt(double(v) + sv))
            return end(false);
        stepU = static_cast<int>(su);
        stepV = static_cast<int>(sv);
        haveStep = true;
        const int previousU = u;
        const int previousV = v;
        u += stepU;
        v += stepV;
        ++steps;
        isKnownValid = isValid(u, v);
        if (isKnownValid) {
            invalidRun = 0;
            continue;
        }
        if (++invalidRun >= maxInvalidLandings)
            return end(false);
        if (stepU == 0 && stepV == 0)
            continue;
        // Back off to the farthest valid quad on the way by bisection.
        int loU = previousU;
        int loV = previousV;
        int hiU = u;
        int hiV = v;
        int hU = 0;
        int hV = 0;
        do {
            hU = int((std::int64_t(hiU) - loU) / 2);
            hV = int((std::int64_t(hiV) - loV) / 2);
            if (isValid(loU + hU, loV + hV)) {
                loU += hU;
                loV += hV;
            } else {
                hiU -= hU;
                hiV -= hV;
            }
        } while (hU != 0 || hV != 0);
        u = loU;
        v = loV;
        isKnownValid = false;
    }
}

bool RectMesh::getIsAnyQuadPointCloser(
    const GridIndex* list, const Point& probe, StartSearchState& state, std::uint32_t count) const
{
    state.anyInvalid = false;
    double localBestD = 1000000.0;
    GridIndex localBest = list[0];
    bool closer = false;
    for (std::uint32_t k = 0; k < count; ++k) {
        const GridIndex& e = list[k];
        if (!getIsQuadValid(e)) {
            state.anyInvalid = true;
            continue;
        }
        const double d = (getPoint(e) - probe).lSqr();
        if (k == 0 || d < localBestD) {
            localBest = e;
            localBestD = d;
        }
        if (d < state.bestD) {
            state.best = e;
            state.bestD = d;
            closer = true;
        }
    }
    // Far from the probe and stuck: jump to the nearest sample, even though
    // it is not nearer, to leave a local minimum.
    if (state.bestD > farSampleDistanceSqr && !closer && state.extraRounds < state.maxExtraRounds) {
        state.best = localBest;
        state.bestD = localBestD;
    }
    return closer;
}

RectMesh::GridIndex RectMesh::getStartSearchPoint(const Point& probe) const
{
    if (points.empty())
        return GridIndex();
    // A count of 0 would leave nothing to sample; it counts as 1.
    const std::uint32_t samples = std::max<std::uint32_t>(1u, searchDivideByNTimes.load(std::memory_order_relaxed));
    StartSearchState state;
    state.maxExtraRounds = maxDoNMoreTimes.load(std::memory_order_relaxed);
    int W = static_cast<int>(sizeU);
    int H = static_cast<int>(sizeV);
    state.best = GridIndex(W / 2, H / 2);
    state.bestD = (getPoint(state.best) - probe).lSqr();
    const int n = static_cast<int>(std::floor(std::sqrt(double(samples))));
    // The usual sample counts fit on the stack: a search allocates nothing.
    GridIndex onStack[16];
    std::vector<GridIndex> onHeap;
    GridIndex* coarse = onStack;
    if (samples > std::size(onStack)) {
        onHeap.resize(samples);
        coarse = onHeap.data();
    }
    GridIndex sub[4];
    for (;;) {
        const int stepU = static_cast<int>(round(double(W) / (2.0 * n)));
        const int stepV = static_cast<int>(round(double(H) / (2.0 * n)));
        const GridIndex corner = state.best - IntVector(W / 2, H / 2);
        std::size_t k = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                coarse[k++] = corner + IntVector((2 * j + 1) * stepU, (2 * i + 1) * stepV);
        for (; k < samples; ++k)
            coarse[k] = GridIndex(0, 0);

        const bool closer = getIsAnyQuadPointCloser(coarse, probe, state, samples);
        bool subCloser = false;
        if (state.anyInvalid) {
            const int subStepU = static_cast<int>(round(double(stepU) / n));
            const int subStepV = static_cast<int>(round(double(stepV) / n));
            for (std::uint32_t e = 0; e < samples; ++e) {
                const GridIndex subCorner = coarse[e] - IntVector(stepU, stepV);
                for (int a = 0; a < 2; ++a)
                    for (int b = 0; b < 2; ++b)
                        sub[2 * a + b] = subCorner + IntVector((2 * b + 1) * subStepU, (2 * a + 1) * subStepV);
                if (getIsAnyQuadPointCloser(sub, probe, state, 4))
                    subCloser = true;
            }
        }
        const double shrink = subCloser ? 2.0 * n : double(n);
        W = static_cast<int>(round(double(W) / shrink));
        H = static_cast<int>(round(double(H) / shrink));

        if (!closer) {
            if (state.bestD > farSampleDistanceSqr && state.extraRounds < state.maxExtraRounds) {
                ++state.extraRounds;
                continue;
            }
            break;
        }
    }
    return state.best;
}

QuadIndicesIntersectionStatus RectMesh::getIntersectionStatus(
    const Point& probe, const Vector& direction, bool doResetSearch)
{
    if (((activePositionFlags >> (position % 32u)) & 1u) == 0)
        return QuadIndicesIntersectionStatus(
            nullptr, Point(), GridIndex(-1, -1), false, QuadIntersectionData(-1.0, -1.0, -1.0), fileName);

    if (doResetSearch)
        isSearchReset = true;
    QuadIntersectionData data;
    Point hitPoint;
    GridIndex current;
    bool hit = false;
    if (!points.empty()) {
        current = isSearchReset ? getStartSearchPoint(probe) : lastFoundQuad;
        hit = walk(probe, direction, current, hitPoint, data);
    }

    const bool found = hit && data.getDistanceToObject() < farthestHit;
    bool accepted = false;
    if (found) {
        const double angle = data.getAngleToObjectNormal();
        const double distance = data.getDistanceToObject();
        switch (QuadIndicesIntersectionStatus::intersectionQualityMode.load(std::memory_order_relaxed)) {
        case QuadIndicesIntersectionStatus::QualityAngleAndDistance:
            accepted = angle > halfPi && distance < farthestRememberedHit;
            break;
        case QuadIndicesIntersectionStatus::QualityDistance:
            accepted = distance < farthestRememberedHit;
            break;
        case QuadIndicesIntersectionStatus::QualityAngle:
            accepted = angle > halfPi;
            break;
        default:
            break;
        }
    }
    if (accepted) {
        lastFoundQuad = current;
        isSearchReset = false;
    } else {
        isSearchReset = true;
    }

    GridIndex reported = found ? current : GridIndex(0, 0);
    if (doFlipUAxis)
        reported.setU(static_cast<int>(sizeU) - 1 - reported.getU());
    if (doFlipVAxis)
        reported.setV(static_cast<int>(sizeV) - 1 - reported.getV());
    reported += offset;
    return QuadIndicesIntersectionStatus(this, found ? hitPoint : Point(), reported, found, data, fileName);
}

QuadIndicesIntersectionStatus RectMesh::getIntersection(const Point& probe, const Vector& direction)
{
    QuadIndicesIntersectionStatus status = getIntersectionStatus(probe, direction, false);
    if (!status.getIsValid() || status.getIntersectionData().getAngleToObjectNormal() < halfPi)
        status = getIntersectionStatus(probe, direction, true);
    return status;
}

RectMesh::GridIndex RectMesh::getNearestPoint2D(const Point& point, double& distance) const
{
    GridIndex best(0, 0);
    double bestD = DBL_MAX;
    for (std::int64_t v = 0; v <= std::int64_t(sizeV) && !points.empty(); ++v) {
        for (std::int64_t u = 0; u <= std::int64_t(sizeU); ++u) {
            const GridIndex ij(static_cast<int>(u), static_cast<int>(v));
            if (!getIsQuadValid(ij))
                continue;
            const double d = (point - getPoint(ij)).lSqr();
            if (d < bestD) {
                bestD = d;
                best = ij;
            }
        }
    }
    distance = std::sqrt(bestD);
    return best;
}

BoundingBoxAA RectMesh::getBoundingBoxAA() const
{
    BoundingBoxAA box;
    bool first = true;
    for (std::int64_t v = 0; v <= std::int64_t(sizeV) && !points.empty(); ++v) {
        for (std::int64_t u = 0; u <= std::int64_t(sizeU); ++u) {
            const GridIndex ij(static_cast<int>(u), static_cast<int>(v));
            if (!getIsPointValid(ij))
                continue;
            const Point p = getPoint(ij);
            if (first) {
                box = p.getBoundingBox();
                first = false;
            } else {
                box.expand(p.getBoundingBox());
            }
        }
    }
    return box;
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
