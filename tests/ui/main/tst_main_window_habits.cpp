// The main window's desktop habits: the check before an update, keyboard
// shortcuts, the recently opened projects and the caption.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QLineEdit>

#include <filesystem>
#include <memory>

#include "image/image_builder.h"
#include "image/project_check.h"
#include "model/project_layout.h"
#include "support/fake_interaction.h"
#include "support/temp_program_dir.h"
#include "texts/utf8_path.h"
#include "ui/main/configurator.h"
#include "ui/main/recent_projects_menu.h"
#include "ui/rule_editors/can_database.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using raduvaviri::testing::FakeInteraction;
using raduvaviri::testing::TempProgramDir;

namespace {

// Ends with a space, as the window's own caption does, so it must not be trimmed. With a project
// open the caption is the name, " - " and this text.
const std::string Title = "Norvek - Configurator SW43916 - DeviceNet Slave / CAN ";

// Builds general parameters complete enough for the check and the build. Only the two values that
// tests vary are arguments: netOut sets how many bytes the receive rules may fill, and the default
// deviceId is a valid one.
std::string parGen(int netOut, int deviceId = 5) {
    return "<GeneralParameter><Hardware_Type>0</Hardware_Type><Can_Baud>5</Can_Baud><CAN_Type>0</CAN_Type>"
           "<TimeOut_Data>10</TimeOut_Data><How_Send>0</How_Send><Delay_Send>1000</Delay_Send><Net_Dev_Id>" +
           std::to_string(deviceId) + "</Net_Dev_Id><Net_Baud>1</Net_Baud><Net_In>64</Net_In><Net_Out>" +
           std::to_string(netOut) + "</Net_Out></GeneralParameter>";
}

// A receive rule of eight bytes written to first .. first + 7.
std::string receiveRule(int cobId, int first) {
    // The COB-ID is written in decimal, so 0x30C appears as "780".
    std::string row = "<row Enable=\"Y\" COBID=\"" + std::to_string(cobId) + "\" Dim=\"8\"";
    // The attributes count from 1 and the positions from first: receiveRule(2, 26) gives
    // Byte1="26" up to Byte8="33", which fits into 64 bytes but not into 16.
    for (int b = 0; b < 8; ++b) row += " Byte" + std::to_string(b + 1) + "=\"" + std::to_string(first + b) + "\"";
    return row + "/>";
}

std::string receiveFrame(const std::string& rows) { return "<Receive_Frames>" + rows + "</Receive_Frames>"; }

// A program folder whose settings reopen project P, with the documents given
// (an empty text: the document is not there).
struct Rig {
    // The order matters: folder, documents and settings are all on disk before the Configurator is
    // made, because it opens project P while it is being constructed.
    explicit Rig(const std::string& general, const std::string& receive = {}, const std::string& send = {},
                 const std::string& receiveInfo = {}) {
        fs::create_directories(project());
        put(ParGen_Document_Name, general);
        put(Receive_Frame_Document_Name, receive);
        put(Receive_Info_Document_Name, receiveInfo);
        put(Send_Frame_Document_Name, send);
        testing::writeFile(dir / "Raduvaviri.xml",
                           "<Conf_Settings><lastproj><projectname>P</projectname></lastproj></Conf_Settings>");
        app = std::make_unique<Configurator>(ui, dir.path());
        // The hook keeps a pointer to this Rig, so a Rig has to stay where it was built. Only the
        // dialog is replaced; the check and the image build remain the real ones.
        app->mainWindow().showUpdateDialog = [this](int form) { forms.push_back(form); };
    }
    fs::path project() const { return dir / "PROJECTS" / "P"; }
    void put(std::string_view name, const std::string& text) const {
        if (!text.empty()) testing::writeFile(project() / std::string(name), text);
    }
    // Either of the two image files counts, so a build that stopped halfway would be noticed as
    // well.
    bool imagesWritten() const { return fs::exists(bankPath(project())) || fs::exists(bank2Path(project())); }
    // What raduvaviri-cli check finds in the same project.
    ProjectCheck cliCheck() {
        // Runs the check apart from the window, on the same workspace and texts. Tests take the
        // expected messages from here, so they compare the window with the check itself and not
        // with copied wording.
        auto builder = std::make_unique<ImageBuilder>();
        return checkProject(*builder, app->context().workspace, app->context().texts);
    }
    TFVozoruvuravIdidEdez& window() { return app->mainWindow(); }

