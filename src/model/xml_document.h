#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "model/product.h"

namespace raduvaviri {

// Outcome of reading an XML file.
struct XmlLoadResult {
    enum class Status { Ok, Missing, Unreadable, Malformed };
    Status status = Status::Ok;
    std::string message;  // for Unreadable and Malformed: the reason, naming the file

    bool ok() const { return status == Status::Ok; }
    explicit operator bool() const { return ok(); }
};

namespace detail {
constexpr auto versionCommentText() {
    constexpr std::string_view prefix = "SW_VERSION = ";
    std::array<char, prefix.size() + Program_Version.size()> text{};
    std::size_t i = 0;
    for (char c : prefix) text[i++] = c;
    for (char c : Program_Version) text[i++] = c;
    return text;
}
inline constexpr auto Version_Comment_Text = versionCommentText();
}  // namespace detail

// The comment every project document carries after its root: the program's version.
inline constexpr std::string_view Version_Comment{detail::Version_Comment_Text.data(),
                                                  detail::Version_Comment_Text.size()};

// Loads a document whole. Whitespace between elements is dropped.
XmlLoadResult loadXmlFile(pugi::xml_document& doc, const std::filesystem::path& path);

// The root of a document: its first element (a declaration, comment or
// processing instruction in front of it is passed over). Empty when there is none.
pugi::xml_node documentRoot(const pugi::xml_document& doc);

// The text of an element under the "single piece of text" rule: an element
// without children gives the empty text, an element whose only child is text
// or CDATA gives that text, anything else (child elements, mixed content,
// a missing element) gives nothing.
std::optional<std::string> elementText(pugi::xml_node element);

// elementText of the first child element with that name.
std::optional<std::string> childText(pugi::xml_node parent, const char* name);

// An attribute's value; nothing when the attribute is absent (an empty one gives "").
std::optional<std::string> attributeText(pugi::xml_node element, const char* name);

// Serialises a document as this program writes every document: raw, no XML
// declaration, UTF-8, nodes in their order.
std::string serializeXml(const pugi::xml_document& doc);

// Writes a document to path atomically. On failure returns false and the reason.
bool saveXmlFile(const pugi::xml_document& doc, const std::filesystem::path& path, std::string& error);

}  // namespace raduvaviri
