/*
 * Converts between dotted decimal text and four address bytes, reading strictly from left to right
 * and accepting only a text used up to its last character.
 */
#include "model/ipv4_address.h"

namespace raduvaviri {

std::optional<std::array<std::uint8_t, 4>> parseIpv4Address(std::string_view text) {
    std::array<std::uint8_t, 4> bytes{};
    std::size_t position = 0;
    for (std::size_t part = 0; part < 4; ++part) {
        if (part > 0) {
            if (position >= text.size() || text[position] != '.') return std::nullopt;
            ++position;
        }
        unsigned value = 0;
        std::size_t digits = 0;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
            value = value * 10 + static_cast<unsigned>(text[position] - '0');
            // Checked at each digit, so value stays below 2560 and a long run of digits cannot
            // overflow it.
            if (value > 255) return std::nullopt;
            ++position;
            ++digits;
        }
        // Refuses an empty part, as in "1..2.3".
        if (digits == 0) return std::nullopt;
        bytes[part] = static_cast<std::uint8_t>(value);
    }
    // Anything after the fourth part, such as a trailing blank or ".5", makes the whole text
    // invalid.
    if (position != text.size()) return std::nullopt;
    return bytes;
}

std::string ipv4AddressText(const std::array<std::uint8_t, 4>& bytes) {
    std::string text;
    for (const std::uint8_t part : bytes) {
        // The text is empty only before the first part, so no dot leads.
        if (!text.empty()) text += '.';
        text += std::to_string(part);
    }
    return text;
}

}  // namespace raduvaviri