    // The folder and the fake are declared before the Configurator on purpose. Members are
    // destroyed in reverse order, so the Configurator goes first, while both are still there.
    TempProgramDir dir;
    FakeInteraction ui;
    std::unique_ptr<Configurator> app;
    // Holds the argument of each opening of the update dialog, in order. Empty means that the
    // dialog was never reached.
    std::vector<int> forms;
};

// Clicks an entry of a menu that is showing.
void clickEntry(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            // The click goes to the middle of the entry in the menu's own coordinates. The menu
            // has to be laid out and showing, or the geometry would not lead to the entry.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no entry ") + text));
}

// Every action is listed, whether enabled or not, so a comparison with the result covers order,
// number and wording at once.
QStringList entries(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text();
    return texts;
}

}  // namespace

// Tests that need one open project start from a Rig; those that need several projects, or none at
// the start, lay out their own program folder.
class TestMainWindowHabits : public QObject {
    Q_OBJECT
private slots:
    void updateDeviceStopsWhereTheCheckFails_data();
    void updateDeviceStopsWhereTheCheckFails();
    void warningsAreAskedBeforeTheUpdate_data();
    void warningsAreAskedBeforeTheUpdate();
    void aLongListOfWarningsIsCut();
    void shortcutsPressTheirButtons_data();
    void shortcutsPressTheirButtons();
    void noTwoButtonsShareAKey();
    void recentProjectsComeMostRecentFirstAndLast();
    void aNewProjectHeadsTheRecentList();
    void aRecentProjectThatIsGoneLeavesTheListWithAMessage();
    void openButtonsContextMenuIsTheRecentList();
    void captionNamesTheOpenProject();
    void designedGeometryIsKept();
    void exportCanDatabaseWritesTheConvertersMessages();
    void exportCanDatabaseCancelledWritesNothing();
};

// Each row has a configuration that the check refuses, and the caption of the part it should be
// blamed on. Documents left empty are not written at all.
void TestMainWindowHabits::updateDeviceStopsWhereTheCheckFails_data() {
    QTest::addColumn<QString>("general");
    QTest::addColumn<QString>("receive");
    QTest::addColumn<QString>("receiveInfo");
    QTest::addColumn<QString>("send");
    QTest::addColumn<QString>("part");  // the caption before the message; empty: the build's reason alone
    // Written for 64 bytes of Net_Out, which was then lowered to 16: positions 26 to 33 are beyond it.
    QTest::newRow("Net_Out lowered under the rules") << toQ(parGen(16)) << toQ(receiveFrame(receiveRule(1, 0) + receiveRule(2, 26)))
                                                     << QString() << QString() << "Receive Frames";
    // The second argument is the device id. DeviceNet node addresses run from 0 to 63, so 64 is
    // the first one out of range, while 64 bytes of Net_Out are accepted in the other rows.
    QTest::newRow("general parameters") << toQ(parGen(64, 64)) << QString() << QString() << QString() << "Set Communication";
    // A classic CAN frame carries at most eight data bytes, so a Dim of 9 cannot be sent.
    QTest::newRow("transmit rules") << toQ(parGen(64)) << QString() << QString()
                                    << R"x(<Transmit_Frames><row Enable="Y" COBID="1" Dim="9"/></Transmit_Frames>)x"
                                    << "Transmit Frames";
    // With the last column empty, the message expected is the bare reason, without the heading and
    // caption that the other rows get.
    QTest::newRow("build") << toQ(parGen(64))
                           << R"x(<Receive_Frames><row Enable="Y" COBID="1" Dim="1" Byte1="0" Byte2="None" Byte3="None" Byte4="None" Byte5="None" Byte6="None" Byte7="None" Byte8="None"/></Receive_Frames>)x"
                           << R"x(<Receive_Frames_Info><row B1="5"/></Receive_Frames_Info>)x" << QString() << QString();
}

