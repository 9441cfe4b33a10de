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

#include "model/integer.h"
#include "model/product.h"
#include "platform/asio_serial_channel.h"
#include "program_arguments.h"
#include "simulator/simulated_device.h"
#include "simulator/test_firmware.h"
#include "simulator/tftp_server.h"
#include "texts/utf8_path.h"
#include "update/device_files.h"
#include "update/serial_link.h"
#include "update/program_options.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "platform/pty_port.h"
#include "platform/simulator_ports.h"
#endif

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

constexpr std::string_view Default_Tftp_Address = "127.0.0.1";

// The ids that readOptions switches on. The two hold ids exist on Windows too, where the table
// below leaves them out, so the switch needs no conditional parts.
enum SimOption {
    Option_State,
    Option_Tftp,
    Option_No_Tftp,
    Option_Serial,
    Option_No_Serial,
    Option_Watch_Pid,
    Option_Refuse,
    Option_Hold_Serial_After,
    Option_Hold_Tftp_After,
    Option_Write_Firmware,
    Option_Help,
    Option_Version,
};

// Must stand before Sim_Options, which reads it: objects in one source file that are initialised
// at run time are set up in the order of their definition.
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
    {Option_Hold_Tftp_After, "--hold-tftp-after", {}, Value::Next, "BYTES",
     "the same for a TFTP write: its next block is acknowledged\n"
     "only after SIGUSR1 (one SIGUSR1 releases both holds)"},
#endif
    {Option_Write_Firmware, "--write-firmware", {}, Value::Next, "DIR",
     "write a test firmware as DIR/sim43916.sim and DIR/sim43916K.sim\n"
     "(the MASTER folder of the configurator's workspace) and end"},
    {Option_Help, "--help", "-h", Value::None, {}, "show this text"},
    {Option_Version, "--version", {}, Value::None, {}, "show the program's version"},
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
           "Exit status: 0 stopped by a signal, or the test firmware written; 2 wrong arguments;\n"
           "1 a server could not start, or the test firmware could not be written.\n";
}

// Both flags only ever go from false to true. stopRequested ends the servers, the holds and the
// main wait; holdReleased ends a hold in progress and also prevents later ones.
std::atomic<bool> stopRequested{false};
std::atomic<bool> holdReleased{false};

// A signal handler may do very little, so it only sets a flag; the loops elsewhere poll it.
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
        // Until the release, read_ can reach holdAfter_ but not pass it, because the size is
        // capped below. The hold therefore begins at exactly the number of bytes asked for.
        if (!holdReleased && read_ >= holdAfter_) {
            if (!held_) log_("held after " + std::to_string(read_) + " bytes, until SIGUSR1");
            // Remembered so that the message above is logged once, even if read is called again
            // after a stop ended the wait without a release.
            held_ = true;
            while (!holdReleased && !stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            log_("released");
        }
        // Cuts the request so that it ends at the hold point: with a hold after 1000 and 600 bytes
        // read, a request for 512 becomes 400. After a stop without a release the size becomes 0,
        // so nothing more is taken from the line.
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

// Called from the main thread and from both server threads. The lock keeps each line whole, and
// the flush lets a script that reads the output through a pipe see it at once.
void say(const std::string& line) {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &now);
#else
    // The reentrant form writes to the caller's own struct; plain localtime shares one buffer
    // between threads, and this runs before the lock is taken.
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
    // A relative XDG_STATE_HOME is ignored, as an unset or empty one is, and HOME is tried next.
    // With neither usable, the state goes into the current folder.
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
    // 0 means that no process is watched, which is why --watch-pid refuses 0.
    long watchedPid = 0;
    std::optional<std::uint64_t> holdSerialAfter;
    std::optional<std::uint64_t> holdTftpAfter;
};

// Whether a process is still there.
bool processAlive(long pid) {
#ifdef _WIN32
    // A process handle becomes signalled when the process ends, so a wait of 0 ms that times out
    // means it still runs. A process that cannot be opened counts as ended.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process) return false;
    const bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return alive;
#else
    // Signal 0 delivers nothing and only checks the target. A failure such as EPERM still proves
    // that the process exists; only ESRCH means that it is gone.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
#endif
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "raduvaviri-sim: %s\n\n%s", message.c_str(), usage().c_str());
    return 2;
}

