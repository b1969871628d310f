// The probe-ray search of a quad mesh: the quad test, the walk from the last
// accepted quad, the coarse-to-fine start search and the whole-grid queries.

#include "RectMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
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

bool RectMesh::getDoesIntersectQuad(const GridIndex& quad, const Point& probe, const Vector& direction, Point& hitPoint,
    QuadIntersectionData* data) const
{
    ZENT_COUNT_QUAD_TEST();
    if (!getIsQuadValid(quad))
        return false;
    const Point p00 = getPoint(quad);
    const Point p10 = getPoint(quad + IntVector(1, 0));
    const Point p11 = getPoint(quad + IntVector(1, 1));
    const Point p01 = getPoint(quad + IntVector(0, 1));
    // The two triangles of the split along (u, v)-(u+1, v+1).
    const Point* const triangles[2][3] = { { &p00, &p10, &p11 }, { &p00, &p11, &p01 } };
    for (const auto& tri : triangles) {
        const Vector n = (*tri[1] - *tri[0]).cross(*tri[2] - *tri[0]);
        const double s = (p00 - probe).dot(n) / direction.dot(n);
        hitPoint = probe + s * direction;
        bool inside = true;
        for (int i = 0; i < 3 && inside; ++i) {
            const Point& a = *tri[i];
            const Point& b = *tri[(i + 1) % 3];
            // Closed triangles: a ray exactly on the diagonal or on a grid
            // edge (such as one through a quad's centre) must meet a quad.
            // A degenerate triangle gives NaN here and contains nothing.
            inside = n.cross(b - a).dot(hitPoint - a) >= 0.0;
        }
        if (!inside)
            continue;
        if (data) {
            // The measures are written for every hit, however far: a far hit
            // must not look like a hit at distance 0 to the ranking.
            const double d = std::sqrt((hitPoint - probe).lSqr());
            const double sigma = doFlipNormals ? -1.0 : 1.0;
            const double angle = std::atan2(std::sqrt(n.cross(direction).lSqr()), sigma * n.dot(direction));
            const Point centre = p00 + ((p10 - p00) + (p01 - p00)) / 2.0;
            *data = QuadIntersectionData(s > 0.0 ? d : -d, angle, (hitPoint - centre).lSqr());
        }
        return true;
    }
    return false;
}

// The offset, in quad widths along the grid directions, from the centre of
// quad to where the ray crosses the quad's plane. False when that offset has
// no finite integer value (ray parallel to the plane, degenerate quad) or
// would leave the int range.
bool RectMesh::getWalkStep(const GridIndex& quad, const Point& probe, const Vector& direction, IntVector& step) const
{
    const auto [e1, e2] = getQuadBasis(quad);
    const double a = e1.dot(e1);
    const double b = e1.dot(e2);
    const double c = e2.dot(e2);
    const double D = a * c - b * b;
    const Vector d1 = (e1 * c - e2 * b) / D;
    const Vector d2 = (e2 * a - e1 * b) / D;
    const Point M = getPoint(quad) + (e1 + e2) / 2.0;
    const Vector m = e1.cross(e2) / std::sqrt(D);
    const double t = (M - probe).dot(m) / direction.dot(m);
    const Point X = probe + t * direction;
    const Vector r = X - M;
    const double su = round(r.dot(d1));
    const double sv = round(r.dot(d2));
    if (!fitsInt(su) || !fitsInt(sv) || !fitsInt(double(quad.getU()) + su) || !fitsInt(double(quad.getV()) + sv))
        return false;
    step = IntVector(static_cast<int>(su), static_cast<int>(sv));
    return true;
}

bool RectMesh::walk(
    const Point& probe, const Vector& direction, GridIndex& current, Point& hitPoint, QuadIntersectionData& data) const
{
    std::uint32_t steps = 0;
    std::uint32_t invalidRun = 0;
    bool haveStep = false;
    IntVector step;
    for (;;) {
        if (getDoesIntersectQuad(current, probe, direction, hitPoint, &data))
            return true;
        if ((haveStep && step.getIsNull()) || steps >= maxWalkSteps)
            return false;
        // A remembered quad of an earlier, larger grid has no basis here.
        if (!getIsQuadInGrid(current) || !getWalkStep(current, probe, direction, step))
            return false;
        haveStep = true;
        const GridIndex previous = current;
        current = current + step;
        ++steps;
        if (getIsQuadValid(current)) {
            invalidRun = 0;
            continue;
        }
        if (++invalidRun >= maxInvalidLandings)
            return false;
        if (step.getIsNull())
            continue;
        // Back off to the farthest valid quad on the way by bisection.
        GridIndex lo = previous;
        GridIndex hi = current;
        IntVector h;
        do {
            h = (hi - lo) / 2;
            const GridIndex mid = lo + h;
            if (getIsQuadValid(mid))
                lo = mid;
            else
                hi = hi - h;
        } while (!h.getIsNull());
        current = lo;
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
    std::vector<GridIndex> coarse(samples);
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

        const bool closer = getIsAnyQuadPointCloser(coarse.data(), probe, state, samples);
        bool subCloser = false;
        if (state.anyInvalid) {
            const int subStepU = static_cast<int>(round(double(stepU) / n));
            const int subStepV = static_cast<int>(round(double(stepV) / n));
            for (const GridIndex& c : coarse) {
                const GridIndex subCorner = c - IntVector(stepU, stepV);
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
