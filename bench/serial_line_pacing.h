#pragma once

// When each byte that enters an emulated serial line comes out at its other
// end: the line emulator's model of a real line, with no clock of its own
// (times are nanoseconds of whatever clock the caller reads), so that its
// arithmetic can be checked with times a test chooses.
//
// The model:
// - Each direction is a transmitter of its own that sends one byte after the
//   other at the line's rate, on its own clock (the line is full duplex):
//   within a burst, byte n (from 0) has crossed at start + (n + 1) / rate.
//   A byte that comes while its direction is still sending waits for its
//   turn; an idle direction earns no credit.
// - A burst starts when a byte comes to an idle direction. When the byte put
//   on the line before it went the other way (the line changed direction), the
//   burst starts the turnaround time after the byte came: the answering end
//   switches its driver or its adapter passes the answer on only after that
//   delay. It is waited in full even when the line was quiet for longer,
//   so every answer costs it.

#include <cstdint>
#include <optional>

namespace bench_support {

class SerialLinePacing {
public:
    enum class Direction { Host_To_Device = 0, Device_To_Host = 1 };

    SerialLinePacing(int bytesPerSecond, std::int64_t turnaroundNs)
        : bytesPerSecond_(bytesPerSecond), turnaroundNs_(turnaroundNs) {}

    // A byte that reached the line at `arrivalNs`, going `direction`: the time
    // at which its last bit has reached the other end.
    std::int64_t carry(Direction direction, std::int64_t arrivalNs) {
        Lane& lane = lanes_[static_cast<int>(direction)];
        if (lane.bytes == 0 || arrivalNs >= lane.freeNs) {
            std::int64_t start = arrivalNs;
            if (last_ && *last_ != direction) {
                start += turnaroundNs_;
                ++turnarounds_;
            }
            lane.burstStartNs = start;
            lane.bytes = 0;
        }
        last_ = direction;
        ++lane.bytes;
        // From the burst's start, so that no rounding adds up along a burst.
        lane.freeNs = lane.burstStartNs + static_cast<std::int64_t>(lane.bytes * Nanoseconds_Per_Second /
                                                                    static_cast<std::uint64_t>(bytesPerSecond_));
        return lane.freeNs;
    }

    // How often a burst waited for the turnaround.
    std::uint64_t turnarounds() const { return turnarounds_; }

private:
    static constexpr std::uint64_t Nanoseconds_Per_Second = 1'000'000'000;

    struct Lane {
        std::int64_t burstStartNs = 0;
        std::uint64_t bytes = 0;  // of the current burst
        std::int64_t freeNs = 0;  // when the burst's last byte has crossed
    };

    int bytesPerSecond_;
    std::int64_t turnaroundNs_;
    Lane lanes_[2];
    std::optional<Direction> last_;
    std::uint64_t turnarounds_ = 0;
};

}  // namespace bench_support
