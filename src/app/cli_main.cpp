// raduvaviri-cli: builds, checks, re-saves and decodes configuration projects
// from scripts, with the same core code as the configurator.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "can/converter_database.h"
#include "can/dbc_writer.h"
#include "can/project_databases.h"
#include "can/project_rules.h"
#include "can/tag_list.h"
#include "can/tag_list_format.h"
#include "cli_device.h"
#include "image/comparison_report.h"
#include "image/image_builder.h"
#include "image/image_dump.h"
#include "image/image_source.h"
#include "image/project_check.h"
#include "model/atomic_file.h"
#include "model/document_check.h"
#include "model/file_set.h"
#include "model/frame_analysis.h"
#include "model/frame_map_report.h"
#include "model/frame_table.h"
#include "model/general_parameters.h"
#include "model/integer.h"
#include "model/product.h"
#include "model/project_layout.h"
#include "model/project_name.h"
#include "model/project_store.h"
#include "model/workspace.h"
#include "model/workspace_location.h"
#include "cli_import_dbc.h"
#include "cli_update.h"
#include "program_arguments.h"
#include "texts/text_table.h"
#include "texts/utf8_path.h"
#include "update/program_options.h"

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

enum Exit { Exit_Ok = 0, Exit_Failed = 1, Exit_Usage = 2 };

// A command: its name, its line in the usage text, and the options it takes
// beside --help.
struct Command {
    std::string_view name;
    std::string_view label;
    std::string_view help;
    bool takesJson = false;
    bool takesProject = false;
    bool takesUpdateOptions = false;
    bool takesDevice = false;  // --tcp, --serial and the link's limits
};

const Command Commands[] = {
    {"build", "build PROJECT_DIR",
     "compile the project into PROJECT_DIR/bin/bank.bin and bank2.bin,\n"
     "exactly as \"Update Device\" does",
     false, true},
    {"check", "check PROJECT_DIR",
     "check ParGen.xml, Receive_Frame.xml and Send_Frame.xml as the\n"
     "dialogs do on OK, one line per failing document, then compile the\n"
     "project as build does, writing nothing; a line \"build: ...\" says\n"
     "why build would stop",
     false, true},
    {"resave", "resave PROJECT_DIR",
     "load and check each of those documents that exists, as its\n"
     "dialog's OK does, and save those that pass (with their info\n"
     "documents) together; a document that fails its check, or that\n"
     "holds more rows than a table, is not written",
     false, true},
    {"dump", "dump [--json] FILE", "decode a bank.bin or bank2.bin into readable text (or JSON)", true, false},
    {"map", "map PROJECT_DIR [--json]",
     "the DeviceNet I/O map of both rule tables: each position of\n"
     "Net_Out (receive) and Net_In (transmit) with the rules and frame\n"
     "bytes mapped to it, the free positions, the fields the check\n"
     "refuses and the warnings (the same CobID twice, two receive\n"
     "bytes writing one position, a byte beyond the Dimension); exit\n"
     "status 1 when there is any of them or a document cannot be read",
     true, true},
    {"diff", "diff [--json] A B",
     "compare what two projects' images hold: A and B are each a\n"
     "project folder (built as build does, writing nothing), a bin\n"
     "folder or a bank2.bin (with the bank.bin beside it when there);\n"
     "one line per general parameter, rule and rule field that\n"
     "differs; exit status 0 when they build the same images, 1 when\n"
     "they differ",
     true, false},
    {"tags", "tags PROJECT_DIR [--csv | --json]",
     "the PLC's tag list: every signal of the project's CAN databases\n"
     "(PROJECT_DIR/Databases/*.dbc) that an enabled rule carries, with\n"
     "its area (Net_Out, Net_In), DeviceNet position and bit, length,\n"
     "byte order, type, scaling, unit and range; CSV for spreadsheets\n"
     "(the default) or JSON; a signal not on consecutive positions is\n"
     "given in pieces with a warning (on stderr with --csv); exit\n"
     "status 1 when there is any warning",
     true, true},
    {"export-dbc", "export-dbc PROJECT_DIR FILE.dbc",
     "write the converter's own CAN database: a node for the converter,\n"
     "each enabled receive rule a message it receives, each enabled\n"
     "transmit rule one it sends, with the signals of the project's\n"
     "databases where a message matches, else one signal a mapped\n"
     "frame byte (NetOut_12, NetIn_12); warnings on stderr",
     false, true},
    {"update", "update PROJECT_DIR TARGET...",
     "build the project's images as build does and update each\n"
     "TARGET with them: tcp:ADDRESS[:PORT] (port 2007 unless given),\n"
     "serial:PORT, or @FILE, a list of them one a line (\"#\" starts a\n"
     "comment); several devices at once, a line for each as it ends\n"
     "and a table at the end; exit status 0 when every device\n"
     "succeeded, 1 when any failed",
     false, true, true},
    {"import-dbc", "import-dbc PROJECT_DIR FILE.dbc (--receive | --transmit)\n  [--node NAME] [--at POSITION] MESSAGE...",
     "make the MESSAGEs (names or identifiers) of the CAN database\n"
     "FILE.dbc rules of the receive or the transmit table, as the\n"
     "editors' \"Import from CAN database...\" does: each in the first\n"
     "empty row, its bytes at the first free DeviceNet positions that\n"
     "hold it (from POSITION onwards with --at); without MESSAGE, those\n"
     "the converter's node NAME receives (--receive) or sends\n"
     "(--transmit). The table pair and the database's copy in\n"
     "PROJECT_DIR/Databases are written together; exit status 1 with\n"
     "the reasons, and nothing written, when any message does not fit",
     false, false},
    {"read", "read DEVICE [--firmware] OUT_DIR",
     "read the device's configuration (bank.bin and bank2.bin over\n"
     "the serial link, bank2.bin over TCP/IP; with --firmware its\n"
     "firmware.sim too) into OUT_DIR/bin, and write the project those\n"
     "images make into OUT_DIR (a new folder, or one without a\n"
     "project); progress and Update_Status.xml as the updaters give\n"
     "them, and the updaters' exit status; 1 when the images are no\n"
     "build's images (they are kept, no project is made)",
     false, false, false, true},
    {"verify", "verify [--json] PROJECT_DIR DEVICE",
     "build the project in memory, read the device's configuration\n"
     "and print what differs as diff does (A the project, B the\n"
     "device); exit status 0 the same, 1 different, 4 no answer, 5\n"
     "refused, as the updaters' codes",
     true, false, false, true},
};

