// The probe-ray search, the per-sample hot path of 3D scanning, on a curved
// mesh of 1000 x 1000 quads (a quarter cylinder). A 64-element array stands
// off the surface, its beams pointing at the axis, and moves along the
// cylinder; every element is searched once per step. Beside the time each
// run reports the mean number of quad tests per call, the good and bad hits
// (a bad hit is a miss or a wrong quad; the right quad is known in closed
// form) and the heap allocations per call. The same rays go through Embree
// in the same run, as the reference.

#include "RectMesh.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#ifdef WINVQ_HAVE_EMBREE
#include <embree3/rtcore.h>
#endif

extern "C" std::uint64_t zentGeometryQuadTestCount;

// The counting operator new below pairs malloc with free; GCC cannot see that
// the replacement makes them match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<std::uint64_t> allocationCount { 0 };

} // namespace

void* operator new(std::size_t size)
{
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Vector;
using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;
using GridIndex = RectMesh::GridIndex;

constexpr std::uint32_t quadsU = 1000; // around the cylinder
constexpr std::uint32_t quadsV = 1000; // along its axis
constexpr double radius = 200.0;
constexpr double dTheta = 1.5707963267948966 / quadsU;
constexpr double h = 0.3; // quad length along the axis
constexpr int elements = 64;
constexpr double standOff = 20.0;
constexpr double firstElement = 400.37; // in quads around the cylinder
constexpr double stepAlong = 0.3; // array movement per step, in quads
constexpr std::uint32_t stepsPerSweep = 3000;

class Cylinder : public RectMesh {
public:
    Cylinder()
    {
        init(Extents(quadsU, quadsV));
        for (std::uint32_t v = 0; v <= quadsV; ++v)
            for (std::uint32_t u = 0; u <= quadsU; ++u)
                setPoint(GridIndex(int(u), int(v)), surface(u, v));
    }
    static Point surface(double u, double v)
    {
        return Point(radius * std::sin(u * dTheta), v * h, radius * std::cos(u * dTheta));
    }
};

Cylinder& mesh()
{
    static Cylinder* cylinder = new Cylinder();
    return *cylinder;
}

struct Ray {
    Point probe;
    Vector direction;
    GridIndex expected;
};

// Element k at array step s: a radial beam whose quad is known exactly (the
// radial line at angle phi crosses the facet between the grid angles around
// phi at phi itself).
Ray ray(std::uint32_t step, int k)
{
    const double uq = firstElement + k;
    const double vq = 0.13 + stepAlong * (step % stepsPerSweep);
    const double phi = uq * dTheta;
    const Vector outward(std::sin(phi), 0.0, std::cos(phi));
    const Point probe(outward.getdX() * (radius + standOff), vq * h, outward.getdZ() * (radius + standOff));
    return { probe, -outward, GridIndex(int(std::floor(uq)), int(std::floor(vq))) };
}

struct Tally {
    std::uint64_t good = 0;
    std::uint64_t bad = 0;
    void add(bool ok) { ok ? ++good : ++bad; }
};

void report(benchmark::State& state, const Tally& tally, std::uint64_t quadTests, std::uint64_t allocations)
{
    state.counters["quadTests/call"] = benchmark::Counter(double(quadTests), benchmark::Counter::kAvgIterations);
    state.counters["allocs/call"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    state.counters["good"] = double(tally.good);
    state.counters["bad"] = double(tally.bad);
}

// The rays of every stepEvery-th array step and every elementEvery-th element.
std::vector<Ray> sweep(std::uint32_t stepEvery, int elementEvery)
{
    std::vector<Ray> rays;
    for (std::uint32_t s = 0; s < stepsPerSweep; s += stepEvery)
        for (int k = 0; k < elements; k += elementEvery)
            rays.push_back(ray(s, k));
    return rays;
}

// One search per iteration, cycling through rays.
void runSearches(benchmark::State& state, const std::vector<Ray>& rays, bool doResetSearch)
{
    RectMesh& m = mesh();
    m.resetQuadIndicesSearch();
    std::size_t next = 0;
    Tally tally;
    const std::uint64_t tests0 = zentGeometryQuadTestCount;
    const std::uint64_t allocs0 = allocationCount.load();
    for (auto _ : state) {
        const Ray& r = rays[next];
        const auto status = m.getIntersectionStatus(r.probe, r.direction, doResetSearch);
        tally.add(status.getIsValid() && status.getIndices() == r.expected);
        if (++next == rays.size())
            next = 0;
    }
    report(state, tally, zentGeometryQuadTestCount - tests0, allocationCount.load() - allocs0);
}

// Warm: every call starts from the quad of the previous element.
void BM_QuadSearchWarm(benchmark::State& state)
{
    runSearches(state, sweep(1, 1), false);
}

// Cold: every call runs the start search first (a sample of the rays).
void BM_QuadSearchCold(benchmark::State& state)
{
    runSearches(state, sweep(97, 7), true);
}

#ifdef WINVQ_HAVE_EMBREE
// The same mesh as two triangles per quad, split along the same diagonal.
struct EmbreeScene {
    RTCDevice device = nullptr;
    RTCScene scene = nullptr;
    EmbreeScene()
    {
        device = rtcNewDevice(nullptr);
        scene = rtcNewScene(device);
        RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
        const std::size_t columns = quadsU + 1;
        auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(
            geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), columns * (quadsV + 1)));
        for (std::uint32_t v = 0; v <= quadsV; ++v)
            for (std::uint32_t u = 0; u <= quadsU; ++u) {
                const Point p = mesh().getPoint(GridIndex(int(u), int(v)));
                float* out = vertices + 3 * (v * columns + u);
                out[0] = p.getX();
                out[1] = p.getY();
                out[2] = p.getZ();
            }
        auto* triangles = static_cast<unsigned*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0,
            RTC_FORMAT_UINT3, 3 * sizeof(unsigned), 2 * std::size_t(quadsU) * quadsV));
        for (std::uint32_t v = 0; v < quadsV; ++v)
            for (std::uint32_t u = 0; u < quadsU; ++u) {
                const unsigned p00 = unsigned(v * columns + u), p10 = p00 + 1;
                const unsigned p01 = unsigned(p00 + columns), p11 = p01 + 1;
                unsigned* t = triangles + 6 * (std::size_t(v) * quadsU + u);
                t[0] = p00, t[1] = p10, t[2] = p11;
                t[3] = p00, t[4] = p11, t[5] = p01;
            }
        rtcCommitGeometry(geometry);
        rtcAttachGeometry(scene, geometry);
        rtcReleaseGeometry(geometry);
        rtcCommitScene(scene);
    }
    ~EmbreeScene()
    {
        rtcReleaseScene(scene);
        rtcReleaseDevice(device);
    }
};

