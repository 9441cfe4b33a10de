/*
 * Turns the bytes of bank2.bin, and of bank.bin when it is given, into an ImageProject, and
 * refuses them at the first value that does not fit. readImageProject drives a Reader: readBank2
 * checks size, sum, marker and fixed bytes, then the general block, then the entries, which become
 * receive and transmit rules in the output. readBank must come after it, because it compares its
 * sections with those rules and general values and adds what only bank.bin holds. Whether the
 * project had ParGen.xml is settled next, and checkAreas goes last since its limits depend on that
 * answer. The steps share the output and the error text, and each returns false once a message is
 * set.
 */
#include "image/image_project.h"

#include "image/bank2_fields.h"
#include "image/bank_fields.h"
#include "image/bit_rates.h"
#include "image/bank2_layout.h"
#include "image/image_builder.h"
#include "image/text_join.h"
#include "model/frame_layout.h"
#include "model/project_layout.h"

namespace raduvaviri {

namespace {

namespace frame_entry = bank2_fields::frame_entry;
namespace general_block = bank2_fields::general_block;
namespace general_section = bank_fields::general_section;

// A std::uint8_t or std::uint16_t argument widens to 32 bits here, so a Dim of 8 becomes the text
// "8" and not a character.
std::string num(std::uint32_t v) { return std::to_string(v); }

// The reading of one pair of images; the first problem found is the message.
class Reader {
public:
    // Keeps views of the names and references to out and error, so the caller's objects must
    // outlive the reader.
    Reader(std::string_view bank2Name, std::string_view bankName, ImageProject& out, std::string& error)
        : bank2Name_(bank2Name), bankName_(bankName), out_(out), error_(error) {}

    bool readBank2(std::string_view bytes);
    bool readBank(std::string_view bytes);

private:
    // Returns false so that a failing check can set the message and leave its method in one
    // statement. Nothing is reset in out_, which keeps what was read up to then.
    bool fail(std::string_view file, const std::string& what) {
        error_ = join("\"", file, "\": ", what);
        return false;
    }
    bool failBank2(const std::string& what) { return fail(bank2Name_, what); }
    bool failBank(const std::string& what) { return fail(bankName_, what); }
    // "entry 3 at offset 96: Dim (offset 110)"
    static std::string entryField(std::size_t entry, const ImageField& field, int index = 0) {
        // The frame table starts at byte 0 of bank2.bin, so no base is added: entry 3 times 32
        // bytes gives 96.
        const std::size_t at = entry * static_cast<std::size_t>(bank2_fields::Frame_Entry.size);
        std::string name(field.name);
        // index counts from 0 but the text counts from 1, so index 0 of Byte_Pos is shown as
        // Byte_Pos[1]. The offset is still worked out from the index as passed.
        if (field.count > 1) name += join("[", std::to_string(index + 1), "]");
        return join("entry ", std::to_string(entry), " at offset ", std::to_string(at), ": ", name, " (offset ",
                    std::to_string(at + static_cast<std::size_t>(field.at(index))), ")");
    }
    static std::string blockField(const ImageField& field) {
        // The field's offset counts from the start of the general block; adding
        // General_Block_Offset gives the place in the file.
        return join(field.name, " (offset ", std::to_string(bank2_fields::General_Block_Offset + field.offset), ")");
    }
    bool readGeneralBlock(const Bank2Contents& b);
    bool readEntry(std::size_t n, const Frame_Record& e);
    bool readPositions(std::size_t n, const Frame_Record& e, ImageRule& rule);
    bool readBankGeneral(const BankContents& b);
    bool readBankEntries(const BankContents& b, bool receive);

