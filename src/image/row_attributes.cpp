#include "image/row_attributes.h"

#include "model/integer.h"

namespace raduvaviri {

namespace {

constexpr std::array<const char*, Row_Attribute_Count> kNames{
    "Enable",  "COBID", "CAN_Type", "Dim",   "Delete", "TimeOut", "OnChange", "OnTimer", "Time",
    "Byte1",   "Byte2", "Byte3",    "Byte4", "Byte5",  "Byte6",   "Byte7",    "Byte8"};

// Names are short: compared in place rather than through the C library.
bool sameName(const char* a, const char* b) {
    while (*b && *a == *b) ++a, ++b;
    return *a == *b;
}

int matchRowAttribute(const char* n) {
    auto is = [n](int attribute) { return sameName(n, kNames[static_cast<std::size_t>(attribute)]); };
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

bool readIntegerText(const char* text, std::int32_t& out) {
    const std::optional<std::int32_t> value = parseInteger(text);
    if (value) out = *value;
    return value.has_value();
}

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
    constexpr std::uint32_t numeric = 1u << Attr_COBID | 1u << Attr_Dim | 1u << Attr_TimeOut | 1u << Attr_Time |
                                      0xFFu << Attr_Byte1;
    values.fill(nullptr);
    integers = 0;
    for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
        const int index = matchRowAttribute(a.name());
        if (index < 0 || values[static_cast<std::size_t>(index)]) continue;
        const char* text = a.value();
        values[static_cast<std::size_t>(index)] = text;
        if ((numeric >> index & 1u) && readInteger(text, numbers[static_cast<std::size_t>(index)])) {
            integers |= 1u << index;
        }
    }
}

void InfoRowAttributes::read(pugi::xml_node row) {
    values.fill(nullptr);
    integers = 0;
    for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
        const char* n = a.name();
        if (n[0] == 'B' && n[1] >= '1' && n[1] <= '8' && n[2] == '\0') {
            const auto k = static_cast<std::size_t>(n[1] - '1');
            if (values[k]) continue;
            values[k] = a.value();
            if (readInteger(values[k], numbers[k])) integers |= 1u << k;
        }
    }
}

}  // namespace raduvaviri
