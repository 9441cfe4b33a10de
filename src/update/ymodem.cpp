#include "update/ymodem.h"

#include <algorithm>
#include <array>

namespace raduvaviri {

namespace {

// SOH opens a block of 128 data bytes, STX one of 1024. EOT ends a file, SUB pads the last data
// block, and a cancel takes two CAN bytes in a row.
constexpr std::uint8_t SOH = 0x01;
constexpr std::uint8_t STX = 0x02;
constexpr std::uint8_t EOT = 0x04;
constexpr std::uint8_t ACK = 0x06;
constexpr std::uint8_t NAK = 0x15;
constexpr std::uint8_t CAN = 0x18;
constexpr std::uint8_t SUB = 0x1A;
// Sent by the receiver to ask for a header or for a file's first block.
constexpr std::uint8_t CRC_START = 'C';

constexpr std::size_t SHORT_BLOCK = 128;
constexpr std::size_t LONG_BLOCK = 1024;
// Caps the reason both when it is sent and when it is read, so a peer that keeps sending text
// cannot hold readCancel for long.
constexpr std::size_t MAX_REASON = 200;

// Whole seconds are shown as such: 2000 gives "2 s", 1500 gives "1500 ms".
std::string duration(int ms) {
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    return std::to_string(ms) + " ms";
}

std::string noAnswer(int ms) { return "no answer within " + duration(ms); }

YmodemResult fail(YmodemOutcome outcome, std::string reason) { return {outcome, std::move(reason)}; }

class Link {
public:
    Link(ByteChannel& channel, const YmodemOptions& options) : channel_(channel), options_(options) {}

    // -1 on time-out.
    int readByte(int timeoutMs) {
        std::uint8_t b = 0;
        // An int result keeps -1 apart from all 256 byte values.
        return channel_.read(&b, 1, timeoutMs) == 1 ? b : -1;
    }

    // Reads exactly size bytes, each within the byte time-out of the one before.
    bool readExact(std::uint8_t* buffer, std::size_t size) {
        std::size_t got = 0;
        while (got < size) {
            // A read may bring fewer bytes than asked for, so the loop asks for the remainder.
            // Each read that brings something starts the time-out afresh.
            const std::size_t n = channel_.read(buffer + got, size - got, options_.byteTimeoutMs);
            if (n == 0) return false;
            got += n;
        }
        return true;
    }

    bool write(std::span<const std::uint8_t> bytes) { return channel_.write(bytes); }
    bool writeByte(std::uint8_t b) { return channel_.write(std::span<const std::uint8_t>(&b, 1)); }

    // Waits for the line to fall quiet, so that the rest of a damaged block is
    // not taken for the start of the next one.
    void drain() {
        std::array<std::uint8_t, 256> sink{};
        // Ends only when a read brings nothing for the whole byte time-out.
        while (channel_.read(sink.data(), sink.size(), options_.byteTimeoutMs) > 0) {
        }
        channel_.purge();
    }

    // CAN CAN, then the reason as text ending in a line feed; lrzsz ignores
    // what follows the cancel, our own sender shows it.
    void cancel(std::string_view reason) {
        std::vector<std::uint8_t> bytes{CAN, CAN};
        const std::string_view text = reason.substr(0, MAX_REASON);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back('\n');
        channel_.write(bytes);
    }

    // After a first CAN: true when a second follows; the peer's reason, if
    // it sends one, is collected into reason.
    bool readCancel(std::string& reason) {
        // A lone CAN may be noise. The byte read here to check for the second one is used up
        // either way.
        if (readByte(options_.byteTimeoutMs) != CAN) return false;
        reason.clear();
        while (reason.size() < MAX_REASON) {
            const int b = readByte(options_.byteTimeoutMs);
            // The text is optional: a peer that sends none costs one byte time-out, and the cancel
            // still counts.
            if (b < 0 || b == '\n') break;
            // Unprintable bytes, such as further CANs, are dropped so that the reason can go into
            // a one-line message.
            if (b >= 0x20 && b < 0x7F) reason.push_back(static_cast<char>(b));
        }
        return true;
    }

