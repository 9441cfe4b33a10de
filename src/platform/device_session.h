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

}  // namespace raduvaviri
