// "New" from a device, from end to end in a temporary program folder: the New
// dialog checks the name as OK does, the update dialog in its read mode runs
// the real raduvaviri-cli read, followed by the wait indicator, against the
// converter simulator over TFTP or a pseudo-terminal (or a peer the test
// plays), and the images read become the new project, opened as a new
// project is.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <functional>
#include <memory>
#include <set>

#include "model/workspace.h"
#include "platform/system_program_starter.h"
#include "support/device_read_support.h"
#include "support/fake_interaction.h"
#include "support/temp_program_dir.h"
#include "tests/support/sim_process.h"
#include "ui/main/configurator.h"
#include "ui/update/updater_wait_indicator.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"
#include "update/device_read_command.h"
#include "update/update_status.h"
#include "update/update_stop.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using namespace raduvaviri::testing;
using Icon = UserInteraction::Icon;

namespace {

const std::string Saved_As = "What the device holds was saved as the project From_Device\n\nWhat the images do not hold:\n";

std::set<fs::path> treeOf(const fs::path& folder) {
    std::set<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) paths.insert(entry.path());
    return paths;
}

// How the user's way through the dialogs went.
struct Way {
    bool newShown = false;
    bool readShown = false;      // the update dialog opened in its read mode
    bool readLeftOpen = false;   // it was still open after act()
    bool newLeftOpen = false;    // the New dialog was still open after the update dialog
    QString nameLeft;            // what its name box held then
};

// A portable program folder with raduvaviri-cli, the project Plant_A (of the
// hardware type given) open, and the address given saved for the TCP/IP form.
struct Program {
    Program(int hardwareType, const std::string& address) {
        fs::copy_file(fs::path(RADUVAVIRI_BIN_DIR) / exe("raduvaviri-cli"), dir / exe("raduvaviri-cli"));
        writeFile(dir / Portable_Marker, "");
        writeSmallProject(dir / "PROJECTS" / "Plant_A", hardwareType, 5);
        writeFile(dir / "Raduvaviri.xml",
                  "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj><lastipadd><ipaddress>" +
                      address + "</ipaddress><updateoption>0</updateoption><readback>1</readback></lastipadd>"
                                "</Conf_Settings>");
        app = std::make_unique<Configurator>(ui, dir.path(), DevicePlatform::system());
    }

    // Presses "New", types the name and presses "From a Device..."; in the
    // update dialog, when it opens, runs act(); then leaves each dialog still
    // open with its Cancel button.
    Way fromDevice(const QString& name, const std::function<void(TFBoot&)>& act) {
        Way way;
        QObject scope;  // no timer below outlives this call
        QTimer::singleShot(0, &scope, [&] {
            auto* dialog = qobject_cast<TFNew_Project*>(QApplication::activeModalWidget());
            if (!dialog) return;
            way.newShown = true;
            QTest::keyClicks(dialog->E_New_Proj, name);
            QTimer::singleShot(0, &scope, [&] {
                auto* boot = qobject_cast<TFBoot*>(QApplication::activeModalWidget());
                if (!boot) return;
                way.readShown = true;
                act(*boot);
                way.readLeftOpen = boot->isVisible();
                if (boot->isVisible()) QTest::mouseClick(boot->Btn_Cancel, Qt::LeftButton);
            });
            QTest::mouseClick(dialog->Btn_From_Device, Qt::LeftButton);
            way.newLeftOpen = dialog->isVisible();
            way.nameLeft = dialog->E_New_Proj->text();
            if (dialog->isVisible()) QTest::mouseClick(dialog->Btn_Cancel, Qt::LeftButton);
        });
        QTest::mouseClick(app->mainWindow().Btn_New, Qt::LeftButton);
        return way;
    }

    fs::path project(const std::string& name) const { return dir / "PROJECTS" / name; }
    const Workspace& workspace() { return app->context().workspace; }
    std::size_t readsLeftRunning() {
        return static_cast<SystemProgramStarter&>(*app->platform().starter).leftRunning();
    }

