#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/byte_channel.h"
#include "update/clock.h"
#include "update/device_files.h"
#include "update/update_stop.h"

namespace raduvaviri {

// YMODEM batch transfers (CRC-16, 1024-byte blocks) as lrzsz speaks them; the
// framing is described in docs/device-protocol.md. The files of a batch are
// the link's DeviceFile and its progress the link's TransferProgress, so that
// a firmware crosses without a copy.

struct YmodemOptions {
    // The sender's wait for the receiver's first 'C'.
    int startTimeoutMs = 60000;
    // The wait for an answer to a block, or for the first byte of the next block.
    int answerTimeoutMs = 10000;
    // The sender's wait for the answer to the empty header that ends the
    // batch; silence then counts as the end.
    int endTimeoutMs = 2000;
    // Whether that silence ends the batch (as rz may leave without its last
    // ACK). A receiver that keeps the files only when the batch ends must be
    // heard: without this, silence is a time-out after the retries.
    bool silenceEndsBatch = true;
    // The longest pause between two bytes of one block.
    int byteTimeoutMs = 1000;
    // Failed attempts at one block before the transfer is cancelled.
    int retries = 10;
    // The whole transfer's limit, 0 for none: a line that keeps sending noise
    // resets no per-byte wait, so without it a transfer may never end.
    int totalTimeoutMs = 0;
    // The limit's clock; the system's monotonic clock when none is given.
    Clock* clock = nullptr;
    // Asked at least every Ymodem_Stop_Look_Ms while the side waits for the
    // line: once it says stop, the side cancels the batch (CAN CAN and
    // Ymodem_Stop_Reason) and ends Stopped. A receiver that keeps a batch's
    // files only at its end keeps none of them.
    StopRequest stop;
};

inline constexpr int Ymodem_Stop_Look_Ms = 100;
inline constexpr std::string_view Ymodem_Stop_Reason = "stopped at the user's request";

enum class YmodemOutcome {
    Completed,
    CancelledByPeer,  // the other side sent CAN CAN
    Refused,          // the receiving caller refused a file
    TimedOut,         // the other side went silent
    RetriesFailed,    // answers came, but one block never got through
    LineFailed,       // the channel could not be written
    Stopped,          // this side's stop request; the batch was cancelled
};

struct YmodemResult {
    YmodemOutcome outcome = YmodemOutcome::Completed;
    std::string reason;  // empty when completed
    bool ok() const { return outcome == YmodemOutcome::Completed; }
};

// Takes a received file (it may move the bytes out); a returned reason refuses it and cancels the batch.
using YmodemFileHandler = std::function<std::optional<std::string>(DeviceFile& file)>;

// Cancels a batch the other side may be running: CAN CAN, the reason and a line feed.
void cancelYmodem(ByteChannel& channel, std::string_view reason);

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, no reflection.
std::uint16_t ymodemCrc16(const std::uint8_t* data, std::size_t size);

YmodemResult sendYmodem(ByteChannel& channel, const std::vector<DeviceFile>& files, const YmodemOptions& options = {},
                        const TransferProgress& progress = {});

YmodemResult receiveYmodem(ByteChannel& channel, const YmodemFileHandler& onFile, const YmodemOptions& options = {},
                           const TransferProgress& progress = {});

// What a receiver may decide on along a batch; a returned reason cancels the
// batch with it.
struct YmodemReceiveHooks {
    // A file's header, before its data: its name and the size it announces (none when it gives none).
    std::function<std::optional<std::string>(const std::string& name, std::optional<std::uint64_t> size)> onHeader;
    // The bytes of a file received so far, after each block: a reason stops
    // a file that grows past what it may hold as it grows.
    std::function<std::optional<std::string>(const std::string& name, std::uint64_t received)> onData;
    // A file received whole, before its last EOT is acknowledged.
    YmodemFileHandler onFile;
    // The empty header that ends the batch, before it is acknowledged: the
    // sender learns whether what the batch brought was kept.
    std::function<std::optional<std::string>()> onBatchEnd;
};

YmodemResult receiveYmodem(ByteChannel& channel, const YmodemReceiveHooks& hooks, const YmodemOptions& options = {},
                           const TransferProgress& progress = {});

}  // namespace raduvaviri
