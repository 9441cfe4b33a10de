/*
 * Builds the link to a device, over a serial port or over TFTP, and runs a piece of work on it.
 * runDeviceUpdate turns its arguments into a target and passes the update steps as that work. A
 * port that does not open or an address that does not parse ends the session before the work is
 * called.
 */
#include "platform/device_session.h"

#include "model/ipv4_address.h"
#include "platform/asio_serial_channel.h"
#include "platform/curl_tftp_link.h"
#include "update/serial_link.h"

namespace raduvaviri {

UpdateOutcome runDeviceSession(const DeviceSessionTarget& target, const StopRequest& stop,
                               const std::function<UpdateOutcome(DeviceLink&)>& work) {
    if (target.kind == UpdaterArguments::Kind::Serial) {
        AsioSerialChannel channel;
        std::string error;
        if (!channel.open(target.device, error)) {
            const std::string reason = "Cannot open the port " + target.device + ": " + error;
            return {UpdaterExit::No_Answer, reason, {}, std::nullopt, reason};
        }
        SerialLinkOptions options;
        // Zero or less keeps the link's defaults; otherwise one value sets the command, YMODEM
        // answer and YMODEM start limits alike.
        if (target.answerTimeoutMs > 0) {
            options.answerTimeoutMs = target.answerTimeoutMs;
            options.ymodem.answerTimeoutMs = target.answerTimeoutMs;
            options.ymodem.startTimeoutMs = target.answerTimeoutMs;
        }
        if (target.retries > 0) options.commandTries = target.retries;
        options.stop = stop;
        SerialDeviceLink link(channel, target.device, options);
        return work(link);
    }
    CurlTftpOptions options;
    // Covers the wait for an answer only; the limit for a whole file stays at its default, and
    // retries play no part here.
    if (target.answerTimeoutMs > 0) options.answerTimeoutMs = target.answerTimeoutMs;
    options.stop = stop;
    // The address as typed may hold leading zeros ("192.168.010.205"), which a
    // URL would read as octal: the link gets it in plain decimal.
    const auto address = parseIpv4Address(target.device);
    if (!address) {
        const std::string reason = "\"" + target.device + "\" is not an IPv4 address";
        return {UpdaterExit::Bad_Arguments, reason, {}, std::nullopt, reason};
    }
    CurlTftpLink link(ipv4AddressText(*address), target.port, options);
    return work(link);
}

DeviceSessionTarget sessionTarget(const UpdaterArguments& args, int answerTimeoutMs, int retries) {
    return {args.kind, args.device, args.port, answerTimeoutMs, retries};
}

UpdateOutcome runDeviceUpdate(const UpdaterArguments& args, const UpdateFiles& files, UpdateReporter& reporter,
                              const DeviceSessionOptions& options) {
    // The stop request goes to the link as well as to the steps, so that a TFTP transfer under way
    // can end too.
    return runDeviceSession(sessionTarget(args, options.answerTimeoutMs, options.retries), options.stop,
                            [&](DeviceLink& link) { return runUpdateSteps(args, files, link, reporter, options.stop); });
}

}  // namespace raduvaviri
