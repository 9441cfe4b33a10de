/*
 * Looks up one element by its table name and turns its text into an integer, falling back when
 * either step fails.
 */
#include "model/general_parameter_table.h"

#include <optional>
#include <string>

#include "model/integer.h"
#include "model/xml_document.h"

namespace raduvaviri {

// generalElement indexes the array by enum value, so a misplaced entry would silently give another
// field's name and limits.
static_assert([] {
    for (int i = 0; i < General_Field_Count; ++i) {
        if (static_cast<int>(General_Elements[static_cast<std::size_t>(i)].field) != i) return false;
    }
    return true;
}(), "General_Elements lists every field at its own position");

std::int32_t elementInteger(pugi::xml_node root, GeneralField field, std::int32_t fallback) {
    const std::optional<std::string> text = childText(root, elementName(field));
    return text ? integerOr(*text, fallback) : fallback;
}

}  // namespace raduvaviri
