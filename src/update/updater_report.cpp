#include "update/updater_report.h"

#include "texts/text_numbers.h"
#include "texts/text_table.h"
#include "texts/utf8_path.h"
#include "update/update_operations.h"
#include "update/updater_outcome.h"

namespace raduvaviri {

namespace {

using namespace text_numbers;

// ": writing the firmware" and the other steps' names, in the order the steps take.
int stepNameText(UpdateStep step) {
    switch (step) {
    case UpdateStep::WriteFirmware: return Step_Name_Texts;
    case UpdateStep::ReadFirmware: return Step_Name_Texts + 1;
    case UpdateStep::WriteConfiguration: return Step_Name_Texts + 2;
    case UpdateStep::ReadConfiguration: return Step_Name_Texts + 3;
    }
    return Step_Name_Texts;
}

// "\nExit code: 5 (refused)", nothing for an exit code that is not known.
std::string exitCodeLine(const TextTable& texts, int exitCode) {
    if (exitCode < 0) return {};
    return "\n" + texts.text(Exit_Code_Text) + std::to_string(exitCode) + " (" +
           texts.text(updaterExitText(exitCode)) + ")";
}

}  // namespace

std::string completedStepsText(const TextTable& texts, const std::vector<UpdateStep>& steps) {
    std::string text;
    for (const UpdateStep step : steps) {
        if (!text.empty()) text += texts.text(Step_List_Separator_Text);
        text += texts.text(Completed_Step_Texts + (stepNameText(step) - Step_Name_Texts));
    }
    return text;
}

std::string updaterStepCaption(const TextTable& texts, const UpdateStatus* status) {
    if (!status || status->stepNumber <= 0) return texts.text(Waiting_For_Step_Text);
    std::string caption = texts.text(Step_Text) + std::to_string(status->stepNumber);
    if (status->stepCount > 0) caption += texts.text(Step_Of_Text) + std::to_string(status->stepCount);
    if (const std::optional<UpdateStep> step = stepFromToken(status->step)) caption += texts.text(stepNameText(*step));
    return caption;
}

UpdaterReport updaterNotStartedReport(const TextTable& texts, const std::filesystem::path& program,
                                      const std::string& reason) {
    std::string text = texts.text(Not_Started_Text) + pathText(program);
    if (!reason.empty()) text += "\n" + reason;
    return {true, text};
}

UpdaterReport updaterStillRunningReport(const TextTable& texts) { return {false, texts.text(Still_Running_Text)}; }

UpdaterReport updaterResultReport(const TextTable& texts, const UpdateStatus& status) {
    if (status.state == UpdateState::Succeeded) {
        // An older updater names no steps: the table's sentence alone, not its English.
        if (status.completed.empty()) return {false, texts.text(Update_Complete_Text)};
        return {false, texts.text(Update_Complete_Steps_Text) + completedStepsText(texts, status.completed)};
    }
    const std::optional<UpdateStep> step = stepFromToken(status.failedStep);
    const std::string completedLine =
        "\n" + (status.completed.empty() ? texts.text(No_Step_Completed_Text)
                                          : texts.text(Steps_Completed_Text) + completedStepsText(texts, status.completed));
    if (status.cancelled) {
        std::string text = texts.text(Update_Cancelled_Text);
        if (step) text += "\n" + texts.text(Broken_Off_Text) + texts.text(stepNameText(*step)) + texts.text(Kept_Before_Text);
        return {false, text + completedLine + exitCodeLine(texts, status.exitCode)};
    }
    if (step) {
        std::string text = texts.text(Update_Failed_At_Text) + texts.text(stepNameText(*step));
        if (!status.reason.empty()) text += "\n" + texts.text(Reason_Text) + status.reason;
        return {true, text + completedLine + exitCodeLine(texts, status.exitCode)};
    }
    // Before any step (a file missing), or an older updater that names no step:
    // its reason, else its message, else the meaning of its exit code.
    std::string reason = !status.reason.empty() ? status.reason : status.message;
    if (reason.empty()) reason = texts.text(updaterExitText(status.exitCode));
    return {true, texts.text(Update_Failed_Text) + reason + exitCodeLine(texts, status.exitCode)};
}

UpdaterReport updaterEndedWithoutResultReport(const TextTable& texts, int exitCode) {
    return {true, texts.text(No_Result_Text) + exitCodeLine(texts, exitCode)};
}

UpdaterReport updaterNoLongerFollowedReport(const TextTable& texts) {
    return {false, texts.text(No_Longer_Waiting_Text)};
}

}  // namespace raduvaviri
