#include "update/serial_link.h"

#include <algorithm>

#include "update/device_files.h"
#include "update/outside_text.h"

namespace raduvaviri {

namespace {

constexpr std::uint8_t SOH = 0x01;
constexpr std::uint8_t STX = 0x02;
constexpr int Stop_Check_Ms = 200;
constexpr std::size_t Max_Line = 256;
constexpr std::size_t Max_Reason = 200;


bool deviceReceives(UpdateStep step) {
    return step == UpdateStep::WriteFirmware || step == UpdateStep::WriteConfiguration;
}

std::string duration(int ms) {
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    return std::to_string(ms) + " ms";
}

// The milliseconds left until the deadline on the clock, 0 once it has passed.
int remainingMs(Clock& clock, std::int64_t deadline) {
    const std::int64_t left = deadline - clock.milliseconds();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool writeText(ByteChannel& channel, const std::string& text) {
    return channel.write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A reason as an answer line carries it: printable ASCII, one line, bounded.
std::string lineSafe(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, Max_Reason)) out.push_back(c >= 0x20 && c < 0x7F ? c : ' ');
    return out;
}

// The device's reading of command lines: a line ends at CR or LF, and names
// the step whose token it ends with. Whatever comes before the token on the
// line (stray bytes of an earlier batch, a command cut short) is ignored, and
// so is a line that ends with no token.
class CommandLines {
public:
    std::optional<UpdateStep> feed(std::uint8_t byte) {
        if (byte == '\r' || byte == '\n') {
            std::optional<UpdateStep> step;
            for (UpdateStep s : All_Update_Steps) {
                const std::string_view token = stepToken(s);
                if (line_.size() >= token.size() && line_.compare(line_.size() - token.size(), token.size(), token) == 0)
                    step = s;
            }
            line_.clear();
            return step;
        }
        line_.push_back(static_cast<char>(byte));
        if (line_.size() > Max_Line) line_.erase(0, line_.size() - Max_Line / 2);
        return std::nullopt;
    }

private:
    std::string line_;
};

std::string okAnswer(UpdateStep step) { return "OK " + std::string(stepToken(step)) + "\r\n"; }

// The device's channel during a batch. It ends the batch as soon as stop is
// set (reads come back empty, writes fail), and answers a repeat of the
// batch's command line again: the host sends one when the answer did not
// reach it, and would wait in vain otherwise. As the receiving side it adds
// the 'C' that asks for the first header, which the repeat's bytes may have
// cost. It stops looking for repeats at the first byte of the batch itself.
class SessionChannel : public ByteChannel {
public:
    SessionChannel(ByteChannel& inner, Clock& clock, const std::atomic<bool>& stop, UpdateStep step,
                   const SessionLog& log)
        : inner_(inner), clock_(clock), stop_(stop), step_(step), log_(log) {}

    bool write(std::span<const std::uint8_t> bytes) override {
        if (stop_) return false;
        return inner_.write(bytes);
    }

    std::size_t read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override {
        const std::int64_t deadline = clock_.milliseconds() + timeoutMs;
        for (;;) {
            if (stop_) return 0;
            const std::size_t n = inner_.read(buffer, size, std::min(remainingMs(clock_, deadline), Stop_Check_Ms));
            if (n > 0) {
                watch(buffer, n);
                return n;
            }
            if (remainingMs(clock_, deadline) == 0) return 0;
        }
    }

    void purge() override { inner_.purge(); }

private:
    void watch(const std::uint8_t* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size && watching_; ++i) {
            const std::uint8_t b = bytes[i];
            if (deviceReceives(step_) ? (b == SOH || b == STX) : b == 'C') {
                watching_ = false;
            } else if (lines_.feed(b) == step_) {
                if (log_) log_(std::string(stepToken(step_)) + " repeated: answered again");
                write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(answer().data()),
                                                    answer().size()));
            }
        }
    }

    const std::string& answer() {
        if (answer_.empty()) answer_ = okAnswer(step_) + (deviceReceives(step_) ? "C" : "");
        return answer_;
    }

    ByteChannel& inner_;
    Clock& clock_;
    const std::atomic<bool>& stop_;
    UpdateStep step_;
    const SessionLog& log_;
    CommandLines lines_;
    bool watching_ = true;
    std::string answer_;
};

