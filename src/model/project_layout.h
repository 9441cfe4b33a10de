#pragma once

#include <filesystem>
#include <string_view>

namespace raduvaviri {

// The names of the workspace's folders and of a project folder's entries:
// the one place the program spells them.
inline constexpr std::string_view Master_Folder_Name = "MASTER";
inline constexpr std::string_view Projects_Folder_Name = "PROJECTS";
inline constexpr std::string_view Language_Folder_Name = "LANGUAGE";

inline constexpr std::string_view ParGen_Document_Name = "ParGen.xml";
inline constexpr std::string_view Receive_Frame_Document_Name = "Receive_Frame.xml";
inline constexpr std::string_view Receive_Info_Document_Name = "Receive_Info.xml";
inline constexpr std::string_view Send_Frame_Document_Name = "Send_Frame.xml";
inline constexpr std::string_view Send_Info_Document_Name = "Send_Info.xml";

// The project's folder of the images (bank.bin, bank2.bin) and the updaters' status document.
inline constexpr std::string_view Bin_Folder_Name = "bin";
inline constexpr std::string_view Bank_Image_Name = "bank.bin";
inline constexpr std::string_view Bank2_Image_Name = "bank2.bin";

inline std::filesystem::path binFolder(const std::filesystem::path& projectDir) {
    return projectDir / Bin_Folder_Name;
}

// The project's copies of the CAN databases its rules were imported from:
// every *.dbc file in it is one, under the file name it was imported by.
inline constexpr std::string_view Databases_Folder_Name = "Databases";
inline constexpr std::string_view Database_Extension = ".dbc";

inline std::filesystem::path databasesFolder(const std::filesystem::path& projectDir) {
    return projectDir / Databases_Folder_Name;
}

}  // namespace raduvaviri