    std::string_view bank2Name_;
    std::string_view bankName_;
    ImageProject& out_;
    std::string& error_;
};

bool Reader::readBank2(std::string_view bytes) {
    // The size must match exactly, unlike that of bank.bin, which only has an upper limit. The
    // entry offsets used further down rely on it.
    if (bytes.size() != static_cast<std::size_t>(bank2_fields::Image_Size)) {
        return failBank2(join("the file is ", num(static_cast<std::uint32_t>(bytes.size())), " bytes long; a ",
                              Bank2_Image_Name, " is ", num(bank2_fields::Image_Size), " bytes"));
    }
    DecodedImage image;
    std::string reason;
    if (!decodeImage(bytes, image, reason) || image.kind != DecodedImage::Kind::Bank2) {
        return failBank2(reason);
    }
    const Bank2Contents& b = image.bank2;
    // The sum is compared before any value of the block is judged, so a changed byte that upsets
    // the sum is reported as a wrong sum and not as, say, an unknown bit rate.
    if (!b.sumMatches()) {
        return failBank2(join(blockField(general_block::General_Sum), " is ", num(b.storedSum),
                              " but the bytes of the general block add up to ", num(b.computedSum)));
    }
    // The marker is kept in Image_General as the file holds it, so a wrong one gets past the
    // decoder and has to be compared with its fixed value here.
    if (b.general.Image_Marker != *general_block::Image_Marker.fixed) {
        return failBank2(join(blockField(general_block::Image_Marker), " is ", hexText(b.general.Image_Marker),
                              " instead of ", hexText(*general_block::Image_Marker.fixed)));
    }
    // The decoder gives the first differing offset along with the count; only that one byte is
    // named, however many differ.
    if (b.otherBytesDiffering != 0) {
        return failBank2(join("the byte at offset ", std::to_string(b.firstDifferingOffset),
                              " lies in a fixed or reserved field or an unused entry and is not what a build "
                              "writes there"));
    }
    // Must come before the loops over the entries: it refuses a Record_Count above Frame_Count and
    // stores the general values in out_.
    if (!readGeneralBlock(b)) return false;
    // Looks for the entry to name in the message. With no uncleared entry counted, the condition
    // is false at once and nothing is read. Otherwise the search starts at the first entry not in
    // use: with a Record_Count of 5 that is entry 5 at offset 160.
    for (std::size_t n = b.general.Record_Count;
         b.unusedEntriesNotCleared != 0 && n < static_cast<std::size_t>(bank2_fields::Frame_Count); ++n) {
        const std::size_t at = n * static_cast<std::size_t>(bank2_fields::Frame_Entry.size);
        // A default Frame_Record equals an unused entry, so any difference from it marks the entry
        // as not cleared.
        if (!(readFrameEntry(bytes, at) == Frame_Record{})) {
            return failBank2(join("entry ", std::to_string(n), " at offset ", std::to_string(at),
                                  " lies beyond Record_Count ", num(b.general.Record_Count),
                                  " and is not an unused entry (16 bytes 0, 16 bytes 255)"));
        }
    }
    // The entries have to be read in file order, because readEntry tells from the rules already
    // stored whether a receive rule comes too late.
    for (std::size_t n = 0; n < b.entries.size(); ++n) {
        if (!readEntry(n, b.entries[n])) return false;
    }
    // Copied only after every check has passed, as bytes is a view of memory that the caller owns.
    out_.bank2Bytes = std::string(bytes);
    return true;
}

// Stores the general values first and then checks the ones with a limited range. After a failure
// out_.general therefore holds the refused values.
bool Reader::readGeneralBlock(const Bank2Contents& b) {
    const Image_General& g = b.general;
    out_.general = g;
    // A count equal to Frame_Count is a full table and is accepted.
    if (g.Record_Count > static_cast<std::uint32_t>(bank2_fields::Frame_Count)) {
        return failBank2(join(blockField(general_block::Record_Count), " is ", num(g.Record_Count),
                              "; the image holds ", num(bank2_fields::Frame_Count), " entries"));
    }
    // A negative index means that the rate is not in the list. readBankGeneral later compares this
    // rate with the list entry that bank.bin stores.
    if (bitrateIndex(Can_Bitrates, g.Can_Bitrate) < 0) {
        return failBank2(join(blockField(general_block::Can_Bitrate), " is ", num(g.Can_Bitrate),
                              ", which is none of the CAN bit rates"));
    }
    if (bitrateIndex(Net_Bitrates, g.Net_Bitrate) < 0) {
        return failBank2(join(blockField(general_block::Net_Bitrate), " is ", num(g.Net_Bitrate),
                              ", which is none of the DeviceNet bit rates"));
    }
    if (g.Net_Node_Id > Max_Node_Address) {
        return failBank2(join(blockField(general_block::Net_Node_Id), " is ", num(g.Net_Node_Id),
                              "; a node address is 0 to ", num(Max_Node_Address)));
    }
    // Each size is paired with its field so that one check can name either of them. A size may
    // equal Max_DeviceNet_Bytes, while a position must lie below it.
    for (const auto& [field, value] : {std::pair{&general_block::Net_In_Size, g.Net_In_Size},
                                       std::pair{&general_block::Net_Out_Size, g.Net_Out_Size}}) {
        if (value > static_cast<std::uint32_t>(Max_DeviceNet_Bytes)) {
            return failBank2(join(blockField(*field), " is ", num(value), "; a DeviceNet data area is 0 to ",
                                  num(Max_DeviceNet_Bytes), " bytes"));
        }
    }
    return true;
}

// Checks one entry and appends it to the receive or the transmit list, chosen by Flag_Transmit.
// The rule is added only after its last check, so a refused entry never reaches a list.
bool Reader::readEntry(std::size_t n, const Frame_Record& e) {
    const bool transmit = (e.Rule_Flags & Frame_Record::Flag_Transmit) != 0;
    constexpr std::uint8_t Transmit_Flags =
        Frame_Record::Flag_Transmit | Frame_Record::Flag_On_Change | Frame_Record::Flag_On_Timer;
    // The first test catches bits outside the three known flags, the second a receive rule that
    // has any flag set. On change without transmit is refused by the second test; transmit with
    // either, both or none of the two send flags passes.
    if ((e.Rule_Flags & ~Transmit_Flags) != 0 || (!transmit && e.Rule_Flags != 0)) {
        return failBank2(join(entryField(n, frame_entry::Rule_Flags), " is ", num(e.Rule_Flags),
                              ", which no rule gives"));
    }
    // Receive rules first, then transmit rules: readBankEntries and checkAreas depend on this
    // order when they work out the entry number of transmit rule i as the number of receive rules
    // plus i.
    if (!transmit && !out_.transmit.empty()) {
        return failBank2(join(entryField(n, frame_entry::Rule_Flags),
                              " marks a receive rule after the transmit rules, which come last"));
    }
    std::vector<ImageRule>& list = transmit ? out_.transmit : out_.receive;
    // Tested before the rule is added, so neither list grows past Frame_Table_Rows.
    if (list.size() == static_cast<std::size_t>(Frame_Table_Rows)) {
        return failBank2(join(entryField(n, frame_entry::Rule_Flags), " adds a ",
                              transmit ? "transmit" : "receive", " rule beyond the ", num(Frame_Table_Rows),
                              " of a rule table"));
    }
    // Period_ms belongs to transmit rules and TimeOut_ms to receive rules. The field of the other
    // kind must be 0, since the rule lists give it no meaning there.
    if (!transmit && e.Period_ms != 0) {
        return failBank2(join(entryField(n, frame_entry::Period_ms), " is ", num(e.Period_ms),
                              " in a receive rule, which has no period"));
    }
    if (transmit && e.TimeOut_ms != 0) {
        return failBank2(join(entryField(n, frame_entry::TimeOut_ms), " is ", num(e.TimeOut_ms),
                              " in a transmit rule, which has no time-out"));
    }
    ImageRule rule;
    // The identifier and its 29-bit mark share one word. The mark goes into extended and is
    // removed from cobId, so that the range check below and the comparison with bank.bin see the
    // bare identifier.
    rule.extended = (e.Cob_Id & Frame_Record::Extended_Id) != 0;
    rule.cobId = e.Cob_Id & ~Frame_Record::Extended_Id;
    if (rule.cobId > Max_Cob_Id) {
        return failBank2(join(entryField(n, frame_entry::Cob_Id), " is ", hexText(rule.cobId),
                              "; a CAN identifier is at most ", hexText(Max_Cob_Id)));
    }
    // A Dim of 0 is accepted and then requires all eight positions to be unmapped. The upper limit
    // of 8 keeps later loops up to dim inside the positions array.
    if (e.Dim > Max_Frame_Bytes) {
        return failBank2(join(entryField(n, frame_entry::Dim), " is ", num(e.Dim), "; a CAN frame holds 0 to ",
                              num(Max_Frame_Bytes), " bytes"));
    }
    rule.dim = e.Dim;
    rule.timeOut_ms = e.TimeOut_ms;
    rule.period_ms = e.Period_ms;
    rule.onChange = (e.Rule_Flags & Frame_Record::Flag_On_Change) != 0;
    rule.onTimer = (e.Rule_Flags & Frame_Record::Flag_On_Timer) != 0;
    // Needs only Dim and the positions of the entry, and fills rule.positions before the rule is
    // copied into its list.
    if (!readPositions(n, e, rule)) return false;
    list.push_back(rule);
    return true;
}

bool Reader::readPositions(std::size_t n, const Frame_Record& e, ImageRule& rule) {
    // The DeviceNet area the positions address: Net_Out for receive rules, Net_In
    // for transmit rules; the whole area is checked here, the sizes once the
    // images have said whether the project had ParGen.xml.
    for (int k = 0; k < 8; ++k) {
        // With a Dim of 3, positions 0 to 2 of the array may hold a DeviceNet position or 65535,
        // and positions 3 to 7 must hold 65535.
        const std::uint16_t p = e.Byte_Pos[static_cast<std::size_t>(k)];
        rule.positions[static_cast<std::size_t>(k)] = p;
        if (k >= e.Dim && p != Frame_Record::Not_Mapped) {
            return failBank2(join(entryField(n, frame_entry::Byte_Pos, k), " is ", num(p),
                                  " beyond the data length ", num(e.Dim), ", where a build writes 65535"));
        }
        // Positions count from 0, so one equal to Max_DeviceNet_Bytes already lies outside the
        // area. Not_Mapped is excluded first, as 65535 would otherwise fail this test.
        if (k < e.Dim && p != Frame_Record::Not_Mapped && p >= Max_DeviceNet_Bytes) {
            return failBank2(join(entryField(n, frame_entry::Byte_Pos, k), " is ", num(p),
                                  "; a DeviceNet position is 0 to ", num(Max_DeviceNet_Bytes - 1),
                                  ", or 65535 for none"));
        }
    }
    return true;
}

// Needs the rules and general values that readBank2 has stored in out_. hasBank and bankBytes are
// set as soon as the file decodes, so they stay set when a later comparison fails.
bool Reader::readBank(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(Bank_Max_Size)) {
        return failBank(join("the file is ", num(static_cast<std::uint32_t>(bytes.size())),
                             " bytes long; a bank.bin is at most ", num(Bank_Max_Size), " bytes"));
    }
    DecodedImage image;
    std::string reason;
    if (!decodeImage(bytes, image, reason)) return failBank(reason);
    if (image.kind != DecodedImage::Kind::Bank) return failBank("the file is a bank2.bin, not a bank.bin");
    const BankContents& b = image.bank;
    out_.hasBank = true;
    out_.bankBytes = std::string(bytes);
    // Runs from left to right and stops at the first failure, so the message of that failure is
    // the one kept.
    return readBankGeneral(b) && readBankEntries(b, true) && readBankEntries(b, false);
}

bool Reader::readBankGeneral(const BankContents& b) {
    // The general section's place is taken from the decoded file, so its offset is added to the
    // field's own to name a position in bank.bin.
    const auto at = [&](const ImageField& field) {
        return join(field.name, " (offset ", std::to_string(b.generalOffset + static_cast<std::uint32_t>(field.offset)),
                    ")");
    };
    const Image_General& g = out_.general;
    // A missing general section is valid, provided that bank2.bin agrees with it.
    if (!b.general) {
        // A project without ParGen.xml: bank2.bin keeps the reset values.
        out_.hasParGen = false;
        Image_General reset;
        // The number of rules varies even without ParGen.xml, so it is copied before the
        // comparison. With 12 rules, bank2.bin must hold a Record_Count of 12 and the default for
        // every other general value.
        reset.Record_Count = g.Record_Count;
        if (!(g == reset)) {
            return failBank(join("has no general section, as a project without ", ParGen_Document_Name,
                                 " gives, but ", bank2Name_, " holds general values other than the ones such a "
                                                             "project builds"));
        }
        return true;
    }
    const BankContents::General& s = *b.general;
    out_.bankGeneral = s;
    // Each list field with its number of entries. CAN_Type has two, so 0, 1 and 255 pass, and 2 is
    // refused with the range 0 to 1 in the message.
    const struct {
        const ImageField* field;
        std::uint8_t value;
        std::size_t entries;
    } lists[] = {{&general_section::Can_Baud, s.Can_Baud, Can_Bitrates.size()},
                 {&general_section::CAN_Type, s.CAN_Type, 2},
                 {&general_section::How_Send, s.How_Send, 2},
                 {&general_section::Net_Baud, s.Net_Baud, Net_Bitrates.size()}};
    for (const auto& l : lists) {
        if (l.value != Bank_No_Selection && l.value >= l.entries) {
            return failBank(join(at(*l.field), " is ", num(l.value), "; the list has the entries 0 to ",
                                 num(static_cast<std::uint32_t>(l.entries - 1)), ", or 255 for none selected"));
        }
    }
    // The two images store a rate differently: bank.bin as a list entry, bank2.bin as the rate
    // itself. The loop above has left only list entries and 255, so the index passed on is inside
    // the list or -1.
    if (canBitrate(bankListIndex(s.Can_Baud)) != g.Can_Bitrate) {
        return failBank(join(at(general_section::Can_Baud), " is ", num(s.Can_Baud), " but ", bank2Name_,
                             " holds the CAN bit rate ", num(g.Can_Bitrate)));
    }
    if (netBitrate(bankListIndex(s.Net_Baud)) != g.Net_Bitrate) {
        return failBank(join(at(general_section::Net_Baud), " is ", num(s.Net_Baud), " but ", bank2Name_,
                             " holds the DeviceNet bit rate ", num(g.Net_Bitrate)));
    }
    // Values that must be equal as they stand. The first three are compared with bank2.bin, the
    // two counts with the number of entries decoded from bank.bin itself.
    const struct {
        const ImageField* field;
        std::uint32_t value;
        std::uint32_t other;
    } same[] = {{&general_section::Net_Dev_Id, s.Net_Dev_Id, g.Net_Node_Id},
                {&general_section::Net_In, s.Net_In, g.Net_In_Size},
                {&general_section::Net_Out, s.Net_Out, g.Net_Out_Size},
                {&general_section::Receive_Count, s.receiveCount, static_cast<std::uint32_t>(b.receive.size())},
                {&general_section::Transmit_Count, s.transmitCount, static_cast<std::uint32_t>(b.transmit.size())}};
    for (const auto& f : same) {
        if (f.value != f.other) {
            // The field's address tells the two counts from the rest, because their message has to
            // name the section and not bank2.bin as the other side.
            const bool count = f.field == &general_section::Receive_Count || f.field == &general_section::Transmit_Count;
            return failBank(join(at(*f.field), " is ", num(f.value), " but ",
                                 count ? std::string("the section holds ") : join(bank2Name_, " holds "),
                                 num(f.other)));
        }
    }
    return true;
}

// Compares one table of bank.bin with the rules from bank2.bin, entry by entry, and adds to those
// rules what only bank.bin holds. Both files keep the rules of a kind in the same order, so index
// i is the same rule in both.
bool Reader::readBankEntries(const BankContents& b, bool receive) {
    const std::vector<BankContents::Entry>& entries = receive ? b.receive : b.transmit;
    std::vector<ImageRule>& rules = receive ? out_.receive : out_.transmit;
    const char* kind = receive ? "receive" : "transmit";
    // Equal sizes are what makes rules[i] valid in the loop below.
    if (entries.size() != rules.size()) {
        return failBank(join("holds ", num(static_cast<std::uint32_t>(entries.size())), " ", kind, " entries but ",
                             bank2Name_, " holds ", num(static_cast<std::uint32_t>(rules.size())), " ", kind,
                             " rules"));
    }
    const std::uint32_t section = receive ? b.receiveOffset : b.transmitOffset;
    const ImageRecord& record = receive ? bank_fields::Receive_Entry : bank_fields::Transmit_Entry;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const BankContents::Entry& e = entries[i];
        ImageRule& rule = rules[i];
        // Receive and transmit entries can differ in size, so the offset uses the record of the
        // table being read.
        const std::uint32_t entryAt = section + static_cast<std::uint32_t>(i) * static_cast<std::uint32_t>(record.size);
        const auto at = [&](std::string_view field) {
            return join(kind, " entry ", std::to_string(i), " at offset ", num(entryAt), ": ", field);
        };
        if (e.cobId != rule.cobId) {
            // Names the matching entry of bank2.bin, where transmit rules follow the receive
            // rules: with 5 receive rules, transmit entry 2 is entry 7 there.
            return failBank(join(at("COBID"), " is ", hexText(e.cobId), " but entry ",
                                 std::to_string(receive ? i : out_.receive.size() + i), " of ", bank2Name_,
                                 " holds ", hexText(rule.cobId)));
        }
        if (e.dim != rule.dim) {
            return failBank(join(at("Dim"), " is ", num(e.dim), " but ", bank2Name_, " holds ", num(rule.dim)));
        }
        // Transmit rules have no such field, so their clearOnTimeOut stays empty. For receive
        // rules it is empty only when no bank.bin was read.
        if (receive) {
            if (e.clearOnTimeOut > 1) {
                return failBank(join(at("Delete"), " is ", num(e.clearOnTimeOut), "; a build writes 0 or 1"));
            }
            rule.clearOnTimeOut = e.clearOnTimeOut == 1;
        }
        for (int k = 0; k < 8; ++k) {
            const std::uint16_t p = e.positions[static_cast<std::size_t>(k)];
            // Only positions inside the data length must agree. For those the assignment below
            // changes nothing; for the others it replaces the Not_Mapped taken from bank2.bin.
            if (k < rule.dim && p != rule.positions[static_cast<std::size_t>(k)]) {
                return failBank(join(at(join("Byte_Pos[", std::to_string(k + 1), "]")), " is ", num(p), " but ",
                                     bank2Name_, " holds ", num(rule.positions[static_cast<std::size_t>(k)])));
            }
            // Beyond the data length only bank.bin keeps what the Byte field held.
            rule.positions[static_cast<std::size_t>(k)] = p;
        }
    }
    return true;
}

