#pragma once

#include <atomic>
#include <cstdint>

#include "update/clock.h"

namespace raduvaviri::test {

// A clock that moves only when slept on or set: what the core waits for on a
// Clock is decided by the test, never by the machine's speed. A test's peer
// on another thread may move it while the core reads it.
class ManualClock : public Clock {
public:
    explicit ManualClock(std::int64_t start = 0) : now(start) {}
    std::int64_t milliseconds() override { return now; }
    void sleep(int ms) override { now += ms; }
    std::atomic<std::int64_t> now;
};

}  // namespace raduvaviri::test
