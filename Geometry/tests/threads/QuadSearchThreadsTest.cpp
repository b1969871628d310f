// Meshes are used by one thread at a time, but different threads may build
// and search their own meshes at once while the process-wide search settings
// are set: the creation count and the settings must not race.

#include "../QuadMeshTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace QuadMeshTestSupport;
using ZENT::Geometry::ThreeDimensional::Vector;
using ZENT::Geometry::ThreeDimensional::QuadMesh::QuadIndicesIntersectionStatus;
using ZENT::Geometry::ThreeDimensional::QuadMesh::QuadIntersectionData;

// Four workers build and search their own meshes while a fifth thread keeps rewriting the shared
// settings. The grid is flat, so the settings may change how a search proceeds but not which quad
// it finds.
TEST(RectMeshThreads, OwnMeshesPerThreadWhileSettingsChange)
{
    constexpr int threads = 4;
    constexpr int meshesPerThread = 20;
    // Both vectors get their full size before any thread starts. Each worker then touches only
    // element t, so no lock is needed and nothing is reallocated under another thread.
    std::vector<std::vector<std::string>> names(threads);
    std::vector<int> bad(threads, 0);
    std::atomic<bool> stop { false };

    // The two low bits of k run through four combinations of the settings. The flip flag is stored
    // with the same value each time, but a store still counts as a write for a race detector.
    std::thread settings([&stop] {
        std::uint32_t k = 0;
        while (!stop.load()) {
            QuadIndicesIntersectionStatus::setIntersectionQualityMode((k & 1)
                    ? QuadIndicesIntersectionStatus::QualityDistance
                    : QuadIndicesIntersectionStatus::QualityAngleAndDistance);
            RectMesh::searchDivideByNTimes = (k & 2) ? 9u : 4u;
            RectMesh::setMaxDoNMoreTimes(k & 1);
            QuadIntersectionData::isEnableFlipAngle = false;
            ++k;
        }
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop changes it while earlier workers run.
        workers.emplace_back([t, &names, &bad] {
            for (int m = 0; m < meshesPerThread; ++m) {
                GridMesh mesh = flatGrid(30, 30);
                names[t].push_back(mesh.getShortFileName());
                for (int i = 0; i < 50; ++i) {
                    // The fractions keep hits off the grid lines. With i = 5, t = 1 and m = 2, u
                    // is 6.25 and v is 27.75, so the ray straight down must hit quad (6, 27).
                    const double u = 0.25 + (i * 7 + t) % 30;
                    const double v = 0.75 + (i * 11 + m) % 30;
                    const auto s = mesh.getIntersectionStatus(Point(u, v, 5), Vector(0, 0, -1), i % 10 == 0);
                    if (!s.getIsValid() || s.getIndices() != GridIndex(int(u), int(v)))
                        ++bad[t];
                }
            }
        });
    }
    // The workers are joined before stop is set, so the settings keep changing for as long as any
    // search runs. The joins also make names and bad readable here.
    for (auto& w : workers)
        w.join();
    stop = true;
    settings.join();
    // These settings outlive the test, so fixed values are put back for whatever runs next in the
    // process.
    QuadIndicesIntersectionStatus::setIntersectionQualityMode(QuadIndicesIntersectionStatus::QualityAngleAndDistance);
    RectMesh::searchDivideByNTimes = 4u;
    RectMesh::setMaxDoNMoreTimes(0);

    // A repeated name would collapse in the set and leave fewer than 4 * 20 = 80.
    std::set<std::string> distinct;
    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(bad[t], 0) << "thread " << t;
        distinct.insert(names[t].begin(), names[t].end());
    }
    // Every default-constructed mesh got a name of its own.
    EXPECT_EQ(distinct.size(), std::size_t(threads * meshesPerThread));
}
