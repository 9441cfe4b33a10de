/*
 * Sends one ICMP echo request at a time and lets the caller poll for its answer. Windows hands the
 * request and a reply buffer to the system's service and learns of the end through an event;
 * elsewhere the code builds the ICMP packet itself and picks the answer out of what the socket
 * delivers. In both, send opens the service on demand, settles what is left of the earlier request
 * and keeps the data in Impl; receive looks without waiting and reports an answer once.
 */
#include "platform/system_echo_client.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/ipv4_address.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace raduvaviri {

namespace {

std::string unusableAddress(std::string_view host) {
    return "\"" + std::string(host) + "\" is not an IPv4 address";
}

}  // namespace

#ifdef _WIN32

struct SystemEchoClient::Impl {
    HANDLE icmp = INVALID_HANDLE_VALUE;
    HANDLE replyEvent = nullptr;
    std::vector<unsigned char> replyBuffer;
    std::string data;
    // True from the moment a request is handed over until receive or finishPending sees to its
    // end; meanwhile replyBuffer must not be moved or freed.
    bool pending = false;
    std::string error;
    bool notAllowed = false;  // the service cannot be had at all

    // The wait comes first: the members are freed after this body, and a request still running
    // would write into freed memory.
    ~Impl() {
        finishPending();
        if (icmp != INVALID_HANDLE_VALUE) IcmpCloseHandle(icmp);
        if (replyEvent) CloseHandle(replyEvent);
    }

    // The reply buffer belongs to the service until the request completes.
    void finishPending() {
        // The request itself expires after 400 ms (see send), so 2 seconds normally outlast it.
        if (pending && replyEvent) WaitForSingleObject(replyEvent, 2000);
        pending = false;
    }
};

SystemEchoClient::SystemEchoClient() : impl_(std::make_unique<Impl>()) {}
// Defaulted here and not in the header, because unique_ptr can delete Impl only where it is a
// complete type.
SystemEchoClient::~SystemEchoClient() = default;

bool SystemEchoClient::open() {
    if (impl_->icmp != INVALID_HANDLE_VALUE) return true;
    impl_->icmp = IcmpCreateFile();
    if (impl_->icmp == INVALID_HANDLE_VALUE) {
        impl_->error = "The ICMP echo service is not available (error " + std::to_string(GetLastError()) + ")";
        impl_->notAllowed = true;
        return false;
    }
    // Auto-reset and unsignalled at first: one successful wait uses the signal up.
    impl_->replyEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return true;
}

SystemEchoClient::SocketKind SystemEchoClient::socketKind() const {
    return impl_->icmp != INVALID_HANDLE_VALUE ? SocketKind::WindowsIcmp : SocketKind::None;
}