void TestMainWindowHabits::updateDeviceStopsWhereTheCheckFails() {
    QFETCH(QString, general);
    QFETCH(QString, receive);
    QFETCH(QString, receiveInfo);
    QFETCH(QString, send);
    QFETCH(QString, part);
    Rig rig(fromQ(general), fromQ(receive), fromQ(send), fromQ(receiveInfo));
    const ProjectCheck cli = rig.cliCheck();
    // Guards the test data: a configuration that passed the check would leave nothing to stop the
    // update.
    QVERIFY(!cli.passed());

    QTest::mouseClick(rig.window().Btn_CreateBin, Qt::LeftButton);
    QVERIFY(rig.forms.empty());
    // The build is not replaced here, so a missing image file shows that the click stopped before
    // anything was written, not just before the dialog.
    QVERIFY(!rig.imagesWritten());
    QCOMPARE(rig.ui.messages.size(), std::size_t(1));
    QVERIFY(rig.ui.messages[0].icon == UserInteraction::Icon::Error);
    // Only the first failure is shown, even if the check found more. For the first row the text is
    // the heading, an empty line, then "Receive Frames: " and that failure's message.
    const std::string expected = part.isEmpty() ? cli.failures.front().message
                                                : "Update Device stopped: correct the configuration first.\n\n" +
                                                      fromQ(part) + ": " + cli.failures.front().message;
    QCOMPARE(rig.ui.messages[0].text, expected);
}

void TestMainWindowHabits::warningsAreAskedBeforeTheUpdate_data() {
    QTest::addColumn<bool>("goOn");
    QTest::newRow("Yes updates") << true;
    QTest::newRow("No goes back") << false;
}

void TestMainWindowHabits::warningsAreAskedBeforeTheUpdate() {
    QFETCH(bool, goOn);
    // Two rules of one COB-ID writing the same eight positions: warnings, no errors.
    Rig rig(parGen(64), receiveFrame(receiveRule(7, 0) + receiveRule(7, 0)));
    const ProjectCheck cli = rig.cliCheck();
    QVERIFY(cli.passed());
    // Both the outcome and the number of warnings are preconditions: a failure would give an error
    // in place of the question, and the match below needs a second line after the first warning.
    QVERIFY(cli.warnings.size() >= 2);
    // Queued before the click, because the question is put and answered while the click is still
    // being handled.
    rig.ui.answers.push_back(goOn);

    QTest::mouseClick(rig.window().Btn_CreateBin, Qt::LeftButton);
    QCOMPARE(rig.ui.questions.size(), std::size_t(1));
    const std::string& question = rig.ui.questions[0];
    // rfind with position 0 compared with 0 is a test for the beginning of the text. The line
    // break at the end of the pattern makes sure that the first warning is not run together with
    // what follows.
    QVERIFY2(question.rfind("The configuration has warnings:\n\nReceive Frames: " + cli.warnings[0].message + "\n", 0) == 0,
             question.c_str());
    QVERIFY(question.ends_with("\n\nUpdate the device anyway?"));
    QVERIFY(rig.ui.messages.empty());
    // The form is 0 because parGen writes a Hardware_Type of 0.
    QCOMPARE(rig.forms, goOn ? std::vector<int>{0} : std::vector<int>{});
    // The images appear only after a Yes, so the question comes before the build and a No leaves
    // the project folder without them.
    QCOMPARE(rig.imagesWritten(), goOn);
}

