#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/byte_channel.h"
#include "update/clock.h"
#include "update/device_link.h"
#include "update/ymodem.h"

namespace raduvaviri {

// The serial link to the converter's boot loader: before each YMODEM batch the
// host sends the step's token as a line ("FW\r") and the device answers
// "OK FW\r\n" and starts the batch, or "ER <reason>\r\n" and does not. The
// exchange is described in docs/device-protocol.md, "Line commands".


struct SerialLinkOptions {
    // The wait for the device's answer to one command line.
    int answerTimeoutMs = 2000;
    // Command lines sent before the host gives up on an answer.
    int commandTries = 3;
    // The batches' waits; a limit of the whole transfer is set for each step.
    YmodemOptions ymodem;
    // The clock of the answer's wait and of the transfer's limit (unless
    // ymodem names one); the system's monotonic clock when none is given.
    Clock* clock = nullptr;
    // The updater's stop request, looked at while the host waits for an answer
    // and, unless ymodem names one, during the batches: the step then ends
    // Cancelled, its batch cancelled on the line (the device keeps none of it).
    StopRequest stop;
};

// The host side, as the serial updater runs it over an opened port. portName
// ("/dev/ttyUSB0", "COM3") only names the port in the reasons.
class SerialDeviceLink : public DeviceLink {
public:
    SerialDeviceLink(ByteChannel& channel, std::string portName, SerialLinkOptions options = {});

    LinkResult send(UpdateStep step, const std::vector<DeviceFile>& files, const TransferProgress& progress) override;
    LinkResult receive(UpdateStep step, std::vector<DeviceFile>& files, const TransferProgress& progress) override;

private:
    // The limit of a step's whole transfer of that many bytes.
    int transferLimitMs(std::uint64_t bytes) const;
    // Sends the step's command line until the device answers it; Done when it
    // accepted, else the failure to report.
    LinkResult command(UpdateStep step);
    LinkResult transferFailure(UpdateStep step, const YmodemResult& result) const;
    // Whether the stop request says stop; the line then carries a cancel.
    bool stopRequested();

    ByteChannel& channel_;
    std::string portName_;
    SerialLinkOptions options_;
    SteadyClock steady_;
    Clock& clock_;
};

struct SerialSessionOptions {
    // The device's side of the batches. The sender's wait for the host's
    // first 'C' is shorter than a sender's usual wait (the host starts its
    // receiver as soon as it has the answer) but outlasts the host's answer
    // time-out, after which a lost 'C' comes again.
    YmodemOptions ymodem = [] {
        YmodemOptions device;
        device.startTimeoutMs = 30000;
        return device;
    }();
    // The clock of the look at stop inside a batch; the system's monotonic
    // clock when none is given.
    Clock* clock = nullptr;
};

// One line for the simulator's log.
using SessionLog = std::function<void(const std::string& line)>;

// The device side: reads command lines, answers them and runs their batches
// with the store, until stop is set (looked at every 200 ms, in a batch too,
// which then ends at once).
void serveSerialSession(ByteChannel& channel, DeviceStore& store, const std::atomic<bool>& stop,
                        const SerialSessionOptions& options = {}, const SessionLog& log = {});

// The files a step moves on the serial link, by their device names: FW and FR
// the firmware, PW and PR bank.bin then bank2.bin.
std::vector<std::string_view> serialStepFiles(UpdateStep step);

// The marker that starts the device's cancel text when it refuses a file, so
// that the host tells a refusal from a line that failed.
inline constexpr std::string_view Serial_Refusal_Marker = "refused: ";

}  // namespace raduvaviri
