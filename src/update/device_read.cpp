/*
 * Reads a device's files over a link step by step and words the result as an UpdateOutcome.
 * readDeviceContents lists the steps, asks the link for each step's files by name and moves them
 * into the caller's DeviceContents once none is empty. The reporter follows each step, and a
 * failure or a stop leaves early through one lambda.
 */
#include "update/device_read.h"

#include "update/outside_text.h"

namespace raduvaviri {

std::vector<std::string> configurationNames(UpdaterArguments::Kind kind) {
    if (kind == UpdaterArguments::Kind::Serial) return {std::string(Device_Bank_Name), std::string(Device_Bank2_Name)};
    return {std::string(Device_Bank2_Name)};
}

std::string readAction(UpdateStep step) {
    return step == UpdateStep::ReadFirmware ? "Reading the firmware" : "Reading the configuration";
}

UpdateOutcome readDeviceContents(UpdaterArguments::Kind kind, bool firmware, DeviceLink& link,
                                 UpdateReporter& reporter, DeviceContents& out, const StopRequest& stop) {
    out = {};
    std::vector<UpdateStep> steps;
    if (firmware) steps.push_back(UpdateStep::ReadFirmware);
    steps.push_back(UpdateStep::ReadConfiguration);
    const int count = static_cast<int>(steps.size());
    std::vector<UpdateStep> completed;
    // Only a Cancelled outcome may come without a step: the other branch dereferences it
    // unchecked. The completed steps are copied in, so the caller learns how far the read got.
    const auto ended = [&](UpdaterExit code, std::optional<UpdateStep> step, std::string reason) {
        UpdateOutcome outcome{code, {}, completed, step, std::move(reason)};
        if (code == UpdaterExit::Cancelled) {
            outcome.message = "Cancelled by the user";
            if (step) outcome.message += ": " + readAction(*step) + " broken off";
        } else {
            outcome.message = readAction(*step) + " failed: " + outcome.reason;
        }
        return outcome;
    };
    int number = 0;
    for (const UpdateStep step : steps) {
        // The step has not begun here, so none is named and the message stays "Cancelled by the
        // user".
        if (stop && stop()) return ended(UpdaterExit::Cancelled, std::nullopt, "stopped between steps");
        ++number;
        reporter.stepStarted(number, count, step, readAction(step));
        std::vector<DeviceFile> files;
        if (step == UpdateStep::ReadFirmware) {
            files.push_back({std::string(Device_Firmware_Name), {}});
        } else {
            for (const std::string& name : configurationNames(kind)) files.push_back({name, {}});
        }
        // The sizes are the device's: each file's progress as the link tells it.
        std::uint64_t last = 0;
        const TransferProgress progress = [&](const std::string&, std::uint64_t done, std::uint64_t total) {
            last = done;
            reporter.progress(done, total);
        };
        const LinkResult result = link.receive(step, files, progress);
        // The reason may hold the device's own words.
        if (!result.ok()) return ended(result.code, step, outsideText(result.reason));
        // One empty file fails the whole step, so no partial configuration reaches out; firmware
        // read by an earlier step stays there.
        for (const DeviceFile& file : files) {
            if (file.bytes.empty()) return ended(UpdaterExit::Refused, step, "the device holds no " + file.name);
        }
        // Closes the step at full even when the link knew no total: a last report of 5000 of 0
        // becomes 5000 of 5000.
        reporter.progress(last, last);
        if (step == UpdateStep::ReadFirmware) {
            out.firmware = std::move(files.front());
        } else {
            out.configuration = std::move(files);
        }
        completed.push_back(step);
        reporter.stepDone(number, count, step);
    }
    return {UpdaterExit::Done, "Read complete: " + stepTokens(completed), completed, std::nullopt, {}};
}

}  // namespace raduvaviri