bool SystemEchoClient::send(std::string_view host, std::string_view data) {
    const auto address = parseIpv4Address(host);
    if (!address) {
        impl_->error = unusableAddress(host);
        return false;
    }
    if (!open()) return false;
    // Must come before the two assigns below, which may reallocate the memory the service still
    // writes to.
    impl_->finishPending();
    impl_->data.assign(data);
    // Room for the reply structure, the echoed data and some more: 32 bytes of data give the
    // structure's size plus 104.
    impl_->replyBuffer.assign(sizeof(ICMP_ECHO_REPLY) + impl_->data.size() + 8 + 64, 0);
    IPAddr destination;
    std::memcpy(&destination, address->data(), 4);  // network byte order, as the dotted form reads
    // Clears a signal left by a request that completed after finishPending gave up; receive would
    // take it for this one's end.
    ResetEvent(impl_->replyEvent);
    const DWORD count = IcmpSendEcho2(impl_->icmp, impl_->replyEvent, nullptr, nullptr, destination,
                                      impl_->data.data(), static_cast<WORD>(impl_->data.size()), nullptr,
                                      impl_->replyBuffer.data(), static_cast<DWORD>(impl_->replyBuffer.size()), 400);
    // A count of 0 with ERROR_IO_PENDING is the normal start of an asynchronous request, not a
    // failure.
    if (count == 0 && GetLastError() != ERROR_IO_PENDING) {
        impl_->error = "The echo request could not be sent (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    if (count != 0) SetEvent(impl_->replyEvent);  // answered at once
    impl_->pending = true;
    return true;
}

std::optional<std::size_t> SystemEchoClient::receive() {
    // A time-out of 0 only looks. A successful look also resets the event, so pending is cleared
    // with it.
    if (!impl_->pending || WaitForSingleObject(impl_->replyEvent, 0) != WAIT_OBJECT_0) return std::nullopt;
    impl_->pending = false;
    if (IcmpParseReplies(impl_->replyBuffer.data(), static_cast<DWORD>(impl_->replyBuffer.size())) == 0) {
        return std::nullopt;  // timed out or failed: the caller's wait runs out
    }
    const auto* reply = reinterpret_cast<const ICMP_ECHO_REPLY*>(impl_->replyBuffer.data());
    if (reply->Status != IP_SUCCESS) return std::nullopt;
    return static_cast<std::size_t>(reply->DataSize);
}

#else

namespace {

constexpr std::uint8_t Echo_Request = 8;
constexpr std::uint8_t Echo_Reply = 0;

// The ones' complement sum over big-endian 16-bit words, an odd last byte counting as a high byte.
// The packet's checksum field must be 0 meanwhile. Example: 08 00 00 00 12 34 00 00 sums to
// 0x1A34, and the result is its complement, 0xE5CB.
std::uint16_t internetChecksum(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    if (bytes.size() % 2 == 1) sum += static_cast<std::uint32_t>(bytes.back() << 8);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum & 0xFFFF);
}

std::uint16_t readBigEndian16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

}  // namespace

struct SystemEchoClient::Impl {
    int fd = -1;
    SocketKind kind = SocketKind::None;
    std::uint16_t identifier = 0;  // raw sockets only; a datagram socket's identifier is its port
    sockaddr_in target{};
    std::string data;
    bool waiting = false;
    std::string error;
    bool notAllowed = false;  // neither kind of ICMP socket is allowed to this user

    ~Impl() {
        if (fd >= 0) ::close(fd);
    }

    // Echo replies that arrived late for an earlier request are dropped, so a
    // stale reply is never taken for the answer to a new one.
    void drain() {
        std::array<std::uint8_t, 2048> buffer{};
        // An error other than "nothing there" does not end the loop, since a pending socket error
        // may stand before queued packets. The bound keeps a steady stream of packets from holding
        // up send for good.
        for (int i = 0; i < 1024; ++i) {
            if (::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            }
        }
    }

    // The ICMP message of a received packet, after the IP header a raw socket delivers.
    bool icmpPart(const std::uint8_t* packet, std::size_t size, const std::uint8_t*& icmp, std::size_t& icmpSize) const {
        if (kind == SocketKind::Raw) {
            if (size < 20 || (packet[0] >> 4) != 4) return false;
            // The low half of the first byte counts 32-bit words: 0x45 means version 4 and 5 * 4 =
            // 20 bytes, 0x46 means 24 with options.
            const std::size_t headerSize = static_cast<std::size_t>(packet[0] & 0x0F) * 4;
            if (headerSize < 20 || size < headerSize) return false;
            packet += headerSize;
            size -= headerSize;
        }
        icmp = packet;
        icmpSize = size;
        // The 8 bytes are the ICMP header; isOurReply reads them unchecked and subtracts 8 from
        // the size.
        return size >= 8;
    }

    // A raw socket also sees other programs' replies, hence the identifier check; for a datagram
    // socket the kernel does that sorting. The sequence number is 0 in every request, so the data
    // has to tell one request from another.
    bool isOurReply(const std::uint8_t* icmp, std::size_t size) const {
        if (icmp[0] != Echo_Reply || icmp[1] != 0) return false;
        if (kind == SocketKind::Raw && readBigEndian16(icmp + 4) != identifier) return false;
        if (readBigEndian16(icmp + 6) != 0) return false;
        return size - 8 == data.size() && std::memcmp(icmp + 8, data.data(), data.size()) == 0;
    }
};

SystemEchoClient::SystemEchoClient() : impl_(std::make_unique<Impl>()) {}
SystemEchoClient::~SystemEchoClient() = default;

