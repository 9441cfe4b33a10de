/*
 * Drives the configurator's main window by building a whole Configurator over a temporary program
 * folder, clicking its buttons and then reading labels, workspace fields and the files left on
 * disk. Settings and project folders are written before the Configurator is built, because its
 * constructor already reads them; a second Configurator over the same folder plays the next
 * program start. Dialogs, the image build, the update check and the updater run are replaced
 * through hooks on the window, set after construction and before the action that reaches them.
 * FakeInteraction gathers messages and opened pages so that a test can count them, and it is
 * declared ahead of the Configurator so that it is destroyed after it.
 */
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>

#include "model/product.h"
#include "support/fake_interaction.h"
#include "support/temp_program_dir.h"
#include "ui/main/configurator.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"
#include "update/program_starter.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using raduvaviri::testing::FakeInteraction;
using raduvaviri::testing::TempProgramDir;

namespace {

// Notes each Set_Lang call by appending its own name to a log shared with the other recorders, so
// that one vector shows both who was called and in which order.
class Recorder : public LanguageAware {
public:
    Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Set_Lang() override { log_.push_back(name_); }

private:
    // Held by reference so that several recorders write into one sequence; the vector must
    // therefore outlive them.
    std::vector<std::string>& log_;
    std::string name_;
};

}  // namespace

// Qt Test runs the private slots as test functions, in the order declared. A slot ending in _data
// is not a test of its own: it supplies the rows for the function of the same name, which then
// runs once for each row.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void firstStartInAnEmptyFolder();
    void projectButtonsRefuseWithoutAProject_data();
    void projectButtonsRefuseWithoutAProject();
    void lastProjectIsReopened();
    void deletedProjectIsWrittenBackAtClose();
    void closeBoxAndCloseButtonBothSave_data();
    void closeBoxAndCloseButtonBothSave();
    void unwritableSettingsAreReportedAndTheWindowStillCloses();
    void openProjectWithEmptyNameLeavesNoProject();
    void openProjectSwitchesTheLabels();
    void timerFollowsBothSwitches_data();
    void timerFollowsBothSwitches();
    void timerTickShowsTheLinkThenRepeats();
    void versionQueryWaitsForTheUpdaterAndRunsOnceAfter();
    void changeLanguageReachesEveryWindowInOrder();
    void languageFileTranslatesTheMainWindow();
    void webLabelOpensTheHomePage();
    void layoutMatchesTheDesign();
    void updateDeviceStopsWhenTheBuildFails();
    void updateDeviceOpensTheSerialFormWithoutHardwareType();
};

