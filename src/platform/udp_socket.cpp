#include "platform/udp_socket.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace raduvaviri {

namespace {

#ifdef _WIN32
using SocketHandle = SOCKET;
SocketHandle native(std::intptr_t handle) { return static_cast<SOCKET>(handle); }
void closeSocket(SocketHandle s) { ::closesocket(s); }
int socketError() { return ::WSAGetLastError(); }
using PollEntry = WSAPOLLFD;
int pollSockets(PollEntry* entries, unsigned count, int timeoutMs) { return ::WSAPoll(entries, count, timeoutMs); }
bool makeNonBlocking(SocketHandle s) {
    u_long on = 1;
    return ::ioctlsocket(s, FIONBIO, &on) == 0;
}
#else
using SocketHandle = int;
SocketHandle native(std::intptr_t handle) { return static_cast<int>(handle); }
void closeSocket(SocketHandle s) { ::close(s); }
int socketError() { return errno; }
using PollEntry = pollfd;
int pollSockets(PollEntry* entries, unsigned count, int timeoutMs) { return ::poll(entries, count, timeoutMs); }
bool makeNonBlocking(SocketHandle s) {
    const int flags = ::fcntl(s, F_GETFL, 0);
    return flags >= 0 && ::fcntl(s, F_SETFL, flags | O_NONBLOCK) == 0;
}
#endif

constexpr std::intptr_t No_Socket = -1;

static_assert(sizeof(sockaddr_storage) <= 128, "a socket address fits an endpoint");

std::string socketErrorText(int error) { return std::system_category().message(error); }

}  // namespace

// --- Endpoints ----------------------------------------------------------------

int UdpEndpoint::family() const { return reinterpret_cast<const sockaddr_storage*>(address_)->ss_family; }

std::uint16_t UdpEndpoint::port() const {
    if (family() == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(address_)->sin_port);
    if (family() == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(address_)->sin6_port);
    return 0;
}

void UdpEndpoint::setPort(std::uint16_t port) {
    if (family() == AF_INET) reinterpret_cast<sockaddr_in*>(address_)->sin_port = htons(port);
    if (family() == AF_INET6) reinterpret_cast<sockaddr_in6*>(address_)->sin6_port = htons(port);
}

bool UdpEndpoint::sameAs(const UdpEndpoint& other) const {
    if (family() != other.family() || port() != other.port()) return false;
    if (family() == AF_INET) {
        return std::memcmp(&reinterpret_cast<const sockaddr_in*>(address_)->sin_addr,
                           &reinterpret_cast<const sockaddr_in*>(other.address_)->sin_addr, sizeof(in_addr)) == 0;
    }
    if (family() == AF_INET6) {
        return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(address_)->sin6_addr,
                           &reinterpret_cast<const sockaddr_in6*>(other.address_)->sin6_addr, sizeof(in6_addr)) == 0;
    }
    return false;
}

std::string UdpEndpoint::text() const {
    std::array<char, NI_MAXHOST> host{};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(address_), static_cast<socklen_t>(length_), host.data(),
                      static_cast<socklen_t>(host.size()), nullptr, 0, NI_NUMERICHOST) != 0) {
        return "?";
    }
    const std::string name = host.data();
    const std::string portText = std::to_string(port());
    return family() == AF_INET6 ? "[" + name + "]:" + portText : name + ":" + portText;
}

std::optional<UdpEndpoint> UdpEndpoint::parse(const std::string& text, std::uint16_t port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    addrinfo* found = nullptr;
    if (::getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || !found) {
        error = "\"" + text + "\" is not a numeric IP address";
        return std::nullopt;
    }
    UdpEndpoint endpoint;
    const auto length = std::min(static_cast<std::size_t>(found->ai_addrlen), sizeof(endpoint.address_));
    std::memcpy(endpoint.address_, found->ai_addr, length);
    endpoint.length_ = static_cast<unsigned>(length);
    ::freeaddrinfo(found);
    endpoint.setPort(port);
    return endpoint;
}

// --- Sockets --------------------------------------------------------------------

UdpSocket::~UdpSocket() { close(); }

UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : handle_(std::exchange(other.handle_, No_Socket)), local_(other.local_) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, No_Socket);
        local_ = other.local_;
    }
    return *this;
}

UdpSocket UdpSocket::adopt(std::intptr_t handle) {
    UdpSocket socket;
    socket.handle_ = handle;
    if (socket.isOpen()) {
        auto length = static_cast<socklen_t>(sizeof(socket.local_.address_));
        if (::getsockname(native(handle), reinterpret_cast<sockaddr*>(socket.local_.address_), &length) == 0)
            socket.local_.length_ = static_cast<unsigned>(length);
    }
    return socket;
}

bool UdpSocket::bind(const UdpEndpoint& at, std::string& error) {
    close();
    const SocketHandle s = ::socket(at.family(), SOCK_DGRAM, IPPROTO_UDP);
    handle_ = static_cast<std::intptr_t>(s);
    if (!isOpen()) {
        handle_ = No_Socket;
        error = "cannot create a UDP socket: " + socketErrorText(socketError());
        return false;
    }
    if (::bind(s, reinterpret_cast<const sockaddr*>(at.address_), static_cast<socklen_t>(at.length_)) != 0) {
        error = "cannot bind " + at.text() + ": " + socketErrorText(socketError());
        close();
        return false;
    }
    if (!makeNonBlocking(s)) {
        error = "cannot make the socket of " + at.text() + " non-blocking: " + socketErrorText(socketError());
        close();
        return false;
    }
    auto length = static_cast<socklen_t>(sizeof(local_.address_));
    if (::getsockname(s, reinterpret_cast<sockaddr*>(local_.address_), &length) == 0) {
        local_.length_ = static_cast<unsigned>(length);
    } else {
        local_ = at;
    }
    return true;
}

void UdpSocket::close() {
    if (isOpen()) closeSocket(native(handle_));
    handle_ = No_Socket;
}

bool UdpSocket::isOpen() const {
#ifdef _WIN32
    return native(handle_) != INVALID_SOCKET;
#else
    return handle_ >= 0;
#endif
}

void UdpSocket::sendTo(const std::vector<std::uint8_t>& packet, const UdpEndpoint& to) const {
    (void)::sendto(native(handle_), reinterpret_cast<const char*>(packet.data()), static_cast<int>(packet.size()), 0,
                   reinterpret_cast<const sockaddr*>(to.address_), static_cast<socklen_t>(to.length_));
}

std::optional<std::size_t> UdpSocket::receive(std::vector<std::uint8_t>& buffer, UdpEndpoint& from) const {
    auto length = static_cast<socklen_t>(sizeof(from.address_));
    const auto n = ::recvfrom(native(handle_), reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()),
                              0, reinterpret_cast<sockaddr*>(from.address_), &length);
    // Nothing waiting, or (Windows) the report of an earlier packet that did not arrive.
    if (n < 0) return std::nullopt;
    from.length_ = static_cast<unsigned>(length);
    return static_cast<std::size_t>(n);
}

void UdpSocket::waitReadable(const std::vector<const UdpSocket*>& sockets, int timeoutMs, std::vector<bool>& readable) {
    std::array<PollEntry, 8> entries{};
    std::array<std::size_t, 8> which{};
    unsigned count = 0;
    readable.assign(sockets.size(), false);
    for (std::size_t i = 0; i < sockets.size() && count < entries.size(); ++i) {
        if (!sockets[i] || !sockets[i]->isOpen()) continue;
        entries[count].fd = native(sockets[i]->handle_);
        entries[count].events = POLLIN;
        which[count] = i;
        ++count;
    }
    if (count == 0) return;
    if (pollSockets(entries.data(), count, timeoutMs) <= 0) return;
    for (unsigned e = 0; e < count; ++e) {
        if (entries[e].revents & (POLLIN | POLLERR)) readable[which[e]] = true;
    }
}

// --- The socket library -------------------------------------------------------------

SocketLibrary::SocketLibrary() {
#ifdef _WIN32
    WSADATA data;
    started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
#else
    started_ = true;
#endif
}

SocketLibrary::~SocketLibrary() {
#ifdef _WIN32
    if (started_) ::WSACleanup();
#endif
}

}  // namespace raduvaviri
