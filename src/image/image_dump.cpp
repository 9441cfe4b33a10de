/*
 * Renders a decoded bank.bin or bank2.bin as text lines or as one JSON object. dumpText and
 * dumpJson choose the renderer by the image's kind, and each renderer reads only the contents
 * member that belongs to that kind. Most labels come from the field descriptions in bank_fields
 * and bank2_fields, so both formats name a field alike. The text spells out flags, unmapped
 * positions and mismatches, while the JSON keeps the stored numbers. The JSON is put together from
 * strings, so commas and brackets must be kept balanced by hand across the joined pieces.
 */
#include "image/image_dump.h"

#include <cstdio>

#include "image/bank2_fields.h"
#include "image/bank_fields.h"
#include "image/text_join.h"
#include "model/ipv4_address.h"
#include "model/project_layout.h"

namespace raduvaviri {

namespace {

namespace general_section = bank_fields::general_section;
namespace receive_entry = bank_fields::receive_entry;
namespace frame_entry = bank2_fields::frame_entry;
namespace general_block = bank2_fields::general_block;

// digits is a minimum, filled with zeros: hex(5, 3) gives "0x005", and a larger value simply takes
// more digits. With up to 8 digits the text needs at most 11 bytes with its terminator, which fits
// the buffer.
std::string hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// The narrower fields of the images widen to this parameter by themselves; callers cast sizes and
// int counts explicitly.
std::string num(std::uint32_t value) { return std::to_string(value); }

// Each position brings its own leading space, so the result is appended straight after a label: 0,
// unmapped, 5 begins as " 0 none 5".
std::string positionsText(const std::array<std::uint16_t, 8>& positions) {
    std::string out;
    for (std::uint16_t p : positions) {
        out += ' ';
        out += p == Frame_Record::Not_Mapped ? std::string("none") : num(p);
    }
    return out;
}

// Unlike positionsText, this writes an unmapped position as its stored number, which keeps the
// array purely numeric.
std::string positionsJson(const std::array<std::uint16_t, 8>& positions) {
    std::string out = "[";
    for (std::size_t k = 0; k < positions.size(); ++k) {
        if (k) out += ',';
        out += num(positions[k]);
    }
    out += ']';
    return out;
}

std::string line(std::string_view name, const std::string& value) { return join(name, ": ", value, "\n"); }
// Integer fields of any width land here, since an integer does not convert to std::string.
std::string line(std::string_view name, std::uint32_t value) { return line(name, num(value)); }

// The hex value comes first so that bits without a word of their own still show. Direction is one
// bit, so a cleared Flag_Transmit reads as receive.
std::string flagsText(std::uint8_t flags) {
    std::string out = hex(flags, 2);
    out += (flags & Frame_Record::Flag_Transmit) ? " transmit" : " receive";
    if (flags & Frame_Record::Flag_On_Change) out += " on-change";
    if (flags & Frame_Record::Flag_On_Timer) out += " on-timer";
    return out;
}

// Writes the section offsets and sizes first, then the general values, then one line per entry
// with receive before transmit.
std::string bankText(const DecodedImage& image) {
    const BankContents& b = image.bank;
    std::string out = join("bank.bin, ", num(static_cast<std::uint32_t>(image.size)), " bytes\n");
    out += join("Receive section: offset ", num(b.receiveOffset), ", ", num(static_cast<std::uint32_t>(b.receive.size())),
                " entries\n");
    out += join("Transmit section: offset ", num(b.transmitOffset), ", ",
                num(static_cast<std::uint32_t>(b.transmit.size())), " entries\n");
    // The general section is optional. Without it a single line says so, and its offset is not
    // printed.
    if (b.general) {
        const BankContents::General& g = *b.general;
        out += join("General section: offset ", num(b.generalOffset), "\n");
        out += line(general_section::Can_Baud.name, g.Can_Baud);
        out += line(general_section::CAN_Type.name, g.CAN_Type);
        out += line(general_section::How_Send.name, g.How_Send);
        out += line(general_section::Delay_Send.name, g.Delay_Send);
        out += line(general_section::Net_Dev_Id.name, g.Net_Dev_Id);
        out += line(general_section::Net_Baud.name, g.Net_Baud);
        // The general section stores its own entry counts, apart from the entries decoded. A
        // mismatch is shown rather than hidden: 5 stored with 3 entries prints "5 (the section
        // holds 3)".
        auto count = [](std::uint16_t stored, std::size_t entries) {
            if (stored == entries) return num(stored);
            return join(num(stored), " (the section holds ", num(static_cast<std::uint32_t>(entries)), ")");
        };
        out += line("Receive entries", count(g.receiveCount, b.receive.size()));
        out += line("Transmit entries", count(g.transmitCount, b.transmit.size()));
        out += line(general_section::TimeOut_Data.name, g.TimeOut_Data);
        out += line(general_section::Net_In.name, g.Net_In);
        out += line(general_section::Net_Out.name, g.Net_Out);
    } else {
        out += "General section: none\n";
    }
    for (std::size_t i = 0; i < b.receive.size(); ++i) {
        const auto& e = b.receive[i];
        // The ID is printed in decimal exactly as stored, without the 11-bit or 29-bit distinction
        // that bank2Text makes.
        out += join("receive ", num(static_cast<std::uint32_t>(i)), ": ", receive_entry::COBID.name, " ", num(e.cobId),
                    ", ", receive_entry::Dim.name, " ", num(e.dim), ", ", receive_entry::Delete.name, " ",
                    num(e.clearOnTimeOut), ", positions", positionsText(e.positions), "\n");
    }
    // These lines leave out clearOnTimeOut, which has a meaning for receive entries only.
    for (std::size_t i = 0; i < b.transmit.size(); ++i) {
        const auto& e = b.transmit[i];
        out += join("transmit ", num(static_cast<std::uint32_t>(i)), ": ", bank_fields::transmit_entry::COBID.name, " ",
                    num(e.cobId), ", ", bank_fields::transmit_entry::Dim.name, " ", num(e.dim), ", positions",
                    positionsText(e.positions), "\n");
    }
    return out;
}

// Writes the general record with its checks, then the entries in use, and ends with the state of
// the unused entries and of the fixed and reserved bytes.
std::string bank2Text(const DecodedImage& image) {
    const Bank2Contents& b = image.bank2;
    const Image_General& g = b.general;
    std::string out = join("bank2.bin, ", num(static_cast<std::uint32_t>(image.size)), " bytes\n");
    out += line(general_block::Can_Bitrate.name, g.Can_Bitrate);
    out += line(general_block::Net_Bitrate.name, g.Net_Bitrate);
    out += line(general_block::Net_Node_Id.name, g.Net_Node_Id);
    out += line(general_block::Ip_Address.name, ipv4AddressText(g.Ip_Address));
    out += line(general_block::Subnet_Mask.name, ipv4AddressText(g.Subnet_Mask));
    out += line(general_block::Gateway.name, ipv4AddressText(g.Gateway));
    constexpr std::uint32_t frameCount = bank2_fields::Frame_Count;
    // The stored count is printed even when it exceeds the entries an image has room for. The
    // entry list below is limited to what the image holds, so the two can differ.
    out += line(general_block::Record_Count.name,
                join(num(g.Record_Count),
                     g.Record_Count > frameCount ? join(" (more than the ", num(frameCount), " entries)") : ""));
    out += line(general_block::Net_In_Size.name, g.Net_In_Size);
    out += line(general_block::Net_Out_Size.name, g.Net_Out_Size);
    // fixed is an optional read without a test, so the description of Image_Marker must keep
    // declaring a fixed value. It is the value the stored marker is checked against.
    const std::uint32_t marker = *general_block::Image_Marker.fixed;
    out += line(general_block::Image_Marker.name,
                join(hex(g.Image_Marker, 8), g.Image_Marker == marker ? "" : join(" (expected ", hex(marker, 8), ")")));
    // Shows both sums, so a mismatch can be judged from the numbers and not just from the verdict.
    out += line(general_block::General_Sum.name, join(num(b.storedSum), ", computed ", num(b.computedSum),
                                                      b.sumMatches() ? ": matches" : ": does not match"));
    for (std::size_t i = 0; i < b.entries.size(); ++i) {
        const Frame_Record& e = b.entries[i];
        // The frame type is a bit inside Cob_Id. It is masked out of the printed ID and shown as a
        // word, so a stored 0x181 without the bit prints as "0x181 (11-bit)". A 29-bit ID may need
        // more than the three digits asked for.
        const bool extended = (e.Cob_Id & Frame_Record::Extended_Id) != 0;
        out += join("entry ", num(static_cast<std::uint32_t>(i)), ": ", frame_entry::Cob_Id.name, " ",
                    hex(e.Cob_Id & ~Frame_Record::Extended_Id, 3), extended ? " (29-bit)" : " (11-bit)", ", ",
                    frame_entry::Period_ms.name, " ", num(e.Period_ms), ", ", frame_entry::TimeOut_ms.name, " ",
                    num(e.TimeOut_ms), ", ", frame_entry::Rule_Flags.name, " ", flagsText(e.Rule_Flags), ", ",
                    frame_entry::Dim.name, " ", num(e.Dim), ", ", frame_entry::Byte_Pos.name, positionsText(e.Byte_Pos),
                    "\n");
    }
    out += join("Unused entries: ", num(static_cast<std::uint32_t>(b.unusedEntries)),
                b.unusedEntriesNotCleared == 0
                    ? std::string(", all cleared")
                    : join(", ", num(static_cast<std::uint32_t>(b.unusedEntriesNotCleared)), " not cleared"),
                "\n");
    // firstDifferingOffset stays -1 while nothing differs, so it may be printed only in the other
    // branch; cast to unsigned it would read 4294967295.
    if (b.otherBytesDiffering == 0) {
        out += "Fixed and reserved bytes: as the builder writes them\n";
    } else {
        out += join("Fixed and reserved bytes: ", num(static_cast<std::uint32_t>(b.otherBytesDiffering)),
                    " differ from what the builder writes, the first at offset ",
                    num(static_cast<std::uint32_t>(b.firstDifferingOffset)), "\n");
    }
    return out;
}

// JSON members; values are numbers, booleans or texts without characters to escape.
std::string field(std::string_view name, const std::string& value) { return join("\"", name, "\":", value); }
// Writes the number without quotes. A plain bool would also land here and come out as 1 or 0,
// which is why flags go through boolean first.
std::string field(std::string_view name, std::uint32_t value) { return field(name, num(value)); }
// Adds the quotes and escapes nothing, so it suits only texts such as image names and addresses. A
// text with a quote or backslash would break the JSON.
std::string quoted(const std::string& s) { return join("\"", s, "\""); }
// Returns a text so that field writes it as a bare JSON literal; it must not be passed through
// quoted.
std::string boolean(bool b) { return b ? "true" : "false"; }

// Each piece before the entry lists ends with its own comma, because the receive and transmit
// members follow in every case and close the object.
std::string bankJson(const DecodedImage& image) {
    const BankContents& b = image.bank;
    std::string out = join("{", field("image", quoted(std::string(Bank_Image_Name))), ",",
                           field("size", static_cast<std::uint32_t>(image.size)), ",");
    // All three offsets are written even when the general section is absent and "general" is null.
    out += join(field("receive_offset", b.receiveOffset), ",", field("transmit_offset", b.transmitOffset), ",",
                field("general_offset", b.generalOffset), ",");
    if (b.general) {
        const BankContents::General& g = *b.general;
        out += join("\"general\":{", field(general_section::Can_Baud.name, g.Can_Baud), ",", field(general_section::CAN_Type.name, g.CAN_Type), ",",
                    field(general_section::How_Send.name, g.How_Send), ",", field(general_section::Delay_Send.name, g.Delay_Send), ",",
                    field(general_section::Net_Dev_Id.name, g.Net_Dev_Id), ",", field(general_section::Net_Baud.name, g.Net_Baud), ",");
        // The stored counts go out without a remark on a mismatch; a reader can compare them with
        // the lengths of the two arrays.
        out += join(field("receive_entries", g.receiveCount), ",", field("transmit_entries", g.transmitCount), ",",
                    field(general_section::TimeOut_Data.name, g.TimeOut_Data), ",", field(general_section::Net_In.name, g.Net_In), ",",
                    field(general_section::Net_Out.name, g.Net_Out), "},");
    } else {
        out += "\"general\":null,";
    }
    // Builds the array for either table. The receive flag adds the Delete member, which transmit
    // entries do not have, and an empty list gives "[]".
    auto entries = [](const std::vector<BankContents::Entry>& list, bool receive) {
        std::string s = "[";
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& e = list[i];
            // From the second entry on the comma comes before the brace, so none is left trailing
            // after the last one.
            s += join(i ? ",{" : "{", field(receive_entry::COBID.name, e.cobId), ",", field(receive_entry::Dim.name, e.dim), ",");
            if (receive) s += join(field(receive_entry::Delete.name, e.clearOnTimeOut), ",");
            s += join(field("positions", positionsJson(e.positions)), "}");
        }
        s += ']';
        return s;
    };
    out += join(field("receive", entries(b.receive, true)), ",", field("transmit", entries(b.transmit, false)), "}");
    return out;
}

// Holds the same contents as bank2Text, but without the expected marker and without the offset of
// the first differing byte.
std::string bank2Json(const DecodedImage& image) {
    const Bank2Contents& b = image.bank2;
    const Image_General& g = b.general;
    std::string out = join("{", field("image", quoted(std::string(Bank2_Image_Name))), ",",
                           field("size", static_cast<std::uint32_t>(image.size)), ",");
    // Addresses are quoted texts, while the other members of this object are plain numbers.
    out += join("\"general\":{", field(general_block::Can_Bitrate.name, g.Can_Bitrate), ",", field(general_block::Net_Bitrate.name, g.Net_Bitrate), ",",
                field(general_block::Net_Node_Id.name, g.Net_Node_Id), ",", field(general_block::Ip_Address.name, quoted(ipv4AddressText(g.Ip_Address))), ",",
                field(general_block::Subnet_Mask.name, quoted(ipv4AddressText(g.Subnet_Mask))), ",", field(general_block::Gateway.name, quoted(ipv4AddressText(g.Gateway))),
                ",");
    out += join(field(general_block::Record_Count.name, g.Record_Count), ",", field(general_block::Net_In_Size.name, g.Net_In_Size), ",",
                field(general_block::Net_Out_Size.name, g.Net_Out_Size), ",", field(general_block::Image_Marker.name, g.Image_Marker), "},");
    // The sums stand outside the "general" object, which the piece before has closed, because the
    // computed sum is not a stored field.
    out += join(field(general_block::General_Sum.name, b.storedSum), ",", field("computed_sum", b.computedSum), ",",
                field("sum_matches", boolean(b.sumMatches())), ",");
    out += "\"entries\":[";
    for (std::size_t i = 0; i < b.entries.size(); ++i) {
        const Frame_Record& e = b.entries[i];
        // Cob_Id keeps its extended bit here, unlike in bank2Text. A reader must clear that bit to
        // get the bare ID; the "extended" member is taken from the same bit.
        out += join(i ? ",{" : "{", field(frame_entry::Cob_Id.name, e.Cob_Id), ",",
                    field("extended", boolean((e.Cob_Id & Frame_Record::Extended_Id) != 0)), ",",
                    field(frame_entry::Period_ms.name, e.Period_ms), ",", field(frame_entry::TimeOut_ms.name, e.TimeOut_ms), ",");
        out += join(field(frame_entry::Rule_Flags.name, e.Rule_Flags), ",", field(frame_entry::Dim.name, e.Dim), ",",
                    field(frame_entry::Byte_Pos.name, positionsJson(e.Byte_Pos)), "}");
    }
    // Closes the entries array first, so the counts that follow belong to the outer object, which
    // ends here.
    out += join("],", field("unused_entries", static_cast<std::uint32_t>(b.unusedEntries)), ",",
                field("unused_entries_not_cleared", static_cast<std::uint32_t>(b.unusedEntriesNotCleared)), ",",
                field("other_bytes_differing", static_cast<std::uint32_t>(b.otherBytesDiffering)), "}");
    return out;
}

}  // namespace

// Any kind other than Bank2 is rendered as a bank.bin.
std::string dumpText(const DecodedImage& image) {
    return image.kind == DecodedImage::Kind::Bank2 ? bank2Text(image) : bankText(image);
}

// The JSON renderers end at the closing brace, so the final newline is added here; the text
// renderers end each line themselves.
std::string dumpJson(const DecodedImage& image) {
    return join(image.kind == DecodedImage::Kind::Bank2 ? bank2Json(image) : bankJson(image), "\n");
}

}  // namespace raduvaviri
