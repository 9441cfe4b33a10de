#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "image/project_check.h"
#include "ui/widgets/app_context.h"
#include "update/clock.h"
#include "update/program_starter.h"
#include "update/update_status_watch.h"
#include "update/updater_report.h"

class QFrame;

namespace raduvaviri {

class FlatButton;
class RecentProjectsMenu;

// The main window: the column of steps, the open configuration, and the
// buttons that open every dialog.
class TFVozoruvuravIdidEdez : public QWidget, public LanguageAware {
    Q_OBJECT
public:
    // programDir is the folder of the executable, a portable program folder; tests give a temporary one.
    TFVozoruvuravIdidEdez(AppContext& context, const std::filesystem::path& programDir, QWidget* parent = nullptr);
    // With the workspace where the folders say (an installed program's is the per-user one).
    TFVozoruvuravIdidEdez(AppContext& context, const WorkspaceFolders& folders, QWidget* parent = nullptr);
    ~TFVozoruvuravIdidEdez() override;

    void Set_Lang() override;
    void Set_Files();
    bool Save_Setting();
    void Create_New_Project();
    void Open_Project();
    void Change_Language();
    // Checks the project as raduvaviri-cli check does: a failure stops it with
    // its message, warnings are listed in a question; then builds, writes the
    // images and shows the update dialog.
    void Update_Device();
    // Opens a project of the recent list; one whose folder is gone leaves the
    // list, with a message.
    void openRecentProject(const std::string& name);
    // Pops the recent projects list up under Btn_Recent.
    void showRecentProjects();
    // Writes the converter's own CAN database of the open project's saved
    // rule tables and CAN databases to a file the user picks.
    void exportCanDatabase();
    int Select_Hard_Type();
    // Runs an updater program and waits for it, showing which one runs, for how
    // long, and the step and progress it reports in the status document of the
    // open project's bin folder (a document left by an earlier run is removed
    // first); the windows take no input meanwhile.
    // statusFolder: where the program writes its status document and takes
    // the stop request; the open project's bin folder when empty.
    ProgramRun Start_Program(const std::filesystem::path& NomeSW, const std::string& Parameter, std::uint8_t tipo,
                             const std::filesystem::path& statusFolder = {});
    void setProgramStarter(ProgramStarter* starter, std::chrono::milliseconds limit) {
        starter_ = starter;
        updaterLimit_ = limit;
    }
    // The clock of the wait indicator and the follow-up; the steady clock unless set.
    void setClock(Clock& clock) { clock_ = &clock; }
    // Tells the user how the run of the last Start_Program ended: the result of
    // the updater's status document, its exit code when it left none, or why it
    // could not be started. One still running at the limit is followed
    // (Timer_Updater_Result) until its document reports the end or it is gone,
    // and its result is told then.
    void reportUpdaterOutcome(const std::filesystem::path& NomeSW, const ProgramRun& run);
    // True while an updater left running at the limit is followed.
    bool followingUpdater() const { return Timer_Updater_Result && Timer_Updater_Result->isActive(); }
    // How often a followed updater's document is read, and how long it is
    // followed at most; tests shorten them.
    void setUpdaterFollowUp(int intervalMs, std::chrono::milliseconds bound) {
        followUpIntervalMs_ = intervalMs;
        followUpBound_ = bound;
    }

    // Windows whose texts Change_Language re-applies, in the order it calls them.
    void addLanguageAware(LanguageAware* window);

    // The version check of the periodic timer: true when a newer version is published.
    void setUpdateCheck(std::function<bool()> check) { updateCheck_ = std::move(check); }
    // Arms the update timer (first tick after 60 s) when both internet switches
    // are on, else stops it.
    void applyTimerRule();
    // The timer's two intervals; tests shorten them.
    void setTimerIntervals(int firstMs, int repeatMs) { timerFirstMs_ = firstMs; timerRepeatMs_ = repeatMs; }
    // The labels of the open configuration box follow the workspace.
    void showOpenConfiguration();

