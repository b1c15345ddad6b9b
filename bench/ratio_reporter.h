#pragma once
// A console reporter that also keeps each benchmark's real time, so a benchmark program can
// print the ratio of a measured operation to its baseline from the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace rach::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds_[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }

    // Prints "name: measured / baseline = ratio (limit)" and returns whether it is within limit.
    bool PrintRatio(const std::string& measured, const std::string& baseline, double limit) const {
        const auto m = seconds_.find(measured);
        const auto b = seconds_.find(baseline);
        if (m == seconds_.end() || b == seconds_.end() || b->second <= 0) {
            std::printf("%s / %s: not measured\n", measured.c_str(), baseline.c_str());
            return false;
        }
        const double ratio = m->second / b->second;
        std::printf("%-28s %10.2f ms / %-28s %10.2f ms = %5.2fx (limit %.1fx) %s\n",
                    measured.c_str(), m->second * 1e3, baseline.c_str(), b->second * 1e3, ratio,
                    limit, ratio <= limit ? "ok" : "OVER");
        return ratio <= limit;
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace rach::bench