// A line may hold what the host sent (a file name from a header): written as
// text, and not without end.
void logLine(const SessionLog& log, const std::string& line) {
    if (log) log(outsideText(line, 2 * Outside_Text_Limit));
}

void serveWrite(ByteChannel& channel, Clock& clock, DeviceStore& store, const std::atomic<bool>& stop, UpdateStep step,
                const SerialSessionOptions& options, const SessionLog& log) {
    const std::string token(stepToken(step));
    const std::vector<std::string_view> names = serialStepFiles(step);
    if (!writeText(channel, okAnswer(step))) return;
    logLine(log, token + ": OK, receiving");

    SessionChannel session(channel, clock, stop, step, log);
    std::vector<DeviceFile> received;
    const auto refuse = [&](const std::string& reason) {
        logLine(log, token + ": refused " + reason);
        return std::string(Serial_Refusal_Marker) + reason;
    };
    YmodemReceiveHooks hooks;
    // Before the data: a file of another step, a repeat, or a size the device
    // does not take is refused at once, not after minutes of transfer.
    hooks.onHeader = [&](const std::string& name, std::optional<std::uint64_t> size) -> std::optional<std::string> {
        if (std::find(names.begin(), names.end(), name) == names.end())
            return refuse(name + ": not a file of " + token);
        if (std::any_of(received.begin(), received.end(), [&](const DeviceFile& f) { return f.name == name; }))
            return refuse(name + ": sent twice in one batch");
        // A size of 0 cannot be told from none in YMODEM's header.
        if (size && *size == 0) size.reset();
        if (auto reason = store.acceptsWrite(name, size)) return refuse(*reason);
        return std::nullopt;
    };
    // A file of no announced size is held to what a file of its name may be as it comes.
    hooks.onData = [&](const std::string& name, std::uint64_t bytes) -> std::optional<std::string> {
        if (bytes <= deviceFileLimit(name)) return std::nullopt;
        return refuse(name + ": more than " + std::to_string(deviceFileLimit(name)) + " bytes");
    };
    hooks.onFile = [&](DeviceFile& file) -> std::optional<std::string> {
        if (auto reason = store.check(file)) return refuse(*reason);
        logLine(log, token + ": received " + file.name + " (" + std::to_string(file.bytes.size()) + " bytes)");
        received.push_back(std::move(file));
        return std::nullopt;
    };
    // The files are kept before the end of the batch is acknowledged, so the
    // host hears of a device that could not keep them.
    hooks.onBatchEnd = [&]() -> std::optional<std::string> {
        if (received.empty()) return std::nullopt;
        if (auto reason = store.store(received)) return refuse("cannot keep the files: " + *reason);
        std::string kept;
        for (const DeviceFile& f : received) kept += " " + f.name;
        logLine(log, token + ": kept" + kept);
        return std::nullopt;
    };
    const YmodemResult result = receiveYmodem(session, hooks, options.ymodem);
    if (!result.ok()) {
        logLine(log, token + ": batch ended: " + result.reason + "; nothing kept");
        return;
    }
    if (received.empty()) logLine(log, token + ": empty batch; nothing kept");
}

void serveRead(ByteChannel& channel, Clock& clock, DeviceStore& store, const std::atomic<bool>& stop, UpdateStep step,
               const SerialSessionOptions& options, const SessionLog& log) {
    const std::string token(stepToken(step));
    std::vector<DeviceFile> files;
    for (std::string_view name : serialStepFiles(step)) {
        std::string reason;
        auto bytes = store.load(std::string(name), reason);
        if (!bytes) {
            writeText(channel, "ER " + lineSafe(reason) + "\r\n");
            logLine(log, token + ": ER " + reason);
            return;
        }
        files.push_back({std::string(name), std::move(*bytes)});
    }
    if (!writeText(channel, okAnswer(step))) return;
    logLine(log, token + ": OK, sending");
    SessionChannel session(channel, clock, stop, step, log);
    const YmodemResult result = sendYmodem(session, files, options.ymodem);
    logLine(log, token + (result.ok() ? ": sent" : ": batch ended: " + result.reason));
}

}  // namespace

std::vector<std::string_view> serialStepFiles(UpdateStep step) {
    if (step == UpdateStep::WriteFirmware || step == UpdateStep::ReadFirmware) return {Device_Firmware_Name};
    return {Device_Bank_Name, Device_Bank2_Name};
}

