// What the configurator tells of an updater's run, built from the text table:
// the step line while it runs and the message at its end, with every exit
// code's meaning from the one table of exit codes.

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "texts/text_table.h"
#include "texts/utf8_path.h"
#include "update/update_operations.h"
#include "update/updater_outcome.h"
#include "update/updater_report.h"

using namespace raduvaviri;

namespace {

// Fills in only state, exit code and message, leaving the step list, failed step, reason and
// cancel mark at their defaults. The cases for an older updater use it directly, since its
// document has none of those.
UpdateStatus ended(UpdateState state, int exitCode, std::string message) {
    UpdateStatus status;
    status.state = state;
    status.exitCode = exitCode;
    status.message = std::move(message);
    return status;
}

// The end of a run as this updater's document reports it: the steps
// completed, and for a failure or a cancel the step and the reason.
UpdateStatus endedAt(UpdateState state, int exitCode, std::vector<UpdateStep> completed, std::string failedStep,
                     std::string reason, bool cancelled = false) {
    // The message is a fixed line that appears in no expected report. If a report repeated it
    // instead of building its text from the fields set below, the comparison would fail.
    UpdateStatus status = ended(state, exitCode, "the updater's own English line");
    status.completed = std::move(completed);
    status.failedStep = std::move(failedStep);
    status.reason = std::move(reason);
    status.cancelled = cancelled;
    return status;
}

// The short names equal the tokens of the steps, so a list such as {FW, FR} reads like the status
// document.
constexpr UpdateStep FW = UpdateStep::WriteFirmware;
constexpr UpdateStep FR = UpdateStep::ReadFirmware;
constexpr UpdateStep PW = UpdateStep::WriteConfiguration;
constexpr UpdateStep PR = UpdateStep::ReadConfiguration;

}  // namespace