void TestMainWindowHabits::aLongListOfWarningsIsCut() {
    std::string rules;
    for (int i = 0; i < 6; ++i) rules += receiveRule(9, 0);  // each rule's eight bytes meet the others'
    Rig rig(parGen(64), receiveFrame(rules));
    const ProjectCheck cli = rig.cliCheck();
    // More than ten are needed, otherwise the list would be shown whole and there would be no
    // closing line to look for.
    QVERIFY(cli.warnings.size() > 10);
    // No answer is queued for this question, and the update does not go ahead; the empty list of
    // forms at the end relies on that.
    QTest::mouseClick(rig.window().Btn_CreateBin, Qt::LeftButton);
    QCOMPARE(rig.ui.questions.size(), std::size_t(1));
    const QStringList lines = toQ(rig.ui.questions[0]).split(QLatin1Char('\n'));
    // Counts the lines that hold a warning. Ten are listed and the rest is given as a number: of
    // 15 warnings, for example, the closing line would report 5.
    QCOMPARE(lines.filter(QStringLiteral("Receive Frames: Warning row ")).size(), 10);
    QVERIFY(lines.contains(QStringLiteral("Further warnings not listed: %1").arg(cli.warnings.size() - 10)));
    QVERIFY(rig.forms.empty());
}

// The standard keys are resolved by Qt for the platform the test runs on, so they are named by
// role. The second column is the word that the matching dialog hook records.
void TestMainWindowHabits::shortcutsPressTheirButtons_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("opens");
    QTest::newRow("New") << QKeySequence(QKeySequence::New) << "new";
    QTest::newRow("Open") << QKeySequence(QKeySequence::Open) << "open";
    QTest::newRow("Help") << QKeySequence(QKeySequence::HelpContents) << "about";
    QTest::newRow("Step 2") << QKeySequence(Qt::CTRL | Qt::Key_2) << "communication";
    QTest::newRow("Step 3") << QKeySequence(Qt::CTRL | Qt::Key_3) << "receive";
    QTest::newRow("Step 4") << QKeySequence(Qt::CTRL | Qt::Key_4) << "transmit";
    QTest::newRow("Step 5") << QKeySequence(Qt::CTRL | Qt::Key_5) << "update";
    QTest::newRow("Close") << QKeySequence(QKeySequence::Close) << "close";
}

void TestMainWindowHabits::shortcutsPressTheirButtons() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, opens);
    // A platform may have no key for a standard role. An empty sequence would press nothing, so
    // this fails the row with a clear cause.
    QVERIFY(!keys.isEmpty());
    // Steps 2 to 5 refuse to work without a project, so one is open. Its parameters are complete
    // because step 5 passes through the real check and build before its dialog.
    Rig rig(parGen(64));
    auto& w = rig.window();
    QStringList opened;
    // New and Open answer as cancelled, so the shortcut is recorded while project P stays open.
    w.showNewDialog = [&] { opened << "new"; return false; };
    w.showOpenDialog = [&](std::string&) { opened << "open"; return false; };
    w.showAboutDialog = [&] { opened << "about"; };
    w.showParGenDialog = [&] { opened << "communication"; };
    w.showReceiveDialog = [&] { opened << "receive"; };
    w.showTransmitDialog = [&] { opened << "transmit"; };
    w.showUpdateDialog = [&](int) { opened << "update"; };
    w.show();
    w.activateWindow();
    // Shortcuts are delivered to the active window only, so being exposed on the screen is not
    // enough here.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keySequence(&w, keys);
    if (opens == QLatin1String("close")) {
        QVERIFY(!w.isVisible());
        QVERIFY(fs::exists(rig.dir / "Raduvaviri.xml"));  // closed as by Btn_Close: the settings are saved
    } else {
        // Comparing the whole list shows that the key opened the right dialog, opened it once, and
        // opened no other.
        QCOMPARE(opened, QStringList{opens});
    }
}

// When two enabled shortcuts in one window share a key, Qt reports it as ambiguous and triggers
// neither in the normal way, so a clash would silently disable both.
void TestMainWindowHabits::noTwoButtonsShareAKey() {
    Rig rig(parGen(64));
    // Remembers which shortcut claimed a key first, so that the failure message can name both.
    QMap<QKeySequence, QString> owner;
    const QList<QShortcut*> shortcuts = rig.window().findChildren<QShortcut*>();
    // Without a lower bound the loop would pass on an empty list, for instance if the shortcuts
    // were no longer children of the window.
    QVERIFY(shortcuts.size() >= 10);
    for (QShortcut* shortcut : shortcuts) {
        QVERIFY2(!shortcut->keys().isEmpty(), qPrintable(shortcut->objectName()));
        for (const QKeySequence& key : shortcut->keys()) {
            QVERIFY2(!owner.contains(key), qPrintable(key.toString() + " is both " + owner.value(key) + " and " +
                                                      shortcut->objectName()));
            owner.insert(key, shortcut->objectName());
        }
    }
}

