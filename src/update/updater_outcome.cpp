/*
 * Gives an updater's exit code the short name printed in its closing console line.
 */
#include "update/updater_outcome.h"

namespace raduvaviri {

std::string_view updaterExitName(int exitCode) {
    // The enum's underlying type is fixed as int, so casting an unlisted code such as 1 is well
    // defined and ends at "failed".
    switch (static_cast<UpdaterExit>(exitCode)) {
    case UpdaterExit::Done: return "done";
    case UpdaterExit::Bad_Arguments: return "bad arguments";
    case UpdaterExit::File_Problem: return "file problem";
    case UpdaterExit::No_Answer: return "no answer";
    case UpdaterExit::Refused: return "refused";
    case UpdaterExit::Readback_Differs: return "read-back differs";
    }
    return "failed";
}

}  // namespace raduvaviri
