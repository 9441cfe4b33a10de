#include "image/build_messages.h"

#include "image/text_join.h"
#include "model/atomic_file.h"

namespace raduvaviri {

namespace {

std::string where(const std::filesystem::path& document, int row) {
    return join("\"", pathText(document), "\", row ", std::to_string(row));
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
    if (!text) return join(head, " does not hold a single text");
    return join(head, " is not an integer: \"", *text, "\"");
}

}  // namespace raduvaviri
