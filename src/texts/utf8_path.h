#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace raduvaviri {

// A std::filesystem path from UTF-8 text (a document's, a command line's, a
// language name), and the UTF-8 text of a path, for messages and documents.
// The one conversion between the two the program makes.
std::filesystem::path pathFromUtf8(std::string_view text);
std::string pathText(const std::filesystem::path& path);

}  // namespace raduvaviri
