// raduvaviri-sim: plays the converter's boot loader for an engineer without
// hardware and for the tests. TFTP on a UDP address and port, the serial line
// commands and YMODEM on a pseudo-terminal (Linux) or a given port; what the
// device receives is kept in a state folder.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "link/asio_serial_channel.h"
#include "model/atomic_file.h"
#include "model/integer.h"
#include "program_arguments.h"
#include "texts/utf8_path.h"
#include "update/serial_link.h"
#include "update/simulated_device.h"
#include "update/device_files.h"
#include "update/program_options.h"
#include "update/tftp_server.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "update/pty_port.h"
#include "update/simulator_ports.h"
#endif

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

constexpr std::string_view Default_Tftp_Address = "127.0.0.1";

enum SimOption {
    Option_State,
    Option_Tftp,
    Option_No_Tftp,
    Option_Serial,
    Option_No_Serial,
    Option_Watch_Pid,
    Option_Refuse,
    Option_Hold_Serial_After,
    Option_Help,
};

const std::string Tftp_Help = "the TFTP server's UDP address and port (default " + std::string(Default_Tftp_Address) +
                              ":" + std::to_string(Device_Tftp_Port) + ";\nport 0 takes a free one)";

using Value = ProgramOption::Value;
const ProgramOption Sim_Options[] = {
    {Option_State, "--state", {}, Value::Next, "DIR",
     "where the received firmware.sim, bank.bin and bank2.bin are\n"
     "kept (default: raduvaviri-sim in the user's state folder)"},
    {Option_Tftp, "--tftp", {}, Value::Next, "ADDRESS:PORT", Tftp_Help},
    {Option_No_Tftp, "--no-tftp", {}, Value::None, {}, "no TFTP server"},
#ifdef _WIN32
    {Option_Serial, "--serial", {}, Value::Next, "PORT", "serve the serial protocol on this port (\\\\.\\COM5)"},
#else
    {Option_Serial, "--serial", {}, Value::Next, "DEVICE",
     "serve the serial protocol on this device instead of a new\n"
     "pseudo-terminal; by default a pseudo-terminal is made, its\n"
     "path printed and offered by the configurator's port list"},
#endif
    {Option_No_Serial, "--no-serial", {}, Value::None, {}, "no serial side"},
    {Option_Watch_Pid, "--watch-pid", {}, Value::Next, "PID",
     "stop also when the process PID has ended (the script or\n"
     "test that started the simulator)"},
    {Option_Refuse, "--refuse", {}, Value::Next, "NAME",
     "refuse every write of NAME (firmware.sim, bank.bin, bank2.bin),\n"
     "to try the updaters' and the configurator's refusal paths"},
#ifndef _WIN32
    {Option_Hold_Serial_After, "--hold-serial-after", {}, Value::Next, "BYTES",
     "freeze the serial side once BYTES have been read from the\n"
     "line, until SIGUSR1: a transfer then stands still part way\n"
     "(within the updater's patience), to see it under way"},
#endif
    {Option_Help, "--help", "-h", Value::None, {}, "show this text"},
};

constexpr std::size_t Help_Column = 23;

std::string usage() {
    return "Usage: raduvaviri-sim [OPTIONS]\n"
           "\n"
           "Plays the converter's boot loader: the configurator's updaters can update it as\n"
           "they update a converter. Stops on Ctrl+C (SIGINT) or SIGTERM.\n"
           "\n"
           "Options:\n" +
           optionsUsage(Sim_Options, Help_Column) +
           "\n"
           "Every request and its outcome is printed on a line of its own.\n"
           "Exit status: 0 stopped by a signal; 2 wrong arguments; 1 a server could not start.\n";
}

std::atomic<bool> stopRequested{false};
std::atomic<bool> holdReleased{false};

extern "C" void onSignal(int) { stopRequested = true; }
#ifndef _WIN32
extern "C" void onRelease(int) { holdReleased = true; }
#endif

