#include "update/reachability_check.h"

#include <optional>

#include "update/clock.h"
#include "update/echo_client.h"

namespace raduvaviri {

int PingReply(std::size_t bytesReceived) {
    return bytesReceived > 0 ? 1 : 2;
}

PingResult Send_Ping(EchoClient& echo, Clock& clock, std::string_view host, const std::function<void()>& processEvents,
                     const PingTiming& timing) {
    PingResult result;
    const std::int64_t start = clock.milliseconds();
    int successes = 0;
    for (;;) {
        const std::int64_t roundStart = clock.milliseconds();
        if (!echo.send(host, host)) {
            result.error = echo.lastError();
            result.notAllowed = echo.notAllowed();
            return result;  // failure; ping_res keeps the last reply event
        }
        ++result.rounds;
        // A reply without data is waited out like no reply, so no round is
        // shorter than the wait unless the device answered.
        std::optional<std::size_t> reply = echo.receive();
        while ((!reply || *reply == 0) && clock.milliseconds() - roundStart <= timing.replyWaitMs) {
            clock.sleep(timing.pollMs);
            if (processEvents) processEvents();
            reply = echo.receive();
        }
        // No reply within the wait is a reply event without data.
        result.ping_res = PingReply(reply.value_or(0));
        if (result.ping_res == 1 && ++successes >= timing.successesNeeded) break;
        if (clock.milliseconds() - start > timing.totalMs) break;
    }
    result.success = result.ping_res == 1;
    return result;
}

}  // namespace raduvaviri
