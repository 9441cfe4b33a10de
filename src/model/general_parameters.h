#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "model/check_result.h"
#include "model/load_result.h"

namespace raduvaviri {

class TextTable;

// The project-wide settings of the converter, as held by ParGen.xml and edited
// by TFParGen. List fields hold the selected index (-1: no selection); number
// fields hold the text as typed or read, judged only by Controllo_Dati.
// A default-constructed record holds the values of a project without ParGen.xml.
struct GeneralParameters {
    std::int32_t Hardware_Type = 1;  // 0 without Ethernet port, 1 with it
    std::int32_t Can_Baud = 8;
    std::int32_t CAN_Type = 0;
    std::string TimeOut_Data = "10";  // seconds
    std::int32_t How_Send = 0;
    std::string Delay_Send = "1000";  // milliseconds
    std::string Net_Dev_Id = "10";
    std::int32_t Net_Baud = 2;
    std::string Net_In = "455";
    std::string Net_Out = "455";
    std::array<std::string, 4> Ethernet_IP{"192", "168", "0", "5"};
    std::array<std::string, 4> Ethernet_SM{"255", "255", "255", "0"};
    std::array<std::string, 4> Ethernet_GAT{"192", "168", "0", "1"};
    bool Ethernet_En_GAT = false;  // default gateway in use

    friend bool operator==(const GeneralParameters&, const GeneralParameters&) = default;
};

// Positions of the 23 fields, in the order of the elements in ParGen.xml.
enum GeneralField : int {
    Field_Hardware_Type,
    Field_Can_Baud,
    Field_CAN_Type,
    Field_TimeOut_Data,
    Field_How_Send,
    Field_Delay_Send,
    Field_Net_Dev_Id,
    Field_Net_Baud,
    Field_Net_In,
    Field_Net_Out,
    Field_Ethernet_IP1,
    Field_Ethernet_SM1 = Field_Ethernet_IP1 + 4,
    Field_Ethernet_GAT1 = Field_Ethernet_SM1 + 4,
    Field_Ethernet_En_GAT = Field_Ethernet_GAT1 + 4,
    General_Field_Count
};

// Element names of ParGen.xml, by GeneralField (note Can_Baud beside CAN_Type).
extern const std::array<const char*, General_Field_Count> General_Parameter_Elements;

inline constexpr const char* General_Parameter_Root = "GeneralParameter";

// Entries of the fixed lists; the Hardware_Type entries are texts 405 and 406.
inline constexpr int Hardware_Type_Entries = 2;
inline constexpr std::array<std::string_view, 9> Can_Baud_Entries{"10K",  "20K",  "50K",  "100K", "125K",
                                                                  "250K", "500K", "800K", "1000K"};
inline constexpr std::array<std::string_view, 2> CAN_Type_Entries{"CAN 2.0A (CobID 11 bits)",
                                                                  "CAN 2.0B (CobID 29 bits)"};
inline constexpr std::array<std::string_view, 2> How_Send_Entries{"On Data Change", "On Timer"};
inline constexpr std::array<std::string_view, 3> Net_Baud_Entries{"125K", "250K", "500K"};

// The values a field takes when ParGen.xml exists but lacks its element: the
// new-project values, except Hardware_Type 0 (documents older than the
// element were written for the device without Ethernet port).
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
