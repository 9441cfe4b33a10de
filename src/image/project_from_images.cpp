/*
 * Turns the contents of the images back into the text of project documents. The general parameters
 * start from the defaults for missing elements and are overwritten with what the images hold,
 * bank.bin's own settings last. Each list of rules fills one FrameTable, and both the frame
 * document and the info document are written from that table, so their rows and byte positions
 * agree. The notes tell the user which values could not be recovered.
 */
#include "image/project_from_images.h"

#include <memory>

#include "image/bit_rates.h"
#include "image/text_join.h"
#include "model/frame_table.h"
#include "model/general_parameters.h"
#include "model/project_layout.h"
#include "texts/text_numbers.h"
#include "texts/text_table.h"

namespace raduvaviri {

namespace {

// A stored 32-bit value as the document text that builds it: the builder keeps
// the low 32 bits of a signed integer.
std::string decimal(std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); }

std::string yesNo(bool on) { return on ? "Y" : "N"; }

std::string quadText(const std::array<std::uint8_t, 4>& bytes, std::size_t i) { return std::to_string(bytes[i]); }

GeneralParameters generalOf(const ImageProject& p) {
    GeneralParameters g = missingElementDefaults();
    const Image_General& b2 = p.general;
    // bank.bin goes to the device without Ethernet port; bank2.bin alone to the one with it.
    g.Hardware_Type = p.hasBank ? 0 : 1;
    g.Can_Baud = bitrateIndex(Can_Bitrates, b2.Can_Bitrate);
    g.Net_Baud = bitrateIndex(Net_Bitrates, b2.Net_Bitrate);
    // The indexes found from the bit rates of bank2.bin are replaced here by those bank.bin holds.
    // Without its general record, CAN_Type, How_Send, TimeOut_Data and Delay_Send keep their
    // defaults, as nothing in the general record of bank2.bin gives them.
    if (p.bankGeneral) {
        const BankContents::General& b = *p.bankGeneral;
        g.Can_Baud = bankListIndex(b.Can_Baud);
        g.Net_Baud = bankListIndex(b.Net_Baud);
        g.CAN_Type = bankListIndex(b.CAN_Type);
        g.How_Send = bankListIndex(b.How_Send);
        g.TimeOut_Data = std::to_string(b.TimeOut_Data);
        g.Delay_Send = std::to_string(b.Delay_Send);
    }
    g.Net_Dev_Id = std::to_string(b2.Net_Node_Id);
    g.Net_In = std::to_string(b2.Net_In_Size);
    g.Net_Out = std::to_string(b2.Net_Out_Size);
    for (std::size_t i = 0; i < 4; ++i) {
        g.Ethernet_IP[i] = quadText(b2.Ip_Address, i);
        g.Ethernet_SM[i] = quadText(b2.Subnet_Mask, i);
    }
    // A gateway of 255.255.255.255 is what a gateway not in use builds.
    g.Ethernet_En_GAT = b2.Gateway != std::array<std::uint8_t, 4>{255, 255, 255, 255};
    // With the gateway off its four fields keep their defaults: Read_General puts 255 in all four
    // bytes when the flag is "0", whatever the fields say.
    if (g.Ethernet_En_GAT) {
        for (std::size_t i = 0; i < 4; ++i) g.Ethernet_GAT[i] = quadText(b2.Gateway, i);
    }
    return g;
}

std::string positionText(std::uint16_t p) {
    return p == Frame_Record::Not_Mapped ? std::string(Byte_None) : std::to_string(p);
}

// Rules go to rows 1, 2, 3 and so on without gaps, so the table must have a row for each. The
// builder skips disabled rows, so a project with only rows 1 and 3 enabled comes back with its
// rules in rows 1 and 2.
void fillTable(FrameTable& table, const std::vector<ImageRule>& rules) {
    const bool receive = table.kind() == FrameTableKind::Receive;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const ImageRule& r = rules[i];
        FrameRow& row = table.row(static_cast<int>(i + 1));
        row[RuleField::Enable] = yesNo(true);
        row[RuleField::CobID] = std::to_string(r.cobId);
        // The frame format is a text of its own here; compileHead sets Extended_Id again when it
        // reads the 29-bit type.
        row[RuleField::Type] = std::string(r.extended ? Type_29_Bits : Type_11_Bits);
        row[RuleField::Dimension] = std::to_string(r.dim);
        if (receive) {
            row[ReceiveField::Delete] = yesNo(r.clearOnTimeOut.value_or(false));
            // The time is written even when it is 0, so the builder reads it from the row and does
            // not fall back on the default of ParGen.xml. A stored 4294967295 is written as -1 and
            // builds the same 32 bits.
            row[ReceiveField::TimeOut] = decimal(r.timeOut_ms);
        } else {
            row[TransmitField::OnChange] = yesNo(r.onChange);
            row[TransmitField::OnTimer] = yesNo(r.onTimer);
            row[TransmitField::Time] = decimal(r.period_ms);
        }
        // All eight bytes are set, those beyond the Dimension too; byte k takes positions[k - 1].
        for (int k = 1; k <= 8; ++k) {
            row[byteField(table.kind(), k)] = positionText(r.positions[static_cast<std::size_t>(k - 1)]);
        }
        row[mnemonicField(table.kind())].clear();
    }
}

