// The k-nearest query of the nearest-neighbour tree on a scanned-surface-like
// cloud: 100,000 points on a gently curved sheet with a little noise, queried
// from points near the sheet. The same points and queries go through
// nanoflann's k-d tree in the same run, as the reference. Each query run also
// reports how many queries disagree with the reference (distances compared
// to single precision), so that a speed-up cannot hide a wrong answer.

#include "BinarySpacePartitionTree.h"
#include "ThreeDimensionalPoint.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#ifdef WINVQ_HAVE_NANOFLANN
#include <nanoflann.hpp>
#endif

namespace {

using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::BinarySpacePartition::Object;
using ZENT::Geometry::ThreeDimensional::BinarySpacePartition::Tree;

constexpr std::size_t pointCount = 100000;
constexpr std::size_t queryCount = 4096;

// objects holds the addresses of elements of points, so points must not change once objects is
// filled, and a copied Data would still refer to the source's vector.
struct Data {
    std::vector<Point> points;
    std::vector<const Object*> objects;
    std::vector<Point> queries;

    Data()
    {
        // One generator feeds the points and then the queries, so a change to pointCount or to the
        // draws per point shifts the queries too.
        std::mt19937 random(12345);
        std::uniform_real_distribution<double> plane(0.0, 500.0);
        std::normal_distribution<double> noise(0.0, 0.05);
        const auto surface = [](double x, double y) { return 20.0 * std::sin(x / 80.0) * std::cos(y / 120.0); };
        for (std::size_t i = 0; i < pointCount; ++i) {
            // Separate declarators are evaluated left to right; as arguments of one call, the two
            // draws would have no specified order and could differ between compilers.
            const double x = plane(random), y = plane(random);
            points.emplace_back(x, y, surface(x, y) + noise(random));
        }
        // A second pass, because emplace_back may reallocate points and would leave addresses
        // taken during the first loop dangling.
        for (const Point& p : points)
            objects.push_back(&p);
        std::uniform_real_distribution<double> offset(-2.0, 2.0);
        for (std::size_t i = 0; i < queryCount; ++i) {
            const double x = plane(random), y = plane(random);
            queries.emplace_back(x, y, surface(x, y) + offset(random));
        }
    }
};

const Data& data()
{
    static const Data d;
    return d;
}

const Tree& tree()
{
    // The initialiser calls data(), so the cloud is complete before the tree and, as statics are
    // destroyed in reverse order, outlives it.
    static const Tree t = [] {
        Tree built;
        built.construct(data().objects, std::uint32_t(data().objects.size()));
        return built;
    }();
    return t;
}

#ifdef WINVQ_HAVE_NANOFLANN
// Lets nanoflann read the points in place through its dataset interface, with dim running from 0
// to 2. Returning false from kdtree_get_bbox makes nanoflann work out the bounding box itself.
struct CloudAdaptor {
    const std::vector<Point>& points;
    std::size_t kdtree_get_point_count() const { return points.size(); }
    float kdtree_get_pt(std::size_t i, std::size_t dim) const { return points[i].get(std::uint32_t(dim)); }
    template <class Box> bool kdtree_get_bbox(Box&) const { return false; }
};
using KdTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, CloudAdaptor>, CloudAdaptor, 3>;

const CloudAdaptor& adaptor()
{
    // The k-d tree keeps a reference to its dataset, so the adaptor has to outlive it and cannot
    // be a temporary.
    static const CloudAdaptor a { data().points };
    return a;
}

const KdTree& kdTree()
{
    static const KdTree t(3, adaptor(), nanoflann::KDTreeSingleIndexAdaptorParams(10));
    return t;
}

// Queries whose k distances differ from nanoflann's beyond float rounding.
std::size_t mismatches(std::uint32_t k)
{
    std::size_t bad = 0;
    std::vector<const Object*> found(k);
    std::vector<double> distances(k);
    std::vector<std::uint32_t> indices(k);
    std::vector<float> squared(k);
    for (const Point& q : data().queries) {
        tree().getkNearestNeighbours(k, &q, found.data(), distances.data());
        const float xyz[3] = { q.getX(), q.getY(), q.getZ() };
        kdTree().knnSearch(xyz, k, indices.data(), squared.data());
        // Compares distances rank by rank rather than the points found, since equally distant
        // points may come back in either order. nanoflann returns squared distances, hence the
        // root. The tolerance is part absolute, part relative: 1e-5 at distance 0, 3e-5 at
        // distance 2.
        for (std::uint32_t i = 0; i < k; ++i)
            if (std::fabs(distances[i] - std::sqrt(double(squared[i]))) > 1e-5 * (1.0 + distances[i])) {
                // Leaving at the first difference counts a query once, so the result cannot exceed
                // queryCount.
                ++bad;
                break;
            }
    }
    return bad;
}
#endif

void BM_TreeBuild(benchmark::State& state)
{
    for (auto _ : state) {
        Tree built;
        built.construct(data().objects, std::uint32_t(data().objects.size()));
        benchmark::DoNotOptimize(built.getRoot());
    }
    state.counters["points"] = double(pointCount);
    // Read from the shared tree, which holds the same objects, and after the loop, so that a first
    // call that builds it is not timed.
    state.counters["depth"] = double(tree().getDepth());
}
BENCHMARK(BM_TreeBuild)->Unit(benchmark::kMillisecond);

void BM_TreeKNearest(benchmark::State& state)
{
    const auto k = std::uint32_t(state.range(0));
    std::vector<const Object*> found(k);
    std::vector<double> distances(k);
    // Fetched before the loop so that building the tree and the cloud is not timed.
    const Tree& t = tree();
    std::size_t i = 0;
    for (auto _ : state) {
        const Point& q = data().queries[i++ % queryCount];
        t.getkNearestNeighbours(k, &q, found.data(), distances.data());
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
#ifdef WINVQ_HAVE_NANOFLANN
    // Runs after the timed loop and over the whole query set, however few iterations were made.
    state.counters["mismatches"] = double(mismatches(k));
#endif
}
BENCHMARK(BM_TreeKNearest)->Arg(1)->Arg(8)->Arg(64);

#ifdef WINVQ_HAVE_NANOFLANN
void BM_NanoflannBuild(benchmark::State& state)
{
    for (auto _ : state) {
        KdTree built(3, adaptor(), nanoflann::KDTreeSingleIndexAdaptorParams(10));
        benchmark::DoNotOptimize(&built);
    }
    state.counters["points"] = double(pointCount);
}
BENCHMARK(BM_NanoflannBuild)->Unit(benchmark::kMillisecond);

void BM_NanoflannKNearest(benchmark::State& state)
{
    const auto k = std::size_t(state.range(0));
    std::vector<std::uint32_t> indices(k);
    std::vector<float> squared(k);
    const KdTree& t = kdTree();
    std::size_t i = 0;
    for (auto _ : state) {
        const Point& q = data().queries[i++ % queryCount];
        const float xyz[3] = { q.getX(), q.getY(), q.getZ() };
        t.knnSearch(xyz, k, indices.data(), squared.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
// The same k values as for BM_TreeKNearest, so that each of its rows has a counterpart.
BENCHMARK(BM_NanoflannKNearest)->Arg(1)->Arg(8)->Arg(64);
#else
void BM_NanoflannMissing(benchmark::State& state)
{
    state.SkipWithError("nanoflann is not installed (Debian: libnanoflann-dev): no reference in this run");
    for (auto _ : state) { }
}
BENCHMARK(BM_NanoflannMissing);
#endif

} // namespace

BENCHMARK_MAIN();
