#pragma once

// Projects as the program saves them (through the model's writers), their
// images as the builder makes them, and the way back.
#include <functional>
#include <random>

#include "image/image_project.h"
#include "image/project_from_images.h"
#include "image_test_support.h"
#include "model/frame_table.h"
#include "model/general_parameters.h"

namespace raduvaviri::test {

// A project in the model's terms: ParGen.xml (nothing: no document) and the rules of both tables.
struct ProjectRecipe {
    std::optional<GeneralParameters> general = GeneralParameters{};
    std::vector<FrameRow> receive;
    std::vector<FrameRow> transmit;
};

// The fields every rule has: Enable, CobID, Type, Dim, Byte1 to Byte8 (None
// past the bytes given) and its Mnemonic.
inline FrameRow ruleRow(FrameTableKind kind, const std::string& cobId, const std::string& type, const std::string& dim,
                        const std::vector<std::string>& bytes, const std::string& mnemonic, const std::string& enable) {
    FrameRow r;
    r[RuleField::Enable] = enable;
    r[RuleField::CobID] = cobId;
    r[RuleField::Type] = type;
    r[RuleField::Dimension] = dim;
    for (int k = 1; k <= 8; ++k) {
        r[byteField(kind, k)] = static_cast<std::size_t>(k) <= bytes.size() ? bytes[static_cast<std::size_t>(k - 1)] : "None";
    }
    r[mnemonicField(kind)] = mnemonic;
    return r;
}

inline FrameRow receiveRow(const std::string& cobId, const std::string& type, const std::string& dim,
                           const std::string& del, const std::string& timeOut,
                           const std::vector<std::string>& bytes = {}, const std::string& mnemonic = {},
                           const std::string& enable = "Y") {
    FrameRow r = ruleRow(FrameTableKind::Receive, cobId, type, dim, bytes, mnemonic, enable);
    r[ReceiveField::Delete] = del;
    r[ReceiveField::TimeOut] = timeOut;
    return r;
}

inline FrameRow transmitRow(const std::string& cobId, const std::string& type, const std::string& dim,
                            const std::string& onChange, const std::string& onTimer, const std::string& time,
                            const std::vector<std::string>& bytes = {}, const std::string& mnemonic = {},
                            const std::string& enable = "Y") {
    FrameRow r = ruleRow(FrameTableKind::Transmit, cobId, type, dim, bytes, mnemonic, enable);
    r[TransmitField::OnChange] = onChange;
    r[TransmitField::OnTimer] = onTimer;
    r[TransmitField::Time] = time;
    return r;
}

// A small project: two receive rules (one 29-bit), one transmit rule, on the
// device without Ethernet port.
inline ProjectRecipe smallProject() {
    ProjectRecipe p;
    GeneralParameters& g = p.general.emplace();
    g.Hardware_Type = 0;
    g.Can_Baud = 5;
    g.Net_Baud = 1;
    g.Net_Dev_Id = "5";
    g.Net_In = "16";
    g.Net_Out = "8";
    g.Ethernet_IP = {"192", "168", "0", "10"};
    p.receive.push_back(receiveRow("385", "2.0A (11 bits)", "2", "N", "500", {"0", "1"}, "Speed"));
    p.receive.push_back(receiveRow("419364865", "2.0B (29 bits)", "1", "Y", "0", {"2"}));
    p.transmit.push_back(transmitRow("513", "2.0A (11 bits)", "1", "Y", "N", "100", {"2"}, "Set point"));
    return p;
}

inline Documents documentsOf(const ProjectRecipe& recipe) {
    Documents d;
    if (recipe.general) d.parGen = generalParametersDocumentText(*recipe.general);
    for (FrameTableKind kind : {FrameTableKind::Receive, FrameTableKind::Transmit}) {
        const bool receive = kind == FrameTableKind::Receive;
        const std::vector<FrameRow>& rows = receive ? recipe.receive : recipe.transmit;
        auto table = std::make_unique<FrameTable>(kind);
        for (std::size_t i = 0; i < rows.size(); ++i) table->row(static_cast<int>(i + 1)) = rows[i];
        (receive ? d.receiveFrame : d.sendFrame) = frameDocumentText(*table);
        (receive ? d.receiveInfo : d.sendInfo) = infoDocumentText(*table);
    }
    return d;
}

inline Documents documentsOf(const ProjectFromImages& p) {
    return {p.parGen, p.receiveFrame, p.receiveInfo, p.sendFrame, p.sendInfo};
}

struct Images {
    bool ok = false;
    std::string error;
    std::string bank;
    std::string bank2;
};

// Both images of the project's documents, as "Update Device" builds them.
inline Images buildImagesOf(const TempProject& project, ImageBuilder& builder) {
    Images out;
    ProjectDocuments& docs = builder.documents();
    docs.open(project.workspace());
    out.ok = builder.Build_Bank(docs, out.error) && builder.Build_Bank2(docs, out.error);
    docs.close();
    out.bank = std::string(builder.bank().content());
    out.bank2 = std::string(builder.bank2().content());
    return out;
}

// readImageProject of bank2 alone or of both images.
inline bool readImages(const Images& images, bool withBank, ImageProject& out, std::string& error) {
    const std::string_view bank = images.bank;
    return readImageProject(images.bank2, "bank2.bin", withBank ? &bank : nullptr, "bank.bin", out, error);
}

// A random project the rule editors and the communication settings dialog
// would accept and save, with the spellings a user may type.
class RandomProject {
public:
    explicit RandomProject(unsigned seed) : rng_(seed) {}

