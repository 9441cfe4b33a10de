/*
 * Puts together the sentences that tell a user why a build stopped. Messages about a row share one
 * opening with the quoted document path and the row number, while messages about an element name
 * only the document. The functions work on their arguments alone, so callers may use them in any
 * order.
 */
#include "image/build_messages.h"

#include <string_view>

#include "image/frame_record.h"
#include "image/text_join.h"
#include "model/frame_layout.h"
#include "texts/utf8_path.h"

namespace raduvaviri {

namespace {

std::string where(const std::filesystem::path& document, int row) {
    return join("\"", pathText(document), "\", row ", std::to_string(row));
}

// The compiled position, followed by the text as written when that reads differently.
std::string positionText(PositionText p) {
    // Not_Mapped is shown as "none" and not as its number, 65535. A null text is treated as empty,
    // so the comparison below needs no null test.
    const bool none = p.position == Frame_Record::Not_Mapped;
    const std::string value = none ? "none" : std::to_string(p.position);
    const std::string_view written = p.text ? std::string_view(p.text) : std::string_view();
    // Position 5 written as "5" gives just 5, while "05" gives 5 ("05"), so the reader can find
    // the text in the document. For an unmapped byte the usual spelling, Byte_None, is not
    // repeated either.
    if (written == value || (none && written == Byte_None)) return value;
    return join(value, " (\"", written, "\")");
}

}  // namespace

std::string missingAttributeMessage(const std::filesystem::path& document, int row, const char* attribute) {
    return join(where(document, row), ": the attribute \"", attribute, "\" is missing");
}

std::string notIntegerAttributeMessage(const std::filesystem::path& document, int row, const char* attribute,
                                       const char* text) {
    return join(where(document, row), ": the attribute \"", attribute, "\" is not an integer: \"", text, "\"");
}

std::string missingElementMessage(const std::filesystem::path& document, const char* element) {
    return join("\"", pathText(document), "\": the element \"", element, "\" is missing");
}

std::string notIntegerElementMessage(const std::filesystem::path& document, const char* element,
                                     const std::optional<std::string>& text) {
    const std::string head = join("\"", pathText(document), "\": the element \"", element, "\"");
    // With no text there is nothing to quote, so this case must return before text is
    // dereferenced.
    if (!text) return join(head, " does not hold a single text");
    return join(head, " is not an integer: \"", *text, "\"");
}

std::string positionMismatchMessage(const std::filesystem::path& frameDocument, int row, int k, PositionText frame,
                                    const std::filesystem::path& infoDocument, PositionText info) {
    // The same k names the attribute on both sides: k = 2 reads Byte2 in the frame document and B2
    // in the info document.
    const std::string byte = std::to_string(k);
    return join(where(frameDocument, row), ", Byte", byte, " is ", positionText(frame), " but \"", pathText(infoDocument),
                "\" gives B", byte, " = ", positionText(info), ": the two images would carry two different mappings");
}

}  // namespace raduvaviri
