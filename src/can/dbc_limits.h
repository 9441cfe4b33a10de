#pragma once

#include <cstddef>
#include <cstdint>

namespace raduvaviri::can {

// A CAN database is outside input: what is read of it is bounded. Real
// databases stay far below (the largest of the public ones is 807 KB).
inline constexpr std::size_t Max_Dbc_File_Bytes = 8u * 1024u * 1024u;
// A node's, message's, signal's or table's name (Vector's long names reach 128).
inline constexpr std::size_t Max_Dbc_Name_Length = 256;
// A quoted text: a comment, a unit, an attribute's value.
inline constexpr std::size_t Max_Dbc_Text_Length = 64u * 1024u;
// The warnings kept of one file (what is read past: references to nothing).
inline constexpr std::size_t Max_Dbc_Warnings = 100;
// A message's length in bytes (CAN FD's largest frame).
inline constexpr std::uint32_t Max_Dbc_Message_Bytes = 64;
// A signal's length in bits.
inline constexpr std::uint32_t Max_Dbc_Signal_Bits = 64;
// The identifier as written: 29 bits and the extended flag in bit 31 (bit 30
// is set by VECTOR__INDEPENDENT_SIG_MSG).
inline constexpr std::uint32_t Dbc_Extended_Flag = 0x80000000u;

}  // namespace raduvaviri::can
