#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "update/clock.h"
#include "update/update_targets.h"
#include "update/updater_run.h"

namespace raduvaviri {

// How the update of one device of a batch ended, and how long it took.
struct DeviceUpdateResult {
    UpdateTarget target;
    UpdateOutcome outcome;
    std::int64_t milliseconds = 0;
    bool ok() const { return outcome.code == UpdaterExit::Done; }
};

// The whole update of one device (raduvaviri-cli: runDeviceSession over the
// link the target names). Called on a thread of the batch's own; calls for
// different devices run at the same time.
using DeviceUpdate = std::function<UpdateOutcome(const UpdateTarget& target)>;
// Told of each device as it ends, one call at a time (the console's lines do not mix).
using DeviceUpdateFinished = std::function<void(const DeviceUpdateResult& result)>;

// Updates every target, jobs devices at a time, each on a thread of its own,
// so a device that does not answer holds up only its own job. jobs 0 takes
// the default: the TCP/IP devices Max_Default_Tcp_Jobs at a time, and each
// serial port in a job of its own beside them. The results come in the order
// of the targets. clock times each device and is read from several threads.
std::vector<DeviceUpdateResult> runBatchUpdate(const std::vector<UpdateTarget>& targets, int jobs,
                                               const DeviceUpdate& update, const DeviceUpdateFinished& finished,
                                               Clock& clock);

}  // namespace raduvaviri