// ---- host ----

SerialDeviceLink::SerialDeviceLink(ByteChannel& channel, std::string portName, SerialLinkOptions options)
    : channel_(channel),
      portName_(std::move(portName)),
      options_(options),
      clock_(options.clock ? *options.clock : steady_) {
    if (!options_.ymodem.clock) options_.ymodem.clock = &clock_;
    if (!options_.ymodem.stop) options_.ymodem.stop = options_.stop;
}

bool SerialDeviceLink::stopRequested() {
    if (!options_.stop || !options_.stop()) return false;
    // The device may have answered already and started its batch.
    cancelYmodem(channel_, Ymodem_Stop_Reason);
    return true;
}

LinkResult SerialDeviceLink::command(UpdateStep step) {
    const std::string token(stepToken(step));
    const std::string ok = "OK " + token;
    const int tries = std::max(1, options_.commandTries);
    const LinkResult stopped{UpdaterExit::Cancelled, "stopped before the device answered " + token};
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (stopRequested()) return stopped;
        channel_.purge();
        if (!writeText(channel_, token + "\r"))
            return {UpdaterExit::No_Answer, "cannot write to " + portName_};
        // Answer lines end with LF; CR is dropped, and a control byte (a stray
        // byte of the line) starts the line afresh.
        const std::int64_t deadline = clock_.milliseconds() + options_.answerTimeoutMs;
        std::string line;
        for (;;) {
            std::uint8_t b = 0;
            const int left = remainingMs(clock_, deadline);
            if (left == 0) break;
            if (stopRequested()) return stopped;
            if (channel_.read(&b, 1, std::min(left, Ymodem_Stop_Look_Ms)) == 0) continue;
            if (b == '\n') {
                if (line == ok) return {};
                if (line.rfind("ER ", 0) == 0)
                    return {UpdaterExit::Refused, "the device refused " + token + ": " + line.substr(3)};
                line.clear();
            } else if (b == '\r') {
            } else if (b < 0x20 || b >= 0x7F) {
                line.clear();
            } else if (line.size() < Max_Line) {
                line.push_back(static_cast<char>(b));
            }
        }
    }
    return {UpdaterExit::No_Answer, "no answer from " + portName_ + " within " + duration(options_.answerTimeoutMs) +
                                        " to " + token + " (" + std::to_string(tries) +
                                        (tries == 1 ? " try)" : " tries)")};
}

// A step's whole transfer may take its bytes' time on the line three times
// over, with the device's start and ten answers' waits on top: a line that
// keeps sending noise then ends it too.
int SerialDeviceLink::transferLimitMs(std::uint64_t bytes) const {
    const std::uint64_t lineMs = bytes * 1000u / static_cast<std::uint64_t>(Device_Serial_Bytes_Per_Second);
    const std::uint64_t limit = static_cast<std::uint64_t>(options_.ymodem.startTimeoutMs) + 3u * lineMs +
                                10u * static_cast<std::uint64_t>(options_.ymodem.answerTimeoutMs);
    return static_cast<int>(std::min<std::uint64_t>(limit, 24u * 3600u * 1000u));
}

LinkResult SerialDeviceLink::transferFailure(UpdateStep step, const YmodemResult& result) const {
    if (result.outcome == YmodemOutcome::Stopped) {
        return {UpdaterExit::Cancelled,
                "the transfer of " + std::string(stepToken(step)) + " over " + portName_ + " was broken off"};
    }
    if (result.outcome == YmodemOutcome::CancelledByPeer) {
        const std::string marker = "cancelled: " + std::string(Serial_Refusal_Marker);
        const auto at = result.reason.find(marker);
        if (at != std::string::npos)
            return {UpdaterExit::Refused, "the device refused " + result.reason.substr(at + marker.size())};
    }
    return {UpdaterExit::No_Answer,
            "the transfer of " + std::string(stepToken(step)) + " over " + portName_ + " broke off: " + result.reason};
}

