// Forms of one piece of work run by turns: each round runs every form once, the order turned by
// one form each round, so a slow spell of the machine, which lasts about as long as a round,
// falls on the forms alike instead of on the runs of one of them. A ratio of two forms run by
// turns together is the median of the rounds' ratios: each round sets runs made next to each
// other in time against each other, and a round disturbed on one side does not move the median.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Seconds.h"

namespace bench {

class ByTurns {
public:
    struct Form {
        std::string name;  // the name ratios use ("BM_XmlExport")
        std::function<void()> work;
    };

    // Runs every form once untimed, then one round per iteration of `state`; each form's median
    // is set as a counter of the benchmark.
    static void run(benchmark::State& state, const std::vector<Form>& forms, Timing timing = Timing::Wall) {
        for (const Form& f : forms) f.work();
        std::size_t round = 0;
        for (auto _ : state) {
            for (std::size_t i = 0; i < forms.size(); ++i) {
                const Form& f = forms[(round + i) % forms.size()];
                rounds()[f.name].push_back(secondsOf(f.work, timing));
            }
            ++round;
        }
        for (const Form& f : forms) state.counters[f.name + "_s"] = median(rounds()[f.name]);
    }

    // The median seconds of each form run by turns.
    static std::map<std::string, double> seconds() {
        std::map<std::string, double> out;
        for (const auto& [name, times] : rounds()) out[name] = median(times);
        return out;
    }

    // The median of the rounds' ratios of two forms run by turns together, if they were.
    static std::optional<double> ratio(const std::string& numerator, const std::string& denominator) {
        const auto a = rounds().find(numerator);
        const auto b = rounds().find(denominator);
        if (a == rounds().end() || b == rounds().end() || a->second.size() != b->second.size() ||
            a->second.empty())
            return std::nullopt;
        std::vector<double> ratios;
        for (std::size_t i = 0; i < a->second.size(); ++i)
            if (b->second[i] > 0) ratios.push_back(a->second[i] / b->second[i]);
        if (ratios.empty()) return std::nullopt;
        return median(ratios);
    }

private:
    static std::map<std::string, std::vector<double>>& rounds() {
        static std::map<std::string, std::vector<double>> byName;
        return byName;
    }
};

}  // namespace bench
