/*
 * Test doubles for the update code: each accepted send() takes one scripted entry, and the next
 * receive() hands that reply out once.
 */
#include "support/fake_platform.h"

namespace raduvaviri::testing {

bool ScriptedEcho::send(std::string_view host, std::string_view data) {
    hosts.emplace_back(host);
    // A refused send is still recorded in hosts but uses up no scripted reply.
    if (refuseAddress) {
        error = "not an address";
        return false;
    }
    if (echoNotAllowed) {
        error = "ICMP echo is not allowed here";
        return false;
    }
    pending_ = !replies.empty() && replies.front();
    // A reply is as long as its request.
    pendingSize_ = data.size();
    if (!replies.empty()) replies.pop_front();
    return true;
}

std::optional<std::size_t> ScriptedEcho::receive() {
    if (!pending_) return std::nullopt;
    pending_ = false;
    return pendingSize_;
}

DevicePlatform offlinePlatform() {
    DevicePlatform p;
    p.ports = std::make_unique<FixedPorts>(std::vector<std::string>{"ttyS0"});
    p.echo = std::make_unique<ScriptedEcho>();
    p.clock = std::make_unique<ManualClock>();
    p.starter = std::make_unique<RecordingStarter>();
    return p;
}

}  // namespace raduvaviri::testing
