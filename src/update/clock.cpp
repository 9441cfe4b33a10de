/*
 * Reads the standard library's monotonic clock, so setting the system time does not disturb
 * measured spans, and sleeps the calling thread.
 */
#include "update/clock.h"

#include <chrono>
#include <thread>

namespace raduvaviri {

std::int64_t SteadyClock::milliseconds() {
    using namespace std::chrono;
    return duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace raduvaviri
