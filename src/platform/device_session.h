#pragma once

#include "update/updater_arguments.h"
#include "update/updater_run.h"

namespace raduvaviri {

// How a session waits on the device; zero keeps the link's own default.
struct DeviceSessionOptions {
    int answerTimeoutMs = 0;  // how long the device may stay silent
    int retries = 0;          // attempts at a serial command
    StopRequest stop;         // looked at between the steps and while a file moves
};

// The whole update of one device: opens the link the arguments name (the
// serial port, or TFTP at the address and port) and runs their steps over it
// with the files read before. Both updaters and raduvaviri-cli update run
// every device this way; each call owns its link, so calls on several threads
// reach several devices at once. Does not call reporter.finished.
UpdateOutcome runDeviceSession(const UpdaterArguments& args, const UpdateFiles& files, UpdateReporter& reporter,
                               const DeviceSessionOptions& options = {});

}  // namespace raduvaviri
