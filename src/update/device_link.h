#pragma once

#include <string>
#include <vector>

#include "update/device_files.h"
#include "update/update_operations.h"
#include "update/updater_outcome.h"

namespace raduvaviri {

// How one step of an update went.
struct LinkResult {
    UpdaterExit code = UpdaterExit::Done;  // Done, No_Answer, Refused, Readback_Differs or Cancelled
    std::string reason;                    // empty when done; else one line for the user
    bool ok() const { return code == UpdaterExit::Done; }
};

// The host side of a link to the converter: the serial link (line command and
// YMODEM) and the TCP/IP link (TFTP) both move whole files for a step.
class DeviceLink {
public:
    virtual ~DeviceLink() = default;

    // Writes the files of a write step (FW: the firmware; PW: bank.bin and
    // bank2.bin on the serial link, bank2.bin on the TCP/IP link).
    virtual LinkResult send(UpdateStep step, const std::vector<DeviceFile>& files, const TransferProgress& progress) = 0;
    // Reads back the files of a read step by their device names; fills in their bytes.
    virtual LinkResult receive(UpdateStep step, std::vector<DeviceFile>& files, const TransferProgress& progress) = 0;
};

}  // namespace raduvaviri
