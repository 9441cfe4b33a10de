#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

#include "update/clock.h"
#include "update/program_starter.h"
#include "update/update_status.h"

namespace raduvaviri {

// Reads an updater's status document again only when its time or size has
// changed, and not more often than asked, by the clock given.
class UpdateStatusWatch {
public:
    // An empty binFolder (no project open) has no document to watch.
    UpdateStatusWatch(std::filesystem::path binFolder, Clock& clock);

    // True when the document has changed since the last look (it may also have
    // gone); a look sooner than minInterval after the last one does nothing. A
    // document that cannot be read is passed over and looked at again next time.
    bool look(std::chrono::milliseconds minInterval);
    // The document as last read; nothing when there is none.
    const std::optional<UpdateStatus>& status() const { return status_; }

private:
    std::filesystem::path binFolder_;
    Clock& clock_;
    std::optional<std::int64_t> lookedAt_;
    std::optional<std::pair<std::filesystem::file_time_type, std::uintmax_t>> stamp_;
    std::optional<UpdateStatus> status_;
};

// How the run of an updater stands, as its follow-up sees it.
enum class UpdaterRunState {
    Running,             // still followed
    Reported,            // its document reports the end of the run
    EndedWithoutResult,  // the process has ended, and no document reports its end
    NoLongerFollowed,    // the follow-up's bound passed before either
};

struct UpdaterRunLook {
    UpdaterRunState state = UpdaterRunState::Running;
    UpdateStatus status;  // when Reported: the document's result
    int exitCode = -1;    // when EndedWithoutResult: the process's, -1 when it cannot be known
};

// Whether a document reports the end of the run of processId: an earlier
// run's document, or another updater's, does not.
bool reportsEndOf(const UpdateStatus& status, std::int64_t processId);

// How a run that ended within the wait came out: the document's result, else
// the exit code.
UpdaterRunLook endedRunLook(const std::filesystem::path& binFolder, const ProgramRun& run);

// Follows an updater left running at the limit of the wait until its document
// reports the end, its process has ended or the bound has passed, looking only
// when asked (the configurator asks by a timer).
class UpdaterFollowUp {
public:
    UpdaterFollowUp(ProgramStarter& starter, Clock& clock, std::filesystem::path binFolder, std::int64_t processId,
                    std::chrono::milliseconds bound);

    // One look at the document and the process; once the run is no longer
    // Running, every later look gives the same answer.
    UpdaterRunLook look();
    std::int64_t processId() const { return processId_; }

private:
    UpdaterRunLook endWith(UpdaterRunLook look);
    // The document's result when it reports the end of the followed run.
    std::optional<UpdaterRunLook> reported() const;

    ProgramStarter& starter_;
    Clock& clock_;
    std::int64_t processId_;
    std::chrono::milliseconds bound_;
    std::int64_t since_;
    std::filesystem::path binFolder_;
    UpdateStatusWatch watch_;
    std::optional<UpdaterRunLook> end_;
};

}  // namespace raduvaviri
