/*
 * Moves the project's general settings between a GeneralParameters record and ParGen.xml, and
 * judges them before a save. Element names, defaults, ranges and message numbers come from the
 * table behind generalElement, so the functions here mainly pair a record member with its
 * GeneralField. Loading turns list fields into checked indexes but takes number fields as raw
 * text; Controllo_Dati is where that text is measured against its range. Saving builds the whole
 * document as text first, then passes it to writeFileAtomically.
 */
#include "model/general_parameters.h"

#include <pugixml.hpp>

#include "model/atomic_file.h"
#include "model/integer.h"
#include "model/xml_document.h"
#include "texts/text_table.h"

namespace raduvaviri {

namespace fs = std::filesystem;

namespace {

// A list index: the element's integer, or its missing value; an index outside the list selects nothing.
std::int32_t readListField(pugi::xml_node root, GeneralField field, int entries) {
    const std::int32_t index = elementInteger(root, field);
    // With the three entries of Net_Baud, index 2 is kept, while 3 and -5 both become -1, so a
    // stored index can be used on its list after a single test for -1.
    return index >= 0 && index < entries ? index : -1;
}

// Leaves value untouched when the element gives no text, so the caller must have put a default
// there first. The text is not parsed here: "abc" reaches the record as it stands and fails later
// in Controllo_Dati.
void readNumberField(pugi::xml_node root, GeneralField field, std::string& value) {
    if (std::optional<std::string> text = childText(root, elementName(field))) value = std::move(*text);
}

// The member pointer selects which default column of the table is read, so one function serves
// both the withoutDocument and the missing values.
std::string columnText(GeneralField field, std::int32_t GeneralElement::*column) {
    return std::to_string(generalElement(field).*column);
}

// Needs the four parts of an address to be consecutive GeneralField values, as it reaches them by
// adding 1 to 3 to the first.
std::array<std::string, 4> columnQuad(GeneralField first, std::int32_t GeneralElement::*column) {
    return {columnText(first, column), columnText(first + 1, column), columnText(first + 2, column),
            columnText(first + 3, column)};
}

}  // namespace

std::string newProjectText(GeneralField field) {
    return columnText(field, &GeneralElement::withoutDocument);
}

std::array<std::string, 4> newProjectQuad(GeneralField first) {
    return columnQuad(first, &GeneralElement::withoutDocument);
}

GeneralParameters missingElementDefaults() {
    constexpr auto column = &GeneralElement::missing;
    // List fields stay integers in the record, so they bypass the conversion to text that
    // columnText does for number fields.
    auto index = [](GeneralField field) { return generalElement(field).missing; };
    GeneralParameters p;
    p.Hardware_Type = index(GeneralField::Hardware_Type);
    p.Can_Baud = index(GeneralField::Can_Baud);
    p.CAN_Type = index(GeneralField::CAN_Type);
    p.TimeOut_Data = columnText(GeneralField::TimeOut_Data, column);
    p.How_Send = index(GeneralField::How_Send);
    p.Delay_Send = columnText(GeneralField::Delay_Send, column);
    p.Net_Dev_Id = columnText(GeneralField::Net_Dev_Id, column);
    p.Net_Baud = index(GeneralField::Net_Baud);
    p.Net_In = columnText(GeneralField::Net_In, column);
    p.Net_Out = columnText(GeneralField::Net_Out, column);
    p.Ethernet_IP = columnQuad(GeneralField::Ethernet_IP1, column);
    p.Ethernet_SM = columnQuad(GeneralField::Ethernet_SM1, column);
    p.Ethernet_GAT = columnQuad(GeneralField::Ethernet_GAT1, column);
    // The table holds integers; 1 means in use and any other value means not in use.
    p.Ethernet_En_GAT = index(GeneralField::Ethernet_En_GAT) == 1;
    return p;
}

LoadResult loadGeneralParameters(const fs::path& path, GeneralParameters& out) {
    // Done before anything can fail, so that an early return hands back new-project defaults and
    // nothing of a record loaded earlier.
    out = GeneralParameters{};
    pugi::xml_document doc;
    const LoadResult result = toLoadResult(loadXmlFile(doc, path));
    // This exit also serves a file that does not exist: its status is Defaults, not Ok, and the
    // record reset above is the answer.
    if (result.status != LoadResult::Status::Ok) return result;

    const pugi::xml_node root = documentRoot(doc);
    out.Hardware_Type = readListField(root, GeneralField::Hardware_Type, Hardware_Type_Entries);
    // The bound comes from the entry array itself, so a new entry widens the accepted range
    // without a change here.
    out.Can_Baud = readListField(root, GeneralField::Can_Baud, static_cast<int>(Can_Baud_Entries.size()));
    out.CAN_Type = readListField(root, GeneralField::CAN_Type, static_cast<int>(CAN_Type_Entries.size()));
    out.How_Send = readListField(root, GeneralField::How_Send, static_cast<int>(How_Send_Entries.size()));
    out.Net_Baud = readListField(root, GeneralField::Net_Baud, static_cast<int>(Net_Baud_Entries.size()));
    readNumberField(root, GeneralField::TimeOut_Data, out.TimeOut_Data);
    readNumberField(root, GeneralField::Delay_Send, out.Delay_Send);
    readNumberField(root, GeneralField::Net_Dev_Id, out.Net_Dev_Id);
    readNumberField(root, GeneralField::Net_In, out.Net_In);
    readNumberField(root, GeneralField::Net_Out, out.Net_Out);
    // One pass fills part i of all three addresses, which again relies on the parts being
    // consecutive GeneralField values.
    for (int i = 0; i < 4; ++i) {
        readNumberField(root, GeneralField::Ethernet_IP1 + i, out.Ethernet_IP[static_cast<std::size_t>(i)]);
        readNumberField(root, GeneralField::Ethernet_SM1 + i, out.Ethernet_SM[static_cast<std::size_t>(i)]);
        readNumberField(root, GeneralField::Ethernet_GAT1 + i, out.Ethernet_GAT[static_cast<std::size_t>(i)]);
    }
    // Only the exact text "1" puts the gateway in use.
    out.Ethernet_En_GAT =
        childText(root, elementName(GeneralField::Ethernet_En_GAT)) == std::optional<std::string>("1");
    return result;
}

// Works in two stages: first it lists the fields that matter for the chosen hardware and options,
// then it reports the first listed one that fails. The order of the list therefore decides which
// message the user sees. List indexes steer the choice of fields but are not range-checked
// themselves.
CheckResult Controllo_Dati(const GeneralParameters& p, const TextTable& texts) {
    // Returns a reference into p, so nothing is copied. Any field outside the five named cases is
    // taken for an address part; a list field must not be passed.
    auto fieldText = [&](GeneralField field) -> const std::string& {
        switch (field) {
        case GeneralField::TimeOut_Data: return p.TimeOut_Data;
        case GeneralField::Delay_Send: return p.Delay_Send;
        case GeneralField::Net_Dev_Id: return p.Net_Dev_Id;
        case GeneralField::Net_In: return p.Net_In;
        case GeneralField::Net_Out: return p.Net_Out;
        default: break;
        }
        // The part number is the distance from Ethernet_IP1 modulo 4: the third part of
        // Ethernet_SM is at distance 6, and 6 % 4 gives index 2. This and the comparisons below
        // need the IP, SM and GAT groups to follow each other in that order, four values each.
        const auto i = static_cast<std::size_t>((field - GeneralField::Ethernet_IP1) % 4);
        if (field < GeneralField::Ethernet_SM1) return p.Ethernet_IP[i];
        if (field < GeneralField::Ethernet_GAT1) return p.Ethernet_SM[i];
        return p.Ethernet_GAT[i];
    };
    // A text that is not an integer counts as -1 and fails every range.
    auto failing = [&](GeneralField field) {
        const GeneralElement& e = generalElement(field);
        const std::int32_t v = integerOr(fieldText(field), -1);
        // Both limits belong to the range: a value equal to low or high passes.
        return v < e.low || v > e.high;
    };

    // Room for every number field, five single ones and twelve address parts. Only the first count
    // places are filled; the rest hold a zero value that names no chosen field, so the loop below
    // must stop at count.
    std::array<GeneralField, 17> steps{};
    std::size_t count = 0;
    // Delay_Send matters only when sending "On Timer", index 1 of How_Send_Entries. With
    // Hardware_Type at -1 neither hardware branch applies, and just the three Net fields are
    // checked.
    if (p.Hardware_Type == 0) {
        steps[count++] = GeneralField::TimeOut_Data;
        if (p.How_Send == 1) steps[count++] = GeneralField::Delay_Send;
    }
    steps[count++] = GeneralField::Net_Dev_Id;
    steps[count++] = GeneralField::Net_In;
    steps[count++] = GeneralField::Net_Out;
    if (p.Hardware_Type == 1) {
        for (int i = 0; i < 4; ++i) steps[count++] = GeneralField::Ethernet_IP1 + i;
        for (int i = 0; i < 4; ++i) steps[count++] = GeneralField::Ethernet_SM1 + i;
        // The gateway parts are judged only while the gateway is in use, so unusable text in them
        // does not block a save when it is switched off.
        if (p.Ethernet_En_GAT) {
            for (int i = 0; i < 4; ++i) steps[count++] = GeneralField::Ethernet_GAT1 + i;
        }
    }
    for (std::size_t s = 0; s < count; ++s) {
        if (!failing(steps[s])) continue;
        CheckResult result;
        result.ok = false;
        result.message = texts.text(generalElement(steps[s]).checkText);
        result.generalField = steps[s];
        return result;
    }
    return {};
}

std::string generalParametersDocumentText(const GeneralParameters& p) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(General_Parameter_Root);
    // Appended to the document, not to root, so the comment stands after the closing tag of the
    // root element. The std::string supplies the terminating null that a string_view does not
    // promise.
    doc.append_child(pugi::node_comment).set_value(std::string(Version_Comment).c_str());
    auto put = [&](GeneralField field, const std::string& text) {
        pugi::xml_node element = root.append_child(elementName(field));
        // An empty text still leaves its element in the document, just without content, so the set
        // of elements is the same for every record.
        if (!text.empty()) element.text().set(text.c_str());
    };
    auto index = [](std::int32_t value) { return std::to_string(value); };
    // The order of these calls is the order of the elements in the file. An index of -1 is written
    // as "-1", which readListField turns back into -1.
    put(GeneralField::Hardware_Type, index(p.Hardware_Type));
    put(GeneralField::Can_Baud, index(p.Can_Baud));
    put(GeneralField::CAN_Type, index(p.CAN_Type));
    put(GeneralField::TimeOut_Data, p.TimeOut_Data);
    put(GeneralField::How_Send, index(p.How_Send));
    put(GeneralField::Delay_Send, p.Delay_Send);
    put(GeneralField::Net_Dev_Id, p.Net_Dev_Id);
    put(GeneralField::Net_Baud, index(p.Net_Baud));
    put(GeneralField::Net_In, p.Net_In);
    put(GeneralField::Net_Out, p.Net_Out);
    for (int i = 0; i < 4; ++i) put(GeneralField::Ethernet_IP1 + i, p.Ethernet_IP[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 4; ++i) put(GeneralField::Ethernet_SM1 + i, p.Ethernet_SM[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 4; ++i) put(GeneralField::Ethernet_GAT1 + i, p.Ethernet_GAT[static_cast<std::size_t>(i)]);
    // Writes "1" because loading accepts exactly that text as in use; "0" reads back as false.
    put(GeneralField::Ethernet_En_GAT, p.Ethernet_En_GAT ? "1" : "0");
    return serializeXml(doc);
}

// Does not validate: Controllo_Dati has to be called beforehand. The text is complete before the
// file is touched.
bool saveGeneralParameters(const GeneralParameters& parameters, const fs::path& path, std::string& error) {
    return writeFileAtomically(path, generalParametersDocumentText(parameters), error);
}

}  // namespace raduvaviri
