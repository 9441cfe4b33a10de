// raduvaviri-cli update of 16 simulated converters over TCP/IP at once
// (--jobs 16) against the same update of one: FW FR PW PR of a 512 KiB
// firmware and bank2.bin each. The transfers overlap, so sixteen take little
// longer than one when there are cores for them: the sixteen simulators run
// on the same machine, and each device's update costs some 22 ms of processor
// time, the simulator's and the command's (see the README). The simulators
// listen on 127.0.0.81 to 127.0.0.96, port 2007; each is ended by its id,
// every temporary folder removed. Their state folders are in RAM where the
// system has a RAM file system (/dev/shm).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_summary.h"
#include "tests/support/file_contents.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_folder.h"
#include "update/device_files.h"

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

constexpr int Devices = 16;
constexpr std::size_t Firmware_Size = 512 * 1024;
constexpr int Iterations = 5;

std::map<std::string, std::vector<double>> samples;

double medianMs(const std::string& name) {
    std::vector<double> v = samples[name];
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return 1000.0 * (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The project, its firmware and the simulators, set up once for both measures.
struct Line {
    test::TempFolder root{"bench-batch"};
    fs::path project = root.path() / "project";
    fs::path firmware = root.path() / "firmware.sim";
    std::vector<std::unique_ptr<test::SimProcess>> sims;
    bool ready = true;

    Line() {
        fs::create_directories(project);
        std::mt19937 generator(43916);
        std::vector<std::uint8_t> bytes(Firmware_Size);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(generator());
        test::writeBytes(firmware, bytes);
        for (int i = 0; i < Devices; ++i) {
            test::SimProcess::Options options;
            options.address = "127.0.0." + std::to_string(81 + i);
            options.port = Device_Tftp_Port;
            options.serial = false;
            sims.push_back(std::make_unique<test::SimProcess>(RADUVAVIRI_SIM, root.path() / ("sim" + std::to_string(i)),
                                                              options));
            ready = ready && sims.back()->ready();
        }
    }
    // The update of the first count devices; false when it did not succeed.
    bool update(int count) const {
        std::string command = quoted(RADUVAVIRI_CLI) + " update " + quoted(project.string());
        for (int i = 0; i < count; ++i) command += " tcp:127.0.0." + std::to_string(81 + i);
        command += " --steps FW,FR,PW,PR --firmware " + quoted(firmware.string()) + " --jobs " +
                   std::to_string(Devices) + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
};

Line& line() {
    static Line instance;
    return instance;
}

void measure(benchmark::State& state, const std::string& name, int count) {
    if (!line().ready) {
        state.SkipWithError("a simulator did not start");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!line().update(count)) {
            state.SkipWithError("the update failed");
            return;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples[name].push_back(seconds);
    }
}

void BM_BatchUpdate_One(benchmark::State& state) { measure(state, "one", 1); }
void BM_BatchUpdate_Sixteen(benchmark::State& state) { measure(state, "sixteen", Devices); }

BENCHMARK(BM_BatchUpdate_One)->UseManualTime()->Iterations(Iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchUpdate_Sixteen)->UseManualTime()->Iterations(Iterations)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
    // Each simulator stands for a converter with a flash of its own: their
    // state folders go to a RAM file system where there is one, so that the
    // sixteen simulators' synced writes do not queue on this machine's one
    // disk (the one device's run uses the same folders).
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec)) setenv("TMPDIR", "/dev/shm", 1);
#endif
    bench_summary::TimeKeeper keeper;
    bench_summary::run(argc, argv, keeper);
    std::printf("median of %d runs: one device %.3f ms, %d devices with --jobs %d %.3f ms\n", Iterations,
                medianMs("one"), Devices, Devices, medianMs("sixteen"));
    bench_summary::ratio("raduvaviri-cli update of 16 devices (--jobs 16) vs one, TCP/IP FW FR PW PR 512 KiB",
                         medianMs("sixteen"), medianMs("one"), 1.5);
    return 0;
}
