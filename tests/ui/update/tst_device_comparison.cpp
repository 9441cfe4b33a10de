// "Compare with Device" from end to end in a temporary program folder: the
// update dialog runs the real raduvaviri-cli read, followed by the wait
// indicator, against the converter simulator over TFTP or a pseudo-terminal,
// then shows what differs and saves what the device holds as a new project.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <QPushButton>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include "model/workspace.h"
#include "platform/system_program_starter.h"
#include "support/device_read_support.h"
#include "support/fake_interaction.h"
#include "support/temp_program_dir.h"
#include "tests/support/sim_process.h"
#include "ui/main/configurator.h"
#include "ui/update/device_comparison_window.h"
#include "ui/update/updater_wait_indicator.h"
#include "update/device_read_command.h"
#include "update/update_status.h"
#include "update/update_stop.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using namespace raduvaviri::testing;

namespace {

struct Program {
    explicit Program(int hardwareType, const std::string& address) {
        fs::copy_file(fs::path(RADUVAVIRI_BIN_DIR) / exe("raduvaviri-cli"), dir / exe("raduvaviri-cli"));
        writeFile(dir / Portable_Marker, "");
        project = dir / "PROJECTS" / "Plant_A";
        fs::create_directories(project / "bin");
        writeSmallProject(project, hardwareType, 5);
        writeFile(dir / "Raduvaviri.xml",
                  "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj><lastipadd><ipaddress>" +
                      address + "</ipaddress><updateoption>0</updateoption><readback>1</readback></lastipadd>"
                                "</Conf_Settings>");
        app = std::make_unique<Configurator>(ui, dir.path(), DevicePlatform::system());
    }

    // Presses "Update Device"; inside the update dialog runs act(), then closes it.
    void inUpdateDialog(const std::function<void(TFBoot&)>& act) {
        bool reached = false;
        QTimer::singleShot(0, [&] {
            reached = true;
            act(app->bootDialog());
            if (DeviceComparisonWindow* w = app->bootDialog().comparisonWindow()) w->close();
            app->bootDialog().reject();
        });
        QTest::mouseClick(app->mainWindow().Btn_CreateBin, Qt::LeftButton);
        QVERIFY2(reached, ui.lastMessage().c_str());
    }

    TempProgramDir dir;
    fs::path project;
    FakeInteraction ui;
    std::unique_ptr<Configurator> app;
};

QString cell(const QTableWidget* t, int row, int column) {
    const QTableWidgetItem* item = t->item(row, column);
    return item ? item->text() : QString();
}

}  // namespace

class TestDeviceComparison : public QObject {
    Q_OBJECT
private slots:
    void tcpComparisonListsTheDifferenceAndSavesTheDevicesProject();
    void serialComparisonOfTheSameImagesSaysSo();
    void aSilentDeviceIsReported();
    void cancelDuringTheReadEndsIt();
};

void TestDeviceComparison::tcpComparisonListsTheDifferenceAndSavesTheDevicesProject() {
    // Through the configurator the port is always 2007: this test has its own address.
#ifdef _WIN32
    const std::string address = "127.0.0.1";
#else
    const std::string address = "127.0.0.64";
#endif
    Program program(1, address);
    test::TempFolder state("sim");
    // The images of Plant_A with another CAN baud rate.
    const std::string seeded = seedDevice(state / "device", 1, 6, state.path());
    QVERIFY2(seeded.empty(), seeded.c_str());
    test::SimProcess::Options options;
    options.address = address;
    options.port = 2007;
    options.serial = false;
    test::SimProcess sim(RADUVAVIRI_SIM, state / "device", options);
    QVERIFY2(sim.ready(), sim.output().c_str());

    program.inUpdateDialog([&](TFBoot& boot) {
        QCOMPARE(boot.Btn_Compare->text(), QStringLiteral("Compare with Device"));
        QTest::mouseClick(boot.Btn_Compare, Qt::LeftButton);
        DeviceComparisonWindow* w = boot.comparisonWindow();
        QVERIFY2(w, program.ui.lastMessage().c_str());
        QCOMPARE(w->windowTitle(), QStringLiteral("Comparison with the Device"));
        QVERIFY(w->T_Differences->isVisible() && !w->L_Same->isVisible());
        QCOMPARE(w->T_Differences->rowCount(), 1);
        QCOMPARE(cell(w->T_Differences, 0, 0), QStringLiteral("CAN Baudrate"));
        QCOMPARE(cell(w->T_Differences, 0, 1), QStringLiteral("250K"));
        QCOMPARE(cell(w->T_Differences, 0, 2), QStringLiteral("500K"));

        // A name that is no safe project name, then one that is taken in
        // another case, then a new one: the message then goes on with what
        // the images do not hold (over TCP/IP the device gives bank2.bin alone).
        const struct {
            const char* name;
            const char* message;  // the whole message, or how it begins
            UserInteraction::Icon icon;
        } tries[] = {
            {"CON", "Error! Name project is not valid", UserInteraction::Icon::Error},
            {"plant_a", "Error! Name project is not valid because directory already exists", UserInteraction::Icon::Error},
            {"From_Device",
             "What the device holds was saved as the project From_Device\n\nWhat the images do not hold:\n"
             "The images hold only the rules in force",
             UserInteraction::Icon::Information},
        };
        for (const auto& t : tries) {
            w->E_Name->clear();
            QTest::keyClicks(w->E_Name, QString::fromLatin1(t.name));
            QTest::mouseClick(w->Btn_Save, Qt::LeftButton);
            const std::string& shown = program.ui.lastMessage();
            if (t.icon == UserInteraction::Icon::Error) {
                QCOMPARE(shown, std::string(t.message));
            } else {
                QVERIFY2(shown.rfind(t.message, 0) == 0, shown.c_str());
                QVERIFY2(shown.find("\nbank2.bin does not hold the CAN Type") != std::string::npos, shown.c_str());
            }
            QCOMPARE(program.ui.messages.back().icon, t.icon);
        }
        QVERIFY(!w->isVisible());
    });
    const fs::path saved = program.dir / "PROJECTS" / "From_Device";
    QCOMPARE(readFile(saved / "bin" / "bank2.bin"), readFile(state / "device" / "bank2.bin"));
    QVERIFY(readFile(saved / "ParGen.xml").find("<Can_Baud>6</Can_Baud>") != std::string::npos);
    QVERIFY(fs::exists(saved / "Receive_Frame.xml"));
#ifndef _WIN32
    QCOMPARE(sim.stop(), 0);
#endif
}