const Command* findCommand(std::string_view name) {
    for (const Command& command : Commands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

enum CliOption {
    Option_Project,
    Option_Help,
    Option_Version,
    Option_Json,
    Option_Csv,
    Option_Receive,
    Option_Transmit,
    Option_Node,
    Option_At,
    Option_Tcp,
    Option_Serial,
    Option_Retries,
    Option_Steps,
    Option_Firmware,
    Option_Jobs,
    Option_Report,
    Option_Answer_Timeout,
};

// --project and --json are told of with the commands that take them.
using Value = ProgramOption::Value;
const ProgramOption Cli_Options[] = {
    {Option_Project, "--project", {}, Value::Either, "NAME", {}},
    {Option_Help, "--help", "-h", Value::None, {}, "show this text"},
    {Option_Version, "--version", {}, Value::None, {}, "show the program's version"},
    {Option_Json, "--json", {}, Value::None, {}, {}},
    {Option_Csv, "--csv", {}, Value::None, {}, {}},
    {Option_Steps, "--steps", {}, Value::Either, "FW,FR,PW,PR",
     "update: the steps, in this order (default PW,PR, and all\n"
     "four with --firmware)"},
    {Option_Firmware, "--firmware", {}, Value::Either, "FILE",
     "update: the firmware that FW writes and FR reads back;\n"
     "read, without FILE: read the device's firmware too"},
    {Option_Jobs, "--jobs", {}, Value::Either, "N",
     "update: devices updated at once (default: the TCP/IP ones\n"
     "16 at a time, and each serial port in a job of its own)"},
    {Option_Report, "--report", {}, Value::Either, "FILE.json",
     "update: write the results as JSON, with the project's image\n"
     "hashes (SHA-256), so a site keeps what each device got"},
    {Option_Answer_Timeout, "--answer-timeout-ms", {}, Value::Either, "N",
     "update, read and verify: how long a device may stay silent\n"
     "(the updaters' defaults: 5000 over TFTP, 2000 a serial command)"},
    {Option_Tcp, "--tcp", {}, Value::Either, "ADDRESS[:PORT]",
     "DEVICE of read and verify: the converter with an Ethernet\n"
     "port, over TFTP at ADDRESS and PORT (2007 unless given)"},
    {Option_Serial, "--serial", {}, Value::Either, "PORT",
     "DEVICE of read and verify: the converter without one, on the\n"
     "serial PORT (COM3, /dev/ttyUSB0)"},
    {Option_Retries, "--retries", {}, Value::Joined, "N",
     "read and verify: attempts at a serial command (default 3)"},
    // import-dbc's, told of with it.
    {Option_Receive, "--receive", {}, Value::None, {}, {}},
    {Option_Transmit, "--transmit", {}, Value::None, {}, {}},
    {Option_Node, "--node", {}, Value::Either, "NAME", {}},
    {Option_At, "--at", {}, Value::Either, "POSITION", {}},
};

constexpr std::size_t Help_Column = 23;

std::string usage() {
    std::string text =
        "Usage: raduvaviri-cli COMMAND [--] ARGUMENT\n"
        "\n"
        "Commands:\n";
    for (const Command& command : Commands) text += usageEntry(command.label, command.help, Help_Column);
    text += optionsUsage(Cli_Options, Help_Column);
    text +=
        "\n"
        "After \"--\" no argument is an option, so a PROJECT_DIR or FILE whose name starts\n"
        "with \"-\" can be given: raduvaviri-cli check -- -h\n"
        "\n"
        "Exit status: 0 success; 1 the build stopped (or would stop), a check failed, a\n"
        "document could not be saved, or the file is not an image (or a bank2.bin whose\n"
        "General_Sum does not match), or diff's A and B differ, or update could not update\n"
        "every device; 2 wrong arguments, a missing project folder or file, or (diff) a side\n"
        "that cannot be read or built. read and verify exit with the updaters' codes: 0 done\n"
        "(verify: the same), 1 (verify) the device holds something else or (read) images no\n"
        "build gives, 2 wrong arguments, 3 (read) OUT_DIR holds a project already or cannot\n"
        "be written, 4 no answer, 5 refused or no configuration on the device, 6 more than a\n"
        "file may hold, 7 cancelled.\n";
    return text;
}

// A project of the workspace by name, in place of PROJECT_DIR.
const char* const Project_Usage =
    "\n"
    "build, check, map and update also take --project NAME in place of PROJECT_DIR: the\n"
    "project NAME of the workspace the configurator uses (its PROJECTS/NAME).\n"
    "\n";

int usageError(const std::string& message) {
    std::cerr << "raduvaviri-cli: " << message << "\n\n" << usage();
    return Exit_Usage;
}

// Finishes a commit cut short in folder; says so when its journal is left alone.
void reportRecovery(const fs::path& folder) {
    const std::string report = recoverInterruptedCommit(folder);
    if (!report.empty()) std::cerr << "raduvaviri-cli: " << report << "\n";
}

// The workspace of a project folder given on the command line, or nothing when the folder does not exist.
bool openProject(const std::string& argument, Workspace& ws) {
    std::error_code ec;
    const fs::path dir = fs::absolute(pathFromUtf8(argument), ec);
    if (ec || !fs::is_directory(dir, ec)) return false;
    ws.Project_Dir = dir;
    Set_Files(ws);
    // A resave or a build cut short leaves its files half replaced until this
    // completes or undoes it; a journal that is left alone is named.
    for (const std::string& report : recoverProjectFolders(ws)) std::cerr << "raduvaviri-cli: " << report << "\n";
    return true;
}

std::uintmax_t fileSize(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

int build(const Workspace& ws) {
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    if (!buildAndWriteImages(*builder, ws, error)) {
        std::cerr << error << "\n";
        return Exit_Failed;
    }
    for (const fs::path& image : {bankPath(ws.Project_Dir), bank2Path(ws.Project_Dir)}) {
        std::cout << pathText(image) << ": " << fileSize(image) << " bytes\n";
    }
    return Exit_Ok;
}

// The failing documents of a command: one line "<document>: <message>" each.
struct CheckReport {
    bool ok = true;

    void fail(std::string_view name, const std::string& message) {
        std::cout << name << ": " << message << "\n";
        ok = false;
    }
    void fail(const DocumentFailure& failure) { fail(failure.document, failure.message); }
};

// The dialogs' checks, then the build without writing, as "Update Device"
// runs them: check fails whenever build would stop, with build's reason.
int check(const Workspace& ws) {
    const TextTable texts;
    auto builder = std::make_unique<ImageBuilder>();
    const ProjectCheck result = checkProject(*builder, ws, texts);
    for (const ProjectCheck::Failure& failure : result.failures) std::cout << failure.name << ": " << failure.message << "\n";
    return result.passed() ? Exit_Ok : Exit_Failed;
}

bool fileExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Every document that exists and passes its check is written in one file set,
// so that a failure leaves all of them as they were; a document that fails is
// left out of the set and makes the command fail.
int resave(const Workspace& ws) {
    const TextTable texts;
    CheckReport report;
    std::vector<FileSetEntry> files;
    std::vector<const char*> saved;
    if (fileExists(ws.File_ParGen)) {
        GeneralParameters parameters;
        if (const auto failure = loadAndCheckGeneral(ws, texts, parameters)) {
            report.fail(*failure);
        } else {
            files.push_back({ws.File_ParGen, generalParametersDocumentText(parameters)});
            saved.push_back(ParGen_Document_Name.data());
        }
    }
    for (FrameTableKind kind : {FrameTableKind::Receive, FrameTableKind::Transmit}) {
        const FrameTablePaths paths = frameTablePaths(ws, kind);
        if (!fileExists(paths.frame)) continue;
        auto table = std::make_unique<FrameTable>(kind);
        if (const auto failure = loadAndCheckTable(ws, kind, texts, RowLimit::Refuse, *table)) {
            report.fail(*failure);
            continue;
        }
        files.push_back({paths.frame, frameDocumentText(*table)});
        files.push_back({paths.info, infoDocumentText(*table)});
        saved.push_back(frameDocumentName(kind));
    }
    if (!files.empty()) {
        std::string error;
        if (!commitFileSet(files, error)) {
            std::cerr << error << "\n";
            return Exit_Failed;
        }
        for (const char* name : saved) std::cout << name << ": saved\n";
    }
    return report.ok ? Exit_Ok : Exit_Failed;
}

// Both tables loaded as their editors load them and analysed as the editors
// show them; a document that cannot be read is reported as check reports it.
int map(const Workspace& ws, bool json) {
    const TextTable texts;
    CheckReport report;
    std::vector<FrameAnalysis> analyses;
    for (FrameTableKind kind : {FrameTableKind::Receive, FrameTableKind::Transmit}) {
        auto table = std::make_unique<FrameTable>(kind);
        const LoadResult loaded = Load_Frame_Table(*table, kind, frameTablePaths(ws, kind));
        if (!loaded.usable()) report.fail(frameDocumentName(kind), loaded.message);
        analyses.emplace_back(*table, texts);
    }
    if (!report.ok) return Exit_Failed;
    std::cout << (json ? mapReportJson(analyses[0], analyses[1]) : mapReportText(analyses[0], analyses[1]));
    return analyses[0].findings().empty() && analyses[1].findings().empty() ? Exit_Ok : Exit_Failed;
}

// Both tables as map loads them, and the project's databases; false when a
// document cannot be read (reported as check reports it).
bool loadProjectRules(const Workspace& ws, const TextTable& texts, can::ProjectRules& rules) {
    std::vector<DocumentFailure> failures;
    const bool ok = can::loadProjectRules(ws, texts, rules, failures);
    CheckReport report;
    for (const DocumentFailure& failure : failures) report.fail(failure);
    return ok;
}

int tags(const Workspace& ws, bool json) {
    const TextTable texts;
    can::ProjectRules rules;
    if (!loadProjectRules(ws, texts, rules)) return Exit_Failed;
    const can::TagList list = can::projectTagList(*rules.tables[0], rules.analyses[0], *rules.tables[1],
                                                  rules.analyses[1], rules.databases);
    if (json) {
        std::cout << can::tagListJson(list);
    } else {
        std::cout << can::tagListCsv(list);
        for (const std::string& warning : list.warnings) std::cerr << "warning: " << warning << "\n";
    }
    return list.warnings.empty() ? Exit_Ok : Exit_Failed;
}

int exportDbc(const Workspace& ws, const fs::path& file) {
    const TextTable texts;
    can::ProjectRules rules;
    if (!loadProjectRules(ws, texts, rules)) return Exit_Failed;
    const can::ConverterDatabase db = can::converterDatabase(*rules.tables[0], rules.analyses[0], *rules.tables[1],
                                                             rules.analyses[1], rules.databases);
    for (const std::string& warning : db.warnings) std::cerr << "warning: " << warning << "\n";
    std::string error;
    if (!writeFileAtomically(file, can::dbcText(db.database), error)) {
        std::cerr << error << "\n";
        return Exit_Failed;
    }
    std::cout << pathText(file) << ": " << db.database.messages.size() << " messages\n";
    return Exit_Ok;
}

int dump(const fs::path& file, bool json) {
    std::error_code ec;
    // An image whose pair was being replaced is read only once that is finished or undone.
    reportRecovery(file.parent_path().empty() ? fs::path(".") : file.parent_path());
    if (!fs::is_regular_file(file, ec)) {
        std::cerr << "raduvaviri-cli: \"" << pathText(file) << "\" is not a file\n";
        return Exit_Usage;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        std::cerr << "raduvaviri-cli: \"" << pathText(file) << "\" cannot be read\n";
        return Exit_Usage;
    }
    DecodedImage image;
    std::string error;
    if (!decodeImage(bytes, image, error)) {
        std::cerr << "raduvaviri-cli: \"" << pathText(file) << "\" (" << bytes.size() << " bytes) is " << error << "\n";
        return Exit_Failed;
    }
    std::cout << (json ? dumpJson(image) : dumpText(image));
    const bool damaged = image.kind == DecodedImage::Kind::Bank2 && !image.bank2.sumMatches();
    return damaged ? Exit_Failed : Exit_Ok;
}

// One side of a comparison; false with the reason on stderr.
bool loadDiffSide(const std::string& argument, ImageProject& images) {
    ImageSource source;
    std::string error;
    const bool loaded = loadImageSource(pathFromUtf8(argument), images, source, error);
    for (const std::string& report : source.recoveries) std::cerr << "raduvaviri-cli: " << report << "\n";
    if (!loaded) std::cerr << "raduvaviri-cli: " << error << "\n";
    return loaded;
}

int diff(const std::string& a, const std::string& b, bool json) {
    auto imagesA = std::make_unique<ImageProject>();
    auto imagesB = std::make_unique<ImageProject>();
    if (!loadDiffSide(a, *imagesA) || !loadDiffSide(b, *imagesB)) return Exit_Usage;
    const ImageComparison comparison = compareImageProjects(*imagesA, *imagesB);
    const TextTable texts;
    std::cout << (json ? comparisonJson(comparison, texts) : comparisonText(comparison, texts));
    return comparison.sameImages ? Exit_Ok : Exit_Failed;
}

// The command line: options are recognised up to "--", and every other
// argument is an operand, the command first.
struct Arguments {
    bool help = false;
    bool version = false;
    bool json = false;
    bool csv = false;
    std::optional<std::string> project;  // --project NAME
    BatchUpdateRequest update;           // update's options; its targets are operands
    std::optional<FrameTableKind> kind;  // --receive, --transmit
    bool bothKinds = false;
    std::optional<std::string> node;   // --node NAME
    std::optional<std::string> start;  // --at POSITION
    CliDeviceOptions device;
    std::string deviceOption;  // the first of --tcp, --serial, --firmware and the limits given
    std::string unknownOption;  // the first one
    std::string updateOption;  // the first of update's options given
    std::vector<std::string> operands;
};

Arguments parseArguments(const std::vector<std::string>& list) {
    Arguments args;
    bool optionsEnded = false;
    // --firmware and --answer-timeout-ms are update's with a value, and read's
    // and verify's as their device options: the command (the first operand) says which.
    const auto command = std::find_if(list.begin(), list.end(), [](const std::string& a) { return a.empty() || a[0] != '-'; });
    const bool updating = command != list.end() && *command == "update";
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& a = list[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            args.operands.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (const auto match = findOption(Cli_Options, a); !match) {
            if (args.unknownOption.empty()) args.unknownOption = a;
        } else if (match->option->id == Option_Project) {
            // Without a NAME after it, an empty name that no project has.
            args.project = match->joinedValue ? *match->joinedValue : i + 1 < list.size() ? list[++i] : std::string();
        } else if (match->option->id == Option_Help) {
            args.help = true;
        } else if (match->option->id == Option_Version) {
            args.version = true;
        } else if (match->option->id == Option_Csv) {
            args.csv = true;
        } else if (match->option->id == Option_Receive || match->option->id == Option_Transmit) {
            const FrameTableKind kind =
                match->option->id == Option_Receive ? FrameTableKind::Receive : FrameTableKind::Transmit;
            if (args.kind && *args.kind != kind) args.bothKinds = true;
            args.kind = kind;
        } else if (match->option->id == Option_Node || match->option->id == Option_At) {
            std::string value = match->joinedValue ? *match->joinedValue : i + 1 < list.size() ? list[++i] : std::string();
            (match->option->id == Option_Node ? args.node : args.start) = std::move(value);
        } else if (match->option->id == Option_Tcp || match->option->id == Option_Serial) {
            if (args.deviceOption.empty()) args.deviceOption = match->option->name;
            std::string value = match->joinedValue ? *match->joinedValue : i + 1 < list.size() ? list[++i] : std::string();
            (match->option->id == Option_Tcp ? args.device.tcp : args.device.serial) = std::move(value);
        } else if (match->option->id == Option_Retries) {
            if (args.deviceOption.empty()) args.deviceOption = match->option->name;
            const int value = match->joinedValue ? integerOr(*match->joinedValue, -1) : -1;
            if (value <= 0 && args.unknownOption.empty()) args.unknownOption = a;
            args.device.retries = value;
        } else if (match->option->id == Option_Firmware && !updating) {
            // read's: a switch, the firmware is read too.
            if (args.deviceOption.empty()) args.deviceOption = match->option->name;
            if (match->joinedValue && args.unknownOption.empty()) args.unknownOption = a;
            args.device.firmware = true;
        } else if (match->option->id == Option_Answer_Timeout && !updating) {
            if (args.deviceOption.empty()) args.deviceOption = match->option->name;
            const std::optional<std::string> text =
                match->joinedValue ? match->joinedValue : i + 1 < list.size() ? std::optional(list[++i]) : std::nullopt;
            const int value = text ? integerOr(*text, -1) : -1;
            if (value <= 0 && args.unknownOption.empty()) args.unknownOption = a;
            args.device.answerTimeoutMs = value;
        } else if (match->option->id != Option_Json) {
            const std::optional<std::string> value =
                match->joinedValue ? match->joinedValue : i + 1 < list.size() ? std::optional(list[++i]) : std::nullopt;
            // update's options; without a value after it, a value no option takes.
            std::optional<std::string>* slot = match->option->id == Option_Steps      ? &args.update.steps
                                               : match->option->id == Option_Firmware ? &args.update.firmware
                                               : match->option->id == Option_Jobs     ? &args.update.jobs
                                               : match->option->id == Option_Report   ? &args.update.report
                                                                                      : &args.update.answerTimeoutMs;
            *slot = value.value_or(std::string());
            if (args.updateOption.empty()) args.updateOption = std::string(match->option->name);
        } else {
            args.json = true;
        }
    }
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments = programArguments(argc, argv);
    if (!arguments.empty()) arguments.erase(arguments.begin());
    const Arguments args = parseArguments(arguments);
    if (args.version && !args.help) {
        std::cout << versionLine("raduvaviri-cli");
        return Exit_Ok;
    }
    const WorkspaceFolders folders = workspaceFolders(executableFolder());
    if (args.help) {
        std::cout << usage() << Project_Usage << foldersInUseText(folders);
        return Exit_Ok;
    }
    if (args.operands.empty()) return usageError("no command given");

    const std::string& name = args.operands[0];
    const Command* command = findCommand(name);
    if (!command) return usageError("unknown command \"" + name + "\"");
    const bool dumpCommand = command->name == "dump";
    std::string unknown = args.unknownOption;
    if (unknown.empty() && args.json && !command->takesJson) unknown = "--json";
    if (unknown.empty() && args.project && !command->takesProject) unknown = "--project";
    if (unknown.empty() && args.csv && command->name != "tags") unknown = "--csv";
    if (unknown.empty() && !args.updateOption.empty() && !command->takesUpdateOptions) unknown = args.updateOption;
    const bool importCommand = command->name == "import-dbc";
    if (unknown.empty() && !importCommand) {
        if (args.kind) unknown = *args.kind == FrameTableKind::Receive ? "--receive" : "--transmit";
        if (args.node) unknown = "--node";
        if (args.start) unknown = "--at";
    }
    if (unknown.empty() && !args.deviceOption.empty() && !command->takesDevice) unknown = args.deviceOption;
    if (!unknown.empty()) {
        return usageError("unknown option \"" + unknown + "\" (put -- before a name that starts with -)");
    }
    if (dumpCommand) {
        if (args.operands.size() != 2) return usageError("dump takes one FILE");
        return dump(pathFromUtf8(args.operands[1]), args.json);
    }
    if (command->name == "diff") {
        if (args.operands.size() != 3) return usageError("diff takes two arguments, A and B");
        return diff(args.operands[1], args.operands[2], args.json);
    }
    if (command->name == "read") {
        if (args.operands.size() != 2) return usageError("read takes --tcp or --serial and one OUT_DIR");
        return readDevice(args.device, args.operands[1]);
    }
    if (command->name == "verify") {
        if (args.operands.size() != 2) return usageError("verify takes one PROJECT_DIR and --tcp or --serial");
        return verifyDevice(args.device, args.operands[1], args.json);
    }
    const bool exportCommand = command->name == "export-dbc";
    if (exportCommand) {
        if (args.project || args.operands.size() != 3) return usageError("export-dbc takes PROJECT_DIR and FILE.dbc");
        Workspace ws;
        if (!openProject(args.operands[1], ws)) {
            std::cerr << "raduvaviri-cli: the project folder \"" << args.operands[1] << "\" does not exist\n";
            return Exit_Usage;
        }
        return exportDbc(ws, pathFromUtf8(args.operands[2]));
    }
    if (importCommand) {
        if (args.operands.size() < 3) return usageError("import-dbc takes PROJECT_DIR, FILE.dbc and MESSAGEs");
        if (!args.kind || args.bothKinds) return usageError("import-dbc takes one of --receive and --transmit");
        if (args.operands.size() == 3 && (!args.node || args.node->empty())) {
            return usageError("import-dbc takes a MESSAGE, or --node NAME for the node's messages");
        }
        Workspace ws;
        if (!openProject(args.operands[1], ws)) {
            std::cerr << "raduvaviri-cli: the project folder \"" << args.operands[1] << "\" does not exist\n";
            return Exit_Usage;
        }
        ImportDbcRequest request{args.operands[2], *args.kind, args.node.value_or(std::string()), args.start,
                                 std::vector<std::string>(args.operands.begin() + 3, args.operands.end())};
        return importDbc(ws, request);
    }
    if (args.csv && args.json) return usageError("tags takes --csv or --json, not both");
    const bool updateCommand = command->name == "update";
    std::string folder;
    std::size_t projectOperands = 1;  // the command and PROJECT_DIR, or the command alone
    if (args.project) {
        if (updateCommand && args.operands.size() < 2) return usageError("update takes at least one TARGET");
        if (!updateCommand && args.operands.size() != 1) return usageError(name + " takes --project NAME or one PROJECT_DIR");
        // The name must stay a folder directly inside PROJECTS.
        if (!isSafeProjectName(*args.project)) {
            std::cerr << "raduvaviri-cli: \"" << *args.project << "\" is not a project name\n";
            return Exit_Usage;
        }
        folder = pathText(folders.workspaceDir / Projects_Folder_Name / pathFromUtf8(*args.project));
    } else {
        projectOperands = 2;
        if (updateCommand && args.operands.size() < 3) return usageError("update takes PROJECT_DIR and a TARGET");
        if (!updateCommand && args.operands.size() != 2) return usageError(name + " takes one PROJECT_DIR");
        folder = args.operands[1];
    }
    Workspace ws;
    if (!openProject(folder, ws)) {
        std::cerr << "raduvaviri-cli: the project folder \"" << folder << "\" does not exist\n";
        return Exit_Usage;
    }
    if (name == "build") return build(ws);
    if (name == "check") return check(ws);
    if (name == "map") return map(ws, args.json);
    if (name == "tags") return tags(ws, args.json);
    if (updateCommand) {
        BatchUpdateRequest request = args.update;
        request.targets.assign(args.operands.begin() + static_cast<std::ptrdiff_t>(projectOperands),
                               args.operands.end());
        return updateDevices(ws, request);
    }
    return resave(ws);
}