// The serial line of a device that freezes once it has read a given number of
// bytes: nothing more is read (and so nothing answered) until released or
// stopped; then it goes on where it stood.
class HoldingChannel : public ByteChannel {
public:
    HoldingChannel(ByteChannel& line, std::uint64_t holdAfter, std::function<void(const std::string&)> log)
        : line_(line), holdAfter_(holdAfter), log_(std::move(log)) {}

    bool write(std::span<const std::uint8_t> bytes) override { return line_.write(bytes); }
    void purge() override { line_.purge(); }

    std::size_t read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override {
        if (!holdReleased && read_ >= holdAfter_) {
            if (!held_) log_("held after " + std::to_string(read_) + " bytes, until SIGUSR1");
            held_ = true;
            while (!holdReleased && !stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            log_("released");
        }
        if (!holdReleased) size = static_cast<std::size_t>(std::min<std::uint64_t>(size, holdAfter_ - read_));
        const std::size_t n = line_.read(buffer, size, timeoutMs);
        read_ += n;
        return n;
    }

private:
    ByteChannel& line_;
    std::uint64_t holdAfter_;
    std::function<void(const std::string&)> log_;
    std::uint64_t read_ = 0;
    bool held_ = false;
};

std::mutex printMutex;

void say(const std::string& line) {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &now);
#else
    localtime_r(&now, &parts);
#endif
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &parts);
    std::lock_guard lock(printMutex);
    std::printf("%s %s\n", stamp, line.c_str());
    std::fflush(stdout);
}

fs::path defaultStateFolder() {
#ifdef _WIN32
    if (const char* local = std::getenv("LOCALAPPDATA"); local && *local) return fs::path(local) / "raduvaviri-sim";
#else
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') return fs::path(state) / "raduvaviri-sim";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/state/raduvaviri-sim";
#endif
    return fs::current_path() / "raduvaviri-sim-state";
}

struct Settings {
    fs::path state = defaultStateFolder();
    bool tftp = true;
    std::string tftpAddress = std::string(Default_Tftp_Address);
    std::uint16_t tftpPort = Device_Tftp_Port;
    bool serial = true;
    std::string serialDevice;  // empty: a pseudo-terminal (Linux)
    std::vector<std::string> refused;
    long watchedPid = 0;
    std::optional<std::uint64_t> holdSerialAfter;
};

// Whether a process is still there.
bool processAlive(long pid) {
#ifdef _WIN32
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process) return false;
    const bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return alive;
#else
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
#endif
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "raduvaviri-sim: %s\n\n%s", message.c_str(), usage().c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = programArguments(argc, argv);
    Settings settings;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto match = findOption(Sim_Options, a);
        if (!match) return usageError("unknown argument \"" + a + "\"");
        std::optional<std::string> v;
        if (match->option->value == Value::Next && i + 1 < args.size()) v = args[++i];
        switch (match->option->id) {
        case Option_Help:
            std::printf("%s", usage().c_str());
            return 0;
        case Option_State:
            if (!v || v->empty()) return usageError("--state needs a folder");
            settings.state = pathFromUtf8(*v);
            break;
        case Option_Tftp: {
            const std::size_t colon = v ? v->rfind(':') : std::string::npos;
            const int port = colon == std::string::npos ? -1 : integerOr(v->substr(colon + 1), -1);
            if (colon == std::string::npos || colon == 0 || port < 0 || port > 65535) {
                return usageError("--tftp needs ADDRESS:PORT");
            }
            settings.tftpAddress = v->substr(0, colon);
            settings.tftpPort = static_cast<std::uint16_t>(port);
            break;
        }
        case Option_No_Tftp:
            settings.tftp = false;
            break;
        case Option_Serial:
            if (!v || v->empty()) return usageError("--serial needs a port");
            settings.serialDevice = *v;
            break;
        case Option_Watch_Pid: {
            const int pid = v ? integerOr(*v, -1) : -1;
            if (pid <= 0) return usageError("--watch-pid needs a process id");
            settings.watchedPid = pid;
            break;
        }
        case Option_Refuse:
            if (!v || v->empty()) return usageError("--refuse needs a file name");
            settings.refused.push_back(*v);
            break;
        case Option_No_Serial:
            settings.serial = false;
            break;
        case Option_Hold_Serial_After: {
            const int bytes = v ? integerOr(*v, -1) : -1;
            if (bytes <= 0) return usageError("--hold-serial-after needs a number of bytes");
            settings.holdSerialAfter = static_cast<std::uint64_t>(bytes);
            break;
        }
        }
    }
