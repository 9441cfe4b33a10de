/*
 * Drives the update dialog inside a whole Configurator whose port list, echo, clock and program
 * starter are fakes, so the tests need no device and run no updater. A test sets the workspace
 * first and shows the form afterwards, because the form fills its boxes from the workspace when it
 * is shown. A click on the update button then leaves its traces in the recording starter, the
 * scripted echo, the recorded messages and the workspace, and the tests compare those with what
 * was chosen on the form.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "texts/utf8_path.h"
#include "support/fake_interaction.h"
#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "ui/main/configurator.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"
#include "update/updater_command_line.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using namespace raduvaviri::testing;

namespace {

// A configurator whose computer is replaced by fakes the test can reach.
struct Rig {
    // programFolder: a folder inside the temporary one to run from, "" for the temporary one itself.
    explicit Rig(std::vector<std::string> ports = {"ttyS0", "ttyUSB1"}, const std::string& programFolder = "") {
        // With the default "" the settings file lies directly in the temporary folder; a name such
        // as "My Conf's" moves everything one level down.
        const fs::path program = programFolder.empty() ? dir.path() : dir / programFolder;
        DevicePlatform p;
        auto portList = std::make_unique<FixedPorts>(std::move(ports));
        auto echoClient = std::make_unique<ScriptedEcho>();
        auto manual = std::make_unique<ManualClock>();
        auto recorder = std::make_unique<RecordingStarter>();
        // The plain pointers are taken before the moves below, which leave the unique_ptrs empty.
        // The tests use them to script the echo and to read what was started.
        echo = echoClient.get();
        starter = recorder.get();
        p.ports = std::move(portList);
        p.echo = std::move(echoClient);
        p.clock = std::move(manual);
        p.starter = std::move(recorder);
        // Also creates the program folder itself when it is a subfolder. The project and the
        // settings naming it are on disk before the Configurator is made, so they are there
        // however early it looks for them.
        fs::create_directories(program / "PROJECTS" / "Plant_A" / "bin");
        writeFile(program / "Raduvaviri.xml",
                  "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj></Conf_Settings>");
        app = std::make_unique<Configurator>(ui, program, std::move(p));
    }
    TFBoot& boot() { return app->bootDialog(); }
    Workspace& ws() { return app->context().workspace; }
    // Shows the dialog without blocking, as the main window would show it.
    void show(int formType) {
        // Chooses the form and so has to be set before open(): 0 gives the serial form, 1 the
        // Ethernet one.
        boot().Form_Type = formType;
        boot().open();
        // QVERIFY returns from the function it stands in, so this helper has to be void, and a
        // failure here leaves show() but not the calling test.
        QVERIFY(QTest::qWaitForWindowExposed(&boot()));
    }

    // Members are destroyed in reverse order: the Configurator goes first, while the interaction
    // it was given and the folder it runs from still exist.
    TempProgramDir dir;
    FakeInteraction ui;
    // Not owned: the object was handed over with the platform, so it must not be deleted here.
    ScriptedEcho* echo = nullptr;
    RecordingStarter* starter = nullptr;
    std::unique_ptr<Configurator> app;
};

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data runs before its namesake and
// supplies the rows, and the namesake then runs once for every row with a Rig of its own.
class TestUpdateDialog : public QObject {
    Q_OBJECT
private slots:
    void serialFormIsPresetFromTheSettings();
    void tcpFormSplitsTheSavedAddress_data();
    void tcpFormSplitsTheSavedAddress();
    void optionOutsideTheListSelectsNothingAndIsSavedAsMinusOne();
    void fullStopMovesToTheNextBox();
    void serialUpdateStartsTheSerialUpdater();
    void noPortGivesThePrefixFollowedByTheBlank();
    void tcpUpdateAfterTheDeviceAnswers();
    void failedEchoIsReported_data();
    void failedEchoIsReported();
    void echoNotAllowedAsksWhetherToGoOn();
    void updateDeviceOpensTheFormOfTheHardwareType();
    void folderWithADoubleQuoteStopsTheUpdate_data();
    void folderWithADoubleQuoteStopsTheUpdate();
};

void TestUpdateDialog::serialFormIsPresetFromTheSettings() {
    Rig rig;
    rig.ws().updateoption = 1;
    rig.ws().readback = true;
    rig.show(0);
    TFBoot& b = rig.boot();
    QCOMPARE(b.windowTitle(), QStringLiteral("Update Device by Serial"));
    QCOMPARE(b.L_SW_Desc->text(), QStringLiteral("Update Device Using the Serial Port"));
    QCOMPARE(b.size(), QSize(449, 268));
    // The form shows either the port panel or the address panel, with the options below it in both
    // cases. The positions checked next run from top to bottom: 69, 120, 192 and 228.
    QVERIFY(b.P_Serial->isVisible() && b.P_Options->isVisible() && !b.P_IP_Address->isVisible());
    QCOMPARE(b.P_Serial->y(), 69);
    QCOMPARE(b.P_Options->y(), 120);
    // The comparison with the device between the options and the buttons.
    QCOMPARE(b.P_Compare->y(), 192);
    QCOMPARE(b.P_Button->y(), 228);
    QCOMPARE(b.CB_Update_Options->currentIndex(), 1);
    QCOMPARE(b.CB_Update_Options->count(), 3);
    QCOMPARE(b.CB_Update_Options->itemText(0), QStringLiteral("Firmware + Configuration"));
    QVERIFY(b.CB_Update_Option_Read_Back->isChecked());
    QCOMPARE(b.CB_COM_Port->count(), 2);
    // The settings written by the Rig name no port, so the first of the two is selected.
    QCOMPARE(b.CB_COM_Port->currentText(), QStringLiteral("ttyS0"));
    QCOMPARE(b.Btn_Update->text(), QStringLiteral("Execute Update Firmware"));
    QCOMPARE(b.Btn_Update->geometry(), QRect(132, 6, 228, 28));
    b.reject();
}

void TestUpdateDialog::tcpFormSplitsTheSavedAddress_data() {
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("plain") << "10.1.2.3" << QStringList{"10", "1", "2", "3"};
    // The blanks around the address are dropped but the leading zeros stay: the third box shows
    // "002", not "2".
    QTest::newRow("blanks and leading zeros") << " 192.168.002.205 " << QStringList{"192", "168", "002", "205"};
    // One bad part discards the whole address: 10, 0 and 0 would fit, yet the first box stays at
    // "0" instead of showing "10".
    QTest::newRow("out of range keeps the boxes") << "10.0.0.300" << QStringList{"0", "0", "0", "0"};
    QTest::newRow("three parts keeps the boxes") << "10.0.1" << QStringList{"0", "0", "0", "0"};
    QTest::newRow("empty keeps the boxes") << "" << QStringList{"0", "0", "0", "0"};
}

void TestUpdateDialog::tcpFormSplitsTheSavedAddress() {
    QFETCH(QString, saved);
    QFETCH(QStringList, boxes);
    Rig rig;
    // Has to come before show(), which splits the address into the four boxes.
    rig.ws().ipaddress = fromQ(saved);
    rig.show(1);
    TFBoot& b = rig.boot();
    QCOMPARE(b.windowTitle(), QStringLiteral("Update Device by Ethernet (UDP)"));
    QCOMPARE(b.size(), QSize(449, 266));
    QVERIFY(b.P_IP_Address->isVisible() && !b.P_Serial->isVisible());
    for (int i = 0; i < 4; ++i) QCOMPARE(b.E_IP[static_cast<std::size_t>(i)]->text(), boxes[i]);
    b.reject();
}

void TestUpdateDialog::optionOutsideTheListSelectsNothingAndIsSavedAsMinusOne() {
    Rig rig;
    // The list has the indexes 0 to 2, so 5 matches no entry and the combo box ends up at -1. The
    // click on the button then writes that -1 back over the 5.
    rig.ws().updateoption = 5;
    // Switched on to show that read-back adds no token of its own when no option is selected.
    rig.ws().readback = true;
    rig.show(0);
    QCOMPARE(rig.boot().CB_Update_Options->currentIndex(), -1);
    QTest::mouseClick(rig.boot().Btn_Update, Qt::LeftButton);
    QCOMPARE(rig.starter->started.size(), std::size_t(1));
    QCOMPARE(rig.ws().updateoption, -1);
    const std::string& text = rig.starter->started[0].parameter;
    // Port, blank, then straight on to the firmware path: no operation tokens.
    QVERIFY2(text.starts_with(std::string(nativeUpdaterStyle().devicePrefix) + "ttyS0 \""), text.c_str());
    rig.boot().reject();
}

void TestUpdateDialog::fullStopMovesToTheNextBox() {
    Rig rig;
    // An empty address leaves "0" in the boxes, the text that typing has to replace.
    rig.ws().ipaddress = "";
    rig.show(1);
    TFBoot& b = rig.boot();
    // QApplication::focusWidget() is null unless a window of the program is active, so the loop
    // below could not find the box to type into.
    b.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b));
    b.E_IP[0]->setFocus();
    // Without the selection the digits would be added to the "0" already in the box.
    b.E_IP[0]->selectAll();
    // Typed in one go: each full stop moves on and selects the next box's "0".
    for (QChar c : QStringLiteral("192.168.2.205.")) {
        // Asked again for every character, as a full stop may just have moved the focus to another
        // box.
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, c.toLatin1());
    }
    QCOMPARE(b.E_IP[0]->text(), QStringLiteral("192"));
    QCOMPARE(b.E_IP[1]->text(), QStringLiteral("168"));
    QCOMPARE(b.E_IP[2]->text(), QStringLiteral("2"));
    QCOMPARE(b.E_IP[3]->text(), QStringLiteral("205"));  // the last full stop is not typed
    // There is no box after the fourth, so the closing full stop leaves the focus where it is.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(b.E_IP[3]));
    QVERIFY(rig.echo->hosts.empty());  // typing sends nothing
    b.reject();
}

void TestUpdateDialog::serialUpdateStartsTheSerialUpdater() {
    Rig rig;
    rig.show(0);
    TFBoot& b = rig.boot();
    // Index 1 of the Rig's default ports is ttyUSB1, which must appear in the parameter below.
    b.CB_COM_Port->setCurrentIndex(1);
    b.CB_Update_Options->setCurrentIndex(0);
    b.CB_Update_Option_Read_Back->setChecked(true);
    QTest::mouseClick(b.Btn_Update, Qt::LeftButton);
    QCOMPARE(rig.starter->started.size(), std::size_t(1));
    const StartedProgram& run = rig.starter->started[0];
    QCOMPARE(run.program, serialUpdaterPath(rig.ws()));
    QCOMPARE(run.tipo, 0);
    // Compares with the text built from the same choices, which shows that port, option and
    // read-back all reach the command line. The literal check after it pins the tokens: option 0
    // with read-back gives FW FR PW PR, while option 1 without it gives FW NO NO NO in the TCP
    // test.
    QCOMPARE(run.parameter, serialParameterText(rig.ws(), "ttyUSB1", 0, true));
    QVERIFY(run.parameter.find(" FW FR PW PR \"") != std::string::npos);
    QCOMPARE(rig.ws().updateoption, 0);
    QVERIFY(rig.ws().readback);
    QVERIFY(b.isVisible());  // stays open for another attempt
    b.reject();
}

void TestUpdateDialog::noPortGivesThePrefixFollowedByTheBlank() {
    // The empty list is passed explicitly because the default argument holds two ports.
    Rig rig(std::vector<std::string>{});
    rig.show(0);
    QCOMPARE(rig.boot().CB_COM_Port->count(), 0);
    QTest::mouseClick(rig.boot().Btn_Update, Qt::LeftButton);
    QCOMPARE(rig.starter->started.size(), std::size_t(1));
    // With ttyS0 the text would begin with the prefix and "ttyS0 "; with no port only the blank
    // follows the prefix, and the updater is started all the same.
    const std::string expectedStart = std::string(nativeUpdaterStyle().devicePrefix) + " ";
    QVERIFY(rig.starter->started[0].parameter.starts_with(expectedStart));
    rig.boot().reject();
}

void TestUpdateDialog::tcpUpdateAfterTheDeviceAnswers() {
    Rig rig;
    // An address out of range leaves the boxes at "0", so the address used later can only come
    // from the texts set below.
    rig.ws().ipaddress = "10.0.0.300";
    rig.show(1);
    TFBoot& b = rig.boot();
    const QStringList parts = {"127", "000", "0", "1"};
    for (int i = 0; i < 4; ++i) b.E_IP[static_cast<std::size_t>(i)]->setText(parts[i]);
    b.CB_Update_Options->setCurrentIndex(1);
    b.CB_Update_Option_Read_Back->setChecked(false);
    // Two answers, because the dialog sends two echoes to the same address before it starts the
    // updater. One answer is not enough, as the row "first echo only" of the next test shows.
    rig.echo->replies = {true, true};
    QTest::mouseClick(b.Btn_Update, Qt::LeftButton);
    QCOMPARE(rig.echo->hosts, (std::vector<std::string>{"127.000.0.1", "127.000.0.1"}));
    QCOMPARE(rig.starter->started.size(), std::size_t(1));
    QCOMPARE(rig.starter->started[0].program, tcpUpdaterPath(rig.ws()));
    QCOMPARE(rig.starter->started[0].parameter, tcpParameterText(rig.ws(), "127.000.0.1", 1, false));
    QVERIFY(rig.starter->started[0].parameter.starts_with("127.000.0.1 2007 FW NO NO NO \""));
    QCOMPARE(rig.ws().ipaddress, std::string("127.000.0.1"));
    QCOMPARE(rig.ws().updateoption, 1);
    QVERIFY(!rig.ws().readback);
    // The recording starter runs nothing, so no updater reported a result.
    QCOMPARE(rig.ui.messages.size(), std::size_t(1));
    QVERIFY2(rig.ui.messages[0].text.starts_with("The updater ended without reporting a result."),
             rig.ui.lastMessage().c_str());
    b.reject();
}

void TestUpdateDialog::failedEchoIsReported_data() {
    QTest::addColumn<QList<bool>>("replies");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("warning");
    QTest::newRow("no answer") << QList<bool>{} << false << "Device Not Found!" << true;
    QTest::newRow("first echo only") << QList<bool>{true} << false << "Device Not Found!" << true;
    // Here the address itself is refused, which gives a different text and an icon other than the
    // warning used for a silent device.
    QTest::newRow("unusable address") << QList<bool>{} << true << "Error!!! Check the Ip Address" << false;
}

void TestUpdateDialog::failedEchoIsReported() {
    QFETCH(QList<bool>, replies);
    QFETCH(bool, refuse);
    QFETCH(QString, message);
    QFETCH(bool, warning);
    Rig rig;
    rig.ws().ipaddress = "127.0.0.1";
    // Differs from the 0 chosen on the form below, so a choice saved too early would show up as 0
    // at the end.
    rig.ws().updateoption = 2;
    rig.show(1);
    rig.echo->replies.assign(replies.begin(), replies.end());
    rig.echo->refuseAddress = refuse;
    rig.boot().CB_Update_Options->setCurrentIndex(0);
    QTest::mouseClick(rig.boot().Btn_Update, Qt::LeftButton);
    QVERIFY(rig.starter->started.empty());
    QCOMPARE(rig.ui.messages.size(), std::size_t(1));
    QCOMPARE(toQ(rig.ui.messages[0].text), message);
    QCOMPARE(rig.ui.messages[0].icon == UserInteraction::Icon::Warning, warning);
    QCOMPARE(rig.ws().updateoption, 2);  // nothing saved without an answer
    rig.boot().reject();
}

// Where the system lets no ICMP echo out, the address is not called wrong: the
// user is told why the check cannot be made and may update without it.
void TestUpdateDialog::echoNotAllowedAsksWhetherToGoOn() {
    // A new Rig for each answer, so that the counts of questions and starts begin at zero.
    for (const bool goOn : {false, true}) {
        Rig rig;
        rig.ws().ipaddress = "127.0.0.1";
        rig.show(1);
        rig.echo->echoNotAllowed = true;
        // Scripted before the click, since the question is asked while the click is being handled.
        rig.ui.answers = {goOn};
        QTest::mouseClick(rig.boot().Btn_Update, Qt::LeftButton);
        QCOMPARE(rig.ui.questions.size(), std::size_t(1));
        QCOMPARE(toQ(rig.ui.questions[0]),
                 QStringLiteral("The device's address cannot be checked, as this system lets the program send no ICMP "
                                "echo request: ICMP echo is not allowed here. Update the device without checking its "
                                "address?"));
        QCOMPARE(rig.starter->started.size(), std::size_t(goOn ? 1 : 0));
        // After a yes the parameter is the same as for a checked address. The messages are
        // examined only after a no, as a started update adds its own about the missing result.
        if (goOn) {
            QCOMPARE(rig.starter->started[0].parameter, tcpParameterText(rig.ws(), "127.0.0.1", rig.ws().updateoption,
                                                                         rig.ws().readback));
        } else {
            QVERIFY(rig.ui.messages.empty());  // no "Check the Ip Address"
        }
        rig.boot().reject();
    }
}

void TestUpdateDialog::updateDeviceOpensTheFormOfTheHardwareType() {
    Rig rig;
    // Hardware type 1 has to lead to form type 1, recognised below by the Ethernet title.
    writeFile(rig.dir / "PROJECTS" / "Plant_A" / "ParGen.xml",
              "<GeneralParameter><Hardware_Type>1</Hardware_Type><Can_Baud>8</Can_Baud><CAN_Type>0</CAN_Type>"
              "<How_Send>0</How_Send><Delay_Send>1000</Delay_Send><Net_Dev_Id>10</Net_Dev_Id><Net_Baud>2</Net_Baud>"
              "</GeneralParameter>");
    QString title;
    // Queued before the click because a timer fires only while an event loop runs, which here is
    // during the handling of the click. The title is read and the dialog closed from there, and
    // title is still empty if that never happens.
    QTimer::singleShot(0, [&] {
        title = rig.boot().windowTitle();
        rig.boot().reject();
    });
    QTest::mouseClick(rig.app->mainWindow().Btn_CreateBin, Qt::LeftButton);
    QVERIFY2(rig.ui.messages.empty(), rig.ui.lastMessage().c_str());
    QCOMPARE(title, QStringLiteral("Update Device by Ethernet (UDP)"));
    // The same button also builds the two bank files in the project's bin folder.
    QVERIFY(fs::exists(rig.dir / "PROJECTS" / "Plant_A" / "bin" / "bank.bin"));
    QVERIFY(fs::exists(rig.dir / "PROJECTS" / "Plant_A" / "bin" / "bank2.bin"));
}

void TestUpdateDialog::folderWithADoubleQuoteStopsTheUpdate_data() {
    QTest::addColumn<int>("formType");
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("project");
    QTest::addColumn<bool>("stops");
#ifndef _WIN32
    // Windows names no folder with a double quote.
    QTest::newRow("serial, program folder") << 0 << "Con\"f" << "Plant_A" << true;
    // The parameter puts paths between double quotes, so a quote inside a folder name would end
    // the path early.
    QTest::newRow("serial, project folder") << 0 << "" << "Pl\"ant" << true;
    QTest::newRow("TCP/IP, program folder") << 1 << "\"Conf\"" << "Plant_A" << true;
    QTest::newRow("TCP/IP, project folder") << 1 << "" << "\"" << true;
#endif
    // The counterpart: blanks and a single quote do not end a path in double quotes, so the update
    // goes ahead.
    QTest::newRow("serial, blanks and a single quote") << 0 << "My Conf's" << "Plant A" << false;
}

void TestUpdateDialog::folderWithADoubleQuoteStopsTheUpdate() {
    QFETCH(int, formType);
    QFETCH(QString, programFolder);
    QFETCH(QString, project);
    QFETCH(bool, stops);
    Rig rig({"ttyS0"}, programFolder.toStdString());
    rig.ws().projectname = project.toStdString();
    // Name and folder are changed together so that the workspace describes one project. The bin
    // folder is created too, as the Rig made only the one of Plant_A.
    rig.ws().Project_Dir = rig.ws().Projects_Dir / project.toStdString();
    fs::create_directories(rig.ws().Project_Dir / "bin");
    rig.ws().ipaddress = "127.0.0.1";
    rig.show(formType);
    // The device would answer, so on the TCP/IP form only the folder can be what stops the update.
    rig.echo->replies = {true, true};
    QTest::mouseClick(rig.boot().Btn_Update, Qt::LeftButton);
    if (stops) {
        QVERIFY(rig.starter->started.empty());
        QVERIFY(rig.echo->hosts.empty());  // not even the reachability check
        QCOMPARE(rig.ui.messages.size(), std::size_t(1));
        QCOMPARE(rig.ui.messages[0].icon, UserInteraction::Icon::Error);
        // The message names the outermost unfit folder: with Con"f as program folder the project
        // path below it holds the quote too, yet the program folder is reported.
        const std::string unfit = pathText(programFolder.isEmpty() ? rig.ws().Project_Dir : rig.ws().Master_Dir);
        QCOMPARE(rig.ui.messages[0].text,
                 "Update not started! The updater cannot be given a folder whose path holds a double quote (\"): " +
                     unfit);
    } else {
        QCOMPARE(rig.starter->started.size(), std::size_t(1));
        // Started: the only message is the (recorded) updater's missing result.
        QCOMPARE(rig.ui.messages.size(), std::size_t(1));
        QVERIFY2(rig.ui.messages[0].text.starts_with("The updater ended without reporting a result."),
                 rig.ui.lastMessage().c_str());
    }
    // Stopped or started, the dialog stays open for another attempt.
    QVERIFY(rig.boot().isVisible());
    rig.boot().reject();
}

// Creates the QApplication that widgets need and runs the slots. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestUpdateDialog)
#include "tst_update_dialog.moc"
