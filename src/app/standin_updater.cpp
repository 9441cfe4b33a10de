/*
 * Turns an argument list into a list of planned update steps, or into the first reason to refuse
 * it. runStandIn passes one Run to serialRun or tcpRun, which check the argument count, the
 * target, the operation tokens and then the files, adding a line for each step that holds. A
 * failure ends the checks, but the lines gathered before it are still reported. The image checks
 * load a file whole and compare its fields with the layout constants of the bank headers. Console
 * output, log entry and exit code are produced from the Run after the checks are over.
 */
#include "standin_updater.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>

#include "image/bank2_fields.h"
#include "image/bank_fields.h"
#include "model/atomic_file.h"
#include "model/integer.h"
#include "model/workspace.h"
#include "update/ipv4_address.h"
#include "update/updater_command_line.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace raduvaviri::standin {

namespace fs = std::filesystem;

namespace {

namespace general_block = bank2_fields::general_block;
namespace header = bank_fields::header;
namespace general_section = bank_fields::general_section;

// The layout numbers are converted to std::size_t once, so that they compare with string sizes and
// serve as offsets in a single type.
constexpr auto kBank2Size = static_cast<std::size_t>(bank2_fields::Image_Size);
constexpr auto kGeneralStart = static_cast<std::size_t>(bank2_fields::General_Block_Offset);
constexpr auto kBankHeaderSize = static_cast<std::size_t>(bank_fields::Header.size);
constexpr auto kReceiveEntrySize = static_cast<std::size_t>(bank_fields::Receive_Entry.size);
constexpr auto kTransmitEntrySize = static_cast<std::size_t>(bank_fields::Transmit_Entry.size);
constexpr auto kBankGeneralSize = static_cast<std::size_t>(bank_fields::General_Section.size);
constexpr auto kBankBufferSize = static_cast<std::size_t>(Image_Buffer::Capacity);

// A refusal: the exit code and the message.
struct Failure {
    int exitCode;
    std::string message;
};

// What the run would do, line by line, or why it stopped.
struct Run {
    // Lines said before a failure stay here: a run refused at bank2.bin still reports the port and
    // the firmware step.
    std::vector<std::string> lines;
    std::optional<Failure> failure;

    void say(std::string line) { lines.push_back(std::move(line)); }
    // Only records the refusal. The calling check has to return by itself, and a second call would
    // replace the first message.
    void fail(int exitCode, std::string message) { failure = Failure{exitCode, std::move(message)}; }
};

// The rows of parseOperations fill these fields by position, so their order must stay that of the
// tokens: FW, FR, PW, PR.
struct Operations {
    bool writeFirmware = false;
    bool readFirmware = false;
    bool writeConfiguration = false;
    bool readConfiguration = false;
};

// Gives nullopt when the file cannot be opened. An empty file gives an empty string instead, so
// judging the size is left to the callers.
std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// The operation tokens exactly as the configurator's operation list and "Read
// Back" box produce them; every other combination is refused.
std::optional<Operations> parseOperations(const std::vector<std::string>& tokens) {
    struct Row {
        std::array<const char*, 4> tokens;
        Operations operations;
    };
    static const Row rows[] = {
        {{"FW", "FR", "PW", "PR"}, {true, true, true, true}},
        {{"FW", "NO", "PW", "NO"}, {true, false, true, false}},
        {{"FW", "FR", "NO", "NO"}, {true, true, false, false}},
        {{"FW", "NO", "NO", "NO"}, {true, false, false, false}},
        {{"NO", "NO", "PW", "PR"}, {false, false, true, true}},
        {{"NO", "NO", "PW", "NO"}, {false, false, true, false}},
    };
    // A row must match in all four places: FW NO PW NO selects the two write steps, while FW FR PW
    // NO is in no row and ends in nullopt, as do four NO tokens.
    for (const Row& row : rows) {
        bool same = true;
        // Indexes four tokens without a size test. Both callers cut exactly four out of their
        // arguments after checking the argument count.
        for (std::size_t i = 0; i < 4; ++i) same = same && tokens[i] == row.tokens[i];
        if (same) return row.operations;
    }
    return std::nullopt;
}

// A space goes in front of a part once the text is no longer empty, so FW and NO give "FW NO" with
// no space at either end.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : " ") + part;
    return text;
}

// Looks at existence and size and does not read the content. It returns nothing, so the caller has
// to test run.failure before it goes on.
void checkFirmware(Run& run, const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        run.fail(Exit_Bad_Files, "The firmware file \"" + pathText(path) + "\" does not exist");
        return;
    }
    // With an error code argument file_size does not throw, and its return value means nothing on
    // failure. So ec is tested along with the zero size.
    const auto size = fs::file_size(path, ec);
    if (ec || size == 0) {
        run.fail(Exit_Bad_Files, "The firmware file \"" + pathText(path) + "\" is empty or unreadable");
        return;
    }
    run.say("would write the firmware " + pathText(path) + " (" + std::to_string(size) + " bytes)");
}

