#pragma once

// Running a built command-line program in the tests: its exit status and its
// standard output and error, read back from files in the temporary folder.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "../image/image_test_support.h"
#include "texts/utf8_path.h"

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#endif

namespace raduvaviri::test {

struct ToolRun {
    int exitCode = -1;
    bool killed = false;  // ended by SIGKILL (or reported as 128 + 9 by the shell)
    std::string out;
    std::string err;
};

inline std::string shellQuoted(const std::string& s) {
#ifdef _WIN32
    return "\"" + s + "\"";
#else
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
#endif
}

// RADUVAVIRI_FAULT for the programs started next; empty unsets it.
inline void setFaultVariable(const std::string& value) {
#ifdef _WIN32
    _putenv_s("RADUVAVIRI_FAULT", value.c_str());
#else
    if (value.empty()) {
        unsetenv("RADUVAVIRI_FAULT");
    } else {
        setenv("RADUVAVIRI_FAULT", value.c_str(), 1);
    }
#endif
}

// Runs program with the arguments, RADUVAVIRI_FAULT set to fault (empty: unset).
inline ToolRun runTool(const std::string& program, const std::vector<std::string>& args,
                       const std::string& fault = {}) {
    static const std::string session = std::to_string(std::random_device{}());
    static int counter = 0;
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("raduvaviri-run-" + session + "-" + std::to_string(counter++));
    std::string command = shellQuoted(program);
    for (const std::string& a : args) command += " " + shellQuoted(a);
    command += " >" + shellQuoted(pathText(base) + ".out") + " 2>" + shellQuoted(pathText(base) + ".err");
#ifdef _WIN32
    // cmd /c drops the first and the last quote of a line that starts with one.
    command = "\"" + command + "\"";
#endif
    setFaultVariable(fault);
    const int status = std::system(command.c_str());
    setFaultVariable({});
    ToolRun run;
#ifdef _WIN32
    run.exitCode = status;
#else
    if (WIFSIGNALED(status)) {
        run.killed = WTERMSIG(status) == SIGKILL;
    } else if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    }
#endif
    run.killed = run.killed || run.exitCode == 137;
    run.out = readText(pathText(base) + ".out");
    run.err = readText(pathText(base) + ".err");
#ifdef _WIN32
    // A Windows console program ends its text lines with CR LF.
    for (std::string* text : {&run.out, &run.err}) {
        std::string lines;
        for (std::size_t i = 0; i < text->size(); ++i) {
            if (!((*text)[i] == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n')) lines += (*text)[i];
        }
        *text = lines;
    }
#endif
    std::error_code ec;
    fs::remove(pathText(base) + ".out", ec);
    fs::remove(pathText(base) + ".err", ec);
    return run;
}

}  // namespace raduvaviri::test
