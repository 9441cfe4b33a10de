/*
 * Builds a quoted JSON string byte by byte, escaping what JSON needs escaped.
 */
#include "model/json_text.h"

#include <cstdio>

namespace raduvaviri {

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // With a signed char, UTF-8 bytes from 0x80 up would be negative and count as control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace raduvaviri
