/*
 * Compares the images of two projects value by value and returns what differs as display texts.
 * compareImageProjects first settles whether bank.bin takes part, which needs one on both sides,
 * and passes that flag down. Side turns each general parameter into a text, and compareTables
 * pairs the rules of a table and lets ruleDifferences compare the fields of each pair. Equality is
 * judged on those texts, while sameImages is judged separately on the raw bytes.
 */
#include "image/image_comparison.h"

#include <map>
#include <utility>

#include "image/bit_rates.h"
#include "model/general_parameters.h"
#include "model/ipv4_address.h"

namespace raduvaviri {

namespace {

// Side::value shows this address as Not_In_Use_Text instead of four numbers.
constexpr std::array<std::uint8_t, 4> No_Gateway{255, 255, 255, 255};
const char* const No_Selection_Text = "no selection";
const char* const No_ParGen_Text = "none (no ParGen.xml)";
const char* const Not_In_Use_Text = "not in use";

// An index outside the list becomes No_Selection_Text, so a lookup result can be passed in
// unchecked: with four entries, both -1 and 4 give "no selection".
template <std::size_t N>
std::string entryText(const std::array<std::string_view, N>& entries, std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(N)) return No_Selection_Text;
    return std::string(entries[static_cast<std::size_t>(index)]);
}

// A list value: bank.bin's index when both sides hold one, else the bit rate of bank2.bin.
struct Side {
    // Held by reference, so a Side must not outlive its project.
    const ImageProject& p;
    bool useBank;

    const BankContents::General* bank() const { return p.bankGeneral ? &*p.bankGeneral : nullptr; }

    // An empty result means the field takes no part and the caller skips it. A text such as
    // No_ParGen_Text is a value like any other and can differ from the other side's.
    std::optional<std::string> value(GeneralField f) const {
        const Image_General& g = p.general;
        switch (f) {
        // With useBank set but no general section on this side, the bit rate is used instead. Both
        // routes end in the same entry list, so the two sides stay comparable.
        case GeneralField::Can_Baud:
            return entryText(Can_Baud_Entries, useBank && bank() ? bankListIndex(bank()->Can_Baud)
                                                                 : bitrateIndex(Can_Bitrates, g.Can_Bitrate));
        case GeneralField::Net_Baud:
            return entryText(Net_Baud_Entries, useBank && bank() ? bankListIndex(bank()->Net_Baud)
                                                                 : bitrateIndex(Net_Bitrates, g.Net_Bitrate));
        case GeneralField::CAN_Type:
        case GeneralField::TimeOut_Data:
        case GeneralField::How_Send:
        case GeneralField::Delay_Send: {
            if (!useBank) return std::nullopt;  // held by bank.bin only
            // A project can have a bank.bin without a general section. Returning a text here makes
            // it differ from a side that has the section, while two sides without it compare
            // equal.
            if (!bank()) return No_ParGen_Text;
            const BankContents::General& b = *bank();
            if (f == GeneralField::CAN_Type) return entryText(CAN_Type_Entries, bankListIndex(b.CAN_Type));
            if (f == GeneralField::How_Send) return entryText(How_Send_Entries, bankListIndex(b.How_Send));
            return std::to_string(f == GeneralField::TimeOut_Data ? b.TimeOut_Data : b.Delay_Send);
        }
        case GeneralField::Net_Dev_Id: return std::to_string(g.Net_Node_Id);
        case GeneralField::Net_In: return std::to_string(g.Net_In_Size);
        case GeneralField::Net_Out: return std::to_string(g.Net_Out_Size);
        case GeneralField::Ethernet_IP1: return ipv4AddressText(g.Ip_Address);
        case GeneralField::Ethernet_SM1: return ipv4AddressText(g.Subnet_Mask);
        case GeneralField::Ethernet_GAT1:
            return g.Gateway == No_Gateway ? std::string(Not_In_Use_Text) : ipv4AddressText(g.Gateway);
        default: return std::nullopt;
        }
    }
};

// The general parameters compared, in the order of the communication settings dialog.
constexpr GeneralField Compared_General[] = {
    GeneralField::Can_Baud,   GeneralField::CAN_Type,     GeneralField::TimeOut_Data, GeneralField::How_Send,
    GeneralField::Delay_Send, GeneralField::Net_Dev_Id,   GeneralField::Net_Baud,     GeneralField::Net_In,
    GeneralField::Net_Out,    GeneralField::Ethernet_IP1, GeneralField::Ethernet_SM1, GeneralField::Ethernet_GAT1,
};

std::string yesNo(bool on) { return on ? "Y" : "N"; }

// An unmapped byte reads as Byte_None, so its marker value never appears as a position.
std::string positionText(std::uint16_t p) {
    return p == Frame_Record::Not_Mapped ? std::string(Byte_None) : std::to_string(p);
}

RuleKey keyOf(const ImageRule& r) { return {r.cobId, r.extended}; }

// Orders by cobId, then by extended, so the same number as a standard and as an extended ID makes
// two separate keys. The maps below need it because RuleKey defines equality but no order.
bool keyLess(const RuleKey& x, const RuleKey& y) {
    return std::pair(x.cobId, x.extended) < std::pair(y.cobId, y.extended);
}

// Expects two rules already paired by key, so the key itself is not compared. An empty result
// means the pair is equal in the fields the images hold.
std::vector<RuleFieldDifference> ruleDifferences(FrameTableKind kind, const ImageRule& a, const ImageRule& b,
                                                 bool useBank) {
    const bool receive = kind == FrameTableKind::Receive;
    std::vector<RuleFieldDifference> out;
    auto add = [&](int field, std::string x, std::string y) {
        if (x != y) out.push_back({field, std::move(x), std::move(y)});
    };
    add(RuleField::Dimension, std::to_string(a.dim), std::to_string(b.dim));
    if (receive) {
        // A missing clearOnTimeOut counts as "N", so missing against false is no difference.
        if (useBank) add(ReceiveField::Delete, yesNo(a.clearOnTimeOut.value_or(false)), yesNo(b.clearOnTimeOut.value_or(false)));
        add(ReceiveField::TimeOut, std::to_string(a.timeOut_ms), std::to_string(b.timeOut_ms));
    } else {
        add(TransmitField::OnChange, yesNo(a.onChange), yesNo(b.onChange));
        add(TransmitField::OnTimer, yesNo(a.onTimer), yesNo(b.onTimer));
        add(TransmitField::Time, std::to_string(a.period_ms), std::to_string(b.period_ms));
    }
    // Beyond the data length only bank.bin holds the positions.
    const int held = useBank ? 8 : std::max(a.dim, b.dim);
    for (int k = 1; k <= held; ++k) {
        add(byteField(kind, k), positionText(a.positions[static_cast<std::size_t>(k - 1)]),
            positionText(b.positions[static_cast<std::size_t>(k - 1)]));
    }
    return out;
}

// With keys X, Y, X in A and X, Y in B, the first X takes B's rule 0, Y takes rule 1, and the
// second X finds no X left and goes to onlyA.
TableComparison compareTables(FrameTableKind kind, const std::vector<ImageRule>& a, const std::vector<ImageRule>& b,
                              bool useBank) {
    TableComparison t;
    t.kind = kind;
    // The n-th rule of a key in B, by key: a rule of A takes the next one unmatched.
    std::map<RuleKey, std::vector<std::size_t>, decltype(&keyLess)> inB(&keyLess);
    for (std::size_t j = 0; j < b.size(); ++j) inB[keyOf(b[j])].push_back(j);
    std::map<RuleKey, std::size_t, decltype(&keyLess)> taken(&keyLess);
    std::vector<bool> matchedB(b.size(), false);
    std::size_t lastB = 0;
    bool first = true;
    for (const ImageRule& ra : a) {
        const RuleKey key = keyOf(ra);
        const auto found = inB.find(key);
        // A key's first lookup creates a count of 0. The reference lets n++ below move the key on
        // to its next rule in B.
        std::size_t& n = taken[key];
        if (found == inB.end() || n >= found->second.size()) {
            t.onlyA.push_back(key);
            continue;
        }
        const std::size_t j = found->second[n++];
        matchedB[j] = true;
        // Matched positions must rise: 1, 0, 2 sets the flag at 0. Unmatched rules leave lastB
        // alone, so an added or removed rule is not reported as a change of order.
        if (!first && j < lastB) t.orderDiffers = true;
        lastB = j;
        first = false;
        if (auto fields = ruleDifferences(kind, ra, b[j], useBank); !fields.empty()) {
            t.changed.push_back({key, std::move(fields)});
        }
    }
    // What no rule of A took is listed in B's order, including surplus duplicates of a key.
    for (std::size_t j = 0; j < b.size(); ++j) {
        if (!matchedB[j]) t.onlyB.push_back(keyOf(b[j]));
    }
    return t;
}

}  // namespace