    const YmodemOptions& options() const { return options_; }

private:
    ByteChannel& channel_;
    const YmodemOptions& options_;
};

std::string cancelledBy(const char* who, const std::string& reason) {
    std::string text = std::string("the ") + who + " cancelled";
    if (!reason.empty()) text += ": " + reason;
    return text;
}

// Builds start byte, number, complement, data and CRC: 133 bytes for a short block, 1029 for a
// long one. size must not exceed blockSize, since the resize below would cut the surplus.
std::vector<std::uint8_t> frame(std::uint8_t number, const std::uint8_t* data, std::size_t size,
                                std::size_t blockSize) {
    std::vector<std::uint8_t> out;
    out.reserve(blockSize + 5);
    out.push_back(blockSize == LONG_BLOCK ? STX : SOH);
    out.push_back(number);
    // Lets the receiver check the number by itself: block 1 travels as 01 FE.
    out.push_back(static_cast<std::uint8_t>(~number));
    out.insert(out.end(), data, data + size);
    out.resize(3 + blockSize, SUB);
    // The CRC covers the data with its padding but not the three bytes in front, and goes out high
    // byte first.
    const std::uint16_t crc = ymodemCrc16(out.data() + 3, blockSize);
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return out;
}

std::vector<std::uint8_t> headerBlock(const DeviceFile* file) {
    std::vector<std::uint8_t> info;
    if (file) {
        info.assign(file->name.begin(), file->name.end());
        info.push_back(0);
        const std::string size = std::to_string(file->bytes.size());
        info.insert(info.end(), size.begin(), size.end());
        info.push_back(0);
    }
    const std::size_t blockSize = info.size() <= SHORT_BLOCK ? SHORT_BLOCK : LONG_BLOCK;
    if (info.size() > LONG_BLOCK) info.resize(LONG_BLOCK);
    std::vector<std::uint8_t> block(blockSize, 0);
    std::copy(info.begin(), info.end(), block.begin());
    return frame(0, block.data(), block.size(), blockSize);
}

// Thrown out of a wait for the line once the stop request says stop, and
// caught where the transfer began: every wait of either side ends there
// without another block or retry going out.
struct StopRequested {};

// The channel of a transfer that can be stopped: each wait is cut into looks
// at the stop request.
class StopChannel : public ByteChannel {
public:
    StopChannel(ByteChannel& line, Clock& clock, const StopRequest& stop) : line_(line), clock_(clock), stop_(stop) {}

    bool write(std::span<const std::uint8_t> bytes) override { return line_.write(bytes); }
    void purge() override { line_.purge(); }
    // From here on the stop request is not looked at: what the other side
    // does next can no longer be undone by a cancel.
    void disarm() { armed_ = false; }

    std::size_t read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override {
        const std::int64_t end = clock_.milliseconds() + timeoutMs;
        for (;;) {
            if (armed_ && stop_()) throw StopRequested{};
            const std::int64_t left = std::max<std::int64_t>(0, end - clock_.milliseconds());
            const std::size_t n =
                line_.read(buffer, size, static_cast<int>(std::min<std::int64_t>(left, Ymodem_Stop_Look_Ms)));
            if (n > 0 || left <= Ymodem_Stop_Look_Ms) return n;
        }
    }

private:
    ByteChannel& line_;
    Clock& clock_;
    const StopRequest& stop_;
    bool armed_ = true;
};

// A progress report held back until the side's next bytes are on the line:
// the caller's report (the updater replaces its status document, two syncs
// of the disk) then runs while the line carries them instead of holding the
// line still. Each report comes as before, only a block's write later.
class HeldProgress {
public:
    explicit HeldProgress(const TransferProgress& progress) : progress_(progress) {}

    void hold(const std::string& name, std::uint64_t done, std::uint64_t total) {
        if (!progress_) return;
        name_ = &name;
        done_ = done;
        total_ = total;
        held_ = true;
    }
    void release() {
        if (!held_) return;
        held_ = false;
        progress_(*name_, done_, total_);
    }

private:
    const TransferProgress& progress_;
    const std::string* name_ = nullptr;
    std::uint64_t done_ = 0;
    std::uint64_t total_ = 0;
    bool held_ = false;
};

// ---- sender ----

class Sender {
public:
    Sender(ByteChannel& channel, const YmodemOptions& options, const TransferProgress& progress, StopChannel* watched)
        : link_(channel, options), options_(options), progress_(progress), watched_(watched) {}

