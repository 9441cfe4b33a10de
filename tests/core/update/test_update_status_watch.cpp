// Following an updater's run in the core: its status document read as it
// changes, and the end of the run decided from the document, the process and
// the follow-up's bound, on a clock and a process starter the tests control.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/manual_clock.h"
#include "tests/support/temp_folder.h"
#include "update/update_status.h"
#include "update/update_status_watch.h"

using namespace raduvaviri;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A starter that starts nothing and says of its one process what the test sets.
class FakeStarter : public ProgramStarter {
public:
    // A call fails the test that made it, but the run goes on with an empty ProgramRun.
    ProgramRun Start_Program(const fs::path&, const std::string&, std::uint8_t, const WaitOptions&) override {
        ADD_FAILURE() << "the follow-up starts no program";
        return {};
    }
    // Each question is recorded before it is answered, so a test can check both which process was
    // asked about and how often.
    ProcessStatus processState(std::int64_t processId) override {
        asked.push_back(processId);
        return state;
    }
    ProcessStatus state{ProcessState::Running, -1};
    std::vector<std::int64_t> asked;
};

constexpr std::int64_t Updater_Pid = 4242;

// The program and step fields are the same in each document, so tests vary only state, exit code,
// message and process number. A process number other than Updater_Pid makes it another updater's
// document; 0 stands for a document that names no process.
UpdateStatus statusOf(UpdateState state, int exitCode, std::string message, std::int64_t processId = Updater_Pid) {
    UpdateStatus status;
    status.program = "TCP_43916_Update";
    status.processId = processId;
    status.state = state;
    status.step = "FW";
    status.stepNumber = 1;
    status.stepCount = 4;
    status.exitCode = exitCode;
    status.message = std::move(message);
    return status;
}

const UpdateStatus Writing = statusOf(UpdateState::Running, -1, "Writing the firmware");

// The watch sees a change by the document's time and size; the documents a
// test writes one after another for the watch differ in size, so a file
// system whose times are coarse cannot hide a change.
struct Bin {
    // The assertion is fatal only to this helper: on a failed write it returns here, the failure
    // is recorded, and the calling test carries on.
    void write(const UpdateStatus& status) const {
        std::string error;
        ASSERT_TRUE(writeUpdateStatus(folder.path(), status, error)) << error;
    }
    // Goes past writeUpdateStatus, so a test can put down bytes that the writer would not produce.
    // The string_view carries its length, so zero bytes are written too.
    void writeBytes(std::string_view bytes) const { folder.write(std::string(Update_Status_File), bytes); }
    void remove() const { removeUpdateStatus(folder.path()); }
    const fs::path& path() const { return folder.path(); }
    test::TempFolder folder{"watch"};
};

// Comparing names instead of enum values makes a failed expectation print the state as a word.
const char* stateName(UpdaterRunState state) {
    switch (state) {
    case UpdaterRunState::Running: return "Running";
    case UpdaterRunState::Reported: return "Reported";
    case UpdaterRunState::EndedWithoutResult: return "EndedWithoutResult";
    case UpdaterRunState::NoLongerFollowed: return "NoLongerFollowed";
    }
    return "?";
}

// Documents that are no status document, each as its bytes.
struct Hostile {
    const char* name;
    std::string bytes;
};

// Some of these would pass for a success if only one check were left out: the other root carries
// state and exit code, and the oversized one is well formed, with a message of 204800 letters. The
// binary one needs its explicit length because it begins with a zero byte; 20 counts its 19
// characters and the literal's closing zero.
std::vector<Hostile> hostileDocuments() {
    return {
        {"empty", ""},
        {"not XML", "this is not a status document"},
        {"half a document", "<Update_Status program=\"TCP_43916_Update\" state=\"succ"},
        {"another root", "<Conf_Settings state=\"succeeded\" exit_code=\"0\"/>"},
        {"unknown state", "<Update_Status state=\"exploded\" exit_code=\"0\"/>"},
        {"binary", std::string("\0\xff\xfe<\x01\x02Update_Status", 20)},
        {"a succeeded document past the size limit",
         "<Update_Status state=\"succeeded\" exit_code=\"0\" message=\"" + std::string(200 * 1024, 'x') + "\"/>"},
    };
}

}  // namespace