ImageComparison compareImageProjects(const ImageProject& a, const ImageProject& b) {
    ImageComparison c;
    c.bankCompared = a.hasBank && b.hasBank;
    // A bank.bin on one side only is ignored here, so sameImages can be true while a note below
    // tells of it.
    c.sameImages = a.bank2Bytes == b.bank2Bytes && (!c.bankCompared || a.bankBytes == b.bankBytes);
    const Side sa{a, c.bankCompared};
    const Side sb{b, c.bankCompared};
    for (GeneralField f : Compared_General) {
        const auto va = sa.value(f);
        const auto vb = sb.value(f);
        // A parameter is reported only when both sides have a text for it and the texts differ.
        if (!va || !vb || *va == *vb) continue;
        const bool address = f == GeneralField::Ethernet_IP1 || f == GeneralField::Ethernet_SM1 ||
                             f == GeneralField::Ethernet_GAT1;
        c.general.push_back({f, address, *va, *vb});
    }
    c.receive = compareTables(FrameTableKind::Receive, a.receive, b.receive, c.bankCompared);
    c.transmit = compareTables(FrameTableKind::Transmit, a.transmit, b.transmit, c.bankCompared);
    // With a bank.bin on both sides nothing is left out, so no note is added.
    if (!c.bankCompared && (a.hasBank || b.hasBank)) {
        c.notes.push_back(std::string("only ") + (a.hasBank ? "A" : "B") +
                          " has a bank.bin: bank2.bin alone is compared, without CAN Type, TimeOut (s), Send Type, "
                          "On Timer Time (ms), the receive rules' Delete and the Byte fields beyond a Dimension");
    } else if (!c.bankCompared) {
        c.notes.push_back("neither side has a bank.bin: bank2.bin alone is compared");
    }
    return c;
}

}  // namespace raduvaviri
