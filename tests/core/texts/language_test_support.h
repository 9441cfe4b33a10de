/*
 * Helpers shared by the language tests: one builds UTF-16 file bytes, one checks that a text is
 * well-formed UTF-8, and one compares a whole TextTable with the built-in texts. They keep no
 * state. The functions are inline because several test sources include this header.
 */
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "texts/text_table.h"
#include "tests/support/temp_folder.h"

namespace raduvaviri::test {



// UTF-16 code units as bytes, with the byte-order mark in front.
inline std::string utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t u : text) {
        // U+00B6 splits into 00 and B6, and big endian writes them in that order.
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

inline bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    while (i < s.size()) {
        const unsigned char b = at(i);
        // Length 0 marks bytes that cannot start a character: 80 to BF, the overlong leads C0 and
        // C1, and F5 upwards.
        std::size_t len = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (std::size_t k = 1; k < len; ++k) {
            if ((at(i + k) & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (at(i + k) & 0x3F);
        }
        // Rejects overlong forms: E0 80 80 decodes to 0, below the 0x800 that three bytes require.
        // Surrogates and values above 0x10FFFF fail too.
        const char32_t minimum = len == 1 ? 0 : len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// Every entry holds its built-in text, except the ones listed with their text.
inline void expectBuiltInExcept(const TextTable& table, const std::map<int, std::string>& changed) {
    // EXPECT_EQ does not stop the loop, so one run reports each wrong index.
    for (int i = 0; i < TextTable::Table_Size; ++i) {
        const auto it = changed.find(i);
        const std::string& expected = it == changed.end() ? builtInText(i) : it->second;
        EXPECT_EQ(table.text(i), expected) << "index " << i;
    }
}

}  // namespace raduvaviri::test