TEST(UpdateStatusWatch, ReadsAChangedDocumentNoMoreOftenThanAsked) {
    Bin bin;
    test::ManualClock clock(1000);
    UpdateStatusWatch watch(bin.path(), clock);
    // A look that finds nothing still starts the interval. It happens at 1000, so 1099 is too soon
    // although a document is there by then, and 1100 is just late enough.
    EXPECT_FALSE(watch.look(100ms));  // none yet
    EXPECT_FALSE(watch.status());

    bin.write(Writing);
    clock.now += 99;
    EXPECT_FALSE(watch.look(100ms)) << "looked sooner than asked";
    clock.now += 1;
    EXPECT_TRUE(watch.look(100ms));
    ASSERT_TRUE(watch.status());
    EXPECT_EQ(*watch.status(), Writing);
    clock.now += 100;
    EXPECT_FALSE(watch.look(100ms)) << "an unchanged document is no change";

    UpdateStatus further = Writing;
    further.done = 65536;
    further.total = 524288;
    bin.write(further);
    EXPECT_FALSE(watch.look(100ms));  // the clock has not moved
    clock.now += 100;
    EXPECT_TRUE(watch.look(100ms));
    EXPECT_EQ(watch.status()->done, 65536u);

    // A document that goes is a change once.
    bin.remove();
    // An interval of 0ms lets the watch look again although the clock still stands at 1300.
    EXPECT_TRUE(watch.look(0ms));
    EXPECT_FALSE(watch.status());
    EXPECT_FALSE(watch.look(0ms));
}

TEST(UpdateStatusWatch, NoProjectHasNoDocument) {
    test::ManualClock clock;
    // An empty path stands for having no project folder.
    UpdateStatusWatch watch({}, clock);
    EXPECT_FALSE(watch.look(0ms));
    EXPECT_FALSE(watch.status());
}

TEST(UpdateStatusWatch, DocumentThatIsNoStatusDocumentIsPassedOver) {
    for (const Hostile& hostile : hostileDocuments()) {
        SCOPED_TRACE(hostile.name);
        // Folder, clock and watch are new for each document, so each pass starts with Writing as
        // the last document read.
        Bin bin;
        test::ManualClock clock;
        UpdateStatusWatch watch(bin.path(), clock);
        bin.write(Writing);
        ASSERT_TRUE(watch.look(0ms));
        bin.writeBytes(hostile.bytes);
        EXPECT_FALSE(watch.look(0ms));
        // The last document read stands until a readable one replaces it.
        ASSERT_TRUE(watch.status());
        EXPECT_EQ(*watch.status(), Writing);
        // The words ", at last" keep this document's size apart from Writing's. Without them the
        // two would be equally large, as DocumentWrittenJustBeforeTheEndIsTheResult asserts, and
        // the watch could miss the change.
        const UpdateStatus done = statusOf(UpdateState::Succeeded, 0, "All four steps done, at last");
        bin.write(done);
        EXPECT_TRUE(watch.look(0ms));
        EXPECT_EQ(*watch.status(), done);
    }
}

TEST(UpdateStatusWatch, FolderInPlaceOfTheDocumentIsNoDocument) {
    Bin bin;
    // Something does exist under the document's name here, so finding the name is not enough to
    // count as a document.
    fs::create_directories(updateStatusPath(bin.path()));
    test::ManualClock clock;
    UpdateStatusWatch watch(bin.path(), clock);
    EXPECT_FALSE(watch.look(0ms));
    EXPECT_FALSE(watch.status());
}

// How a run that ended within the wait came out.
TEST(EndedRun, ResultOfTheDocumentElseTheExitCode) {
    struct Case {
        const char* name;
        std::optional<UpdateStatus> document;
        int exitCode;  // the process's
        UpdaterRunState state;
        int reportedExitCode;
    };
    // A document gives the result only if its state is a finished one and its process number is
    // the run's or 0. Otherwise the process's exit code is told: the document of process 17 says
    // 0, the run ended with 2, and the look gives 2.
    const Case cases[] = {
        {"success", statusOf(UpdateState::Succeeded, 0, "Done"), 0, UpdaterRunState::Reported, 0},
        {"failure", statusOf(UpdateState::Failed, 5, "Refused"), 5, UpdaterRunState::Reported, 5},
        {"a document without a process number", statusOf(UpdateState::Succeeded, 0, "Done", 0), 0,
         UpdaterRunState::Reported, 0},
        {"no document", std::nullopt, 3, UpdaterRunState::EndedWithoutResult, 3},
        {"a document left running", Writing, 4, UpdaterRunState::EndedWithoutResult, 4},
        {"another updater's result", statusOf(UpdateState::Succeeded, 0, "Done", 17), 2,
         UpdaterRunState::EndedWithoutResult, 2},
        {"a crash", std::nullopt, 137, UpdaterRunState::EndedWithoutResult, 137},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bin bin;
        if (c.document) bin.write(*c.document);
        ProgramRun run;
        run.started = run.exited = true;
        run.processId = Updater_Pid;
        run.exitCode = c.exitCode;
        const UpdaterRunLook look = endedRunLook(bin.path(), run);
        EXPECT_STREQ(stateName(look.state), stateName(c.state));
        EXPECT_EQ(look.exitCode, c.reportedExitCode);
        // The status is compared only here, since the rows without a result may have no document
        // to dereference.
        if (c.state == UpdaterRunState::Reported) {
            EXPECT_EQ(look.status, *c.document);
        }
    }
    // With no folder at all there is no document to read, so the run counts as ended without a
    // result.
    ProgramRun run;
    run.started = run.exited = true;
    run.exitCode = 6;
    EXPECT_EQ(endedRunLook({}, run).state, UpdaterRunState::EndedWithoutResult);
}

