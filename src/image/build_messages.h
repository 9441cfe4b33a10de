#pragma once

#include <cstdint>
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

// One side of a byte position: the attribute's text and the position it compiles to
// (Frame_Record::Not_Mapped for none).
struct PositionText {
    const char* text;
    std::uint16_t position;
};
// Byte k of a rule row given one position by the frame document and another by
// the info document, which bank2.bin and bank.bin respectively take.
std::string positionMismatchMessage(const std::filesystem::path& frameDocument, int row, int k, PositionText frame,
                                    const std::filesystem::path& infoDocument, PositionText info);

}  // namespace raduvaviri
