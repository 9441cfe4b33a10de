/*
 * Builds the parameter texts that start the serial and TCP/IP updaters, finds those programs, and
 * joins and splits the address shown in four boxes. The Workspace overloads turn the folders into
 * text and hand them to the overloads that take an explicit style, where Update_Options adds the
 * tokens and appendQuoted the paths. The order and number of arguments must match what
 * parseSerialArguments and parseTcpArguments expect. Nothing is escaped on the way, so
 * folderUnfitForUpdater has to be asked before a text is used.
 */
#include "update/updater_command_line.h"

#include "model/integer.h"
#include "model/project_layout.h"
#include "model/workspace.h"
#include "texts/utf8_path.h"
#include "update/device_files.h"

namespace raduvaviri {

namespace {

// Folder text of a workspace path, with the system's own separators.
std::string folderText(const std::filesystem::path& dir) {
    // make_preferred changes the path it is called on, so it works on a copy and the workspace
    // keeps its own.
    return pathText(std::filesystem::path(dir).make_preferred());
}

// Writes the text between the quotes as it is. A double quote in dir would end the argument early,
// which is what fitsInParameterText looks for.
void appendQuoted(std::string& text, std::string_view dir, char separator, std::string_view tail) {
    text += '"';
    text += dir;
    text += separator;
    text += tail;
    text += '"';
}

// The configuration tail of a serial text: the bin folder with its closing separator.
std::string binFolderTail(char separator) {
    return std::string(Bin_Folder_Name) + separator;
}

std::string bank2Tail(char separator) {
    return std::string(Bin_Folder_Name) + separator + std::string(Bank2_Image_Name);
}

bool isWholeByte(std::string_view part) {
    if (part.empty()) return false;
    for (char c : part) {
        if (c < '0' || c > '9') return false;
    }
    // The fallback 256 lies just outside the range, so digits that give no usable number are
    // refused like any value that is too large.
    return integerOr(part, 256) <= 255;
}

}  // namespace

const UpdaterTextStyle& nativeUpdaterStyle() {
#ifdef _WIN32
    return Windows_Updater_Style;
#else
    return Linux_Updater_Style;
#endif
}

// The tokens stand in fixed places: write firmware, read it back, write configuration, read it
// back, with NO for a step left out. Item 1 without read back gives "FW NO NO NO ", and item 2
// with it gives "NO NO PW PR ". There must be four whenever an operation is selected, because the
// updater's parser finds the paths by position. The closing blank separates the last token from
// the quoted path that follows.
std::string Update_Options(std::string s_opt, int item, bool readBack) {
    const char* readFirmware = readBack ? "FR " : "NO ";
    const char* readConfiguration = readBack ? "PR " : "NO ";
    switch (item) {
    case 0:
        s_opt += "FW ";
        s_opt += readFirmware;
        s_opt += "PW ";
        s_opt += readConfiguration;
        break;
    case 1:
        s_opt += "FW ";
        s_opt += readFirmware;
        s_opt += "NO NO ";
        break;
    case 2:
        s_opt += "NO NO PW ";
        s_opt += readConfiguration;
        break;
    default:
        break;  // no operation selected: no tokens at all
    }
    return s_opt;
}

std::string serialParameterText(std::string_view port, int item, bool readBack, std::string_view masterDir,
                                std::string_view projectDir, const UpdaterTextStyle& style) {
    std::string text(style.devicePrefix);
    text += port;
    text += ' ';
    text = Update_Options(std::move(text), item, readBack);
    appendQuoted(text, masterDir, style.separator, Serial_Firmware_File);
    text += ' ';
    // The closing separator stands right before the closing quote, as in "/plant/bin/". With a
    // backslash this holds together only because splitParameterText does not treat it as an
    // escape.
    appendQuoted(text, projectDir, style.separator, binFolderTail(style.separator));
    return text;
}

std::string tcpParameterText(std::string_view address, int item, bool readBack, std::string_view masterDir,
                             std::string_view projectDir, const UpdaterTextStyle& style) {
    std::string text(address);
    text += ' ';
    text += std::to_string(Device_Tftp_Port);
    text += ' ';
    text = Update_Options(std::move(text), item, readBack);
    appendQuoted(text, masterDir, style.separator, Tcp_Firmware_File);
    text += ' ';
    // Unlike the serial text, this one names the image file itself, and parseTcpArguments takes
    // the bin folder from its parent path.
    appendQuoted(text, projectDir, style.separator, bank2Tail(style.separator));
    return text;
}

std::string serialParameterText(const Workspace& ws, std::string_view port, int item, bool readBack) {
    return serialParameterText(port, item, readBack, folderText(ws.Master_Dir), folderText(ws.Project_Dir),
                               nativeUpdaterStyle());
}

std::string tcpParameterText(const Workspace& ws, std::string_view address, int item, bool readBack) {
    return tcpParameterText(address, item, readBack, folderText(ws.Master_Dir), folderText(ws.Project_Dir),
                            nativeUpdaterStyle());
}

bool fitsInParameterText(std::string_view folder) { return folder.find('"') == std::string_view::npos; }

// Checks the same folder texts that the parameter texts are built from, MASTER first, and returns
// the unfit one so that the caller can show it.
std::optional<std::string> folderUnfitForUpdater(const Workspace& ws) {
    for (const std::filesystem::path* dir : {&ws.Master_Dir, &ws.Project_Dir}) {
        std::string text = folderText(*dir);
        if (!fitsInParameterText(text)) return text;
    }
    return std::nullopt;
}

std::filesystem::path programFolderProgram(const Workspace& ws, std::string_view name) {
    std::string file(name);
#ifdef _WIN32
    file += ".exe";
#endif
    return ws.Program_Dir / file;
}

std::filesystem::path serialUpdaterPath(const Workspace& ws) { return programFolderProgram(ws, "Ser_43916_Update"); }

std::filesystem::path tcpUpdaterPath(const Workspace& ws) { return programFolderProgram(ws, "TCP_43916_Update"); }

// Joins without any check, so empty boxes give "..."; checking is left to whoever reads the
// address.
std::string joinIpAddress(std::string_view ip1, std::string_view ip2, std::string_view ip3, std::string_view ip4) {
    std::string text(ip1);
    for (std::string_view part : {ip2, ip3, ip4}) {
        text += '.';
        text += part;
    }
    return text;
}

std::optional<std::array<std::string, 4>> splitIpAddress(std::string_view address) {
    std::string_view rest = trimBlanks(address);
    std::array<std::string, 4> parts;
    for (int i = 0; i < 3; ++i) {
        const auto stop = rest.find('.');
        if (stop == std::string_view::npos) return std::nullopt;
        parts[i] = std::string(trimBlanks(rest.substr(0, stop)));
        rest.remove_prefix(stop + 1);
    }
    // The fourth part is everything after the third full stop.
    parts[3] = std::string(trimBlanks(rest));
    // A fifth part is caught here: "1.2.3.4.5" leaves "4.5" as the fourth, and its full stop is no
    // digit. Blanks around the parts are gone by now, so "10 . 0 . 0 . 5" passes.
    for (const auto& part : parts) {
        if (!isWholeByte(part)) return std::nullopt;
    }
    return parts;
}

}  // namespace raduvaviri