    YmodemResult run(const std::vector<DeviceFile>& files) {
        // The receiver asks for every header, and for the first block of each
        // file, with a 'C'.
        int wait = options_.startTimeoutMs;
        for (const auto& file : files) {
            if (auto r = waitForStart(wait); !r.ok()) return r;
            wait = options_.answerTimeoutMs;
            if (auto r = sendFile(file); !r.ok()) return r;
        }
        if (auto r = waitForStart(wait); !r.ok()) return r;
        return sendEnd();
    }

    // Every file has been acknowledged by now. rz may leave without its ACK
    // of the empty header reaching the line, so silence ends the batch too.
    YmodemResult sendEnd() {
        // A receiver that keeps the batch's files keeps them when this header
        // comes: a stop after it would report a write that was done as broken off.
        if (watched_) watched_->disarm();
        const auto bytes = headerBlock(nullptr);
        const int wait = options_.silenceEndsBatch ? options_.endTimeoutMs : options_.answerTimeoutMs;
        bool allSilent = true;
        for (int failures = 0; failures < options_.retries; ++failures) {
            if (!link_.write(bytes))
                return fail(YmodemOutcome::LineFailed, "the line failed at the end of the batch");
            const int answer = awaitAnswer(wait);
            if (answer == ACK || (answer < 0 && options_.silenceEndsBatch)) return {};
            if (answer == CAN) return fail(YmodemOutcome::CancelledByPeer, cancelledBy("receiver", cancelReason_));
            if (answer >= 0) allSilent = false;
        }
        if (allSilent) return fail(YmodemOutcome::TimedOut, "the end of the batch: " + noAnswer(wait));
        link_.cancel("the end of the batch: " + std::to_string(options_.retries) + " retries failed");
        return fail(YmodemOutcome::RetriesFailed,
                    "the end of the batch: " + std::to_string(options_.retries) + " retries failed");
    }

private:
    // Waits for the receiver's 'C'; other bytes are line noise.
    YmodemResult waitForStart(int timeoutMs) {
        // The time-out runs per byte, so noise on the line starts the wait again.
        for (;;) {
            const int b = link_.readByte(timeoutMs);
            if (b < 0) return fail(YmodemOutcome::TimedOut, noAnswer(timeoutMs));
            if (b == CRC_START) return {};
            if (b == CAN) {
                std::string reason;
                if (link_.readCancel(reason))
                    return fail(YmodemOutcome::CancelledByPeer, cancelledBy("receiver", reason));
            }
        }
    }

    // Sends one block (or an EOT) until it is acknowledged.
    YmodemResult sendBlock(const std::vector<std::uint8_t>& bytes, const std::string& what) {
        int failures = 0;
        bool allTimedOut = true;
        for (;;) {
            const bool written = link_.write(bytes);
            progress_.release();
            if (!written) return fail(YmodemOutcome::LineFailed, "the line failed at " + what);
            const int answer = awaitAnswer(options_.answerTimeoutMs);
            if (answer == ACK) return {};
            if (answer == CAN) return fail(YmodemOutcome::CancelledByPeer, cancelledBy("receiver", cancelReason_));
            if (answer >= 0) allTimedOut = false;
            if (++failures >= options_.retries) {
                link_.cancel(what + ": " + std::to_string(options_.retries) + " retries failed");
                if (allTimedOut) return fail(YmodemOutcome::TimedOut, what + ": " + noAnswer(options_.answerTimeoutMs));
                return fail(YmodemOutcome::RetriesFailed,
                            what + ": " + std::to_string(options_.retries) + " retries failed");
            }
        }
    }

