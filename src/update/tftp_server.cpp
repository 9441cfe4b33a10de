#include "update/tftp_server.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "update/outside_text.h"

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

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

// Packet types (RFC 1350, OACK from RFC 2347).
enum Opcode : std::uint16_t { Op_Rrq = 1, Op_Wrq = 2, Op_Data = 3, Op_Ack = 4, Op_Error = 5, Op_Oack = 6 };

// Error codes (RFC 1350, 8 from RFC 2347).
enum ErrorCode : std::uint16_t {
    Err_Undefined = 0,
    Err_Not_Found = 1,
    Err_Access = 2,
    Err_Disk_Full = 3,
    Err_Illegal = 4,
    Err_Unknown_Tid = 5,
};

// Used when the client asks for no blksize, or for one that is not taken.
constexpr int Default_Block_Size = 512;
// With Max_Block_Size, the range accepted for a requested blksize; open() also clamps the
// configured maximum into it, so a block size is never 0 where lastBlock() divides by it.
constexpr int Min_Block_Size = 8;
constexpr std::uint64_t Max_Accepted_Timeout_S = 5;
constexpr int Max_Block_Size = 65464;
// Longest single wait in the poll loop, and so roughly the longest delay before an idle server
// notices its stop flag.
constexpr int Poll_Ms = 100;

// --- Sockets -----------------------------------------------------------------

#ifdef _WIN32
using SocketHandle = SOCKET;
const SocketHandle No_Socket = INVALID_SOCKET;
void closeSocket(SocketHandle s) { ::closesocket(s); }
int socketError() { return ::WSAGetLastError(); }
using PollEntry = WSAPOLLFD;
int pollSockets(PollEntry* entries, unsigned count, int timeoutMs) { return ::WSAPoll(entries, count, timeoutMs); }
// Poll may report a datagram that is gone by the time it is read, for instance after a failed
// checksum. A blocking socket would then hang the only loop; a non-blocking one returns with
// nothing.
bool makeNonBlocking(SocketHandle s) {
    u_long on = 1;
    return ::ioctlsocket(s, FIONBIO, &on) == 0;
}
#else
using SocketHandle = int;
const SocketHandle No_Socket = -1;
void closeSocket(SocketHandle s) { ::close(s); }
int socketError() { return errno; }
using PollEntry = pollfd;
int pollSockets(PollEntry* entries, unsigned count, int timeoutMs) { return ::poll(entries, count, timeoutMs); }
bool makeNonBlocking(SocketHandle s) {
    // The current flags are read first so that O_NONBLOCK is added to them instead of replacing
    // them.
    const int flags = ::fcntl(s, F_GETFL, 0);
    return flags >= 0 && ::fcntl(s, F_SETFL, flags | O_NONBLOCK) == 0;
}
#endif

std::string socketErrorText(int error) { return std::system_category().message(error); }

// An address and port: where a request came from, or what a socket is bound to.
struct Endpoint {
    // Large enough for IPv4 and IPv6 alike; ss_family tells which of the two layouts the other
    // methods may read.
    sockaddr_storage address{};
    socklen_t length = 0;

    int family() const { return address.ss_family; }

    // In host byte order; 0 for an endpoint that has not been filled in.
    std::uint16_t port() const {
        if (family() == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
        if (family() == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
        return 0;
    }

    void setPort(std::uint16_t port) {
        if (family() == AF_INET) reinterpret_cast<sockaddr_in&>(address).sin_port = htons(port);
        if (family() == AF_INET6) reinterpret_cast<sockaddr_in6&>(address).sin6_port = htons(port);
    }

    // Compares family, port and address one by one, not the raw storage, whose padding and unused
    // bytes may differ for the same peer. The port counts: two programs on one host are two
    // clients.
    bool sameAs(const Endpoint& other) const {
        if (family() != other.family() || port() != other.port()) return false;
        if (family() == AF_INET) {
            return std::memcmp(&reinterpret_cast<const sockaddr_in&>(address).sin_addr,
                               &reinterpret_cast<const sockaddr_in&>(other.address).sin_addr, sizeof(in_addr)) == 0;
        }
        if (family() == AF_INET6) {
            return std::memcmp(&reinterpret_cast<const sockaddr_in6&>(address).sin6_addr,
                               &reinterpret_cast<const sockaddr_in6&>(other.address).sin6_addr, sizeof(in6_addr)) == 0;
        }
        return false;
    }

    std::string text() const {
        std::array<char, NI_MAXHOST> host{};
        if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host.data(),
                          static_cast<socklen_t>(host.size()), nullptr, 0, NI_NUMERICHOST) != 0) {
            return "?";
        }
        const std::string name = host.data();
        const std::string portText = std::to_string(port());
        return family() == AF_INET6 ? "[" + name + "]:" + portText : name + ":" + portText;
    }
};

