/*
 * Turns the parameter text an updater is started with back into an UpdaterArguments. On a raw
 * command line, parameterTextOf drops the program name and splitParameterText cuts the rest into
 * arguments; parseSerialArguments or parseTcpArguments then checks their count and reads them by
 * position. Both forms share parseSteps for the four operation tokens, and both end with binFolder
 * and bank2 set, each deriving one from the other. A failure returns nothing, with the reason in
 * error.
 */
#include "update/updater_arguments.h"

#include <charconv>

#include "model/project_layout.h"
#include "texts/utf8_path.h"
#include "model/ipv4_address.h"
#include "update/updater_command_line.h"

namespace raduvaviri {

namespace fs = std::filesystem;

namespace {

// Takes the four tokens starting at first. The range is not checked here, so the callers must have
// checked the argument count before.
bool parseSteps(const std::vector<std::string>& args, std::size_t first, UpdaterArguments& out, std::string& error) {
    const std::vector<std::string> tokens(args.begin() + static_cast<std::ptrdiff_t>(first),
                                          args.begin() + static_cast<std::ptrdiff_t>(first + 4));
    auto steps = parseOperationTokens(tokens, error);
    if (!steps) return false;
    out.steps = std::move(*steps);
    return true;
}

std::string countError(std::size_t got, std::size_t expected, const char* what) {
    std::string text = "expected " + std::to_string(expected) + " arguments (" + what + "), got " + std::to_string(got);
    // Update_Options adds no tokens when no operation is selected, which leaves a text exactly
    // four arguments short: 3 instead of 7 for serial, 4 instead of 8 for TCP/IP. The message then
    // names that cause.
    if (got == expected - 4) text += ": no operation tokens";
    return text;
}

}  // namespace

std::optional<UpdaterArguments> parseSerialArguments(const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 7) {
        error = countError(args.size(), 7, "port, four operation tokens, firmware file, bin folder");
        return std::nullopt;
    }
    UpdaterArguments out;
    out.kind = UpdaterArguments::Kind::Serial;
    out.device = args[0];
    const std::string_view prefix = nativeUpdaterStyle().devicePrefix;
    // The prefix alone, such as "/dev/", is refused too, since it names no port.
    if (out.device.size() <= prefix.size() || out.device.compare(0, prefix.size(), prefix) != 0) {
        error = "\"" + out.device + "\" is not a serial device (" + std::string(prefix) + " and a port name)";
        return std::nullopt;
    }
    if (!parseSteps(args, 1, out, error)) return std::nullopt;
    out.firmware = pathFromUtf8(args[5]);
    if (args[6].empty()) {
        error = "the bin folder is empty";
        return std::nullopt;
    }
    out.binFolder = pathFromUtf8(args[6]);
    out.bank2 = out.binFolder / Bank2_Image_Name;
    return out;
}

std::optional<UpdaterArguments> parseTcpArguments(const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 8) {
        error = countError(args.size(), 8, "address, port, four operation tokens, firmware file, bank2.bin");
        return std::nullopt;
    }
    UpdaterArguments out;
    out.kind = UpdaterArguments::Kind::Tcp;
    out.device = args[0];
    if (!parseIpv4Address(out.device)) {
        error = "\"" + out.device + "\" is not an IPv4 address";
        return std::nullopt;
    }
    unsigned port = 0;
    const std::string& portText = args[1];
    const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // from_chars stops at the first character that does not fit, so end must be compared with the
    // end of the text: "2007x" would otherwise pass as 2007. A minus sign fails because port is
    // unsigned.
    if (portText.empty() || ec != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535) {
        error = "\"" + portText + "\" is not a port number";
        return std::nullopt;
    }
    out.port = static_cast<std::uint16_t>(port);
    if (!parseSteps(args, 2, out, error)) return std::nullopt;
    out.firmware = pathFromUtf8(args[6]);
    out.bank2 = pathFromUtf8(args[7]);
    if (args[7].empty() || !out.bank2.has_filename()) {
        error = "\"" + args[7] + "\" names no file";
        return std::nullopt;
    }
    out.binFolder = out.bank2.parent_path();
    // A bare "bank2.bin" has no parent path. The current folder is put in its place because an
    // empty folder means nothing to watch to an UpdateStopWatch.
    if (out.binFolder.empty()) out.binFolder = ".";
    return out;
}

std::vector<std::string> splitParameterText(std::string_view text) {
    std::vector<std::string> args;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            // A quote opens an argument even if nothing stands inside it, so "" is kept as an
            // empty argument and the later ones keep their positions.
            inArgument = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArgument) args.push_back(std::move(current));
            // A string that has been moved from has no promised content, so it is cleared before
            // the next argument.
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // An unclosed quote is no error: the rest of the text, blanks included, becomes the last
    // argument.
    if (inArgument) args.push_back(std::move(current));
    return args;
}

std::string_view parameterTextOf(std::string_view commandLine) {
    std::size_t i = 0;
    if (!commandLine.empty() && commandLine[0] == '"') {
        const std::size_t close = commandLine.find('"', 1);
        // Without a closing quote the whole line counts as the program name and the result is
        // empty. Otherwise the loop below also skips whatever is joined to the closing quote, up
        // to the next blank.
        i = close == std::string_view::npos ? commandLine.size() : close + 1;
    }
    while (i < commandLine.size() && commandLine[i] != ' ' && commandLine[i] != '\t') ++i;
    while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
    return commandLine.substr(i);
}

}  // namespace raduvaviri