    // ACK, NAK (or 'C', a request to send again), CAN after CAN CAN, -1 on time-out.
    int awaitAnswer(int timeoutMs) {
        for (;;) {
            const int b = link_.readByte(timeoutMs);
            if (b < 0 || b == ACK || b == NAK) return b;
            // A receiver still asking with 'C' has not seen the block, so this has the same effect
            // as a NAK.
            if (b == CRC_START) return NAK;
            if (b == CAN && link_.readCancel(cancelReason_)) return CAN;
        }
    }

    YmodemResult sendFile(const DeviceFile& file) {
        const std::uint64_t total = file.bytes.size();
        if (auto r = sendBlock(headerBlock(&file), "the header of " + file.name); !r.ok()) return r;
        if (auto r = waitForStart(options_.answerTimeoutMs); !r.ok()) return r;
        progress_.hold(file.name, 0, total);
        std::size_t offset = 0;
        std::uint64_t number = 1;
        while (offset < file.bytes.size()) {
            const std::size_t left = file.bytes.size() - offset;
            const std::size_t blockSize = left <= SHORT_BLOCK ? SHORT_BLOCK : LONG_BLOCK;
            const std::size_t size = std::min(left, blockSize);
            const auto bytes = frame(static_cast<std::uint8_t>(number), file.bytes.data() + offset, size, blockSize);
            if (auto r = sendBlock(bytes, "block " + std::to_string(number)); !r.ok()) return r;
            offset += size;
            ++number;
            progress_.hold(file.name, offset, total);
        }
        // A receiver that answers the first EOT with NAK gets a second one;
        // rz acknowledges the first at once.
        const std::vector<std::uint8_t> eot{EOT};
        return sendBlock(eot, "the end of " + file.name);
    }

    Link link_;
    const YmodemOptions& options_;
    HeldProgress progress_;
    StopChannel* watched_;
    // Set by awaitAnswer before it returns CAN, and valid only then.
    std::string cancelReason_;
};

// ---- receiver ----

struct Block {
    std::uint8_t number = 0;
    std::vector<std::uint8_t> data;
};

class Receiver {
public:
    Receiver(ByteChannel& channel, const YmodemOptions& options, const TransferProgress& progress)
        : link_(channel, options), options_(options), progress_(progress) {}

    YmodemResult run(const YmodemReceiveHooks& hooks) {
        for (;;) {
            Block header;
            if (auto r = receiveBlock(header, CRC_START, 0, "the header"); !r.ok()) return r;
            if (header.data.empty() || header.data[0] == 0) {
                if (hooks.onBatchEnd) {
                    if (auto refusal = hooks.onBatchEnd()) {
                        link_.cancel(*refusal);
                        return fail(YmodemOutcome::Refused, *refusal);
                    }
                }
                link_.writeByte(ACK);
                return {};
            }
            const auto nameEnd = std::find(header.data.begin(), header.data.end(), std::uint8_t{0});
            const std::string name(header.data.begin(), nameEnd);
            std::optional<std::uint64_t> size;
            if (nameEnd != header.data.end()) {
                std::uint64_t value = 0;
                bool digits = false;
                for (auto it = nameEnd + 1; it != header.data.end() && *it >= '0' && *it <= '9'; ++it) {
                    value = value * 10 + (*it - '0');
                    digits = true;
                }
                if (digits) size = value;
            }
            if (hooks.onHeader) {
                if (auto refusal = hooks.onHeader(name, size)) {
                    link_.cancel(*refusal);
                    return fail(YmodemOutcome::Refused, *refusal);
                }
            }
            if (!link_.writeByte(ACK)) return fail(YmodemOutcome::LineFailed, "the line failed");
            DeviceFile file{name, {}};
            if (auto r = receiveFile(name, size, file.bytes, hooks); !r.ok()) return r;
            if (hooks.onFile) {
                if (auto refusal = hooks.onFile(file)) {
                    link_.cancel(*refusal);
                    return fail(YmodemOutcome::Refused, *refusal);
                }
            }
            if (!link_.writeByte(ACK)) return fail(YmodemOutcome::LineFailed, "the line failed");
        }
    }

private:
    // Receives the file's blocks up to its EOT; the final ACK is left to the caller.
    YmodemResult receiveFile(const std::string& name, std::optional<std::uint64_t> size,
                             std::vector<std::uint8_t>& bytes, const YmodemReceiveHooks& hooks) {
        const std::uint64_t total = size.value_or(0);
        progress_.hold(name, 0, total);
        std::uint64_t number = 1;
        std::uint8_t prompt = CRC_START;
        for (;;) {
            Block block;
            bool eot = false;
            if (auto r = receiveBlock(block, prompt, number, "block " + std::to_string(number), &eot); !r.ok())
                return r;
            if (eot) {
                // The first EOT is answered with NAK; a second confirms it. A
                // sender that sends only one is taken at its word after the wait.
                link_.writeByte(NAK);
                const int again = link_.readByte(options_.answerTimeoutMs);
                if (again >= 0 && again != EOT) link_.drain();
                if (size && bytes.size() > *size) bytes.resize(*size);
                return {};
            }
            bytes.insert(bytes.end(), block.data.begin(), block.data.end());
            if (size && bytes.size() > *size) bytes.resize(*size);
            if (hooks.onData) {
                if (auto refusal = hooks.onData(name, bytes.size())) {
                    link_.cancel(*refusal);
                    return fail(YmodemOutcome::Refused, *refusal);
                }
            }
            ++number;
            prompt = ACK;
            progress_.hold(name, bytes.size(), total);
        }
    }