// The command line's settings; nothing, with the exit code, when the program
// ends here (its usage shown, or an argument it cannot take).
std::optional<Settings> readOptions(const std::vector<std::string>& args, int& exitCode) {
    Settings settings;
    // Sets the exit code and returns the empty result in one expression. Code 0 goes the same way,
    // for --help, --version and a written test firmware.
    const auto fail = [&](int code) -> std::optional<Settings> {
        exitCode = code;
        return std::nullopt;
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto match = findOption(Sim_Options, a);
        if (!match) return fail(usageError("unknown argument \"" + a + "\""));
        std::optional<std::string> v;
        // The value is taken only if an argument is left. For "--state" at the very end v stays
        // empty, and the option's own case reports what it needs.
        if (match->option->value == Value::Next && i + 1 < args.size()) v = args[++i];
        switch (match->option->id) {
        case Option_Help:
            std::printf("%s", usage().c_str());
            return fail(0);
        case Option_Version:
            std::printf("%s", versionLine("raduvaviri-sim").c_str());
            return fail(0);
        // Acts as soon as it is met and ends the program, so arguments after it are not looked at.
        case Option_Write_Firmware: {
            if (!v || v->empty()) return fail(usageError("--write-firmware needs a folder"));
            std::vector<fs::path> written;
            std::string error;
            if (!writeTestFirmware(pathFromUtf8(*v), written, error)) {
                std::fprintf(stderr, "raduvaviri-sim: %s\n", error.c_str());
                return fail(1);
            }
            for (const fs::path& file : written) say("test firmware written: " + pathText(file));
            return fail(0);
        }
        case Option_State:
            if (!v || v->empty()) return fail(usageError("--state needs a folder"));
            settings.state = pathFromUtf8(*v);
            break;
        case Option_Tftp: {
            // The last colon separates the port, so an address may hold colons itself: "::1:6969"
            // gives "::1" and 6969. A colon at position 0 would leave no address and is refused,
            // while port 0 is accepted and lets the system choose.
            const std::size_t colon = v ? v->rfind(':') : std::string::npos;
            const int port = colon == std::string::npos ? -1 : integerOr(v->substr(colon + 1), -1);
            if (colon == std::string::npos || colon == 0 || port < 0 || port > 65535) {
                return fail(usageError("--tftp needs ADDRESS:PORT"));
            }
            settings.tftpAddress = v->substr(0, colon);
            settings.tftpPort = static_cast<std::uint16_t>(port);
            break;
        }
        case Option_No_Tftp:
            settings.tftp = false;
            break;
        case Option_Serial:
            if (!v || v->empty()) return fail(usageError("--serial needs a port"));
            settings.serialDevice = *v;
            break;
        case Option_Watch_Pid: {
            // A missing value and an unreadable one both become -1, so a single test refuses them
            // together with 0 and negative numbers.
            const int pid = v ? integerOr(*v, -1) : -1;
            if (pid <= 0) return fail(usageError("--watch-pid needs a process id"));
            settings.watchedPid = pid;
            break;
        }
        case Option_Refuse:
            if (!v || v->empty()) return fail(usageError("--refuse needs a file name"));
            settings.refused.push_back(*v);
            break;
        case Option_No_Serial:
            settings.serial = false;
            break;
        case Option_Hold_Serial_After: {
            // Read as a signed int and required to be positive, so the conversion to an unsigned
            // count below cannot wrap.
            const int bytes = v ? integerOr(*v, -1) : -1;
            if (bytes <= 0) return fail(usageError("--hold-serial-after needs a number of bytes"));
            settings.holdSerialAfter = static_cast<std::uint64_t>(bytes);
            break;
        }
        case Option_Hold_Tftp_After: {
            const int bytes = v ? integerOr(*v, -1) : -1;
            if (bytes <= 0) return fail(usageError("--hold-tftp-after needs a number of bytes"));
            settings.holdTftpAfter = static_cast<std::uint64_t>(bytes);
            break;
        }
        }
    }
#ifdef _WIN32
    // No pseudo-terminal is made on Windows, so without --serial there is no line to serve. This
    // has to come before the next check, so that "--no-tftp" alone is reported there as nothing to
    // serve.
    if (settings.serial && settings.serialDevice.empty()) settings.serial = false;
#endif
    if (!settings.tftp && !settings.serial) return fail(usageError("nothing to serve"));
    return settings;
}

// The folder where the device keeps what it receives, and the files it refuses.
bool prepareDeviceFiles(const Settings& settings, SimulatedDevice& device) {
    // The refusals are set before either server runs, so even the first write meets them.
    for (const std::string& name : settings.refused) device.refuseWrites(name);
    std::error_code ec;
    // A folder that exists already is no error, so the files of an earlier run can be used again.
    fs::create_directories(settings.state, ec);
    if (ec) {
        std::fprintf(stderr, "raduvaviri-sim: cannot create the state folder \"%s\": %s\n",
                     pathText(settings.state).c_str(), ec.message().c_str());
        return false;
    }
    say("state folder " + pathText(settings.state));
    return true;
}

