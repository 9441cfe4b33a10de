#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "update/update_status.h"

namespace raduvaviri {

class TextTable;

// What the configurator tells the user of an updater's run, in the texts of
// its table: an error or a notice.
struct UpdaterReport {
    bool error = false;
    std::string text;
    bool operator==(const UpdaterReport&) const = default;
};

// The wait indicator's step line: "Step n of m: <the step's name>" (texts 740
// to 745), or the wait for the first step (746) before the document names one.
std::string updaterStepCaption(const TextTable& texts, const UpdateStatus* status);

// The updater could not be started (751), with the reason when there is one.
UpdaterReport updaterNotStartedReport(const TextTable& texts, const std::filesystem::path& program,
                                      const std::string& reason);
// The wait ended at its limit; the run is followed on (752).
UpdaterReport updaterStillRunningReport(const TextTable& texts);
// "firmware written, firmware read back": the steps completed in the table's
// words (770 to 773, 775 between them).
std::string completedStepsText(const TextTable& texts, const std::vector<UpdateStep>& steps);
// The result the document reports, in the table's words only but for the
// reason the updater gives: complete with the steps completed (774); failed
// at a step (776), with the reason (777), the steps completed before it (778,
// 779) and the exit code with its meaning (750, 758 to 764, 767); cancelled
// (780), with the step broken off (781, 782) and the steps completed. A
// document of an older updater, which names no steps, gives 747, or 748 with
// its message.
UpdaterReport updaterResultReport(const TextTable& texts, const UpdateStatus& status);
// The process ended and no document reports its end (749), with its exit code
// when it is known (-1 when not).
UpdaterReport updaterEndedWithoutResultReport(const TextTable& texts, int exitCode);
// The follow-up gave up before the run ended (753).
UpdaterReport updaterNoLongerFollowedReport(const TextTable& texts);

}  // namespace raduvaviri