void TestMainWindowHabits::recentProjectsComeMostRecentFirstAndLast() {
    TempProgramDir dir;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) fs::create_directories(dir / "PROJECTS" / name);
    FakeInteraction ui;
    {
        Configurator app(ui, dir.path());
        auto& w = app.mainWindow();
        std::string next;
        // The hook reads the name by reference, so setting it before each click is enough to open
        // a different project.
        w.showOpenDialog = [&](std::string& name) { name = next; return true; };
        // The list holds five names. After "F" it is F, E, D, C, B, with A dropped; "c" then takes
        // the place of C and moves to the front, giving c, F, E, D, B.
        for (const char* name : {"A", "B", "C", "D", "E", "F", "c"}) {
            next = name;
            QTest::mouseClick(w.Btn_Open, Qt::LeftButton);
        }
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.Btn_Recent, Qt::LeftButton);
        QTRY_VERIFY(w.Menu_Recent->isVisible());
        // "C" opened again as "c": one folder on Windows, one entry; the oldest, "A" and "B", are gone.
        QCOMPARE(entries(w.Menu_Recent), (QStringList{"c", "F", "E", "D", "B"}));
        // Opening from the menu counts as opening like any other, so E moves to the front as well.
        clickEntry(w.Menu_Recent, QStringLiteral("E"));
        QCOMPARE(app.context().workspace.Project_Dir, dir / "PROJECTS" / "E");
        QCOMPARE(w.L_Name_Conf_L2->text(), QStringLiteral("E"));
        w.close();
    }
    // Kept in the settings for the next run.
    Configurator again(ui, dir.path());
    // The list before was c, F, E, D, B; with E moved up it is E, c, F, D, B. Starting again
    // reopens E, which is already first, so the order does not change.
    QCOMPARE(again.context().workspace.recentProjects, (std::vector<std::string>{"E", "c", "F", "D", "B"}));
    QVERIFY(ui.messages.empty());
}

void TestMainWindowHabits::aNewProjectHeadsTheRecentList() {
    Rig rig(parGen(64));
    auto& w = rig.window();
    // The settings written by Rig have no recent list. The entry comes from reopening the last
    // project at the start.
    QCOMPARE(rig.app->context().workspace.recentProjects, std::vector<std::string>{"P"});
    // The click on Btn_New does not return while the modal dialog is open, so the typing has to be
    // scheduled beforehand. The timer fires in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFNew_Project*>(QApplication::activeModalWidget());
        if (!d) return;
        QTest::keyClicks(d->E_New_Proj, QStringLiteral("Line 4"));
        QTest::keyClick(d->E_New_Proj, Qt::Key_Return);
        // If Return did not close the dialog, it is dismissed here, so that the test fails at the
        // comparisons below instead of hanging.
        if (d->isVisible()) d->reject();
    });
    QTest::mouseClick(w.Btn_New, Qt::LeftButton);
    QCOMPARE(rig.app->context().workspace.recentProjects, (std::vector<std::string>{"Line 4", "P"}));
    QCOMPARE(w.windowTitle(), toQ("Line 4 - " + Title));
}

