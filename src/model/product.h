#pragma once

#include <string>
#include <string_view>

namespace raduvaviri {

inline constexpr std::string_view SW_Code = "SW43916";
inline constexpr std::string_view SW_Desc = "DeviceNet Slave / CAN - Converter";
// The version of project() in the root CMakeLists.txt, given to every compilation.
#ifndef RADUVAVIRI_VERSION
#error "RADUVAVIRI_VERSION comes from the build (the root CMakeLists.txt)"
#endif
inline constexpr std::string_view Program_Version = RADUVAVIRI_VERSION;
inline constexpr std::string_view Document_Code = "MN43916";
inline constexpr std::string_view Window_Title_Text = "Norvek - Configurator SW43916 - DeviceNet Slave / CAN ";

// The maker's web site. Tests point the version check elsewhere through the
// base address the check is given; this is the only place the host is named.
inline constexpr std::string_view Maker_Site = "http://www.norvek.it";

// The maker's home page, which the program's name and logo link to.
inline std::string homePageUrl() { return std::string(Maker_Site) + "/HOME/default.asp?frompg=" + std::string(SW_Code); }

// What a program's --version prints: "raduvaviri-cli 2.002".
inline std::string versionLine(std::string_view program) {
    return std::string(program) + " " + std::string(Program_Version) + "\n";
}

// The download page of this converter, offered when a newer version is published.
inline std::string downloadPageUrl() { return std::string(Maker_Site) + "/Home/download/download.asp#HD43916"; }

}  // namespace raduvaviri
