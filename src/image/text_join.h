#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace raduvaviri {

// The parts appended in order. Composing texts by appending avoids GCC 12's
// false -Wrestrict warnings on "literal" + std::string temporaries.
template <class... Parts>
std::string join(const Parts&... parts) {
    std::string out;
    (out.append(std::string_view(parts)), ...);
    return out;
}

// value in hexadecimal with "0x" in front, upper-case digits: 0x181.
inline std::string hexText(std::uint32_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return "0x" + out;
}

}  // namespace raduvaviri
