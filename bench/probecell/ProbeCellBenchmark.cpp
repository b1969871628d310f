// The probe's cell on the part, the per-frame search of a 3-D-mapped C-scan
// view while the measuring arm is the probe: the arm's tip and axis taken
// into the part's model space (ZENTVQCScanControl::armToPart) and the ray
// searched on the part surface the view shares (its ZENTQuadMeshCollection,
// finalised as the view finalises it), as getProbeCell does once it has
// read the arm. The part is the stock wavy test surface (128 x 128 quads
// over 1000 x 1000 mm), loaded from a .quads file as a configured part is;
// the tip moves along rows 100 mm above it, 1 mm a frame, as the simulated
// arm's path does. The reference, in the same run: the same rays through
// the quad mesh's own probe-ray search (as bench/quadsearch searches, warm),
// on the same part loaded from the same file. Beside the times, each case
// counts the frames whose cell both searches agree on ("good") and the
// others ("bad"); the ratio of the two times is printed after the table.

#include "../support/BenchRatios.h"

#include "RectMesh.h"
#include "ZENTQuadMeshCollection.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanControlScene.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Vector;
using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;
using Cell = ZENTQuadMeshCollection::UV;

constexpr double heightAbove = 100.0; // of the tip over the surface's mid plane, in mm
constexpr double edge = 480.0; // the tip's rows stay this far from the centre
constexpr double rowStep = 40.0;

// The stock test part in a .quads file of a folder of the run's own.
class StockPartFile {
public:
    StockPartFile()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/probecell-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        m_folder = pattern;
        RectMesh part;
        part.setAsHeightField();
        part.save(getPath().c_str());
    }
    ~StockPartFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    StockPartFile(const StockPartFile&) = delete;
    StockPartFile& operator=(const StockPartFile&) = delete;

    std::string getPath() const { return m_folder + "/wavy.quads"; }

private:
    std::string m_folder;
};

const StockPartFile& stockPart()
{
    static const StockPartFile file;
    return file;
}

// The arm's tip of each frame: rows along x, 1 mm a frame, the probe's
// axis straight down.
const std::vector<Point>& tips()
{
    static const std::vector<Point> made = [] {
        std::vector<Point> points;
        // Off the quads' edges (7.8125 mm apart), where two searches may
        // rightly differ.
        for (double y = -edge + 0.29; y <= edge; y += rowStep) {
            for (double x = -edge + 0.37; x <= edge; x += 1.0) {
                points.emplace_back(x, y, heightAbove);
            }
        }
        return points;
    }();
    return made;
}

const Vector down(0.0, 0.0, -1.0);

// The view's scene with the stock part configured: loaded and finalised as
// the view loads a configured part, the part placed where the arm is.
void configureScene()
{
    ZENTVQCScanControlScene& scene = ZENTVQCScanControl::getScene();
    if (scene.partSurface.getNumberOfMeshes() > 0) {
        return;
    }
    ZENTQuadMeshCollection::MeshFileInfo info;
    info.path = stockPart().getPath();
    if (!scene.partSurface.addMeshFile(info) || !scene.partSurface.finalise()) {
        std::fprintf(stderr, "the stock part did not load\n");
        std::exit(1);
    }
    ZENT::Geometry::ThreeDimensional::LinearMap identity;
    identity.setAsIdentity();
    scene.armToPartTransform.armToPartMap
        = ZENT::Geometry::ThreeDimensional::AffineMap(identity, Vector(0.0, 0.0, 0.0));
    scene.armToPartTransform.rotationOrigin = Point(0.0, 0.0, 0.0);
    scene.armToPartTransform.surfaceOrigin = scene.partSurface.getCentre();
    scene.armToPartTransform.surfaceScale = scene.partSurface.getScale();
}

RectMesh& referenceMesh()
{
    static RectMesh* mesh = [] {
        auto* made = new RectMesh();
        made->load(stockPart().getPath().c_str());
        return made;
    }();
    return *mesh;
}

// The reference's cell of each tip, found once: the cell each frame's search
// is checked against.
const std::vector<Cell>& referenceCells()
{
    static const std::vector<Cell> cells = [] {
        RectMesh& mesh = referenceMesh();
        mesh.resetQuadIndicesSearch();
        std::vector<Cell> found;
        for (const Point& tip : tips()) {
            const auto status = mesh.getIntersectionStatus(tip, down, false);
            const RectMesh::GridIndex quad = status.getIndices();
            found.push_back(status.getIsValid() ? Cell(quad.getU(), quad.getV()) : Cell(-1, -1));
        }
        return found;
    }();
    return cells;
}

struct Tally {
    std::uint64_t good = 0;
    std::uint64_t bad = 0;
};

void report(benchmark::State& state, const Tally& tally)
{
    state.counters["good"] = double(tally.good);
    state.counters["bad"] = double(tally.bad);
}

// One frame: the tip into the part's model space, its ray searched on the
// part surface.
void BM_ProbeCellPerFrame(benchmark::State& state)
{
    configureScene();
    ZENTQuadMeshCollection& surface = ZENTVQCScanControl::getScene().partSurface;
    const std::vector<Point>& points = tips();
    const std::vector<Cell>& expected = referenceCells();
    std::size_t next = 0;
    Tally tally;
    for (auto _ : state) {
        Point origin(0.0, 0.0, 0.0);
        Vector axis(0.0, 0.0, 0.0);
        ZENTVQCScanControl::armToPart(points[next], down, origin, axis);
        Cell cell(-1, -1);
        const bool hit = surface.pickUV(origin, axis, cell, false);
        benchmark::DoNotOptimize(cell);
        (hit && cell == expected[next]) ? ++tally.good : ++tally.bad;
        if (++next == points.size()) {
            next = 0;
        }
    }
    report(state, tally);
}

// The reference: the same rays through the mesh's probe-ray search, each
// starting from the quad of the frame before.
void BM_QuadSearchSameRays(benchmark::State& state)
{
    RectMesh& mesh = referenceMesh();
    const std::vector<Point>& points = tips();
    const std::vector<Cell>& expected = referenceCells();
    mesh.resetQuadIndicesSearch();
    std::size_t next = 0;
    Tally tally;
    for (auto _ : state) {
        const auto status = mesh.getIntersectionStatus(points[next], down, false);
        const RectMesh::GridIndex quad = status.getIndices();
        benchmark::DoNotOptimize(quad);
        (status.getIsValid() && Cell(quad.getU(), quad.getV()) == expected[next]) ? ++tally.good : ++tally.bad;
        if (++next == points.size()) {
            next = 0;
        }
    }
    report(state, tally);
}

} // namespace

BENCHMARK(BM_ProbeCellPerFrame);
BENCHMARK(BM_QuadSearchSameRays);

BENCHMARK_MAIN_WITH_RATIOS({ { "BM_ProbeCellPerFrame", "BM_QuadSearchSameRays" } });
