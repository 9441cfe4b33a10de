#include "platform/device_session.h"

#include "model/ipv4_address.h"
#include "platform/asio_serial_channel.h"
#include "platform/curl_tftp_link.h"
#include "update/serial_link.h"

namespace raduvaviri {

UpdateOutcome runDeviceSession(const UpdaterArguments& args, const UpdateFiles& files, UpdateReporter& reporter,
                               const DeviceSessionOptions& options) {
    if (args.kind == UpdaterArguments::Kind::Serial) {
        AsioSerialChannel channel;
        std::string error;
        if (!channel.open(args.device, error)) {
            const std::string reason = "Cannot open the port " + args.device + ": " + error;
            return {UpdaterExit::No_Answer, reason, {}, std::nullopt, reason};
        }
        SerialLinkOptions linkOptions;
        if (options.answerTimeoutMs > 0) {
            linkOptions.answerTimeoutMs = options.answerTimeoutMs;
            linkOptions.ymodem.answerTimeoutMs = options.answerTimeoutMs;
            linkOptions.ymodem.startTimeoutMs = options.answerTimeoutMs;
        }
        if (options.retries > 0) linkOptions.commandTries = options.retries;
        linkOptions.stop = options.stop;
        SerialDeviceLink link(channel, args.device, linkOptions);
        return runUpdateSteps(args, files, link, reporter, options.stop);
    }
    CurlTftpOptions linkOptions;
    if (options.answerTimeoutMs > 0) linkOptions.answerTimeoutMs = options.answerTimeoutMs;
    linkOptions.stop = options.stop;
    // The address as typed may hold leading zeros ("192.168.010.205"), which a
    // URL would read as octal: the link gets it in plain decimal.
    const auto address = parseIpv4Address(args.device);
    if (!address) {
        const std::string reason = "\"" + args.device + "\" is not an IPv4 address";
        return {UpdaterExit::Bad_Arguments, reason, {}, std::nullopt, reason};
    }
    CurlTftpLink link(ipv4AddressText(*address), args.port, linkOptions);
    return runUpdateSteps(args, files, link, reporter, options.stop);
}

}  // namespace raduvaviri
