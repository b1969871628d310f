#pragma once

// A benchmark main that prints, after the usual table, each measured
// figure as a ratio to its reference from the same run (the median of the
// repetitions when there are several), so that a figure is read against
// the machine's state at that moment.
//
//   BENCHMARK_MAIN_WITH_RATIOS({ { "BM_Path", "BM_PathMemcpy" },
//       { "BM_Path", "BM_PathMemcpy", "card" } }); // less counter "card"
//
// A ratio whose measured or reference figure did not run (filtered out,
// skipped with an error) is left out.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchratios {

struct Ratio {
    Ratio(std::string measuredName, std::string referenceName, std::string lessCounterName = {})
        : measured(std::move(measuredName))
        , reference(std::move(referenceName))
        , lessCounter(std::move(lessCounterName))
    {
    }

    // Names as the table prints them ("BM_X/gates:3/maxpeak:0").
    std::string measured;
    std::string reference;
    // A counter of the measured benchmark, in wall-clock seconds an
    // iteration, taken off its time first ("" for none): a stand-in's own
    // share of the work.
    std::string lessCounter;
};

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) {
                continue;
            }
            Figure& figure = m_figures[run.run_name.str()];
            figure.seconds.push_back(run.real_accumulated_time / double(run.iterations));
            figure.cpuSeconds.push_back(run.cpu_accumulated_time / double(run.iterations));
            for (const auto& [name, counter] : run.counters) {
                figure.counters[name].push_back(counter.value);
            }
        }
    }

    // The median wall-clock or processor seconds an iteration of name less
    // its counter, or a negative value when it did not run. The counter is
    // in wall-clock seconds: off the processor time it comes in the
    // benchmark's own proportion of processor to wall-clock time.
    double seconds(const std::string& name, const std::string& lessCounter, bool cpu) const
    {
        const auto found = m_figures.find(name);
        if (found == m_figures.end() || found->second.seconds.empty()) {
            return -1.0;
        }
        const double real = median(found->second.seconds);
        const double processor = median(found->second.cpuSeconds);
        double value = cpu ? processor : real;
        if (!lessCounter.empty()) {
            const auto counter = found->second.counters.find(lessCounter);
            if (counter == found->second.counters.end() || real <= 0.0) {
                return -1.0;
            }
            value -= median(counter->second) * (cpu ? processor / real : 1.0);
        }
        return value;
    }

private:
    struct Figure {
        std::vector<double> seconds;
        std::vector<double> cpuSeconds;
        std::map<std::string, std::vector<double>> counters;
    };

    static double median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    }

    std::map<std::string, Figure> m_figures;
};

inline int run(int argc, char** argv, const std::vector<Ratio>& ratios)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool header = false;
    for (const Ratio& ratio : ratios) {
        const double measured = reporter.seconds(ratio.measured, ratio.lessCounter, false);
        const double reference = reporter.seconds(ratio.reference, "", false);
        const double measuredCpu = reporter.seconds(ratio.measured, ratio.lessCounter, true);
        const double referenceCpu = reporter.seconds(ratio.reference, "", true);
        if (measured < 0.0 || reference <= 0.0 || measuredCpu < 0.0 || referenceCpu <= 0.0) {
            continue;
        }
        if (!header) {
            std::printf("ratios to the references of this run (wall clock, processor):\n");
            header = true;
        }
        const std::string name
            = ratio.lessCounter.empty() ? ratio.measured : ratio.measured + " less " + ratio.lessCounter;
        std::printf("  %-56s %8.2fx %8.2fx  %s\n", name.c_str(), measured / reference, measuredCpu / referenceCpu,
            ratio.reference.c_str());
    }
    std::fflush(stdout);
    return 0;
}

} // namespace benchratios

#define BENCHMARK_MAIN_WITH_RATIOS(...)                                                                                \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return benchratios::run(argc, argv, std::vector<benchratios::Ratio> __VA_ARGS__);                              \
    }                                                                                                                  \
    int main(int, char**)
