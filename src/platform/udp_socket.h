#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace raduvaviri {

// An IPv4 or IPv6 address and port: where a datagram came from, or what a
// socket is bound to. Holds the system's socket address.
class UdpEndpoint {
public:
    // A numeric address ("127.0.0.1", "::1") with the port; nothing, with the reason, for anything else.
    static std::optional<UdpEndpoint> parse(const std::string& text, std::uint16_t port, std::string& error);

    std::uint16_t port() const;
    void setPort(std::uint16_t port);
    bool sameAs(const UdpEndpoint& other) const;
    // "127.0.0.1:2007", "[::1]:2007"
    std::string text() const;

private:
    friend class UdpSocket;
    int family() const;
    alignas(8) unsigned char address_[128] = {};  // a sockaddr_storage
    unsigned length_ = 0;
};

// A non-blocking UDP socket, closed with the object. POSIX sockets, Winsock on
// Windows (started while any socket library object lives).
class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Takes over a socket another library opened (libcurl's, to answer its
    // transfer's peer once libcurl has let go of it); closed with the object.
    static UdpSocket adopt(std::intptr_t handle);

    // Binds to the endpoint (port 0: any free port); false with the reason when it cannot.
    bool bind(const UdpEndpoint& at, std::string& error);
    void close();
    bool isOpen() const;
    const UdpEndpoint& local() const { return local_; }

    // A datagram that does not go out counts as lost: whoever retransmits covers it.
    void sendTo(const std::vector<std::uint8_t>& packet, const UdpEndpoint& to) const;
    // One datagram into the buffer, or nothing when none is waiting.
    std::optional<std::size_t> receive(std::vector<std::uint8_t>& buffer, UdpEndpoint& from) const;

    // Waits up to timeoutMs until one of the open sockets has a datagram (or
    // an error) waiting; readable[i] tells which. Closed sockets are left out.
    static void waitReadable(const std::vector<const UdpSocket*>& sockets, int timeoutMs, std::vector<bool>& readable);

private:
    std::intptr_t handle_ = -1;
    UdpEndpoint local_;
};

// Keeps the system's socket library started (Winsock; nothing elsewhere).
class SocketLibrary {
public:
    SocketLibrary();
    ~SocketLibrary();
    SocketLibrary(const SocketLibrary&) = delete;
    SocketLibrary& operator=(const SocketLibrary&) = delete;
    bool started() const { return started_; }

private:
    bool started_ = false;
};

}  // namespace raduvaviri
