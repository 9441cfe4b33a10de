#pragma once

#include <optional>
#include <string>
#include <vector>

#include "image/image_project.h"
#include "model/frame_layout.h"
#include "model/general_parameter_table.h"

namespace raduvaviri {

// A general parameter whose values differ, as the communication settings
// dialog shows them ("250K", "On Timer", "192.168.0.10").
struct GeneralDifference {
    GeneralField field;  // the first of the four for an address
    bool address = false;  // the four bytes of an address as one value
    std::string a;
    std::string b;
};

// A rule's identity: rules are matched by it, the n-th rule of a key in one
// table with the n-th of the same key in the other.
struct RuleKey {
    std::uint32_t cobId = 0;
    bool extended = false;
    friend bool operator==(const RuleKey&, const RuleKey&) = default;
};

// A field of a rule (its field number in the table) whose values differ, as
// the rule editor shows them ("Y", "None", "12").
struct RuleFieldDifference {
    int field = 0;
    std::string a;
    std::string b;
};

struct ChangedRule {
    RuleKey key;
    std::vector<RuleFieldDifference> fields;
};

struct TableComparison {
    FrameTableKind kind = FrameTableKind::Receive;
    std::vector<RuleKey> onlyA;
    std::vector<RuleKey> onlyB;
    std::vector<ChangedRule> changed;
    bool orderDiffers = false;  // the rules both hold stand in another order
    bool empty() const { return onlyA.empty() && onlyB.empty() && changed.empty() && !orderDiffers; }
};

// What two projects' images hold, compared: only what both sides' images hold
// (bank.bin's values when both have one), so a difference that does not reach
// the images (a Mnemonic, a number's spelling, a disabled rule) is none.
struct ImageComparison {
    bool bankCompared = false;  // both sides have bank.bin
    bool sameImages = false;    // the images compared are equal byte for byte
    std::vector<GeneralDifference> general;
    TableComparison receive;
    TableComparison transmit;
    std::vector<std::string> notes;
};

ImageComparison compareImageProjects(const ImageProject& a, const ImageProject& b);

}  // namespace raduvaviri
