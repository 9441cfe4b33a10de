#include "update/updater_run.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "model/file_set.h"
#include "model/project_layout.h"
#include "texts/utf8_path.h"
#include "update/outside_text.h"

namespace raduvaviri {

namespace fs = std::filesystem;

namespace {

// The reason is the end of a sentence that the caller begins with the quoted path. An empty
// regular file counts as read, with no bytes; readUpdateFiles refuses that case for the firmware
// itself.
bool readWhole(const fs::path& path, std::vector<std::uint8_t>& bytes, std::string& reason) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        reason = "does not exist";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        reason = "is not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot be read";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        reason = "cannot be read";
        return false;
    }
    return true;
}

// Called with the write and the read step of the same content, since a read-back needs the local
// file as well, to compare with.
bool needs(const UpdaterArguments& args, UpdateStep a, UpdateStep b) {
    return std::find(args.steps.begin(), args.steps.end(), a) != args.steps.end() ||
           std::find(args.steps.begin(), args.steps.end(), b) != args.steps.end();
}

// The first differing byte, as a sentence.
std::string difference(const DeviceFile& local, const std::vector<std::uint8_t>& back) {
    const std::size_t common = std::min(local.bytes.size(), back.size());
    std::size_t i = 0;
    while (i < common && local.bytes[i] == back[i]) ++i;
    if (i < common) return local.name + " read back differs at byte " + std::to_string(i);
    return local.name + " read back has " + std::to_string(back.size()) + " bytes, the local file " +
           std::to_string(local.bytes.size());
}

// A file the steps need is missing or unreadable: the run fails before any step.
UpdateOutcome fileProblem(std::string message) {
    return {UpdaterExit::File_Problem, message, {}, std::nullopt, message};
}

}  // namespace

std::string stepAction(UpdateStep step) {
    switch (step) {
    case UpdateStep::WriteFirmware: return "Writing the firmware";
    case UpdateStep::ReadFirmware: return "Reading back the firmware";
    case UpdateStep::WriteConfiguration: return "Writing the configuration";
    case UpdateStep::ReadConfiguration: return "Reading back the configuration";
    }
    return {};
}

UpdateOutcome readUpdateFiles(const UpdaterArguments& args, UpdateFiles& files) {
    files = {};
    std::error_code ec;
    if (fs::exists(commitJournalPath(args.binFolder), ec)) {
        return fileProblem("The images in \"" + pathText(args.binFolder) +
                                               "\" come from a build that did not finish; build them again");
    }
    std::string reason;
    if (needs(args, UpdateStep::WriteFirmware, UpdateStep::ReadFirmware)) {
        DeviceFile firmware{std::string(Device_Firmware_Name), {}};
        if (!readWhole(args.firmware, firmware.bytes, reason)) {
            return fileProblem("The firmware file \"" + pathText(args.firmware) + "\" " + reason);
        }
        if (firmware.bytes.empty()) {
            return fileProblem("The firmware file \"" + pathText(args.firmware) + "\" is empty");
        }
        files.firmware.push_back(std::move(firmware));
    }
    if (needs(args, UpdateStep::WriteConfiguration, UpdateStep::ReadConfiguration)) {
        std::vector<std::pair<std::string, fs::path>> images;
        if (args.kind == UpdaterArguments::Kind::Serial) images.emplace_back(Device_Bank_Name, args.binFolder / Bank_Image_Name);
        images.emplace_back(Device_Bank2_Name, args.bank2);
        for (const auto& [name, path] : images) {
            DeviceFile image{name, {}};
            if (!readWhole(path, image.bytes, reason)) {
                return fileProblem("The image \"" + pathText(path) + "\" " + reason);
            }
            files.configuration.push_back(std::move(image));
        }
    }
    return {};
}

UpdateOutcome runUpdateSteps(const UpdaterArguments& args, const UpdateFiles& files, DeviceLink& link,
                             UpdateReporter& reporter, const StopRequest& stop) {
    const int count = static_cast<int>(args.steps.size());
    int number = 0;
    std::vector<UpdateStep> completed;
    const auto ended = [&](UpdaterExit code, std::optional<UpdateStep> step, std::string reason) {
        UpdateOutcome outcome{code, {}, completed, step, std::move(reason)};
        if (code == UpdaterExit::Cancelled) {
            outcome.message = "Cancelled by the user";
            if (step) outcome.message += ": " + stepAction(*step) + " broken off";
            outcome.message += completed.empty() ? "; no step had completed" : "; completed: " + stepTokens(completed);
        } else {
            outcome.message = stepAction(*step) + " failed: " + outcome.reason;
        }
        return outcome;
    };
    for (const UpdateStep step : args.steps) {
        if (stop && stop()) return ended(UpdaterExit::Cancelled, std::nullopt, "stopped between steps");
        ++number;
        reporter.stepStarted(number, count, step, stepAction(step));
        const bool firmware = step == UpdateStep::WriteFirmware || step == UpdateStep::ReadFirmware;
        const std::vector<DeviceFile>& local = firmware ? files.firmware : files.configuration;
        // Progress over the step's files together.
        std::uint64_t stepTotal = 0;
        for (const auto& f : local) stepTotal += f.bytes.size();
        std::uint64_t before = 0;
        std::string current;
        const TransferProgress progress = [&](const std::string& name, std::uint64_t done, std::uint64_t) {
            if (name != current) {
                // A new file: the ones before it are done.
                before = 0;
                for (const auto& f : local) {
                    if (f.name == name) break;
                    before += f.bytes.size();
                }
                current = name;
            }
            reporter.progress(std::min(before + done, stepTotal), stepTotal);
        };
        const bool write = step == UpdateStep::WriteFirmware || step == UpdateStep::WriteConfiguration;
        LinkResult result;
        if (write) {
            result = link.send(step, local, progress);
        } else {
            std::vector<DeviceFile> back;
            for (const auto& f : local) back.push_back({f.name, {}});
            result = link.receive(step, back, progress);
            if (result.ok()) {
                for (std::size_t i = 0; i < local.size(); ++i) {
                    if (back[i].bytes != local[i].bytes)
                        return ended(UpdaterExit::Readback_Differs, step, difference(local[i], back[i].bytes));
                }
            }
        }
        // The reason may hold the device's own words.
        if (!result.ok()) return ended(result.code, step, outsideText(result.reason));
        reporter.progress(stepTotal, stepTotal);
        completed.push_back(step);
        reporter.stepDone(number, count, step);
    }
    return {UpdaterExit::Done, "Update complete: " + stepTokens(completed), completed, std::nullopt, {}};
}

