#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace raduvaviri {

// The one integer syntax of every document value and typed value: optional
// leading blanks, an optional sign, then decimal digits, or hexadecimal digits
// after "$", "0x" or "x" (x in either case). Anything else, trailing blanks
// included, is not a number. Decimal values must fit a signed 32-bit integer;
// hexadecimal values may use all 32 bits and are read as their bit pattern
// ("$FFFFFFFF" is -1), as the converter reads them.
std::optional<std::int32_t> parseInteger(std::string_view text);

// parseInteger, or the fallback when the text is not a number.
std::int32_t integerOr(std::string_view text, std::int32_t fallback);

// Leading and trailing blanks and control characters removed.
std::string_view trimBlanks(std::string_view text);

}  // namespace raduvaviri
