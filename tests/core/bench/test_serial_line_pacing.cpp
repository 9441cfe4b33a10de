// The serial line emulator's model of the line (bench/serial_line_pacing.h),
// with arrival times the test chooses: the benchmark's figure is only as
// good as this arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/serial_line_pacing.h"

using bench_support::SerialLinePacing;
using Direction = SerialLinePacing::Direction;

namespace {

// 1000 bytes a second and a 10 ms turnaround: a byte takes 1 ms on the line.
constexpr int Rate = 1000;
constexpr std::int64_t Ms = 1'000'000;
constexpr std::int64_t Turnaround = 10 * Ms;

constexpr Direction Out = Direction::Host_To_Device;
constexpr Direction Back = Direction::Device_To_Host;

struct Arrival {
    Direction direction;
    std::int64_t atNs;
    std::int64_t crossedNs;  // expected
};

struct Case {
    std::string name;
    std::vector<Arrival> bytes;
    std::uint64_t turnarounds;
};

class PacingCase : public testing::TestWithParam<Case> {};

TEST_P(PacingCase, EachByteCrossesWhenTheLineHasCarriedIt) {
    SerialLinePacing pacing(Rate, Turnaround);
    for (std::size_t i = 0; i < GetParam().bytes.size(); ++i) {
        const Arrival& a = GetParam().bytes[i];
        EXPECT_EQ(pacing.carry(a.direction, a.atNs), a.crossedNs) << "byte " << i;
    }
    EXPECT_EQ(pacing.turnarounds(), GetParam().turnarounds);
}

INSTANTIATE_TEST_SUITE_P(
    SerialLinePacing, PacingCase,
    testing::Values(
        // Written at once: one after the other at the line's rate.
        Case{"Burst", {{Out, 0, 1 * Ms}, {Out, 0, 2 * Ms}, {Out, 0, 3 * Ms}}, 0},
        // A byte written while the line still carries the ones before waits its turn.
        Case{"IntoARunningBurst", {{Out, 0, 1 * Ms}, {Out, 0, 2 * Ms}, {Out, 1500000, 3 * Ms}}, 0},
        // A quiet line earns no credit: written slowly, each byte takes its own time.
        Case{"SlowWriter", {{Out, 0, 1 * Ms}, {Out, 5 * Ms, 6 * Ms}, {Out, 20 * Ms, 21 * Ms}}, 0},
        // An answer waits the turnaround after it was written, however quiet the line was.
        Case{"Answer",
             {{Out, 0, 1 * Ms}, {Back, 2 * Ms, 13 * Ms}, {Back, 2 * Ms, 14 * Ms}, {Out, 100 * Ms, 111 * Ms}},
             2},
        // The same end going on after a pause does not turn the line round.
        Case{"SameEndAgain", {{Out, 0, 1 * Ms}, {Out, 50 * Ms, 51 * Ms}}, 0},
        // Both ends at once: each direction has its own clock, so the answer
        // does not wait for the other burst to end, and that burst goes on
        // without a turnaround of its own.
        Case{"BothWays",
             {{Out, 0, 1 * Ms}, {Out, 0, 2 * Ms}, {Out, 0, 3 * Ms}, {Back, 500000, 11500000}, {Out, 600000, 4 * Ms}},
             1},
        // Every answer of a conversation turns the line round.
        Case{"TurnsEveryTime",
             {{Out, 0, 1 * Ms}, {Back, 1 * Ms, 12 * Ms}, {Out, 12 * Ms, 23 * Ms}, {Back, 23 * Ms, 34 * Ms}},
             3}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// At the converter's rate a burst of a second's bytes takes exactly a second:
// the byte time (86.8 us) is not rounded byte by byte.
TEST(SerialLinePacing, ABurstOfASecondsBytesTakesASecond) {
    SerialLinePacing pacing(11520, Turnaround);
    std::int64_t last = 0;
    for (int i = 0; i < 11520; ++i) last = pacing.carry(Out, 0);
    EXPECT_EQ(last, 1'000'000'000);
}

}  // namespace
