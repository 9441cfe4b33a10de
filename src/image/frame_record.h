#pragma once

#include <array>
#include <cstdint>

namespace raduvaviri {

// One compiled frame rule of bank2.bin. Default values are the cleared state.
struct Frame_Record {
    static constexpr std::uint32_t Extended_Id = 0x80000000u;  // Cob_Id bit 31: 29-bit identifier
    static constexpr std::uint8_t Flag_Transmit = 1;
    static constexpr std::uint8_t Flag_On_Change = 2;
    static constexpr std::uint8_t Flag_On_Timer = 4;
    static constexpr std::uint16_t Not_Mapped = 0xFFFF;

    std::uint32_t Cob_Id = 0;
    std::uint32_t Period_ms = 0;   // transmit rules
    std::uint32_t TimeOut_ms = 0;  // receive rules
    std::uint8_t Rule_Flags = 0;
    std::uint8_t Dim = 0;
    std::array<std::uint16_t, 8> Byte_Pos{Not_Mapped, Not_Mapped, Not_Mapped, Not_Mapped,
                                          Not_Mapped, Not_Mapped, Not_Mapped, Not_Mapped};

    friend bool operator==(const Frame_Record&, const Frame_Record&) = default;
};

inline constexpr int Compiled_Frame_Count = 1024;

// The compiled rules of bank2.bin: receive rules first, then transmit rules.
using Compiled_Frames = std::array<Frame_Record, Compiled_Frame_Count>;

}  // namespace raduvaviri