// bank2.bin: fixed size, the general block closed by its byte sum.
std::optional<std::string> checkBank2(Run& run, const fs::path& path) {
    const auto bytes = readFile(path);
    if (!bytes) {
        run.fail(Exit_Bad_Files, "The image \"" + pathText(path) + "\" cannot be read");
        return std::nullopt;
    }
    // The exact size has to be settled first, because the sum and the fields below are taken at
    // fixed offsets into these bytes.
    if (bytes->size() != kBank2Size) {
        run.fail(Exit_Bad_Files, "The image \"" + pathText(path) + "\" has " + std::to_string(bytes->size()) +
                                     " bytes instead of " + std::to_string(kBank2Size));
        return std::nullopt;
    }
    // The view covers everything from the start of the general block to the end of the image and
    // copies no bytes.
    const std::uint32_t sum = bank2_fields::generalSum(std::string_view(*bytes).substr(kGeneralStart));
    const std::uint32_t stored = readField(*bytes, kGeneralStart, general_block::General_Sum);
    if (sum != stored) {
        run.fail(Exit_Bad_Files, "The image \"" + pathText(path) + "\" has the byte sum " + std::to_string(stored) +
                                     " but its general block adds up to " + std::to_string(sum));
        return std::nullopt;
    }
    // The field description carries its required value in its optional "fixed" member.
    // Dereferencing it needs a field that has one.
    if (readField(*bytes, kGeneralStart, general_block::Image_Marker) != *general_block::Image_Marker.fixed) {
        run.fail(Exit_Bad_Files, "The image \"" + pathText(path) + "\" lacks the marker of the general block");
        return std::nullopt;
    }
    // A count equal to Frame_Count is a full table and passes; only a larger one is refused.
    const std::uint32_t records = readField(*bytes, kGeneralStart, general_block::Record_Count);
    constexpr std::uint32_t frameCount = bank2_fields::Frame_Count;
    if (records > frameCount) {
        run.fail(Exit_Bad_Files, "The image \"" + pathText(path) + "\" claims " + std::to_string(records) +
                                     " frame entries, more than " + std::to_string(frameCount));
        return std::nullopt;
    }
    // This is a fragment and not a whole line: the callers put it behind "would write the
    // configuration".
    return "bank2.bin (" + std::to_string(bytes->size()) + " bytes, " + std::to_string(records) +
           " frame entries, General_Sum " + std::to_string(sum) + ")";
}

// bank.bin: the header's three section offsets must describe the file.
std::optional<std::string> checkBank(Run& run, const fs::path& path) {
    const auto bytes = readFile(path);
    const std::string name = "The image \"" + pathText(path) + "\"";
    if (!bytes) {
        run.fail(Exit_Bad_Files, name + " cannot be read");
        return std::nullopt;
    }
    const std::size_t size = bytes->size();
    // A whole header must be present before its offset fields are read. Sizes equal to either
    // limit pass.
    if (size < kBankHeaderSize || size > kBankBufferSize) {
        run.fail(Exit_Bad_Files, name + " has an impossible size of " + std::to_string(size) + " bytes");
        return std::nullopt;
    }
    const std::uint32_t receive = readField(*bytes, 0, header::Receive_Offset);
    const std::uint32_t transmit = readField(*bytes, 0, header::Transmit_Offset);
    const std::uint32_t general = readField(*bytes, 0, header::General_Offset);
    // The order receive, transmit, general must hold before the subtractions below. The offsets
    // are unsigned, so a transmit offset of 16 after a receive offset of 24 would give a huge
    // length and not -8. Equal offsets are allowed and mean an empty section.
    if (receive != *header::Receive_Offset.fixed || transmit < receive || general < transmit) {
        run.fail(Exit_Bad_Files, name + " has a header with section offsets " + std::to_string(receive) + ", " +
                                     std::to_string(transmit) + ", " + std::to_string(general));
        return std::nullopt;
    }
    // Both lengths must divide without a remainder, or the counts computed below would drop a
    // partial entry. With entries of 8 bytes, a section of 20 bytes would leave 4 over and be
    // refused.
    if ((transmit - receive) % kReceiveEntrySize != 0 || (general - transmit) % kTransmitEntrySize != 0) {
        run.fail(Exit_Bad_Files, name + " has sections that do not hold whole entries");
        return std::nullopt;
    }
    // The file ends either where the general section would begin or exactly one such section
    // later. If the offset were 100 and the section 20 bytes long, sizes 100 and 120 would pass
    // and 110 would not. This also proves that the offsets taken from the header lie within the
    // file.
    const bool hasGeneral = size == general + kBankGeneralSize;
    if (size != general && !hasGeneral) {
        run.fail(Exit_Bad_Files, name + " has " + std::to_string(size) + " bytes, but its header says " +
                                     std::to_string(general) + " or " + std::to_string(general + kBankGeneralSize));
        return std::nullopt;
    }
    const std::uint32_t receiveCount = (transmit - receive) / kReceiveEntrySize;
    const std::uint32_t transmitCount = (general - transmit) / kTransmitEntrySize;
    // hasGeneral has to be tested first: without the section, the two count fields would lie
    // beyond the end of the bytes.
    if (hasGeneral &&
        (readField(*bytes, general, general_section::Receive_Count) != receiveCount ||
         readField(*bytes, general, general_section::Transmit_Count) != transmitCount)) {
        run.fail(Exit_Bad_Files, name + " counts other numbers of entries in its general section than it holds");
        return std::nullopt;
    }
    return "bank.bin (" + std::to_string(size) + " bytes, " + std::to_string(receiveCount) + " receive and " +
           std::to_string(transmitCount) + " transmit entries, " +
           (hasGeneral ? "with" : "without") + " general section)";
}

