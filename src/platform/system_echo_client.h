#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "update/echo_client.h"

namespace raduvaviri {

// ICMP echo through the system. Windows: the system's ICMP echo service
// (IcmpSendEcho2, which picks its own sequence numbers). Linux: an unprivileged
// ICMP datagram socket where net.ipv4.ping_group_range admits the user, else a
// raw ICMP socket (root or CAP_NET_RAW). The socket is opened at the first send.
class SystemEchoClient : public EchoClient {
public:
    enum class SocketKind { None, Datagram, Raw, WindowsIcmp };

    SystemEchoClient();
    ~SystemEchoClient() override;
    SystemEchoClient(const SystemEchoClient&) = delete;
    SystemEchoClient& operator=(const SystemEchoClient&) = delete;

    bool send(std::string_view host, std::string_view data) override;
    std::optional<std::size_t> receive() override;
    std::string lastError() const override;
    bool notAllowed() const override;

    // Opens the socket now if it is not open yet; false with lastError() when
    // the system allows no kind of ICMP socket here.
    bool open();
    SocketKind socketKind() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace raduvaviri
