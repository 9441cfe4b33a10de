#pragma once

#include <array>

#include <pugixml.hpp>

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

// The attribute name of a RowAttribute.
const char* rowAttributeName(int attribute);

// The values of one rule row, found in a single pass over its attributes; an
// absent attribute is nullptr (an empty one is ""). When a name repeats, the
// first occurrence counts, as a lookup by name would find it.
struct RowAttributes {
    std::array<const char*, Row_Attribute_Count> values{};

    void read(pugi::xml_node row);
    const char* operator[](int attribute) const { return values[static_cast<std::size_t>(attribute)]; }
};

// The byte positions B1 to B8 of one info row, found the same way.
struct InfoRowAttributes {
    std::array<const char*, 8> values{};

    void read(pugi::xml_node row);
    // B(k), k from 1 to 8.
    const char* b(int k) const { return values[static_cast<std::size_t>(k - 1)]; }
};

// The name B1 to B8 of an info row's position k (1 to 8).
const char* infoAttributeName(int k);

// The rows of a document: the element children of its root, in order.
pugi::xml_node firstRowElement(pugi::xml_node root);
pugi::xml_node nextRowElement(pugi::xml_node row);

}  // namespace raduvaviri