// Every argument that does not depend on the chosen steps is checked before the first line is
// said, so a refused command line reports no planned step at all.
void serialRun(Run& run, const std::vector<std::string>& args) {
    // Port, four operation tokens, firmware file, bin folder.
    if (args.size() != 8) {
        run.fail(Exit_Bad_Arguments, "Expected 7 arguments (port, four operation tokens, firmware file, bin folder), got " +
                                         std::to_string(args.size() - 1) +
                                         (args.size() == 4 ? ": no operation tokens" : ""));
        return;
    }
    const std::string_view prefix = nativeUpdaterStyle().devicePrefix;
    const std::string& port = args[1];
    // The size test asks for at least one character after the prefix. Were the prefix "/dev/",
    // then "/dev/" alone would be refused and "/dev/ttyUSB0" accepted.
    if (port.size() <= prefix.size() || port.compare(0, prefix.size(), prefix) != 0) {
        run.fail(Exit_Bad_Arguments, "\"" + port + "\" is not a serial device (" + std::string(prefix) + " and a port name)");
        return;
    }
    // Takes elements 2 to 5; the end iterator at 6 is not included.
    const std::vector<std::string> tokens(args.begin() + 2, args.begin() + 6);
    const auto operations = parseOperations(tokens);
    if (!operations) {
        run.fail(Exit_Bad_Arguments, "The operation tokens \"" + joined(tokens) + "\" are not a combination the configurator sends");
        return;
    }
    std::string binText = args[7];
#ifdef _WIN32
    // The C runtime reads the closing \" of the bin folder as a quote of its own.
    if (!binText.empty() && binText.back() == '"') binText.pop_back();
#endif
    const fs::path binFolder = pathFromUtf8(binText);
    std::error_code ec;
    if (!fs::is_directory(binFolder, ec)) {
        run.fail(Exit_Bad_Arguments, "The bin folder \"" + binText + "\" does not exist");
        return;
    }

    run.say("would open the serial port " + port);
    if (operations->writeFirmware) {
        // The firmware argument is examined only when FW was chosen. Without it, whatever text
        // stands there is accepted.
        checkFirmware(run, pathFromUtf8(args[6]));
        if (run.failure) return;
    }
    if (operations->readFirmware) run.say("would read back the firmware and compare it");
    if (operations->writeConfiguration) {
        // One line announces both images, so both have to pass before it is said. When both are
        // bad, the message is the one for bank.bin.
        const auto bank = checkBank(run, binFolder / "bank.bin");
        if (!bank) return;
        const auto bank2 = checkBank2(run, binFolder / "bank2.bin");
        if (!bank2) return;
        run.say("would write the configuration " + *bank + " and " + *bank2);
    }
    if (operations->readConfiguration) run.say("would read back the configuration and compare it");
}

