#pragma once

// The closing lines of a benchmark program: scripts/bench.sh gathers the lines
// that start with "@summary" from every program into one table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench_summary {

// Prints the runs as the default reporter does and keeps each benchmark's mean
// real (or manual) time per iteration, in seconds.
class TimeKeeper : public benchmark::ConsoleReporter {
public:
    TimeKeeper() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                seconds_[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // 0 when the benchmark did not run or failed.
    double seconds(const std::string& name) const {
        const auto it = seconds_.find(name);
        return it == seconds_.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> seconds_;
};

inline std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

inline void line(const std::string& measure, const std::string& value, const std::string& floor,
                 const std::string& ratio, const std::string& target, const std::string& result) {
    std::printf("@summary|%s|%s|%s|%s|%s|%s\n", measure.c_str(), value.c_str(), floor.c_str(), ratio.c_str(),
                target.c_str(), result.c_str());
}

// A measure against its floor; maxRatio 0 when no target is set. Values in ms.
inline void ratio(const std::string& measure, double valueMs, double floorMs, double maxRatio) {
    if (valueMs <= 0 || floorMs <= 0) {
        line(measure, "-", "-", "-", maxRatio > 0 ? format("<= %.2f", maxRatio) : "none", "NOT RUN");
        return;
    }
    const double r = valueMs / floorMs;
    line(measure, format("%.3f ms", valueMs), format("%.3f ms", floorMs), format("%.2f", r),
         maxRatio > 0 ? format("<= %.2f", maxRatio) : "none", maxRatio > 0 ? (r <= maxRatio ? "pass" : "FAIL") : "-");
}

// A measure against an absolute limit, in ms.
inline void limit(const std::string& measure, double valueMs, double maxMs) {
    if (valueMs <= 0) {
        line(measure, "-", "-", "-", format("< %.0f ms", maxMs), "NOT RUN");
        return;
    }
    line(measure, format("%.3f ms", valueMs), "-", "-", format("< %.0f ms", maxMs), valueMs < maxMs ? "pass" : "FAIL");
}

// A rate against the most there can be (a line's limit), both in bytes a
// second: the value, the limit, the value as a percentage of the limit and
// the least percentage the target asks.
inline void rate(const std::string& measure, double bytesPerSecond, double limitBytesPerSecond, double minPercent) {
    const std::string target = format(">= %.0f %%", minPercent);
    if (bytesPerSecond <= 0 || limitBytesPerSecond <= 0) {
        line(measure, "-", "-", "-", target, "NOT RUN");
        return;
    }
    const double percent = 100.0 * bytesPerSecond / limitBytesPerSecond;
    line(measure, format("%.0f B/s", bytesPerSecond), format("%.0f B/s", limitBytesPerSecond),
         format("%.1f %%", percent), target, percent >= minPercent ? "pass" : "FAIL");
}

// Runs the registered benchmarks through a TimeKeeper.
inline void run(int& argc, char** argv, TimeKeeper& keeper) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();
}

}  // namespace bench_summary
