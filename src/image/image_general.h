#pragma once

#include <array>
#include <cstdint>

#include "image/bank2_fields.h"
#include "model/general_parameter_table.h"

namespace raduvaviri {

// The general parameters of bank2.bin that vary from project to project, and
// the marker, so that a decoded block re-encodes with the marker it holds. The
// reserved and other fixed fields never change and are written from the table
// of the general block. Default values are the reset values of Reset_General.
struct Image_General {
    std::uint32_t Can_Bitrate = 250000;
    std::uint32_t Net_Bitrate = 250000;
    std::uint32_t Net_Node_Id = 0;
    std::array<std::uint8_t, 4> Ip_Address{192, 168, 2, 205};  // first byte of the dotted form first
    std::array<std::uint8_t, 4> Subnet_Mask{255, 255, 255, 0};
    std::array<std::uint8_t, 4> Gateway{255, 255, 255, 255};
    std::uint32_t Record_Count = 0;  // entries of Compiled_Frames in use
    std::uint32_t Net_In_Size = 0;
    std::uint32_t Net_Out_Size = 0;
    std::uint32_t Image_Marker = *bank2_fields::general_block::Image_Marker.fixed;

    friend bool operator==(const Image_General&, const Image_General&) = default;
};

// The general values that rule rows without a value of their own take. Not part
// of any image; Read_General sets them from ParGen.xml, or to the missing
// values of its elements when the project has no ParGen.xml.
struct Row_Defaults {
    std::int32_t Def_CAN_Type = generalElement(GeneralField::CAN_Type).missing;  // 1 = 29-bit identifiers
    std::int32_t Def_TimeOut_ms = generalElement(GeneralField::TimeOut_Data).missing * 1000;
    std::int32_t Def_How_Send = generalElement(GeneralField::How_Send).missing;  // 0 = on data change, 1 = on timer
    std::int32_t Def_Delay_Send = generalElement(GeneralField::Delay_Send).missing;

    friend bool operator==(const Row_Defaults&, const Row_Defaults&) = default;
};

}  // namespace raduvaviri
