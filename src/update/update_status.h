#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/update_operations.h"

namespace raduvaviri {

// The small document an updater keeps in the bin folder of its parameter text
// while it runs, so the configurator can show the current step and, at the
// end, the result. It is replaced atomically at every change, so a reader never
// sees half of one.
//
// <Update_Status program="TCP_43916_Update" pid="4242" state="running"
//                step="FW" step_number="1" step_count="4" done="65536" total="524288"
//                exit_code="-1" message="Writing the firmware"
//                completed="" failed_step="" reason="" cancelled="0"/>
//
// The last four came later: a reader that knows only the others ignores them,
// and a document without them reads as no step completed and no reason. A run
// that stopped at the configurator's request is state="failed" with
// cancelled="1", so that an older reader still takes it for a failure.
inline constexpr std::string_view Update_Status_File = "Update_Status.xml";

enum class UpdateState { Running, Succeeded, Failed };

struct UpdateStatus {
    std::string program;      // the updater's name, without ".exe"
    std::int64_t processId = 0;
    UpdateState state = UpdateState::Running;
    std::string step;         // "FW", "FR", "PW", "PR"; empty before the first step
    int stepNumber = 0;       // 1 for the first step run, 0 before it
    int stepCount = 0;        // the steps the tokens chose
    std::uint64_t done = 0;   // bytes of the current step moved so far
    std::uint64_t total = 0;  // bytes of the current step, 0 when not known
    int exitCode = -1;        // the updater's exit code once it has ended, else -1
    std::string message;      // UTF-8: the current action, or the one-line result at the end (the updater's English)
    std::vector<UpdateStep> completed;  // the steps completed so far, in order
    std::string failedStep;   // at the end of a failure or a cancel: the step that failed or was broken off, else empty
    std::string reason;       // UTF-8: why that step (or the run before any step) failed, without the step's name
    bool cancelled = false;   // the run stopped at the configurator's request (state is then Failed)

    bool ended() const { return state != UpdateState::Running; }
    bool operator==(const UpdateStatus&) const = default;
};

// "FW FR": the steps' tokens with a blank between them, as the document keeps a
// list of steps; and back, taking only tokens of steps (at most four).
std::string stepTokens(const std::vector<UpdateStep>& steps);
std::vector<UpdateStep> stepsFromTokens(std::string_view text);

// The document's path in a bin folder.
std::filesystem::path updateStatusPath(const std::filesystem::path& binFolder);

// Replaces the document atomically; false with the reason.
bool writeUpdateStatus(const std::filesystem::path& binFolder, const UpdateStatus& status, std::string& error);

// The document as it stands; nothing when there is none or it cannot be read.
std::optional<UpdateStatus> readUpdateStatus(const std::filesystem::path& binFolder);

// Removes the document of an earlier run before a new one starts, and the
// temporary files of it that a killed updater left (nothing else).
void removeUpdateStatus(const std::filesystem::path& binFolder);

// The document as text, and back (nothing for text that is no status document).
std::string updateStatusText(const UpdateStatus& status);
std::optional<UpdateStatus> parseUpdateStatus(std::string_view text);

}  // namespace raduvaviri