    // Nothing was made and the open project is still Plant_A, in the main window too.
    void checkNothingChanged(const std::string& name) {
        QVERIFY(!fs::exists(project(name)));
        QCOMPARE(workspace().projectname, std::string("Plant_A"));
        QCOMPARE(workspace().Project_Dir, project("Plant_A"));
        QCOMPARE(app->mainWindow().L_Name_Conf_L2->text(), QStringLiteral("Plant_A"));
    }

    TempProgramDir dir;
    FakeInteraction ui;
    std::unique_ptr<Configurator> app;
};

// The read mode of the update dialog: the kind of device and its port or address, nothing to update.
void checkReadForm(const TFBoot& boot, int formType) {
    QCOMPARE(boot.windowTitle(), QStringLiteral("New Configuration from a Device"));
    QCOMPARE(fullText(boot.L_SW_Desc), QStringLiteral("Read a Device into the New Configuration"));
    QCOMPARE(boot.Btn_Update->text(), QStringLiteral("Read Device"));
    QCOMPARE(boot.Btn_Update->toolTip(), QStringLiteral("Read what the device holds into the new configuration"));
    QVERIFY(boot.P_Device_Kind->isVisible());
    QCOMPARE(boot.L_Device_Kind->text(), QStringLiteral("Device"));
    QCOMPARE(boot.CB_Device_Kind->count(), 2);
    QCOMPARE(boot.CB_Device_Kind->currentIndex(), formType);
    QCOMPARE(boot.CB_Device_Kind->itemText(1), QStringLiteral("Device from 2016 (with Ethernet Port)"));
    QCOMPARE(boot.P_Serial->isVisible(), formType == 0);
    QCOMPARE(boot.P_IP_Address->isVisible(), formType == 1);
    QVERIFY(!boot.P_Options->isVisible());
    QVERIFY(!boot.P_Compare->isVisible());
}

// After the read mode the dialog updates again.
void checkUpdateForm(TFBoot& boot) {
    QVERIFY(!boot.readingIntoProject());
    boot.Form_Type = 1;
    boot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&boot));
    QCOMPARE(boot.windowTitle(), QStringLiteral("Update Device by Ethernet (UDP)"));
    QCOMPARE(boot.Btn_Update->text(), QStringLiteral("Execute Update Firmware"));
    QVERIFY(boot.P_Options->isVisible() && boot.P_Compare->isVisible() && !boot.P_Device_Kind->isVisible());
    boot.hide();
}

// The new project is the open one, as a project the New dialog creates.
void checkOpened(Program& program, const std::string& name) {
    const Workspace& ws = program.workspace();
    QCOMPARE(ws.projectname, name);
    QCOMPARE(ws.Project_Dir, program.project(name));
    QCOMPARE(ws.File_ParGen, program.project(name) / "ParGen.xml");
    QCOMPARE(ws.File_Send_Info, program.project(name) / "Send_Info.xml");
    QCOMPARE(program.app->mainWindow().L_Name_Conf->text(), QStringLiteral("Opened Configuration of the Converter : "));
    QCOMPARE(program.app->mainWindow().L_Name_Conf_L2->text(), toQ(name));
    QVERIFY2(program.app->mainWindow().windowTitle().startsWith(toQ(name + " - ")),
             qPrintable(program.app->mainWindow().windowTitle()));
    QVERIFY(!ws.recentProjects.empty() && ws.recentProjects.front() == name);
}

// The images the project's documents build, as "Update Device" builds them.
std::string rebuilt(const fs::path& project, const char* image) {
    const fs::path copy = project.parent_path() / "Rebuilt";
    fs::remove_all(copy);
    fs::create_directories(copy);
    for (const auto& entry : fs::directory_iterator(project)) {
        if (entry.is_regular_file()) fs::copy_file(entry.path(), copy / entry.path().filename());
    }
    const std::string error = buildProjectImages(copy);
    return error.empty() ? readFile(copy / "bin" / image) : "build failed: " + error;
}

test::SimProcess::Options tftpOnly(const std::string& address) {
    test::SimProcess::Options options;
    options.address = address;
    options.port = 2007;
    options.serial = false;
    return options;
}

}  // namespace

