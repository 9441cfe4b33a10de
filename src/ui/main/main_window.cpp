#include "ui/main/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>

#include "model/atomic_file.h"
#include "model/general_parameters_reader.h"
#include "model/product.h"
#include "model/project_layout.h"
#include "model/project_name.h"
#include "model/project_store.h"
#include "model/recent_projects.h"
#include "model/start_up.h"
#include "texts/text_numbers.h"
#include "texts/utf8_path.h"
#include "ui/main/recent_projects_menu.h"
#include "ui/rule_editors/can_database.h"
#include "ui/update/updater_wait_indicator.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"
#include "ui/widgets/screen_fit.h"
#include "ui/widgets/toolkit_translations.h"
#include "update/update_operations.h"
#include "update/update_stop.h"
#include "update/updater_outcome.h"
#include "update/updater_report.h"

namespace raduvaviri {

using namespace text_numbers;

namespace {

// How often the status document is looked at while the windows wait for an updater.
constexpr std::chrono::milliseconds Status_Look_Interval{100};

// How many warnings the question before an update lists; the rest are counted.
constexpr std::size_t Max_Listed_Warnings = 10;

}  // namespace

TFVozoruvuravIdidEdez::TFVozoruvuravIdidEdez(AppContext& context, const std::filesystem::path& programDir,
                                             QWidget* parent)
    : TFVozoruvuravIdidEdez(context, portableFolders(programDir), parent) {}

TFVozoruvuravIdidEdez::TFVozoruvuravIdidEdez(AppContext& context, const WorkspaceFolders& folders, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ctx_(context) {
    setObjectName(QStringLiteral("FVozoruvuravIdidEdez"));
    FormCreate(folders);
}

TFVozoruvuravIdidEdez::~TFVozoruvuravIdidEdez() = default;

void TFVozoruvuravIdidEdez::FormCreate(const WorkspaceFolders& folders) {
    layOut();
    startUp(ctx_.workspace, ctx_.texts, folders);
    applyToolkitTranslations(ctx_.texts.locale());
    applyTimerRule();
    // The project reopened at start heads the recent list, also for settings of an older program.
    if (ctx_.workspace.projectOpen()) noteRecentProject(ctx_.workspace.recentProjects, ctx_.workspace.projectname);
    L_SW_Code->setText(toQ(std::string(SW_Code)));
    L_SW_Code->adjustSize();
    L_SW_Desc->setText(toQ(std::string(SW_Desc)));
    L_SW_Desc->adjustSize();
    showOpenConfiguration();
    Set_Lang();
}

void TFVozoruvuravIdidEdez::setUpShortcuts() {
    // The platform's keys where it has them (else the usual ones); the steps' buttons by the step's number.
    struct Keys {
        QAbstractButton* button;
        QList<QKeySequence> keys;
    };
    auto standard = [](QKeySequence::StandardKey key, const QKeySequence& otherwise = {}) {
        QList<QKeySequence> keys = QKeySequence::keyBindings(key);
        if (keys.isEmpty() && !otherwise.isEmpty()) keys << otherwise;
        return keys;
    };
    QList<QKeySequence> closeKeys = standard(QKeySequence::Close, QKeySequence(Qt::CTRL | Qt::Key_W));
    for (const QKeySequence& key : standard(QKeySequence::Quit)) {
        if (!closeKeys.contains(key)) closeKeys << key;
    }
    const Keys table[] = {
        {Btn_New, standard(QKeySequence::New, QKeySequence(Qt::CTRL | Qt::Key_N))},
        {Btn_Open, standard(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O))},
        {Btn_Close, closeKeys},
        {Btn_Info, standard(QKeySequence::HelpContents, QKeySequence(Qt::Key_F1))},
        {Btn_Opz, standard(QKeySequence::Preferences, QKeySequence(Qt::CTRL | Qt::Key_Comma))},
        {Btn_Prm_Gen, {QKeySequence(Qt::CTRL | Qt::Key_2)}},
        {Btn_Receive_Frames, {QKeySequence(Qt::CTRL | Qt::Key_3)}},
        {Btn_Transmit_Frames, {QKeySequence(Qt::CTRL | Qt::Key_4)}},
        {Btn_CreateBin, {QKeySequence(Qt::CTRL | Qt::Key_5)}},
        {Btn_Recent, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)}},
    };
    for (const Keys& entry : table) {
        auto* shortcut = new QShortcut(this);
        shortcut->setObjectName(entry.button->objectName() + QStringLiteral("_Keys"));
        shortcut->setKeys(entry.keys);
        QAbstractButton* button = entry.button;
        connect(shortcut, &QShortcut::activated, button, [button] { button->click(); });
    }
}

