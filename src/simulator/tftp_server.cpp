#include "simulator/tftp_server.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "platform/udp_socket.h"
#include "simulator/tftp_packet.h"
#include "update/outside_text.h"

namespace raduvaviri {

using namespace tftp;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Poll_Ms = 100;

// One transfer: its own socket and peer, and where it stands.
struct Transfer {
    enum class Kind { Read, Write };
    Kind kind = Kind::Read;
    UdpSocket socket;
    UdpEndpoint peer;
    std::string name;
    std::size_t blockSize = Default_Block_Size;
    int timeoutMs = 1000;
    int retries = 5;
    // Read: the block last sent (0 while the OACK waits for its ACK).
    // Write: the block last acknowledged (0 for the ACK or OACK of the request).
    std::uint64_t block = 0;
    Bytes bytes;  // read: the file; write: what has come so far
    Bytes lastPacket;
    int attempts = 0;  // repeats of the last packet
    Clock::time_point deadline;
    // The write has ended (stored or refused): the last packet is repeated
    // only when the client repeats its last block, until the deadline.
    bool dallying = false;

    std::string what() const { return (kind == Kind::Read ? "RRQ " : "WRQ ") + name + " from " + peer.text(); }

    std::uint64_t lastBlock() const { return bytes.size() / blockSize + 1; }

    void send(Bytes packet) {
        lastPacket = std::move(packet);
        socket.sendTo(lastPacket, peer);
        attempts = 0;
        deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    }
};

std::string requestText(const Request& request, const UdpEndpoint& client) {
    return (request.opcode == Op_Rrq ? "RRQ " : "WRQ ") + request.name + " from " + client.text();
}

}  // namespace

struct TftpServer::Impl {
    SocketLibrary sockets;
    TftpServerOptions options;
    DeviceStore* store = nullptr;
    UdpSocket requests;
    std::optional<Transfer> transfer;
    Bytes buffer = Bytes(Max_Block_Size + 4 + 64);

    // A line may hold what a client sent (a file name, an error text).
    void log(const std::string& line) const {
        if (options.log) options.log(outsideText(line, 2 * Outside_Text_Limit));
    }

    // Every outcome is logged before the peer is answered: whoever has the
    // answer can rely on the log holding its line.
    void refuseRequest(const UdpEndpoint& client, ErrorCode code, const std::string& message, const std::string& what) {
        log("refused " + what + ": " + message);
        requests.sendTo(errorPacket(code, message), client);
    }

    void end(const std::string& outcome) {
        if (!outcome.empty()) log(transfer->what() + ": " + outcome);
        transfer.reset();
    }

    // Ends the transfer with an error packet to its peer, logged first.
    void endWithError(ErrorCode code, const std::string& message, const std::string& outcome) {
        const Bytes packet = errorPacket(code, message);
        const UdpEndpoint peer = transfer->peer;
        UdpSocket& socket = transfer->socket;
        log(transfer->what() + ": " + outcome);
        socket.sendTo(packet, peer);
        transfer.reset();
    }

    // A packet on the request port: a new transfer begins, or the client is told why not.
    void onRequest(std::size_t size, const UdpEndpoint& client) {
        if (size < 2) return;
        const auto opcode = readWord(buffer.data());
        if (opcode != Op_Rrq && opcode != Op_Wrq) {
            answerNonRequest(opcode, client);
            return;
        }
        std::string error;
        const auto request = parseRequest(buffer, size, error);
        if (!request) {
            refuseRequest(client, Err_Illegal, "Illegal TFTP request: " + error, "a request from " + client.text());
            return;
        }
        const std::string what = requestText(*request, client);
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
        if (!modeTaken(request->mode, client, what)) return;

        Transfer next;
        next.kind = opcode == Op_Rrq ? Transfer::Kind::Read : Transfer::Kind::Write;
        next.peer = client;
        next.name = request->name;
        next.retries = options.retries;
        Negotiated negotiated = negotiateOptions(request->options, options.maxBlockSize);
        next.blockSize = negotiated.blockSize;
        next.timeoutMs = negotiated.timeoutMs.value_or(options.timeoutMs);

        const bool accepted = next.kind == Transfer::Kind::Read ? prepareRead(next, negotiated, client, what)
                                                                : prepareWrite(next, negotiated, client, what);
        if (accepted) begin(std::move(next), negotiated, client, what);
    }

    // DATA or ACK on the request port belong to no transfer; an ERROR is never answered.
    void answerNonRequest(std::uint16_t opcode, const UdpEndpoint& client) {
        if (opcode == Op_Error) return;
        if (opcode == Op_Data || opcode == Op_Ack) {
            requests.sendTo(errorPacket(Err_Unknown_Tid, "Unknown transfer ID"), client);
            return;
        }
        refuseRequest(client, Err_Illegal, "Illegal TFTP operation " + std::to_string(opcode),
                      "a packet from " + client.text());
    }

