// The two updaters moving a whole update (FW FR PW PR) to the converter
// simulator, each timed per run of the program from its start to its exit,
// against standard tools moving the same bytes the same ways over the same
// kind of link:
// - TCP/IP: TCP_43916_Update over TFTP on loopback to raduvaviri-sim, against
//   curl's command line client and tftpd-hpa's in.tftpd;
// - serial: Ser_43916_Update over a socat pseudo-terminal pair to
//   raduvaviri-sim, against lrzsz (sz --ymodem into rz --ymodem).
// Everything runs on 127.0.0.1 and pseudo-terminals only; every process the
// benchmark starts is ended by its id, every temporary folder removed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "bench_summary.h"
#include "tests/core/simulator/tftp_test_support.h"
#include "tests/support/sim_process.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t Firmware_Size = 512 * 1024;
constexpr auto Run_Limit = std::chrono::seconds(60);
constexpr int Iterations_Tftp = 7;
constexpr int Iterations_Serial = 5;
// lrzsz's rz waits a second before its first C and twice a second per file:
// some 16 s per run, the same every time.
constexpr int Iterations_Lrzsz = 3;

// Every iteration's time of every benchmark, in seconds: the summary takes the median.
std::map<std::string, std::vector<double>> samples;

double medianMs(const std::string& name) {
    auto it = samples.find(name);
    if (it == samples.end() || it->second.empty()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return 1000.0 * (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

std::vector<std::uint8_t> randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(generator());
    return bytes;
}

bool sameBytes(const fs::path& a, const fs::path& b) { return test::readText(a) == test::readText(b); }

// A child process started with posix_spawn; standard input and output go to
// the given files (the same one for a terminal) or descriptors, standard error
// to a log; it may start in another folder. Waited for through a pidfd, so that the time
// of its end is known to the microsecond; ended by its id (SIGTERM, then
// SIGKILL) when the object goes.
class Process {
public:
    struct Io {
        fs::path in = "/dev/null";
        fs::path out = "/dev/null";  // equal to `in`: one descriptor read and written
        fs::path err = "/dev/null";
        fs::path folder;             // empty: the benchmark's own
        int inFd = -1;               // instead of `in` (a pipe's end, say)
        int outFd = -1;              // instead of `out`
    };

    Process(const std::vector<std::string>& arguments, const Io& io) {
        std::vector<char*> argv;
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (io.inFd < 0 && io.outFd < 0 && io.in == io.out) {
            posix_spawn_file_actions_addopen(&actions, 0, io.in.c_str(), O_RDWR | O_NOCTTY, 0);
            posix_spawn_file_actions_adddup2(&actions, 0, 1);
        } else {
            if (io.inFd >= 0) {
                posix_spawn_file_actions_adddup2(&actions, io.inFd, 0);
            } else {
                posix_spawn_file_actions_addopen(&actions, 0, io.in.c_str(), O_RDONLY | O_NOCTTY, 0);
            }
            if (io.outFd >= 0) {
                posix_spawn_file_actions_adddup2(&actions, io.outFd, 1);
            } else {
                posix_spawn_file_actions_addopen(&actions, 1, io.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY,
                                                 0644);
            }
        }
        posix_spawn_file_actions_addopen(&actions, 2, io.err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (!io.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, io.folder.c_str());
        if (::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (pid_ > 0) pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    }
    ~Process() {
        stop();
        if (pidfd_ >= 0) ::close(pidfd_);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return pid_ > 0 || exit_ >= 0; }
    bool running() { return pid_ > 0 && !reap(false); }

    // The exit status (128 + signal for a signal), or -1 when the child still
    // runs after the limit.
    int wait(std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (pid_ > 0) {
            if (reap(false)) break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return -1;
            if (pidfd_ >= 0) {
                pollfd p{pidfd_, POLLIN, 0};
                ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count() + 1, 1000)));
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        return exit_;
    }

    // Ends the child at once, without a word to its terminal.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        reap(true);
    }

    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        if (wait(std::chrono::seconds(3)) < 0 && pid_ > 0) {
            ::kill(pid_, SIGKILL);
            reap(true);
        }
    }

private:
    bool reap(bool block) {
        int status = 0;
        if (::waitpid(pid_, &status, block ? 0 : WNOHANG) != pid_) return false;
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
        return true;
    }

    pid_t pid_ = -1;
    int pidfd_ = -1;
    int exit_ = -1;
};

// Runs a program to its end; its exit status, or -1 when it did not start or
// ran past the limit (it is then stopped).
int runToEnd(const std::vector<std::string>& arguments, const Process::Io& io) {
    Process p(arguments, io);
    if (!p.started()) return -1;
    return p.wait(std::chrono::duration_cast<std::chrono::milliseconds>(Run_Limit));
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The files of one update: a firmware of random bytes and the two images, and
// the two updaters copied beside them so that their logs stay in the folder.
struct UpdateFolder {
    test::TempFolder root{"bench-update"};
    fs::path firmware = root / "master" / "firmware.sim";
    fs::path bin = root / "project" / "bin";
    fs::path program = root / "program";

    UpdateFolder() {
        fs::create_directories(firmware.parent_path());
        fs::create_directories(bin);
        fs::create_directories(program);
        // A portable program folder: the updaters log beside themselves.
        test::writeBytes(program / Portable_Marker, {});
        test::writeBytes(firmware, randomBytes(Firmware_Size, 43916));
        test::writeBytes(bin / "bank.bin", test::validBank());
        test::writeBytes(bin / "bank2.bin", test::validBank2());
    }
    fs::path updater(const char* built) const {
        const fs::path target = program / fs::path(built).filename();
        if (!fs::exists(target)) fs::copy_file(built, target);
        return target;
    }
    fs::path bank() const { return bin / "bank.bin"; }
    fs::path bank2() const { return bin / "bank2.bin"; }
};

// The simulator's copies against the local files.
std::string deviceDiffers(const fs::path& device, const UpdateFolder& files, bool withBank) {
    if (!sameBytes(device / "firmware.sim", files.firmware)) return "the device's firmware.sim differs";
    if (!sameBytes(device / "bank2.bin", files.bank2())) return "the device's bank2.bin differs";
    if (withBank && !sameBytes(device / "bank.bin", files.bank())) return "the device's bank.bin differs";
    return {};
}

// --- TFTP ------------------------------------------------------------------------

void BM_TcpUpdater(benchmark::State& state) {
    UpdateFolder files;
    const fs::path updater = files.updater(RADUVAVIRI_TCP_UPDATER);
    test::SimProcess::Options options;
    options.serial = false;
    test::SimProcess sim(RADUVAVIRI_SIM, files.root / "device", options);
    if (!sim.ready()) {
        state.SkipWithError(("the simulator did not start: " + sim.output()).c_str());
        return;
    }
    const std::vector<std::string> arguments{updater.string(), "127.0.0.1",    std::to_string(sim.tftpPort()),
                                             "FW",             "FR",           "PW",
                                             "PR",             files.firmware.string(), files.bank2().string()};
    const Process::Io io{"/dev/null", files.root / "updater.out", files.root / "updater.err", {}};
    auto& times = samples[__func__];
    for (auto _ : state) {
        const auto start = Clock::now();
        const int exit = runToEnd(arguments, io);
        const double seconds = secondsSince(start);
        if (exit != 0) {
            state.SkipWithError(("TCP_43916_Update ended with " + std::to_string(exit) + ": " +
                                 test::readText(files.root / "updater.out"))
                                    .c_str());
            break;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    if (const std::string problem = deviceDiffers(files.root / "device", files, false); !problem.empty()) {
        state.SkipWithError(problem.c_str());
    }
    if (state.error_occurred()) times.clear();
}

// The floor's four transfers as curl arguments: firmware up, down, bank2.bin
// up, down, each with the updater's block size. One process with the four
// transfers separated by --next, as the updater makes them in one process.
std::vector<std::vector<std::string>> curlTransfers(std::uint16_t port, const UpdateFolder& files, const fs::path& back) {
    const std::string base = "tftp://127.0.0.1:" + std::to_string(port) + "/";
    return {{"-T", files.firmware.string(), base + "firmware.sim"},
            {"-o", (back / "firmware.sim").string(), base + "firmware.sim"},
            {"-T", files.bank2().string(), base + "bank2.bin"},
            {"-o", (back / "bank2.bin").string(), base + "bank2.bin"}};
}

bool tftpdReady(benchmark::State& state, const fs::path& root) {
    if (::geteuid() != 0) {
        state.SkipWithError("in.tftpd --secure changes its root folder, which needs root");
        return false;
    }
    if (::access(test::Tftpd, X_OK) != 0 || !test::onPath("curl")) {
        state.SkipWithError("in.tftpd or curl is missing (scripts/deps.sh installs tftpd-hpa and curl)");
        return false;
    }
    ::chmod(root.c_str(), 0777);
    return true;
}

// oneProcess: the four transfers in one curl (the floor); else four curl processes.
void curlFloor(benchmark::State& state, bool oneProcess, const char* name) {
    UpdateFolder files;
    const fs::path served = files.root / "served", back = files.root / "back";
    fs::create_directories(served);
    fs::create_directories(back);
    if (!tftpdReady(state, served)) return;
    test::TftpdHpa tftpd(served, files.root / "tftpd.log", {"--create"});
    if (!tftpd.ready()) {
        state.SkipWithError(("in.tftpd did not answer: " + test::readText(files.root / "tftpd.log")).c_str());
        return;
    }
    std::vector<std::vector<std::string>> runs;
    for (const auto& transfer : curlTransfers(tftpd.port(), files, back)) {
        std::vector<std::string> options{"-s", "-S", "--tftp-blksize", "1428"};
        options.insert(options.end(), transfer.begin(), transfer.end());
        if (oneProcess && !runs.empty()) {
            runs.front().push_back("--next");
            runs.front().insert(runs.front().end(), options.begin(), options.end());
        } else {
            options.insert(options.begin(), "curl");
            runs.push_back(options);
        }
    }
    const Process::Io io{"/dev/null", files.root / "curl.out", files.root / "curl.err", {}};
    auto& times = samples[name];
    for (auto _ : state) {
        fs::remove(back / "firmware.sim");
        fs::remove(back / "bank2.bin");
        const auto start = Clock::now();
        int exit = 0;
        for (const auto& run : runs) {
            if ((exit = runToEnd(run, io)) != 0) break;
        }
        const double seconds = secondsSince(start);
        if (exit != 0) {
            state.SkipWithError(("curl ended with " + std::to_string(exit) + ": " + test::readText(files.root / "curl.err"))
                                    .c_str());
            break;
        }
        if (!sameBytes(back / "firmware.sim", files.firmware) || !sameBytes(back / "bank2.bin", files.bank2())) {
            state.SkipWithError("curl read back other bytes than it wrote");
            break;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    if (state.error_occurred()) times.clear();
}

void BM_TftpFloor_OneCurl(benchmark::State& state) { curlFloor(state, true, __func__); }
void BM_TftpFloor_FourCurls(benchmark::State& state) { curlFloor(state, false, __func__); }

// --- Serial ----------------------------------------------------------------------

// Two pseudo-terminals joined by socat. The benchmark holds both slaves open
// for the pair's life, so that a program closing its end between runs does not
// hang up the pair (socat ends when a slave's last holder closes it).
class PtyPair {
public:
    explicit PtyPair(const fs::path& folder) : folder_(folder) {
        if (!test::onPath("socat")) {
            problem_ = "socat is missing (scripts/deps.sh installs it)";
            return;
        }
        socat_ = std::make_unique<Process>(
            std::vector<std::string>{"socat", "pty,raw,echo=0,link=" + a().string(), "pty,raw,echo=0,link=" + b().string()},
            Process::Io{"/dev/null", folder / "socat.log", folder / "socat.log", {}});
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!(fs::exists(a()) && fs::exists(b()))) {
            if (Clock::now() > deadline || !socat_->running()) {
                problem_ = "socat made no pseudo-terminals: " + test::readText(folder / "socat.log");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        holdA_ = ::open(a().c_str(), O_RDWR | O_NOCTTY);
        holdB_ = ::open(b().c_str(), O_RDWR | O_NOCTTY);
        if (holdA_ < 0 || holdB_ < 0) problem_ = "the pseudo-terminals do not open";
    }
    ~PtyPair() {
        socat_.reset();
        if (holdA_ >= 0) ::close(holdA_);
        if (holdB_ >= 0) ::close(holdB_);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& problem() const { return problem_; }
    fs::path a() const { return folder_ / "a"; }
    fs::path b() const { return folder_ / "b"; }
    // The slave's own name (/dev/pts/N), as a serial updater is given a device.
    static std::string device(const fs::path& link) { return fs::canonical(link).string(); }
    // Drops what waits in both terminals, in either direction.
    void flush() const {
        ::tcflush(holdA_, TCIOFLUSH);
        ::tcflush(holdB_, TCIOFLUSH);
    }

private:
    fs::path folder_;
    std::unique_ptr<Process> socat_;
    int holdA_ = -1, holdB_ = -1;
    std::string problem_;
};

void BM_SerialUpdater(benchmark::State& state) {
    UpdateFolder files;
    const fs::path updater = files.updater(RADUVAVIRI_SER_UPDATER);
    PtyPair pair(files.root.path());
    if (!pair.problem().empty()) {
        state.SkipWithError(pair.problem().c_str());
        return;
    }
    test::SimProcess::Options options;
    options.tftp = false;
    options.extra = {"--serial", PtyPair::device(pair.b())};
    test::SimProcess sim(RADUVAVIRI_SIM, files.root / "device", options);
    if (!sim.ready()) {
        state.SkipWithError(("the simulator did not start: " + sim.output()).c_str());
        return;
    }
    const std::vector<std::string> arguments{updater.string(), PtyPair::device(pair.a()), "FW", "FR", "PW", "PR",
                                             files.firmware.string(), files.bin.string() + "/"};
    const Process::Io io{"/dev/null", files.root / "updater.out", files.root / "updater.err", {}};
    auto& times = samples[__func__];
    for (auto _ : state) {
        const auto start = Clock::now();
        const int exit = runToEnd(arguments, io);
        const double seconds = secondsSince(start);
        if (exit != 0) {
            state.SkipWithError(("Ser_43916_Update ended with " + std::to_string(exit) + ": " +
                                 test::readText(files.root / "updater.out") + sim.output())
                                    .c_str());
            break;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    if (const std::string problem = deviceDiffers(files.root / "device", files, true); !problem.empty()) {
        state.SkipWithError(problem.c_str());
    }
    if (state.error_occurred()) times.clear();
}

// One YMODEM batch by lrzsz: rz on `to` into a folder, then sz of the files on
// `from`.
// - rz reads the terminal through cat and a pipe. After each ACK and C it
//   purges its input (TCIFLUSH), and on a pseudo-terminal pair the sender's
//   next block often arrives before the purge: it is dropped and rz waits
//   1 to 13 s before it asks again (single batches took 21 and 33 s instead of
//   3 s). Through the pipe the purge finds no terminal and every byte stays.
// - The batch is over when rz has taken the empty header that ends it and
//   left. A sz still waiting for rz's last ACK then is killed (SIGKILL: on
//   SIGTERM it would send CANs into the next batch); cat is stopped and both
//   terminals are flushed before the next batch.
struct Batch {
    int exit = -1;
    double seconds = 0;
};

Batch lrzszBatch(const PtyPair& pair, bool aToB, const std::vector<fs::path>& sent, const fs::path& into,
                 const fs::path& log) {
    const fs::path from = aToB ? pair.a() : pair.b(), to = aToB ? pair.b() : pair.a();
    Batch batch;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return batch;
    const auto start = Clock::now();
    Process cat({"cat"}, Process::Io{to, {}, log, {}, -1, pipeEnds[1]});
    Process rz({"rz", "--ymodem", "--binary", "--overwrite", "--quiet"}, Process::Io{{}, to, log, into, pipeEnds[0]});
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    std::vector<std::string> szArguments{"sz", "--ymodem", "--1k", "--binary", "--quiet"};
    for (const auto& f : sent) szArguments.push_back(f.string());
    Process sz(szArguments, Process::Io{from, from, log, {}});
    batch.exit = rz.wait(std::chrono::duration_cast<std::chrono::milliseconds>(Run_Limit));
    batch.seconds = secondsSince(start);
    if (sz.wait(std::chrono::milliseconds(50)) < 0) sz.kill();
    cat.stop();
    pair.flush();
    return batch;
}

void BM_SerialFloor_Lrzsz(benchmark::State& state) {
    if (!test::onPath("sz") || !test::onPath("rz")) {
        state.SkipWithError("lrzsz is missing (scripts/deps.sh installs it)");
        return;
    }
    UpdateFolder files;
    PtyPair pair(files.root.path());
    if (!pair.problem().empty()) {
        state.SkipWithError(pair.problem().c_str());
        return;
    }
    // The device's side and the host's side of the floor, with copies of the
    // files under the names they travel by.
    const fs::path device = files.root / "device", host = files.root / "host", back = files.root / "back";
    for (const auto& f : {device, host, back}) fs::create_directories(f);
    fs::copy_file(files.firmware, host / "firmware.sim");
    fs::copy_file(files.bank(), host / "bank.bin");
    fs::copy_file(files.bank2(), host / "bank2.bin");
    const fs::path log = files.root / "lrzsz.log";
    auto& times = samples[__func__];
    for (auto _ : state) {
        for (const auto& f : {device, back}) {
            for (const char* name : {"firmware.sim", "bank.bin", "bank2.bin"}) fs::remove(f / name);
        }
        double seconds = 0;
        int exit = 0;
        const std::vector<std::tuple<bool, std::vector<fs::path>, fs::path>> batches{
            {true, {host / "firmware.sim"}, device},
            {false, {device / "firmware.sim"}, back},
            {true, {host / "bank.bin", host / "bank2.bin"}, device},
            {false, {device / "bank.bin", device / "bank2.bin"}, back}};
        for (const auto& [aToB, sent, into] : batches) {
            const Batch batch = lrzszBatch(pair, aToB, sent, into, log);
            seconds += batch.seconds;
            if ((exit = batch.exit) != 0) break;
        }
        if (exit != 0) {
            state.SkipWithError(("rz ended with " + std::to_string(exit) + ": " + test::readText(log)).c_str());
            break;
        }
        for (const char* name : {"firmware.sim", "bank.bin", "bank2.bin"}) {
            if (!sameBytes(back / name, host / name)) {
                state.SkipWithError((std::string(name) + " came back from lrzsz with other bytes").c_str());
                break;
            }
        }
        if (state.error_occurred()) break;
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    if (state.error_occurred()) times.clear();
}

BENCHMARK(BM_TcpUpdater)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Iterations_Tftp);
BENCHMARK(BM_TftpFloor_OneCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Iterations_Tftp);
BENCHMARK(BM_TftpFloor_FourCurls)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Iterations_Tftp);
BENCHMARK(BM_SerialUpdater)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Iterations_Serial);
BENCHMARK(BM_SerialFloor_Lrzsz)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Iterations_Lrzsz);

}  // namespace

int main(int argc, char** argv) {
    bench_summary::TimeKeeper keeper;
    bench_summary::run(argc, argv, keeper);
    std::printf("median of %d runs: TCP_43916_Update %.3f ms, one curl %.3f ms, four curls %.3f ms\n", Iterations_Tftp,
                medianMs("BM_TcpUpdater"), medianMs("BM_TftpFloor_OneCurl"), medianMs("BM_TftpFloor_FourCurls"));
    std::printf("median of %d and %d runs: Ser_43916_Update %.3f ms, lrzsz %.3f ms\n", Iterations_Serial,
                Iterations_Lrzsz, medianMs("BM_SerialUpdater"), medianMs("BM_SerialFloor_Lrzsz"));
    bench_summary::ratio("TCP/IP update FW FR PW PR, 512 KiB + bank2.bin, TFTP vs curl+in.tftpd",
                         medianMs("BM_TcpUpdater"), medianMs("BM_TftpFloor_OneCurl"), 1.2);
    bench_summary::ratio("serial update FW FR PW PR, 512 KiB + both images, pty vs lrzsz",
                         medianMs("BM_SerialUpdater"), medianMs("BM_SerialFloor_Lrzsz"), 1.5);
    return 0;
}
