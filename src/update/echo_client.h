#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace raduvaviri {

// Sends ICMP echo requests and picks up their replies without blocking, so the
// caller can keep its windows alive while it waits. The system's ICMP in the
// program, a scripted device in tests.
class EchoClient {
public:
    virtual ~EchoClient() = default;

    // Sends one echo request with sequence number 0 and the given data to host,
    // an IPv4 address in dotted decimal. False, with lastError(), when the host
    // is no usable address or the request cannot be sent.
    virtual bool send(std::string_view host, std::string_view data) = 0;

    // The number of bytes of the echo reply to the last request when it has
    // arrived, nothing while it has not. Never blocks. Anything that is not the
    // reply to that request (other traffic, "destination unreachable") is passed over.
    virtual std::optional<std::size_t> receive() = 0;

    // Why the last send failed.
    virtual std::string lastError() const = 0;

    // Whether the last send failed because the system does not let this user
    // send ICMP echo at all (the address may well be fine).
    virtual bool notAllowed() const { return false; }
};

}  // namespace raduvaviri
