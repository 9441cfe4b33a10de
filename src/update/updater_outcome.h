#pragma once

#include <string_view>

namespace raduvaviri {

// The exit codes of both updaters, one for each class of failure; the status
// document and --help name them too.
enum class UpdaterExit : int {
    Done = 0,             // every step succeeded
    Bad_Arguments = 2,    // a parameter text the configurator does not build
    File_Problem = 3,     // a file to send is missing or unreadable, or its folder holds an unfinished save
    No_Answer = 4,        // the port cannot be opened, or the device does not answer in time
    Refused = 5,          // the device refused a command or an image, and said why
    Readback_Differs = 6, // what the device sent back differs from the local file
};

inline constexpr int exitCodeOf(UpdaterExit e) { return static_cast<int>(e); }

// "done", "bad arguments", "file problem", "no answer", "refused", "read-back differs".
std::string_view updaterExitName(int exitCode);

}  // namespace raduvaviri