std::optional<Endpoint> parseAddress(const std::string& text, std::uint16_t port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    // AI_NUMERICHOST keeps a host name from starting a DNS lookup, which could block; such text is
    // reported as an error instead.
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    addrinfo* found = nullptr;
    if (::getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || !found) {
        error = "\"" + text + "\" is not a numeric IP address";
        return std::nullopt;
    }
    Endpoint endpoint;
    const auto length = std::min(static_cast<std::size_t>(found->ai_addrlen), sizeof(endpoint.address));
    std::memcpy(&endpoint.address, found->ai_addr, length);
    endpoint.length = static_cast<socklen_t>(length);
    ::freeaddrinfo(found);
    // The lookup was made without a service, so the port has to be filled in here.
    endpoint.setPort(port);
    return endpoint;
}

// A UDP socket, closed with the object.
class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket() { close(); }
    // The source gives up its handle, so its destructor closes nothing. onRequest depends on this
    // when it moves a finished Transfer, socket included, into place.
    UdpSocket(UdpSocket&& other) noexcept : handle_(std::exchange(other.handle_, No_Socket)), local_(other.local_) {}
    UdpSocket& operator=(UdpSocket&& other) noexcept {
        if (this != &other) {
            close();
            handle_ = std::exchange(other.handle_, No_Socket);
            local_ = other.local_;
        }
        return *this;
    }

    // Closes whatever was open before, so the object can be bound again. On failure the socket is
    // left closed and error says which step failed.
    bool bind(const Endpoint& at, std::string& error) {
        close();
        handle_ = ::socket(at.family(), SOCK_DGRAM, IPPROTO_UDP);
        if (handle_ == No_Socket) {
            error = "cannot create a UDP socket: " + socketErrorText(socketError());
            return false;
        }
        if (::bind(handle_, reinterpret_cast<const sockaddr*>(&at.address), at.length) != 0) {
            error = "cannot bind " + at.text() + ": " + socketErrorText(socketError());
            close();
            return false;
        }
        if (!makeNonBlocking(handle_)) {
            error = "cannot make the socket of " + at.text() + " non-blocking: " + socketErrorText(socketError());
            close();
            return false;
        }
        // A bind to port 0 lets the system pick a port; asking the socket yields the real one. If
        // that fails, the requested address is kept.
        local_.length = sizeof(local_.address);
        if (::getsockname(handle_, reinterpret_cast<sockaddr*>(&local_.address), &local_.length) != 0) local_ = at;
        return true;
    }

    void close() {
        if (handle_ != No_Socket) closeSocket(handle_);
        handle_ = No_Socket;
    }

    bool isOpen() const { return handle_ != No_Socket; }
    SocketHandle handle() const { return handle_; }
    const Endpoint& local() const { return local_; }

    void sendTo(const Bytes& packet, const Endpoint& to) const {
        // A packet that does not go out counts as lost: the retransmission covers it.
        (void)::sendto(handle_, reinterpret_cast<const char*>(packet.data()), static_cast<int>(packet.size()), 0,
                       reinterpret_cast<const sockaddr*>(&to.address), to.length);
    }

    // One datagram, or nothing when none is waiting.
    std::optional<std::size_t> receive(Bytes& buffer, Endpoint& from) const {
        // recvfrom reads this as the room available and overwrites it with the real address
        // length, so it must be set before each call.
        from.length = sizeof(from.address);
        const auto n = ::recvfrom(handle_, reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()), 0,
                                  reinterpret_cast<sockaddr*>(&from.address), &from.length);
        // Nothing waiting, or (Windows) the report of an earlier packet that did not arrive.
        if (n < 0) return std::nullopt;
        // May be 0, since UDP allows empty datagrams; the callers check the size before they read
        // a field. The buffer keeps its own size, so bytes past this count are left over from
        // earlier packets.
        return static_cast<std::size_t>(n);
    }

