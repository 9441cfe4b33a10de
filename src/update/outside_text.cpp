/*
 * Makes foreign bytes printable in one pass from left to right. outsideText turns each character
 * into a piece, either itself or a four-character escape, and utf8Length decides whether bytes
 * from 0x80 up form a character. The end of each piece is remembered, so that a cut never splits
 * one.
 */
#include "update/outside_text.h"

#include <vector>

namespace raduvaviri {

namespace {

// The length of the valid UTF-8 sequence at the start of text, or 0.
std::size_t utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned long minimum = 0;
    unsigned long value = 0;
    // Leads 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, value = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) return 0;
        value = value << 6 | (byte(i) & 0x3Fu);
    }
    // The length alone does not prove validity: E0 80 80 decodes to 0, below the minimum of 0x800
    // for three bytes, and is rejected.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string outsideText(std::string_view text, std::size_t limit) {
    static const char* const hex = "0123456789ABCDEF";
    constexpr std::string_view Cut = "...";
    std::string out;
    std::vector<std::size_t> ends;  // where each character or escape ends in out
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::string piece;
        std::size_t taken = 1;
        if (c >= 0x20 && c < 0x7F) {
            piece = static_cast<char>(c);
        } else if (const std::size_t n = c >= 0x80 ? utf8Length(text.substr(i)) : 0; n > 0) {
            piece = std::string(text.substr(i, n));
            taken = n;
        } else {
            // Only one byte is consumed, so the bytes after a broken lead are judged afresh.
            piece = std::string("\\x") + hex[c >> 4] + hex[c & 15];
        }
        if (out.size() + piece.size() > limit) {
            // Whole characters are taken back until the mark fits.
            while (!ends.empty() && ends.back() + Cut.size() > limit) ends.pop_back();
            out.resize(ends.empty() ? 0 : ends.back());
            return out += Cut;
        }
        out += piece;
        ends.push_back(out.size());
        i += taken;
    }
    return out;
}

}  // namespace raduvaviri
