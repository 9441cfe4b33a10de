#pragma once

// The layout of bank2.bin: 1024 frame entries, then the general block that
// ends with the byte sum of everything before it in the block.
#include <array>
#include <cstdint>
#include <string_view>

#include "image/frame_record.h"
#include "image/image_fields.h"

namespace raduvaviri::bank2_fields {

// One compiled frame rule (Frame_Record). Bytes 12 and 15 are reserved.
namespace frame_entry {
inline constexpr ImageField Cob_Id{"Cob_Id", 0, 4};
inline constexpr ImageField Period_ms{"Period_ms", 4, 4};
inline constexpr ImageField TimeOut_ms{"TimeOut_ms", 8, 4};
inline constexpr ImageField Rule_Flags{"Rule_Flags", 13, 1};
inline constexpr ImageField Dim{"Dim", 14, 1};
inline constexpr ImageField Byte_Pos{"Byte_Pos", 16, 2, ByteOrder::Little, {}, 8};

inline constexpr std::array fields{Cob_Id, Period_ms, TimeOut_ms, Rule_Flags, Dim, Byte_Pos};
}  // namespace frame_entry

inline constexpr ImageRecord Frame_Entry{"frame entry", 32, frame_entry::fields};

// The general record (Image_General), its padding and General_Sum. The fixed
// fields are settings of the converter that the configurator never changes.
// Reserved: bytes 8 to 11 and 16 to 27 (two 2-byte and two 4-byte fields),
// 32 to 39, 58 and 59, 64 to 111 (two 2-byte and three 4-byte fields, 16 + 4 + 4
// single bytes, two 2-byte and one 4-byte field) and 124 to 343.
namespace general_block {
inline constexpr ImageField Can_Bitrate{"Can_Bitrate", 0, 4};
inline constexpr ImageField Net_Bitrate{"Net_Bitrate", 4, 4};
inline constexpr ImageField Fixed_1{"Fixed_1", 12, 4, ByteOrder::Little, 9600};
inline constexpr ImageField Net_Node_Id{"Net_Node_Id", 28, 4};
inline constexpr ImageField Ip_Address{"Ip_Address", 40, 1, ByteOrder::Little, {}, 4};  // first byte of the dotted form first
inline constexpr ImageField Subnet_Mask{"Subnet_Mask", 44, 1, ByteOrder::Little, {}, 4};
inline constexpr ImageField Gateway{"Gateway", 48, 1, ByteOrder::Little, {}, 4};
inline constexpr ImageField Fixed_2{"Fixed_2", 52, 2, ByteOrder::Little, 10000};
inline constexpr ImageField Fixed_3{"Fixed_3", 54, 2, ByteOrder::Little, 10001};
inline constexpr ImageField Fixed_4{"Fixed_4", 56, 2, ByteOrder::Little, 10001};
inline constexpr ImageField Fixed_5{"Fixed_5", 60, 4, ByteOrder::Little, 9600};
inline constexpr ImageField Record_Count{"Record_Count", 112, 4};
inline constexpr ImageField Net_In_Size{"Net_In_Size", 116, 4};
inline constexpr ImageField Net_Out_Size{"Net_Out_Size", 120, 4};
inline constexpr ImageField Image_Marker{"Image_Marker", 344, 4, ByteOrder::Little, 0x00060000};
inline constexpr ImageField General_Sum{"General_Sum", 2044, 4};  // the byte sum of the block before it

inline constexpr std::array fields{Can_Bitrate, Net_Bitrate, Fixed_1,      Net_Node_Id,  Ip_Address, Subnet_Mask,
                                   Gateway,     Fixed_2,     Fixed_3,      Fixed_4,      Fixed_5,    Record_Count,
                                   Net_In_Size, Net_Out_Size, Image_Marker, General_Sum};
}  // namespace general_block

inline constexpr ImageRecord General_Block{"general block", 2048, general_block::fields};

inline constexpr int Frame_Count = Compiled_Frame_Count;
inline constexpr int General_Block_Offset = Frame_Entry.size * Frame_Count;
inline constexpr int Image_Size = General_Block_Offset + General_Block.size;

static_assert(wellFormed(Frame_Entry) && wellFormed(General_Block));

// The byte sum General_Sum holds: block holds the general block from its start
// at least up to General_Sum.
std::uint32_t generalSum(std::string_view block);

}  // namespace raduvaviri::bank2_fields
