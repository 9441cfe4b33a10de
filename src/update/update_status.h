#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace raduvaviri {

// The small document an updater keeps in the bin folder of its parameter text
// while it runs, so the configurator can show the current step and, at the
// end, the result. It is replaced atomically at every change, so a reader never
// sees half of one.
//
// <Update_Status program="TCP_43916_Update" pid="4242" state="running"
//                step="FW" step_number="1" step_count="4" done="65536" total="524288"
//                exit_code="" message="Writing the firmware"/>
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
    std::string message;      // UTF-8: the current action, or the one-line result at the end

    bool ended() const { return state != UpdateState::Running; }
    bool operator==(const UpdateStatus&) const = default;
};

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
