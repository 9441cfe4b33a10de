#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/image_decoder.h"
#include "image/image_general.h"
#include "model/frame_layout.h"
#include "model/general_parameter_table.h"

namespace raduvaviri {

// One rule as the images hold it.
struct ImageRule {
    std::uint32_t cobId = 0;  // without the 29-bit mark
    bool extended = false;    // 29-bit identifier (CAN 2.0B)
    std::uint8_t dim = 0;
    // Positions of data bytes 1 to 8 (Frame_Record::Not_Mapped: none). Beyond
    // dim only bank.bin holds them; without it they are Not_Mapped.
    std::array<std::uint16_t, 8> positions{};
    std::optional<bool> clearOnTimeOut;  // receive rules, held by bank.bin only
    std::uint32_t timeOut_ms = 0;        // receive rules
    bool onChange = false;               // transmit rules
    bool onTimer = false;
    std::uint32_t period_ms = 0;

    friend bool operator==(const ImageRule&, const ImageRule&) = default;
};

// What bank2.bin, and bank.bin beside it when there is one, say of a project.
// Only images that a build of some project gives are accepted, so every value
// here has a document value that builds it again.
struct ImageProject {
    bool hasBank = false;  // bank.bin was read beside bank2.bin
    // The project had ParGen.xml: bank.bin has its general section, or (without
    // bank.bin) bank2.bin's general block differs from a project without one.
    bool hasParGen = true;
    Image_General general;                    // bank2.bin's general block
    std::optional<BankContents::General> bankGeneral;  // bank.bin's general section
    std::vector<ImageRule> receive;
    std::vector<ImageRule> transmit;
    std::string bank2Bytes;
    std::optional<std::string> bankBytes;
};

// The largest DeviceNet data area: byte positions lie below it.
inline constexpr int Max_DeviceNet_Bytes = generalElement(GeneralField::Net_In).high;
// The largest node address and CAN identifier a checked project holds.
inline constexpr std::uint32_t Max_Node_Address = generalElement(GeneralField::Net_Dev_Id).high;
inline constexpr std::uint32_t Max_Cob_Id = Max_Cob_Id_29;
inline constexpr int Max_Frame_Bytes = 8;
// The list entry bank.bin holds for a list without a selection (-1, low 8 bits).
inline constexpr std::uint8_t Bank_No_Selection = 0xFF;

// Reads bank2.bin and, when bank is given, the bank.bin beside it. False with
// a message naming the file (by the names given) and the offset or field when
// the bytes are not an image a build gives: a wrong size, a General_Sum that
// does not match, a fixed or reserved byte, an unused entry or a field out of
// its range, or two images that disagree.
bool readImageProject(std::string_view bank2, std::string_view bank2Name, const std::string_view* bank,
                      std::string_view bankName, ImageProject& out, std::string& error);

// The list index a bank.bin entry stands for: its value, or -1 for Bank_No_Selection.
std::int32_t bankListIndex(std::uint8_t stored);

}  // namespace raduvaviri
