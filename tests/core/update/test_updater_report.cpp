// What the configurator tells of an updater's run, built from the text table:
// the step line while it runs and the message at its end, with every exit
// code's meaning from the one table of exit codes.

#include <gtest/gtest.h>

#include <set>

#include "texts/text_table.h"
#include "texts/utf8_path.h"
#include "update/update_operations.h"
#include "update/updater_outcome.h"
#include "update/updater_report.h"

using namespace raduvaviri;

namespace {

UpdateStatus ended(UpdateState state, int exitCode, std::string message) {
    UpdateStatus status;
    status.state = state;
    status.exitCode = exitCode;
    status.message = std::move(message);
    return status;
}

}  // namespace

TEST(UpdaterExitMeanings, EveryExitCodeHasAMeaningOfItsOwn) {
    struct Case {
        int exitCode;
        const char* name;
    };
    const Case cases[] = {{0, "done"},      {2, "bad arguments"}, {3, "file problem"},      {4, "no answer"},
                          {5, "refused"},   {6, "read-back differs"}, {1, "failed"},        {7, "failed"},
                          {137, "failed"},  {-1, "failed"},       {259, "failed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        EXPECT_EQ(updaterExitName(c.exitCode), c.name);
        EXPECT_EQ(builtInText(updaterExitText(c.exitCode)), c.name);
    }
    std::set<int> codes;
    std::set<int> texts;
    for (const UpdaterExitMeaning& meaning : Updater_Exit_Meanings) {
        codes.insert(exitCodeOf(meaning.code));
        texts.insert(meaning.text);
    }
    EXPECT_EQ(codes.size(), std::size(Updater_Exit_Meanings));
    EXPECT_EQ(texts.size(), std::size(Updater_Exit_Meanings));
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
        EXPECT_EQ(updaterStepCaption(texts, &status), c.caption);
    }
    EXPECT_EQ(updaterStepCaption(texts, nullptr), "Waiting for the updater to report its first step");
    // Every step of an update has its name.
    for (const UpdateStep step : All_Update_Steps) {
        UpdateStatus status;
        status.step = std::string(stepToken(step));
        status.stepNumber = 1;
        EXPECT_NE(updaterStepCaption(texts, &status), "Step 1") << stepToken(step);
        EXPECT_EQ(stepFromToken(stepToken(step)), step);
    }
    EXPECT_FALSE(stepFromToken("NO"));
}

TEST(UpdaterReport, TellsTheEndOfTheRun) {
    const TextTable texts;
    struct Case {
        const char* name;
        UpdaterReport report;
        UpdaterReport expected;
    };
    const Case cases[] = {
        {"success", updaterResultReport(texts, ended(UpdateState::Succeeded, 0, "All four steps done")),
         {false, "The update is complete.\nAll four steps done"}},
        {"success without a message", updaterResultReport(texts, ended(UpdateState::Succeeded, 0, "")),
         {false, "The update is complete."}},
        {"failure", updaterResultReport(texts, ended(UpdateState::Failed, 5, "The device refused the firmware")),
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
        EXPECT_EQ(c.report.error, c.expected.error);
        EXPECT_EQ(c.report.text, c.expected.text);
    }
}

TEST(UpdaterReport, WordsComeFromTheTextTable) {
    TextTable texts;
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
    EXPECT_EQ(updaterResultReport(texts, ended(UpdateState::Failed, 5, "")).text,
              "Aggiornamento fallito: rifiutato\nCodice di uscita: 5 (rifiutato)");
}
