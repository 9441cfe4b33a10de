#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "model/check_result.h"
#include "model/general_parameter_table.h"
#include "model/load_result.h"

namespace raduvaviri {

class TextTable;

// The texts of number fields as a project without ParGen.xml holds them.
std::string newProjectText(GeneralField field);
std::array<std::string, 4> newProjectQuad(GeneralField first);

// The project-wide settings of the converter, as held by ParGen.xml and edited
// by TFParGen. List fields hold the selected index (-1: no selection); number
// fields hold the text as typed or read, judged only by Controllo_Dati.
// A default-constructed record holds the values of a project without ParGen.xml.
struct GeneralParameters {
    // 0 without Ethernet port, 1 with it
    std::int32_t Hardware_Type = generalElement(GeneralField::Hardware_Type).withoutDocument;
    std::int32_t Can_Baud = generalElement(GeneralField::Can_Baud).withoutDocument;
    std::int32_t CAN_Type = generalElement(GeneralField::CAN_Type).withoutDocument;
    std::string TimeOut_Data = newProjectText(GeneralField::TimeOut_Data);
    std::int32_t How_Send = generalElement(GeneralField::How_Send).withoutDocument;
    std::string Delay_Send = newProjectText(GeneralField::Delay_Send);
    std::string Net_Dev_Id = newProjectText(GeneralField::Net_Dev_Id);
    std::int32_t Net_Baud = generalElement(GeneralField::Net_Baud).withoutDocument;
    std::string Net_In = newProjectText(GeneralField::Net_In);
    std::string Net_Out = newProjectText(GeneralField::Net_Out);
    std::array<std::string, 4> Ethernet_IP = newProjectQuad(GeneralField::Ethernet_IP1);
    std::array<std::string, 4> Ethernet_SM = newProjectQuad(GeneralField::Ethernet_SM1);
    std::array<std::string, 4> Ethernet_GAT = newProjectQuad(GeneralField::Ethernet_GAT1);
    // default gateway in use
    bool Ethernet_En_GAT = generalElement(GeneralField::Ethernet_En_GAT).withoutDocument == 1;

    friend bool operator==(const GeneralParameters&, const GeneralParameters&) = default;
};

// Entries of the fixed lists; the Hardware_Type entries are texts 405 and 406.
inline constexpr int Hardware_Type_Entries = 2;
inline constexpr std::array<std::string_view, 9> Can_Baud_Entries{"10K",  "20K",  "50K",  "100K", "125K",
                                                                  "250K", "500K", "800K", "1000K"};
inline constexpr std::array<std::string_view, 2> CAN_Type_Entries{"CAN 2.0A (CobID 11 bits)",
                                                                  "CAN 2.0B (CobID 29 bits)"};
inline constexpr std::array<std::string_view, 2> How_Send_Entries{"On Data Change", "On Timer"};
inline constexpr std::array<std::string_view, 3> Net_Baud_Entries{"125K", "250K", "500K"};

// The values the fields take when ParGen.xml exists but lacks their elements
// (the table's missing values).
GeneralParameters missingElementDefaults();

// Reads ParGen.xml. A missing file gives the new-project defaults (Defaults);
// each missing or unusable element gives that field its default; a list index
// outside its list becomes -1. A file that is not well-formed or cannot be read
// leaves the new-project defaults in out and is reported (Malformed,
// Unreadable), so that it is never saved over.
LoadResult loadGeneralParameters(const std::filesystem::path& path, GeneralParameters& out);

// Validation before saving: the first failing check in the fixed order, with
// its message from the text table (texts 447 to 463).
CheckResult Controllo_Dati(const GeneralParameters& parameters, const TextTable& texts);

// ParGen.xml exactly as saved: root, the version comment, the 23 elements in order.
std::string generalParametersDocumentText(const GeneralParameters& parameters);

// Replaces ParGen.xml atomically. False with the file system's reason on failure,
// in which case the previous file is left as it was.
bool saveGeneralParameters(const GeneralParameters& parameters, const std::filesystem::path& path,
                           std::string& error);

}  // namespace raduvaviri