LinkResult SerialDeviceLink::send(UpdateStep step, const std::vector<DeviceFile>& files,
                                  const TransferProgress& progress) {
    if (!deviceReceives(step))
        return {UpdaterExit::Bad_Arguments, std::string(stepToken(step)) + " is not a write step"};
    if (LinkResult answer = command(step); !answer.ok()) return answer;
    // The device keeps the files when the batch ends and says so by its ACK:
    // without that ACK the write is not done.
    YmodemOptions ymodem = options_.ymodem;
    ymodem.silenceEndsBatch = false;
    std::uint64_t bytes = 0;
    for (const DeviceFile& f : files) bytes += f.bytes.size();
    ymodem.totalTimeoutMs = transferLimitMs(bytes);
    const YmodemResult result = sendYmodem(channel_, files, ymodem, progress);
    if (!result.ok()) return transferFailure(step, result);
    return {};
}

LinkResult SerialDeviceLink::receive(UpdateStep step, std::vector<DeviceFile>& files,
                                     const TransferProgress& progress) {
    if (deviceReceives(step))
        return {UpdaterExit::Bad_Arguments, std::string(stepToken(step)) + " is not a read step"};
    if (LinkResult answer = command(step); !answer.ok()) return answer;
    std::vector<bool> filled(files.size(), false);
    // Only the step's files (those not asked for are dropped), each once and
    // no larger than a file of its name may be: a device that sends more is
    // stopped as soon as it does.
    const std::vector<std::string_view> stepFiles = serialStepFiles(step);
    std::vector<std::string> seen;
    YmodemReceiveHooks hooks;
    hooks.onHeader = [&](const std::string& name, std::optional<std::uint64_t> size) -> std::optional<std::string> {
        const std::string shown = outsideText(name);
        if (std::find(stepFiles.begin(), stepFiles.end(), name) == stepFiles.end())
            return "the device sent " + shown + ", which is no file of " + std::string(stepToken(step));
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) return "the device sent " + shown + " twice";
        seen.push_back(name);
        if (size && *size > deviceFileLimit(name)) {
            return "the device announced " + std::to_string(*size) + " bytes of " + shown + ", more than the " +
                   std::to_string(deviceFileLimit(name)) + " it may hold";
        }
        return std::nullopt;
    };
    hooks.onData = [&](const std::string& name, std::uint64_t received) -> std::optional<std::string> {
        if (received <= deviceFileLimit(name)) return std::nullopt;
        return "the device sent more than the " + std::to_string(deviceFileLimit(name)) + " bytes " +
               outsideText(name) + " may hold";
    };
    hooks.onFile = [&](DeviceFile& file) -> std::optional<std::string> {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!filled[i] && files[i].name == file.name) {
                files[i].bytes = std::move(file.bytes);
                filled[i] = true;
                break;
            }
        }
        return std::nullopt;
    };
    YmodemOptions ymodem = options_.ymodem;
    std::uint64_t most = 0;
    for (std::string_view name : stepFiles) most += deviceFileLimit(name);
    ymodem.totalTimeoutMs = transferLimitMs(most);
    const YmodemResult result = receiveYmodem(channel_, hooks, ymodem, progress);
    // What came back is not what was asked for: it cannot be the file written.
    if (result.outcome == YmodemOutcome::Refused) return {UpdaterExit::Readback_Differs, result.reason};
    if (!result.ok()) return transferFailure(step, result);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!filled[i]) return {UpdaterExit::No_Answer, "the device sent no " + files[i].name + " for " +
                                                             std::string(stepToken(step)) + " over " + portName_};
    }
    return {};
}

// ---- device ----

void serveSerialSession(ByteChannel& channel, DeviceStore& store, const std::atomic<bool>& stop,
                        const SerialSessionOptions& options, const SessionLog& log) {
    SteadyClock steady;
    Clock& clock = options.clock ? *options.clock : steady;
    SerialSessionOptions batch = options;
    if (!batch.ymodem.clock) batch.ymodem.clock = &clock;
    CommandLines lines;
    while (!stop) {
        // One byte at a time: what follows a command line belongs to its batch.
        std::uint8_t b = 0;
        if (channel.read(&b, 1, Stop_Check_Ms) == 0) continue;
        const std::optional<UpdateStep> step = lines.feed(b);
        if (!step) continue;
        if (deviceReceives(*step))
            serveWrite(channel, clock, store, stop, *step, batch, log);
        else
            serveRead(channel, clock, store, stop, *step, batch, log);
        lines = CommandLines{};
    }
}

}  // namespace raduvaviri
