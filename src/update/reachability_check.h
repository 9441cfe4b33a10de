#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace raduvaviri {

class Clock;
class EchoClient;

// The timing of the reachability check.
struct PingTiming {
    int replyWaitMs = 400;  // wait for the reply to one echo request
    int pollMs = 10;        // sleep between looks for the reply; events are processed after each
    int totalMs = 5000;     // no new round after this
    int successesNeeded = 2;
};

// Outcome of Send_Ping.
struct PingResult {
    bool success = false;  // the device answered: two replies with data, the last round answered
    // The last reply event: 0 none yet, 1 a reply with data, 2 a reply without
    // data (time-out). Not reset between rounds.
    int ping_res = 0;
    int rounds = 0;     // echo requests sent
    std::string error;  // set when the address could not be used or a request not sent
    bool notAllowed = false;  // the system does not let this user send ICMP echo: no check could be made
};

// The reply event: 1 when the reply carried data, 2 otherwise.
int PingReply(std::size_t bytesReceived);

// The reachability check before a TCP/IP update: rounds of one echo request
// (sequence 0, the address text as echo data) each waiting up to replyWaitMs
// for its reply, until successesNeeded replies with data came or totalMs have
// passed. Success exactly when the last round's reply carried data. An address
// that cannot be used, or a request that cannot be sent, ends the check at once
// with failure and ping_res as it was. processEvents (may be empty) is called
// after every pollMs sleep so the windows stay alive.
PingResult Send_Ping(EchoClient& echo, Clock& clock, std::string_view host, const std::function<void()>& processEvents,
                     const PingTiming& timing = {});

}  // namespace raduvaviri