private:
    SocketHandle handle_ = No_Socket;
    Endpoint local_;
};

// --- Packets -----------------------------------------------------------------

std::uint16_t readWord(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// Network byte order, high byte first: 0x0203 becomes 02 03.
void appendWord(Bytes& packet, std::uint16_t value) {
    packet.push_back(static_cast<std::uint8_t>(value >> 8));
    packet.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void appendText(Bytes& packet, const std::string& text) {
    packet.insert(packet.end(), text.begin(), text.end());
    packet.push_back(0);
}

// The text stops at its first NUL or after 400 bytes, whichever comes first, which keeps the error
// in one small datagram.
Bytes errorPacket(ErrorCode code, const std::string& message) {
    Bytes packet;
    appendWord(packet, Op_Error);
    appendWord(packet, code);
    // The message is NUL-terminated text; clients cut it at the first NUL anyway.
    std::string text = message.substr(0, std::min(message.find('\0'), std::size_t{400}));
    appendText(packet, text);
    return packet;
}

// Blocks are counted in 64 bits but sent in 16, so the number on the wire wraps: block 65536 goes
// out as 0 and 65537 as 1.
Bytes ackPacket(std::uint64_t block) {
    Bytes packet;
    appendWord(packet, Op_Ack);
    appendWord(packet, static_cast<std::uint16_t>(block & 0xFFFF));
    return packet;
}

// Blocks count from 1; block 0 would underflow the offset. With 1000 bytes and a block size of
// 512, block 1 carries bytes 0 to 511 and block 2 the remaining 488.
Bytes dataPacket(std::uint64_t block, const Bytes& file, std::size_t blockSize) {
    Bytes packet;
    appendWord(packet, Op_Data);
    appendWord(packet, static_cast<std::uint16_t>(block & 0xFFFF));
    const std::uint64_t start = (block - 1) * blockSize;
    const std::uint64_t end = std::min<std::uint64_t>(start + blockSize, file.size());
    // Past the end nothing is added, and the packet is just its 4-byte header: this is the empty
    // last block of a file whose size is a multiple of the block size.
    if (start < end) packet.insert(packet.end(), file.begin() + static_cast<std::ptrdiff_t>(start),
                                   file.begin() + static_cast<std::ptrdiff_t>(end));
    return packet;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The whole text must be decimal digits that fit 64 bits. Empty text, "+512", " 512" and "512x"
// yield nothing, and the option that carried them is then not taken.
std::optional<std::uint64_t> parseNumber(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

struct Request {
    Opcode opcode = Op_Rrq;
    std::string name;
    std::string mode;
    std::vector<std::pair<std::string, std::string>> options;  // names in lower case
};

// A read or write request: name, mode and option pairs, each NUL-terminated.
std::optional<Request> parseRequest(const Bytes& packet, std::size_t size, std::string& error) {
    // The packet must hold at least the 2 opcode bytes, which onRequest checks. The size argument
    // bounds the parsing, not packet.size(), because the shared receive buffer is larger than the
    // datagram.
    Request request;
    request.opcode = static_cast<Opcode>(readWord(packet.data()));
    std::vector<std::string> fields;
    std::size_t at = 2;
    // Each round takes one field and its NUL. "a.bin", "octet", "blksize", "1024" after the opcode
    // give four fields: name, mode and one option pair. The NUL is searched for only inside the
    // datagram, so the position never passes size.
    while (at < size) {
        const auto* begin = packet.data() + at;
        const auto* nul = static_cast<const std::uint8_t*>(std::memchr(begin, 0, size - at));
        if (!nul) {
            error = "a request field without its terminating NUL";
            return std::nullopt;
        }
        fields.emplace_back(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(nul - begin));
        at += fields.back().size() + 1;
    }
    if (fields.size() < 2 || fields[0].empty()) {
        error = "a request without a file name and a mode";
        return std::nullopt;
    }
    request.name = fields[0];
    // Mode and option names are compared without regard to case, so they are lowered once here;
    // option values stay as sent.
    request.mode = lowerCase(fields[1]);
    // A trailing odd field (an option without a value) is ignored.
    for (std::size_t i = 2; i + 1 < fields.size(); i += 2) request.options.emplace_back(lowerCase(fields[i]), fields[i + 1]);
    return request;
}

// --- Transfers ---------------------------------------------------------------

struct Transfer {
    enum class Kind { Read, Write };
    Kind kind = Kind::Read;
    // Each transfer has its own socket, whose port identifies it to the client, separate from the
    // port that takes requests.
    UdpSocket socket;
    // Address and port of the request; packets from elsewhere do not touch the transfer.
    Endpoint peer;
    std::string name;
    std::size_t blockSize = Default_Block_Size;
    int timeoutMs = 1000;
    int retries = 5;
    // Read: the block last sent (0 while the OACK waits for its ACK).
    // Write: the block last acknowledged (0 for the ACK or OACK of the request).
    std::uint64_t block = 0;
    Bytes bytes;  // read: the file; write: what has come so far
    // Kept whole so that a repeat is byte for byte the same, be it data, ACK, OACK or the final
    // error.
    Bytes lastPacket;
    int attempts = 0;  // repeats of the last packet
    Clock::time_point deadline;
    // The write has ended (stored or refused): the last packet is repeated
    // only when the client repeats its last block, until the deadline.
    bool dallying = false;

    std::string what() const { return (kind == Kind::Read ? "RRQ " : "WRQ ") + name + " from " + peer.text(); }

    // For reads only. A transfer ends with a block shorter than the block size, hence the + 1: at
    // 512, 1000 bytes need 2 blocks, 1024 bytes need 3 (the last one empty) and an empty file
    // needs 1.
    std::uint64_t lastBlock() const { return bytes.size() / blockSize + 1; }

    // For new packets only: it starts the repeat count and the deadline afresh. Repeats go
    // straight to socket.sendTo, otherwise the count would never reach the retry limit.
    void send(Bytes packet) {
        lastPacket = std::move(packet);
        socket.sendTo(lastPacket, peer);
        attempts = 0;
        deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    }
};

}  // namespace

struct TftpServer::Impl {
    TftpServerOptions options;
    // Not owned; it must stay alive as long as the server runs.
    DeviceStore* store = nullptr;
    UdpSocket requests;
    std::optional<Transfer> transfer;
    // Shared by both sockets, as each datagram is handled before the next is received. The 4 bytes
    // are the DATA header; the 64 spare ones let a block larger than the maximum show up as too
    // long instead of being cut to a valid length.
    Bytes buffer = Bytes(Max_Block_Size + 4 + 64);
#ifdef _WIN32
    bool winsockStarted = false;
#endif

    // A line may hold what a client sent (a file name, an error text).
    void log(const std::string& line) const {
        if (options.log) options.log(outsideText(line, 2 * Outside_Text_Limit));
    }

    // Every outcome is logged before the peer is answered: whoever has the
    // answer can rely on the log holding its line.
    void refuseRequest(const Endpoint& client, ErrorCode code, const std::string& message, const std::string& what) {
        log("refused " + what + ": " + message);
        requests.sendTo(errorPacket(code, message), client);
    }

    // Destroys the transfer and closes its socket, so references to it dangle afterwards: callers
    // return right away. An empty outcome logs nothing, for a write whose result was already
    // logged.
    void end(const std::string& outcome) {
        if (!outcome.empty()) log(transfer->what() + ": " + outcome);
        transfer.reset();
    }

    // Ends the transfer with an error packet to its peer, logged first.
    void endWithError(ErrorCode code, const std::string& message, const std::string& outcome) {
        const Bytes packet = errorPacket(code, message);
        const Endpoint peer = transfer->peer;
        UdpSocket& socket = transfer->socket;
        log(transfer->what() + ": " + outcome);
        socket.sendTo(packet, peer);
        transfer.reset();
    }

    void onRequest(std::size_t size, const Endpoint& client) {
        if (size < 2) return;
        const auto opcode = readWord(buffer.data());
        if (opcode != Op_Rrq && opcode != Op_Wrq) {
            if (opcode == Op_Error) return;  // never answer an error
            if (opcode == Op_Data || opcode == Op_Ack) {
                requests.sendTo(errorPacket(Err_Unknown_Tid, "Unknown transfer ID"), client);
            } else {
                refuseRequest(client, Err_Illegal, "Illegal TFTP operation " + std::to_string(opcode),
                              "a packet from " + client.text());
            }
            return;
        }
        std::string error;
        const auto request = parseRequest(buffer, size, error);
        if (!request) {
            refuseRequest(client, Err_Illegal, "Illegal TFTP request: " + error, "a request from " + client.text());
            return;
        }
        const std::string what = (opcode == Op_Rrq ? "RRQ " : "WRQ ") + request->name + " from " + client.text();
        if (transfer && !transfer->dallying) {
            // The client of the running transfer repeats its request: the transfer answers it.
            if (transfer->peer.sameAs(client)) return;
            refuseRequest(client, Err_Undefined, "busy: another transfer is running, try again later", what);
            return;
        }
        transfer.reset();

        std::string optionText;
        for (const auto& [name, value] : request->options) optionText += ", " + name + " " + value;
        log(what + " (" + request->mode + optionText + ")");

        if (request->mode == "netascii") {
            refuseRequest(client, Err_Undefined, "netascii mode is not supported, use octet (binary) mode", what);
            return;
        }
        if (request->mode != "octet") {
            refuseRequest(client, Err_Illegal, "unknown transfer mode \"" + request->mode + "\", use octet", what);
            return;
        }

        Transfer next;
        next.kind = opcode == Op_Rrq ? Transfer::Kind::Read : Transfer::Kind::Write;
        next.peer = client;
        next.name = request->name;
        next.timeoutMs = options.timeoutMs;
        next.retries = options.retries;

        // The options taken, in the order asked, each once (the first time it
        // is asked: a request that repeats one gets no longer answer for
        // it); tsize is answered below.
        std::vector<std::pair<std::string, std::string>> answer;
        std::optional<std::uint64_t> tsize;
        bool tsizeAsked = false;
        std::vector<std::string> seen;
        for (const auto& [name, value] : request->options) {
            if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
            seen.push_back(name);
            const auto number = parseNumber(value);
            if (name == "blksize" && number && *number >= Min_Block_Size && *number <= Max_Block_Size) {
                next.blockSize = static_cast<std::size_t>(std::min<std::uint64_t>(*number, options.maxBlockSize));
                answer.emplace_back(name, std::to_string(next.blockSize));
            } else if (name == "timeout" && number && *number >= 1 && *number <= Max_Accepted_Timeout_S) {
                // A longer wait is not taken (the option is left out of the
                // answer): one silent client would hold the only transfer for
                // minutes while everyone else is told "busy".
                next.timeoutMs = static_cast<int>(*number) * 1000;
                answer.emplace_back(name, value);
            } else if (name == "tsize" && number && !tsizeAsked) {
                tsizeAsked = true;
                tsize = *number;
                answer.emplace_back(name, value);
            }
        }

        if (next.kind == Transfer::Kind::Read) {
            std::string reason;
            auto file = store->load(request->name, reason);
            if (!file) {
                refuseRequest(client, Err_Not_Found, reason, what);
                return;
            }
            next.bytes = std::move(*file);
            for (auto& [name, value] : answer) {
                if (name == "tsize") value = std::to_string(next.bytes.size());
            }
        } else {
            if (auto refusal = store->acceptsWrite(request->name, std::nullopt)) {
                refuseRequest(client, Err_Access, *refusal, what);
                return;
            }
            if (tsize && *tsize > options.maxFileSize) {
                refuseRequest(client, Err_Disk_Full,
                              request->name + ": " + std::to_string(*tsize) + " bytes, at most " +
                                  std::to_string(options.maxFileSize),
                              what);
                return;
            }
            if (auto refusal = store->acceptsWrite(request->name, tsize)) {
                refuseRequest(client, Err_Undefined, *refusal, what);
                return;
            }
        }

        Endpoint local = requests.local();
        local.setPort(0);
        if (!next.socket.bind(local, error)) {
            refuseRequest(client, Err_Undefined, "the device cannot open a transfer port", what + " (" + error + ")");
            return;
        }
        transfer.emplace(std::move(next));
        if (!answer.empty()) {
            Bytes oack;
            appendWord(oack, Op_Oack);
            for (const auto& [name, value] : answer) {
                appendText(oack, name);
                appendText(oack, value);
            }
            transfer->send(std::move(oack));
        } else if (transfer->kind == Transfer::Kind::Read) {
            transfer->block = 1;
            transfer->send(dataPacket(1, transfer->bytes, transfer->blockSize));
        } else {
            transfer->send(ackPacket(0));
        }
    }

    void onTransferPacket(std::size_t size, const Endpoint& from) {
        Transfer& t = *transfer;
        if (!from.sameAs(t.peer)) {
            // Someone else's packet (RFC 1350: answer it, leave the transfer alone).
            t.socket.sendTo(errorPacket(Err_Unknown_Tid, "Unknown transfer ID"), from);
            return;
        }
        if (size < 4) return;
        const auto opcode = readWord(buffer.data());
        const auto number = readWord(buffer.data() + 2);
        if (opcode == Op_Error) {
            const auto textEnd = std::find(buffer.begin() + 4, buffer.begin() + static_cast<std::ptrdiff_t>(size), 0);
            end("the client ended the transfer: " + std::string(buffer.begin() + 4, textEnd));
            return;
        }
        if (t.kind == Transfer::Kind::Read && opcode == Op_Ack) {
            // Only the ACK of the block just sent moves on; a repeated ACK
            // of an earlier block is dropped, not answered with data.
            if (number != (t.block & 0xFFFF)) return;
            if (t.block == t.lastBlock()) {
                end("sent, " + std::to_string(t.bytes.size()) + " bytes");
                return;
            }
            ++t.block;
            t.send(dataPacket(t.block, t.bytes, t.blockSize));
            return;
        }
        if (t.kind == Transfer::Kind::Write && opcode == Op_Data) {
            const std::size_t length = size - 4;
            if (number == (t.block & 0xFFFF) && t.block > 0) {
                // The client did not get our answer to its last block.
                t.socket.sendTo(t.lastPacket, t.peer);
                return;
            }
            if (t.dallying || number != ((t.block + 1) & 0xFFFF)) return;
            if (length > t.blockSize) {
                endWithError(Err_Illegal,
                             "a block of " + std::to_string(length) + " bytes, more than the " +
                                 std::to_string(t.blockSize) + " agreed",
                             "refused, a block larger than the block size");
                return;
            }
            if (t.bytes.size() + length > options.maxFileSize) {
                const std::string reason =
                    t.name + ": more than " + std::to_string(options.maxFileSize) + " bytes";
                endWithError(Err_Disk_Full, reason, "refused: " + reason);
                return;
            }
            t.bytes.insert(t.bytes.end(), buffer.begin() + 4, buffer.begin() + 4 + static_cast<std::ptrdiff_t>(length));
            ++t.block;
            if (options.onWriteBlock) options.onWriteBlock(t.bytes.size());
            if (length == t.blockSize) {
                t.send(ackPacket(t.block));
                return;
            }
            finishWrite();
            return;
        }
        // An ACK during a write, data during a read, or anything else.
        endWithError(Err_Illegal, "Illegal TFTP operation " + std::to_string(opcode),
                     "ended, unexpected packet type " + std::to_string(opcode));
    }

    // The whole file has come: the device checks and keeps it, and the answer
    // to the last block says whether it did.
    void finishWrite() {
        Transfer& t = *transfer;
        const DeviceFile file{t.name, std::move(t.bytes)};
        t.bytes.clear();
        auto refusal = store->check(file);
        if (!refusal) refusal = store->store({file});
        if (refusal) {
            log(t.what() + ": refused after " + std::to_string(file.bytes.size()) + " bytes: " + *refusal);
            t.send(errorPacket(Err_Undefined, *refusal));
        } else {
            log(t.what() + ": stored, " + std::to_string(file.bytes.size()) + " bytes");
            t.send(ackPacket(t.block));
        }
        t.dallying = true;
    }

    void onTimeout() {
        Transfer& t = *transfer;
        if (t.dallying) {
            end("");
            return;
        }
        // With 5 retries of 1000 ms, a packet goes out once and then 5 more times, and the
        // transfer ends about 6 seconds after the first sending.
        if (t.attempts >= t.retries) {
            end("gave up, no answer after " + std::to_string(t.retries) + " repeats of " + std::to_string(t.timeoutMs) +
                " ms");
            return;
        }
        ++t.attempts;
        t.socket.sendTo(t.lastPacket, t.peer);
        t.deadline = Clock::now() + std::chrono::milliseconds(t.timeoutMs);
    }

    // Each pass waits, takes at most one datagram from each socket, then looks at the deadline.
    // The deadline comes last, so a packet that has just arrived can still renew it.
    void run(const std::atomic<bool>& stop) {
        while (!stop.load()) {
            int waitMs = Poll_Ms;
            if (transfer) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(transfer->deadline - Clock::now()).count();
                // Wakes up for the transfer's deadline if that is nearer than Poll_Ms; 0 for one
                // already past, as a negative wait would mean waiting without end.
                waitMs = static_cast<int>(std::clamp<long long>(left, 0, Poll_Ms));
            }
            std::array<PollEntry, 2> entries{};
            entries[0].fd = requests.handle();
            entries[0].events = POLLIN;
            unsigned count = 1;
            if (transfer) {
                entries[1].fd = transfer->socket.handle();
                entries[1].events = POLLIN;
                count = 2;
            }
            const int ready = pollSockets(entries.data(), count, waitMs);
            Endpoint from;
            // The transfer goes before the requests: onRequest may replace the transfer, and
            // entries[1] would then describe a socket already closed. It also lets a request in
            // the same pass use a slot that has just become free. POLLERR leads to a read as well,
            // which takes up the pending error.
            if (ready > 0 && transfer && (entries[1].revents & (POLLIN | POLLERR))) {
                if (auto size = transfer->socket.receive(buffer, from)) onTransferPacket(*size, from);
            }
            if (ready > 0 && (entries[0].revents & (POLLIN | POLLERR))) {
                if (auto size = requests.receive(buffer, from)) onRequest(*size, from);
            }
            if (transfer && Clock::now() >= transfer->deadline) onTimeout();
        }
        // An unfinished write is discarded here without reaching the store, as only finishWrite
        // hands a file over.
        if (transfer && !transfer->dallying) end("dropped, the server stops");
        transfer.reset();
    }
};

TftpServer::TftpServer() : impl_(std::make_unique<Impl>()) {}

// Both sockets are closed by hand because on Windows this must happen before WSACleanup, while the
// members of Impl are destroyed only after this body. Their own close() then finds nothing left to
// do.
TftpServer::~TftpServer() {
    impl_->transfer.reset();
    impl_->requests.close();
#ifdef _WIN32
    if (impl_->winsockStarted) ::WSACleanup();
#endif
}

bool TftpServer::open(const TftpServerOptions& options, DeviceStore& store, std::string& error) {
#ifdef _WIN32
    // Winsock has to run before the address is parsed. The flag keeps a repeated open() from
    // starting it twice, to match the single WSACleanup in the destructor.
    if (!impl_->winsockStarted) {
        WSADATA data;
        if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) {
            error = "cannot start Winsock";
            return false;
        }
        impl_->winsockStarted = true;
    }
#endif
    impl_->options = options;
    // Brings the options into a range the transfer code can rely on: a maxBlockSize of 0 becomes 8
    // and 100000 becomes 65464, a timeout is at least 1 ms, and negative retries become 0, which
    // means giving up at the first timeout.
    impl_->options.maxBlockSize = std::clamp(options.maxBlockSize, Min_Block_Size, Max_Block_Size);
    impl_->options.timeoutMs = std::max(options.timeoutMs, 1);
    impl_->options.retries = std::max(options.retries, 0);
    impl_->store = &store;
    const auto at = parseAddress(options.address, options.port, error);
    if (!at) return false;
    if (!impl_->requests.bind(*at, error)) return false;
    impl_->log("TFTP server on " + impl_->requests.local().text());
    return true;
}

// The port really bound, which matters when open() was given port 0; 0 before the first successful
// open().
std::uint16_t TftpServer::port() const { return impl_->requests.local().port(); }

// Blocks the caller until stop becomes true, so another thread or a callback has to set it;
// returns at once if the request socket is not open.
void TftpServer::run(const std::atomic<bool>& stop) {
    if (!impl_->requests.isOpen()) return;
    impl_->run(stop);
}

}  // namespace raduvaviri