// The first three notes apply to every project; the others depend on which image was there and on
// what the general record holds.
std::vector<std::string> notesOf(const ImageProject& p, const TextTable& texts) {
    using namespace text_numbers;
    std::vector<std::string> notes{texts.text(Note_Rules_In_Force_Text), texts.text(Note_No_Mnemonic_Text),
                                   texts.text(Note_Decimal_Text)};
    if (p.hasBank) {
        notes.push_back(texts.text(Note_Hardware_From_Bank_Text));
    } else {
        notes.push_back(texts.text(Note_Hardware_From_Bank2_Text));
        notes.push_back(texts.text(Note_Bank2_Settings_Text));
        notes.push_back(texts.text(Note_Bank2_Receive_Text));
    }
    // The gateway note is given only when there is a ParGen.xml, since without one no gateway
    // setting is written. The sentence about a missing ParGen.xml is two neighbouring texts with
    // the document name between them.
    if (!p.hasParGen) {
        notes.push_back(join(texts.text(Note_No_ParGen_Text), ParGen_Document_Name, texts.text(Note_No_ParGen_Text + 1)));
    } else if (p.general.Gateway == std::array<std::uint8_t, 4>{255, 255, 255, 255}) {
        notes.push_back(texts.text(Note_No_Gateway_Text));
    }
    return notes;
}

}  // namespace

ProjectFromImages projectFromImages(const ImageProject& images, const TextTable& texts) {
    ProjectFromImages out;
    if (images.hasParGen) out.parGen = generalParametersDocumentText(generalOf(images));
    for (FrameTableKind kind : {FrameTableKind::Receive, FrameTableKind::Transmit}) {
        const bool receive = kind == FrameTableKind::Receive;
        // A new table for each kind, so no row of the receive rules is left among the transmit
        // rules.
        auto table = std::make_unique<FrameTable>(kind);
        fillTable(*table, receive ? images.receive : images.transmit);
        (receive ? out.receiveFrame : out.sendFrame) = frameDocumentText(*table);
        (receive ? out.receiveInfo : out.sendInfo) = infoDocumentText(*table);
    }
    out.notes = notesOf(images, texts);
    return out;
}

// Leaves out as it was when the images are refused; error then holds the reason.
bool decodeProject(std::string_view bank2, std::string_view bank2Name, const std::string_view* bank,
                   std::string_view bankName, const TextTable& texts, ProjectFromImages& out, std::string& error) {
    auto images = std::make_unique<ImageProject>();
    if (!readImageProject(bank2, bank2Name, bank, bankName, *images, error)) return false;
    out = projectFromImages(*images, texts);
    return true;
}

}  // namespace raduvaviri
