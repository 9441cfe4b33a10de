#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "update/clock.h"
#include "update/device_link.h"
#include "update/update_status.h"
#include "update/update_stop.h"
#include "update/updater_arguments.h"

namespace raduvaviri {

// The local files of an update, read before the device is touched.
struct UpdateFiles {
    std::vector<DeviceFile> firmware;       // the firmware under its device name (FW, FR)
    std::vector<DeviceFile> configuration;  // bank.bin and bank2.bin (serial) or bank2.bin (TCP/IP) (PW, PR)
};

// How an update ended.
struct UpdateOutcome {
    UpdaterExit code = UpdaterExit::Done;
    std::string message;  // one line for the console and the log, in English
    std::vector<UpdateStep> completed;      // the steps completed, in order
    std::optional<UpdateStep> failedStep;   // the step that failed or was broken off
    std::string reason;                     // why, without the step's name; empty when done
};

// Checks that the bin folder holds no unfinished save and that every file the
// steps need exists and can be read, and reads them. Done, or File_Problem
// with the message.
UpdateOutcome readUpdateFiles(const UpdaterArguments& args, UpdateFiles& files);

// What the user sees of a running update.
class UpdateReporter {
public:
    virtual ~UpdateReporter() = default;
    virtual void stepStarted(int number, int count, UpdateStep step, const std::string& action) = 0;
    virtual void progress(std::uint64_t done, std::uint64_t total) = 0;
    virtual void stepDone(int number, int count, UpdateStep step) = 0;
    virtual void finished(const UpdateOutcome& outcome) = 0;
};

// Runs the steps in order over the link; a read step compares what came back
// with the local file. Stops at the first failure, and Cancelled when stop
// says so before a step (the link looks at it during a transfer and breaks
// the transfer off). Does not call finished.
UpdateOutcome runUpdateSteps(const UpdaterArguments& args, const UpdateFiles& files, DeviceLink& link,
                             UpdateReporter& reporter, const StopRequest& stop = {});

// "Writing the firmware", "Reading back the firmware", "Writing the
// configuration", "Reading back the configuration".
std::string stepAction(UpdateStep step);

// Reports to the console (a line per step; on a terminal a progress bar that
// redraws itself) and to the status document in the bin folder, replaced at
// every step, at each whole percent and otherwise at most every interval on
// the clock (the system's monotonic clock when none is given) while bytes
// move. processId is the updater's own, written into the status document for
// whoever follows it.
class ConsoleStatusReporter : public UpdateReporter {
public:
    ConsoleStatusReporter(std::string program, std::int64_t processId, std::filesystem::path binFolder, std::FILE* out,
                          bool terminal, std::chrono::milliseconds interval = std::chrono::milliseconds(200),
                          Clock* clock = nullptr);

    void stepStarted(int number, int count, UpdateStep step, const std::string& action) override;
    void progress(std::uint64_t done, std::uint64_t total) override;
    void stepDone(int number, int count, UpdateStep step) override;
    void finished(const UpdateOutcome& outcome) override;

    // Writes the status document as it stands now (the first one, before any step).
    void publish();

private:
    void endBar();

    UpdateStatus status_;
    std::filesystem::path binFolder_;
    std::FILE* out_;
    bool terminal_;
    bool barShown_ = false;
    bool statusWarned_ = false;
    std::chrono::milliseconds interval_;
    SteadyClock steady_;
    Clock& clock_;
    std::int64_t lastPublishedMs_ = 0;
    int lastPercent_ = -1;
};

}  // namespace raduvaviri