    // Receives the block numbered expected (mod 256), sending prompt first and
    // after every time-out or damaged block NAK; a repeat of the block before
    // is acknowledged and dropped. With eot, an EOT is accepted instead.
    YmodemResult receiveBlock(Block& block, std::uint8_t prompt, std::uint64_t expected, const std::string& what,
                              bool* eot = nullptr) {
        const auto wanted = static_cast<std::uint8_t>(expected);
        int failures = 0;
        bool allTimedOut = true;
        std::uint8_t send = prompt;
        for (;;) {
            const bool written = link_.writeByte(send);
            progress_.release();
            if (!written) return fail(YmodemOutcome::LineFailed, "the line failed at " + what);
            const int first = link_.readByte(options_.answerTimeoutMs);
            // Until the first block of a file comes, a silent line is asked again with 'C'.
            send = first < 0 && expected <= 1 ? CRC_START : NAK;
            bool damaged = false;
            if (first == SOH || first == STX) {
                allTimedOut = false;
                const std::size_t blockSize = first == STX ? LONG_BLOCK : SHORT_BLOCK;
                std::vector<std::uint8_t> rest(blockSize + 4);
                if (link_.readExact(rest.data(), rest.size()) && rest[0] == static_cast<std::uint8_t>(~rest[1]) &&
                    ymodemCrc16(rest.data() + 2, blockSize) == ((rest[blockSize + 2] << 8) | rest[blockSize + 3])) {
                    if (rest[0] == wanted) {
                        block.number = rest[0];
                        block.data.assign(rest.begin() + 2, rest.begin() + 2 + static_cast<std::ptrdiff_t>(blockSize));
                        return {};
                    }
                    if (expected > 0 && rest[0] == static_cast<std::uint8_t>(wanted - 1)) {
                        send = ACK;  // our ACK was lost: the sender repeated the block
                        continue;
                    }
                }
                damaged = true;
            } else if (first == EOT && eot) {
                *eot = true;
                return {};
            } else if (first == CAN) {
                std::string reason;
                if (link_.readCancel(reason))
                    return fail(YmodemOutcome::CancelledByPeer, cancelledBy("sender", reason));
                allTimedOut = false;
                damaged = true;
            } else if (first >= 0) {
                allTimedOut = false;
                damaged = true;
            }
            if (damaged) link_.drain();
            if (++failures >= options_.retries) {
                const std::string reason =
                    allTimedOut ? noAnswer(options_.answerTimeoutMs)
                                : what + ": " + std::to_string(options_.retries) + " retries failed";
                link_.cancel(reason);
                return fail(allTimedOut ? YmodemOutcome::TimedOut : YmodemOutcome::RetriesFailed, reason);
            }
        }
    }