void TFVozoruvuravIdidEdez::Set_Lang() {
    // The step names end before the buttons at x 80.
    constexpr int stepRight = 76;
    setSizedText(L_Begin, toQ(ctx_.text(0)), QString(), stepRight);
    for (int i = 0; i < 8; ++i) setSizedText(L_Step[static_cast<std::size_t>(i)], toQ(ctx_.text(1 + i)), QString(), stepRight);
    Btn_Info->setToolTip(toQ(ctx_.text(12)));
    Btn_Opz->setToolTip(toQ(ctx_.text(13)));
    Btn_Close->setToolTip(toQ(ctx_.text(14)));
    setFittedText(Btn_New, toQ(ctx_.text(15)), toQ(ctx_.text(23)));
    setFittedText(Btn_Open, toQ(ctx_.text(16)), toQ(ctx_.text(24)));
    setFittedText(Btn_CreateBin, toQ(ctx_.text(17)), toQ(ctx_.text(28)));
    setFittedText(Btn_Prm_Gen, toQ(ctx_.text(20)), toQ(ctx_.text(25)));
    setFittedText(Btn_Receive_Frames, toQ(ctx_.text(21)), toQ(ctx_.text(26)));
    setFittedText(Btn_Transmit_Frames, toQ(ctx_.text(22)), toQ(ctx_.text(27)));
    Btn_Recent->setToolTip(toQ(ctx_.text(Recent_Projects_Text)));
    Btn_Export_Dbc->setToolTip(toQ(ctx_.text(Export_Can_Database_Text)));
}

void TFVozoruvuravIdidEdez::Set_Files() { raduvaviri::Set_Files(ctx_.workspace); }

bool TFVozoruvuravIdidEdez::Save_Setting() {
    std::string error;
    if (raduvaviri::Save_Setting(ctx_.workspace, error)) return true;
    ctx_.interaction.error(error);
    return false;
}

void TFVozoruvuravIdidEdez::showTitle() {
    const Workspace& ws = ctx_.workspace;
    setWindowTitle(toQ(ws.projectOpen() ? ws.projectname + " - " + ws.Window_Title : ws.Window_Title));
}

void TFVozoruvuravIdidEdez::showOpenConfiguration() {
    showTitle();
    const Workspace& ws = ctx_.workspace;
    if (ws.projectOpen()) {
        setFittedText(L_Name_Conf, toQ(ctx_.text(11)));
        setFittedText(L_Name_Conf_L2, toQ(ws.projectname));
    } else {
        setFittedText(L_Name_Conf, toQ(ctx_.text(9)));
        setFittedText(L_Name_Conf_L2, toQ(ctx_.text(10)));
    }
}

void TFVozoruvuravIdidEdez::addLanguageAware(LanguageAware* window) { languageAware_.push_back(window); }

void TFVozoruvuravIdidEdez::Change_Language() {
    applyToolkitTranslations(ctx_.texts.locale());
    Set_Lang();
    for (LanguageAware* window : languageAware_) window->Set_Lang();
}

void TFVozoruvuravIdidEdez::applyTimerRule() {
    const Workspace& ws = ctx_.workspace;
    if (ws.enable_internet && ws.enable_update) {
        Timer_Update->setInterval(timerFirstMs_);
        Timer_Update->start();
    } else {
        Timer_Update->stop();
    }
}

