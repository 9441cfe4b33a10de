// raduvaviri-cli: builds, checks, re-saves and decodes configuration projects
// from scripts, with the same core code as the configurator.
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

#include "image/comparison_report.h"
#include "image/image_builder.h"
#include "image/image_dump.h"
#include "image/image_source.h"
#include "image/project_check.h"
#include "model/document_check.h"
#include "model/file_set.h"
#include "model/frame_analysis.h"
#include "model/frame_map_report.h"
#include "model/frame_table.h"
#include "model/general_parameters.h"
#include "model/product.h"
#include "model/project_layout.h"
#include "model/project_name.h"
#include "model/project_store.h"
#include "model/workspace.h"
#include "model/workspace_location.h"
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
};

const Command* findCommand(std::string_view name) {
    for (const Command& command : Commands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

enum CliOption { Option_Project, Option_Help, Option_Version, Option_Json };

// --project and --json are told of with the commands that take them.
using Value = ProgramOption::Value;
const ProgramOption Cli_Options[] = {
    {Option_Project, "--project", {}, Value::Either, "NAME", {}},
    {Option_Help, "--help", "-h", Value::None, {}, "show this text"},
    {Option_Version, "--version", {}, Value::None, {}, "show the program's version"},
    {Option_Json, "--json", {}, Value::None, {}, {}},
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
        "General_Sum does not match), or diff's A and B differ; 2 wrong arguments, a missing\n"
        "project folder or file, or (diff) a side that cannot be read or built.\n";
    return text;
}

// A project of the workspace by name, in place of PROJECT_DIR.
const char* const Project_Usage =
    "\n"
    "build, check and resave also take --project NAME in place of PROJECT_DIR: the\n"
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
    std::optional<std::string> project;  // --project NAME
    std::string unknownOption;  // the first one
    std::vector<std::string> operands;
};

Arguments parseArguments(const std::vector<std::string>& list) {
    Arguments args;
    bool optionsEnded = false;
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
    std::string folder;
    if (args.project) {
        if (args.operands.size() != 1) return usageError(name + " takes --project NAME or one PROJECT_DIR");
        // The name must stay a folder directly inside PROJECTS.
        if (!isSafeProjectName(*args.project)) {
            std::cerr << "raduvaviri-cli: \"" << *args.project << "\" is not a project name\n";
            return Exit_Usage;
        }
        folder = pathText(folders.workspaceDir / Projects_Folder_Name / pathFromUtf8(*args.project));
    } else {
        if (args.operands.size() != 2) return usageError(name + " takes one PROJECT_DIR");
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
    return resave(ws);
}
