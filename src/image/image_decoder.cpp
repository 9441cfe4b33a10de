#include "image/image_decoder.h"

#include <memory>

#include "image/bank2_layout.h"
#include "image/image_builder.h"
#include "image/text_join.h"

namespace raduvaviri {

namespace {

struct Reader {
    std::string_view bytes;
    std::size_t at = 0;

    std::uint32_t byte(std::size_t i) const { return static_cast<unsigned char>(bytes[i]); }
    std::uint8_t u8() { return static_cast<std::uint8_t>(byte(at++)); }
    std::uint16_t u16() {
        const auto v = static_cast<std::uint16_t>(byte(at) | byte(at + 1) << 8);
        at += 2;
        return v;
    }
    std::uint16_t u16BigEndian() {
        const auto v = static_cast<std::uint16_t>(byte(at) << 8 | byte(at + 1));
        at += 2;
        return v;
    }
    std::uint32_t u32() {
        const std::uint32_t v = byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24;
        at += 4;
        return v;
    }
    void skip(std::size_t n) { at += n; }
};

bool decodeBank(std::string_view bytes, BankContents& out, std::string& error) {
    const std::size_t size = bytes.size();
    const std::string neither = join("neither a bank2.bin (", std::to_string(Bank2_Size), " bytes) nor a bank.bin: ");
    if (size < static_cast<std::size_t>(Bank_Header_Size)) {
        error = join(neither, "too short for the section header");
        return false;
    }
    Reader r{bytes};
    out.receiveOffset = r.u32();
    out.transmitOffset = r.u32();
    out.generalOffset = r.u32();
    if (out.receiveOffset != static_cast<std::uint32_t>(Bank_Header_Size)) {
        error = join(neither, "the receive section does not start at 12");
        return false;
    }
    if (out.transmitOffset < out.receiveOffset || out.transmitOffset > size ||
        (out.transmitOffset - out.receiveOffset) % Bank_Receive_Entry_Size != 0) {
        error = join(neither, "the transmit section offset does not follow whole receive entries");
        return false;
    }
    if (out.generalOffset < out.transmitOffset || out.generalOffset > size ||
        (out.generalOffset - out.transmitOffset) % Bank_Transmit_Entry_Size != 0) {
        error = join(neither, "the general section offset does not follow whole transmit entries");
        return false;
    }
    const std::size_t rest = size - out.generalOffset;
    if (rest != 0 && rest != static_cast<std::size_t>(Bank_General_Size)) {
        error = join(neither, "the file length does not end with the general section");
        return false;
    }

    for (r.at = out.receiveOffset; r.at < out.transmitOffset;) {
        BankContents::Entry e;
        e.cobId = r.u32();
        e.dim = r.u8();
        e.clearOnTimeOut = r.u8();
        for (auto& p : e.positions) p = r.u16();
        out.receive.push_back(e);
    }
    while (r.at < out.generalOffset) {
        BankContents::Entry e;
        e.cobId = r.u32();
        e.dim = r.u8();
        for (auto& p : e.positions) p = r.u16();
        out.transmit.push_back(e);
    }
    if (rest != 0) {
        BankContents::General g;
        g.Can_Baud = r.u8();
        g.CAN_Type = r.u8();
        g.How_Send = r.u8();
        g.Delay_Send = r.u16BigEndian();
        g.Net_Dev_Id = r.u8();
        g.Net_Baud = r.u8();
        g.receiveCount = r.u16();
        g.transmitCount = r.u16();
        g.TimeOut_Data = r.u16();
        g.Net_In = r.u16();
        g.Net_Out = r.u16();
        out.general = g;
    }
    return true;
}

Frame_Record readEntry(Reader& r) {
    Frame_Record e;
    e.Cob_Id = r.u32();
    e.Period_ms = r.u32();
    e.TimeOut_ms = r.u32();
    r.skip(1);
    e.Rule_Flags = r.u8();
    e.Dim = r.u8();
    r.skip(1);
    for (auto& p : e.Byte_Pos) p = r.u16();
    return e;
}

void decodeBank2(std::string_view bytes, Bank2Contents& out) {
    Reader r{bytes};
    // The general record first: Record_Count says how many entries are in use.
    r.at = Bank2_Frames_Size;
    Image_General& g = out.general;
    g.Can_Bitrate = r.u32();
    g.Net_Bitrate = r.u32();
    r.skip(20);
    g.Net_Node_Id = r.u32();
    r.skip(8);
    for (auto& b : g.Ip_Address) b = r.u8();
    for (auto& b : g.Subnet_Mask) b = r.u8();
    for (auto& b : g.Gateway) b = r.u8();
    r.at = Bank2_Frames_Size + 112;
    g.Record_Count = r.u32();
    g.Net_In_Size = r.u32();
    g.Net_Out_Size = r.u32();
    r.at = Bank2_Frames_Size + 344;
    g.Image_Marker = r.u32();
    r.at = Bank2_Frames_Size + General_Sum_Offset;
    out.storedSum = r.u32();
    out.computedSum = 0;
    for (std::size_t i = Bank2_Frames_Size; i < static_cast<std::size_t>(Bank2_Frames_Size + General_Sum_Offset); ++i) {
        out.computedSum += r.byte(i);
    }

    // Every entry, re-encoded with the named fields just read, shows which
    // other bytes differ from what the builder writes.
    auto expected = std::make_unique<Image_Buffer>();
    const std::size_t inUse = std::min<std::uint32_t>(g.Record_Count, Frame_Table_Size);
    r.at = 0;
    int position = 0;
    for (std::size_t n = 0; n < static_cast<std::size_t>(Frame_Table_Size); ++n) {
        const Frame_Record e = readEntry(r);
        if (n < inUse) {
            out.entries.push_back(e);
            position = putFrameEntry(*expected, position, e);
        } else {
            ++out.unusedEntries;
            if (!(e == Frame_Record{})) ++out.unusedEntriesNotCleared;
            position = putFrameEntry(*expected, position, e);
        }
    }
    putGeneralBlock(*expected, position, g);
    for (std::size_t i = 0; i < static_cast<std::size_t>(Bank2_Frames_Size + General_Sum_Offset); ++i) {
        if (expected->bytes[i] != r.byte(i)) {
            if (out.firstDifferingOffset < 0) out.firstDifferingOffset = static_cast<int>(i);
            ++out.otherBytesDiffering;
        }
    }
}

}  // namespace

bool decodeImage(std::string_view bytes, DecodedImage& out, std::string& error) {
    out = DecodedImage{};
    out.size = bytes.size();
    if (bytes.size() == static_cast<std::size_t>(Bank2_Size)) {
        out.kind = DecodedImage::Kind::Bank2;
        decodeBank2(bytes, out.bank2);
        return true;
    }
    out.kind = DecodedImage::Kind::Bank;
    return decodeBank(bytes, out.bank, error);
}

}  // namespace raduvaviri
