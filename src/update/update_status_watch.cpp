/*
 * Follows an updater's run from outside, through its status document and the state of its process.
 * UpdateStatusWatch rereads the document when its time or size has changed and keeps the last good
 * one; UpdaterFollowUp polls that watch, then the process, then a time bound, and settles on the
 * first of them that ends the run.
 */
#include "update/update_status_watch.h"

namespace raduvaviri {

UpdateStatusWatch::UpdateStatusWatch(std::filesystem::path binFolder, Clock& clock)
    : binFolder_(std::move(binFolder)), clock_(clock) {}

bool UpdateStatusWatch::look(std::chrono::milliseconds minInterval) {
    if (binFolder_.empty()) return false;
    const std::int64_t now = clock_.milliseconds();
    // With an interval of 500 ms and a last look at 1000, a call at 1400 returns at once and one
    // at 1500 looks again.
    if (lookedAt_ && now - *lookedAt_ < minInterval.count()) return false;
    lookedAt_ = now;
    const std::filesystem::path path = updateStatusPath(binFolder_);
    std::error_code timeError;
    std::error_code sizeError;
    const auto time = std::filesystem::last_write_time(path, timeError);
    const auto size = std::filesystem::file_size(path, sizeError);
    if (timeError || sizeError) {
        // A vanished document counts as a change just once, when a status was held before.
        const bool had = status_.has_value();
        status_.reset();
        stamp_.reset();
        return had;
    }
    if (stamp_ && stamp_->first == time && stamp_->second == size) return false;
    std::optional<UpdateStatus> read = readUpdateStatus(binFolder_);
    if (!read) {
        stamp_.reset();  // looked at again next time
        return false;
    }
    // The stamp was taken before the read. If the document is replaced in between, the stamp is
    // the older one, so the next look sees a difference and reads again.
    stamp_ = std::pair(time, size);
    if (read == status_) return false;
    status_ = std::move(read);
    return true;
}

bool reportsEndOf(const UpdateStatus& status, std::int64_t processId) {
    if (!status.ended()) return false;
    // A process id of 0 on either side means unknown and matches any run.
    return status.processId == 0 || processId == 0 || status.processId == processId;
}

UpdaterRunLook endedRunLook(const std::filesystem::path& binFolder, const ProgramRun& run) {
    if (!binFolder.empty()) {
        std::optional<UpdateStatus> status = readUpdateStatus(binFolder);
        if (status && reportsEndOf(*status, run.processId)) {
            const int exitCode = status->exitCode;
            return {UpdaterRunState::Reported, std::move(*status), exitCode};
        }
    }
    return {UpdaterRunState::EndedWithoutResult, {}, run.exitCode};
}

UpdaterFollowUp::UpdaterFollowUp(ProgramStarter& starter, Clock& clock, std::filesystem::path binFolder,
                                 std::int64_t processId, std::chrono::milliseconds bound)
    : starter_(starter),
      clock_(clock),
      processId_(processId),
      bound_(bound),
      since_(clock.milliseconds()),
      binFolder_(std::move(binFolder)),
      watch_(binFolder_, clock) {}

std::optional<UpdaterRunLook> UpdaterFollowUp::reported() const {
    const std::optional<UpdateStatus>& status = watch_.status();
    if (!status || !reportsEndOf(*status, processId_)) return std::nullopt;
    return UpdaterRunLook{UpdaterRunState::Reported, *status, status->exitCode};
}

UpdaterRunLook UpdaterFollowUp::endWith(UpdaterRunLook look) {
    end_ = look;
    return look;
}

UpdaterRunLook UpdaterFollowUp::look() {
    // Once an end is found it is kept, so later calls return the same answer without touching the
    // file or the process.
    if (end_) return *end_;
    if (watch_.look(std::chrono::milliseconds(0))) {
        if (std::optional<UpdaterRunLook> result = reported()) return endWith(std::move(*result));
    }
    const ProcessStatus process = starter_.processState(processId_);
    if (process.state == ProcessState::Ended) {
        // Its last document may have come after the look above, as large as the
        // one before and within one tick of the file system's clock: read
        // whatever stands now.
        ProgramRun run;
        run.processId = processId_;
        run.exitCode = process.exitCode;
        return endWith(endedRunLook(binFolder_, run));
    }
    // Tested last, so a reported result or an ended process wins over an expired bound.
    if (clock_.milliseconds() - since_ >= bound_.count()) return endWith({UpdaterRunState::NoLongerFollowed, {}, -1});
    return {};
}

}  // namespace raduvaviri
