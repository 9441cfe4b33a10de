// Cold start of the configurator against a bare Qt Widgets window.
//
// Each measured iteration starts this program again as a child process in one
// of two roles and waits until it has shown its window, let the event loop go
// idle and exited: "bare" shows an empty QWidget, "configurator" builds the
// whole configurator in a fresh program folder and shows its main window.
// The report gives both medians and their ratio (target: at most 1.3).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "model/user_interaction.h"
#include "ui/configurator.h"
#include "ui/qt_convert.h"

extern char** environ;

namespace {

std::string selfPath;

class SilentInteraction : public raduvaviri::UserInteraction {
public:
    void showMessage(Icon, const std::string&) override {}
    bool askYesNo(const std::string&) override { return false; }
    void openUrl(const std::string&) override {}
};

int runRole(int argc, char** argv, const std::string& role) {
    QApplication app(argc, argv);
    // Quit once the window is shown and every pending event has been handled.
    auto quitWhenIdle = [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); };
    if (role == "bare") {
        QWidget window;
        window.resize(694, 440);
        window.show();
        quitWhenIdle();
        return QApplication::exec();
    }
    QTemporaryDir dir;
    SilentInteraction ui;
    raduvaviri::Configurator configurator(ui, raduvaviri::pathFromQ(dir.path()));
    configurator.mainWindow().show();
    quitWhenIdle();
    return QApplication::exec();
}

double startOnce(const char* role) {
    std::vector<char*> args = {const_cast<char*>(selfPath.c_str()), const_cast<char*>("--role"),
                               const_cast<char*>(role), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, selfPath.c_str(), nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::vector<double> bareTimes;
std::vector<double> configuratorTimes;

void measure(benchmark::State& state, const char* role, std::vector<double>& times) {
    for (auto _ : state) {
        const double ms = startOnce(role);
        if (ms < 0) {
            state.SkipWithError("cannot start the child process");
            return;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_BareQtWindowStart(benchmark::State& state) { measure(state, "bare", bareTimes); }
void BM_ConfiguratorStart(benchmark::State& state) { measure(state, "configurator", configuratorTimes); }

BENCHMARK(BM_BareQtWindowStart)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConfiguratorStart)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--role") == 0) return runRole(argc, argv, argv[2]);
    selfPath = std::filesystem::canonical("/proc/self/exe").string();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double bare = median(bareTimes);
    const double conf = median(configuratorTimes);
    std::printf("\nmedian cold start: bare Qt window %.1f ms, configurator %.1f ms, ratio %.2f (target <= 1.30)\n", bare,
                conf, bare > 0 ? conf / bare : 0.0);
    return 0;
}