// Tests change the clock and the starter's state after follow() and expect the follow-up to
// notice, so it works on these very objects. They are fixture members and so outlive the
// follow-up, which is local to the test body.
class FollowUp : public ::testing::Test {
protected:
    UpdaterFollowUp follow(std::chrono::milliseconds bound = 10s) {
        return UpdaterFollowUp(starter, clock, bin.path(), Updater_Pid, bound);
    }
    Bin bin;
    test::ManualClock clock{5000};
    FakeStarter starter;
};

TEST_F(FollowUp, RunningThenReportedByTheDocument) {
    bin.write(Writing);
    UpdaterFollowUp followUp = follow();
    for (int i = 0; i < 3; ++i) {
        clock.now += 500;
        EXPECT_EQ(followUp.look().state, UpdaterRunState::Running);
    }
    // One question for each look. The parentheses matter: with braces the vector would hold the
    // two values 3 and 4242 instead of 4242 three times.
    EXPECT_EQ(starter.asked, std::vector<std::int64_t>(3, Updater_Pid));
    const UpdateStatus done = statusOf(UpdateState::Failed, 4, "No answer from the device");
    bin.write(done);
    const UpdaterRunLook look = followUp.look();
    EXPECT_EQ(look.state, UpdaterRunState::Reported);
    EXPECT_EQ(look.status, done);
    EXPECT_EQ(look.exitCode, 4);
    // Told once: later looks give the same answer and ask the process no more.
    bin.write(statusOf(UpdateState::Succeeded, 0, "Something else"));
    starter.state = {ProcessState::Ended, 0};
    EXPECT_EQ(followUp.look().status, done);
    // Still three, so the look that found the result did not ask the process either: a finished
    // document settles the run by itself.
    EXPECT_EQ(starter.asked.size(), 3u);
}

TEST_F(FollowUp, ProcessEndedWithEachExitCode) {
    // The updaters' own codes, a crash (128 + SIGKILL) and an exit code nobody can tell.
    for (const int exitCode : {0, 2, 3, 4, 5, 6, 137, -1}) {
        SCOPED_TRACE(exitCode);
        bin.remove();
        starter.state = {ProcessState::Running, -1};
        // An answer is final for its follow-up, so each exit code needs a new one.
        UpdaterFollowUp followUp = follow();
        EXPECT_EQ(followUp.look().state, UpdaterRunState::Running);
        starter.state = {ProcessState::Ended, exitCode};
        const UpdaterRunLook look = followUp.look();
        // This holds for exit code 0 too: without a document, even a clean exit is not reported as
        // a success.
        EXPECT_STREQ(stateName(look.state), "EndedWithoutResult");
        EXPECT_EQ(look.exitCode, exitCode);
    }
}

TEST_F(FollowUp, DocumentWrittenJustBeforeTheEndIsTheResult) {
    bin.write(Writing);
    UpdaterFollowUp followUp = follow();
    EXPECT_EQ(followUp.look().state, UpdaterRunState::Running);
    // The updater writes its result and ends between two looks; the result is
    // as large as the document before, and may have the same time.
    const UpdateStatus done = statusOf(UpdateState::Succeeded, 0, "All four steps done");
    // The message is one letter shorter than Writing's, 19 against 20, and the other fields make
    // up the difference. Changing either text can break this equality, and with it the case being
    // tested.
    ASSERT_EQ(updateStatusText(done).size(), updateStatusText(Writing).size());
    bin.write(done);
    starter.state = {ProcessState::Ended, 0};
    // Time and size alone could pass this document off as unchanged, so the look that learns of
    // the end must not rely on them to find the result.
    const UpdaterRunLook look = followUp.look();
    EXPECT_EQ(look.state, UpdaterRunState::Reported);
    EXPECT_EQ(look.status, done);
}