// Choosing an entry whose folder is gone must change only the list: the message is given, the name
// is removed, and the project that was open stays open.
void TestMainWindowHabits::aRecentProjectThatIsGoneLeavesTheListWithAMessage() {
    TempProgramDir dir;
    fs::create_directories(dir / "PROJECTS" / "Kept");
    testing::writeFile(dir / "Raduvaviri.xml",
                       "<Conf_Settings><lastproj><projectname>Kept</projectname></lastproj><recentproj>"
                       "<project1>Kept</project1><project2>Gone</project2></recentproj></Conf_Settings>");
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.Btn_Recent, Qt::LeftButton);
    QTRY_VERIFY(w.Menu_Recent->isVisible());
    clickEntry(w.Menu_Recent, QStringLiteral("Gone"));
    QCOMPARE(ui.lastMessage(), std::string("Error! This configuration no longer exists: Gone"));
    QCOMPARE(app.context().workspace.Project_Dir, dir / "PROJECTS" / "Kept");
    QCOMPARE(app.context().workspace.recentProjects, std::vector<std::string>{"Kept"});

    // With nothing left to list, the list says so and opens nothing.
    app.context().workspace.recentProjects.clear();
    // The list is emptied in the workspace alone, so this also shows that the menu is filled anew
    // each time it opens.
    QTest::mouseClick(w.Btn_Recent, Qt::LeftButton);
    QTRY_VERIFY(w.Menu_Recent->isVisible());
    QCOMPARE(entries(w.Menu_Recent), QStringList{"No recent configurations"});
    // The placeholder is disabled, so it cannot be chosen as if it were a project of that name.
    QVERIFY(!w.Menu_Recent->actions().front()->isEnabled());
    // Closes the popup, so that it does not outlast the test.
    QTest::keyClick(w.Menu_Recent, Qt::Key_Escape);
}

