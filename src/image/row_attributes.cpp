#include "image/row_attributes.h"

#include <cstring>

namespace raduvaviri {

namespace {

constexpr std::array<const char*, Row_Attribute_Count> kNames{
    "Enable",  "COBID", "CAN_Type", "Dim",   "Delete", "TimeOut", "OnChange", "OnTimer", "Time",
    "Byte1",   "Byte2", "Byte3",    "Byte4", "Byte5",  "Byte6",   "Byte7",    "Byte8"};

int matchRowAttribute(const char* n) {
    auto is = [n](int attribute) { return std::strcmp(n, kNames[static_cast<std::size_t>(attribute)]) == 0; };
    switch (n[0]) {
        case 'B':
            if (n[1] == 'y' && n[2] == 't' && n[3] == 'e' && n[4] >= '1' && n[4] <= '8' && n[5] == '\0') {
                return Attr_Byte1 + (n[4] - '1');
            }
            break;
        case 'C':
            if (is(Attr_COBID)) return Attr_COBID;
            if (is(Attr_CAN_Type)) return Attr_CAN_Type;
            break;
        case 'D':
            if (is(Attr_Dim)) return Attr_Dim;
            if (is(Attr_Delete)) return Attr_Delete;
            break;
        case 'E':
            if (is(Attr_Enable)) return Attr_Enable;
            break;
        case 'O':
            if (is(Attr_OnChange)) return Attr_OnChange;
            if (is(Attr_OnTimer)) return Attr_OnTimer;
            break;
        case 'T':
            if (is(Attr_TimeOut)) return Attr_TimeOut;
            if (is(Attr_Time)) return Attr_Time;
            break;
        default:
            break;
    }
    return -1;
}

}  // namespace

const char* rowAttributeName(int attribute) { return kNames[static_cast<std::size_t>(attribute)]; }

const char* infoAttributeName(int k) {
    static constexpr const char* names[] = {"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8"};
    return names[k - 1];
}

pugi::xml_node firstRowElement(pugi::xml_node root) {
    pugi::xml_node n = root.first_child();
    while (n && n.type() != pugi::node_element) n = n.next_sibling();
    return n;
}

pugi::xml_node nextRowElement(pugi::xml_node row) {
    pugi::xml_node n = row.next_sibling();
    while (n && n.type() != pugi::node_element) n = n.next_sibling();
    return n;
}

void RowAttributes::read(pugi::xml_node row) {
    values.fill(nullptr);
    for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
        const int index = matchRowAttribute(a.name());
        if (index >= 0 && !values[static_cast<std::size_t>(index)]) values[static_cast<std::size_t>(index)] = a.value();
    }
}

void InfoRowAttributes::read(pugi::xml_node row) {
    values.fill(nullptr);
    for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
        const char* n = a.name();
        if (n[0] == 'B' && n[1] >= '1' && n[1] <= '8' && n[2] == '\0') {
            const char*& slot = values[static_cast<std::size_t>(n[1] - '1')];
            if (!slot) slot = a.value();
        }
    }
}

}  // namespace raduvaviri
