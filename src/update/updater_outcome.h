#pragma once

#include "texts/text_numbers.h"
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
    Cancelled = 7,        // the configurator asked it to stop; it stopped between steps or broke the transfer off
};

inline constexpr int exitCodeOf(UpdaterExit e) { return static_cast<int>(e); }

// An exit code and the text that tells its meaning.
struct UpdaterExitMeaning {
    UpdaterExit code;
    int text;  // index in the text table
};

// Every exit code an updater gives, with its meaning's text.
inline constexpr UpdaterExitMeaning Updater_Exit_Meanings[] = {
    {UpdaterExit::Done, text_numbers::Exit_Name_Texts},
    {UpdaterExit::Bad_Arguments, text_numbers::Exit_Name_Texts + 1},
    {UpdaterExit::File_Problem, text_numbers::Exit_Name_Texts + 2},
    {UpdaterExit::No_Answer, text_numbers::Exit_Name_Texts + 3},
    {UpdaterExit::Refused, text_numbers::Exit_Name_Texts + 4},
    {UpdaterExit::Readback_Differs, text_numbers::Exit_Name_Texts + 5},
    {UpdaterExit::Cancelled, text_numbers::Exit_Cancelled_Text},
};

// The meaning of an exit code no updater gives (a crash, a signal): "failed".
inline constexpr int Other_Exit_Text = text_numbers::Exit_Name_Texts + 6;

// The text table's index of an exit code's meaning.
int updaterExitText(int exitCode);

// The built-in English meaning: "done", "bad arguments", "file problem", "no
// answer", "refused", "read-back differs", "cancelled", else "failed".
std::string_view updaterExitName(int exitCode);

}  // namespace raduvaviri
