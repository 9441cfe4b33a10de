#include "image/image_dump.h"

#include <cstdio>

#include "image/text_join.h"

namespace raduvaviri {

namespace {

std::string hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string num(std::uint32_t value) { return std::to_string(value); }

std::string dotted(const std::array<std::uint8_t, 4>& a) {
    return join(num(a[0]), ".", num(a[1]), ".", num(a[2]), ".", num(a[3]));
}

std::string positionsText(const std::array<std::uint16_t, 8>& positions) {
    std::string out;
    for (std::uint16_t p : positions) {
        out += ' ';
        out += p == Frame_Record::Not_Mapped ? std::string("none") : num(p);
    }
    return out;
}

std::string positionsJson(const std::array<std::uint16_t, 8>& positions) {
    std::string out = "[";
    for (std::size_t k = 0; k < positions.size(); ++k) {
        if (k) out += ',';
        out += num(positions[k]);
    }
    out += ']';
    return out;
}

std::string line(const char* name, const std::string& value) { return join(name, ": ", value, "\n"); }
std::string line(const char* name, std::uint32_t value) { return line(name, num(value)); }

std::string flagsText(std::uint8_t flags) {
    std::string out = hex(flags, 2);
    out += (flags & Frame_Record::Flag_Transmit) ? " transmit" : " receive";
    if (flags & Frame_Record::Flag_On_Change) out += " on-change";
    if (flags & Frame_Record::Flag_On_Timer) out += " on-timer";
    return out;
}

std::string bankText(const DecodedImage& image) {
    const BankContents& b = image.bank;
    std::string out = join("bank.bin, ", num(static_cast<std::uint32_t>(image.size)), " bytes\n");
    out += join("Receive section: offset ", num(b.receiveOffset), ", ", num(static_cast<std::uint32_t>(b.receive.size())),
                " entries\n");
    out += join("Transmit section: offset ", num(b.transmitOffset), ", ",
                num(static_cast<std::uint32_t>(b.transmit.size())), " entries\n");
    if (b.general) {
        const BankContents::General& g = *b.general;
        out += join("General section: offset ", num(b.generalOffset), "\n");
        out += line("Can_Baud", g.Can_Baud);
        out += line("CAN_Type", g.CAN_Type);
        out += line("How_Send", g.How_Send);
        out += line("Delay_Send", g.Delay_Send);
        out += line("Net_Dev_Id", g.Net_Dev_Id);
        out += line("Net_Baud", g.Net_Baud);
        auto count = [](std::uint16_t stored, std::size_t entries) {
            if (stored == entries) return num(stored);
            return join(num(stored), " (the section holds ", num(static_cast<std::uint32_t>(entries)), ")");
        };
        out += line("Receive entries", count(g.receiveCount, b.receive.size()));
        out += line("Transmit entries", count(g.transmitCount, b.transmit.size()));
        out += line("TimeOut_Data", g.TimeOut_Data);
        out += line("Net_In", g.Net_In);
        out += line("Net_Out", g.Net_Out);
    } else {
        out += "General section: none\n";
    }
    for (std::size_t i = 0; i < b.receive.size(); ++i) {
        const auto& e = b.receive[i];
        out += join("receive ", num(static_cast<std::uint32_t>(i)), ": COBID ", num(e.cobId), ", Dim ", num(e.dim),
                    ", Delete ", num(e.clearOnTimeOut), ", positions", positionsText(e.positions), "\n");
    }
    for (std::size_t i = 0; i < b.transmit.size(); ++i) {
        const auto& e = b.transmit[i];
        out += join("transmit ", num(static_cast<std::uint32_t>(i)), ": COBID ", num(e.cobId), ", Dim ", num(e.dim),
                    ", positions", positionsText(e.positions), "\n");
    }
    return out;
}

std::string bank2Text(const DecodedImage& image) {
    const Bank2Contents& b = image.bank2;
    const Image_General& g = b.general;
    std::string out = join("bank2.bin, ", num(static_cast<std::uint32_t>(image.size)), " bytes\n");
    out += line("Can_Bitrate", g.Can_Bitrate);
    out += line("Net_Bitrate", g.Net_Bitrate);
    out += line("Net_Node_Id", g.Net_Node_Id);
    out += line("Ip_Address", dotted(g.Ip_Address));
    out += line("Subnet_Mask", dotted(g.Subnet_Mask));
    out += line("Gateway", dotted(g.Gateway));
    out += line("Record_Count",
                join(num(g.Record_Count), g.Record_Count > Frame_Table_Size ? " (more than the 1024 entries)" : ""));
    out += line("Net_In_Size", g.Net_In_Size);
    out += line("Net_Out_Size", g.Net_Out_Size);
    out += line("Image_Marker", join(hex(g.Image_Marker, 8), g.Image_Marker == 0x00060000 ? "" : " (expected 0x00060000)"));
    out += line("General_Sum", join(num(b.storedSum), ", computed ", num(b.computedSum),
                                    b.sumMatches() ? ": matches" : ": does not match"));
    for (std::size_t i = 0; i < b.entries.size(); ++i) {
        const Frame_Record& e = b.entries[i];
        const bool extended = (e.Cob_Id & Frame_Record::Extended_Id) != 0;
        out += join("entry ", num(static_cast<std::uint32_t>(i)), ": Cob_Id ", hex(e.Cob_Id & ~Frame_Record::Extended_Id, 3),
                    extended ? " (29-bit)" : " (11-bit)", ", Period_ms ", num(e.Period_ms), ", TimeOut_ms ",
                    num(e.TimeOut_ms), ", Rule_Flags ", flagsText(e.Rule_Flags), ", Dim ", num(e.Dim), ", Byte_Pos",
                    positionsText(e.Byte_Pos), "\n");
    }
    out += join("Unused entries: ", num(static_cast<std::uint32_t>(b.unusedEntries)),
                b.unusedEntriesNotCleared == 0
                    ? std::string(", all cleared")
                    : join(", ", num(static_cast<std::uint32_t>(b.unusedEntriesNotCleared)), " not cleared"),
                "\n");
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
std::string field(const char* name, const std::string& value) { return join("\"", name, "\":", value); }
std::string field(const char* name, std::uint32_t value) { return field(name, num(value)); }
std::string quoted(const std::string& s) { return join("\"", s, "\""); }
std::string boolean(bool b) { return b ? "true" : "false"; }

std::string bankJson(const DecodedImage& image) {
    const BankContents& b = image.bank;
    std::string out = join("{", field("image", quoted("bank.bin")), ",",
                           field("size", static_cast<std::uint32_t>(image.size)), ",");
    out += join(field("receive_offset", b.receiveOffset), ",", field("transmit_offset", b.transmitOffset), ",",
                field("general_offset", b.generalOffset), ",");
    if (b.general) {
        const BankContents::General& g = *b.general;
        out += join("\"general\":{", field("Can_Baud", g.Can_Baud), ",", field("CAN_Type", g.CAN_Type), ",",
                    field("How_Send", g.How_Send), ",", field("Delay_Send", g.Delay_Send), ",",
                    field("Net_Dev_Id", g.Net_Dev_Id), ",", field("Net_Baud", g.Net_Baud), ",");
        out += join(field("receive_entries", g.receiveCount), ",", field("transmit_entries", g.transmitCount), ",",
                    field("TimeOut_Data", g.TimeOut_Data), ",", field("Net_In", g.Net_In), ",",
                    field("Net_Out", g.Net_Out), "},");
    } else {
        out += "\"general\":null,";
    }
    auto entries = [](const std::vector<BankContents::Entry>& list, bool receive) {
        std::string s = "[";
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& e = list[i];
            s += join(i ? ",{" : "{", field("COBID", e.cobId), ",", field("Dim", e.dim), ",");
            if (receive) s += join(field("Delete", e.clearOnTimeOut), ",");
            s += join(field("positions", positionsJson(e.positions)), "}");
        }
        s += ']';
        return s;
    };
    out += join(field("receive", entries(b.receive, true)), ",", field("transmit", entries(b.transmit, false)), "}");
    return out;
}

std::string bank2Json(const DecodedImage& image) {
    const Bank2Contents& b = image.bank2;
    const Image_General& g = b.general;
    std::string out = join("{", field("image", quoted("bank2.bin")), ",",
                           field("size", static_cast<std::uint32_t>(image.size)), ",");
    out += join("\"general\":{", field("Can_Bitrate", g.Can_Bitrate), ",", field("Net_Bitrate", g.Net_Bitrate), ",",
                field("Net_Node_Id", g.Net_Node_Id), ",", field("Ip_Address", quoted(dotted(g.Ip_Address))), ",",
                field("Subnet_Mask", quoted(dotted(g.Subnet_Mask))), ",", field("Gateway", quoted(dotted(g.Gateway))),
                ",");
    out += join(field("Record_Count", g.Record_Count), ",", field("Net_In_Size", g.Net_In_Size), ",",
                field("Net_Out_Size", g.Net_Out_Size), ",", field("Image_Marker", g.Image_Marker), "},");
    out += join(field("General_Sum", b.storedSum), ",", field("computed_sum", b.computedSum), ",",
                field("sum_matches", boolean(b.sumMatches())), ",");
    out += "\"entries\":[";
    for (std::size_t i = 0; i < b.entries.size(); ++i) {
        const Frame_Record& e = b.entries[i];
        out += join(i ? ",{" : "{", field("Cob_Id", e.Cob_Id), ",",
                    field("extended", boolean((e.Cob_Id & Frame_Record::Extended_Id) != 0)), ",",
                    field("Period_ms", e.Period_ms), ",", field("TimeOut_ms", e.TimeOut_ms), ",");
        out += join(field("Rule_Flags", e.Rule_Flags), ",", field("Dim", e.Dim), ",",
                    field("Byte_Pos", positionsJson(e.Byte_Pos)), "}");
    }
    out += join("],", field("unused_entries", static_cast<std::uint32_t>(b.unusedEntries)), ",",
                field("unused_entries_not_cleared", static_cast<std::uint32_t>(b.unusedEntriesNotCleared)), ",",
                field("other_bytes_differing", static_cast<std::uint32_t>(b.otherBytesDiffering)), "}");
    return out;
}

}  // namespace

std::string dumpText(const DecodedImage& image) {
    return image.kind == DecodedImage::Kind::Bank2 ? bank2Text(image) : bankText(image);
}

std::string dumpJson(const DecodedImage& image) {
    return join(image.kind == DecodedImage::Kind::Bank2 ? bank2Json(image) : bankJson(image), "\n");
}

}  // namespace raduvaviri
