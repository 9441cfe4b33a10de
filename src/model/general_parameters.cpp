#include "model/general_parameters.h"

#include <pugixml.hpp>

#include "model/atomic_file.h"
#include "model/integer.h"
#include "model/xml_document.h"
#include "texts/text_table.h"

namespace raduvaviri {

namespace fs = std::filesystem;

const std::array<const char*, General_Field_Count> General_Parameter_Elements{
    "Hardware_Type", "Can_Baud",      "CAN_Type",      "TimeOut_Data",  "How_Send",      "Delay_Send",
    "Net_Dev_Id",    "Net_Baud",      "Net_In",        "Net_Out",       "Ethernet_IP1",  "Ethernet_IP2",
    "Ethernet_IP3",  "Ethernet_IP4",  "Ethernet_SM1",  "Ethernet_SM2",  "Ethernet_SM3",  "Ethernet_SM4",
    "Ethernet_GAT1", "Ethernet_GAT2", "Ethernet_GAT3", "Ethernet_GAT4", "Ethernet_En_GAT"};

namespace {

const char* elementName(int field) {
    return General_Parameter_Elements[static_cast<std::size_t>(field)];
}

// A list index: the element's integer, or the default; an index outside the list selects nothing.
std::int32_t readListField(pugi::xml_node root, int field, std::int32_t fallback, int entries) {
    const std::optional<std::string> text = childText(root, elementName(field));
    const std::int32_t index = text ? integerOr(*text, fallback) : fallback;
    return index >= 0 && index < entries ? index : -1;
}

void readNumberField(pugi::xml_node root, int field, std::string& value) {
    if (std::optional<std::string> text = childText(root, elementName(field))) value = std::move(*text);
}

// Number fields every hardware type checks, and those of the Ethernet group.
struct RangeCheck {
    int field;
    std::int32_t low;
    std::int32_t high;
    int text;
};

}  // namespace

GeneralParameters missingElementDefaults() {
    GeneralParameters p;
    p.Hardware_Type = 0;
    return p;
}

LoadResult loadGeneralParameters(const fs::path& path, GeneralParameters& out) {
    out = GeneralParameters{};
    pugi::xml_document doc;
    const LoadResult result = toLoadResult(loadXmlFile(doc, path));
    if (result.status != LoadResult::Status::Ok) return result;

    const GeneralParameters d = missingElementDefaults();
    const pugi::xml_node root = documentRoot(doc);
    out.Hardware_Type = readListField(root, Field_Hardware_Type, d.Hardware_Type, Hardware_Type_Entries);
    out.Can_Baud = readListField(root, Field_Can_Baud, d.Can_Baud, static_cast<int>(Can_Baud_Entries.size()));
    out.CAN_Type = readListField(root, Field_CAN_Type, d.CAN_Type, static_cast<int>(CAN_Type_Entries.size()));
    out.How_Send = readListField(root, Field_How_Send, d.How_Send, static_cast<int>(How_Send_Entries.size()));
    out.Net_Baud = readListField(root, Field_Net_Baud, d.Net_Baud, static_cast<int>(Net_Baud_Entries.size()));
    readNumberField(root, Field_TimeOut_Data, out.TimeOut_Data);
    readNumberField(root, Field_Delay_Send, out.Delay_Send);
    readNumberField(root, Field_Net_Dev_Id, out.Net_Dev_Id);
    readNumberField(root, Field_Net_In, out.Net_In);
    readNumberField(root, Field_Net_Out, out.Net_Out);
    for (int i = 0; i < 4; ++i) {
        readNumberField(root, Field_Ethernet_IP1 + i, out.Ethernet_IP[static_cast<std::size_t>(i)]);
        readNumberField(root, Field_Ethernet_SM1 + i, out.Ethernet_SM[static_cast<std::size_t>(i)]);
        readNumberField(root, Field_Ethernet_GAT1 + i, out.Ethernet_GAT[static_cast<std::size_t>(i)]);
    }
    // Only the exact text "1" puts the gateway in use.
    out.Ethernet_En_GAT = childText(root, elementName(Field_Ethernet_En_GAT)) == std::optional<std::string>("1");
    return result;
}

CheckResult Controllo_Dati(const GeneralParameters& p, const TextTable& texts) {
    // A text that is not an integer counts as -1 and fails every range.
    auto failing = [&](const std::string& value, const RangeCheck& c) {
        const std::int32_t v = integerOr(value, -1);
        return v < c.low || v > c.high;
    };
    auto failure = [&](const RangeCheck& c) { return CheckResult{false, texts.text(c.text), 0, c.field}; };
    auto fieldText = [&](int field) -> const std::string& {
        switch (field) {
        case Field_TimeOut_Data: return p.TimeOut_Data;
        case Field_Delay_Send: return p.Delay_Send;
        case Field_Net_Dev_Id: return p.Net_Dev_Id;
        case Field_Net_In: return p.Net_In;
        case Field_Net_Out: return p.Net_Out;
        default: break;
        }
        const auto i = static_cast<std::size_t>((field - Field_Ethernet_IP1) % 4);
        if (field < Field_Ethernet_SM1) return p.Ethernet_IP[i];
        if (field < Field_Ethernet_GAT1) return p.Ethernet_SM[i];
        return p.Ethernet_GAT[i];
    };

    std::array<RangeCheck, 17> steps{};
    std::size_t count = 0;
    if (p.Hardware_Type == 0) {
        steps[count++] = {Field_TimeOut_Data, 0, 10000, 447};
        if (p.How_Send == 1) steps[count++] = {Field_Delay_Send, 1, 65535, 448};
    }
    steps[count++] = {Field_Net_Dev_Id, 0, 63, 449};
    steps[count++] = {Field_Net_In, 0, 455, 450};
    steps[count++] = {Field_Net_Out, 0, 455, 451};
    if (p.Hardware_Type == 1) {
        for (int i = 0; i < 4; ++i) steps[count++] = {Field_Ethernet_IP1 + i, 0, 255, 452 + i};
        for (int i = 0; i < 4; ++i) steps[count++] = {Field_Ethernet_SM1 + i, 0, 255, 456 + i};
        if (p.Ethernet_En_GAT) {
            for (int i = 0; i < 4; ++i) steps[count++] = {Field_Ethernet_GAT1 + i, 0, 255, 460 + i};
        }
    }
    for (std::size_t s = 0; s < count; ++s) {
        if (failing(fieldText(steps[s].field), steps[s])) return failure(steps[s]);
    }
    return {};
}

std::string generalParametersDocumentText(const GeneralParameters& p) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(General_Parameter_Root);
    doc.append_child(pugi::node_comment).set_value(std::string(kVersionComment).c_str());
    auto put = [&](int field, const std::string& text) {
        pugi::xml_node element = root.append_child(elementName(field));
        if (!text.empty()) element.text().set(text.c_str());
    };
    auto index = [](std::int32_t value) { return std::to_string(value); };
    put(Field_Hardware_Type, index(p.Hardware_Type));
    put(Field_Can_Baud, index(p.Can_Baud));
    put(Field_CAN_Type, index(p.CAN_Type));
    put(Field_TimeOut_Data, p.TimeOut_Data);
    put(Field_How_Send, index(p.How_Send));
    put(Field_Delay_Send, p.Delay_Send);
    put(Field_Net_Dev_Id, p.Net_Dev_Id);
    put(Field_Net_Baud, index(p.Net_Baud));
    put(Field_Net_In, p.Net_In);
    put(Field_Net_Out, p.Net_Out);
    for (int i = 0; i < 4; ++i) put(Field_Ethernet_IP1 + i, p.Ethernet_IP[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 4; ++i) put(Field_Ethernet_SM1 + i, p.Ethernet_SM[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 4; ++i) put(Field_Ethernet_GAT1 + i, p.Ethernet_GAT[static_cast<std::size_t>(i)]);
    put(Field_Ethernet_En_GAT, p.Ethernet_En_GAT ? "1" : "0");
    return serializeXml(doc);
}

bool saveGeneralParameters(const GeneralParameters& parameters, const fs::path& path, std::string& error) {
    return writeFileAtomically(path, generalParametersDocumentText(parameters), error);
}

}  // namespace raduvaviri
