#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace raduvaviri {

// The longest text from outside (a device's reason, a client's file name) that
// the updaters and the simulator pass on; longer texts are cut.
inline constexpr std::size_t Outside_Text_Limit = 300;

// Text that came from outside (a device, a TFTP peer, another program's
// document), fit to be printed, logged, stored in XML and shown: each control
// character (and DEL) and each byte that is no part of valid UTF-8 becomes
// "\xNN", and a text longer than limit bytes is cut at a character and ends in
// "...". Printable text, UTF-8 letters included, stays as it is.
std::string outsideText(std::string_view text, std::size_t limit = Outside_Text_Limit);

}  // namespace raduvaviri
