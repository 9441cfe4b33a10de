#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace raduvaviri {

// An IPv4 address in dotted decimal: four parts of decimal digits, each 0 to
// 255, leading zeros allowed and read as decimal ("192.168.002.205"). No names,
// no blanks, no other notations: nothing here ever asks a name server.
std::optional<std::array<std::uint8_t, 4>> parseIpv4Address(std::string_view text);

// The plain dotted decimal of four bytes, the first byte first, no leading zeros ("192.168.2.205").
std::string ipv4AddressText(const std::array<std::uint8_t, 4>& bytes);

}  // namespace raduvaviri