bool SystemEchoClient::open() {
    if (impl_->fd >= 0) return true;
    // Tried first because it needs no privilege, only a group in the permitted range.
    impl_->fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (impl_->fd >= 0) {
        impl_->kind = SocketKind::Datagram;
        return true;
    }
    // Saved at once, as the next socket call may overwrite errno.
    const int datagramError = errno;
    impl_->fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (impl_->fd >= 0) {
        impl_->kind = SocketKind::Raw;
        // Only the low 16 bits fit the ICMP field: process 70000 gets 4464.
        impl_->identifier = static_cast<std::uint16_t>(::getpid() & 0xFFFF);
        return true;
    }
    const int rawError = errno;
    impl_->error = "ICMP echo is not allowed here: datagram socket: " + std::string(std::strerror(datagramError)) +
                   " (see net.ipv4.ping_group_range), raw socket: " + std::strerror(rawError);
    impl_->notAllowed = true;
    return false;
}

SystemEchoClient::SocketKind SystemEchoClient::socketKind() const {
    return impl_->kind;
}

bool SystemEchoClient::send(std::string_view host, std::string_view data) {
    const auto address = parseIpv4Address(host);
    if (!address) {
        impl_->error = unusableAddress(host);
        return false;
    }
    if (!open()) return false;
    impl_->drain();
    // Target and data are kept because receive matches incoming packets against them.
    impl_->target = sockaddr_in{};
    impl_->target.sin_family = AF_INET;
    std::memcpy(&impl_->target.sin_addr.s_addr, address->data(), 4);  // network byte order
    impl_->data.assign(data);

    std::vector<std::uint8_t> packet(8 + data.size(), 0);
    packet[0] = Echo_Request;
    // Still 0 for a datagram socket, where the kernel puts in its own identifier.
    packet[4] = static_cast<std::uint8_t>(impl_->identifier >> 8);
    packet[5] = static_cast<std::uint8_t>(impl_->identifier & 0xFF);
    // Sequence number 0: bytes 6 and 7 stay 0.
    std::memcpy(packet.data() + 8, data.data(), data.size());
    // Computed last, with all other fields filled in and bytes 2 and 3 still 0.
    const std::uint16_t checksum = internetChecksum(packet);
    packet[2] = static_cast<std::uint8_t>(checksum >> 8);
    packet[3] = static_cast<std::uint8_t>(checksum & 0xFF);

    ssize_t sent;
    do {
        sent = ::sendto(impl_->fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&impl_->target),
                        sizeof impl_->target);
    } while (sent < 0 && errno == EINTR);
    // The socket does not block, so a full send buffer ends here as well.
    if (sent < 0) {
        impl_->error = "The echo request to " + std::string(host) + " could not be sent: " + std::strerror(errno);
        return false;
    }
    impl_->waiting = true;
    return true;
}

std::optional<std::size_t> SystemEchoClient::receive() {
    if (!impl_->waiting) return std::nullopt;
    // Holds the largest IPv4 packet (65535 bytes), so no reply is cut short before its data is
    // compared.
    std::vector<std::uint8_t> buffer(65536);
    // Foreign packets are skipped within one call, until the answer turns up or the queue has no
    // more to give.
    for (;;) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t size = ::recvfrom(impl_->fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                        reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (size < 0) {
            if (errno == EINTR) continue;
            // Nothing more yet, or an error report (e.g. unreachable), which is no reply.
            return std::nullopt;
        }
        if (from.sin_addr.s_addr != impl_->target.sin_addr.s_addr) continue;
        const std::uint8_t* icmp = nullptr;
        std::size_t icmpSize = 0;
        if (!impl_->icmpPart(buffer.data(), static_cast<std::size_t>(size), icmp, icmpSize)) continue;
        if (!impl_->isOurReply(icmp, icmpSize)) continue;
        // A duplicate of the answer is no longer looked at; the next send drains it.
        impl_->waiting = false;
        return static_cast<std::size_t>(size);
    }
}

#endif

// The text of the latest failure; a later success does not clear it.
std::string SystemEchoClient::lastError() const {
    return impl_->error;
}

bool SystemEchoClient::notAllowed() const {
    return impl_->notAllowed;
}

}  // namespace raduvaviri