class TestNewProjectFromDevice : public QObject {
    Q_OBJECT
private slots:
    void tcpDeviceBecomesTheNewProject();
    void serialDeviceBecomesTheNewProject();
    void refusedNamesReadNothing_data();
    void refusedNamesReadNothing();
    void silentDeviceLeavesNoProject();
    void cancelWhileTheDeviceIsAskedLeavesNoProject();
    void cancelDuringTheSerialTransferLeavesNoProject();
};

void TestNewProjectFromDevice::tcpDeviceBecomesTheNewProject() {
    // Through the configurator the port is always 2007: this test has its own address.
#ifdef _WIN32
    const std::string address = "127.0.0.1";
#else
    const std::string address = "127.0.0.67";
#endif
    // Plant_A is for the device with Ethernet port: the read starts on that form.
    Program program(1, address);
    test::TempFolder state("sim");
    const std::string seeded = seedDevice(state / "device", 1, 6, state.path());
    QVERIFY2(seeded.empty(), seeded.c_str());
    test::SimProcess sim(RADUVAVIRI_SIM, state / "device", tftpOnly(address));
    QVERIFY2(sim.ready(), sim.output().c_str());

    const Way way = program.fromDevice(QStringLiteral("From_Device"), [&](TFBoot& boot) {
        checkReadForm(boot, 1);
        QCOMPARE(boot.E_IP[3]->text(), QString::fromStdString(address.substr(address.rfind('.') + 1)));
        QTest::mouseClick(boot.Btn_Update, Qt::LeftButton);
    });
    QVERIFY(way.newShown && way.readShown);
    QVERIFY(!way.readLeftOpen && !way.newLeftOpen);
    QCOMPARE(program.ui.messages.size(), std::size_t(1));
    QCOMPARE(program.ui.messages[0].icon, Icon::Information);
    const std::string& told = program.ui.messages[0].text;
    QVERIFY2(told.rfind(Saved_As, 0) == 0, told.c_str());
    // Over TCP/IP the device gives bank2.bin alone, and the message says what that lacks.
    QVERIFY2(told.find("\nbank2.bin does not hold the CAN Type") != std::string::npos, told.c_str());

    const fs::path saved = program.project("From_Device");
    const std::string device = readFile(state / "device" / "bank2.bin");
    QCOMPARE(readFile(saved / "bin" / "bank2.bin"), device);
    QVERIFY(!fs::exists(saved / "bin" / "bank.bin"));
    QCOMPARE(rebuilt(saved, "bank2.bin"), device);
    checkOpened(program, "From_Device");
    QCOMPARE(program.app->mainWindow().Select_Hard_Type(), 1);
    checkUpdateForm(program.app->bootDialog());
#ifndef _WIN32
    QCOMPARE(sim.stop(), 0);
#endif
}

void TestNewProjectFromDevice::serialDeviceBecomesTheNewProject() {
#ifdef _WIN32
    QSKIP("Windows has no pseudo-terminals: the serial read is tested on Linux");
#else
    SerialDevice device(RADUVAVIRI_SIM, 0, 7);
    QVERIFY2(device.problem().empty(), device.problem().c_str());
    const QString portName = device.port();

    // The dialog starts on the TCP/IP form of Plant_A; the user picks the serial device with the keyboard.
    Program program(1, "127.0.0.1");
    const Way way = program.fromDevice(QStringLiteral("From_Device"), [&](TFBoot& boot) {
        checkReadForm(boot, 1);
        boot.CB_Device_Kind->setFocus();
        QTest::keyClick(boot.CB_Device_Kind, Qt::Key_Up);
        checkReadForm(boot, 0);
        QCOMPARE(boot.CB_Device_Kind->currentText(), QStringLiteral("Device till 2015 (without Ethernet Port)"));
        const int item = boot.CB_COM_Port->findData(portName);
        QVERIFY2(item >= 0, qPrintable(portName));
        boot.CB_COM_Port->setCurrentIndex(item);
        QTest::mouseClick(boot.Btn_Update, Qt::LeftButton);
    });
    qunsetenv("XDG_RUNTIME_DIR");
    QVERIFY(way.readShown && !way.readLeftOpen && !way.newLeftOpen);
    QCOMPARE(program.ui.messages.size(), std::size_t(1));
    QCOMPARE(program.ui.messages[0].icon, Icon::Information);
    QVERIFY2(program.ui.messages[0].text.rfind(Saved_As, 0) == 0, program.ui.lastMessage().c_str());
    QVERIFY2(program.ui.messages[0].text.find("as bank.bin goes to that device") != std::string::npos,
             program.ui.lastMessage().c_str());

    // Both images, kept as read and built again by the documents.
    const fs::path saved = program.project("From_Device");
    for (const char* image : {"bank.bin", "bank2.bin"}) {
        const std::string held = readFile(device.state() / image);
        QVERIFY(!held.empty());
        QCOMPARE(readFile(saved / "bin" / image), held);
        QCOMPARE(rebuilt(saved, image), held);
    }
    QVERIFY(readFile(saved / "ParGen.xml").find("<Can_Baud>7</Can_Baud>") != std::string::npos);
    checkOpened(program, "From_Device");
    QCOMPARE(program.app->mainWindow().Select_Hard_Type(), 0);
    QCOMPARE(device.sim().stop(), 0);
#endif
}

