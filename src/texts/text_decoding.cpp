#include "texts/text_decoding.h"

#include <cstdint>

namespace raduvaviri {

namespace {

constexpr char32_t Replacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The number of ASCII bytes from pos on, copied as one block by the decoders.
std::size_t asciiRun(std::string_view bytes, std::size_t pos) {
    const char* begin = bytes.data() + pos;
    const char* end = bytes.data() + bytes.size();
    const char* p = begin;
    while (p != end && static_cast<unsigned char>(*p) < 0x80) ++p;
    return static_cast<std::size_t>(p - begin);
}

// 0x80 to 0x9F of Windows-1252; the five unassigned bytes keep their C1 code
// point, as Windows itself decodes them. 0xA0 to 0xFF equal their code point.
constexpr char16_t Windows_1252_High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::string decodeWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t ascii = asciiRun(bytes, i);
        out.append(bytes.substr(i, ascii));
        i += ascii;
        if (i >= bytes.size()) break;
        const auto b = static_cast<unsigned char>(bytes[i++]);
        if (b < 0xA0) {
            appendUtf8(out, Windows_1252_High[b - 0x80]);
        } else {
            appendUtf8(out, b);
        }
    }
    return out;
}

}  // namespace

Utf8Sequence utf8SequenceAt(std::string_view bytes, std::size_t i) {
    const std::size_t n = bytes.size();
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char b = at(i);
    if (b < 0x80) return {1, true};
    std::size_t length = 0;
    unsigned char low = 0x80;  // allowed range of the second byte
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) low = 0xA0;   // no overlong forms
        if (b == 0xED) high = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) low = 0x90;   // no overlong forms
        if (b == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    }
    if (length == 0) return {1, false};
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= n) return {k, false};
        const unsigned char c = at(i + k);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return {k, false};
    }
    return {length, true};
}

namespace {

// Copies well-formed UTF-8 and replaces each maximal ill-formed subpart
// (overlong forms, surrogates, values above U+10FFFF, cut sequences) by U+FFFD.
std::string decodeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t ascii = asciiRun(bytes, i);
        out.append(bytes.substr(i, ascii));
        i += ascii;
        if (i >= n) break;
        const Utf8Sequence sequence = utf8SequenceAt(bytes, i);
        if (sequence.wellFormed) {
            out.append(bytes.substr(i, sequence.length));
        } else {
            appendUtf8(out, Replacement);
        }
        i += sequence.length;
    }
    return out;
}

std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t k) -> char16_t {
        const auto b0 = static_cast<unsigned char>(bytes[2 * k]);
        const auto b1 = static_cast<unsigned char>(bytes[2 * k + 1]);
        return static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
    };
    for (std::size_t k = 0; k < units; ++k) {
        const char16_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (k + 1 < units) {
                const char16_t next = unit(k + 1);
                if (next >= 0xDC00 && next <= 0xDFFF) {
                    appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (next - 0xDC00));
                    ++k;
                    continue;
                }
            }
            appendUtf8(out, Replacement);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            appendUtf8(out, Replacement);
        } else {
            appendUtf8(out, u);
        }
    }
    if (bytes.size() % 2 != 0) appendUtf8(out, Replacement);  // a file cut inside a code unit
    return out;
}

bool startsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

bool isUtf8WithNonAscii(std::string_view bytes) {
    bool nonAscii = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        i += asciiRun(bytes, i);
        if (i >= bytes.size()) break;
        const Utf8Sequence sequence = utf8SequenceAt(bytes, i);
        if (!sequence.wellFormed) return false;
        nonAscii = true;
        i += sequence.length;
    }
    return nonAscii;
}

}  // namespace

std::string decodeTextBytes(std::string_view bytes) {
    if (startsWith(bytes, "\xEF\xBB\xBF")) return decodeUtf8(bytes.substr(3));
    if (startsWith(bytes, "\xFF\xFE")) return decodeUtf16(bytes.substr(2), false);
    if (startsWith(bytes, "\xFE\xFF")) return decodeUtf16(bytes.substr(2), true);
    // Today's editors save UTF-8 without a mark. Windows-1252 text almost never
    // happens to be valid UTF-8 once it holds a byte above 0x7F (a letter with
    // an accent would have to be followed by one of the punctuation bytes
    // 0x80 to 0xBF), so such bytes are taken as UTF-8; text in plain ASCII is
    // the same in both.
    if (isUtf8WithNonAscii(bytes)) return std::string(bytes);
    return decodeWindows1252(bytes);
}

}  // namespace raduvaviri
