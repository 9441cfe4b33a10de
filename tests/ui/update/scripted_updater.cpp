// A stand-in updater for the tests of the update's outcome: it plays the
// script kept beside it (its own path with the extension ".script") against
// the bin folder named by its last argument, as the real updaters keep their
// status document there. One command a line:
//   status <state> <step or -> <step number> <step count> <done> <total> <exit code> [message...]
//   steps <completed or -> <failed step or -> <cancelled 0|1> [reason...]
//                  the later attributes of every status after it ("FW,FR": the steps completed)
//   await <name>   waits until a file of that name is in the bin folder; ends
//                  with 99 when it does not come within 5 s or the folder goes
//   sleep <ms>
//   exit <code>
//   kill           ends by a signal, as a crash does (Linux)

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/workspace.h"
#include "texts/utf8_path.h"
#include "update/update_status.h"
#include "update/updater_arguments.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

constexpr int Script_Fault = 98;
constexpr int Await_Timed_Out = 99;

std::int64_t ownProcessId() {
#ifdef _WIN32
    return _getpid();
#else
    return ::getpid();
#endif
}

bool await(const fs::path& binFolder, const std::string& name) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        std::error_code ec;
        if (fs::exists(binFolder / name, ec)) return true;
        if (!fs::exists(binFolder, ec)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::optional<UpdateStatus> statusFrom(std::istringstream& line, const std::string& program, UpdateStatus status) {
    std::string state;
    line >> state >> status.step >> status.stepNumber >> status.stepCount >> status.done >> status.total >>
        status.exitCode;
    if (!line) return std::nullopt;
    if (state == "running") {
        status.state = UpdateState::Running;
    } else if (state == "succeeded") {
        status.state = UpdateState::Succeeded;
    } else if (state == "failed") {
        status.state = UpdateState::Failed;
    } else {
        return std::nullopt;
    }
    if (status.step == "-") status.step.clear();
    std::getline(line >> std::ws, status.message);
    status.program = program;
    status.processId = ownProcessId();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // As the real updaters do: the C runtime would read the closing \" of the
    // serial text's bin folder as an escaped quote, so the raw command line is
    // split as the configurator built it, and the program's path is asked of Windows.
    (void)argc;
    (void)argv;
    const std::vector<std::string> params =
        splitParameterText(parameterTextOf(pathText(fs::path(GetCommandLineW()))));
    if (params.empty()) return Script_Fault;
    std::vector<wchar_t> module(32768);
    module.resize(GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size())));
    const fs::path self(std::wstring(module.begin(), module.end()));
    std::string bin = params.back();
#else
    if (argc < 2) return Script_Fault;
    std::string bin = argv[argc - 1];
    const fs::path self(argv[0]);
#endif
    while (bin.size() > 1 && (bin.back() == '/' || bin.back() == '\\')) bin.pop_back();
    const fs::path binFolder = pathFromUtf8(bin);
    const std::string program = self.stem().string();

    fs::path scriptPath = self;
    scriptPath.replace_extension(".script");
    std::ifstream script(scriptPath);
    if (!script) {
        std::cerr << "no script at " << scriptPath << "\n";
        return Script_Fault;
    }
    // Read whole at the start: a test may write the next run's script meanwhile.
    std::vector<std::string> lines;
    for (std::string line; std::getline(script, line);) {
        if (!line.empty()) lines.push_back(line);
    }

    UpdateStatus later;  // what "steps" sets
    for (const std::string& text : lines) {
        std::istringstream line(text);
        std::string command;
        line >> command;
        if (command == "steps") {
            std::string completed;
            std::string failed;
            int cancelled = 0;
            line >> completed >> failed >> cancelled;
            for (char& c : completed) c = c == ',' ? ' ' : c;
            later.completed = stepsFromTokens(completed == "-" ? "" : completed);
            later.failedStep = failed == "-" ? "" : failed;
            later.cancelled = cancelled == 1;
            std::getline(line >> std::ws, later.reason);
        } else if (command == "status") {
            const std::optional<UpdateStatus> status = statusFrom(line, program, later);
            std::string error;
            if (!status || !writeUpdateStatus(binFolder, *status, error)) {
                std::cerr << "status not written: " << text << " " << error << "\n";
                return Script_Fault;
            }
        } else if (command == "await") {
            std::string name;
            line >> name;
            if (!await(binFolder, name)) return Await_Timed_Out;
        } else if (command == "sleep") {
            int ms = 0;
            line >> ms;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        } else if (command == "exit") {
            int code = 0;
            line >> code;
            return code;
        } else if (command == "kill") {
#ifndef _WIN32
            std::raise(SIGKILL);
#endif
            return Script_Fault;
        } else {
            std::cerr << "unknown command: " << text << "\n";
            return Script_Fault;
        }
    }
    return 0;
}
