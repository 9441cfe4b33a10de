// A whole serial update (FW FR PW PR of a 512 KiB firmware and both images)
// by Ser_43916_Update to raduvaviri-sim over an emulated serial line at the
// converter's rate (bench/serial_line_emulator.h: 11,520 bytes a second each
// way, a turnaround on every change of direction), timed from the updater's
// start to its exit. The figure is the payload, the bytes of the files' contents
// written and read back, per second of that time, against the line's limit:
// what the protocol, the updater and the device leave of the line. Everything
// runs on pseudo-terminals; every process started is ended by its id, every
// temporary folder removed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_summary.h"
#include "serial_line_emulator.h"
#include "tests/core/update/update_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/sim_process.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using bench_support::SerialLineEmulator;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t Firmware_Size = 512 * 1024;
// One run moves some 1.1 MB at 11,520 B/s: a good minute and a half.
constexpr int Iterations = 1;
constexpr auto Run_Limit = std::chrono::minutes(10);
// The least share of the line's limit the payload must have.
constexpr double Target_Percent = 95;

// Every run's payload rate, in bytes a second.
std::vector<double> rates;

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The files of one update and the updater copied beside a portable marker, so
// that its log stays in the folder.
struct UpdateFolder {
    test::TempFolder root{"bench-serial-line"};
    fs::path firmware = root / "master" / "firmware.sim";
    fs::path bin = root / "project" / "bin";
    fs::path updater = root / "program" / fs::path(RADUVAVIRI_SER_UPDATER).filename();
    std::uint64_t bytes = 0;  // of the three files

    UpdateFolder() {
        std::mt19937 generator(43916);
        std::vector<std::uint8_t> firmwareBytes(Firmware_Size);
        for (auto& b : firmwareBytes) b = static_cast<std::uint8_t>(generator());
        fs::create_directories(firmware.parent_path());
        fs::create_directories(bin);
        fs::create_directories(updater.parent_path());
        test::writeBytes(updater.parent_path() / Portable_Marker, {});
        fs::copy_file(RADUVAVIRI_SER_UPDATER, updater);
        test::writeBytes(firmware, firmwareBytes);
        test::writeBytes(bin / "bank.bin", test::validBank());
        test::writeBytes(bin / "bank2.bin", test::validBank2());
        for (const fs::path& f : {firmware, bin / "bank.bin", bin / "bank2.bin"}) bytes += fs::file_size(f);
    }
};

bool sameFile(const fs::path& a, const fs::path& b) { return test::readText(a) == test::readText(b); }

void BM_SerialUpdate_LineRate(benchmark::State& state) {
    UpdateFolder files;
    SerialLineEmulator line;
    if (!line.ready()) {
        state.SkipWithError(("the line emulator has no pseudo-terminals: " + line.problem()).c_str());
        return;
    }
    test::SimProcess::Options options;
    options.tftp = false;
    options.extra = {"--serial", line.devicePort()};
    test::SimProcess sim(RADUVAVIRI_SIM, files.root / "device", options);
    if (!sim.ready()) {
        state.SkipWithError(("the simulator did not start: " + sim.output()).c_str());
        return;
    }
    const std::vector<std::string> arguments{files.updater.string(), line.hostPort(), "FW", "FR", "PW", "PR",
                                             files.firmware.string(), files.bin.string() + "/"};
    // Each file is written once and read back once.
    const std::uint64_t payload = 2 * files.bytes;
    const double limit = line.options().bytesPerSecond;
    for (auto _ : state) {
        const std::uint64_t toDevice = line.bytesCarried(SerialLineEmulator::Direction::Host_To_Device);
        const std::uint64_t toHost = line.bytesCarried(SerialLineEmulator::Direction::Device_To_Host);
        const std::uint64_t turns = line.turnarounds();
        const auto hostBefore = line.answers(SerialLineEmulator::Direction::Host_To_Device);
        const auto deviceBefore = line.answers(SerialLineEmulator::Direction::Device_To_Host);
        const auto start = Clock::now();
        test::ChildProcess updater(arguments, files.root / "updater.out");
        const int exit = updater.wait(std::chrono::duration_cast<std::chrono::milliseconds>(Run_Limit));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (exit != 0) {
            state.SkipWithError(("Ser_43916_Update ended with " + std::to_string(exit) + ": " + updater.output() +
                                 sim.output())
                                    .c_str());
            break;
        }
        state.SetIterationTime(seconds);
        rates.push_back(static_cast<double>(payload) / seconds);
        // Where the time went: the line busy with the protocol's bytes, the
        // turnarounds, and what is left, the two programs' own time.
        const std::uint64_t lineBytes = line.bytesCarried(SerialLineEmulator::Direction::Host_To_Device) - toDevice +
                                        line.bytesCarried(SerialLineEmulator::Direction::Device_To_Host) - toHost;
        const std::uint64_t waited = line.turnarounds() - turns;
        const double busy = static_cast<double>(lineBytes) / limit;
        const double turning = static_cast<double>(waited) * std::chrono::duration<double>(line.options().turnaround).count();
        std::printf("run: %llu payload bytes in %.3f s, %.0f B/s (%.1f %% of %.0f B/s); the line carried %llu bytes "
                    "(%.3f s) and turned %llu times (%.3f s); %.3f s were neither\n",
                    static_cast<unsigned long long>(payload), seconds, rates.back(), 100.0 * rates.back() / limit,
                    limit, static_cast<unsigned long long>(lineBytes), busy, static_cast<unsigned long long>(waited),
                    turning, seconds - busy - turning);
        const auto show = [&](const char* who, SerialLineEmulator::Direction direction,
                              const SerialLineEmulator::Answers& before) {
            const auto after = line.answers(direction);
            std::printf("  the %s answered %llu times in %.3f s in all (the longest %.1f ms)\n", who,
                        static_cast<unsigned long long>(after.count - before.count),
                        static_cast<double>(after.totalNs - before.totalNs) / 1e9,
                        static_cast<double>(after.longestNs) / 1e6);
        };
        show("updater", SerialLineEmulator::Direction::Host_To_Device, hostBefore);
        show("device", SerialLineEmulator::Direction::Device_To_Host, deviceBefore);
    }
    for (const char* name : {"firmware.sim", "bank.bin", "bank2.bin"}) {
        const fs::path local = std::string(name) == "firmware.sim" ? files.firmware : files.bin / name;
        if (!state.error_occurred() && !sameFile(files.root / "device" / name, local))
            state.SkipWithError((std::string("the device's ") + name + " differs").c_str());
    }
    if (state.error_occurred()) rates.clear();
}

BENCHMARK(BM_SerialUpdate_LineRate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Iterations);

}  // namespace

int main(int argc, char** argv) {
    bench_summary::TimeKeeper keeper;
    bench_summary::run(argc, argv, keeper);
    const double limit = raduvaviri::Device_Serial_Bytes_Per_Second;
    const auto turnaroundMs = std::chrono::duration<double, std::milli>(bench_support::Default_Line_Turnaround).count();
    std::printf("median of %d runs: payload %.0f B/s, the line's limit %.0f B/s, turnaround %.1f ms\n", Iterations,
                median(rates), limit, turnaroundMs);
    bench_summary::rate("serial update FW FR PW PR payload, " + std::to_string(raduvaviri::Device_Serial_Baud) +
                            " baud, " + bench_summary::format("%.0f ms turnaround", turnaroundMs),
                        median(rates), limit, Target_Percent);
    return 0;
}