void TestDeviceComparison::serialComparisonOfTheSameImagesSaysSo() {
#ifdef _WIN32
    QSKIP("Windows has no pseudo-terminals: the serial read is tested on Linux");
#else
    SerialDevice device(RADUVAVIRI_SIM, 0, 5);
    QVERIFY2(device.problem().empty(), device.problem().c_str());
    const QString portName = device.port();

    Program program(0, "127.0.0.1");
    program.inUpdateDialog([&](TFBoot& boot) {
        const int item = boot.CB_COM_Port->findData(portName);
        QVERIFY2(item >= 0, qPrintable(portName));
        boot.CB_COM_Port->setCurrentIndex(item);
        QTest::mouseClick(boot.Btn_Compare, Qt::LeftButton);
        DeviceComparisonWindow* w = boot.comparisonWindow();
        QVERIFY2(w, program.ui.lastMessage().c_str());
        QVERIFY(w->L_Same->isVisible() && !w->T_Differences->isVisible());
        QCOMPARE(w->L_Same->text(), QStringLiteral("The device holds exactly what this project builds"));
        QTest::mouseClick(w->Btn_Close, Qt::LeftButton);
        QVERIFY(!w->isVisible());
    });
    QVERIFY2(program.ui.messages.empty(), program.ui.lastMessage().c_str());
    QCOMPARE(device.sim().stop(), 0);
#endif
}

void TestDeviceComparison::aSilentDeviceIsReported() {
    // Nothing serves TFTP at this address: the read ends with no answer (after the link's 5 s).
    Program program(1, "127.0.0.65");
    program.inUpdateDialog([&](TFBoot& boot) {
        QTest::mouseClick(boot.Btn_Compare, Qt::LeftButton);
        QVERIFY(!boot.comparisonWindow());
    });
    QCOMPARE(program.ui.messages.size(), std::size_t(1));
    QCOMPARE(program.ui.messages[0].icon, UserInteraction::Icon::Error);
    QVERIFY2(program.ui.messages[0].text.rfind("The device could not be read: no answer from 127.0.0.65 port 2007", 0) == 0,
             program.ui.lastMessage().c_str());
}

// Cancel in the wait indicator while the read waits for the device (a peer
// played by the test: it takes the read request and never answers): the read
// program stops and ends, and the user is told, not warned, that nothing was read.
void TestDeviceComparison::cancelDuringTheReadEndsIt() {
#ifdef _WIN32
    const std::string address = "127.0.0.1";
#else
    const std::string address = "127.0.0.66";
#endif
    SilentDeviceCancelled device(address);
    QVERIFY2(device.problem().isEmpty(), qPrintable(device.problem()));
    Program program(1, address);
    program.inUpdateDialog([&](TFBoot& boot) {
        QTest::mouseClick(boot.Btn_Compare, Qt::LeftButton);
        QVERIFY(!boot.comparisonWindow());
        QVERIFY(boot.isVisible());
        QVERIFY(boot.Btn_Compare->isEnabled());
    });
    QVERIFY(device.pressed());
    // The read request for bank2.bin reached the device before Cancel.
    QVERIFY2(device.request().startsWith(QByteArray("\0\1bank2.bin\0", 12)), device.request().toHex().constData());
    QCOMPARE(program.ui.messages.size(), std::size_t(1));
    QCOMPARE(program.ui.messages[0].icon, UserInteraction::Icon::Information);
    QCOMPARE(program.ui.messages[0].text, std::string("The device could not be read: cancelled"));
    // The read program has ended, reporting the stop, and the request is gone with it.
    QCOMPARE(static_cast<SystemProgramStarter&>(*program.app->platform().starter).leftRunning(), std::size_t(0));
    const fs::path readBin = deviceReadFolder(program.app->context().workspace) / "bin";
    const std::optional<UpdateStatus> status = readUpdateStatus(readBin);
    QVERIFY(status && status->cancelled);
    QVERIFY(!fs::exists(readBin / Update_Stop_File));
}

QTEST_MAIN(TestDeviceComparison)
#include "tst_device_comparison.moc"
