#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/frame_record.h"
#include "image/image_general.h"

namespace raduvaviri {

// The contents of a bank.bin, field by field.
struct BankContents {
    struct Entry {
        std::uint32_t cobId = 0;
        std::uint8_t dim = 0;
        std::uint8_t clearOnTimeOut = 0;  // receive entries only
        std::array<std::uint16_t, 8> positions{};
    };
    struct General {
        std::uint8_t Can_Baud = 0;
        std::uint8_t CAN_Type = 0;
        std::uint8_t How_Send = 0;
        std::uint16_t Delay_Send = 0;
        std::uint8_t Net_Dev_Id = 0;
        std::uint8_t Net_Baud = 0;
        std::uint16_t receiveCount = 0;
        std::uint16_t transmitCount = 0;
        std::uint16_t TimeOut_Data = 0;
        std::uint16_t Net_In = 0;
        std::uint16_t Net_Out = 0;
    };
    std::uint32_t receiveOffset = 0;
    std::uint32_t transmitOffset = 0;
    std::uint32_t generalOffset = 0;
    std::vector<Entry> receive;
    std::vector<Entry> transmit;
    std::optional<General> general;  // absent when the project had no ParGen.xml
};

// The contents of a bank2.bin: the general record and the entries in use.
struct Bank2Contents {
    Image_General general;
    std::vector<Frame_Record> entries;  // the first Record_Count entries, no more than the image holds
    int unusedEntries = 0;
    int unusedEntriesNotCleared = 0;  // unused entries that differ from the cleared state
    std::uint32_t storedSum = 0;      // General_Sum as stored
    std::uint32_t computedSum = 0;    // the byte sum of the general block recomputed
    // Bytes outside the named fields (fixed values, reserved fields, padding)
    // that differ from what the builder writes, and the file offset of the first.
    int otherBytesDiffering = 0;
    int firstDifferingOffset = -1;

    bool sumMatches() const { return storedSum == computedSum; }
};

struct DecodedImage {
    enum class Kind { Bank, Bank2 };
    Kind kind = Kind::Bank;
    std::size_t size = 0;
    BankContents bank;    // Kind::Bank
    Bank2Contents bank2;  // Kind::Bank2
};

// Tells a bank2.bin (by its fixed size) from a bank.bin (by its section header
// and length) and decodes it. False with the reason when the bytes are neither.
bool decodeImage(std::string_view bytes, DecodedImage& out, std::string& error);

}  // namespace raduvaviri
