#pragma once
// A console reporter that also keeps each benchmark's real time, so a benchmark program can
// print the ratio of a measured operation to its baseline from the same run. With repetitions
// the median of the repetitions is used: other work on the machine then moves the ratio less.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace rach::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Iteration)
                seconds_[run.run_name.function_name] = seconds;
            else if (run.aggregate_name == "median")
                medians_[run.run_name.function_name] = seconds;
        }
    }

    // The median of the repetitions, else the one run; 0 when not measured.
    double Seconds(const std::string& name) const {
        if (const auto m = medians_.find(name); m != medians_.end()) return m->second;
        if (const auto s = seconds_.find(name); s != seconds_.end()) return s->second;
        return 0;
    }

    // Prints "measured ms / baseline ms = ratio (target ≤ limit)" and returns whether it is met.
    bool PrintRatio(const std::string& measured, const std::string& baseline, double limit) const {
        const double m = Seconds(measured);
        const double b = Seconds(baseline);
        if (m <= 0 || b <= 0) {
            std::printf("%s / %s: not measured (target <= %.2fx)\n", measured.c_str(),
                        baseline.c_str(), limit);
            return false;
        }
        const double ratio = m / b;
        std::printf("%s %-22s %9.2f ms / %-24s %9.2f ms = %5.2fx (target <= %.2fx) %s\n",
                    medians_.count(measured) ? "median" : "mean  ", measured.c_str(), m * 1e3,
                    baseline.c_str(), b * 1e3, ratio, limit, ratio <= limit ? "ok" : "OVER");
        return ratio <= limit;
    }

    // Prints "measured ms / baseline ms = ratio (note)", for a ratio that is no target here.
    void PrintRatioNote(const std::string& measured, const std::string& baseline,
                        const char* note) const {
        const double m = Seconds(measured);
        const double b = Seconds(baseline);
        if (m <= 0 || b <= 0) {
            std::printf("%s / %s: not measured (%s)\n", measured.c_str(), baseline.c_str(), note);
            return;
        }
        std::printf("%s %-22s %9.2f ms / %-24s %9.2f ms = %5.2fx (%s)\n",
                    medians_.count(measured) ? "median" : "mean  ", measured.c_str(), m * 1e3,
                    baseline.c_str(), b * 1e3, m / b, note);
    }

    // Prints "measured ms (target ≤ limit ms)" and returns whether it is met.
    bool PrintWithin(const std::string& measured, double limitSeconds) const {
        const double m = Seconds(measured);
        if (m <= 0) {
            std::printf("%s: not measured (target <= %.0f ms) OVER\n", measured.c_str(),
                        limitSeconds * 1e3);
            return false;
        }
        std::printf("%s %-28s %9.2f ms (target <= %.0f ms) %s\n",
                    medians_.count(measured) ? "median" : "mean  ", measured.c_str(), m * 1e3,
                    limitSeconds * 1e3, m <= limitSeconds ? "ok" : "OVER");
        return m <= limitSeconds;
    }

private:
    std::map<std::string, double> seconds_;
    std::map<std::string, double> medians_;
};

}  // namespace rach::bench
