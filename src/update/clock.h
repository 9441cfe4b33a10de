#pragma once

#include <cstdint>

namespace raduvaviri {

// A millisecond tick counter and a sleep; the steady clock in the program, a
// clock that moves only when slept on in tests.
class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary fixed point, never going back.
    virtual std::int64_t milliseconds() = 0;
    // Sleeps for the given number of milliseconds.
    virtual void sleep(int milliseconds) = 0;
};

// The system's monotonic clock.
class SteadyClock : public Clock {
public:
    std::int64_t milliseconds() override;
    void sleep(int milliseconds) override;
};

}  // namespace raduvaviri
