// Cold start of the configurator against a bare Qt Widgets window.
//
// Each measured iteration starts this program again as a child process in one
// of three roles and measures until the child says, through a pipe, that it has
// shown its window and its event loop has gone idle (what happens after, its
// exit, is not measured): "bare" shows an empty QWidget, "label" the same window with
// one line of text (so it pays for the font set-up every window with text pays
// for), "configurator" builds the whole configurator in a fresh program folder
// and shows its main window. The report gives the medians and the ratios
// (target: at most 1.3 against the bare window).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "model/user_interaction.h"
#include "ui/configurator.h"
#include "ui/qt_convert.h"

extern char** environ;

namespace {

std::string selfPath;
// The program folder of the configurator role; made once, so every start but
// the first finds its folders and settings as a real start does.
std::filesystem::path programDir;

class SilentInteraction : public raduvaviri::UserInteraction {
public:
    void showMessage(Icon, const std::string&) override {}
    bool askYesNo(const std::string&) override { return false; }
    void openUrl(const std::string&) override {}
};

int runRole(int argc, char** argv, const std::string& role, int readyFd) {
    QApplication app(argc, argv);
    // Once the window is shown and every pending event has been handled: tell
    // the parent, then quit.
    auto quitWhenIdle = [readyFd] {
        QTimer::singleShot(0, qApp, [readyFd] {
            const char ready = 'r';
            [[maybe_unused]] const auto n = ::write(readyFd, &ready, 1);
            QCoreApplication::quit();
        });
    };
    if (role == "bare" || role == "label") {
        QWidget window;
        window.resize(694, 440);
        if (role == "label") new QLabel(QStringLiteral("DeviceNet Slave / CAN - Converter"), &window);
        window.show();
        quitWhenIdle();
        return QApplication::exec();
    }
    SilentInteraction ui;
    raduvaviri::Configurator configurator(ui, programDir);
    configurator.mainWindow().show();
    quitWhenIdle();
    return QApplication::exec();
}

double startOnce(const char* role) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const std::string fd = std::to_string(fds[1]);
    const std::string dir = programDir.string();
    std::vector<char*> args = {const_cast<char*>(selfPath.c_str()), const_cast<char*>("--role"),
                               const_cast<char*>(role), const_cast<char*>(fd.c_str()),
                               const_cast<char*>(dir.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, selfPath.c_str(), nullptr, nullptr, args.data(), environ);
    ::close(fds[1]);
    char ready = 0;
    const bool ok = spawned == 0 && ::read(fds[0], &ready, 1) == 1;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ::close(fds[0]);
    if (spawned == 0) waitpid(pid, nullptr, 0);
    return ok ? std::chrono::duration<double, std::milli>(elapsed).count() : -1;
}

std::vector<double> bareTimes;
std::vector<double> labelTimes;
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
void BM_LabelQtWindowStart(benchmark::State& state) { measure(state, "label", labelTimes); }
void BM_ConfiguratorStart(benchmark::State& state) { measure(state, "configurator", configuratorTimes); }

BENCHMARK(BM_BareQtWindowStart)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelQtWindowStart)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConfiguratorStart)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--role") == 0) {
        programDir = argv[4];
        int childArgc = 1;
        return runRole(childArgc, argv, argv[2], std::atoi(argv[3]));
    }
    selfPath = std::filesystem::canonical("/proc/self/exe").string();
    QTemporaryDir folder;
    programDir = raduvaviri::pathFromQ(folder.path());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double bare = median(bareTimes);
    const double label = median(labelTimes);
    const double conf = median(configuratorTimes);
    std::printf("\nmedian cold start: bare Qt window %.1f ms, with one label %.1f ms, configurator %.1f ms\n", bare, label,
                conf);
    std::printf("ratio to the bare window %.2f (target <= 1.30), to the window with a label %.2f\n",
                bare > 0 ? conf / bare : 0.0, label > 0 ? conf / label : 0.0);
    return 0;
}
