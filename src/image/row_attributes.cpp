/*
 * Reads the attributes of rule and info rows in one pass over each XML element. A table of names,
 * built at compile time from the document layout, is matched by first letter, and a static_assert
 * stops the build if a name no longer fits that dispatch. The rows keep pointers to the attribute
 * texts inside the pugixml document, so they are valid only while that document is kept. A bit in
 * integers tells whether the number at the same index was read.
 */
#include "image/row_attributes.h"

#include "model/integer.h"

namespace raduvaviri {

namespace {

// One table serves both rule documents: the names they share come from the receive layout, and
// only OnChange, OnTimer and Time from the transmit layout.
constexpr std::array<const char*, Row_Attribute_Count> Attribute_Names = [] {
    std::array<const char*, Row_Attribute_Count> names{};
    names[Attr_Enable] = Receive_Attributes[RuleField::Enable];
    names[Attr_COBID] = Receive_Attributes[RuleField::CobID];
    names[Attr_CAN_Type] = Receive_Attributes[RuleField::Type];
    names[Attr_Dim] = Receive_Attributes[RuleField::Dimension];
    names[Attr_Delete] = Receive_Attributes[ReceiveField::Delete];
    names[Attr_TimeOut] = Receive_Attributes[ReceiveField::TimeOut];
    names[Attr_OnChange] = Transmit_Attributes[TransmitField::OnChange];
    names[Attr_OnTimer] = Transmit_Attributes[TransmitField::OnTimer];
    names[Attr_Time] = Transmit_Attributes[TransmitField::Time];
    for (int k = 0; k < 8; ++k) {
        names[static_cast<std::size_t>(Attr_Byte1 + k)] =
            Receive_Attributes[static_cast<std::size_t>(ReceiveField::Byte1 + k)];
    }
    return names;
}();

// The loop ends at the end of b or at the first difference, so neither text is read past its end.
// "TimeOut" against "Time" stops at 'O' against the terminator and is not equal.
constexpr bool sameText(const char* a, const char* b) {
    while (*b && *a == *b) ++a, ++b;
    return *a == *b;
}

// matchRowAttribute picks its candidates by the first letter (a byte by its
// fifth), and the info rows' reader takes "B" and one digit: the layout's names
// must keep to that.
static_assert([] {
    // The letters stand in the order of the Attr_ indexes before Attr_Byte1. An attribute added
    // there needs its letter here and a case in matchRowAttribute.
    constexpr char initials[] = {'E', 'C', 'C', 'D', 'D', 'T', 'O', 'O', 'T'};
    for (int a = 0; a < Attr_Byte1; ++a) {
        if (Attribute_Names[static_cast<std::size_t>(a)][0] != initials[a]) return false;
    }
    for (int k = 0; k < 8; ++k) {
        const char* n = Attribute_Names[static_cast<std::size_t>(Attr_Byte1 + k)];
        if (n[0] != 'B' || !n[1] || !n[2] || !n[3] || n[4] != '1' + k || n[5] != '\0') return false;
        const char* b = Info_Attributes[static_cast<std::size_t>(k)];
        if (b[0] != 'B' || b[1] != '1' + k || b[2] != '\0') return false;
    }
    return true;
}(), "rule attribute names keep the shapes the readers dispatch on");

// Names are short: compared in place rather than through the C library.
bool sameName(const char* a, const char* b) { return sameText(a, b); }

// Gives the Attr_ index of a name, or -1 for a name that is not a rule attribute. The letter only
// narrows the choice; the whole name is compared before an index is returned.
int matchRowAttribute(const char* n) {
    auto is = [n](int attribute) { return sameName(n, Attribute_Names[static_cast<std::size_t>(attribute)]); };
    switch (n[0]) {
        case 'B':
            // The tests run left to right, so a name shorter than five characters ends them before
            // n[4] is read. A fifth character '3' leads to Attr_Byte1 + 2.
            if (n[1] && n[2] && n[3] && n[4] >= '1' && n[4] <= '8' && is(Attr_Byte1 + (n[4] - '1'))) {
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

const char* rowAttributeName(int attribute) { return Attribute_Names[static_cast<std::size_t>(attribute)]; }

// Leaves out untouched when the text is not an integer.
bool readIntegerText(const char* text, std::int32_t& out) {
    const std::optional<std::int32_t> value = parseInteger(text);
    if (value) out = *value;
    return value.has_value();
}

// Comments and text between rows are passed over, so row numbers count elements alone. The result
// is an empty node when there is none, which ends the caller's loop.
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
    // One bit for each attribute that holds a number; 0xFF shifted by Attr_Byte1 covers the eight
    // bytes. The others are kept as text only.
    constexpr std::uint32_t numeric = 1u << Attr_COBID | 1u << Attr_Dim | 1u << Attr_TimeOut | 1u << Attr_Time |
                                      0xFFu << Attr_Byte1;
    values.fill(nullptr);
    // The numbers are not cleared: an entry means something only when its bit in integers is set.
    integers = 0;
    for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
        const int index = matchRowAttribute(a.name());
        // The first of two attributes with the same name counts, and unknown names are ignored.
        if (index < 0 || values[static_cast<std::size_t>(index)]) continue;
        const char* text = a.value();
        // An empty attribute still gives a pointer, which keeps it apart from an absent one:
        // ruleEnabled takes a row without Enable but not one where it is empty.
        values[static_cast<std::size_t>(index)] = text;
        if ((numeric >> index & 1u) && readInteger(text, numbers[static_cast<std::size_t>(index)])) {
            integers |= 1u << index;
        }
    }
}

// "B3" fills index 2 and bit 2, while "B12" is ignored because its third character is not the end.
// As in a rule row, the first duplicate counts, and a text that is not an integer is kept without
// its bit.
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
