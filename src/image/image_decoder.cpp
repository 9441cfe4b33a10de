/*
 * Decodes the bytes of either image into a DecodedImage for inspection. decodeImage clears the
 * result, then the size alone picks the path: exactly Image_Size bytes go to decodeBank2, which
 * cannot fail and records oddities as counts, and other sizes go to decodeBank, which rejects
 * bytes whose offsets do not fit together. Both read through the shared field tables, so a layout
 * change there reaches the decoder too. decodeBank has to finish its offset checks before its
 * loops, as these rely on them for their bounds.
 */
#include "image/image_decoder.h"

#include <algorithm>
#include <memory>

#include "image/bank2_layout.h"
#include "image/bank_fields.h"
#include "image/text_join.h"

namespace raduvaviri {

namespace {

namespace header = bank_fields::header;
namespace receive_entry = bank_fields::receive_entry;
namespace transmit_entry = bank_fields::transmit_entry;
namespace general_section = bank_fields::general_section;
namespace general_block = bank2_fields::general_block;

// The cast keeps just the low bits, so T must be as wide as the field being read: 0x1234 narrowed
// to 8 bits would become 0x34.
template <typename T>
T narrow(std::uint32_t value) {
    return static_cast<T>(value);
}

// field.count must not exceed 8, the size of the positions array; elements past a smaller count
// keep their earlier value.
void readPositions(std::string_view bytes, std::size_t entry, const ImageField& field,
                   std::array<std::uint16_t, 8>& positions) {
    for (int k = 0; k < field.count; ++k) {
        positions[static_cast<std::size_t>(k)] = narrow<std::uint16_t>(readField(bytes, entry, field, k));
    }
}

// On false, out may already hold the offsets that were read, but no entries and no general
// section. The reason names both formats because the caller has already ruled out a bank2.bin by
// its size.
bool decodeBank(std::string_view bytes, BankContents& out, std::string& error) {
    const std::size_t size = bytes.size();
    const std::string neither = join("neither a bank2.bin (", std::to_string(bank2_fields::Image_Size), " bytes) nor a bank.bin: ");
    if (size < static_cast<std::size_t>(bank_fields::Header.size)) {
        error = join(neither, "too short for the section header");
        return false;
    }
    out.receiveOffset = readField(bytes, 0, header::Receive_Offset);
    out.transmitOffset = readField(bytes, 0, header::Transmit_Offset);
    out.generalOffset = readField(bytes, 0, header::General_Offset);
    if (out.receiveOffset != *header::Receive_Offset.fixed) {
        error = join(neither, "the receive section does not start at ", std::to_string(*header::Receive_Offset.fixed));
        return false;
    }
    // The order of the tests matters: the offsets are unsigned, so the subtraction is meaningful
    // only once transmitOffset is known not to lie below receiveOffset. Equal offsets pass and
    // mean no receive entries; a gap of twice the entry size means two.
    if (out.transmitOffset < out.receiveOffset || out.transmitOffset > size ||
        (out.transmitOffset - out.receiveOffset) % bank_fields::Receive_Entry.size != 0) {
        error = join(neither, "the transmit section offset does not follow whole receive entries");
        return false;
    }
    if (out.generalOffset < out.transmitOffset || out.generalOffset > size ||
        (out.generalOffset - out.transmitOffset) % bank_fields::Transmit_Entry.size != 0) {
        error = join(neither, "the general section offset does not follow whole transmit entries");
        return false;
    }
    // generalOffset is at most size here, so this cannot wrap. A rest of 0 means the image has no
    // general section; otherwise exactly one whole section must remain.
    const std::size_t rest = size - out.generalOffset;
    if (rest != 0 && rest != static_cast<std::size_t>(bank_fields::General_Section.size)) {
        error = join(neither, "the file length does not end with the general section");
        return false;
    }

    // The gap is a whole number of entries, so at lands exactly on transmitOffset and no read
    // crosses into the next section.
    for (std::size_t at = out.receiveOffset; at < out.transmitOffset; at += bank_fields::Receive_Entry.size) {
        BankContents::Entry e;
        e.cobId = readField(bytes, at, receive_entry::COBID);
        e.dim = narrow<std::uint8_t>(readField(bytes, at, receive_entry::Dim));
        e.clearOnTimeOut = narrow<std::uint8_t>(readField(bytes, at, receive_entry::Delete));
        readPositions(bytes, at, receive_entry::Byte_Pos, e.positions);
        out.receive.push_back(e);
    }
    for (std::size_t at = out.transmitOffset; at < out.generalOffset; at += bank_fields::Transmit_Entry.size) {
        BankContents::Entry e;
        e.cobId = readField(bytes, at, transmit_entry::COBID);
        // clearOnTimeOut keeps its default 0, as transmit entries have no such field.
        e.dim = narrow<std::uint8_t>(readField(bytes, at, transmit_entry::Dim));
        readPositions(bytes, at, transmit_entry::Byte_Pos, e.positions);
        out.transmit.push_back(e);
    }
    if (rest != 0) {
        const std::size_t at = out.generalOffset;
        BankContents::General g;
        g.Can_Baud = narrow<std::uint8_t>(readField(bytes, at, general_section::Can_Baud));
        g.CAN_Type = narrow<std::uint8_t>(readField(bytes, at, general_section::CAN_Type));
        g.How_Send = narrow<std::uint8_t>(readField(bytes, at, general_section::How_Send));
        g.Delay_Send = narrow<std::uint16_t>(readField(bytes, at, general_section::Delay_Send));
        g.Net_Dev_Id = narrow<std::uint8_t>(readField(bytes, at, general_section::Net_Dev_Id));
        g.Net_Baud = narrow<std::uint8_t>(readField(bytes, at, general_section::Net_Baud));
        g.receiveCount = narrow<std::uint16_t>(readField(bytes, at, general_section::Receive_Count));
        g.transmitCount = narrow<std::uint16_t>(readField(bytes, at, general_section::Transmit_Count));
        g.TimeOut_Data = narrow<std::uint16_t>(readField(bytes, at, general_section::TimeOut_Data));
        g.Net_In = narrow<std::uint16_t>(readField(bytes, at, general_section::Net_In));
        g.Net_Out = narrow<std::uint16_t>(readField(bytes, at, general_section::Net_Out));
        out.general = g;
    }
    return true;
}

void decodeBank2(std::string_view bytes, Bank2Contents& out) {
    // The general block first: Record_Count says how many entries are in use.
    const std::size_t blockAt = bank2_fields::General_Block_Offset;
    // g refers to out.general itself, so Record_Count keeps the stored value even when it is
    // larger than the image can hold.
    const Image_General& g = out.general = readGeneralBlock(bytes, blockAt);
    out.storedSum = readField(bytes, blockAt, general_block::General_Sum);
    out.computedSum = bank2_fields::generalSum(bytes.substr(blockAt));

    // Every entry, re-encoded with the named fields just read, shows which
    // other bytes differ from what the builder writes.
    auto expected = std::make_unique<Image_Buffer>();
    // Limits a stored count that is too large. With a Record_Count of 3, entries 0 to 2 are kept
    // and the rest are counted as unused.
    const std::size_t inUse = std::min<std::uint32_t>(g.Record_Count, bank2_fields::Frame_Count);
    int position = 0;
    for (std::size_t n = 0; n < static_cast<std::size_t>(bank2_fields::Frame_Count); ++n) {
        const Frame_Record e = readFrameEntry(bytes, static_cast<std::size_t>(position));
        if (n < inUse) {
            out.entries.push_back(e);
        } else {
            ++out.unusedEntries;
            // Unused entries are not kept, so this count is the only trace of leftover values in
            // them.
            if (!(e == Frame_Record{})) ++out.unusedEntriesNotCleared;
        }
        // Unused entries are re-encoded with the values they hold as well, so a leftover value in
        // a named field does not also count as a differing byte.
        position = putFrameEntry(*expected, position, e);
    }
    putGeneralBlock(*expected, position, g);
    // General_Sum is compared on its own.
    const std::size_t compared = blockAt + static_cast<std::size_t>(general_block::General_Sum.offset);
    // Runs from the first entry up to, but not including, General_Sum. The first offset is set
    // once, while it is still -1; the count goes on.
    for (std::size_t i = 0; i < compared; ++i) {
        if (expected->bytes[i] != static_cast<unsigned char>(bytes[i])) {
            if (out.firstDifferingOffset < 0) out.firstDifferingOffset = static_cast<int>(i);
            ++out.otherBytesDiffering;
        }
    }
}

}  // namespace

bool decodeImage(std::string_view bytes, DecodedImage& out, std::string& error) {
    out = DecodedImage{};
    out.size = bytes.size();
    if (bytes.size() == static_cast<std::size_t>(bank2_fields::Image_Size)) {
        out.kind = DecodedImage::Kind::Bank2;
        decodeBank2(bytes, out.bank2);
        return true;
    }
    out.kind = DecodedImage::Kind::Bank;
    return decodeBank(bytes, out.bank, error);
}

}  // namespace raduvaviri