void TestMainWindow::firstStartInAnEmptyFolder() {
    TempProgramDir dir;
    FakeInteraction ui;
    {
        // The inner block ends the Configurator's life before the settings are read back, so the
        // checks after it see what closing and destruction left on disk.
        Configurator app(ui, dir.path());
        auto& w = app.mainWindow();
        QVERIFY(fs::is_directory(dir / "MASTER"));
        QVERIFY(fs::is_directory(dir / "PROJECTS"));
        QVERIFY(fs::is_directory(dir / "LANGUAGE"));
        QCOMPARE(w.L_Name_Conf->text(), QStringLiteral("None Configuration Opened "));
        QCOMPARE(w.L_Name_Conf_L2->text(), QStringLiteral("Use Step1 to open or create new configuration"));
        QVERIFY(!w.Timer_Update->isActive());
        QVERIFY(!app.context().workspace.projectOpen());
        QCOMPARE(w.windowTitle(), QStringLiteral("Norvek - Configurator SW43916 - DeviceNet Slave / CAN "));
        QCOMPARE(app.context().workspace.Language_Version, std::string("NO VER."));
        // Construction creates the three folders but not the settings file. This makes the later
        // check meaningful: the file found there can only have been written at close.
        QVERIFY(!fs::exists(dir / "Raduvaviri.xml"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.close();
    }
    QVERIFY(fs::exists(dir / "Raduvaviri.xml"));
    QVERIFY(ui.messages.empty());
    const std::string saved = testing::readFile(dir / "Raduvaviri.xml");
    QVERIFY2(saved.find("<ipaddress>192.168.2.205</ipaddress>") != std::string::npos, saved.c_str());
    QVERIFY(saved.find("<language>English</language>") != std::string::npos);
}

// The column holds the object name of a button, not its caption, because the test looks the widget
// up with findChild. The row names tell which button failed.
void TestMainWindow::projectButtonsRefuseWithoutAProject_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Set Communication") << "Btn_Prm_Gen";
    QTest::newRow("Receive Frames") << "Btn_Receive_Frames";
    QTest::newRow("Transmit Frames") << "Btn_Transmit_Frames";
    QTest::newRow("Update Device") << "Btn_CreateBin";
}

// One counter is shared by all the hooks, so a button that reached the wrong dialog would be
// noticed just like one that reached its own.
void TestMainWindow::projectButtonsRefuseWithoutAProject() {
    QFETCH(QString, button);
    TempProgramDir dir;
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    int opened = 0;
    w.showParGenDialog = [&] { ++opened; };
    w.showReceiveDialog = [&] { ++opened; };
    w.showTransmitDialog = [&] { ++opened; };
    w.showUpdateDialog = [&](int) { ++opened; };
    // The build counts too and reports success. For Btn_CreateBin this shows that the refusal
    // comes before the build, not merely before the update dialog.
    w.buildImages = [&](std::string&) { ++opened; return true; };
    // findChild matches type and object name and returns null when nothing fits; the check below
    // ends the row before a null widget is clicked.
    auto* b = w.findChild<FlatButton*>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(opened, 0);
    QCOMPARE(ui.messages.size(), std::size_t(1));
    QCOMPARE(ui.messages[0].text, std::string("Error! Project not Valid"));
    QVERIFY(ui.messages[0].icon == UserInteraction::Icon::Error);
}

void TestMainWindow::lastProjectIsReopened() {
    TempProgramDir dir;
    testing::writeFile(dir / "Raduvaviri.xml",
                       "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj></Conf_Settings>");
    // The project folder must exist before the Configurator is built, otherwise the stored name is
    // not opened. Creating bin makes the folders above it as well; no document is needed inside
    // for the project to count as open.
    fs::create_directories(dir / "PROJECTS" / "Plant_A" / "bin");
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    const Workspace& ws = app.context().workspace;
    QCOMPARE(ws.Project_Dir, dir / "PROJECTS" / "Plant_A");
    QCOMPARE(ws.File_Send_Info, dir / "PROJECTS" / "Plant_A" / "Send_Info.xml");
    QCOMPARE(w.L_Name_Conf->text(), QStringLiteral("Opened Configuration of the Converter : "));
    QCOMPARE(w.L_Name_Conf_L2->text(), QStringLiteral("Plant_A"));

    // A project open: the project buttons reach their dialogs.
    int opened = 0;
    w.showParGenDialog = [&] { ++opened; };
    QTest::mouseClick(w.Btn_Prm_Gen, Qt::LeftButton);
    QCOMPARE(opened, 1);
    QVERIFY(ui.messages.empty());
}

// A stored project whose folder is missing is not opened, yet its name must survive the close.
// Otherwise a folder that is away for one session would be forgotten, and putting it back would
// not bring the project back.
void TestMainWindow::deletedProjectIsWrittenBackAtClose() {
    TempProgramDir dir;
    testing::writeFile(dir / "Raduvaviri.xml",
                       "<Conf_Settings><lastproj><projectname>Gone</projectname></lastproj></Conf_Settings>");
    FakeInteraction ui;
    {
        Configurator app(ui, dir.path());
        QVERIFY(!app.context().workspace.projectOpen());
        QCOMPARE(app.mainWindow().L_Name_Conf->text(), QStringLiteral("None Configuration Opened "));
        app.mainWindow().close();
    }
    QVERIFY(testing::readFile(dir / "Raduvaviri.xml").find("<projectname>Gone</projectname>") != std::string::npos);

    // The folder is back: the next start opens it.
    fs::create_directories(dir / "PROJECTS" / "Gone");
    // Built from the same folder after the first one is gone, so the name can reach it only
    // through the settings file.
    Configurator again(ui, dir.path());
    QVERIFY(again.context().workspace.projectOpen());
}

void TestMainWindow::closeBoxAndCloseButtonBothSave_data() {
    QTest::addColumn<bool>("byButton");
    QTest::newRow("close box") << false;
    QTest::newRow("Btn_Close") << true;
}

void TestMainWindow::closeBoxAndCloseButtonBothSave() {
    QFETCH(bool, byButton);
    TempProgramDir dir;
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Changed after the start and different from the address a fresh folder gets, so finding it in
    // the file proves that the current workspace was saved and not the defaults.
    app.context().workspace.ipaddress = "10.20.30.40";
    if (byButton) {
        QTest::mouseClick(w.Btn_Close, Qt::LeftButton);
    } else {
        w.close();
    }
    QVERIFY(!w.isVisible());
    QVERIFY(testing::readFile(dir / "Raduvaviri.xml").find("<ipaddress>10.20.30.40</ipaddress>") !=
            std::string::npos);
}

void TestMainWindow::unwritableSettingsAreReportedAndTheWindowStillCloses() {
    TempProgramDir dir;
    // A directory takes the place of the settings file, so writing it must fail. The folder inside
    // keeps it non-empty, which means that it cannot be replaced by a plain remove or rename
    // either.
    fs::create_directories(dir / "Raduvaviri.xml" / "in-the-way");
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.close();
    QVERIFY(!w.isVisible());
    // Exactly one message is allowed for the whole run: the start has to pass over the unusable
    // settings path silently, and the failed save is reported once.
    QCOMPARE(ui.messages.size(), std::size_t(1));
    QVERIFY(ui.messages[0].icon == UserInteraction::Icon::Error);
    QVERIFY2(ui.messages[0].text.find("Raduvaviri.xml") != std::string::npos, ui.messages[0].text.c_str());
}

void TestMainWindow::openProjectWithEmptyNameLeavesNoProject() {
    TempProgramDir dir;
    fs::create_directories(dir / "PROJECTS" / "Plant_A");
    testing::writeFile(dir / "Raduvaviri.xml",
                       "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj></Conf_Settings>");
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    // The hook gives the chosen name back through its reference parameter and says by its return
    // value whether the dialog was confirmed. Here it is confirmed with no name, which has to
    // close Plant_A rather than keep it.
    w.showOpenDialog = [](std::string& name) {
        name.clear();
        return true;
    };
    QTest::mouseClick(w.Btn_Open, Qt::LeftButton);
    QVERIFY(!app.context().workspace.projectOpen());
    QCOMPARE(app.context().workspace.projectname, std::string());
    QCOMPARE(w.L_Name_Conf->text(), QStringLiteral("None Configuration Opened "));
    // The document paths must be emptied along with the name; a path left over would still point
    // into Plant_A.
    QVERIFY(app.context().workspace.File_ParGen.empty());
}

void TestMainWindow::openProjectSwitchesTheLabels() {
    TempProgramDir dir;
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    w.showOpenDialog = [](std::string& name) {
        name = "Line 2";
        return true;
    };
    QTest::mouseClick(w.Btn_Open, Qt::LeftButton);
    // A reference to the live workspace, so the last comparison sees whatever the second click did
    // to it.
    const Workspace& ws = app.context().workspace;
    QCOMPARE(ws.Project_Dir, dir / "PROJECTS" / "Line 2");
    QCOMPARE(ws.File_ParGen, dir / "PROJECTS" / "Line 2" / "ParGen.xml");
    QCOMPARE(w.L_Name_Conf_L2->text(), QStringLiteral("Line 2"));

    // Cancel changes nothing.
    w.showOpenDialog = [](std::string& name) {
        name = "Other";
        return false;
    };
    // The second hook writes "Other" into the name and still returns false, so the window has to
    // ignore a name that comes with a cancel.
    QTest::mouseClick(w.Btn_Open, Qt::LeftButton);
    QCOMPARE(ws.projectname, std::string("Line 2"));
}

void TestMainWindow::timerFollowsBothSwitches_data() {
    QTest::addColumn<QString>("internet");
    QTest::addColumn<QString>("update");
    QTest::addColumn<bool>("armed");
    QTest::newRow("both on") << "1" << "1" << true;
    QTest::newRow("internet off") << "0" << "1" << false;
    QTest::newRow("update off") << "1" << "0" << false;
}

// Both switches come from the settings file, so this checks that the constructor applies the timer
// rule by itself, with no call from the test.
void TestMainWindow::timerFollowsBothSwitches() {
    QFETCH(QString, internet);
    QFETCH(QString, update);
    QFETCH(bool, armed);
    TempProgramDir dir;
    testing::writeFile(dir / "Raduvaviri.xml",
                       "<Conf_Settings><lastinternet><enable_internet>" + internet.toStdString() +
                           "</enable_internet><enable_update>" + update.toStdString() +
                           "</enable_update></lastinternet></Conf_Settings>");
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    QCOMPARE(app.mainWindow().Timer_Update->isActive(), armed);
    // The first check is due after 60000 ms, one minute. The interval is looked at only for an
    // armed timer, as it says nothing about a stopped one.
    if (armed) QCOMPARE(app.mainWindow().Timer_Update->interval(), 60000);
}

void TestMainWindow::timerTickShowsTheLinkThenRepeats() {
    TempProgramDir dir;
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    int checks = 0;
    bool newer = true;
    w.setUpdateCheck([&] {
        ++checks;
        return newer;
    });
    // The intervals are the wait before the first check and the wait between later ones. They have
    // to be set before applyTimerRule, which starts the timer with the first; 20 and 40 ms differ
    // so that the change from one to the other can be seen.
    w.setTimerIntervals(20, 40);
    app.context().workspace.enable_internet = true;
    app.context().workspace.enable_update = true;
    w.applyTimerRule();
    QCOMPARE(w.Timer_Update->interval(), 20);
    // QTRY_COMPARE keeps the event loop running until the value fits or its time is up; without a
    // running loop the timer would not fire.
    QTRY_COMPARE(checks, 1);
    // isHidden is asked instead of isVisible because the window is never shown here, and a child
    // of a window that is not shown counts as not visible in any case.
    QVERIFY(!w.LL_Update->isHidden());
    QVERIFY(w.LL_Update->text().contains(QStringLiteral("New Version Available. Click Here for more Details")));
    QCOMPARE(w.Timer_Update->interval(), 40);
    QVERIFY(w.Timer_Update->isActive());

    // Repeats whatever the settings say now, and hides the link when nothing is newer.
    app.context().workspace.enable_update = false;
    // The check reads this variable by reference. No events are processed between here and the
    // wait below, so the second check is certain to see the new value.
    newer = false;
    QTRY_COMPARE(checks, 2);
    QVERIFY(w.LL_Update->isHidden());
    QVERIFY(w.Timer_Update->isActive());

    // The link opens the download page.
    emit w.LL_Update->linkActivated(toQ(downloadPageUrl()));
    QCOMPARE(ui.urls.back(), downloadPageUrl());
    QVERIFY(ui.urls.back().ends_with("/Home/download/download.asp#HD43916"));

    // Applying the rule again with a switch off stops it.
    w.applyTimerRule();
    // The running timer ignored the cleared enable_update until now. A changed switch takes effect
    // only when the rule is applied again.
    QVERIFY(!w.Timer_Update->isActive());
}

// Checks that a version query falling due while the updater runs is held back, made once after the
// run ends, and not repeated for a run in which nothing fell due.
void TestMainWindow::versionQueryWaitsForTheUpdaterAndRunsOnceAfter() {
    // An updater that runs for a while and, like the real wait, ticks every 10 ms.
    class SlowStarter : public ProgramStarter {
    public:
        // Stays busy for 300 ms, many times the 20 ms after which the first query is due, and
        // calls the tick between sleeps. The callback is tested first because calling an empty
        // std::function throws.
        ProgramRun Start_Program(const std::filesystem::path&, const std::string&, std::uint8_t,
                                 const WaitOptions& wait) override {
            QElapsedTimer running;
            running.start();
            while (running.elapsed() < 300) {
                QTest::qSleep(10);
                if (wait.onTick) wait.onTick();
            }
            // The count is taken before returning, since the held query may be made as soon as the
            // run is over.
            checksDuringTheRun = *checks;
            ProgramRun run;
            run.started = run.exited = true;
            run.exitCode = 0;
            return run;
        }
        ProcessStatus processState(std::int64_t) override { return {ProcessState::Ended, 0}; }
        const int* checks = nullptr;
        // Starts at -1 so that the later comparison with 0 also proves that the starter was really
        // called.
        int checksDuringTheRun = -1;
    };

    TempProgramDir dir;
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    int checks = 0;
    w.setUpdateCheck([&] {
        ++checks;
        return false;
    });
    SlowStarter starter;
    starter.checks = &checks;
    w.setProgramStarter(&starter, std::chrono::milliseconds(1000));
    // The second interval is one hour, so no regular repeat can happen within the test. Any count
    // above 1 would have to come from a query left behind.
    w.setTimerIntervals(20, 3600000);
    app.context().workspace.enable_internet = true;
    app.context().workspace.enable_update = true;
    w.applyTimerRule();

    const ProgramRun run = w.Start_Program(dir / "TCP_43916_Update", "127.0.0.1 2007", 0);
    QVERIFY(run.exited);
    QCOMPARE(starter.checksDuringTheRun, 0);
    QTRY_COMPARE(checks, 1);
    QCOMPARE(w.Timer_Update->interval(), 3600000);
    QVERIFY(w.Timer_Update->isActive());
    // Five times the first interval: time enough for a wrongly repeated query to show itself.
    QTest::qWait(100);
    QCOMPARE(checks, 1);

    // A run during which the timer does not fall due leaves no query behind.
    w.Start_Program(dir / "TCP_43916_Update", "127.0.0.1 2007", 0);
    QTest::qWait(50);
    QCOMPARE(checks, 1);
}

void TestMainWindow::changeLanguageReachesEveryWindowInOrder() {
    TempProgramDir dir;
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    std::vector<std::string> log;
    Recorder a(log, "update"), b(log, "new");
    app.mainWindow().addLanguageAware(&a);
    app.mainWindow().addLanguageAware(&b);
    // The text is changed in memory only. The button takes it over in Change_Language, which is
    // also what calls the registered recorders, in the order they were added.
    app.context().texts.setText(15, "Nuova Configurazione");
    app.mainWindow().Change_Language();
    QCOMPARE(app.mainWindow().Btn_New->text(), QStringLiteral("Nuova Configurazione"));
    QCOMPARE(log.size(), std::size_t(2));
    QCOMPARE(log[0], std::string("update"));
    QCOMPARE(log[1], std::string("new"));
}

void TestMainWindow::languageFileTranslatesTheMainWindow() {
    TempProgramDir dir;
    testing::writeFile(dir / "Raduvaviri.xml",
                       "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>");
    // The language name in the settings selects the file of that name with the .lng extension.
    // Only texts 1 and 9 are given, so the second step label keeps its English "Step 2", while the
    // version is taken from the heading line.
    testing::writeFile(dir / "LANGUAGE" / "Italiano.lng", "//VERSION 1.3\r\nSTR1 =Passo 1\r\nSTR9 =Nessuna\r\n");
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    QCOMPARE(app.mainWindow().L_Step[0]->text(), QStringLiteral("Passo 1"));
    QCOMPARE(app.mainWindow().L_Step[1]->text(), QStringLiteral("Step 2"));
    QCOMPARE(app.mainWindow().L_Name_Conf->text(), QStringLiteral("Nessuna"));
    QCOMPARE(app.context().workspace.Language_Version, std::string("1.3"));
    QCOMPARE(app.context().workspace.language, std::string("Italiano"));
}

void TestMainWindow::webLabelOpensTheHomePage() {
    TempProgramDir dir;
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    QTest::mouseClick(app.mainWindow().L_Norvek, Qt::LeftButton);
    QCOMPARE(ui.urls.size(), std::size_t(1));
    QVERIFY(ui.urls[0].ends_with("/HOME/default.asp?frompg=SW43916"));
}

void TestMainWindow::layoutMatchesTheDesign() {
    TempProgramDir dir;
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    QCOMPARE(w.size(), QSize(694, 440));
    QCOMPARE(w.Btn_CreateBin->geometry(), QRect(80, 288, 170, 36));
    QCOMPARE(w.Btn_Open->geometry(), QRect(258, 112, 170, 36));
    QCOMPARE(w.Btn_Close->geometry(), QRect(632, 8, 50, 50));
    QCOMPARE(w.Shape1->geometry().top(), 339);
    // The array has eight step labels but only five steps are in use: indexes 0 to 4 are shown and
    // 5 to 7 stay hidden.
    for (int i = 0; i < 8; ++i) QCOMPARE(w.L_Step[static_cast<std::size_t>(i)]->isHidden(), i >= 5);
    QCOMPARE(w.L_Step[4]->text(), QStringLiteral("Step 5"));
    QCOMPARE(w.Btn_CreateBin->text(), QStringLiteral("Update Device"));
    QCOMPARE(w.Btn_CreateBin->toolTip(), QStringLiteral("Update the actual Firmware and/or Configuration in the device"));
    QVERIFY(w.LL_Update->isHidden());
}

void TestMainWindow::updateDeviceStopsWhenTheBuildFails() {
    TempProgramDir dir;
    fs::create_directories(dir / "PROJECTS" / "P");
    testing::writeFile(dir / "Raduvaviri.xml",
                       "<Conf_Settings><lastproj><projectname>P</projectname></lastproj></Conf_Settings>");
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    int shown = 0;
    // The build reports its reason through the reference and its outcome through the return value.
    // The text must reach the user unchanged, and the update dialog must stay closed.
    w.buildImages = [](std::string& error) {
        error = "Receive_Frame.xml is not well-formed";
        return false;
    };
    w.showUpdateDialog = [&](int) { ++shown; };
    QTest::mouseClick(w.Btn_CreateBin, Qt::LeftButton);
    QCOMPARE(shown, 0);
    QCOMPARE(ui.lastMessage(), std::string("Receive_Frame.xml is not well-formed"));
}

void TestMainWindow::updateDeviceOpensTheSerialFormWithoutHardwareType() {
    TempProgramDir dir;
    fs::create_directories(dir / "PROJECTS" / "P");
    testing::writeFile(dir / "Raduvaviri.xml",
                       "<Conf_Settings><lastproj><projectname>P</projectname></lastproj></Conf_Settings>");
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    std::vector<int> forms;
    // Only the hardware type is looked at here: the documents are not complete enough to be checked or built.
    w.checkBeforeUpdate = [] { return ProjectCheck{}; };
    w.buildImages = [](std::string&) { return true; };
    w.showUpdateDialog = [&](int type) { forms.push_back(type); };
    // The document is read at each click, not at the start, which is why rewriting it between
    // clicks is enough. A missing document and a missing Hardware_Type both lead to form 0; a
    // value of 1 leads to form 1.
    QTest::mouseClick(w.Btn_CreateBin, Qt::LeftButton);  // no ParGen.xml
    testing::writeFile(dir / "PROJECTS" / "P" / "ParGen.xml", "<GeneralParameter><Can_Baud>5</Can_Baud></GeneralParameter>");
    QTest::mouseClick(w.Btn_CreateBin, Qt::LeftButton);  // no Hardware_Type
    testing::writeFile(dir / "PROJECTS" / "P" / "ParGen.xml",
                       "<GeneralParameter><Hardware_Type>1</Hardware_Type></GeneralParameter>");
    QTest::mouseClick(w.Btn_CreateBin, Qt::LeftButton);
    // The parentheses around the vector are needed: the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    QCOMPARE(forms, (std::vector<int>{0, 0, 1}));
}

// Supplies main with a QApplication, which widgets need. The .moc include after it is required
// because a class with Q_OBJECT is defined in a source file rather than a header.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
