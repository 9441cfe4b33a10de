#pragma once

#include <cstddef>
#include <string>

namespace raduvaviri {

// The most bytes a document of the program (a project or settings document, a
// language file) may hold. Real ones stay far below it; the limit keeps a wrong
// or hostile file from exhausting memory.
inline constexpr std::size_t Max_Document_Bytes = 16u * 1024u * 1024u;

// The limit for messages, e.g. "16 MiB".
inline std::string documentLimitText() { return std::to_string(Max_Document_Bytes / (1024u * 1024u)) + " MiB"; }

}  // namespace raduvaviri