void TFVozoruvuravIdidEdez::Timer_UpdateTimer() {
    Timer_Update->stop();
    // The wait repaints through the event loop, where the timer still fires;
    // the query may block for seconds, so it waits for the updater's end.
    if (waitingForUpdater_) {
        versionCheckDue_ = true;
        return;
    }
    const bool newer = updateCheck_ && updateCheck_();
    if (newer) {
        LL_Update->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                               .arg(toQ(downloadPageUrl()).toHtmlEscaped(), toQ(ctx_.text(19)).toHtmlEscaped()));
        LL_Update->show();
        placeUpdateNotice();
    } else {
        LL_Update->hide();
    }
    // From now on every two hours, whatever the settings say, until the rule is applied again.
    Timer_Update->setInterval(timerRepeatMs_);
    Timer_Update->start();
}

void TFVozoruvuravIdidEdez::Btn_Click(QObject* sender) {
    if (sender == Btn_New) return Create_New_Project();
    if (sender == Btn_Open) return Open_Project();
    if (sender == Btn_Close) {
        close();
        return;
    }
    if (sender == Btn_Info) {
        if (showAboutDialog) showAboutDialog();
        return;
    }
    if (sender == Btn_Opz) {
        if (showOptionsDialog && showOptionsDialog()) {
            Save_Setting();
            applyTimerRule();
        }
        return;
    }
    if (!ctx_.workspace.projectOpen()) {
        ctx_.interaction.error(ctx_.text(18));
        return;
    }
    if (sender == Btn_Prm_Gen) {
        if (showParGenDialog) showParGenDialog();
    } else if (sender == Btn_Receive_Frames) {
        if (showReceiveDialog) showReceiveDialog();
    } else if (sender == Btn_Transmit_Frames) {
        if (showTransmitDialog) showTransmitDialog();
    } else if (sender == Btn_CreateBin) {
        Update_Device();
    } else if (sender == Btn_Export_Dbc) {
        exportCanDatabase();
    }
}

void TFVozoruvuravIdidEdez::exportCanDatabase() {
    const Workspace& ws = ctx_.workspace;
    can::ProjectRules rules;
    std::vector<DocumentFailure> failures;
    if (!can::loadProjectRules(ws, ctx_.texts, rules, failures)) {
        ctx_.interaction.error(failures.front().document + ": " + failures.front().message);
        return;
    }
    const can::ConverterDatabase db = can::converterDatabase(*rules.tables[0], rules.analyses[0], *rules.tables[1],
                                                             rules.analyses[1], rules.databases);
    const std::string name = pathText(ws.Project_Dir.filename()) + "-converter.dbc";
    const auto file = ctx_.interaction.chooseFileToSave(ctx_.text(Export_Can_Database_Text),
                                                        ws.Project_Dir / pathFromUtf8(name),
                                                        {ctx_.text(Can_Database_Files_Text)});
    if (!file) return;
    std::string error;
    if (!writeFileAtomically(*file, can::dbcText(db.database), error)) {
        ctx_.interaction.error(error);
        return;
    }
    const std::vector<std::string>& warnings = db.warnings;
    std::string message = ctx_.text(Can_Database_Written_Text) + std::to_string(db.database.messages.size()) +
                          ctx_.text(Can_Database_Written_Text + 1) + pathText(*file);
    if (!warnings.empty()) {
        message += "\n\n" + ctx_.text(Export_Warnings_Text);
        for (const std::string& warning : warnings) message += "\n" + warning;
    }
    ctx_.interaction.showMessage(warnings.empty() ? UserInteraction::Icon::Information : UserInteraction::Icon::Warning,
                                 message);
}

void TFVozoruvuravIdidEdez::Create_New_Project() {
    if (!showNewDialog || !showNewDialog()) return;
    noteRecentProject(ctx_.workspace.recentProjects, ctx_.workspace.projectname);
    showOpenConfiguration();
}

void TFVozoruvuravIdidEdez::Open_Project() {
    std::string name;
    if (!showOpenDialog || !showOpenDialog(name)) return;
    openProject(ctx_.workspace, name);
    if (ctx_.workspace.projectOpen()) noteRecentProject(ctx_.workspace.recentProjects, name);
    showOpenConfiguration();
}

void TFVozoruvuravIdidEdez::showRecentProjects() {
    Menu_Recent->popup(Btn_Recent->mapToGlobal(QPoint(0, Btn_Recent->height())));
}