    AppContext& context() { return ctx_; }

    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QFrame* Shape2 = nullptr;
    QLabel* L_Name_Conf = nullptr;
    QLabel* L_Name_Conf_L2 = nullptr;
    QLabel* L_Begin = nullptr;
    std::array<QLabel*, 8> L_Step{};  // L_Step_1 to L_Step_8
    QFrame* Shape1 = nullptr;
    QLabel* L_Norvek = nullptr;
    QLabel* LL_Update = nullptr;
    FlatButton* Btn_Info = nullptr;
    FlatButton* Btn_CreateBin = nullptr;
    FlatButton* Btn_New = nullptr;
    FlatButton* Btn_Open = nullptr;
    FlatButton* Btn_Prm_Gen = nullptr;
    FlatButton* Btn_Receive_Frames = nullptr;
    FlatButton* Btn_Close = nullptr;
    FlatButton* Btn_Opz = nullptr;
    QTimer* Timer_Update = nullptr;
    QTimer* Timer_Updater_Result = nullptr;  // made when an updater is first left running at the limit
    FlatButton* Btn_Transmit_Frames = nullptr;
    // Beside Btn_Open: the recently opened projects (also Btn_Open's context menu).
    FlatButton* Btn_Recent = nullptr;
    FlatButton* Btn_Export_Dbc = nullptr;
    RecentProjectsMenu* Menu_Recent = nullptr;

    // The dialogs, opened by the buttons; each is set by the application.
    std::function<bool()> showNewDialog;           // true for OK
    std::function<bool(std::string&)> showOpenDialog;  // true for OK, with the chosen name
    std::function<bool()> showOptionsDialog;       // true for OK
    std::function<void()> showAboutDialog;
    std::function<void()> showParGenDialog;
    std::function<void()> showReceiveDialog;
    std::function<void()> showTransmitDialog;
    std::function<void(int)> showUpdateDialog;     // with the form type
    // Builds and writes both images; false with the message when the build stops.
    std::function<bool(std::string&)> buildImages;
    // The check before a build; none: nothing is checked.
    std::function<ProjectCheck()> checkBeforeUpdate;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const WorkspaceFolders& folders);
    // Makes the controls (main_window_layout.cpp).
    void layOut();
    // Places them: by design where the room holds it, else closer together.
    void arrange(const QSize& room);
    // The notice of a newer version where the arrangement has room for it.
    void placeUpdateNotice();
    void setUpShortcuts();
    // The caption: the open project's name before the program's title.
    void showTitle();
    // The message of a failed check, and the question on warnings.
    std::string checkFailureText(const ProjectCheck::Failure& failure) const;
    std::string warningsQuestion(const std::vector<ProjectCheck::Warning>& warnings) const;
    void Btn_Click(QObject* sender);
    void L_NorvekClick();
    void Timer_UpdateTimer();
    void tell(const UpdaterReport& report);
    // Tells how an updater's run ended; nothing while it runs.
    void tellEnd(const UpdaterRunLook& look);
    void Timer_Updater_ResultTimer();
    void stopFollowingUpdater();

    AppContext& ctx_;
    std::vector<LanguageAware*> languageAware_;
    std::function<bool()> updateCheck_;
    ProgramStarter* starter_ = nullptr;
    std::chrono::milliseconds updaterLimit_{150000};
    bool waitingForUpdater_ = false;
    std::filesystem::path updaterBinFolder_;  // where the last started updater keeps its status document
    SteadyClock steadyClock_;
    Clock* clock_ = &steadyClock_;
    std::unique_ptr<UpdaterFollowUp> followUp_;
    int followUpIntervalMs_ = 500;
    std::chrono::milliseconds followUpBound_{std::chrono::minutes(30)};
    bool versionCheckDue_ = false;  // the timer fell due while an updater ran
    bool compact_ = false;          // arranged for a screen too small for the design
    int timerFirstMs_ = 60000;
    int timerRepeatMs_ = 7200000;
};

}  // namespace raduvaviri
