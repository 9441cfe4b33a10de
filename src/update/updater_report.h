#pragma once

#include <filesystem>
#include <string>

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
// The result the document reports: complete (747) or failed (748), with the
// exit code and its meaning (750, 758 to 764).
UpdaterReport updaterResultReport(const TextTable& texts, const UpdateStatus& status);
// The process ended and no document reports its end (749), with its exit code
// when it is known (-1 when not).
UpdaterReport updaterEndedWithoutResultReport(const TextTable& texts, int exitCode);
// The follow-up gave up before the run ended (753).
UpdaterReport updaterNoLongerFollowedReport(const TextTable& texts);

}  // namespace raduvaviri
