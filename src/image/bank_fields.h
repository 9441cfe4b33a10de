#pragma once

// The layout of bank.bin: a header with the offsets of the three sections, the
// receive entries, the transmit entries and, when the project has ParGen.xml,
// the general section.
#include <array>

#include "image/image_fields.h"
#include "model/frame_layout.h"
#include "model/general_parameter_table.h"

namespace raduvaviri::bank_fields {

inline constexpr int Header_Size = 12;

// Fields that hold a document value carry the name of its attribute or element.
inline constexpr std::string_view COBID_Name = Receive_Attributes[RuleField::CobID];
inline constexpr std::string_view Dim_Name = Receive_Attributes[RuleField::Dimension];
inline constexpr std::string_view Delete_Name = Receive_Attributes[ReceiveField::Delete];
static_assert(COBID_Name == Transmit_Attributes[RuleField::CobID] &&
              Dim_Name == Transmit_Attributes[RuleField::Dimension]);

namespace header {
inline constexpr ImageField Receive_Offset{"Receive_Offset", 0, 4, ByteOrder::Little, Header_Size};
inline constexpr ImageField Transmit_Offset{"Transmit_Offset", 4, 4};
inline constexpr ImageField General_Offset{"General_Offset", 8, 4};

inline constexpr std::array fields{Receive_Offset, Transmit_Offset, General_Offset};
}  // namespace header

inline constexpr ImageRecord Header{"header", Header_Size, header::fields};

// One enabled row of Receive_Frame.xml with its Receive_Info.xml row.
namespace receive_entry {
inline constexpr ImageField COBID{COBID_Name, 0, 4};
inline constexpr ImageField Dim{Dim_Name, 4, 1};
inline constexpr ImageField Delete{Delete_Name, 5, 1};  // 1: clear the data on a time-out
inline constexpr ImageField Byte_Pos{"Byte_Pos", 6, 2, ByteOrder::Little, {}, 8};

inline constexpr std::array fields{COBID, Dim, Delete, Byte_Pos};
}  // namespace receive_entry

inline constexpr ImageRecord Receive_Entry{"receive entry", 22, receive_entry::fields};

// One enabled row of Send_Frame.xml with its Send_Info.xml row.
namespace transmit_entry {
inline constexpr ImageField COBID{COBID_Name, 0, 4};
inline constexpr ImageField Dim{Dim_Name, 4, 1};
inline constexpr ImageField Byte_Pos{"Byte_Pos", 5, 2, ByteOrder::Little, {}, 8};

inline constexpr std::array fields{COBID, Dim, Byte_Pos};
}  // namespace transmit_entry

inline constexpr ImageRecord Transmit_Entry{"transmit entry", 21, transmit_entry::fields};

// The values of ParGen.xml, and the numbers of entries in the two sections.
namespace general_section {
inline constexpr ImageField Can_Baud{elementName(GeneralField::Can_Baud), 0, 1};
inline constexpr ImageField CAN_Type{elementName(GeneralField::CAN_Type), 1, 1};
inline constexpr ImageField How_Send{elementName(GeneralField::How_Send), 2, 1};
inline constexpr ImageField Delay_Send{elementName(GeneralField::Delay_Send), 3, 2, ByteOrder::Big};  // the one big-endian field
inline constexpr ImageField Net_Dev_Id{elementName(GeneralField::Net_Dev_Id), 5, 1};
inline constexpr ImageField Net_Baud{elementName(GeneralField::Net_Baud), 6, 1};
inline constexpr ImageField Receive_Count{"Receive_Count", 7, 2};
inline constexpr ImageField Transmit_Count{"Transmit_Count", 9, 2};
inline constexpr ImageField TimeOut_Data{elementName(GeneralField::TimeOut_Data), 11, 2};
inline constexpr ImageField Net_In{elementName(GeneralField::Net_In), 13, 2};
inline constexpr ImageField Net_Out{elementName(GeneralField::Net_Out), 15, 2};

inline constexpr std::array fields{Can_Baud, CAN_Type,       How_Send,     Delay_Send, Net_Dev_Id, Net_Baud,
                                   Receive_Count, Transmit_Count, TimeOut_Data, Net_In,     Net_Out};
}  // namespace general_section

inline constexpr ImageRecord General_Section{"general section", 17, general_section::fields};

static_assert(wellFormed(Header) && wellFormed(Receive_Entry) && wellFormed(Transmit_Entry) &&
              wellFormed(General_Section));

}  // namespace raduvaviri::bank_fields