TEST_F(FollowUp, ProcessThatVanishesLeavingItsDocumentRunning) {
    bin.write(Writing);
    UpdaterFollowUp followUp = follow();
    EXPECT_EQ(followUp.look().state, UpdaterRunState::Running);
    // The document still says Running, but the end of the process outweighs it. The -1 is passed
    // on as the exit code.
    starter.state = {ProcessState::Ended, -1};
    const UpdaterRunLook look = followUp.look();
    EXPECT_EQ(look.state, UpdaterRunState::EndedWithoutResult);
    EXPECT_EQ(look.exitCode, -1);
}

TEST_F(FollowUp, StalledDocumentEndsTheFollowUpAtTheBound) {
    bin.write(Writing);
    UpdaterFollowUp followUp = follow(30s);
    // The bound counts from the making of the follow-up, at 5000. At 34999 the run is still
    // followed; at 35000 the bound is reached and the following ends, though the process still
    // counts as running.
    clock.now += 29999;
    EXPECT_EQ(followUp.look().state, UpdaterRunState::Running);
    clock.now += 1;
    EXPECT_EQ(followUp.look().state, UpdaterRunState::NoLongerFollowed);
    // A result that comes later is not told.
    bin.write(statusOf(UpdateState::Succeeded, 0, "Done late"));
    EXPECT_EQ(followUp.look().state, UpdaterRunState::NoLongerFollowed);
}

TEST_F(FollowUp, DocumentThatNeverAppears) {
    UpdaterFollowUp followUp = follow(1s);
    // Nine looks bring the clock to 900 ms, inside the bound of 1s; the tenth step reaches 1000 ms
    // exactly.
    for (int i = 0; i < 9; ++i) {
        clock.now += 100;
        EXPECT_EQ(followUp.look().state, UpdaterRunState::Running);
    }
    clock.now += 100;
    EXPECT_EQ(followUp.look().state, UpdaterRunState::NoLongerFollowed);
}

TEST_F(FollowUp, ProcessTheStarterCannotTellOfIsFollowedByItsDocument) {
    // Unknown is not taken for an end. The follow-up goes on until the document or the bound
    // decides, and 9000 ms is still within the default 10s.
    starter.state = {ProcessState::Unknown, -1};
    UpdaterFollowUp followUp = follow();
    clock.now += 9000;
    EXPECT_EQ(followUp.look().state, UpdaterRunState::Running);
    bin.write(statusOf(UpdateState::Succeeded, 0, "Done"));
    // The clock has not moved since the last look, so a follow-up takes up a new document without
    // waiting out an interval.
    EXPECT_EQ(followUp.look().state, UpdaterRunState::Reported);
}

TEST_F(FollowUp, AnotherUpdatersResultIsNotTheResult) {
    UpdaterFollowUp followUp = follow(1s);
    // Process 17 is not the one followed, so its success neither ends the follow-up nor lends it
    // an exit code: the final look gives the process's 3, not the document's 0.
    bin.write(statusOf(UpdateState::Succeeded, 0, "An earlier updater is done", 17));
    EXPECT_EQ(followUp.look().state, UpdaterRunState::Running);
    starter.state = {ProcessState::Ended, 3};
    const UpdaterRunLook look = followUp.look();
    EXPECT_EQ(look.state, UpdaterRunState::EndedWithoutResult);
    EXPECT_EQ(look.exitCode, 3);
}

TEST_F(FollowUp, HostileDocumentIsNoResult) {
    for (const Hostile& hostile : hostileDocuments()) {
        SCOPED_TRACE(hostile.name);
        // The pass before left the starter saying Ended, which would end the new follow-up at its
        // first look.
        starter.state = {ProcessState::Running, -1};
        bin.writeBytes(hostile.bytes);
        UpdaterFollowUp followUp = follow();
        EXPECT_EQ(followUp.look().state, UpdaterRunState::Running);
        starter.state = {ProcessState::Ended, 5};
        const UpdaterRunLook look = followUp.look();
        EXPECT_EQ(look.state, UpdaterRunState::EndedWithoutResult);
        // The 5 comes from the process. The oversized document and the one with another root both
        // say 0, so a 0 here would mean that one of them had been believed.
        EXPECT_EQ(look.exitCode, 5);
    }
}