void TestNewProjectFromDevice::refusedNamesReadNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QString() << "Error! Name Project is not valid";
    QTest::newRow("a device's name") << "CON" << "Error! Name project is not valid";
    QTest::newRow("outside PROJECTS") << "../From_Device" << "Error! Name project is not valid";
    QTest::newRow("taken, in another case") << "plant_A" << "Error! Name project is not valid because directory already exists";
}

void TestNewProjectFromDevice::refusedNamesReadNothing() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    // Nothing serves this address: a read, if one started, would say so.
    Program program(1, "127.0.0.70");
    const std::set<fs::path> before = treeOf(program.dir.path());
    const Way way = program.fromDevice(name, [](TFBoot&) {});
    QVERIFY(way.newShown);
    QVERIFY(!way.readShown);
    QVERIFY(way.newLeftOpen);
    QCOMPARE(way.nameLeft, name);
    QCOMPARE(program.ui.messages.size(), std::size_t(1));
    QCOMPARE(program.ui.messages[0].icon, Icon::Error);
    QCOMPARE(toQ(program.ui.messages[0].text), message);
    // No read folder, no project, nothing else.
    QVERIFY(treeOf(program.dir.path()) == before);
    program.checkNothingChanged("From_Device");
}

void TestNewProjectFromDevice::silentDeviceLeavesNoProject() {
    // Nothing serves TFTP at this address: the read ends with no answer (after the link's 5 s).
    Program program(1, "127.0.0.68");
    const Way way = program.fromDevice(QStringLiteral("From_Device"), [&](TFBoot& boot) {
        QTest::mouseClick(boot.Btn_Update, Qt::LeftButton);
        // The dialog stays for another try, in its read mode.
        QVERIFY(boot.readingIntoProject());
        checkReadForm(boot, 1);
        QVERIFY(boot.Btn_Update->isEnabled());
    });
    QVERIFY(way.readShown && way.readLeftOpen);
    QVERIFY(way.newLeftOpen);
    QCOMPARE(way.nameLeft, QStringLiteral("From_Device"));
    QCOMPARE(program.ui.messages.size(), std::size_t(1));
    QCOMPARE(program.ui.messages[0].icon, Icon::Error);
    QVERIFY2(program.ui.messages[0].text.rfind("The device could not be read: no answer from 127.0.0.68 port 2007", 0) == 0,
             program.ui.lastMessage().c_str());
    program.checkNothingChanged("From_Device");
    checkUpdateForm(program.app->bootDialog());
}

