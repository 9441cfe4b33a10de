/*
 * Compares published and local version texts by turning each into a plain integer, and builds the
 * query that asks for the published one. isNewerVersion trims the reply, rules out the replies
 * that name no version, and lets Conv_Version read both sides.
 */
#include "model/version.h"

#include "model/integer.h"

namespace raduvaviri {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string upperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

}  // namespace

int Conv_Version(std::string_view Ver_str) {
    const std::size_t blank = Ver_str.find(' ');
    const std::string_view number = trimBlanks(blank == std::string_view::npos ? Ver_str : Ver_str.substr(blank + 1));
    // Guarantees that index 4, the last one read below, exists.
    if (number.size() < 5) return -1;
    // The full stop at position 2 is skipped without being looked at.
    // A sign is allowed in front, as for any decimal integer.
    const bool negative = number[0] == '-';
    const bool signed_ = negative || number[0] == '+';
    const char digits[4] = {number[0], number[2], number[3], number[4]};
    // "VER. 2.003" leaves the digits 2, 0, 0, 3 and so 2003; characters after the fifth are
    // ignored.
    int value = 0;
    for (std::size_t i = signed_ ? 1 : 0; i < 4; ++i) {
        if (!isDigit(digits[i])) return -1;
        value = value * 10 + (digits[i] - '0');
    }
    return negative ? -value : value;
}

bool isNewerVersion(std::string_view reply, std::string_view localVersion) {
    const std::string_view trimmed = trimBlanks(reply);
    if (trimmed.empty() || upperAscii(trimmed) == "VER. 0.000") return false;
    const int local = Conv_Version(localVersion);
    const int published = Conv_Version(trimmed);
    // Without the test of local, an unreadable local version would count as -1 and any readable
    // release would seem newer.
    return local != -1 && published != -1 && published > local;
}

std::string versionQueryTarget(std::string_view swCode) {
    return "/home/download/GetversionSW.asp?nomesw=" + std::string(swCode);
}

}  // namespace raduvaviri
