// Start of the configurator against a bare Qt Widgets window with one label.
//
// Both are programs of their own (startup_configurator: the configurator as
// src/app/main.cpp starts it; startup_label_window: a window with one label
// and nothing else linked), started as child processes and timed until the
// child says, through a pipe, that its window is shown and its event loop has
// gone idle; its exit is not timed. Each role is started untimed first, so the
// file cache is warm and the configurator's program folder exists, then the
// two alternate: label window, configurator, label window, ... The peak
// resident memory of every child (its ru_maxrss) is kept as well.
// Target: the configurator's median start at most 1.15 times the window's.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench_summary.h"

extern char** environ;

namespace {

constexpr double Target_Ratio = 1.15;
constexpr int Rounds = 60;

std::string programDir;

struct Start {
    double ms = -1;
    double peakMiB = 0;
};

// Starts a program with the write end of a pipe and the program folder as its
// arguments, and waits for its byte and then its exit.
Start startOnce(const char* program) {
    Start result;
    int fds[2];
    if (::pipe(fds) != 0) return result;
    const std::string fd = std::to_string(fds[1]);
    std::vector<char*> args = {const_cast<char*>(program), const_cast<char*>(fd.c_str()),
                               const_cast<char*>(programDir.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, nullptr, nullptr, args.data(), environ);
    ::close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    char byte = 0;
    const bool ok = spawned == 0 && ::poll(&ready, 1, 30000) == 1 && ::read(fds[0], &byte, 1) == 1;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ::close(fds[0]);
    if (spawned != 0) return result;
    if (!ok) ::kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !ok) return result;
    result.ms = std::chrono::duration<double, std::milli>(elapsed).count();
    result.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return result;
}

struct Samples {
    std::vector<double> ms;
    std::vector<double> peakMiB;
};
Samples windowSamples;
Samples configuratorSamples;

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, v.size() - 1);
    return v[below] + (v[above] - v[below]) * (at - static_cast<double>(below));
}
double median(const std::vector<double>& v) { return quantile(v, 0.5); }

bool keep(const Start& s, Samples& samples) {
    if (s.ms < 0) return false;
    samples.ms.push_back(s.ms);
    samples.peakMiB.push_back(s.peakMiB);
    return true;
}

// One iteration is one round: the window, then the configurator; the
// iteration's time is the configurator's.
void BM_StartToIdleWindow(benchmark::State& state) {
    if (startOnce(RADUVAVIRI_LABEL_WINDOW).ms < 0 || startOnce(RADUVAVIRI_CONFIGURATOR).ms < 0) {
        state.SkipWithError("cannot start the child programs");
        return;
    }
    for (auto _ : state) {
        const Start window = startOnce(RADUVAVIRI_LABEL_WINDOW);
        const Start configurator = startOnce(RADUVAVIRI_CONFIGURATOR);
        if (!keep(window, windowSamples) || !keep(configurator, configuratorSamples)) {
            state.SkipWithError("a child program did not start");
            return;
        }
        state.SetIterationTime(configurator.ms / 1000.0);
    }
    const double windowMs = median(windowSamples.ms);
    const double configuratorMs = median(configuratorSamples.ms);
    state.counters["window_ms"] = windowMs;
    state.counters["configurator_ms"] = configuratorMs;
    state.counters["ratio"] = windowMs > 0 ? configuratorMs / windowMs : 0;
    state.counters["window_peak_MiB"] = median(windowSamples.peakMiB);
    state.counters["configurator_peak_MiB"] = median(configuratorSamples.peakMiB);
}
BENCHMARK(BM_StartToIdleWindow)->UseManualTime()->Iterations(Rounds)->Unit(benchmark::kMillisecond);

void printSpread(const char* name, const Samples& s) {
    std::printf("%-13s start ms: min %.1f, quartiles %.1f / %.1f / %.1f, max %.1f; peak memory %.1f MiB\n", name,
                quantile(s.ms, 0), quantile(s.ms, 0.25), median(s.ms), quantile(s.ms, 0.75), quantile(s.ms, 1),
                median(s.peakMiB));
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    programDir = folder.path().toStdString();
    bench_summary::TimeKeeper keeper;
    bench_summary::run(argc, argv, keeper);

    std::printf("\n%d rounds, label window and configurator alternating:\n", static_cast<int>(windowSamples.ms.size()));
    printSpread("label window", windowSamples);
    printSpread("configurator", configuratorSamples);
    bench_summary::ratio("start to idle main window / window with a label (median)", median(configuratorSamples.ms),
                         median(windowSamples.ms), Target_Ratio);
    const double windowPeak = median(windowSamples.peakMiB);
    const double configuratorPeak = median(configuratorSamples.peakMiB);
    bench_summary::line("peak memory at start / window with a label",
                        bench_summary::format("%.1f MiB", configuratorPeak), bench_summary::format("%.1f MiB", windowPeak),
                        windowPeak > 0 ? bench_summary::format("%.2f", configuratorPeak / windowPeak) : "-", "none", "-");
    return 0;
}