// Cancel in the wait indicator while the read waits for the device's first
// answer (a peer played by the test takes the read request and never
// answers): the read program stops and ends, nothing is made, and the user is
// told as a notice; both dialogs are as they were before the read.
void TestNewProjectFromDevice::cancelWhileTheDeviceIsAskedLeavesNoProject() {
#ifdef _WIN32
    const std::string address = "127.0.0.1";
#else
    const std::string address = "127.0.0.69";
#endif
    SilentDeviceCancelled device(address);
    QVERIFY2(device.problem().isEmpty(), qPrintable(device.problem()));
    Program program(1, address);
    const Way way = program.fromDevice(QStringLiteral("From_Device"), [&](TFBoot& boot) {
        QTest::mouseClick(boot.Btn_Update, Qt::LeftButton);
        QVERIFY(boot.readingIntoProject());
        checkReadForm(boot, 1);
        QVERIFY(boot.Btn_Update->isEnabled());
    });
    QVERIFY(device.pressed());
    QVERIFY2(device.request().startsWith(QByteArray("\0\1bank2.bin\0", 12)), device.request().toHex().constData());
    QVERIFY(way.readLeftOpen && way.newLeftOpen);
    QCOMPARE(way.nameLeft, QStringLiteral("From_Device"));
    QCOMPARE(program.ui.messages.size(), std::size_t(1));
    QCOMPARE(program.ui.messages[0].icon, Icon::Information);
    QCOMPARE(program.ui.messages[0].text, std::string("The device could not be read: cancelled"));
    // The read program has ended, reporting the stop, and the request went with it.
    QCOMPARE(program.readsLeftRunning(), std::size_t(0));
    const fs::path readBin = deviceReadFolder(program.workspace()) / "bin";
    const std::optional<UpdateStatus> status = readUpdateStatus(readBin);
    QVERIFY(status && status->cancelled);
    QVERIFY(!fs::exists(readBin / Update_Stop_File));
    program.checkNothingChanged("From_Device");
    checkUpdateForm(program.app->bootDialog());
}

// Cancel part way through the serial batch: the simulator stands still once
// it has sent a few blocks, until the test lets it go on.
void TestNewProjectFromDevice::cancelDuringTheSerialTransferLeavesNoProject() {
#ifdef _WIN32
    QSKIP("Windows has no pseudo-terminals: the serial read is tested on Linux");
#else
    // The command line (3 bytes), the receiver's C, its answer to the batch's
    // header and its next C, then one ACK a block: it stops a dozen blocks on.
    SerialDevice device(RADUVAVIRI_SIM, 0, 5, {"--hold-serial-after", "18"});
    QVERIFY2(device.problem().empty(), device.problem().c_str());
    const QString portName = device.port();

    Program program(0, "127.0.0.1");
    bool pressed = false;
    QString stepWhenPressed;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        UpdaterWaitIndicator* indicator = shownWaitIndicator();
        if (pressed || !indicator) return;
        const QProgressBar* bar = indicator->stepBar();
        if (bar->maximum() == 0 || bar->value() == 0 || bar->value() == bar->maximum()) return;
        stepWhenPressed = indicator->stepText();
        QTest::mouseClick(indicator->findChild<QPushButton*>(QStringLiteral("Btn_Updater_Cancel")), Qt::LeftButton);
        pressed = true;
    });
    watch.start(10);
    const Way way = program.fromDevice(QStringLiteral("From_Device"), [&](TFBoot& boot) {
        checkReadForm(boot, 0);
        boot.CB_COM_Port->setCurrentIndex(boot.CB_COM_Port->findData(portName));
        QTest::mouseClick(boot.Btn_Update, Qt::LeftButton);
        checkReadForm(boot, 0);
    });
    watch.stop();
    qunsetenv("XDG_RUNTIME_DIR");
    QVERIFY2(pressed, program.ui.lastMessage().c_str());
    QVERIFY2(stepWhenPressed.startsWith(QStringLiteral("Step 1 of 1: ")), qPrintable(stepWhenPressed));
    QVERIFY(way.readLeftOpen && way.newLeftOpen);
    QCOMPARE(program.ui.messages.size(), std::size_t(1));
    QCOMPARE(program.ui.messages[0].icon, Icon::Information);
    QCOMPARE(program.ui.messages[0].text, std::string("The device could not be read: cancelled"));
    QCOMPARE(program.readsLeftRunning(), std::size_t(0));
    const std::optional<UpdateStatus> status = readUpdateStatus(deviceReadFolder(program.workspace()) / "bin");
    QVERIFY(status && status->cancelled);
    program.checkNothingChanged("From_Device");
    QVERIFY(device.sim().release());
    QCOMPARE(device.sim().stop(), 0);
#endif
}

QTEST_MAIN(TestNewProjectFromDevice)
#include "tst_new_project_from_device.moc"
