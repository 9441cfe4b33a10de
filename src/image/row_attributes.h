#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <pugixml.hpp>

#include "model/frame_layout.h"

namespace raduvaviri {

// The attributes of a rule row that the image builders read.
enum RowAttribute : int {
    Attr_Enable,
    Attr_COBID,
    Attr_CAN_Type,
    Attr_Dim,
    Attr_Delete,
    Attr_TimeOut,
    Attr_OnChange,
    Attr_OnTimer,
    Attr_Time,
    Attr_Byte1,
    Attr_Byte8 = Attr_Byte1 + 7,
    Row_Attribute_Count
};

// The attribute name of a RowAttribute, as the model's frame layout names it.
const char* rowAttributeName(int attribute);

// The values of one rule row, found in a single pass over its attributes; an
// absent attribute is nullptr (an empty one is ""). When a name repeats, the
// first occurrence counts, as a lookup by name would find it. The numeric
// attributes are converted in the same pass, while their text is at hand.
struct RowAttributes {
    std::array<const char*, Row_Attribute_Count> values{};
    std::array<std::int32_t, Row_Attribute_Count> numbers{};
    std::uint32_t integers = 0;  // bit a set: values[a] is an integer, numbers[a] holds it

    void read(pugi::xml_node row);
    const char* operator[](int attribute) const { return values[static_cast<std::size_t>(attribute)]; }
    // The integer of an attribute; nothing when it is absent or not an integer.
    std::optional<std::int32_t> integer(int attribute) const {
        if (!(integers >> attribute & 1u)) return std::nullopt;
        return numbers[static_cast<std::size_t>(attribute)];
    }
};

// The byte positions B1 to B8 (Info_Attributes) of one info row, found and converted the same way.
struct InfoRowAttributes {
    std::array<const char*, 8> values{};
    std::array<std::int32_t, 8> numbers{};
    std::uint32_t integers = 0;  // bit k - 1 set: B(k) is an integer

    void read(pugi::xml_node row);
    // B(k), k from 1 to 8.
    const char* b(int k) const { return values[static_cast<std::size_t>(k - 1)]; }
    std::optional<std::int32_t> integer(int k) const {
        if (!(integers >> (k - 1) & 1u)) return std::nullopt;
        return numbers[static_cast<std::size_t>(k - 1)];
    }
};

// The integer of an attribute's text under the one integer syntax
// (parseInteger); false when the attribute is absent or its text is not an
// integer. Plain decimal texts, nearly all of them, skip the general parser.
inline bool readInteger(const char* text, std::int32_t& out);

// The rows of a document: the element children of its root, in order.
pugi::xml_node firstRowElement(pugi::xml_node root);
pugi::xml_node nextRowElement(pugi::xml_node row);

bool readIntegerText(const char* text, std::int32_t& out);

inline bool readInteger(const char* text, std::int32_t& out) {
    if (!text) return false;
    std::int32_t value = 0;
    int i = 0;
    for (; i < 9; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
        if (digit > 9) break;
        value = value * 10 + static_cast<std::int32_t>(digit);
    }
    if (i > 0 && text[i] == '\0') {
        out = value;
        return true;
    }
    return readIntegerText(text, out);
}

}  // namespace raduvaviri