    ProjectRecipe next() {
        ProjectRecipe p;
        std::int32_t maxIn = 455, maxOut = 455;
        if (chance(10)) {
            p.general.reset();
        } else {
            GeneralParameters& g = p.general.emplace();
            g.Hardware_Type = pick(0, 1);
            g.Can_Baud = pick(-1, 8);
            g.CAN_Type = pick(-1, 1);
            g.TimeOut_Data = spell(pick(0, 10000));
            g.How_Send = pick(-1, 1);
            g.Delay_Send = spell(pick(1, 65535));
            g.Net_Dev_Id = spell(pick(0, 63));
            g.Net_Baud = pick(-1, 2);
            maxIn = pick(0, 455);
            maxOut = chance(20) ? pick(0, 4) : pick(0, 455);
            g.Net_In = spell(maxIn);
            g.Net_Out = spell(maxOut);
            for (int i = 0; i < 4; ++i) {
                g.Ethernet_IP[static_cast<std::size_t>(i)] = spell(pick(0, 255));
                g.Ethernet_SM[static_cast<std::size_t>(i)] = spell(pick(0, 255));
                g.Ethernet_GAT[static_cast<std::size_t>(i)] = spell(pick(0, 255));
            }
            g.Ethernet_En_GAT = chance(50);
        }
        const int receiveRules = chance(1) ? pick(0, Frame_Table_Rows) : pick(0, 6);
        for (int i = 0; i < receiveRules; ++i) p.receive.push_back(rule(FrameTableKind::Receive, maxOut));
        const int transmitRules = chance(1) ? pick(0, Frame_Table_Rows) : pick(0, 6);
        for (int i = 0; i < transmitRules; ++i) p.transmit.push_back(rule(FrameTableKind::Transmit, maxIn));
        return p;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    std::string yesNo() { return chance(50) ? "Y" : "N"; }

    // A number as typed: decimal, hexadecimal after "0x" or "$", or with blanks before.
    std::string spell(std::int64_t value) {
        static constexpr char digits[] = "0123456789abcdef";
        auto hex = [&](std::int64_t v) {
            std::string out;
            do {
                out.insert(out.begin(), digits[v & 0xF]);
                v >>= 4;
            } while (v != 0);
            return out;
        };
        switch (pick(0, 5)) {
        case 0: return "0x" + hex(value);
        case 1: return "$" + hex(value);
        case 2: return "  " + std::to_string(value);
        default: return std::to_string(value);
        }
    }

    FrameRow rule(FrameTableKind kind, std::int32_t area) {
        const bool receive = kind == FrameTableKind::Receive;
        FrameRow r;
        r[RuleField::Enable] = "Y";
        const bool extended = chance(50);
        r[RuleField::CobID] = spell(extended ? pick(0, 0x1FFFFFFF) : pick(0, 2047));
        r[RuleField::Type] = std::string(extended ? Type_29_Bits : Type_11_Bits);
        const int dim = pick(0, 8);
        r[RuleField::Dimension] = spell(dim);
        if (receive) {
            r[ReceiveField::Delete] = yesNo();
            r[ReceiveField::TimeOut] = spell(chance(30) ? 0 : pick(0, 100000000));
        } else {
            r[TransmitField::OnChange] = yesNo();
            r[TransmitField::OnTimer] = yesNo();
            r[TransmitField::Time] = spell(pick(0, 100000000));
        }
        for (int k = 1; k <= 8; ++k) {
            std::string& b = r[byteField(kind, k)];
            if (k <= dim) {
                b = area == 0 || chance(25) ? std::string(Byte_None) : spell(pick(0, area - 1));
            } else {
                // Beyond the data length the editor keeps whatever the field held.
                const int form = pick(0, 3);
                b = form == 0 ? std::string() : form == 1 ? std::string(Byte_None) : std::to_string(pick(0, 65535));
            }
        }
        r[mnemonicField(kind)] = chance(50) ? "Pump " + std::to_string(pick(1, 99)) : std::string();
        if (chance(10)) {
            // A disabled rule: saved as it stands, never compiled.
            r[RuleField::Enable] = "N";
            r[RuleField::Dimension] = "junk";
        }
        return r;
    }

    std::mt19937 rng_;
};

}  // namespace raduvaviri::test