#ifdef _WIN32
    if (settings.serial && settings.serialDevice.empty()) settings.serial = false;
#endif
    if (!settings.tftp && !settings.serial) return usageError("nothing to serve");

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
#ifndef _WIN32
    std::signal(SIGUSR1, onRelease);
#endif

    SimulatedDevice device(settings.state);
    for (const std::string& name : settings.refused) device.refuseWrites(name);
    std::error_code ec;
    fs::create_directories(settings.state, ec);
    if (ec) {
        std::fprintf(stderr, "raduvaviri-sim: cannot create the state folder \"%s\": %s\n",
                     pathText(settings.state).c_str(), ec.message().c_str());
        return 1;
    }
    say("state folder " + pathText(settings.state));

    std::vector<std::thread> threads;
    std::string error;

    TftpServer tftp;
    if (settings.tftp) {
        TftpServerOptions options;
        options.address = settings.tftpAddress;
        options.port = settings.tftpPort;
        options.log = [](const std::string& line) { say("tftp: " + line); };
        // No file of the device is larger than its firmware limit: a write
        // past it is refused as it grows, not after it was held in memory.
        options.maxFileSize = Simulated_Firmware_Limit;
        if (!tftp.open(options, device, error)) {
            std::fprintf(stderr, "raduvaviri-sim: TFTP: %s\n", error.c_str());
            return 1;
        }
        say("TFTP on " + settings.tftpAddress + ":" + std::to_string(tftp.port()));
    }

    SerialSessionOptions serialOptions;
    const auto serialLog = [](const std::string& line) { say("serial: " + line); };
#ifndef _WIN32
    std::unique_ptr<PtyPort> pty;
#endif
    std::unique_ptr<AsioSerialChannel> port;
    ByteChannel* serialChannel = nullptr;
    std::string registered;
    if (settings.serial) {
        if (!settings.serialDevice.empty()) {
            port = std::make_unique<AsioSerialChannel>();
            if (!port->open(settings.serialDevice, error)) {
                std::fprintf(stderr, "raduvaviri-sim: cannot open %s: %s\n", settings.serialDevice.c_str(), error.c_str());
                return 1;
            }
            serialChannel = port.get();
            say("serial on " + settings.serialDevice);
        }
#ifndef _WIN32
        else {
            pty = std::make_unique<PtyPort>();
            if (!pty->open(error)) {
                std::fprintf(stderr, "raduvaviri-sim: cannot make a pseudo-terminal: %s\n", error.c_str());
                return 1;
            }
            serialChannel = &pty->channel();
            registered = pty->slavePath();
            if (!registerSimulatorPort(registered, static_cast<long>(::getpid()), &error)) {
                say("serial port list: " + error);
                registered.clear();
            }
            say("serial on " + pty->slavePath() + (registered.empty() ? "" : " (offered in the configurator's port list)"));
        }
#endif
    }

    std::unique_ptr<HoldingChannel> holding;
    if (serialChannel && settings.holdSerialAfter) {
        holding = std::make_unique<HoldingChannel>(*serialChannel, *settings.holdSerialAfter, serialLog);
        serialChannel = holding.get();
    }

    if (settings.tftp) threads.emplace_back([&] { tftp.run(stopRequested); });
    if (serialChannel) {
        threads.emplace_back([&] { serveSerialSession(*serialChannel, device, stopRequested, serialOptions, serialLog); });
    }
    say("ready");
    for (int round = 0; !stopRequested; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (settings.watchedPid > 0 && round % 4 == 0 && !processAlive(settings.watchedPid)) {
            say("process " + std::to_string(settings.watchedPid) + " has ended");
            stopRequested = true;
        }
    }
    for (auto& t : threads) t.join();
#ifndef _WIN32
    if (!registered.empty()) unregisterSimulatorPort(registered);
#endif
    say("stopped");
    return 0;
}