// Runs like serialRun, but the target takes two arguments, so the tokens begin one place later.
// The last argument names bank2.bin itself and not a folder, and no bank.bin is involved.
void tcpRun(Run& run, const std::vector<std::string>& args) {
    // Address, port, four operation tokens, firmware file, bank2.bin.
    if (args.size() != 9) {
        run.fail(Exit_Bad_Arguments, "Expected 8 arguments (address, port, four operation tokens, firmware file, bank2.bin), got " +
                                         std::to_string(args.size() - 1) +
                                         (args.size() == 5 ? ": no operation tokens" : ""));
        return;
    }
    if (!parseIpv4Address(args[1])) {
        run.fail(Exit_Bad_Arguments, "\"" + args[1] + "\" is not an IPv4 address");
        return;
    }
    // The port is compared as text, so the same number written with an extra leading zero is
    // refused.
    if (args[2] != Updater_Tcp_Port) {
        run.fail(Exit_Bad_Arguments, "The port is \"" + args[2] + "\", not " + std::string(Updater_Tcp_Port));
        return;
    }
    const std::vector<std::string> tokens(args.begin() + 3, args.begin() + 7);
    const auto operations = parseOperations(tokens);
    if (!operations) {
        run.fail(Exit_Bad_Arguments, "The operation tokens \"" + joined(tokens) + "\" are not a combination the configurator sends");
        return;
    }

    run.say("would connect to " + args[1] + " port " + args[2]);
    if (operations->writeFirmware) {
        checkFirmware(run, pathFromUtf8(args[7]));
        if (run.failure) return;
    }
    if (operations->readFirmware) run.say("would read back the firmware and compare it");
    if (operations->writeConfiguration) {
        const auto bank2 = checkBank2(run, pathFromUtf8(args[8]));
        if (!bank2) return;
        run.say("would write the configuration " + *bank2);
    }
    if (operations->readConfiguration) run.say("would read back the configuration and compare it");
}

// Asks the system for the path of the running program, because the first argument may be a bare
// name or a relative path. The argument is used only when that fails.
fs::path ownExecutable(const std::vector<std::string>& arguments) {
#ifdef _WIN32
    std::wstring buffer(32768, L'\0');
    // The call returns the number of characters written, or 0 on failure. Cutting the buffer to
    // that length keeps its trailing zeros out of the path.
    const DWORD size = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (size > 0) return fs::path(buffer.substr(0, size));
#else
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self;
#endif
    return fs::absolute(pathFromUtf8(arguments.empty() ? std::string("standin") : arguments.front()));
}

// The result has 23 characters, which fit into the 32 of the buffer with the closing zero.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#ifdef _WIN32
    // The two platform calls take their arguments in opposite order: gmtime_s has the result
    // first, gmtime_r has it last.
    gmtime_s(&parts, &now);
#else
    gmtime_r(&now, &parts);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

// An unset variable means no sleep, and a negative number such as -50 is raised to 0.
int sleepMilliseconds() {
    const char* value = std::getenv("RADUVAVIRI_STANDIN_SLEEP_MS");
    return value ? std::max(0, integerOr(value, 0)) : 0;
}

}  // namespace

int runStandIn(UpdaterKind kind, const std::vector<std::string>& arguments) {
    const fs::path executable = ownExecutable(arguments);
    // The file name without its extension heads the log entry, prefixes the error messages and
    // names the log file, so a renamed program gets a log of its own.
    const std::string name = pathText(executable.stem());
    const fs::path logPath = executable.parent_path() / (name + ".log");

    Run run;
    if (kind == UpdaterKind::Serial) {
        serialRun(run, arguments);
    } else {
        tcpRun(run, arguments);
    }
    const int exitCode = run.failure ? run.failure->exitCode : Exit_Done;

    std::ostringstream log;
    log << "---- " << name << " (stand-in) " << timestamp() << "\n";
    log << "argc: " << arguments.size() << "\n";
#ifdef _WIN32
    // The parameter text as it arrived, before the C runtime's reading of quotes.
    log << "command line: " << pathText(fs::path(GetCommandLineW())) << "\n";
#endif
    for (std::size_t i = 0; i < arguments.size(); ++i) log << "argv[" << i << "]: " << arguments[i] << "\n";
    for (const auto& line : run.lines) {
        std::cout << line << "\n";
        log << line << "\n";
    }
    if (run.failure) {
        std::cerr << name << ": " << run.failure->message << "\n";
        log << "error: " << run.failure->message << "\n";
    }
    log << "exit: " << exitCode << "\n";
    // Flushed before the possible sleep, so that a program reading the output through a pipe sees
    // the lines without waiting for the delay.
    std::cout.flush();

    // Binary mode keeps the line ends as plain "\n" on Windows too, and app adds this entry after
    // those of earlier runs.
    std::ofstream file(logPath, std::ios::binary | std::ios::app);
    file << log.str();
    file.close();
    // Tested after close, because a buffered write may fail only then. A log that cannot be
    // written leaves the exit code as it is.
    if (!file) std::cerr << name << ": cannot write the log \"" << pathText(logPath) << "\"\n";

    if (const int sleepMs = sleepMilliseconds(); sleepMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    }
    return exitCode;
}

}  // namespace raduvaviri::standin
