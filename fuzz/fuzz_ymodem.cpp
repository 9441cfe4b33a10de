// YMODEM against a peer that sends anything: the receiver taking a batch and
// the sender offering one, the line's bytes coming from the input. Both end,
// within the transfer's limit on a clock that moves with every read.
#include <algorithm>
#include <vector>

#include "fuzz_support.h"
#include "tests/support/manual_clock.h"
#include "update/ymodem.h"

namespace {

using namespace raduvaviri;

// The input, then silence; each read moves the clock on by its wait or by a byte's time.
class InputLine : public ByteChannel {
public:
    InputLine(const std::uint8_t* data, std::size_t size, test::ManualClock& clock) : data_(data), size_(size), clock_(clock) {}
    bool write(std::span<const std::uint8_t>) override { return true; }
    std::size_t read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override {
        if (at_ >= size_) {
            clock_.now += std::max(timeoutMs, 1);
            return 0;
        }
        const std::size_t n = std::min(size, size_ - at_);
        std::copy(data_ + at_, data_ + at_ + n, buffer);
        at_ += n;
        clock_.now += 1;
        return n;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    test::ManualClock& clock_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    test::ManualClock clock;
    InputLine line(data + 1, size - 1, clock);
    YmodemOptions options;
    options.clock = &clock;
    options.totalTimeoutMs = 600000;
    options.retries = 3;
    YmodemResult result;
    if (data[0] % 2 == 0) {
        YmodemReceiveHooks hooks;
        std::uint64_t received = 0;
        hooks.onData = [&](const std::string&, std::uint64_t bytes) -> std::optional<std::string> {
            received = bytes;
            return bytes > 64 * 1024 ? std::optional<std::string>("too large") : std::nullopt;
        };
        result = receiveYmodem(line, hooks, options);
        fuzz::require(received <= 64 * 1024 + 1024, "a file is stopped at its bound");
    } else {
        result = sendYmodem(line, {{"bank2.bin", std::vector<std::uint8_t>(3000, 0x55)}}, options);
    }
    fuzz::require(clock.now <= options.totalTimeoutMs + 20000, "the transfer ends within its limit");
    fuzz::require(result.ok() || !result.reason.empty(), "a failure gives its reason");
    return 0;
}
