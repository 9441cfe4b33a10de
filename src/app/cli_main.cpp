// raduvaviri-cli: builds, checks, re-saves and decodes configuration projects
// from scripts, with the same core code as the configurator.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "image/image_builder.h"
#include "image/image_dump.h"
#include "model/atomic_file.h"
#include "model/frame_table.h"
#include "model/general_parameters.h"
#include "model/workspace.h"
#include "texts/text_table.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

enum Exit { Exit_Ok = 0, Exit_Failed = 1, Exit_Usage = 2 };

const char* const kUsage =
    "Usage: raduvaviri-cli COMMAND ARGUMENT\n"
    "\n"
    "Commands:\n"
    "  build PROJECT_DIR    compile the project into PROJECT_DIR/bin/bank.bin and bank2.bin,\n"
    "                       exactly as \"Update Device\" does\n"
    "  check PROJECT_DIR    check ParGen.xml, Receive_Frame.xml and Send_Frame.xml as the\n"
    "                       dialogs do on OK; one line per failing document\n"
    "  resave PROJECT_DIR   load, check and save each of those documents that exists, as\n"
    "                       its dialog's OK does; a document that fails its check is not written\n"
    "  dump [--json] FILE   decode a bank.bin or bank2.bin into readable text (or JSON)\n"
    "  --help               show this text\n"
    "\n"
    "Exit status: 0 success; 1 the build stopped, a check failed, or the file is not an\n"
    "image (or a bank2.bin whose General_Sum does not match); 2 wrong arguments or a\n"
    "missing project folder or file.\n";

int usageError(const std::string& message) {
    std::cerr << "raduvaviri-cli: " << message << "\n\n" << kUsage;
    return Exit_Usage;
}

// The workspace of a project folder given on the command line, or nothing when the folder does not exist.
bool openProject(const std::string& argument, Workspace& ws) {
    std::error_code ec;
    const fs::path dir = fs::absolute(pathFromUtf8(argument), ec);
    if (ec || !fs::is_directory(dir, ec)) return false;
    ws.Project_Dir = dir;
    Set_Files(ws);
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

// One document's check; on failure the line "<name>: <message>" has been printed.
struct DocumentCheck {
    bool ok = true;
    void fail(const char* name, const std::string& message) {
        std::cout << name << ": " << message << "\n";
        ok = false;
    }
};

const char* frameDocumentName(FrameTableKind kind) {
    return kind == FrameTableKind::Receive ? "Receive_Frame.xml" : "Send_Frame.xml";
}

// Loads ParGen.xml as the communication settings dialog does and checks it.
bool loadAndCheckGeneral(const Workspace& ws, const TextTable& texts, GeneralParameters& parameters) {
    DocumentCheck check;
    const LoadResult loaded = loadGeneralParameters(ws.File_ParGen, parameters);
    if (!loaded.usable()) {
        check.fail("ParGen.xml", loaded.message);
    } else if (const CheckResult result = Controllo_Dati(parameters, texts); !result.ok) {
        check.fail("ParGen.xml", result.message);
    }
    return check.ok;
}

// Loads a rule table as its editor does and checks it.
bool loadAndCheckTable(const Workspace& ws, FrameTableKind kind, const TextTable& texts, FrameTable& table) {
    DocumentCheck check;
    const LoadResult loaded = Load_Frame_Table(table, kind, frameTablePaths(ws, kind));
    if (!loaded.usable()) {
        check.fail(frameDocumentName(kind), loaded.message);
    } else if (const CheckResult result = Controllo_dati(table, texts); !result.ok) {
        check.fail(frameDocumentName(kind), result.message);
    }
    return check.ok;
}

int check(const Workspace& ws) {
    const TextTable texts;
    bool ok = true;
    GeneralParameters parameters;
    ok = loadAndCheckGeneral(ws, texts, parameters) && ok;
    for (FrameTableKind kind : {FrameTableKind::Receive, FrameTableKind::Transmit}) {
        auto table = std::make_unique<FrameTable>(kind);
        ok = loadAndCheckTable(ws, kind, texts, *table) && ok;
    }
    return ok ? Exit_Ok : Exit_Failed;
}

bool fileExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

int resave(const Workspace& ws) {
    const TextTable texts;
    bool ok = true;
    std::string error;
    if (fileExists(ws.File_ParGen)) {
        GeneralParameters parameters;
        if (!loadAndCheckGeneral(ws, texts, parameters)) {
            ok = false;
        } else if (!saveGeneralParameters(parameters, ws.File_ParGen, error)) {
            std::cerr << "ParGen.xml: " << error << "\n";
            ok = false;
        } else {
            std::cout << "ParGen.xml: saved\n";
        }
    }
    for (FrameTableKind kind : {FrameTableKind::Receive, FrameTableKind::Transmit}) {
        const FrameTablePaths paths = frameTablePaths(ws, kind);
        if (!fileExists(paths.frame)) continue;
        auto table = std::make_unique<FrameTable>(kind);
        if (!loadAndCheckTable(ws, kind, texts, *table)) {
            ok = false;
        } else if (!Save_Frame_Table(*table, paths, error)) {
            std::cerr << frameDocumentName(kind) << ": " << error << "\n";
            ok = false;
        } else {
            std::cout << frameDocumentName(kind) << ": saved\n";
        }
    }
    return ok ? Exit_Ok : Exit_Failed;
}

int dump(const fs::path& file, bool json) {
    std::error_code ec;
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

// The arguments after the program name, in UTF-8.
std::vector<std::string> programArguments(int argc, char** argv) {
#ifdef _WIN32
    // The wide command line: the narrow one holds only what the code page can
    // spell, so a project folder named outside it would not be found.
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        std::vector<std::string> arguments;
        for (int i = 1; i < count; ++i) arguments.push_back(pathText(fs::path(wide[i])));
        LocalFree(wide);
        return arguments;
    }
#endif
    return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = programArguments(argc, argv);
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return Exit_Ok;
        }
    }
    if (args.empty()) return usageError("no command given");

    const std::string command = args[0];
    if (command == "dump") {
        bool json = false;
        std::vector<std::string> files;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--json") {
                json = true;
            } else if (args[i].rfind("--", 0) == 0) {
                return usageError("unknown option \"" + args[i] + "\"");
            } else {
                files.push_back(args[i]);
            }
        }
        if (files.size() != 1) return usageError("dump takes one FILE");
        return dump(pathFromUtf8(files[0]), json);
    }
    if (command != "build" && command != "check" && command != "resave") {
        return usageError("unknown command \"" + command + "\"");
    }
    if (args.size() != 2) return usageError(command + " takes one PROJECT_DIR");
    Workspace ws;
    if (!openProject(args[1], ws)) {
        std::cerr << "raduvaviri-cli: the project folder \"" << args[1] << "\" does not exist\n";
        return Exit_Usage;
    }
    if (command == "build") return build(ws);
    if (command == "check") return check(ws);
    return resave(ws);
}
