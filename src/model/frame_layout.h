#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace raduvaviri {

// The two CAN frame rule tables.
enum class FrameTableKind { Receive, Transmit };

inline constexpr int Frame_Table_Rows = 512;
inline constexpr int Max_Frame_Fields = 16;  // data fields of a transmit rule; a receive rule has 15
// The largest CAN identifiers: 11 bits (standard) and 29 bits (extended).
inline constexpr std::int32_t Max_Cob_Id_11 = 0x7FF;
inline constexpr std::int32_t Max_Cob_Id_29 = 0x1FFFFFFF;

// Field numbers of a rule. Field 0 is "N", the row number, which is never
// stored. The fields of RuleField have the same number in both tables.
namespace RuleField {
inline constexpr int Enable = 1, CobID = 2, Type = 3, Dimension = 4;
}
namespace ReceiveField {
inline constexpr int Enable = RuleField::Enable, CobID = RuleField::CobID, Type = RuleField::Type,
                     Dimension = RuleField::Dimension, Delete = 5, TimeOut = 6, Byte1 = 7, Byte8 = 14, Mnemonic = 15;
}
namespace TransmitField {
inline constexpr int Enable = RuleField::Enable, CobID = RuleField::CobID, Type = RuleField::Type,
                     Dimension = RuleField::Dimension, OnChange = 5, OnTimer = 6, Time = 7, Byte1 = 8, Byte8 = 15,
                     Mnemonic = 16;
}

// The frame document attributes, by field number (none for N).
inline constexpr std::array<const char*, 16> Receive_Attributes{
    nullptr, "Enable", "COBID", "CAN_Type", "Dim",   "Delete", "TimeOut", "Byte1",
    "Byte2", "Byte3",  "Byte4", "Byte5",    "Byte6", "Byte7",  "Byte8",   "Mnemonic"};
inline constexpr std::array<const char*, 17> Transmit_Attributes{
    nullptr, "Enable", "COBID", "CAN_Type", "Dim",   "OnChange", "OnTimer", "Time",    "Byte1",
    "Byte2", "Byte3",  "Byte4", "Byte5",    "Byte6", "Byte7",    "Byte8",   "Mnemonic"};

// The info document attributes: the position of data byte k is attribute B(k),
// Info_No_Position when the byte has none.
inline constexpr std::array<const char*, 8> Info_Attributes{"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8"};
inline constexpr std::int32_t Info_No_Position = 65535;
inline constexpr std::string_view Info_No_Position_Text = "65535";

// The name B1 to B8 of an info row's position k (1 to 8).
constexpr const char* infoAttributeName(int k) {
    return Info_Attributes[static_cast<std::size_t>(k - 1)];
}

// The two entries of the Type field, and the byte field's "no position".
inline constexpr std::string_view Type_11_Bits = "2.0A (11 bits)";
inline constexpr std::string_view Type_29_Bits = "2.0B (29 bits)";
inline constexpr std::string_view Byte_None = "None";

// Number of data fields: 15 receive, 16 transmit.
int fieldCount(FrameTableKind kind);

// Field number of data byte k (1 to 8) of a frame.
int byteField(FrameTableKind kind, int k);

// Field number of Mnemonic, the last field.
int mnemonicField(FrameTableKind kind);

// The frame document attribute of a field; nullptr for N and numbers outside the table.
const char* attributeName(FrameTableKind kind, int field);

// The text table index of a field's column header (508 to 523 receive, 608 to 624
// transmit); -1 for numbers outside the table.
int headerTextIndex(FrameTableKind kind, int field);

// The text table index of a data field's column hint (530 to 544 receive, 631 to 646
// transmit); -1 for N and numbers outside the table.
int hintTextIndex(FrameTableKind kind, int field);

// Whether a field applies (is shown) for a Hard_Type. Only 1 shows the per-rule
// Type and time fields; every other value behaves like 0. Hidden fields are
// still held, loaded and saved.
bool fieldApplies(FrameTableKind kind, std::int32_t hardType, int field);

// Enable, Delete, OnChange and OnTimer hold "Y" or "N" and are edited as check boxes.
bool isCheckBoxField(FrameTableKind kind, int field);

// Whether a field is one of Byte1 to Byte8.
bool isByteField(FrameTableKind kind, int field);

// Root element names of the frame document and of the info document.
const char* frameRootName(FrameTableKind kind);
const char* infoRootName(FrameTableKind kind);

}  // namespace raduvaviri