void BM_EmbreeSameRays(benchmark::State& state)
{
    static EmbreeScene* embree = new EmbreeScene();
    const std::vector<Ray> rays = sweep(1, 1);
    std::size_t next = 0;
    Tally tally;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    for (auto _ : state) {
        const Ray& r = rays[next];
        RTCRayHit hit {};
        hit.ray.org_x = r.probe.getX();
        hit.ray.org_y = r.probe.getY();
        hit.ray.org_z = r.probe.getZ();
        hit.ray.dir_x = float(r.direction.getdX());
        hit.ray.dir_y = float(r.direction.getdY());
        hit.ray.dir_z = float(r.direction.getdZ());
        hit.ray.tnear = 0.0f;
        hit.ray.tfar = INFINITY;
        hit.ray.mask = ~0u;
        hit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(embree->scene, &context, &hit);
        const unsigned quad = hit.hit.primID / 2;
        tally.add(hit.hit.geomID != RTC_INVALID_GEOMETRY_ID
            && GridIndex(int(quad % quadsU), int(quad / quadsU)) == r.expected);
        if (++next == rays.size())
            next = 0;
    }
    report(state, tally, 0, 0);
}
BENCHMARK(BM_EmbreeSameRays);
#else
void BM_EmbreeSameRays(benchmark::State& state)
{
    state.SkipWithError("Embree is not installed (Debian: libembree-dev); no reference measured");
}
BENCHMARK(BM_EmbreeSameRays);
#endif

BENCHMARK(BM_QuadSearchWarm);
BENCHMARK(BM_QuadSearchCold);

} // namespace

BENCHMARK_MAIN();