    bool modeTaken(const std::string& mode, const UdpEndpoint& client, const std::string& what) {
        if (mode == "netascii") {
            refuseRequest(client, Err_Undefined, "netascii mode is not supported, use octet (binary) mode", what);
            return false;
        }
        if (mode != "octet") {
            refuseRequest(client, Err_Illegal, "unknown transfer mode \"" + mode + "\", use octet", what);
            return false;
        }
        return true;
    }

    // A read is served from the store; the tsize answer says the file's size.
    bool prepareRead(Transfer& next, Negotiated& negotiated, const UdpEndpoint& client, const std::string& what) {
        std::string reason;
        auto file = store->load(next.name, reason);
        if (!file) {
            refuseRequest(client, Err_Not_Found, reason, what);
            return false;
        }
        next.bytes = std::move(*file);
        answerReadSize(negotiated, next.bytes.size());
        return true;
    }

    // A write the store does not take, or one announced larger than the limit, is refused before any data.
    bool prepareWrite(const Transfer& next, const Negotiated& negotiated, const UdpEndpoint& client,
                      const std::string& what) {
        if (auto refusal = store->acceptsWrite(next.name, std::nullopt)) {
            refuseRequest(client, Err_Access, *refusal, what);
            return false;
        }
        if (negotiated.tsize && *negotiated.tsize > options.maxFileSize) {
            refuseRequest(client, Err_Disk_Full,
                          next.name + ": " + std::to_string(*negotiated.tsize) + " bytes, at most " +
                              std::to_string(options.maxFileSize),
                          what);
            return false;
        }
        if (auto refusal = store->acceptsWrite(next.name, negotiated.tsize)) {
            refuseRequest(client, Err_Undefined, *refusal, what);
            return false;
        }
        return true;
    }

    // The transfer gets a port of its own and sends its first packet: the
    // OACK, or without options the first DATA (read) or ACK 0 (write).
    void begin(Transfer next, const Negotiated& negotiated, const UdpEndpoint& client, const std::string& what) {
        UdpEndpoint local = requests.local();
        local.setPort(0);
        std::string error;
        if (!next.socket.bind(local, error)) {
            refuseRequest(client, Err_Undefined, "the device cannot open a transfer port", what + " (" + error + ")");
            return;
        }
        transfer.emplace(std::move(next));
        if (!negotiated.answer.empty()) {
            transfer->send(oackPacket(negotiated.answer));
        } else if (transfer->kind == Transfer::Kind::Read) {
            transfer->block = 1;
            transfer->send(dataPacket(1, transfer->bytes, transfer->blockSize));
        } else {
            transfer->send(ackPacket(0));
        }
    }

    void onTransferPacket(std::size_t size, const UdpEndpoint& from) {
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
            end("the client ended the transfer: " + errorText(buffer, size));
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
        if (t.attempts >= t.retries) {
            end("gave up, no answer after " + std::to_string(t.retries) + " repeats of " + std::to_string(t.timeoutMs) +
                " ms");
            return;
        }
        ++t.attempts;
        t.socket.sendTo(t.lastPacket, t.peer);
        t.deadline = Clock::now() + std::chrono::milliseconds(t.timeoutMs);
    }

    void run(const std::atomic<bool>& stop) {
        std::vector<bool> readable;
        while (!stop.load()) {
            int waitMs = Poll_Ms;
            if (transfer) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(transfer->deadline - Clock::now()).count();
                waitMs = static_cast<int>(std::clamp<long long>(left, 0, Poll_Ms));
            }
            UdpSocket::waitReadable({&requests, transfer ? &transfer->socket : nullptr}, waitMs, readable);
            UdpEndpoint from;
            if (readable[1] && transfer) {
                if (auto size = transfer->socket.receive(buffer, from)) onTransferPacket(*size, from);
            }
            if (readable[0]) {
                if (auto size = requests.receive(buffer, from)) onRequest(*size, from);
            }
            if (transfer && Clock::now() >= transfer->deadline) onTimeout();
        }
        if (transfer && !transfer->dallying) end("dropped, the server stops");
        transfer.reset();
    }
};

TftpServer::TftpServer() : impl_(std::make_unique<Impl>()) {}

TftpServer::~TftpServer() {
    impl_->transfer.reset();
    impl_->requests.close();
}

bool TftpServer::open(const TftpServerOptions& options, DeviceStore& store, std::string& error) {
    if (!impl_->sockets.started()) {
        error = "cannot start Winsock";
        return false;
    }
    impl_->options = options;
    impl_->options.maxBlockSize = std::clamp(options.maxBlockSize, Min_Block_Size, Max_Block_Size);
    impl_->options.timeoutMs = std::max(options.timeoutMs, 1);
    impl_->options.retries = std::max(options.retries, 0);
    impl_->store = &store;
    const auto at = UdpEndpoint::parse(options.address, options.port, error);
    if (!at) return false;
    if (!impl_->requests.bind(*at, error)) return false;
    impl_->log("TFTP server on " + impl_->requests.local().text());
    return true;
}

std::uint16_t TftpServer::port() const { return impl_->requests.local().port(); }

void TftpServer::run(const std::atomic<bool>& stop) {
    if (!impl_->requests.isOpen()) return;
    impl_->run(stop);
}

}  // namespace raduvaviri
