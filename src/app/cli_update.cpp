/*
 * Checks a batch update's arguments, builds the project's images, reads the files to send and
 * hands the devices to runBatchUpdate. The checks come first, so a wrong argument returns the
 * usage code before anything is built or written. One set of arguments and files is prepared for
 * each transport, and a callback picks the set that fits each target. The collected results then
 * give the table, the optional report and the exit code.
 */
#include "cli_update.h"

#include <iostream>
#include <memory>

#include "image/image_builder.h"
#include "model/atomic_file.h"
#include "model/integer.h"
#include "model/project_layout.h"
#include "platform/device_session.h"
#include "texts/utf8_path.h"
#include "update/batch_report.h"
#include "update/batch_update.h"
#include "update/sha256.h"

namespace raduvaviri {

namespace fs = std::filesystem;

namespace {

enum Exit { Exit_Ok = 0, Exit_Failed = 1, Exit_Usage = 2 };

// A batch shows nothing of a device until it ends: its line then says it all.
class QuietReporter : public UpdateReporter {
public:
    void stepStarted(int, int, UpdateStep, const std::string&) override {}
    void progress(std::uint64_t, std::uint64_t) override {}
    void stepDone(int, int, UpdateStep) override {}
    void finished(const UpdateOutcome&) override {}
};

int usageError(const std::string& message) {
    std::cerr << "raduvaviri-cli: " << message << " (raduvaviri-cli --help tells the arguments)\n";
    return Exit_Usage;
}

// "FW,FR,PW,PR" or some of them, in the order an update takes them.
std::optional<std::vector<UpdateStep>> parseSteps(const std::string& text, std::string& error) {
    std::vector<UpdateStep> steps;
    std::size_t at = 0;
    // The bound is inclusive so that a text ending in a comma still yields its last, empty token.
    // For "FW," the second round starts at 3, which equals the size, and stepFromToken gets "".
    while (at <= text.size()) {
        std::size_t comma = text.find(',', at);
        // The last token runs to the end of the text; at then becomes size + 1, which ends the
        // loop.
        if (comma == std::string::npos) comma = text.size();
        const std::string token = text.substr(at, comma - at);
        const auto step = stepFromToken(token);
        if (!step) {
            error = "\"" + token + "\" is not a step (FW, FR, PW or PR)";
            return std::nullopt;
        }
        // Requiring strictly rising values refuses a repeated step and a reversed order with one
        // test: in "FW,FW" the second equals steps.back().
        if (!steps.empty() && static_cast<int>(*step) <= static_cast<int>(steps.back())) {
            error = "--steps takes each step once, in the order FW, FR, PW, PR";
            return std::nullopt;
        }
        steps.push_back(*step);
        at = comma + 1;
    }
    return steps;
}

// Reading the firmware back counts as well as writing it, so "--steps FR" alone also demands
// --firmware.
bool needsFirmware(const std::vector<UpdateStep>& steps) {
    for (UpdateStep s : steps) {
        if (s == UpdateStep::WriteFirmware || s == UpdateStep::ReadFirmware) return true;
    }
    return false;
}

SentFile sentFile(const DeviceFile& file, const fs::path& path) {
    return {file.name, pathText(path), file.bytes.size(), sha256Hex(file.bytes)};
}

}  // namespace

int updateDevices(const Workspace& ws, const BatchUpdateRequest& request) {
    std::string error;
    std::vector<UpdateTarget> targets;
    if (!collectUpdateTargets(request.targets, targets, error)) return usageError(error);
    // Without --steps, a firmware file selects every step and its absence leaves only the two
    // configuration steps. A given --steps replaces this list entirely.
    std::vector<UpdateStep> steps = request.firmware ? std::vector<UpdateStep>(std::begin(All_Update_Steps),
                                                                               std::end(All_Update_Steps))
                                                     : std::vector<UpdateStep>{UpdateStep::WriteConfiguration,
                                                                               UpdateStep::ReadConfiguration};
    if (request.steps) {
        const auto chosen = parseSteps(*request.steps, error);
        if (!chosen) return usageError(error);
        steps = *chosen;
    }
    if (needsFirmware(steps) && !request.firmware) return usageError("FW and FR need --firmware FILE");
    // 0 means the option was not given and -1 that its text is no number. A typed "--jobs 0" would
    // look like the first case, so the test below also asks whether the option is present. The
    // answer timeout follows the same scheme.
    const int jobs = request.jobs ? integerOr(*request.jobs, -1) : 0;
    if (jobs < 0 || (request.jobs && jobs == 0)) return usageError("--jobs takes a number from 1 up");
    const int answerTimeoutMs = request.answerTimeoutMs ? integerOr(*request.answerTimeoutMs, -1) : 0;
    if (answerTimeoutMs < 0 || (request.answerTimeoutMs && answerTimeoutMs == 0)) {
        return usageError("--answer-timeout-ms takes a number of milliseconds from 1 up");
    }

    // The images the project builds now, as "Update Device" builds them.
    auto builder = std::make_unique<ImageBuilder>();
    if (!buildAndWriteImages(*builder, ws, error)) {
        std::cerr << error << "\n";
        return Exit_Failed;
    }
    // Each form's files, read once for all of its devices; the serial form
    // sends bank.bin beside bank2.bin.
    const fs::path bin = binFolder(ws.Project_Dir);
    // Device and port stay blank here; the update callback fills them in for each target.
    UpdaterArguments serial{UpdaterArguments::Kind::Serial, {}, 0, steps,
                            request.firmware ? fs::absolute(pathFromUtf8(*request.firmware)) : fs::path(), bin,
                            bin / Bank2_Image_Name};
    UpdaterArguments tcp = serial;
    tcp.kind = UpdaterArguments::Kind::Tcp;
    UpdateFiles serialFiles;
    UpdateFiles tcpFiles;
    // The pairs hold pointers so that the loop fills the two variables themselves, not copies.
    // Both forms are read whatever the targets are, so an unreadable file ends the run before a
    // device is contacted.
    for (auto [args, files] : {std::pair{&serial, &serialFiles}, std::pair{&tcp, &tcpFiles}}) {
        const UpdateOutcome read = readUpdateFiles(*args, *files);
        if (read.code != UpdaterExit::Done) {
            std::cerr << "raduvaviri-cli: " << read.message << "\n";
            return Exit_Failed;
        }
    }

    BatchRecord record;
    record.project = pathText(ws.Project_Dir);
    record.steps = steps;
    // The record lists the serial form's files for the whole batch, even when all targets are TCP
    // ones.
    for (const DeviceFile& f : serialFiles.firmware) record.files.push_back(sentFile(f, serial.firmware));
    for (const DeviceFile& f : serialFiles.configuration) record.files.push_back(sentFile(f, bin / f.name));

    DeviceSessionOptions session;
    session.answerTimeoutMs = answerTimeoutMs;
    const DeviceUpdate update = [&](const UpdateTarget& target) {
        const bool isSerial = target.kind == UpdaterArguments::Kind::Serial;
        // A copy for each device: several updates may run at once, and each writes its own device
        // and port into it.
        UpdaterArguments args = isSerial ? serial : tcp;
        args.device = target.device;
        args.port = target.port;
        QuietReporter quiet;
        return runDeviceUpdate(args, isSerial ? serialFiles : tcpFiles, quiet, session);
    };
    const DeviceUpdateFinished finished = [](const DeviceUpdateResult& result) {
        // The flush makes each line appear as its device ends, also when stdout is a pipe.
        std::cout << deviceResultLine(result) << std::endl;
    };
    SteadyClock clock;
    record.devices = runBatchUpdate(targets, jobs, update, finished, clock);
    std::cout << "\n" << batchResultTable(record.devices);

    // The results are already on stdout by now, so a failed report loses only the file, yet the
    // exit code is 1 even if every device succeeded.
    if (request.report && !writeFileAtomically(pathFromUtf8(*request.report), batchReportJson(record), error)) {
        std::cerr << "raduvaviri-cli: the report cannot be written: " << error << "\n";
        return Exit_Failed;
    }
    for (const DeviceUpdateResult& result : record.devices) {
        if (!result.ok()) return Exit_Failed;
    }
    return Exit_Ok;
}

}  // namespace raduvaviri
