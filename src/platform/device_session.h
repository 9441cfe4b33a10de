#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "update/device_link.h"
#include "update/update_stop.h"
#include "update/updater_arguments.h"
#include "update/updater_run.h"

namespace raduvaviri {

// Where a device is and how long it may keep silent: what the updaters, and
// raduvaviri-cli's commands that talk to a device, set their link up from.
struct DeviceSessionTarget {
    UpdaterArguments::Kind kind = UpdaterArguments::Kind::Serial;
    std::string device;      // the serial port, or the IPv4 address as typed
    std::uint16_t port = 0;  // the UDP port (TCP/IP form)
    int answerTimeoutMs = 0; // 0: the link's own default
    int retries = 0;         // serial commands; 0: the link's own default
};

// Opens the link of the target's form (the serial port through Asio, TFTP
// through libcurl) with its limits and the stop request, and runs work over
// it. No_Answer, naming the port, when the serial port cannot be opened; the
// link is closed when work returns.
UpdateOutcome runDeviceSession(const DeviceSessionTarget& target, const StopRequest& stop,
                               const std::function<UpdateOutcome(DeviceLink&)>& work);

// The target an updater's arguments name, with these limits.
DeviceSessionTarget sessionTarget(const UpdaterArguments& args, int answerTimeoutMs = 0, int retries = 0);

// How a session waits on the device; zero keeps the link's own default.
struct DeviceSessionOptions {
    int answerTimeoutMs = 0;  // how long the device may stay silent
    int retries = 0;          // attempts at a serial command
    StopRequest stop;         // looked at between the steps and while a file moves
};

// The whole update of one device: opens the link the arguments name and runs
// their steps over it with the files read before. Both updaters and
// raduvaviri-cli update run every device this way; each call owns its link,
// so calls on several threads reach several devices at once. Does not call
// reporter.finished.
UpdateOutcome runDeviceUpdate(const UpdaterArguments& args, const UpdateFiles& files, UpdateReporter& reporter,
                              const DeviceSessionOptions& options = {});

}  // namespace raduvaviri
