// How a benchmark measures one run of its work, and the median of several runs.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// What a ratio divides: wall time per iteration, or CPU time per iteration (for work that
// neither waits nor writes). Of repeated runs of wall time the median counts: neither one
// disturbed by other work nor one lucky run moves it. Of CPU time the fastest run counts: the
// same work in the same process is only ever lengthened by the machine (a core shared with other
// guests, caches taken by them), in spells of tens of seconds that can cover most runs of one
// side of a ratio, and no run is faster than the work itself.
enum class Timing { Wall, Cpu };

inline double median(std::vector<double> runs) {
    if (runs.empty()) return 0;
    std::sort(runs.begin(), runs.end());
    const std::size_t n = runs.size();
    return n % 2 ? runs[n / 2] : (runs[n / 2 - 1] + runs[n / 2]) / 2;
}

// The CPU time of the calling thread, as Google Benchmark measures a benchmark's CPU time.
inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Seconds of one run of `work`, of wall time or of the thread's CPU time.
template <class Work>
double secondsOf(Work&& work, Timing timing = Timing::Wall) {
    if (timing == Timing::Cpu) {
        const double start = threadCpuSeconds();
        work();
        return threadCpuSeconds() - start;
    }
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
