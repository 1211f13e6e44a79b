// The ratios a benchmark program is judged by: each names two benchmarks (by function and
// arguments, "BM_Ledger/0"), the goal and its direction. After the runs each ratio is printed with
// its goal and whether the goal was met, so a run shows its verdict without a calculator.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ByTurns.h"
#include "Seconds.h"
#include "platform/xml/XmlDocumentMemory.h"

namespace bench {

struct Ratio {
    std::string numerator;
    std::string denominator;
    double goal = 1.0;   // 0: printed for information, with no goal
    bool atMost = true;  // the ratio must be at most the goal; false: at least the goal
    std::string note;    // what the ratio means, printed beside it
    double scale = 1.0;  // the ratio of times multiplied by this (per-row figures of runs of other sizes)
};

// The note of a ratio printed for information because it only sets an old row walk against the
// set-based form the program runs.
inline std::string rowWalk(const std::string& what) {
    return what + ": an old row walk against the set-based form the program runs; the embedded "
                  "engine pays no round trip per statement, so it shows no wait of the user";
}

// Runs `work` once untimed, then once per iteration: both benchmarks of a ratio are measured
// warm, whichever of them runs first in the program.
template <class Work>
void runWarm(benchmark::State& state, Work work) {
    work();
    for (auto _ : state) work();
}

// Reports as the console does and keeps each benchmark's seconds per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(Timing timing = Timing::Wall) : timing_(timing) {}

    // A benchmark by its function and arguments ("BM_Ledger/0"), whatever its iteration settings.
    static std::string nameOf(const Run& r) {
        return r.run_name.args.empty() ? r.run_name.function_name
                                       : r.run_name.function_name + "/" + r.run_name.args;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0) {
                const double time = timing_ == Timing::Cpu ? r.cpu_accumulated_time : r.real_accumulated_time;
                samples_[nameOf(r)].push_back(time / double(r.iterations));
            }
        ConsoleReporter::ReportRuns(runs);
    }

    // Each benchmark's seconds per iteration: the median of its runs of wall time, the fastest
    // of its runs of CPU time; and the median of each form run by turns (ByTurns).
    std::map<std::string, double> seconds() const {
        std::map<std::string, double> out = ByTurns::seconds();
        for (const auto& [name, times] : samples_)
            out[name] = timing_ == Timing::Cpu ? *std::min_element(times.begin(), times.end()) : median(times);
        return out;
    }

private:
    Timing timing_;
    std::map<std::string, std::vector<double>> samples_;
};

// Prints a ratio whose two sides ran: of two forms run by turns together the median of the
// rounds' ratios, otherwise the ratio of the two sides' seconds.
inline void printRatio(const Ratio& r, const std::map<std::string, double>& seconds) {
    std::optional<double> ratio = ByTurns::ratio(r.numerator, r.denominator);
    const auto a = seconds.find(r.numerator);
    const auto b = seconds.find(r.denominator);
    if (!ratio && a != seconds.end() && b != seconds.end() && b->second > 0) ratio = a->second / b->second;
    if (!ratio) return;
    const double value = *ratio * r.scale;
    if (r.goal <= 0) {
        std::printf("%s / %s = %.2f (for information)%s%s\n", r.numerator.c_str(), r.denominator.c_str(), value,
                    r.note.empty() ? "" : " - ", r.note.c_str());
        return;
    }
    const bool met = r.atMost ? value <= r.goal : value >= r.goal;
    std::printf("%s / %s = %.2f (goal %s %.2f: %s)%s%s\n", r.numerator.c_str(), r.denominator.c_str(), value,
                r.atMost ? "<=" : ">=", r.goal, met ? "met" : "MISSED", r.note.empty() ? "" : " - ",
                r.note.c_str());
}

// The whole benchmark program: runs what the command line selects, then prints the ratios
// whose two benchmarks ran.
// Interleaved: the repetitions of all benchmarks run in a random order, so a slow spell of the
// machine falls on both sides of a ratio alike instead of on one benchmark's runs.
enum class Order { AsRegistered, Interleaved };

inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios,
                         Timing timing = Timing::Wall, Order order = Order::AsRegistered) {
    // Parsed documents take their memory as in the program.
    XmlDocumentMemory::install();
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (order == Order::Interleaved) args.insert(args.begin() + 1, interleave);
    argc = int(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(timing);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    const std::map<std::string, double> seconds = reporter.seconds();
    for (const Ratio& r : ratios) printRatio(r, seconds);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
