// Least-squares conformal flattening of a curved grid mesh of 71 x 71
// vertices (5,041; a cylinder patch of radius 40 swept through one radian
// and 70 units long), once with two pinned corners and once with the whole
// outer boundary unrolled first. A listener times the solves from the phase
// texts, so the run reports beside the whole flattening the time and
// iteration count of its conformal solve alone (and, when the boundary is
// unrolled, of the unrolling's solve).

#include "ProgressListener.h"
#include "TriMeshMesh.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using ZENT::Geometry::ThreeDimensional::TriMesh::Mesh;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t side = 71;

// Times the linear solves of one flattening from its status texts: a solve
// runs from "Solving linear system..." to the next text, and sends one
// residual per iteration. The last solve is the conformal system; with the
// boundary unrolled, the first is the unrolling's normal equations.
class SolveClock : public ZENT::ProgressListener {
public:
    struct Solve {
        Clock::time_point start, end;
        std::uint32_t iterations = 0;
        double seconds() const { return std::chrono::duration<double>(end - start).count(); }
    };

    void setStatusText(const char* text) override
    {
        const auto now = Clock::now();
        if (inSolve) {
            solves.back().end = now;
            inSolve = false;
        }
        if (std::string(text) == "Solving linear system...") {
            solves.push_back(Solve { now, now, 0 });
            inSolve = true;
        }
    }
    void setPercentage(std::uint32_t) override { }
    void setNamedValue(const char*, double) override
    {
        if (inSolve)
            ++solves.back().iterations;
    }
    void setIterationCount(std::uint32_t) override { }

    std::vector<Solve> solves;
    bool inSolve = false;
};

// The grid as an ".obj" file in a temporary folder, written once.
const std::string& meshFile()
{
    static const std::string path = [] {
        const auto file
            = std::filesystem::temp_directory_path() / ("flatten_bench_" + std::to_string(::getpid()) + ".obj");
        std::ofstream out(file);
        out << "g Vertices\n";
        for (std::uint32_t j = 0; j < side; ++j)
            for (std::uint32_t i = 0; i < side; ++i) {
                const double a = double(i) / (side - 1) - 0.5;
                out << "v " << 40.0 * std::sin(a) << ' ' << double(j) << ' ' << 40.0 * std::cos(a) << '\n';
            }
        out << "\ng Faces\n";
        for (std::uint32_t j = 0; j + 1 < side; ++j)
            for (std::uint32_t i = 0; i + 1 < side; ++i) {
                const std::uint32_t a = j * side + i + 1, b = a + 1, c = a + side, d = c + 1;
                out << "f " << a << ' ' << b << ' ' << d << "\nf " << a << ' ' << d << ' ' << c << '\n';
            }
        return file.string();
    }();
    return path;
}

void BM_ConformalMap(benchmark::State& state)
{
    const bool pinTwoCorners = state.range(0) != 0;
    double solveSeconds = 0.0, unrollSeconds = 0.0;
    std::uint32_t iterations = 0, unrollIterations = 0;
    bool converged = true;
    std::uint32_t vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Mesh mesh;
        mesh.load(meshFile());
        SolveClock clock;
        mesh.setProgressListener(&clock);
        state.ResumeTiming();
        converged = mesh.conformalMap(pinTwoCorners, nullptr, false) && converged;
        state.PauseTiming();
        if (!clock.solves.empty()) {
            solveSeconds += clock.solves.back().seconds();
            iterations = clock.solves.back().iterations;
        }
        if (clock.solves.size() > 1) {
            unrollSeconds += clock.solves.front().seconds();
            unrollIterations = clock.solves.front().iterations;
        }
        vertices = mesh.getNumberOfVertices();
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["vertices"] = vertices;
    state.counters["converged"] = converged ? 1 : 0;
    state.counters["solve_ms"] = 1000.0 * solveSeconds / runs;
    state.counters["solve_iterations"] = iterations;
    if (!pinTwoCorners) {
        state.counters["unroll_solve_ms"] = 1000.0 * unrollSeconds / runs;
        state.counters["unroll_iterations"] = unrollIterations;
    }
}
BENCHMARK(BM_ConformalMap)->ArgName("pinTwoCorners")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove(meshFile(), ec);
    return 0;
}
