/*
 * Formats a double through std::to_chars, so the decimal point ignores the locale.
 */
#include "can/number_text.h"

#include <charconv>

namespace raduvaviri::can {

std::string numberText(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace raduvaviri::can