void TFVozoruvuravIdidEdez::openRecentProject(const std::string& name) {
    Workspace& ws = ctx_.workspace;
    std::error_code ec;
    if (!isSafeProjectName(name) || !std::filesystem::is_directory(projectFolder(ws, name), ec)) {
        forgetRecentProject(ws.recentProjects, name);
        ctx_.interaction.error(ctx_.text(Recent_Project_Gone_Text) + name);
        return;
    }
    openProject(ws, name);
    noteRecentProject(ws.recentProjects, name);
    showOpenConfiguration();
}

std::string TFVozoruvuravIdidEdez::checkFailureText(const ProjectCheck::Failure& failure) const {
    // The build's own reason reads as it always has; a document is named by its button.
    switch (failure.part) {
    case CheckedPart::Build: return failure.message;
    case CheckedPart::General: return ctx_.text(Check_Failed_Text) + "\n\n" + ctx_.text(20) + ": " + failure.message;
    case CheckedPart::ReceiveRules: return ctx_.text(Check_Failed_Text) + "\n\n" + ctx_.text(21) + ": " + failure.message;
    case CheckedPart::TransmitRules:
        return ctx_.text(Check_Failed_Text) + "\n\n" + ctx_.text(22) + ": " + failure.message;
    }
    return failure.message;
}

std::string TFVozoruvuravIdidEdez::warningsQuestion(const std::vector<ProjectCheck::Warning>& warnings) const {
    std::string text = ctx_.text(Update_Warnings_Text) + "\n";
    for (std::size_t i = 0; i < warnings.size() && i < Max_Listed_Warnings; ++i) {
        const ProjectCheck::Warning& warning = warnings[i];
        text += "\n" + ctx_.text(warning.kind == FrameTableKind::Receive ? 21 : 22) + ": " + warning.message;
    }
    if (warnings.size() > Max_Listed_Warnings) {
        text += "\n" + ctx_.text(More_Warnings_Text) + std::to_string(warnings.size() - Max_Listed_Warnings);
    }
    return text + "\n\n" + ctx_.text(Update_Anyway_Text);
}

void TFVozoruvuravIdidEdez::Update_Device() {
    if (checkBeforeUpdate) {
        const ProjectCheck check = checkBeforeUpdate();
        if (!check.passed()) {
            ctx_.interaction.error(checkFailureText(check.failures.front()));
            return;
        }
        if (!check.warnings.empty() && !ctx_.interaction.askYesNo(warningsQuestion(check.warnings))) return;
    }
    if (buildImages) {
        std::string error;
        if (!buildImages(error)) {
            ctx_.interaction.error(error);
            return;
        }
    }
    const int formType = Select_Hard_Type();
    if (showUpdateDialog) showUpdateDialog(formType);
}

ProgramRun TFVozoruvuravIdidEdez::Start_Program(const std::filesystem::path& NomeSW, const std::string& Parameter,
                                                std::uint8_t tipo, const std::filesystem::path& statusFolder) {
    if (!starter_) return {};
    // A new update: an earlier one left running is no longer followed, and its
    // document, or that of any earlier run, is not taken for this run's.
    stopFollowingUpdater();
    updaterBinFolder_ = !statusFolder.empty()             ? statusFolder
                        : ctx_.workspace.projectOpen() ? binFolder(ctx_.workspace.Project_Dir)
                                                       : std::filesystem::path();
    if (!updaterBinFolder_.empty()) {
        removeUpdateStatus(updaterBinFolder_);
        removeUpdateStop(updaterBinFolder_);
    }

    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    const auto limitSeconds = static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(updaterLimit_).count());
    UpdaterWaitIndicator indicator(owner, pathToQ(NomeSW.filename()), limitSeconds, ctx_.texts, clock_);
    indicator.showStep(toQ(updaterStepCaption(ctx_.texts, nullptr)), 0, 0);
    indicator.show();
    UpdateStatusWatch watch(updaterBinFolder_, *clock_);
    WaitOptions wait;
    wait.limit = updaterLimit_;
    bool stopAsked = false;
    wait.onTick = [this, &indicator, &watch, &stopAsked] {
        if (watch.look(Status_Look_Interval)) {
            const std::optional<UpdateStatus>& status = watch.status();
            indicator.showStep(toQ(updaterStepCaption(ctx_.texts, status ? &*status : nullptr)),
                               status ? status->done : 0, status ? status->total : 0);
        }
        if (indicator.cancelRequested() && !stopAsked) {
            // The updater named by its document, or whichever runs in the folder before it has written one.
            const std::optional<UpdateStatus>& status = watch.status();
            std::string error;
            stopAsked = requestUpdateStop(updaterBinFolder_, status ? status->processId : 0, error);
            if (!stopAsked) indicator.showCancelProblem(toQ(error));
        }
        indicator.tick();
    };
    waitingForUpdater_ = true;
    ProgramRun run = starter_->Start_Program(NomeSW, Parameter, tipo, wait);
    waitingForUpdater_ = false;
    // A request left for an updater still running is kept until it has ended.
    if (run.exited && !updaterBinFolder_.empty()) removeUpdateStop(updaterBinFolder_);
    if (versionCheckDue_) {
        versionCheckDue_ = false;
        // After the caller has dealt with the updater's end, not before.
        QTimer::singleShot(0, this, &TFVozoruvuravIdidEdez::Timer_UpdateTimer);
    }
    return run;
}

