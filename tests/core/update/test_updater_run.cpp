/*
 * Covers the updater's side of a run, from its parameter text to its last status document. Texts
 * are split and parsed into arguments, the files for the chosen steps are read, and runUpdateSteps
 * passes them through a device link while a reporter is told of each step. MemoryLink stands in
 * for the device and UpdateSteps supplies a folder with small images, so no hardware is needed.
 * Files must be read before the steps run, and the reporter's finished call comes last because it
 * writes the final state. Other tests cover the status document, the stop request file and the
 * cleaning of text from outside.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "model/file_io.h"
#include "model/file_set.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_folder.h"
#include "update/outside_text.h"
#include "update/update_status.h"
#include "update/updater_arguments.h"
#include "update/updater_command_line.h"
#include "update/update_stop.h"
#include "update/updater_run.h"

using namespace raduvaviri;
namespace fs = std::filesystem;

namespace {

// ---- parameter texts -------------------------------------------------------

TEST(ParameterText, SplitsAsTheConfiguratorBuildsIt) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
    };
    // A backslash is an ordinary character to this split, even before a quote: bin\" ends the
    // argument and keeps its backslash. Usual Windows rules would take \" as a literal quote and
    // run on. Blanks outside quotes separate, several count as one, and "" gives an empty
    // argument.
    const Case cases[] = {
        // The serial text ends with a backslash before the closing quote.
        {R"(\\.\COM3 FW FR PW PR "C:\Conf\MASTER\sim43916.sim" "C:\Conf\PROJECTS\Plant_A\bin\")",
         {R"(\\.\COM3)", "FW", "FR", "PW", "PR", R"(C:\Conf\MASTER\sim43916.sim)", R"(C:\Conf\PROJECTS\Plant_A\bin\)"}},
        {R"(192.168.002.205 2007 FW NO NO NO "C:\My Conf\MASTER\sim43916K.sim" "C:\My Conf\PROJECTS\P A\bin\bank2.bin")",
         {"192.168.002.205", "2007", "FW", "NO", "NO", "NO", R"(C:\My Conf\MASTER\sim43916K.sim)",
          R"(C:\My Conf\PROJECTS\P A\bin\bank2.bin)"}},
        // No port found: the device prefix is followed by the blank at once.
        {R"(\\.\ NO NO PW NO "a" "b\")", {R"(\\.\)", "NO", "NO", "PW", "NO", "a", R"(b\)"}},
        {"  a   \"\"  b ", {"a", "", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitParameterText(c.text), c.args) << c.text;
}

TEST(ParameterText, CommandLineLosesOnlyTheProgramName) {
    // A quoted program name ends at its closing quote, so the blank in "Program Files" does not
    // cut it short.
    EXPECT_EQ(parameterTextOf(R"("C:\Program Files\Conf\Ser_43916_Update.exe" \\.\COM3 FW)"), R"(\\.\COM3 FW)");
    // Without quotes the name ends at the first blank, and further blanks before the parameters
    // are dropped as well.
    EXPECT_EQ(parameterTextOf(R"(C:\Conf\TCP_43916_Update.exe  1.2.3.4 2007)"), "1.2.3.4 2007");
    EXPECT_EQ(parameterTextOf("Ser_43916_Update.exe"), "");
}

// The parameter texts the configurator builds parse back into what it meant.
TEST(UpdaterArguments, ConfiguratorTextsParse) {
    // The native style is used because the expected values go through fs::path, which splits at
    // the platform's own separators.
    const UpdaterTextStyle& style = nativeUpdaterStyle();
    const std::string sep(1, style.separator);
    // The blank in "Plant A" makes the parse depend on the quotes around the path.
    const std::string master = "conf" + sep + "MASTER", project = "conf" + sep + "PROJECTS" + sep + "Plant A";
    std::string error;

    // Item 0 with read-back chooses all four steps, and they must come out in the order in which
    // they will run.
    const auto serial = parseSerialArguments(
        splitParameterText(serialParameterText("ttyUSB0", 0, true, master, project, style)), error);
    ASSERT_TRUE(serial) << error;
    EXPECT_EQ(serial->device, std::string(style.devicePrefix) + "ttyUSB0");
    EXPECT_EQ(serial->steps, (std::vector<UpdateStep>{UpdateStep::WriteFirmware, UpdateStep::ReadFirmware,
                                                      UpdateStep::WriteConfiguration, UpdateStep::ReadConfiguration}));
    EXPECT_EQ(serial->firmware, fs::path(master + sep + "sim43916.sim"));
    // The serial text ends with the bin folder only; parsing adds the file name bank2.bin to it.
    EXPECT_EQ(serial->bank2, fs::path(project + sep + "bin" + sep) / "bank2.bin");

    // Item 2 without read-back gives NO NO PW NO. The places holding NO leave no entry, so a
    // single step remains.
    const auto tcp = parseTcpArguments(
        splitParameterText(tcpParameterText("127.000.0.1", 2, false, master, project, style)), error);
    ASSERT_TRUE(tcp) << error;
    // Leading zeros pass through parsing unchanged.
    EXPECT_EQ(tcp->device, "127.000.0.1");
    EXPECT_EQ(tcp->port, 2007);
    EXPECT_EQ(tcp->steps, std::vector<UpdateStep>{UpdateStep::WriteConfiguration});
    EXPECT_EQ(tcp->bank2, fs::path(project + sep + "bin" + sep + "bank2.bin"));
    // TCP names the file rather than the folder, so the bin folder is taken from the path of
    // bank2.bin.
    EXPECT_EQ(tcp->binFolder, fs::path(project + sep + "bin"));
}

TEST(UpdaterArguments, RefusalsNameTheFault) {
    const std::string dev = std::string(nativeUpdaterStyle().devicePrefix) + "X";
    struct Case {
        // Chooses the parser, since serial and TCP texts differ in the number and the meaning of
        // their arguments.
        bool serial;
        std::vector<std::string> args;
        const char* says;
    };
    // Each row has one fault, so the message found belongs to it. Tokens are checked by place: FR
    // is a token, but not for place 1. 256 is too large for a part of the address and 70000 lies
    // above the highest port, 65535. The row of only three arguments is what a text without a
    // selected operation splits into.
    const Case cases[] = {
        {true, {dev, "f", "b"}, "no operation tokens"},
        {true, {"COM3", "FW", "NO", "NO", "NO", "f", "b"}, "is not a serial device"},
        {true, {dev, "FR", "NO", "NO", "NO", "f", "b"}, "operation token 1 is \"FR\""},
        {true, {dev, "NO", "NO", "NO", "NO", "f", "b"}, "choose no step"},
        {true, {dev, "FW", "NO", "NO", "NO", "f", ""}, "bin folder is empty"},
        {false, {"1.2.3.4", "2007", "FW", "NO", "NO", "NO", "f"}, "expected 8 arguments"},
        {false, {"1.2.3.256", "2007", "FW", "NO", "NO", "NO", "f", "b"}, "is not an IPv4 address"},
        {false, {"1.2.3.4", "70000", "FW", "NO", "NO", "NO", "f", "b"}, "is not a port number"},
        {false, {"1.2.3.4", "20x7", "FW", "NO", "NO", "NO", "f", "b"}, "is not a port number"},
        {false, {"1.2.3.4", "2007", "FW", "NO", "PR", "NO", "f", "b"}, "operation token 3 is \"PR\""},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto parsed = c.serial ? parseSerialArguments(c.args, error) : parseTcpArguments(c.args, error);
        EXPECT_FALSE(parsed) << c.says;
        // Only a fragment is looked for, which leaves the rest of the wording free to change.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// ---- the status document ---------------------------------------------------

TEST(UpdateStatusDocument, RoundTripsAndRejectsOtherText) {
    test::TempFolder dir("status");
    UpdateStatus s;
    s.program = "TCP_43916_Update";
    s.processId = 4242;
    s.state = UpdateState::Failed;
    s.step = "PW";
    s.stepNumber = 3;
    s.stepCount = 4;
    s.done = 1024;
    s.total = 3072;
    s.exitCode = 5;
    // Quotes, angle brackets, an ampersand and a two-byte character have to be escaped on writing
    // and restored on reading, or the comparison below fails.
    s.message = "Writing the configuration failed: bank2.bin: \"General_Sum\" <bad> & wrong \xc3\xa9";
    s.completed = {UpdateStep::WriteFirmware, UpdateStep::ReadFirmware};
    s.failedStep = "PW";
    s.reason = "bank2.bin: \"General_Sum\" <bad> & wrong \xc3\xa9";
    std::string error;
    ASSERT_TRUE(writeUpdateStatus(dir.path(), s, error)) << error;
    // Comparing the optional itself also fails when nothing could be read.
    EXPECT_EQ(readUpdateStatus(dir.path()), s);
    // The second write replaces an existing document, and the cancel mark must make the same round
    // trip.
    s.cancelled = true;
    s.exitCode = 7;
    ASSERT_TRUE(writeUpdateStatus(dir.path(), s, error)) << error;
    EXPECT_EQ(readUpdateStatus(dir.path()), s);

    // A folder without a document gives no status rather than one filled with defaults.
    EXPECT_FALSE(readUpdateStatus(dir / "missing"));
    // Rejected are an empty text, a missing state, another root element, an unknown state and an
    // element cut off before its end.
    for (const char* text : {"", "<Update_Status/>", "<Other state=\"running\"/>", "<Update_Status state=\"x\"/>",
                             "<Update_Status state=\"running\""}) {
        EXPECT_FALSE(parseUpdateStatus(text)) << text;
    }
}

// The document's bytes: the attributes in their order, as the configurator reads them.
TEST(UpdateStatusDocument, TextHoldsEveryAttributeInItsOrder) {
    UpdateStatus s;
    s.program = "Ser_43916_Update";
    s.processId = 77;
    s.state = UpdateState::Running;
    s.step = "FR";
    s.stepNumber = 2;
    s.stepCount = 3;
    // Both sizes lie above 4294967295, so a counter narrowed to 32 bits would show here.
    s.done = 5000000000ull;
    s.total = 6000000000ull;
    s.message = "Reading <back> & \"checking\"";
    const std::string text = updateStatusText(s);
    // In the values <, & and the double quote are escaped while > stays as it is. The exit code
    // was not set and reads -1, as long as the run has not ended. Empty attributes are written
    // too, so the set of attributes does not vary.
    EXPECT_EQ(text,
              "<Update_Status program=\"Ser_43916_Update\" pid=\"77\" state=\"running\" step=\"FR\" step_number=\"2\" "
              "step_count=\"3\" done=\"5000000000\" total=\"6000000000\" exit_code=\"-1\" "
              "message=\"Reading &lt;back> &amp; &quot;checking&quot;\" completed=\"\" failed_step=\"\" reason=\"\" "
              "cancelled=\"0\"/>\n");
    // Writing what was parsed must give the same bytes, which catches a value that only one of the
    // two directions handles.
    EXPECT_EQ(updateStatusText(*parseUpdateStatus(text)), text);
}

// The attributes that came later: a document without them (an older
// updater's) still reads, and what another program wrote into them is taken
// only as far as it names steps.
TEST(UpdateStatusDocument, LaterAttributesAreOptionalAndChecked) {
    const auto older = parseUpdateStatus(
        "<Update_Status program=\"TCP_43916_Update\" pid=\"9\" state=\"succeeded\" step=\"PR\" step_number=\"4\" "
        "step_count=\"4\" done=\"1\" total=\"1\" exit_code=\"0\" message=\"Update complete: FW FR PW PR\"/>");
    ASSERT_TRUE(older);
    EXPECT_TRUE(older->completed.empty());
    EXPECT_EQ(older->failedStep, "");
    EXPECT_FALSE(older->cancelled);

    // Unknown tokens and lower case ones are skipped and double blanks do no harm: "FW  XX fw PR"
    // leaves two steps. A list stops at four entries, the number of steps an update can have, so
    // six times FW gives four.
    const struct {
        const char* completed;
        std::vector<UpdateStep> steps;
    } lists[] = {
        {"FW FR PW PR", {UpdateStep::WriteFirmware, UpdateStep::ReadFirmware, UpdateStep::WriteConfiguration,
                         UpdateStep::ReadConfiguration}},
        {"PW", {UpdateStep::WriteConfiguration}},
        {"FW  XX fw PR", {UpdateStep::WriteFirmware, UpdateStep::ReadConfiguration}},
        {"FW FW FW FW FW FW", {UpdateStep::WriteFirmware, UpdateStep::WriteFirmware, UpdateStep::WriteFirmware,
                               UpdateStep::WriteFirmware}},
        {"", {}},
    };
    for (const auto& list : lists) {
        // Every row also carries a failed step and a cancel mark with values that must not be
        // taken over.
        const auto s = parseUpdateStatus(std::string("<Update_Status state=\"failed\" completed=\"") + list.completed +
                                         "\" failed_step=\"ZZ\" cancelled=\"yes\"/>");
        ASSERT_TRUE(s) << list.completed;
        EXPECT_EQ(s->completed, list.steps) << list.completed;
        EXPECT_EQ(s->failedStep, "") << "only a step's token is a failed step";
        EXPECT_FALSE(s->cancelled) << "only \"1\" is a cancel";
    }
}

// Before a new run: the earlier document and the temporary files a killed
// updater left of it go, and nothing else of the bin folder.
TEST(UpdateStatusDocument, RemovedWithItsLeftoversOnly) {
    test::TempFolder dir("status");
    UpdateStatus s;
    s.state = UpdateState::Running;
    std::string error;
    ASSERT_TRUE(writeUpdateStatus(dir.path(), s, error)) << error;
    // The name comes from file_io, so it has the very form the removal must recognise.
    const fs::path leftover = file_io::temporaryName(updateStatusPath(dir.path()));
    // The backup name begins like the status document but is no temporary name, so a removal
    // matching only the beginning would take it too.
    for (const fs::path& p : {leftover, dir / "bank2.bin", dir / "Update_Status.xml.bak-2024-01"}) {
        std::ofstream(p) << "x";
    }
    removeUpdateStatus(dir.path());
    EXPECT_FALSE(fs::exists(updateStatusPath(dir.path())));
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(dir / "bank2.bin"));
    EXPECT_TRUE(fs::exists(dir / "Update_Status.xml.bak-2024-01"));
}

// ---- text from outside --------------------------------------------------------

TEST(OutsideText, ControlsAndBrokenUtf8BecomeEscapesAndLongTextIsCut) {
    // The limit counts the bytes of the result, dots included. At 10, three go to the dots and
    // seven x remain. At 7, "ab" and one two-byte character fill the four bytes left. At 10 again,
    // "abcd" with one four-byte escape would need eight of the seven left, so the cut falls before
    // the escape. Broken UTF-8 is escaped byte by byte, including an encoded surrogate. The split
    // literal keeps b out of the hex escape, and the length 5 keeps the zero byte in.
    const struct {
        const char* name;
        std::string in;
        std::size_t limit;
        std::string out;
    } cases[] = {
        {"Printable", "bank2.bin: 100 bytes, expected 34816", 300, "bank2.bin: 100 bytes, expected 34816"},
        {"TerminalControls", "\x1b[2J\x07red\rover", 300, "\\x1B[2J\\x07red\\x0Dover"},
        {"ForgedLogLine", "refused\n12:00:00 stored bank2.bin", 300, "refused\\x0A12:00:00 stored bank2.bin"},
        {"DelAndNul", std::string("a\x7f" "b\0c", 5), 300, "a\\x7Fb\\x00c"},
        {"Utf8Kept", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac", 300, "\xc3\xa9t\xc3\xa9 \xe2\x82\xac"},
        {"BrokenUtf8", "\xc3(\xe2\x82 \xff\xed\xa0\x80", 300, "\\xC3(\\xE2\\x82 \\xFF\\xED\\xA0\\x80"},
        {"CutAtALimit", std::string(1000, 'x'), 10, "xxxxxxx..."},
        {"CutKeepsACharacterWhole", "ab\xc3\xa9\xc3\xa9\xc3\xa9", 7, "ab\xc3\xa9..."},
        {"CutKeepsAnEscapeWhole", "abcd\x01\x02\x03", 10, "abcd..."},
        {"FitsExactly", "abcdefghij", 10, "abcdefghij"},
    };
    for (const auto& c : cases) EXPECT_EQ(outsideText(c.in, c.limit), c.out) << c.name;
}

// A device's reason reaches the console, the log and the status document as text,
// and the document can be read back.
TEST(OutsideText, ADevicesReasonIsPassedOnAsText) {
    test::TempFolder dir("status");
    UpdateStatus s;
    s.program = "Ser_43916_Update";
    s.state = UpdateState::Failed;
    s.message = "Writing the firmware failed: \x1b]0;owned\x07\nforged line";
    std::string error;
    ASSERT_TRUE(writeUpdateStatus(dir.path(), s, error)) << error;
    const auto back = readUpdateStatus(dir.path());
    ASSERT_TRUE(back);
    // The control bytes arrive as visible escapes, so the line break cannot start a line of its
    // own in a log.
    EXPECT_EQ(back->message, "Writing the firmware failed: \\x1B]0;owned\\x07\\x0Aforged line");
    // Another program's document with a forbidden character reference is read as text too.
    const auto other = parseUpdateStatus("<Update_Status state=\"failed\" message=\"a&#9;b\"/>");
    ASSERT_TRUE(other);
    // Character reference 9 is a tab. It is turned into an escape after the reference is resolved,
    // so the detour through markup changes nothing.
    EXPECT_EQ(other->message, "a\\x09b");
}

// ---- running the steps -----------------------------------------------------

// A device that keeps what it is sent, answers read-backs from it, and can be
// told to refuse, to stay silent, or to send back other bytes.
class MemoryLink : public DeviceLink {
public:
    // Each file is reported at half and at full size, which gives the reporter a rising count to
    // check.
    LinkResult send(UpdateStep step, const std::vector<DeviceFile>& files, const TransferProgress& progress) override {
        // The call is noted before the failure is looked at, so a failed step counts among the
        // calls.
        calls.push_back(std::string(stepToken(step)));
        if (failAt == step) return failure;
        for (const auto& f : files) {
            progress(f.name, f.bytes.size() / 2, f.bytes.size());
            progress(f.name, f.bytes.size(), f.bytes.size());
            kept[f.name] = f.bytes;
        }
        return {};
    }
    // The files come in with their names set, and only their bytes are filled in here.
    LinkResult receive(UpdateStep step, std::vector<DeviceFile>& files, const TransferProgress& progress) override {
        calls.push_back(std::string(stepToken(step)));
        if (failAt == step) return failure;
        for (auto& f : files) {
            // A name that was never sent gives empty bytes, because the map creates the missing
            // entry.
            f.bytes = kept[f.name];
            // One bit of the byte at index 10 is flipped, which the comparison then reports as
            // "differs at byte 10". The size check keeps the index inside the file.
            if (corrupt == f.name && f.bytes.size() > 10) f.bytes[10] ^= 1;
            progress(f.name, f.bytes.size(), f.bytes.size());
        }
        return {};
    }

    std::vector<std::string> calls;
    std::map<std::string, std::vector<std::uint8_t>> kept;
    // Empty means that no step fails; otherwise the named step returns the result held in failure
    // before any file is touched.
    std::optional<UpdateStep> failAt;
    LinkResult failure;
    // Name of the file whose read-back is altered; an empty name matches none of the images.
    std::string corrupt;
};

// Writes down the start and end of steps as short lines and checks the progress numbers as they
// arrive.
class RecordingReporter : public UpdateReporter {
public:
    void stepStarted(int n, int count, UpdateStep, const std::string& action) override {
        lines.push_back(std::to_string(n) + "/" + std::to_string(count) + " " + action);
    }
    void progress(std::uint64_t done, std::uint64_t total) override {
        // Within a step the count may neither pass the total nor fall back.
        EXPECT_LE(done, total);
        EXPECT_GE(done, lastDone);
        lastDone = done;
    }
    void stepDone(int n, int, UpdateStep) override {
        lines.push_back("done " + std::to_string(n));
        // Counting begins anew with each step. The firmware ends at 5000 bytes and the
        // configuration has only 3372, so without this reset the next step would seem to run
        // backwards.
        lastDone = 0;
    }
    // Nothing is recorded because the tests look at the outcome that runUpdateSteps returns.
    void finished(const UpdateOutcome&) override {}
    std::vector<std::string> lines;
    std::uint64_t lastDone = 0;
};

class UpdateSteps : public ::testing::Test {
protected:
    // The three images differ in size, so a mix-up shows in the numbers. The two configuration
    // files together make the 3372 bytes that the console test expects.
    void SetUp() override {
        dir.write("MASTER/sim43916.sim", std::string(5000, 'f'));
        dir.write("bin/bank.bin", std::string(300, 'b'));
        dir.write("bin/bank2.bin", std::string(3072, '2'));
    }
    // Builds arguments for this test's folder the way main would get them, through the parser. The
    // tokens must be four valid ones with at least one step, as the parsed value is dereferenced
    // at the end.
    UpdaterArguments serial(std::vector<std::string> tokens) {
        std::string error;
        std::vector<std::string> args{std::string(nativeUpdaterStyle().devicePrefix) + "ttyS0"};
        args.insert(args.end(), tokens.begin(), tokens.end());
        args.push_back(pathText(dir / "MASTER/sim43916.sim"));
        args.push_back(pathText(dir / "bin"));
        auto parsed = parseSerialArguments(args, error);
        // EXPECT is used because ASSERT works only in functions that return nothing.
        EXPECT_TRUE(parsed) << error;
        return *parsed;
    }
    test::TempFolder dir{"steps"};
    MemoryLink link;
    RecordingReporter reporter;
};

TEST_F(UpdateSteps, AllFourStepsRunInOrderAndCompare) {
    const auto args = serial({"FW", "FR", "PW", "PR"});
    UpdateFiles files;
    ASSERT_TRUE(readUpdateFiles(args, files).code == UpdaterExit::Done);
    // The size has to be certain before the first entry is looked at.
    ASSERT_EQ(files.configuration.size(), 2u);
    EXPECT_EQ(files.configuration[0].name, "bank.bin");
    const UpdateOutcome outcome = runUpdateSteps(args, files, link, reporter);
    EXPECT_EQ(outcome.code, UpdaterExit::Done) << outcome.message;
    // The closing message lists the tokens of the completed steps in their order.
    EXPECT_EQ(outcome.message, "Update complete: FW FR PW PR");
    EXPECT_EQ(link.calls, (std::vector<std::string>{"FW", "FR", "PW", "PR"}));
    EXPECT_EQ(reporter.lines.front(), "1/4 Writing the firmware");
    EXPECT_EQ(reporter.lines.back(), "done 4");
    EXPECT_EQ(link.kept["bank2.bin"].size(), 3072u);
}

TEST_F(UpdateSteps, FailuresStopAtTheirStep) {
    struct Case {
        UpdateStep failAt;
        LinkResult failure;
        std::string corrupt;
        UpdaterExit code;
        std::string message;
        // Number of calls the link must have seen, the failing one included: PW is the third step,
        // hence 3.
        std::size_t calls;
    };
    // The first two rows fail in the link itself. In the third the link reports success and sends
    // one altered byte, so the refusal has to come from comparing the read-back with what was read
    // from disk.
    const Case cases[] = {
        {UpdateStep::WriteConfiguration, {UpdaterExit::Refused, "bank2.bin: General_Sum 1 does not match"}, "",
         UpdaterExit::Refused, "Writing the configuration failed: bank2.bin: General_Sum 1 does not match", 3},
        {UpdateStep::WriteFirmware, {UpdaterExit::No_Answer, "no answer within 2 s"}, "", UpdaterExit::No_Answer,
         "Writing the firmware failed: no answer within 2 s", 1},
        {UpdateStep::ReadConfiguration, {}, "bank2.bin", UpdaterExit::Readback_Differs,
         "Reading back the configuration failed: bank2.bin read back differs at byte 10", 4},
    };
    for (const Case& c : cases) {
        MemoryLink fresh;
        // A row that names a corrupt file leaves failAt empty, or the link would fail before it
        // could send anything back.
        if (c.corrupt.empty()) {
            fresh.failAt = c.failAt;
            fresh.failure = c.failure;
        }
        fresh.corrupt = c.corrupt;
        const auto args = serial({"FW", "FR", "PW", "PR"});
        UpdateFiles files;
        ASSERT_EQ(readUpdateFiles(args, files).code, UpdaterExit::Done);
        const UpdateOutcome outcome = runUpdateSteps(args, files, fresh, reporter);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(fresh.calls.size(), c.calls);
        // The steps before the failed one, and the failed one with its reason alone.
        EXPECT_EQ(outcome.completed.size(), c.calls - 1);
        EXPECT_EQ(outcome.failedStep, c.failAt);
        // The message can be rebuilt from step and reason, so a report made from those parts tells
        // the same as the updater's own line.
        EXPECT_EQ(outcome.message, stepAction(c.failAt) + " failed: " + outcome.reason);
    }
}

// The stop request: looked at before each step, and handed on to the link,
// whose broken-off transfer ends the run as cancelled with the steps done.
TEST_F(UpdateSteps, StopEndsTheRunBetweenStepsOrAtTheBrokenOffOne) {
    struct Case {
        const char* name;
        int stopAfterLooks;         // the look at which the request says stop (0: never)
        bool linkBreaksOff;         // the link itself reports the transfer broken off at PW
        std::size_t calls;
        std::vector<UpdateStep> completed;
        std::optional<UpdateStep> brokenOff;
        std::string message;
    };
    // The request is looked at once before each step. Looks 1 and 2 let FW and FR pass and look 3
    // comes before PW, which leaves two calls and no broken-off step. When the link breaks off, PW
    // has been called, so there are three calls and PW is named although it is not completed.
    const Case cases[] = {
        {"before the first step", 1, false, 0, {}, std::nullopt, "Cancelled by the user; no step had completed"},
        {"between FR and PW", 3, false, 2, {UpdateStep::WriteFirmware, UpdateStep::ReadFirmware}, std::nullopt,
         "Cancelled by the user; completed: FW FR"},
        {"during PW", 0, true, 3, {UpdateStep::WriteFirmware, UpdateStep::ReadFirmware}, UpdateStep::WriteConfiguration,
         "Cancelled by the user: Writing the configuration broken off; completed: FW FR"},
        {"never", 0, false, 4,
         {UpdateStep::WriteFirmware, UpdateStep::ReadFirmware, UpdateStep::WriteConfiguration,
          UpdateStep::ReadConfiguration},
         std::nullopt, "Update complete: FW FR PW PR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryLink fresh;
        if (c.linkBreaksOff) {
            fresh.failAt = UpdateStep::WriteConfiguration;
            // The link reports the break-off through its exit code, and that code separates a
            // cancel from a failure.
            fresh.failure = {UpdaterExit::Cancelled, "the transfer of PW was broken off"};
        }
        int looks = 0;
        // Once the chosen look is reached the answer stays yes. With 0 it is never yes: the count
        // is already 1 at the first comparison, and the second half needs a value other than 0.
        const StopRequest stop = [&] { return ++looks == c.stopAfterLooks || (c.stopAfterLooks && looks > c.stopAfterLooks); };
        const auto args = serial({"FW", "FR", "PW", "PR"});
        UpdateFiles files;
        ASSERT_EQ(readUpdateFiles(args, files).code, UpdaterExit::Done);
        const UpdateOutcome outcome = runUpdateSteps(args, files, fresh, reporter, stop);
        // Four completed steps mean the run reached its end; the other rows all end as cancelled.
        const bool done = c.completed.size() == 4;
        EXPECT_EQ(outcome.code, done ? UpdaterExit::Done : UpdaterExit::Cancelled);
        EXPECT_EQ(fresh.calls.size(), c.calls);
        EXPECT_EQ(outcome.completed, c.completed);
        EXPECT_EQ(outcome.failedStep, c.brokenOff);
        EXPECT_EQ(outcome.message, c.message);
    }
}

// The stop request's file: it names the updater to stop, or none; the
// updater's watch looks at it no more often than its interval.
TEST(UpdateStopRequest, NamesTheUpdaterAndIsLookedAtByTheClock) {
    test::TempFolder dir("stop");
    std::string error;
    // Without a request file there is nothing to stop.
    EXPECT_FALSE(updateStopRequested(dir.path(), 42));
    ASSERT_TRUE(requestUpdateStop(dir.path(), 42, error)) << error;
    EXPECT_TRUE(updateStopRequested(dir.path(), 42));
    EXPECT_FALSE(updateStopRequested(dir.path(), 43)) << "another run's request";
    // Process id 0 stands for a request that names no updater.
    ASSERT_TRUE(requestUpdateStop(dir.path(), 0, error)) << error;
    EXPECT_TRUE(updateStopRequested(dir.path(), 43)) << "a request that names no updater stops any";
    // The whole text must be one number. Leading letters, a second number, a sign, a value too
    // large for 64 bits and a line break inside are refused, and none of them may count as a
    // request for any updater.
    for (const char* text : {"x42", "42 43", "-1", "99999999999999999999999", "4\n2"}) {
        // Binary mode keeps the line break as written on every platform. The stream is a
        // temporary, so it is closed and the text is on disk before the next line reads it.
        std::ofstream(updateStopPath(dir.path()), std::ios::binary | std::ios::trunc) << text;
        EXPECT_FALSE(updateStopRequested(dir.path(), 42)) << text;
    }
    removeUpdateStop(dir.path());
    EXPECT_FALSE(fs::exists(updateStopPath(dir.path())));

    test::ManualClock clock;
    UpdateStopWatch watch(dir.path(), 42, clock, std::chrono::milliseconds(100));
    // This first look finds nothing and starts the interval that the next two lines depend on.
    EXPECT_FALSE(watch.requested());
    ASSERT_TRUE(requestUpdateStop(dir.path(), 42, error)) << error;
    EXPECT_FALSE(watch.requested()) << "not looked at again within the interval";
    // Exactly 100 ms have then passed, which is enough for the next look.
    clock.sleep(100);
    EXPECT_TRUE(watch.requested());
    removeUpdateStop(dir.path());
    // The file is gone by now, so the answer comes from the watch and not from the disk.
    EXPECT_TRUE(watch.requested()) << "once seen, a request stands";
}

TEST_F(UpdateSteps, LocalFileProblemsAreFoundBeforeTheDevice) {
    // Only the files the chosen steps need are asked for.
    fs::remove(dir / "bin/bank.bin");
    UpdateFiles files;
    // The missing bank.bin does not matter here, because no configuration step was chosen.
    EXPECT_EQ(readUpdateFiles(serial({"FW", "FR", "NO", "NO"}), files).code, UpdaterExit::Done);
    const UpdateOutcome missing = readUpdateFiles(serial({"NO", "NO", "PW", "NO"}), files);
    EXPECT_EQ(missing.code, UpdaterExit::File_Problem);
    EXPECT_NE(missing.message.find("bank.bin\" does not exist"), std::string::npos) << missing.message;

    dir.write("MASTER/sim43916.sim", "");
    // An empty firmware file is refused too, although it exists and can be opened.
    EXPECT_NE(readUpdateFiles(serial({"FW", "NO", "NO", "NO"}), files).message.find("is empty"), std::string::npos);

    // A build cut short in the bin folder: the images may be a mixed pair.
    dir.write("bin/bank.bin", "b");
    // The path is made relative because write takes names within the folder. Both images exist
    // again at this point, so the refusal below is due to the journal alone.
    dir.write(pathText(commitJournalPath(dir / "bin").lexically_relative(dir.path())), "journal");
    const UpdateOutcome unfinished = readUpdateFiles(serial({"NO", "NO", "PW", "NO"}), files);
    EXPECT_EQ(unfinished.code, UpdaterExit::File_Problem);
    EXPECT_NE(unfinished.message.find("did not finish"), std::string::npos) << unfinished.message;
}

TEST_F(UpdateSteps, ReporterKeepsTheStatusDocumentAndTheConsole) {
    // A temporary file takes the console's place, so the printed lines can be read back at the
    // end.
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ConsoleStatusReporter console("Ser_43916_Update", 4321, dir / "bin", out, false, std::chrono::milliseconds(0));
    const auto args = serial({"NO", "NO", "PW", "PR"});
    UpdateFiles files;
    ASSERT_EQ(readUpdateFiles(args, files).code, UpdaterExit::Done);
    link.failAt = UpdateStep::ReadConfiguration;
    link.failure = {UpdaterExit::No_Answer, "the line went quiet"};
    const UpdateOutcome outcome = runUpdateSteps(args, files, link, console);
    // runUpdateSteps has returned with a failure, yet the document still says running: only
    // finished writes the end. A caller that leaves out that call would leave the configurator
    // waiting.
    auto mid = readUpdateStatus(dir / "bin");
    ASSERT_TRUE(mid);
    EXPECT_EQ(mid->state, UpdateState::Running);
    EXPECT_EQ(mid->processId, 4321) << "the updater's own process id, handed in";
    EXPECT_EQ(mid->step, "PR");
    EXPECT_EQ(mid->stepNumber, 2);
    console.finished(outcome);
    const auto end = readUpdateStatus(dir / "bin");
    ASSERT_TRUE(end);
    EXPECT_EQ(end->state, UpdateState::Failed);
    EXPECT_EQ(end->exitCode, 4);
    EXPECT_EQ(end->message, "Reading back the configuration failed: the line went quiet");

    // The file position stands at the end after printing and has to go back before reading.
    std::rewind(out);
    std::string text(4096, '\0');
    // The buffer is cut to the bytes really read, or its zero bytes would spoil the comparison.
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    // Only the completed step gets a done line, with 300 + 3072 = 3372 bytes. For the failed one
    // the closing line follows at once, with the exit code and its name.
    EXPECT_EQ(text,
              "[1/2] Writing the configuration ...\n"
              "[1/2] PW: done (3372 bytes)\n"
              "[2/2] Reading back the configuration ...\n"
              "Ser_43916_Update: Reading back the configuration failed: the line went quiet (exit code 4, no answer)\n");
}

// A device that stops answering part way: the document shows the last whole
// percent that passed, however short the time since the step began.
TEST_F(UpdateSteps, StatusDocumentFollowsEachWholePercent) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // An interval of an hour rules out any write due to passing time, so each change seen below
    // comes from a new percent.
    ConsoleStatusReporter console("Ser_43916_Update", 4321, dir / "bin", out, false, std::chrono::hours(1));
    console.stepStarted(1, 4, UpdateStep::WriteFirmware, "Writing the firmware");
    // One percent of 100000 is 1000 bytes. 5 is still percent 0 and leaves 0 in the document, 1009
    // is still percent 1 and leaves 1000, and 25099 leaves 25000.
    for (const auto& [done, shown] : {std::pair{0ull, 0ull}, {5ull, 0ull}, {1000ull, 1000ull}, {1009ull, 1000ull},
                                      {25000ull, 25000ull}, {25099ull, 25000ull}, {100000ull, 100000ull}}) {
        console.progress(done, 100000);
        const auto status = readUpdateStatus(dir / "bin");
        ASSERT_TRUE(status);
        EXPECT_EQ(status->done, shown) << done;
        EXPECT_EQ(status->total, 100000u) << done;
    }
    std::fclose(out);
}

// Within one percent the document is replaced only once the interval has
// passed on the reporter's clock since it was last written.
TEST_F(UpdateSteps, StatusDocumentFollowsTheIntervalWithinAPercent) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // The clock moves only when the test moves it, so the edges of the interval can be hit to the
    // millisecond.
    test::ManualClock clock(5000);
    ConsoleStatusReporter console("Ser_43916_Update", 4321, dir / "bin", out, false, std::chrono::milliseconds(200), &clock);
    console.stepStarted(1, 4, UpdateStep::WriteFirmware, "Writing the firmware");
    struct Move {
        int afterMs;          // the clock moved since the last report
        std::uint64_t done;   // the report
        std::uint64_t shown;  // what the document then holds
    };
    // 1000 enters percent 1 and is written at once. After 150 and 150 + 49 = 199 ms the document
    // still holds 1000; one more makes 200, and 1300 is written. Counting starts again from that
    // write, so 199 ms later 1400 is held back and 1500 follows at 200. 2000 enters percent 2 and
    // needs no waiting.
    const Move moves[] = {{0, 1000, 1000},   {150, 1100, 1000}, {49, 1200, 1000}, {1, 1300, 1300},
                          {199, 1400, 1300}, {1, 1500, 1500},   {0, 2000, 2000}};
    for (const Move& m : moves) {
        // The clock is set before the report, because the reporter compares the time at the moment
        // progress is called.
        clock.now += m.afterMs;
        console.progress(m.done, 100000);
        const auto status = readUpdateStatus(dir / "bin");
        ASSERT_TRUE(status);
        EXPECT_EQ(status->done, m.shown) << m.done;
    }
    std::fclose(out);
}

}  // namespace
