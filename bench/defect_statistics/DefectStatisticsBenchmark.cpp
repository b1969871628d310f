// computeDefectStatistics of a C-scan sphere on a 4096 x 4096 amplitude
// image of random samples (8 fraction bits):
// - BM_Statistics/rectangle: a 2000 x 2000-sample rectangle;
// - BM_Statistics/polygon: a four-sided polygon over most of the image,
//   whose inside test costs more per sample;
// - BM_PlainSum/...: the sum of the samples of the same bounding rectangle,
//   read row by row in the same run: the reference.
#include "../support/BenchRatios.h"
#include "../support/BenchCScanSphere.h"

#include "ZENTBitmapFont.h"
#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTGaussianAlphaLUT.h"
#include "ZENTGlobalClassFactoryMFC.h"
#include "ZENTINIFile.h"
#include "ZENTMutexMFC.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStateNegotiator.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr std::int32_t instance = 2;
// The shapes in Scene use coordinates up to 3920, which must stay below this side.
constexpr std::uint32_t side = BenchCScanSphere::side;

// The environment is the base class, so it is up before any member is constructed. The constructor
// then initialises the master state first, since the evaluation state and the sphere are both
// given a pointer to it.
struct Scene : BenchProgramEnvironment<BenchCScanSphereRegistry> {
    ZENTVQMasterState master;
    ZENTVQEvaluationState evaluation;
    BenchCScanSphere sphere;
    // These are positions in the sphere's primitive list and follow the order of creation in the
    // constructor: the rectangle first, then the polygon. Swapping the two createDefectPrimitive
    // calls would swap what the benchmarks measure.
    std::uint32_t rectangle = 0;
    std::uint32_t polygon = 1;

    ZENTVQDefectPrimitive& shape(std::uint32_t i) { return *sphere.ZENTVQImageScanSphere::getDefectPrimitives()[i]; }

    Scene()
    {
        master.setInstanceSphereIndex(instance);
        master.init();
        evaluation.setInstanceSphereIndex(instance);
        evaluation.setMasterState(&master);
        sphere.setMainWindow(reinterpret_cast<ZENTVQMainWindow*>(&sphere));
        sphere.setMasterState(&master);
        sphere.setInstanceSphereIndex(instance);
        try {
            evaluation.init();
            sphere.init();
            sphere.image.setNumberOfFractionBits(8);
            std::mt19937 random(31);
            // The range includes both ends. With 8 fraction bits 256 stands for 1.0, so the
            // samples run from 0.0 to 1.0. The fixed seed gives the same image in every run of the
            // program.
            std::uniform_int_distribution<std::int32_t> sample(0, 256);
            for (std::uint32_t v = 0; v < side; ++v) {
                std::int32_t* row = sphere.image.getRow(v);
                for (std::uint32_t u = 0; u < side; ++u) {
                    row[u] = sample(random);
                }
            }
            using P = ZENTPoint2M;
            sphere.createDefectPrimitive(ZENTVQImageScanSphere::toolRectangle, P(1000, 1000, 8));
            // Moves the corner opposite (1000, 1000). Counting both ends, 2999 - 1000 + 1 = 2000
            // samples lie along each side, 4 million in all.
            shape(rectangle).setHandlePoint(2, P(2999, 2999, 8));
            sphere.createDefectPrimitive(ZENTVQImageScanSphere::toolPolygon, P(100, 100, 8));
            sphere.setPrimitivePoint(polygon, 3, P(400, 3900, 8));
            sphere.setPrimitivePoint(polygon, 4, P(420, 3920, 8));
            ZENTVQDefectPrimitive& outline = shape(polygon);
            // Together with the start at (100, 100) and point 3 at (400, 3900), these two handles
            // complete the outline. It spans roughly 3800 samples each way, so its bounding
            // rectangle holds over three times as many samples as the rectangle.
            outline.setHandlePoint(1, P(3900, 600, 8));
            outline.setHandlePoint(2, P(3600, 3800, 8));
        } catch (ZENTException* e) {
            benchFail("the scene cannot be made", e);
        }
    }
};

// Made once and kept to the end of the process: its teardown would run
// after the platform's own state has gone.
Scene& scene()
{
    static Scene* made = new Scene;
    return *made;
}

// Maps the number captured at registration to a primitive: 0 is the rectangle, any other value the
// polygon. The first call also builds the scene, which the benchmarks do before their timed loops.
std::uint32_t primitiveOf(std::int64_t which)
{
    return which == 0 ? scene().rectangle : scene().polygon;
}

void BM_Statistics(benchmark::State& state, std::int64_t which)
{
    Scene& s = scene();
    const std::uint32_t primitive = primitiveOf(which);
    ZENTString mean;
    ZENTString spread;
    for (auto _ : state) {
        s.sphere.computeDefectStatistics(primitive, 0, mean, spread);
        benchmark::DoNotOptimize(mean);
    }
    const ZENTRect2 b = s.shape(primitive).getBoundingRect();
    // For the polygon this counts the whole bounding rectangle, not only the samples inside the
    // outline. BM_PlainSum reports the same figure, so the two can be compared.
    state.counters["samples"] = double(b.getdX()) * b.getdY();
}
BENCHMARK_CAPTURE(BM_Statistics, rectangle, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Statistics, polygon, 1)->Unit(benchmark::kMillisecond);

void BM_PlainSum(benchmark::State& state, std::int64_t which)
{
    Scene& s = scene();
    const ZENTRect2 b = s.shape(primitiveOf(which)).getBoundingRect();
    for (auto _ : state) {
        // A double holds these sums exactly. Some 14 million samples of up to 256 could reach
        // about 3.7 billion, beyond a 32-bit signed integer.
        double sum = 0.0;
        // The end is exclusive: a start of 1000 with an extent of 2000 reads rows 1000 to 2999.
        // The columns below follow the same rule.
        for (std::int32_t v = b.getPoint().getY(); v < b.getPoint().getY() + b.getdY(); ++v) {
            const std::int32_t* row = s.sphere.image.getRow(std::uint32_t(v));
            for (std::int32_t u = b.getPoint().getX(); u < b.getPoint().getX() + b.getdX(); ++u) {
                sum += row[u];
            }
        }
        // Without this use of the sum the compiler could drop both loops.
        benchmark::DoNotOptimize(sum);
    }
    state.counters["samples"] = double(b.getdX()) * b.getdY();
}
BENCHMARK_CAPTURE(BM_PlainSum, rectangle, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainSum, polygon, 1)->Unit(benchmark::kMillisecond);

} // namespace

// Each pair names the measured benchmark first and its reference second. The names must match the
// registered ones, which BENCHMARK_CAPTURE forms as function/case.
BENCHMARK_MAIN_WITH_RATIOS({
    { "BM_Statistics/rectangle", "BM_PlainSum/rectangle" },
    { "BM_Statistics/polygon", "BM_PlainSum/polygon" },
});
