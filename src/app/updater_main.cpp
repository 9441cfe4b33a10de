/*
 * Runs one update of a converter over a serial port or TFTP and turns its outcome into the exit
 * code. runUpdater splits the command line, takes the leading options off, parses the rest for the
 * given kind, reads the files to send and contacts the device after all of that has succeeded. One
 * RunLog gathers the text of the run in memory, LoggedReporter adds the steps and the result to
 * it, and close writes it out in one go. The log must therefore outlive the reporter, and finished
 * has to come before close.
 */
#include "updater_main.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/integer.h"
#include "model/product.h"
#include "model/workspace_location.h"
#include "platform/device_session.h"
#include "platform/this_process.h"
#include "program_arguments.h"
#include "texts/utf8_path.h"
#include "update/device_files.h"
#include "update/program_options.h"
#include "update/updater_arguments.h"
#include "update/updater_run.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace raduvaviri {

namespace fs = std::filesystem;

namespace {

// The baud rate is taken from Device_Serial_Baud, so the text follows the constant.
std::string serialUsage() {
    return "Usage: Ser_43916_Update [OPTIONS] DEVICE FW|NO FR|NO PW|NO PR|NO \"FIRMWARE\" \"BIN_FOLDER\"\n"
           "\n"
           "Updates a converter over a serial port (" +
           std::to_string(Device_Serial_Baud) +
           " baud, 8N1, no flow control) with\n"
           "line commands and YMODEM batch transfers. DEVICE is the port (\\\\.\\COM3 on Windows,\n"
           "/dev/ttyUSB0 on Linux); the tokens choose the steps, run in the order FW (write the\n"
           "firmware), FR (read it back and compare), PW (write bank.bin and bank2.bin of\n"
           "BIN_FOLDER), PR (read them back and compare).\n";
}

// Unlike the serial form, the last parameter is a single file, BANK2, and not a folder holding
// both banks.
std::string tcpUsage() {
    return "Usage: TCP_43916_Update [OPTIONS] ADDRESS PORT FW|NO FR|NO PW|NO PR|NO \"FIRMWARE\" \"BANK2\"\n"
           "\n"
           "Updates a converter over TFTP (UDP) at ADDRESS and PORT (" +
           std::to_string(Device_Tftp_Port) +
           " from the configurator).\n"
           "The tokens choose the steps, run in the order FW (write the firmware), FR (read it\n"
           "back and compare), PW (write BANK2, the project's bank2.bin), PR (read it back and\n"
           "compare).\n";
}

// takeOptions tells the options apart by these ids. Its last branch stores the value of whatever
// is not matched before as the retry count, so a new option here needs a branch of its own there
// as well as a row in Updater_Options.
enum UpdaterOption { Option_Answer_Timeout, Option_Retries, Option_Help, Option_Version };

using Value = ProgramOption::Value;
// One table serves both the parsing in takeOptions and the option list in usage, so the two cannot
// drift apart.
const ProgramOption Updater_Options[] = {
    {Option_Answer_Timeout, "--answer-timeout-ms", {}, Value::Joined, "N",
     "how long the device may stay silent (default: 5000 over\n"
     "TFTP, 2000 for a serial command)"},
    {Option_Retries, "--retries", {}, Value::Joined, "N", "attempts at a serial command before giving up (default 3)"},
    {Option_Help, "--help", "-h", Value::None, {}, "show this text"},
    {Option_Version, "--version", {}, Value::None, {}, "show the program's version"},
};

constexpr std::size_t Help_Column = 25;

std::string usage(UpdaterKind kind) {
    return (kind == UpdaterKind::Serial ? serialUsage() : tcpUsage()) +
           "\n"
           "Progress goes to the console (a progress bar on a terminal) and to Update_Status.xml\n"
           "in the folder of the images, which the configurator reads while it waits; every run\n"
           "is appended to the program's log (<program>.log) beside it, or in the per-user\n"
           "workspace folder when the program folder is not a portable one.\n"
           "\n"
           "Options (before the parameter text):\n" +
           optionsUsage(Updater_Options, Help_Column) +
           "\n"
           "Exit status: 0 every step succeeded; 2 bad arguments; 3 a file to send is missing or\n"
           "unreadable, or the folder of the images holds a build that did not finish; 4 the\n"
           "port cannot be opened or the device does not answer; 5 the device refused a command\n"
           "or an image; 6 what the device sent back differs from the local file; 7 cancelled: the\n"
           "configurator asked it to stop (the file " +
           std::string(Update_Stop_File) +
           " in the folder of the images), and it\n"
           "stopped between steps or broke the current transfer off.\n";
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#ifdef _WIN32
    // The two platform functions take their arguments in opposite order: the result comes first
    // here, the time first in gmtime_r.
    gmtime_s(&parts, &now);
#else
    gmtime_r(&now, &parts);
#endif
    // The text takes 23 characters and a terminator for a four-digit year, so 32 bytes leave room
    // to spare.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

// Takes the leading options off the parameters; false with the reason for one it does not know.
bool takeOptions(std::vector<std::string>& params, DeviceSessionOptions& options, bool& help, bool& version, std::string& error) {
    // The index outlives the loop because it marks the first parameter that is not an accepted
    // option. Scanning ends at the first text without a leading dash, so options placed after the
    // device or address are left to the argument parsers. A lone "-" also ends it and counts as a
    // parameter.
    std::size_t i = 0;
    for (; i < params.size() && params[i].rfind("-", 0) == 0 && params[i].size() > 1; ++i) {
        const auto match = findOption(Updater_Options, params[i]);
        if (!match) break;
        // Without a joined value this is 0, and with one that is not a number it is -1. Both fail
        // the test for a positive value below, so a retry count of 3 is accepted while 0 or "abc"
        // stops the loop at that option.
        const int value = match->joinedValue ? integerOr(*match->joinedValue, -1) : 0;
        if (match->option->id == Option_Help) {
            help = true;
        } else if (match->option->id == Option_Version) {
            version = true;
        } else if (value <= 0) {
            break;
        } else if (match->option->id == Option_Answer_Timeout) {
            options.answerTimeoutMs = value;
        } else {
            options.retries = value;
        }
    }
    // Whatever stopped the loop is refused here if it starts with two dashes, which covers unknown
    // names and known options with a bad value alike. An unknown text with a single dash passes
    // and stays the first parameter for the argument parsers to judge. On failure the parameters
    // are not shortened.
    if (i < params.size() && params[i].rfind("--", 0) == 0) {
        error = "unknown option \"" + params[i] + "\"";
        return false;
    }
    params.erase(params.begin(), params.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

// One run's entry in the program's log: what it received and how it ended.
class RunLog {
public:
    // Only fills the buffer; the file is not touched before close. A run that returns without
    // calling close leaves no entry.
    RunLog(const fs::path& file, const std::string& name, const std::vector<std::string>& arguments) : file_(file) {
        text_ << "---- " << name << " " << timestamp() << "\n";
        text_ << "argc: " << arguments.size() << "\n";
#ifdef _WIN32
        // The parameter text as it arrived, before any splitting.
        text_ << "command line: " << pathText(fs::path(GetCommandLineW())) << "\n";
#endif
        for (std::size_t i = 0; i < arguments.size(); ++i) text_ << "argv[" << i << "]: " << arguments[i] << "\n";
    }
    void line(const std::string& text) { text_ << text << "\n"; }
    void close(int exitCode) {
        text_ << "exit: " << exitCode << "\n";
        std::error_code ec;
        // The error code is not examined: if the folder could not be made, opening the file fails
        // and the message below reports it.
        fs::create_directories(file_.parent_path(), ec);
        // Append mode keeps the entries of earlier runs, and binary mode keeps the line ends as
        // plain "\n" on Windows too.
        std::ofstream out(file_, std::ios::binary | std::ios::app);
        out << text_.str();
        // Closing flushes the buffer, so the check that follows also catches a write that fails
        // late, as on a full disk. A failed log is reported but does not change the exit code.
        out.close();
        if (!out) std::fprintf(stderr, "cannot write the log \"%s\"\n", pathText(file_).c_str());
    }

private:
    fs::path file_;
    std::ostringstream text_;
};

// The console and status reporter that also notes each step in the log.
class LoggedReporter : public ConsoleStatusReporter {
public:
    // Keeps a reference to the log and does not own it, so the log has to be created before the
    // reporter and destroyed after it.
    LoggedReporter(std::string program, fs::path bin, RunLog& log)
        : ConsoleStatusReporter(std::move(program), currentProcessId(), std::move(bin), stdout, standardOutputIsTerminal()), log_(log) {}
    void stepStarted(int number, int count, UpdateStep step, const std::string& action) override {
        // Gives lines such as "step 2/4: " followed by the action, noted before the base class
        // does its own reporting.
        log_.line("step " + std::to_string(number) + "/" + std::to_string(count) + ": " + action);
        ConsoleStatusReporter::stepStarted(number, count, step, action);
    }
    void finished(const UpdateOutcome& outcome) override {
        log_.line("result: " + outcome.message);
        ConsoleStatusReporter::finished(outcome);
    }

private:
    RunLog& log_;
};

}  // namespace

int runUpdater(UpdaterKind kind, int argc, char** argv) {
    const std::vector<std::string> arguments = programArguments(argc, argv);
    // An empty argument list is possible, so a fixed name stands in for the program's path and
    // front is not called on an empty vector.
    const fs::path executable = executablePath(arguments.empty() ? std::string_view("updater") : arguments.front());
    // The log's name and the prefix of the error messages follow the file name of the executable,
    // so a renamed copy logs under its own name.
    const std::string name = pathText(executable.stem());
    // Beside the program in a portable program folder; an installed program's
    // folder is not the user's to write, so its log goes to the per-user workspace.
    RunLog log(workspaceFolders(executable.parent_path()).workspaceDir / (name + ".log"), name, arguments);

#ifdef _WIN32
    // The C runtime would read the closing \" of the serial text's bin folder as
    // an escaped quote: the raw command line is split as the configurator built it.
    std::vector<std::string> params = splitParameterText(parameterTextOf(pathText(fs::path(GetCommandLineW()))));
#else
    // Skips the program's own name, but only if there is one; with no arguments, begin plus 1
    // would lie past the end.
    std::vector<std::string> params(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
#endif

    DeviceSessionOptions options;
    bool help = false;
    bool version = false;
    std::string error;
    const std::string usageText = usage(kind);
    // Options come off first because the parsers below take what is left as the parameters. Help
    // and version are answered before that parsing, so they work without a device or files being
    // named.
    if (!takeOptions(params, options, help, version, error)) {
        std::fprintf(stderr, "%s: %s\n\n%s", name.c_str(), error.c_str(), usageText.c_str());
        log.line("error: " + error);
        log.close(exitCodeOf(UpdaterExit::Bad_Arguments));
        return exitCodeOf(UpdaterExit::Bad_Arguments);
    }
    // Neither writes the log: a question about the program is not a run.
    if (help) {
        std::printf("%s", usageText.c_str());
        return 0;
    }
    if (version) {
        std::printf("%s", versionLine(name).c_str());
        return 0;
    }
    const auto parsed =
        kind == UpdaterKind::Serial ? parseSerialArguments(params, error) : parseTcpArguments(params, error);
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\n\n%s", name.c_str(), error.c_str(), usageText.c_str());
        log.line("error: " + error);
        log.close(exitCodeOf(UpdaterExit::Bad_Arguments));
        return exitCodeOf(UpdaterExit::Bad_Arguments);
    }

    // The reporter needs the image folder, which is known only after successful parsing. Bad
    // arguments are therefore reported on standard error and in the log alone, while each later
    // failure also goes through the reporter.
    LoggedReporter reporter(name, parsed->binFolder, log);
    reporter.publish();
    // The configurator's request to stop, looked for between the steps and
    // while a file moves.
    SteadyClock clock;
    // Gets the same process id as the reporter. It refers to the clock declared just above, so
    // keep that order.
    UpdateStopWatch stopWatch(parsed->binFolder, currentProcessId(), clock);
    const StopRequest stop = stopWatch.request();
    UpdateFiles files;
    UpdateOutcome outcome = readUpdateFiles(*parsed, files);
    // The device is contacted only if the files were read. Otherwise the outcome of the reading,
    // with its own code and message, becomes the outcome of the run.
    if (outcome.code == UpdaterExit::Done) {
        options.stop = stop;
        outcome = runDeviceUpdate(*parsed, files, reporter, options);
    }
    // Adds the "result:" line to the log's buffer, so it must run before close writes that buffer
    // to the file.
    reporter.finished(outcome);
    log.close(exitCodeOf(outcome.code));
    return exitCodeOf(outcome.code);
}

}  // namespace raduvaviri
