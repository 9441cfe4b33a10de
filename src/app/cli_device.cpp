/*
 * Carries out two commands on a connected device: one reads its images into a folder and turns
 * them into a project, the other compares them with the images of an existing project. Both first
 * turn the command line into a session target, then run readDeviceContents inside
 * runDeviceSession, and sort the returned files into bank2 and an optional bank. Folders and
 * arguments are checked before the device is contacted, so a mistake there costs no transfer.
 * Results leave as an exit code, with refusals and their reasons on stderr.
 */
#include "cli_device.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "image/comparison_report.h"
#include "image/image_comparison.h"
#include "image/image_project_writer.h"
#include "image/image_source.h"
#include "model/atomic_file.h"
#include "model/project_layout.h"
#include "platform/device_session.h"
#include "platform/this_process.h"
#include "texts/text_table.h"
#include "texts/utf8_path.h"
#include "update/device_read.h"
#include "update/update_stop.h"
#include "update/update_targets.h"
#include "update/updater_outcome.h"

namespace raduvaviri {

namespace fs = std::filesystem;

namespace {

// Must stay a view of a whole literal: finished() passes its data() to a %s, which needs the
// terminating zero.
constexpr std::string_view Program_Name = "raduvaviri-cli";
// The read itself succeeded and the images are on disk, but no project could be made of them.
constexpr int Exit_Not_A_Build = 1;
constexpr int Exit_Differs = 1;

int usageProblem(const std::string& message) {
    std::cerr << Program_Name << ": " << message << "\n";
    return exitCodeOf(UpdaterExit::Bad_Arguments);
}

// The device of the command line; false with the reason.
bool deviceTarget(const CliDeviceOptions& options, DeviceSessionTarget& target, std::string& error) {
    // Equal has_value() results mean that both options were given or neither, and both cases are
    // refused; past this point exactly one is set.
    if (options.tcp.has_value() == options.serial.has_value()) {
        error = "give the device with --tcp ADDRESS[:PORT] or --serial PORT";
        return false;
    }
    target.answerTimeoutMs = options.answerTimeoutMs;
    target.retries = options.retries;
    if (options.serial) {
        target.kind = UpdaterArguments::Kind::Serial;
        target.device = *options.serial;
        if (target.device.empty()) {
            error = "--serial takes a PORT";
            return false;
        }
        return true;
    }
    target.kind = UpdaterArguments::Kind::Tcp;
    const std::string& text = *options.tcp;
    // Used only to quote the faulty part in a message. Without a colon, find gives npos, so
    // substr(0, npos) quotes the whole text as the address.
    const auto colon = text.find(':');
    const AddressAndPort parts = splitAddressAndPort(text);
    if (!parts.address) {
        error = "\"" + text.substr(0, colon) + "\" is not an IPv4 address";
        return false;
    }
    if (!parts.port) {
        error = "\"" + text.substr(colon + 1) + "\" is not a UDP port";
        return false;
    }
    target.device = *parts.address;
    target.port = *parts.port;
    return true;
}

// The progress of a read that leaves no status document: a line per step.
class ConsoleReadReporter : public UpdateReporter {
public:
    void stepStarted(int number, int count, UpdateStep, const std::string& action) override {
        std::fprintf(stderr, "[%d/%d] %s ...\n", number, count, action.c_str());
    }
    // Byte counts are dropped, which keeps the output to lines for whole steps.
    void progress(std::uint64_t, std::uint64_t) override {}
    void stepDone(int number, int count, UpdateStep step) override {
        // stepToken's result is copied into a std::string because %s needs a terminated text; the
        // temporary lives until fprintf returns.
        std::fprintf(stderr, "[%d/%d] %s: done\n", number, count, std::string(stepToken(step)).c_str());
    }
    void finished(const UpdateOutcome& outcome) override {
        // Success prints nothing here, since the comparison that follows is the answer.
        if (outcome.code != UpdaterExit::Done) {
            std::fprintf(stderr, "%s: %s (exit code %d, %s)\n", Program_Name.data(), outcome.message.c_str(),
                         exitCodeOf(outcome.code), std::string(updaterExitName(exitCodeOf(outcome.code))).c_str());
        }
    }
};

std::string bytesOf(const DeviceFile& file) { return std::string(file.bytes.begin(), file.bytes.end()); }

// bank2.bin, and bank.bin when the form reads it, of what came back.
struct DeviceImages {
    std::string bank2;
    // Empty when no such file came back, which callers pass on as a null pointer, distinct from a
    // bank.bin of zero bytes.
    std::optional<std::string> bank;
};

DeviceImages imagesOf(const DeviceContents& contents) {
    DeviceImages images;
    for (const DeviceFile& file : contents.configuration) {
        // Whatever isn't named as bank2 is taken as bank, so contents.configuration must hold no
        // other kind of file.
        if (file.name == Device_Bank2_Name) {
            images.bank2 = bytesOf(file);
        } else {
            images.bank = bytesOf(file);
        }
    }
    return images;
}

}  // namespace

// Writes the images first and decodes them afterwards, so a read whose images give no project
// still leaves its files in the bin folder.
int readDevice(const CliDeviceOptions& options, const std::string& outDir) {
    DeviceSessionTarget target;
    std::string error;
    if (!deviceTarget(options, target, error)) return usageProblem(error);
    std::error_code ec;
    const fs::path folder = fs::absolute(pathFromUtf8(outDir), ec);
    if (ec) return usageProblem("\"" + outDir + "\" is not a folder name");
    // Checked before any folder is created or the device is contacted, so an existing project is
    // neither overwritten nor mixed with the read.
    if (holdsProjectDocuments(folder)) {
        std::cerr << Program_Name << ": \"" << pathText(folder) << "\" holds a project already; name a new folder\n";
        return exitCodeOf(UpdaterExit::File_Problem);
    }
    const fs::path bin = binFolder(folder);
    fs::create_directories(bin, ec);
    // The folder's existence decides, not the error of create_directories, so a bin folder that is
    // already there is accepted.
    if (!fs::is_directory(bin, ec)) {
        std::cerr << Program_Name << ": the folder \"" << pathText(bin) << "\" cannot be made\n";
        return exitCodeOf(UpdaterExit::File_Problem);
    }

    const std::int64_t pid = currentProcessId();
    ConsoleStatusReporter reporter(std::string(Program_Name), pid, bin, stdout, standardOutputIsTerminal());
    reporter.publish();
    SteadyClock clock;
    UpdateStopWatch stopWatch(bin, pid, clock);
    // The same request goes to the session and to the read inside it, so either can act on a stop.
    const StopRequest stop = stopWatch.request();
    DeviceContents contents;
    UpdateOutcome outcome = runDeviceSession(target, stop, [&](DeviceLink& link) {
        return readDeviceContents(target.kind, options.firmware, link, reporter, contents, stop);
    });
    int exitCode = exitCodeOf(outcome.code);
    if (outcome.code == UpdaterExit::Done) {
        const DeviceImages images = imagesOf(contents);
        bool written = writeImageFiles(bin, images.bank2, images.bank, error);
        if (written && contents.firmware) {
            written = writeFileAtomically(bin / Device_Firmware_Name, bytesOf(*contents.firmware), error);
        }
        ProjectFromImages project;
        std::string refusal;
        const std::string_view bankView = images.bank ? std::string_view(*images.bank) : std::string_view();
        // A failed write skips decoding and leaves decoded false too, which is why the branches
        // below test written before decoded.
        const bool decoded = written && decodeProject(images.bank2, Bank2_Image_Name, images.bank ? &bankView : nullptr,
                                                      Bank_Image_Name, TextTable(), project, refusal);
        if (decoded) written = writeProjectDocuments(folder, project, error);
        if (!written) {
            // The new outcome is built in full before it is assigned, so outcome.completed still
            // carries the steps the device read finished.
            outcome = {UpdaterExit::File_Problem, "The read could not be kept: " + error, outcome.completed,
                       std::nullopt, error};
            exitCode = exitCodeOf(outcome.code);
        } else if (!decoded) {
            outcome.message += "; the images are no build's images, so no project was made: " + refusal;
            // Only the exit code changes: outcome.code stays Done, so the reporter shows a
            // finished read while the process returns 1.
            exitCode = Exit_Not_A_Build;
        } else {
            outcome.message += "; project written to " + pathText(folder);
            for (const std::string& note : project.notes) std::cout << "note: " << note << "\n";
        }
    }
    // Comes after the files are written, so that the final message covers them as well as the
    // transfer.
    reporter.finished(outcome);
    return exitCode;
}

int verifyDevice(const CliDeviceOptions& options, const std::string& projectDir, bool json) {
    DeviceSessionTarget target;
    std::string error;
    if (!deviceTarget(options, target, error)) return usageProblem(error);
    // Refused rather than ignored, so nobody takes a match for a check of the firmware.
    if (options.firmware) return usageProblem("verify compares the configuration only: --firmware is read's");
    auto built = std::make_unique<ImageProject>();
    ImageSource source;
    const fs::path folder = pathFromUtf8(projectDir);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return usageProblem("the project folder \"" + projectDir + "\" does not exist");
    const bool loaded = loadImageSource(folder, *built, source, error);
    // Printed before the load result is tested, so recoveries are reported even when loading then
    // fails.
    for (const std::string& report : source.recoveries) std::cerr << Program_Name << ": " << report << "\n";
    if (!loaded) return usageProblem(error);

    ConsoleReadReporter reporter;
    DeviceContents contents;
    // The empty stop request means this read has no stop watch, unlike readDevice, and nothing is
    // written to the project's bin folder for it.
    const UpdateOutcome outcome = runDeviceSession(target, {}, [&](DeviceLink& link) {
        return readDeviceContents(target.kind, false, link, reporter, contents, {});
    });
    reporter.finished(outcome);
    if (outcome.code != UpdaterExit::Done) return exitCodeOf(outcome.code);

    const DeviceImages images = imagesOf(contents);
    auto device = std::make_unique<ImageProject>();
    const std::string_view bankView = images.bank ? std::string_view(*images.bank) : std::string_view();
    // Images that can't be read as a project count as a difference, not as a failure: the device
    // answered, and what it holds can't equal the built images.
    if (!readImageProject(images.bank2, "the device's bank2.bin", images.bank ? &bankView : nullptr,
                          "the device's bank.bin", *device, error)) {
        std::cout << "The device holds images that no build gives: " << error << "\n";
        return Exit_Differs;
    }
    const ImageComparison comparison = compareImageProjects(*built, *device);
    const TextTable texts;
    // Left out for JSON, where a leading line of plain text would make the output unparsable.
    if (!json) std::cout << "A: the project " << pathText(folder) << "; B: the device\n";
    std::cout << (json ? comparisonJson(comparison, texts) : comparisonText(comparison, texts));
    return comparison.sameImages ? 0 : Exit_Differs;
}

}  // namespace raduvaviri
