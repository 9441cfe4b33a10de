// Linked only into raduvaviri-cli-faults, the tests' variant of raduvaviri-cli:
// RADUVAVIRI_FAULT=<kill|fail>-at-<write|flush|sync|rename>:N kills the process
// when it is about to take the Nth step of that kind, or makes that step fail
// with an input/output error, so that a test can cut a save short at a chosen
// point. The shipped tool has no such hook.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/file_fault.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <csignal>
#endif

namespace {

using raduvaviri::FileStep;

bool parseStep(const std::string& name, FileStep& step) {
    for (FileStep s : {FileStep::Write, FileStep::Flush, FileStep::Sync, FileStep::Rename}) {
        if (name == raduvaviri::fileStepName(s)) {
            step = s;
            return true;
        }
    }
    return false;
}

[[noreturn]] void killSelf() {
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), 137);
    std::_Exit(137);
#else
    std::raise(SIGKILL);
    std::_Exit(137);
#endif
}

bool install() {
    const char* value = std::getenv("RADUVAVIRI_FAULT");
    if (!value) return false;
    const std::string fault = value;
    const std::size_t at = fault.find("-at-");
    const std::size_t colon = fault.find(':');
    FileStep step{};
    const std::string action = fault.substr(0, at == std::string::npos ? 0 : at);
    if (at == std::string::npos || colon == std::string::npos || colon < at ||
        (action != "kill" && action != "fail") || !parseStep(fault.substr(at + 4, colon - at - 4), step)) {
        std::fprintf(stderr, "raduvaviri-cli-faults: RADUVAVIRI_FAULT=%s is not <kill|fail>-at-<step>:N\n", value);
        std::exit(2);
    }
    const int n = std::atoi(fault.c_str() + colon + 1);
    const bool kill = action == "kill";
    raduvaviri::setFileFaultHook([step, n, kill, count = 0](FileStep s, const std::filesystem::path&,
                                                            const std::filesystem::path&) mutable {
        if (s != step || ++count != n) return 0;
        if (kill) {
            std::fprintf(stderr, "raduvaviri-cli-faults: killed before %s %d\n", raduvaviri::fileStepName(step), n);
            std::fflush(stderr);
            killSelf();
        }
        return EIO;
    });
    return true;
}

const bool installed = install();

}  // namespace
