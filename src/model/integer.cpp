/*
 * Reads signed 32-bit integers from text in one pass over blanks, sign, prefix and digits, and
 * trims blanks for callers that need it. Refusal is an empty optional, which integerOr replaces
 * with the caller's fallback.
 */
#include "model/integer.h"

namespace raduvaviri {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::int32_t> parseInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    }
    // No digits left: an empty text, a lone "-" and a bare "$" or "0x" all end here.
    if (i >= text.size()) return std::nullopt;

    std::uint64_t value = 0;
    if (hex) {
        for (; i < text.size(); ++i) {
            const int d = hexDigit(text[i]);
            if (d < 0) return std::nullopt;
            value = value * 16 + static_cast<unsigned>(d);
            // Tested after each digit, so the 64-bit value cannot overflow however long the text
            // is, and leading zeros cost nothing.
            if (value > 0xFFFFFFFFull) return std::nullopt;
        }
        auto bits = static_cast<std::uint32_t>(value);
        // Unsigned subtraction wraps by definition: "-$1" becomes 0xFFFFFFFF, which reads as -1.
        if (negative) bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // The limit is one above the largest positive value so that "-2147483648" gets through;
        // the test after the loop refuses the same digits without a minus.
        if (value > 0x80000000ull) return std::nullopt;
    }
    if (!negative && value > 0x7FFFFFFFull) return std::nullopt;
    // Negated in 64 bits because 2147483648 does not fit a signed 32-bit integer.
    const auto signedValue = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    return static_cast<std::int32_t>(signedValue);
}

std::int32_t integerOr(std::string_view text, std::int32_t fallback) {
    return parseInteger(text).value_or(fallback);
}

// The result is a view into the caller's text and lives no longer than it. A text of blanks alone
// gives an empty view.
std::string_view trimBlanks(std::string_view text) {
    // Blanks and control characters: every byte up to and including the space.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

}  // namespace raduvaviri
