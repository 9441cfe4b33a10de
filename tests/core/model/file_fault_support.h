#pragma once

// Faults injected into the file writers through the fault hook, in this
// process or in a child that the fault kills.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
#include <algorithm>

#include "model/file_fault.h"
#include "model/file_set.h"
#include "texts/utf8_path.h"

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace raduvaviri {
inline void PrintTo(FileStep step, std::ostream* os) { *os << fileStepName(step); }
}  // namespace raduvaviri

namespace raduvaviri::test_faults {

// Fails the nth time (from 1) a step of one kind is asked for, with error; the
// hook is removed when the object goes.
class FailNth {
public:
    FailNth(FileStep step, int n, int error = EIO) : state_(std::make_shared<State>()) {
        auto state = state_;
        setFileFaultHook([state, step, n, error](FileStep s, const std::filesystem::path& path,
                                                  const std::filesystem::path&) {
            if (s != step || ++state->seen != n) return 0;
            state->failedPath = path;
            return error;
        });
    }
    ~FailNth() { setFileFaultHook({}); }
    FailNth(const FailNth&) = delete;
    FailNth& operator=(const FailNth&) = delete;

    bool fired() const { return !state_->failedPath.empty(); }
    // The file or folder whose step failed.
    const std::filesystem::path& failedPath() const { return state_->failedPath; }

private:
    struct State {
        int seen = 0;
        std::filesystem::path failedPath;
    };
    std::shared_ptr<State> state_;
};

// The files a message may name when a step failed on failed: the target whose
// temporary or backup file it was, the journal, or a folder that could not be
// synced (the journal's own sync names the journal).
inline std::vector<std::filesystem::path> namedFiles(const std::filesystem::path& failed,
                                                     const std::vector<std::filesystem::path>& targets) {
    const std::string name = pathText(failed.filename());
    if (name.rfind(".raduvaviri-commit", 0) == 0) return {commitJournalPath(failed.parent_path())};
    for (const std::filesystem::path& t : targets) {
        const std::string base = pathText(t.filename());
        if (name == base || name.rfind(base + ".", 0) == 0) return {t};
    }
    return {failed, commitJournalPath(failed)};
}

inline bool namesOneOf(const std::string& error, const std::vector<std::filesystem::path>& files) {
    return std::any_of(files.begin(), files.end(), [&](const std::filesystem::path& f) {
        return error.find("\"" + pathText(f) + "\"") != std::string::npos;
    });
}

#ifndef _WIN32
enum class ChildEnd { Killed, Completed, Other };

// Runs body in a child process in which the failAt-th rename fails (0: none)
// and the process is killed when it is about to make its killAt-th rename.
inline ChildEnd runUntilKilled(int failAt, int killAt, const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int renames = 0;
        setFileFaultHook([&renames, failAt, killAt](FileStep s, const std::filesystem::path&,
                                                    const std::filesystem::path&) {
            if (s != FileStep::Rename) return 0;
            ++renames;
            if (renames == killAt) ::raise(SIGKILL);
            return renames == failAt ? EIO : 0;
        });
        body();
        ::_exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return ChildEnd::Other;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return ChildEnd::Killed;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ChildEnd::Completed;
    return ChildEnd::Other;
}
#endif

}  // namespace raduvaviri::test_faults