void TestMainWindowHabits::openButtonsContextMenuIsTheRecentList() {
    Rig rig(parGen(64));
    auto& w = rig.window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint at = w.Btn_Open->rect().center();
    // QTest's mouse functions deliver button events only, so the context menu event is made by
    // hand. It needs the same point twice: relative to the button and on the screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w.Btn_Open->mapToGlobal(at));
    QApplication::sendEvent(w.Btn_Open, &event);
    QTRY_VERIFY(w.Menu_Recent->isVisible());
    QCOMPARE(entries(w.Menu_Recent), QStringList{"P"});  // reopened at start
    QTest::keyClick(w.Menu_Recent, Qt::Key_Escape);
    // The keyboard's way to the same list.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The first popup must be gone before the shortcut is pressed; otherwise the check after it
    // would be satisfied by the menu still showing from the mouse.
    QTRY_VERIFY(!w.Menu_Recent->isVisible());
    QTest::keySequence(&w, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    QTRY_VERIFY(w.Menu_Recent->isVisible());
}

void TestMainWindowHabits::captionNamesTheOpenProject() {
    TempProgramDir dir;
    fs::create_directories(dir / "PROJECTS" / "Plant_A");
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    QCOMPARE(w.windowTitle(), toQ(Title));
    std::string next = "Plant_A";
    // Confirms with whatever next holds at the time of the click: first a project, later an empty
    // name.
    w.showOpenDialog = [&](std::string& name) { name = next; return true; };
    QTest::mouseClick(w.Btn_Open, Qt::LeftButton);
    QCOMPARE(w.windowTitle(), toQ("Plant_A - " + Title));
    // The Open dialog confirmed on an empty list: no project, the program's caption alone.
    next.clear();
    QTest::mouseClick(w.Btn_Open, Qt::LeftButton);
    QCOMPARE(w.windowTitle(), toQ(Title));
}

void TestMainWindowHabits::designedGeometryIsKept() {
    Rig rig(parGen(64));
    auto& w = rig.window();
    QCOMPARE(w.size(), QSize(694, 440));
    const QRect recent = w.Btn_Recent->geometry();
    QVERIFY(w.rect().contains(recent));
    // The casts bring the different widget classes to one pointer type, without which the braced
    // list has no common type for the loop.
    for (QWidget* other : {static_cast<QWidget*>(w.Btn_Open), static_cast<QWidget*>(w.Shape2),
                           static_cast<QWidget*>(w.Btn_Info), static_cast<QWidget*>(w.L_Norvek)}) {
        // All these geometries are compared in the window's coordinates. Widgets that overlapped
        // would cover each other and take each other's clicks.
        QVERIFY2(!recent.intersects(other->geometry()), qPrintable(other->objectName()));
    }
    QCOMPARE(w.Btn_Recent->toolTip(), QStringLiteral("Recent Configurations"));
    // The export button beside Transmit Frames covers none of the designed controls.
    const QRect exportDbc = w.Btn_Export_Dbc->geometry();
    QVERIFY(w.rect().contains(exportDbc));
    for (QWidget* other : {static_cast<QWidget*>(w.Btn_Transmit_Frames), static_cast<QWidget*>(w.Btn_Receive_Frames),
                           static_cast<QWidget*>(w.Btn_CreateBin), static_cast<QWidget*>(w.Shape2),
                           static_cast<QWidget*>(w.L_Norvek)}) {
        QVERIFY2(!exportDbc.intersects(other->geometry()), qPrintable(other->objectName()));
    }
    QCOMPARE(w.Btn_Export_Dbc->toolTip(), QStringLiteral("Export CAN Database"));
}

// Two receive rules: 0x30C, a message of the project's database, and 0x181, which no database has.
void TestMainWindowHabits::exportCanDatabaseWritesTheConvertersMessages() {
    // The first rule fills positions 0 to 7 and the second 8 to 15, so the two do not overlap.
    Rig rig(parGen(64), receiveFrame(receiveRule(0x30C, 0) + receiveRule(0x181, 8)));
    // BO_ 780 is 0x30C, the COB-ID of the first rule. The file is added after the program has
    // started, so the project's databases have to be looked up when exporting.
    testing::writeFile(rig.project() / "Databases" / "engine.dbc",
                       "VERSION \"\"\nNS_ :\nBS_:\nBU_: CONV ENGINE\n"
                       "BO_ 780 EngineData: 8 ENGINE\n"
                       " SG_ Speed : 0|16@1+ (0.1,0) [0|6553.5] \"km/h\" CONV\n");
    auto& w = rig.window();
    const fs::path out = rig.dir / "line.dbc";
    // The path that the fake file dialog will hand back; it has to be there before the click.
    rig.ui.files.push_back(out);
    QTest::mouseClick(w.Btn_Export_Dbc, Qt::LeftButton);
    QCOMPARE(rig.ui.fileDialogs, std::vector<std::string>{"Export CAN Database"});
    QVERIFY(fs::exists(out));
    // The result is read back with the DBC reader and not compared as text, so the test depends on
    // the content and not on the layout of the file.
    const can::DbcReadResult read = can::readDbcFile(out);
    QVERIFY2(read.ok(), read.error.message.c_str());
    const auto& messages = read.database->messages;
    QCOMPARE(messages.size(), std::size_t{2});
    // The name is taken over from the project's database, while 0x181 is exported although no
    // database describes it.
    QCOMPARE(messages[0].name, std::string("EngineData"));
    QCOMPARE(messages[0].id, 0x30Cu);
    QCOMPARE(messages[1].id, 0x181u);
    QVERIFY(!rig.ui.messages.empty());
    QCOMPARE(rig.ui.lastMessage(), "The converter's CAN database is written: 2 messages in " + pathText(out));
}

void TestMainWindowHabits::exportCanDatabaseCancelledWritesNothing() {
    Rig rig(parGen(64), receiveFrame(receiveRule(0x181, 0)));
    QTest::mouseClick(rig.window().Btn_Export_Dbc, Qt::LeftButton);  // the file dialog is cancelled
    // Shows that the click did reach the file dialog; without it, a button that does nothing would
    // pass as well.
    QCOMPARE(rig.ui.fileDialogs.size(), std::size_t{1});
    QVERIFY(rig.ui.messages.empty());
    // Searches the whole program folder, projects included, so a file written to some default
    // place would be found too.
    for (const auto& entry : fs::recursive_directory_iterator(rig.dir.path())) {
        QVERIFY2(entry.path().extension() != ".dbc", qPrintable(toQ(pathText(entry.path()))));
    }
}

// Defines main, so this source has to be built as a test program of its own and not linked
// together with another that does the same.
QTEST_MAIN(TestMainWindowHabits)
#include "tst_main_window_habits.moc"