// Positions must lie in the data area the project gives the table.
bool checkAreas(const ImageProject& p, std::string_view bank2Name, std::string& error) {
    // Without ParGen.xml both sizes have their reset value 0, which would refuse every mapped
    // byte, so the largest area is the limit instead. Receive rules write into Net_Out and
    // transmit rules read from Net_In.
    const std::uint32_t receiveArea = p.hasParGen ? p.general.Net_Out_Size : Max_DeviceNet_Bytes;
    const std::uint32_t transmitArea = p.hasParGen ? p.general.Net_In_Size : Max_DeviceNet_Bytes;
    for (bool receive : {true, false}) {
        const std::vector<ImageRule>& rules = receive ? p.receive : p.transmit;
        const std::uint32_t area = receive ? receiveArea : transmitArea;
        for (std::size_t i = 0; i < rules.size(); ++i) {
            // Stops at dim, because positions beyond it may hold leftovers from bank.bin that need
            // not fit the area.
            for (int k = 0; k < rules[i].dim; ++k) {
                const std::uint16_t pos = rules[i].positions[static_cast<std::size_t>(k)];
                // With an area of 16 bytes, position 15 passes and 16 is refused. Unmapped bytes
                // are let through first, since 65535 is never below the area.
                if (pos == Frame_Record::Not_Mapped || pos < area) continue;
                const std::size_t entry = receive ? i : p.receive.size() + i;
                error = join("\"", bank2Name, "\": entry ", std::to_string(entry), " maps byte ",
                             std::to_string(k + 1), " to position ", num(pos), ", beyond the ", num(area),
                             " bytes of ", receive ? "Net_Out" : "Net_In");
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Maps 255 to -1 and leaves the other values as they are, so 3 stays 3.
std::int32_t bankListIndex(std::uint8_t stored) { return stored == Bank_No_Selection ? -1 : stored; }

bool readImageProject(std::string_view bank2, std::string_view bank2Name, const std::string_view* bank,
                      std::string_view bankName, ImageProject& out, std::string& error) {
    // Results of an earlier call are dropped first. After a failure out holds whatever was read up
    // to that point and is not a usable project.
    out = ImageProject{};
    Reader reader(bank2Name, bankName, out, error);
    if (!reader.readBank2(bank2)) return false;
    if (bank) {
        if (!reader.readBank(*bank)) return false;
    } else {
        // Without bank.bin, a general block at the reset values is what a project
        // without ParGen.xml builds (a ParGen.xml giving the same would need
        // Net_In and Net_Out 0).
        Image_General reset;
        // The rule count says nothing about ParGen.xml, so it is made equal before the comparison,
        // as in readBankGeneral.
        reset.Record_Count = out.general.Record_Count;
        out.hasParGen = !(out.general == reset);
    }
    return checkAreas(out, bank2Name, error);
}

}  // namespace raduvaviri
