#include "simulator/tftp_packet.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

namespace raduvaviri::tftp {

namespace {

void appendWord(Bytes& packet, std::uint16_t value) {
    packet.push_back(static_cast<std::uint8_t>(value >> 8));
    packet.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void appendText(Bytes& packet, const std::string& text) {
    packet.insert(packet.end(), text.begin(), text.end());
    packet.push_back(0);
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::optional<std::uint64_t> parseNumber(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::uint16_t readWord(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

Bytes errorPacket(ErrorCode code, const std::string& message) {
    Bytes packet;
    appendWord(packet, Op_Error);
    appendWord(packet, code);
    // The message is NUL-terminated text; clients cut it at the first NUL anyway.
    appendText(packet, message.substr(0, std::min(message.find('\0'), Max_Error_Text)));
    return packet;
}

Bytes ackPacket(std::uint64_t block) {
    Bytes packet;
    appendWord(packet, Op_Ack);
    appendWord(packet, static_cast<std::uint16_t>(block & 0xFFFF));
    return packet;
}

Bytes dataPacket(std::uint64_t block, const Bytes& file, std::size_t blockSize) {
    Bytes packet;
    appendWord(packet, Op_Data);
    appendWord(packet, static_cast<std::uint16_t>(block & 0xFFFF));
    const std::uint64_t start = (block - 1) * blockSize;
    const std::uint64_t end = std::min<std::uint64_t>(start + blockSize, file.size());
    if (start < end) {
        packet.insert(packet.end(), file.begin() + static_cast<std::ptrdiff_t>(start),
                      file.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return packet;
}

Bytes oackPacket(const Options& answer) {
    Bytes packet;
    appendWord(packet, Op_Oack);
    for (const auto& [name, value] : answer) {
        appendText(packet, name);
        appendText(packet, value);
    }
    return packet;
}

std::optional<Request> parseRequest(const Bytes& packet, std::size_t size, std::string& error) {
    size = std::min(size, packet.size());
    if (size < 2) {
        error = "a request without its opcode";
        return std::nullopt;
    }
    Request request;
    request.opcode = static_cast<Opcode>(readWord(packet.data()));
    std::vector<std::string> fields;
    std::size_t at = 2;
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
    request.mode = lowerCase(fields[1]);
    for (std::size_t i = 2; i + 1 < fields.size(); i += 2) request.options.emplace_back(lowerCase(fields[i]), fields[i + 1]);
    return request;
}

Negotiated negotiateOptions(const Options& asked, int maxBlockSize) {
    Negotiated result;
    std::vector<std::string> seen;
    for (const auto& [name, value] : asked) {
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        const auto number = parseNumber(value);
        if (name == "blksize" && number && *number >= Min_Block_Size && *number <= Max_Block_Size) {
            result.blockSize = static_cast<std::size_t>(std::min<std::uint64_t>(*number, static_cast<std::uint64_t>(maxBlockSize)));
            result.answer.emplace_back(name, std::to_string(result.blockSize));
        } else if (name == "timeout" && number && *number >= 1 && *number <= Max_Accepted_Timeout_S) {
            result.timeoutMs = static_cast<int>(*number) * 1000;
            result.answer.emplace_back(name, value);
        } else if (name == "tsize" && number) {
            result.tsize = *number;
            result.answer.emplace_back(name, value);
        }
    }
    return result;
}

void answerReadSize(Negotiated& negotiated, std::uint64_t fileSize) {
    for (auto& [name, value] : negotiated.answer) {
        if (name == "tsize") value = std::to_string(fileSize);
    }
}

std::string errorText(const Bytes& packet, std::size_t size) {
    size = std::min(size, packet.size());
    if (size <= 4) return {};
    const auto end = std::find(packet.begin() + 4, packet.begin() + static_cast<std::ptrdiff_t>(size), 0);
    return std::string(packet.begin() + 4, end);
}

}  // namespace raduvaviri::tftp
