#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <pugixml.hpp>

namespace raduvaviri {

// The elements of ParGen.xml, in the order they are written.
enum class GeneralField : int {
    Hardware_Type,
    Can_Baud,
    CAN_Type,
    TimeOut_Data,
    How_Send,
    Delay_Send,
    Net_Dev_Id,
    Net_Baud,
    Net_In,
    Net_Out,
    Ethernet_IP1,
    Ethernet_IP2,
    Ethernet_IP3,
    Ethernet_IP4,
    Ethernet_SM1,
    Ethernet_SM2,
    Ethernet_SM3,
    Ethernet_SM4,
    Ethernet_GAT1,
    Ethernet_GAT2,
    Ethernet_GAT3,
    Ethernet_GAT4,
    Ethernet_En_GAT,
};

inline constexpr int General_Field_Count = static_cast<int>(GeneralField::Ethernet_En_GAT) + 1;

// The field offset places after another, as in Ethernet_IP1 + 3.
constexpr GeneralField operator+(GeneralField field, int offset) {
    return static_cast<GeneralField>(static_cast<int>(field) + offset);
}
constexpr int operator-(GeneralField a, GeneralField b) { return static_cast<int>(a) - static_cast<int>(b); }

// What the program knows of one element of ParGen.xml.
struct GeneralElement {
    GeneralField field;
    const char* name;
    // The value when the document exists but the element is absent or not a
    // whole number: the editor (a number field keeps any text it holds) and bank2.bin.
    std::int32_t missing;
    // The value of a project without ParGen.xml: a new project.
    std::int32_t withoutDocument;
    // The range Controllo_Dati accepts, and the text of its failure (0: not checked).
    std::int32_t low = 0;
    std::int32_t high = 0;
    int checkText = 0;
};

inline constexpr const char* General_Parameter_Root = "GeneralParameter";

// Documents older than Hardware_Type were written for the device without an
// Ethernet port: hence its 0 when missing, against 1 for a new project.
inline constexpr std::array<GeneralElement, General_Field_Count> General_Elements{{
    {GeneralField::Hardware_Type, "Hardware_Type", 0, 1},
    {GeneralField::Can_Baud, "Can_Baud", 8, 8},
    {GeneralField::CAN_Type, "CAN_Type", 0, 0},
    {GeneralField::TimeOut_Data, "TimeOut_Data", 10, 10, 0, 10000, 447},  // seconds
    {GeneralField::How_Send, "How_Send", 0, 0},
    {GeneralField::Delay_Send, "Delay_Send", 1000, 1000, 1, 65535, 448},  // milliseconds
    {GeneralField::Net_Dev_Id, "Net_Dev_Id", 10, 10, 0, 63, 449},
    {GeneralField::Net_Baud, "Net_Baud", 2, 2},
    {GeneralField::Net_In, "Net_In", 455, 455, 0, 455, 450},
    {GeneralField::Net_Out, "Net_Out", 455, 455, 0, 455, 451},
    {GeneralField::Ethernet_IP1, "Ethernet_IP1", 192, 192, 0, 255, 452},
    {GeneralField::Ethernet_IP2, "Ethernet_IP2", 168, 168, 0, 255, 453},
    {GeneralField::Ethernet_IP3, "Ethernet_IP3", 0, 0, 0, 255, 454},
    {GeneralField::Ethernet_IP4, "Ethernet_IP4", 5, 5, 0, 255, 455},
    {GeneralField::Ethernet_SM1, "Ethernet_SM1", 255, 255, 0, 255, 456},
    {GeneralField::Ethernet_SM2, "Ethernet_SM2", 255, 255, 0, 255, 457},
    {GeneralField::Ethernet_SM3, "Ethernet_SM3", 255, 255, 0, 255, 458},
    {GeneralField::Ethernet_SM4, "Ethernet_SM4", 0, 0, 0, 255, 459},
    {GeneralField::Ethernet_GAT1, "Ethernet_GAT1", 192, 192, 0, 255, 460},
    {GeneralField::Ethernet_GAT2, "Ethernet_GAT2", 168, 168, 0, 255, 461},
    {GeneralField::Ethernet_GAT3, "Ethernet_GAT3", 0, 0, 0, 255, 462},
    {GeneralField::Ethernet_GAT4, "Ethernet_GAT4", 1, 1, 0, 255, 463},
    {GeneralField::Ethernet_En_GAT, "Ethernet_En_GAT", 0, 0},  // 1: default gateway in use
}};

// Readers that part from the table, beside each other:
// - the rule tables' context and bank.bin take TimeOut_Data as 0 seconds when it
//   is absent or not a whole number, the context also without ParGen.xml;
// - the update dialog takes a project without ParGen.xml as one without an
//   Ethernet port, as it does a missing Hardware_Type.
inline constexpr std::int32_t Rule_TimeOut_Data_Default = 0;
inline constexpr std::int32_t Update_Hardware_Type_Without_Document = 0;

constexpr const GeneralElement& generalElement(GeneralField field) {
    return General_Elements[static_cast<std::size_t>(field)];
}

constexpr const char* elementName(GeneralField field) {
    return generalElement(field).name;
}

// The integer of an element of root, or fallback when the element is absent or
// its text is not a whole number.
std::int32_t elementInteger(pugi::xml_node root, GeneralField field, std::int32_t fallback);

// The same with the element's missing value.
inline std::int32_t elementInteger(pugi::xml_node root, GeneralField field) {
    return elementInteger(root, field, generalElement(field).missing);
}

}  // namespace raduvaviri