void TFVozoruvuravIdidEdez::reportUpdaterOutcome(const std::filesystem::path& NomeSW, const ProgramRun& run) {
    if (!run.started) {
        tell(updaterNotStartedReport(ctx_.texts, NomeSW, run.error));
        return;
    }
    if (run.timedOut()) {
        tell(updaterStillRunningReport(ctx_.texts));
        // Followed from here on, with the windows free again.
        if (!Timer_Updater_Result) {
            Timer_Updater_Result = new QTimer(this);
            connect(Timer_Updater_Result, &QTimer::timeout, this, &TFVozoruvuravIdidEdez::Timer_Updater_ResultTimer);
        }
        followUp_ = std::make_unique<UpdaterFollowUp>(*starter_, *clock_, updaterBinFolder_, run.processId, followUpBound_);
        Timer_Updater_Result->start(followUpIntervalMs_);
        return;
    }
    tellEnd(endedRunLook(updaterBinFolder_, run));
}

void TFVozoruvuravIdidEdez::tell(const UpdaterReport& report) {
    if (report.error) {
        ctx_.interaction.error(report.text);
    } else {
        ctx_.interaction.showMessage(UserInteraction::Icon::Information, report.text);
    }
}

void TFVozoruvuravIdidEdez::tellEnd(const UpdaterRunLook& look) {
    switch (look.state) {
    case UpdaterRunState::Running: return;
    case UpdaterRunState::Reported: return tell(updaterResultReport(ctx_.texts, look.status));
    case UpdaterRunState::EndedWithoutResult: return tell(updaterEndedWithoutResultReport(ctx_.texts, look.exitCode));
    case UpdaterRunState::NoLongerFollowed: return tell(updaterNoLongerFollowedReport(ctx_.texts));
    }
}

void TFVozoruvuravIdidEdez::Timer_Updater_ResultTimer() {
    if (!followUp_) return;
    const UpdaterRunLook look = followUp_->look();
    if (look.state == UpdaterRunState::Running) return;
    stopFollowingUpdater();
    if (!updaterBinFolder_.empty()) removeUpdateStop(updaterBinFolder_);
    tellEnd(look);
}

void TFVozoruvuravIdidEdez::stopFollowingUpdater() {
    if (Timer_Updater_Result) Timer_Updater_Result->stop();
    followUp_.reset();
}

int TFVozoruvuravIdidEdez::Select_Hard_Type() { return readHardwareType(ctx_.workspace.File_ParGen); }

void TFVozoruvuravIdidEdez::L_NorvekClick() { ctx_.interaction.openUrl(homePageUrl()); }

bool TFVozoruvuravIdidEdez::eventFilter(QObject* watched, QEvent* event) {
    if (watched == L_Norvek && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) L_NorvekClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFVozoruvuravIdidEdez::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) fitToScreen(this, Placement::Screen);
    if (Btn_Prm_Gen->isEnabled()) Btn_Prm_Gen->setFocus();
}

void TFVozoruvuravIdidEdez::closeEvent(QCloseEvent* event) {
    // Settings are written at every orderly end; a failure is reported, and the
    // program still ends.
    Save_Setting();
    event->accept();
}

}  // namespace raduvaviri
