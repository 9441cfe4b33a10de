/*
 * Turns a finished ImageComparison into three forms: plain text, rows for a window and one JSON
 * object. Nothing is compared here; the functions walk the general differences first, then the
 * receive table, then the transmit table, and share the label helpers so that a parameter or rule
 * is named alike in each form. Captions come from the TextTable passed in, so the wording follows
 * its texts while the JSON also carries the element and attribute names.
 */
#include "image/comparison_report.h"

#include "image/text_join.h"
#include "model/integer.h"
#include "model/json_text.h"
#include "texts/text_numbers.h"
#include "texts/text_table.h"

namespace raduvaviri {

namespace {

namespace tn = text_numbers;

// The group caption's number and the label's number of a parameter in the dialog.
std::pair<int, int> labelTexts(GeneralField f) {
    // The labels of a group are found by their distance from the group's caption, so this mapping
    // depends on the order of the numbered texts. Delay_Send, for example, takes the CAN caption
    // and the text five numbers after it.
    switch (f) {
    case GeneralField::Can_Baud: return {tn::Can_Group_Text, tn::Can_Group_Text + 1};
    case GeneralField::CAN_Type: return {tn::Can_Group_Text, tn::Can_Group_Text + 2};
    case GeneralField::TimeOut_Data: return {tn::Can_Group_Text, tn::Can_Group_Text + 3};
    case GeneralField::How_Send: return {tn::Can_Group_Text, tn::Can_Group_Text + 4};
    case GeneralField::Delay_Send: return {tn::Can_Group_Text, tn::Can_Group_Text + 5};
    case GeneralField::Net_Dev_Id: return {tn::DeviceNet_Group_Text, tn::DeviceNet_Group_Text + 1};
    case GeneralField::Net_Baud: return {tn::DeviceNet_Group_Text, tn::DeviceNet_Group_Text + 2};
    case GeneralField::Net_In: return {tn::DeviceNet_Group_Text, tn::DeviceNet_Group_Text + 3};
    case GeneralField::Net_Out: return {tn::DeviceNet_Group_Text, tn::DeviceNet_Group_Text + 4};
    case GeneralField::Ethernet_IP1: return {tn::Ethernet_Group_Text, tn::Ethernet_Group_Text + 1};
    case GeneralField::Ethernet_SM1: return {tn::Ethernet_Group_Text, tn::Ethernet_Group_Text + 2};
    // Every field without a case of its own ends here, so a field added to another group needs its
    // own case or it will be shown under an Ethernet label.
    default: return {tn::Ethernet_Group_Text, tn::Ethernet_Group_Text + 3};
    }
}

// "CAN Baudrate", "DeviceNet Slave ID Device": the group's caption and the field's label.
std::string parameterLabel(GeneralField f, const TextTable& texts) {
    const auto [group, label] = labelTexts(f);
    return join(trimBlanks(texts.text(group)), " ", trimBlanks(texts.text(label)));
}

std::string elementNames(const GeneralDifference& d) {
    // An address difference stands for four consecutive elements and holds the first of them in
    // field, so field + 3 is the last. Other differences name a single element.
    if (!d.address) return elementName(d.field);
    return join(elementName(d.field), " to ", elementName(d.field + 3));
}

const char* tableName(FrameTableKind kind) { return kind == FrameTableKind::Receive ? "receive" : "transmit"; }

// "receive rule 0x181 (11 bits)"
std::string ruleLabel(FrameTableKind kind, const RuleKey& key) {
    // The identifier length is part of the label because it is part of the key: the same number
    // can occur as an 11-bit and as a 29-bit rule.
    return join(tableName(kind), " rule ", hexText(key.cobId), key.extended ? " (29 bits)" : " (11 bits)");
}

std::string fieldLabel(FrameTableKind kind, int field, const TextTable& texts) {
    return std::string(trimBlanks(texts.text(headerTextIndex(kind, field))));
}

void appendTableText(std::string& out, const TableComparison& t, const TextTable& texts) {
    // The order here, only in A, only in B, changed fields, then rule order, is repeated in
    // comparisonRows; a change to one has to be made in the other to keep them in step.
    for (const RuleKey& key : t.onlyA) out += join(ruleLabel(t.kind, key), ": only in A\n");
    for (const RuleKey& key : t.onlyB) out += join(ruleLabel(t.kind, key), ": only in B\n");
    for (const ChangedRule& c : t.changed) {
        // Each changed field gets its own line with the full rule label, so a rule with three
        // changed fields takes three lines that can be read separately.
        for (const RuleFieldDifference& f : c.fields) {
            out += join(ruleLabel(t.kind, c.key), ": ", fieldLabel(t.kind, f.field, texts), " ", f.a, " -> ", f.b,
                        "\n");
        }
    }
    if (t.orderDiffers) out += join(tableName(t.kind), " rules: the rules of both stand in another order\n");
}

std::string keyJson(const RuleKey& key) {
    // JSON has no hexadecimal numbers, so the identifier is written in decimal: rule 0x181 becomes
    // {"cobid":385,"extended":false}.
    return join("{\"cobid\":", std::to_string(key.cobId), ",\"extended\":", key.extended ? "true" : "false", "}");
}

std::string keysJson(const std::vector<RuleKey>& keys) {
    std::string out = "[";
    // The comma goes before each item except the first, so an empty list gives [] and no comma is
    // left at the end. The other lists in this report are built the same way.
    for (std::size_t i = 0; i < keys.size(); ++i) out += join(i ? "," : "", keyJson(keys[i]));
    return out + "]";
}

std::string tableJson(const TableComparison& t, const TextTable& texts) {
    std::string out = join("{\"only_a\":", keysJson(t.onlyA), ",\"only_b\":", keysJson(t.onlyB), ",\"changed\":[");
    for (std::size_t i = 0; i < t.changed.size(); ++i) {
        const ChangedRule& c = t.changed[i];
        // The key's two members are written straight into the object of the changed rule, beside
        // its fields, and not as a nested key object as in the only_a and only_b lists.
        out += join(i ? "," : "", "{\"cobid\":", std::to_string(c.key.cobId),
                    ",\"extended\":", c.key.extended ? "true" : "false", ",\"fields\":[");
        for (std::size_t j = 0; j < c.fields.size(); ++j) {
            const RuleFieldDifference& f = c.fields[j];
            // The field appears under its attribute name and under its translated header. Names
            // and values pass through jsonString, which supplies the quotes, so none are added
            // around them here.
            out += join(j ? "," : "", "{\"field\":", jsonString(attributeName(t.kind, f.field)),
                        ",\"header\":", jsonString(fieldLabel(t.kind, f.field, texts)), ",\"a\":", jsonString(f.a),
                        ",\"b\":", jsonString(f.b), "}");
        }
        out += "]}";
    }
    return join(out, "],\"order_differs\":", t.orderDiffers ? "true" : "false", "}");
}

}  // namespace

std::string comparisonText(const ImageComparison& c, const TextTable& texts) {
    std::string out;
    for (const std::string& note : c.notes) out += join("note: ", note, "\n");
    for (const GeneralDifference& d : c.general) {
        out += join(parameterLabel(d.field, texts), ": ", d.a, " -> ", d.b, "\n");
    }
    appendTableText(out, c.receive, texts);
    appendTableText(out, c.transmit, texts);
    // The closing line depends on two facts. Equal images are always stated, even after listed
    // differences; different images are stated only when no difference was listed, since otherwise
    // the lines above already show it. Notes do not count as listed differences.
    const bool listed = !c.general.empty() || !c.receive.empty() || !c.transmit.empty();
    if (c.sameImages) {
        out += "A and B build the same images\n";
    } else if (!listed) {
        out += "A and B build different images\n";
    }
    return out;
}

std::vector<ComparisonRow> comparisonRows(const ImageComparison& c, const TextTable& texts) {
    using Kind = ComparisonRow::Kind;
    std::vector<ComparisonRow> rows;
    for (const GeneralDifference& d : c.general) rows.push_back({Kind::Changed, parameterLabel(d.field, texts), d.a, d.b});
    // The loop goes over pointers so that both tables run through the same code without being
    // copied.
    for (const TableComparison* t : {&c.receive, &c.transmit}) {
        // A rule present on one side only has no pair of values to show, so both value columns
        // stay empty and the kind alone tells the side.
        for (const RuleKey& key : t->onlyA) rows.push_back({Kind::OnlyA, ruleLabel(t->kind, key), {}, {}});
        for (const RuleKey& key : t->onlyB) rows.push_back({Kind::OnlyB, ruleLabel(t->kind, key), {}, {}});
        for (const ChangedRule& changed : t->changed) {
            for (const RuleFieldDifference& f : changed.fields) {
                rows.push_back({Kind::Changed, join(ruleLabel(t->kind, changed.key), ": ", fieldLabel(t->kind, f.field, texts)),
                                f.a, f.b});
            }
        }
        if (t->orderDiffers) rows.push_back({Kind::OrderDiffers, join(tableName(t->kind), " rules"), {}, {}});
    }
    return rows;
}

std::string comparisonJson(const ImageComparison& c, const TextTable& texts) {
    // The JSON carries bank_compared, which the text form does not show, and always holds every
    // member: without differences the lists are empty, not left out.
    std::string out = join("{\"same_images\":", c.sameImages ? "true" : "false",
                           ",\"bank_compared\":", c.bankCompared ? "true" : "false", ",\"general\":[");
    for (std::size_t i = 0; i < c.general.size(); ++i) {
        const GeneralDifference& d = c.general[i];
        out += join(i ? "," : "", "{\"element\":", jsonString(elementNames(d)),
                    ",\"parameter\":", jsonString(parameterLabel(d.field, texts)), ",\"a\":", jsonString(d.a),
                    ",\"b\":", jsonString(d.b), "}");
    }
    out += join("],\"receive\":", tableJson(c.receive, texts), ",\"transmit\":", tableJson(c.transmit, texts),
                ",\"notes\":[");
    for (std::size_t i = 0; i < c.notes.size(); ++i) out += join(i ? "," : "", jsonString(c.notes[i]));
    return out + "]}\n";
}

}  // namespace raduvaviri