    Link link_;
    const YmodemOptions& options_;
    HeldProgress progress_;
};

}  // namespace

void cancelYmodem(ByteChannel& channel, std::string_view reason) {
    YmodemOptions options;
    Link(channel, options).cancel(reason);
}

// Works bit by bit from the top. The single byte 0x01 enters as 0x0100, seven shifts make it
// 0x8000, and the eighth drops the top bit and applies the polynomial, giving 0x1021. No data
// gives 0.
std::uint16_t ymodemCrc16(const std::uint8_t* data, std::size_t size) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc = static_cast<std::uint16_t>(crc ^ (data[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

namespace {

// The channel of a transfer with an overall limit: once it has passed, every
// read finds the line silent, so each wait of either side ends at once.
class DeadlineChannel : public ByteChannel {
public:
    DeadlineChannel(ByteChannel& line, Clock& clock, int limitMs)
        : line_(line), clock_(clock), end_(clock.milliseconds() + limitMs) {}

    bool write(std::span<const std::uint8_t> bytes) override { return line_.write(bytes); }
    void purge() override { line_.purge(); }
    std::size_t read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override {
        const std::int64_t left = end_ - clock_.milliseconds();
        if (left <= 0) {
            expired_ = true;
            return 0;
        }
        return line_.read(buffer, size, static_cast<int>(std::min<std::int64_t>(timeoutMs, left)));
    }
    bool expired() const { return expired_; }

private:
    ByteChannel& line_;
    Clock& clock_;
    std::int64_t end_;
    bool expired_ = false;
};

// Runs a transfer within options.totalTimeoutMs, when one is set: one that
// has not ended by then is a time-out that says so.
template <class Transfer>
YmodemResult withinLimit(ByteChannel& channel, const YmodemOptions& options, Transfer transfer) {
    if (options.totalTimeoutMs <= 0) return transfer(channel);
    SteadyClock steady;
    DeadlineChannel limited(channel, options.clock ? *options.clock : steady, options.totalTimeoutMs);
    YmodemResult result = transfer(limited);
    if (!result.ok() && limited.expired()) {
        result = fail(YmodemOutcome::TimedOut, "the transfer did not end within " + duration(options.totalTimeoutMs) +
                                                   " (" + result.reason + ")");
    }
    return result;
}

// Runs a transfer that options.stop may end: the batch is then cancelled on
// the line and the result is Stopped.
template <class Transfer>
YmodemResult stoppable(ByteChannel& channel, const YmodemOptions& options, Transfer transfer) {
    if (!options.stop) return withinLimit(channel, options, [&](ByteChannel& line) { return transfer(line, nullptr); });
    SteadyClock steady;
    StopChannel watched(channel, options.clock ? *options.clock : steady, options.stop);
    try {
        return withinLimit(watched, options, [&](ByteChannel& line) { return transfer(line, &watched); });
    } catch (const StopRequested&) {
        cancelYmodem(channel, Ymodem_Stop_Reason);
        return fail(YmodemOutcome::Stopped, std::string(Ymodem_Stop_Reason));
    }
}

}  // namespace

YmodemResult sendYmodem(ByteChannel& channel, const std::vector<DeviceFile>& files, const YmodemOptions& options,
                        const TransferProgress& progress) {
    return stoppable(channel, options, [&](ByteChannel& line, StopChannel* watched) {
        return Sender(line, options, progress, watched).run(files);
    });
}

YmodemResult receiveYmodem(ByteChannel& channel, const YmodemFileHandler& onFile, const YmodemOptions& options,
                           const TransferProgress& progress) {
    YmodemReceiveHooks hooks;
    hooks.onFile = onFile;
    return receiveYmodem(channel, hooks, options, progress);
}

YmodemResult receiveYmodem(ByteChannel& channel, const YmodemReceiveHooks& hooks, const YmodemOptions& options,
                           const TransferProgress& progress) {
    return stoppable(channel, options,
                     [&](ByteChannel& line, StopChannel*) { return Receiver(line, options, progress).run(hooks); });
}

}  // namespace raduvaviri