ConsoleStatusReporter::ConsoleStatusReporter(std::string program, std::int64_t processId, fs::path binFolder,
                                             std::FILE* out, bool terminal, std::chrono::milliseconds interval,
                                             Clock* clock)
    : binFolder_(std::move(binFolder)),
      out_(out),
      terminal_(terminal),
      interval_(interval),
      clock_(clock ? *clock : steady_) {
    status_.program = std::move(program);
    status_.processId = processId;
    status_.message = "Starting";
}

void ConsoleStatusReporter::publish() {
    std::string error;
    if (!writeUpdateStatus(binFolder_, status_, error) && !statusWarned_) {
        statusWarned_ = true;
        std::fprintf(stderr, "%s: the status document cannot be written: %s\n", status_.program.c_str(), error.c_str());
    }
    lastPublishedMs_ = clock_.milliseconds();
}

// The bar is redrawn with a carriage return and has no line break of its own, so anything printed
// next would land on its line. Calling this with no bar shown does nothing.
void ConsoleStatusReporter::endBar() {
    if (barShown_) {
        std::fputc('\n', out_);
        barShown_ = false;
    }
}

void ConsoleStatusReporter::stepStarted(int number, int count, UpdateStep step, const std::string& action) {
    endBar();
    status_.step = std::string(stepToken(step));
    status_.stepNumber = number;
    status_.stepCount = count;
    status_.done = 0;
    status_.total = 0;
    status_.message = action;
    // No real percentage is -1, so the first progress call of the step draws the bar even at 0 %.
    lastPercent_ = -1;
    std::fprintf(out_, "[%d/%d] %s ...\n", number, count, action.c_str());
    std::fflush(out_);
    publish();
}

void ConsoleStatusReporter::progress(std::uint64_t done, std::uint64_t total) {
    status_.done = done;
    status_.total = total;
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
    if (terminal_ && percent != lastPercent_) {
        constexpr int Width = 40;
        const int filled = percent * Width / 100;
        std::fprintf(out_, "\r  [%s%s] %3d%%  %llu/%llu bytes", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(Width - filled), '.').c_str(), percent,
                     static_cast<unsigned long long>(done), static_cast<unsigned long long>(total));
        std::fflush(out_);
        barShown_ = true;
    }
    // Each whole percent is published as well as each interval: when the
    // device stops answering part way, the document shows where it stopped,
    // not the last report an interval happened to let through.
    const bool newPercent = percent != lastPercent_;
    lastPercent_ = percent;
    if (newPercent || clock_.milliseconds() - lastPublishedMs_ >= interval_.count()) publish();
}

void ConsoleStatusReporter::stepDone(int number, int count, UpdateStep step) {
    endBar();
    status_.completed.push_back(step);
    std::fprintf(out_, "[%d/%d] %s: done (%llu bytes)\n", number, count, std::string(stepToken(step)).c_str(),
                 static_cast<unsigned long long>(status_.total));
    std::fflush(out_);
    // No document of its own: the next step's start or the end follows at once
    // and replaces it, and each replacement costs two syncs of the disk.
}

void ConsoleStatusReporter::finished(const UpdateOutcome& outcome) {
    endBar();
    status_.state = outcome.code == UpdaterExit::Done ? UpdateState::Succeeded : UpdateState::Failed;
    status_.exitCode = exitCodeOf(outcome.code);
    status_.message = outcome.message;
    status_.completed = outcome.completed;
    status_.failedStep = outcome.failedStep ? std::string(stepToken(*outcome.failedStep)) : std::string();
    status_.reason = outcome.reason;
    status_.cancelled = outcome.code == UpdaterExit::Cancelled;
    std::fprintf(out_, "%s: %s (exit code %d, %s)\n", status_.program.c_str(), outcome.message.c_str(),
                 exitCodeOf(outcome.code), std::string(updaterExitName(exitCodeOf(outcome.code))).c_str());
    std::fflush(out_);
    publish();
}

}  // namespace raduvaviri
