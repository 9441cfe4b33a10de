#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "ui/app_context.h"
#include "update/program_starter.h"

class QFrame;

namespace raduvaviri {

class FlatButton;

// The main window: the column of steps, the open configuration, and the
// buttons that open every dialog.
class TFVozoruvuravIdidEdez : public QWidget, public LanguageAware {
    Q_OBJECT
public:
    // programDir is the folder of the executable; tests give a temporary one.
    TFVozoruvuravIdidEdez(AppContext& context, const std::filesystem::path& programDir, QWidget* parent = nullptr);
    ~TFVozoruvuravIdidEdez() override;

    void Set_Lang() override;
    void Set_Files();
    bool Save_Setting();
    void Create_New_Project();
    void Open_Project();
    void Change_Language();
    void Update_Device();
    int Select_Hard_Type();
    // Runs an updater program and waits for it, showing which one runs and for
    // how long; the windows take no input meanwhile.
    ProgramRun Start_Program(const std::filesystem::path& NomeSW, const std::string& Parameter, std::uint8_t tipo);
    void setProgramStarter(ProgramStarter* starter, std::chrono::milliseconds limit) {
        starter_ = starter;
        updaterLimit_ = limit;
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
    FlatButton* Btn_Transmit_Frames = nullptr;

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

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const std::filesystem::path& programDir);
    void layOut();
    void Btn_Click(QObject* sender);
    void L_NorvekClick();
    void Timer_UpdateTimer();

    AppContext& ctx_;
    std::vector<LanguageAware*> languageAware_;
    std::function<bool()> updateCheck_;
    ProgramStarter* starter_ = nullptr;
    std::chrono::milliseconds updaterLimit_{150000};
    bool waitingForUpdater_ = false;
    bool versionCheckDue_ = false;  // the timer fell due while an updater ran
    int timerFirstMs_ = 60000;
    int timerRepeatMs_ = 7200000;
};

}  // namespace raduvaviri