bool openTftpSide(const Settings& settings, SimulatedDevice& device, TftpServer& tftp) {
    TftpServerOptions options;
    options.address = settings.tftpAddress;
    options.port = settings.tftpPort;
    options.log = [](const std::string& line) { say("tftp: " + line); };
    // No file of the device is larger than its firmware limit: a write
    // past it is refused as it grows, not after it was held in memory.
    options.maxFileSize = Simulated_Firmware_Limit;
    std::string error;
    if (settings.holdTftpAfter) {
        // The limit is captured by value because the callback runs later, inside the server. It
        // stops at the first block that reaches the limit: with blocks of 512 bytes and a hold
        // after 1000, the total of 512 passes and 1024 is held.
        options.onWriteBlock = [holdAfter = *settings.holdTftpAfter](std::uint64_t received) {
            if (holdReleased || received < holdAfter) return;
            say("tftp: held after " + std::to_string(received) + " bytes, until SIGUSR1");
            while (!holdReleased && !stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            say("tftp: released");
        };
    }
    if (!tftp.open(options, device, error)) {
        std::fprintf(stderr, "raduvaviri-sim: TFTP: %s\n", error.c_str());
        return false;
    }
    // Asks the server for its port instead of printing the setting, which may be 0 for a free one.
    say("TFTP on " + settings.tftpAddress + ":" + std::to_string(tftp.port()));
    return true;
}

void serialLog(const std::string& line) { say("serial: " + line); }

// The line the serial side serves: a given port, or a new pseudo-terminal
// offered in the configurator's port list, held part way when asked.
struct SerialSide {
#ifndef _WIN32
    std::unique_ptr<PtyPort> pty;
#endif
    std::unique_ptr<AsioSerialChannel> port;
    // Declared after pty and port so that it is destroyed first: it keeps a reference to the
    // channel of one of them.
    std::unique_ptr<HoldingChannel> holding;
    // Not owned: points to the outermost layer to serve, which is the holding channel if there is
    // one, else the port or the pseudo-terminal. It stays null without a serial side, and main
    // then starts no serial thread.
    ByteChannel* channel = nullptr;
    std::string registered;  // the pseudo-terminal in the port list, if it is there
};

bool openSerialSide(const Settings& settings, SerialSide& side) {
    std::string error;
    if (!settings.serialDevice.empty()) {
        side.port = std::make_unique<AsioSerialChannel>();
        if (!side.port->open(settings.serialDevice, error)) {
            std::fprintf(stderr, "raduvaviri-sim: cannot open %s: %s\n", settings.serialDevice.c_str(), error.c_str());
            return false;
        }
        side.channel = side.port.get();
        say("serial on " + settings.serialDevice);
    }
#ifndef _WIN32
    else {
        side.pty = std::make_unique<PtyPort>();
        if (!side.pty->open(error)) {
            std::fprintf(stderr, "raduvaviri-sim: cannot make a pseudo-terminal: %s\n", error.c_str());
            return false;
        }
        side.channel = &side.pty->channel();
        side.registered = side.pty->slavePath();
        // A failed registration is only logged, since the pseudo-terminal can still be used by its
        // path. Clearing the name keeps the message below truthful and stops main from
        // unregistering a port that was not listed.
        if (!registerSimulatorPort(side.registered, static_cast<long>(::getpid()), &error)) {
            say("serial port list: " + error);
            side.registered.clear();
        }
        say("serial on " + side.pty->slavePath() +
            (side.registered.empty() ? "" : " (offered in the configurator's port list)"));
    }
#endif
    // Wraps whichever line was opened above, so the hold works alike for a given port and a
    // pseudo-terminal.
    if (side.channel && settings.holdSerialAfter) {
        side.holding = std::make_unique<HoldingChannel>(*side.channel, *settings.holdSerialAfter, serialLog);
        side.channel = side.holding.get();
    }
    return true;
}

// Until a signal, or until the watched process has ended.
void waitForTheEnd(const Settings& settings) {
    for (int round = 0; !stopRequested; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Polls the signal flag every 50 ms but the process only on every fourth round, about
        // every 200 ms. The first look comes after the first sleep.
        if (settings.watchedPid > 0 && round % 4 == 0 && !processAlive(settings.watchedPid)) {
            say("process " + std::to_string(settings.watchedPid) + " has ended");
            // Set here just as a signal would set it, because the server threads watch the same
            // flag.
            stopRequested = true;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const std::optional<Settings> settings = readOptions(programArguments(argc, argv), exitCode);
    if (!settings) return exitCode;

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
#ifndef _WIN32
    // Installed before "ready" is printed: the default action of SIGUSR1 would end the program,
    // and a script may send it as soon as it has read that line.
    std::signal(SIGUSR1, onRelease);
#endif

    SimulatedDevice device(settings->state);
    if (!prepareDeviceFiles(*settings, device)) return 1;
    TftpServer tftp;
    // Both sides are opened on the main thread before any thread starts. A failure can then simply
    // return 1, whereas leaving with an unjoined std::thread would terminate the program.
    if (settings->tftp && !openTftpSide(*settings, device, tftp)) return 1;
    SerialSide serial;
    if (settings->serial && !openSerialSide(*settings, serial)) return 1;

    std::vector<std::thread> threads;
    const SerialSessionOptions serialOptions;
    // The threads use main's locals by reference, which holds because they are joined before main
    // returns.
    if (settings->tftp) threads.emplace_back([&] { tftp.run(stopRequested); });
    if (serial.channel) {
        threads.emplace_back(
            [&] { serveSerialSession(*serial.channel, device, stopRequested, serialOptions, serialLog); });
    }
    // Tells a waiting script that the sides asked for are open and their threads started.
    say("ready");
    waitForTheEnd(*settings);
    // Joined before the port is taken off the list and before device, tftp and serial are
    // destroyed, as the threads use them until they end.
    for (auto& t : threads) t.join();
#ifndef _WIN32
    if (!serial.registered.empty()) unregisterSimulatorPort(serial.registered);
#endif
    say("stopped");
    return 0;
}
