#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace raduvaviri {

// The text of a file's bytes as UTF-8. A UTF-8, UTF-16 LE or UTF-16 BE
// byte-order mark selects that encoding (the mark itself is dropped). Bytes
// without a mark that are well-formed UTF-8 and hold at least one non-ASCII
// character are UTF-8, as today's editors save; all other bytes without a mark
// are Windows-1252, the code page older language files were written in on
// Western European systems. Every sequence that cannot be decoded (invalid
// UTF-8 after a mark, an unpaired surrogate, a lone last byte of UTF-16)
// becomes U+FFFD, so the result is always valid UTF-8.
std::string decodeTextBytes(std::string_view bytes);

// The UTF-8 sequence that starts at bytes[i] (i < bytes.size()): one
// well-formed character of length 1 to 4, or an ill-formed one (overlong
// form, surrogate, value above U+10FFFF, bad or cut continuation) whose
// length is that of its maximal ill-formed subpart, at least 1.
struct Utf8Sequence {
    std::size_t length;
    bool wellFormed;
};
Utf8Sequence utf8SequenceAt(std::string_view bytes, std::size_t i);

}  // namespace raduvaviri