TEST(UpdaterExitMeanings, EveryExitCodeHasAMeaningOfItsOwn) {
    struct Case {
        int exitCode;
        const char* name;
    };
    // 0 and 2 to 7 have their own names; 1, 8, 137, -1 and 259 all read "failed".
    const Case cases[] = {{0, "done"},      {2, "bad arguments"}, {3, "file problem"},      {4, "no answer"},
                          {5, "refused"},   {6, "read-back differs"}, {7, "cancelled"},     {1, "failed"},  {8, "failed"},
                          {137, "failed"},  {-1, "failed"},       {259, "failed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        EXPECT_EQ(updaterExitName(c.exitCode), c.name);
        // The name and the built-in text must be the same words, so a log line and a message
        // cannot call one exit code by two names.
        EXPECT_EQ(builtInText(updaterExitText(c.exitCode)), c.name);
    }
    // Sets drop duplicates, so their sizes match the table's length only when no code and no text
    // number occurs twice. A row copied without changing both values fails here.
    std::set<int> codes;
    std::set<int> texts;
    for (const UpdaterExitMeaning& meaning : Updater_Exit_Meanings) {
        codes.insert(exitCodeOf(meaning.code));
        texts.insert(meaning.text);
    }
    EXPECT_EQ(codes.size(), std::size(Updater_Exit_Meanings));
    EXPECT_EQ(texts.size(), std::size(Updater_Exit_Meanings));
    // The catch-all text must belong to no row, or a known exit code would read like an unknown
    // one.
    EXPECT_FALSE(texts.count(Other_Exit_Text));
}

TEST(UpdaterStepCaption, NamesTheReportedStep) {
    const TextTable texts;
    struct Case {
        const char* step;
        int number;
        int count;
        const char* caption;
    };
    // The number decides first: 0 or less gives the waiting line even with a valid token. A count
    // of 0 drops the " of " part, and a token no step has drops the name after the colon but keeps
    // the numbers.
    const Case cases[] = {
        {"FW", 1, 4, "Step 1 of 4: writing the firmware"},
        {"FR", 2, 4, "Step 2 of 4: reading back the firmware"},
        {"PW", 1, 2, "Step 1 of 2: writing the configuration"},
        {"PR", 2, 2, "Step 2 of 2: reading back the configuration"},
        {"PW", 3, 0, "Step 3: writing the configuration"},  // no count
        {"XX", 1, 1, "Step 1 of 1"},        // a token no step has
        {"fw", 1, 1, "Step 1 of 1"},        // tokens are upper case
        {"", 1, 1, "Step 1 of 1"},
        {"FW", 0, 4, "Waiting for the updater to report its first step"},
        {"FW", -3, 4, "Waiting for the updater to report its first step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        UpdateStatus status;
        status.step = c.step;
        status.stepNumber = c.number;
        status.stepCount = c.count;
        // The status goes in by pointer because there may be none yet.
        EXPECT_EQ(updaterStepCaption(texts, &status), c.caption);
    }
    // No status at all reads the same as a status whose step number is still 0.
    EXPECT_EQ(updaterStepCaption(texts, nullptr), "Waiting for the updater to report its first step");
    // Every step of an update has its name.
    for (const UpdateStep step : All_Update_Steps) {
        UpdateStatus status;
        status.step = std::string(stepToken(step));
        status.stepNumber = 1;
        // The count stays at its default here. With a count of 0, a step lacking a name would give
        // just "Step 1", so a step added without its caption is caught.
        EXPECT_NE(updaterStepCaption(texts, &status), "Step 1") << stepToken(step);
        // Token and step must convert both ways without loss, since the status document carries
        // only the token.
        EXPECT_EQ(stepFromToken(stepToken(step)), step);
    }
    // NO fills the place of a step left out of the parameter text and must not be read as a step.
    EXPECT_FALSE(stepFromToken("NO"));
}

TEST(UpdaterReport, TellsTheEndOfTheRun) {
    const TextTable texts;
    struct Case {
        const char* name;
        // Holds what the report function returned. The calls run while the table below is being
        // built, so the loop after it only compares.
        UpdaterReport report;
        UpdaterReport expected;
    };
    // Failures, a missing result and a failed start are errors; success, a cancel, and the two
    // notes on an updater no longer waited for are not. A named failed step heads the failure and
    // puts the reason on its own line. Without a step the reason itself heads it, then the
    // message, then the exit code's text: code 6 with an empty message gives "The update failed:
    // read-back differs". Exit code -1 leaves out the exit code line.
    const Case cases[] = {
        // Said once, in the table's words: the updater's own line is not repeated.
        {"success", updaterResultReport(texts, endedAt(UpdateState::Succeeded, 0, {FW, FR, PW, PR}, "", "")),
         {false, "The update is complete: firmware written, firmware read back, configuration written, "
                 "configuration read back"}},
        {"success of one step", updaterResultReport(texts, endedAt(UpdateState::Succeeded, 0, {PW}, "", "")),
         {false, "The update is complete: configuration written"}},
        {"success of an older updater", updaterResultReport(texts, ended(UpdateState::Succeeded, 0, "Update complete: FW")),
         {false, "The update is complete."}},
        {"refusal after two steps",
         updaterResultReport(texts, endedAt(UpdateState::Failed, 5, {FW, FR}, "PW",
                                            "the device refused bank2.bin: General_Sum 1 does not match")),
         {true, "The update failed: writing the configuration\n"
                "Reason: the device refused bank2.bin: General_Sum 1 does not match\n"
                "Steps completed: firmware written, firmware read back\nExit code: 5 (refused)"}},
        {"failure at the first step",
         updaterResultReport(texts, endedAt(UpdateState::Failed, 4, {}, "FW", "no answer from 127.0.0.1 port 2007 within 5 s")),
         {true, "The update failed: writing the firmware\nReason: no answer from 127.0.0.1 port 2007 within 5 s\n"
                "No step had completed.\nExit code: 4 (no answer)"}},
        {"read-back that differs",
         updaterResultReport(texts, endedAt(UpdateState::Failed, 6, {FW}, "FR", "firmware.sim read back differs at byte 9")),
         {true, "The update failed: reading back the firmware\nReason: firmware.sim read back differs at byte 9\n"
                "Steps completed: firmware written\nExit code: 6 (read-back differs)"}},
        {"a file missing before any step",
         updaterResultReport(texts, endedAt(UpdateState::Failed, 3, {}, "", "The firmware file \"/m/sim43916K.sim\" does not exist")),
         {true, "The update failed: The firmware file \"/m/sim43916K.sim\" does not exist\nExit code: 3 (file problem)"}},
        {"cancelled during a step",
         updaterResultReport(texts, endedAt(UpdateState::Failed, 7, {FW, FR}, "PW", "broken off", true)),
         {false, "The update was cancelled.\n"
                 "Broken off: writing the configuration (the device keeps what it had before this step)\n"
                 "Steps completed: firmware written, firmware read back\nExit code: 7 (cancelled)"}},
        {"cancelled before the first step",
         updaterResultReport(texts, endedAt(UpdateState::Failed, 7, {}, "", "stopped between steps", true)),
         {false, "The update was cancelled.\nNo step had completed.\nExit code: 7 (cancelled)"}},
        {"failure of an older updater", updaterResultReport(texts, ended(UpdateState::Failed, 5, "The device refused the firmware")),
         {true, "The update failed: The device refused the firmware\nExit code: 5 (refused)"}},
        {"failure without a message", updaterResultReport(texts, ended(UpdateState::Failed, 6, "")),
         {true, "The update failed: read-back differs\nExit code: 6 (read-back differs)"}},
        {"failure without an exit code", updaterResultReport(texts, ended(UpdateState::Failed, -1, "")),
         {true, "The update failed: failed"}},
        {"no result", updaterEndedWithoutResultReport(texts, 3),
         {true, "The updater ended without reporting a result.\nExit code: 3 (file problem)"}},
        {"a crash", updaterEndedWithoutResultReport(texts, 137),
         {true, "The updater ended without reporting a result.\nExit code: 137 (failed)"}},
        {"an exit code nobody can tell", updaterEndedWithoutResultReport(texts, -1),
         {true, "The updater ended without reporting a result."}},
        {"still running", updaterStillRunningReport(texts),
         {false, "The updater is still running; its result will be shown when it ends."}},
        {"no longer followed", updaterNoLongerFollowedReport(texts),
         {false, "The updater has not reported a result for a long time; the configurator no longer waits for it."}},
        {"not started", updaterNotStartedReport(texts, "/opt/Ser_43916_Update", "Cannot start it"),
         {true, "The updater could not be started: " + pathText("/opt/Ser_43916_Update") + "\nCannot start it"}},
        {"not started, no reason", updaterNotStartedReport(texts, "/opt/Ser_43916_Update", ""),
         {true, "The updater could not be started: " + pathText("/opt/Ser_43916_Update")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Flag and text are compared apart, so a failing case shows which of the two is wrong.
        EXPECT_EQ(c.report.error, c.expected.error);
        EXPECT_EQ(c.report.text, c.expected.text);
    }
}

TEST(UpdaterReport, WordsComeFromTheTextTable) {
    TextTable texts;
    // The texts are fragments joined without anything added, so blanks and colons belong to them.
    // 740, the number, 741, the count and 742 give "Passo 1 di 4: scrittura del firmware". A
    // translation that loses a blank runs the words together.
    texts.setText(740, "Passo ");
    texts.setText(741, " di ");
    texts.setText(742, ": scrittura del firmware");
    texts.setText(748, "Aggiornamento fallito: ");
    texts.setText(750, "Codice di uscita: ");
    texts.setText(762, "rifiutato");
    UpdateStatus status;
    status.step = "FW";
    status.stepNumber = 1;
    status.stepCount = 4;
    EXPECT_EQ(updaterStepCaption(texts, &status), "Passo 1 di 4: scrittura del firmware");
    // With an empty message the exit code's text stands in, so 762 shows up twice: behind the
    // failure heading and in brackets after the number.
    EXPECT_EQ(updaterResultReport(texts, ended(UpdateState::Failed, 5, "")).text,
              "Aggiornamento fallito: rifiutato\nCodice di uscita: 5 (rifiutato)");

    // A message after a run of this updater holds no English but the reason.
    for (const auto& [number, text] : std::vector<std::pair<int, std::string>>{
             {743, ": rilettura del firmware"}, {767, "annullato"}, {770, "firmware scritto"},
             {771, "firmware riletto"}, {774, "Aggiornamento completato: "}, {775, "; "},
             {776, "Aggiornamento fallito"}, {777, "Motivo: "}, {778, "Passi completati: "},
             {780, "Aggiornamento annullato."}, {781, "Interrotto"}, {782, " (il dispositivo tiene il precedente)"}}) {
        // Failure has two headings. 748 ends with a colon because a message follows it, while 776
        // has none because a step text such as 743 brings its own ": ".
        texts.setText(number, text);
    }
    // The separator between completed steps is text 775 too, so "; " replaces the comma of the
    // built-in texts.
    EXPECT_EQ(updaterResultReport(texts, endedAt(UpdateState::Succeeded, 0, {FW, FR}, "", "")).text,
              "Aggiornamento completato: firmware scritto; firmware riletto");
    // Text for exit code 6 was not replaced, so its built-in words remain in the last line. This
    // also shows that each number falls back on its own.
    EXPECT_EQ(updaterResultReport(texts, endedAt(UpdateState::Failed, 6, {FW}, "FR", "firmware.sim differs")).text,
              "Aggiornamento fallito: rilettura del firmware\nMotivo: firmware.sim differs\n"
              "Passi completati: firmware scritto\nCodice di uscita: 6 (read-back differs)");
    // The broken-off line is put together from 781, the step text 743 and 782. Without a reason
    // there is no reason line, and the heading 780 stands alone.
    EXPECT_EQ(updaterResultReport(texts, endedAt(UpdateState::Failed, 7, {FW}, "FR", "", true)).text,
              "Aggiornamento annullato.\nInterrotto: rilettura del firmware (il dispositivo tiene il precedente)\n"
              "Passi completati: firmware scritto\nCodice di uscita: 7 (annullato)");
}
