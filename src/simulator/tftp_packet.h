#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace raduvaviri::tftp {

using Bytes = std::vector<std::uint8_t>;
using Options = std::vector<std::pair<std::string, std::string>>;

// Packet types (RFC 1350, OACK from RFC 2347).
enum Opcode : std::uint16_t { Op_Rrq = 1, Op_Wrq = 2, Op_Data = 3, Op_Ack = 4, Op_Error = 5, Op_Oack = 6 };

// Error codes (RFC 1350).
enum ErrorCode : std::uint16_t {
    Err_Undefined = 0,
    Err_Not_Found = 1,
    Err_Access = 2,
    Err_Disk_Full = 3,
    Err_Illegal = 4,
    Err_Unknown_Tid = 5,
};

inline constexpr int Default_Block_Size = 512;
inline constexpr int Min_Block_Size = 8;    // the smallest blksize RFC 2348 allows
inline constexpr int Max_Block_Size = 65464;
// A client's timeout option above this is not taken: one silent client would
// otherwise hold the only transfer for minutes while everyone else is told "busy".
inline constexpr std::uint64_t Max_Accepted_Timeout_S = 5;
// The longest error message sent; the rest is cut.
inline constexpr std::size_t Max_Error_Text = 400;

// The 16-bit big-endian word at p.
std::uint16_t readWord(const std::uint8_t* p);

Bytes errorPacket(ErrorCode code, const std::string& message);
Bytes ackPacket(std::uint64_t block);
// DATA of block (counted from 1) of the file: its slice of blockSize bytes, the
// block number taken modulo 65536.
Bytes dataPacket(std::uint64_t block, const Bytes& file, std::size_t blockSize);
Bytes oackPacket(const Options& answer);

// A read or write request: name, mode and option pairs, each NUL-terminated.
struct Request {
    Opcode opcode = Op_Rrq;
    std::string name;
    std::string mode;  // in lower case
    Options options;   // names in lower case, in the order sent
};

// The request in the first size bytes of packet (its opcode RRQ or WRQ);
// nothing, with the reason, for a field without its NUL or a request without a
// name and a mode. A trailing option without a value is ignored.
std::optional<Request> parseRequest(const Bytes& packet, std::size_t size, std::string& error);

// What the server takes of a request's options.
struct Negotiated {
    std::size_t blockSize = Default_Block_Size;
    std::optional<int> timeoutMs;         // the client's own retransmission wait, when taken
    std::optional<std::uint64_t> tsize;  // the size the client announced (a write) or asks (a read)
    Options answer;                      // the OACK's options, in the order asked; empty: no OACK
};

// The options taken, in the order asked, each once (the first time it is
// asked: a request that repeats one gets no longer answer for it): blksize
// from Min_Block_Size to Max_Block_Size, granted up to maxBlockSize; timeout
// from 1 to Max_Accepted_Timeout_S seconds; tsize. Anything else is left out.
// For a read, answerReadSize puts the file's size into the tsize answer.
Negotiated negotiateOptions(const Options& asked, int maxBlockSize);
void answerReadSize(Negotiated& negotiated, std::uint64_t fileSize);

// The text of an ERROR packet of size bytes, up to its first NUL.
std::string errorText(const Bytes& packet, std::size_t size);

}  // namespace raduvaviri::tftp
