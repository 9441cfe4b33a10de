#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace raduvaviri {

// The reasons a build stops, each naming the document and, where it applies,
// the row (1 = the root's first row element) and the attribute or element.
std::string missingAttributeMessage(const std::filesystem::path& document, int row, const char* attribute);
std::string notIntegerAttributeMessage(const std::filesystem::path& document, int row, const char* attribute,
                                       const char* text);
std::string missingElementMessage(const std::filesystem::path& document, const char* element);
// text: the element's text, or nothing when its content is not a single piece of text.
std::string notIntegerElementMessage(const std::filesystem::path& document, const char* element,
                                     const std::optional<std::string>& text);

}  // namespace raduvaviri
