// "Update Device" from end to end in a temporary program folder: the images are
// written, the update dialog starts the real updater with the real process
// starter (for TCP/IP after a real ICMP echo to a loopback address), the
// updater updates the converter simulator over TFTP or a pseudo-terminal, and
// the configurator shows the step while it runs and the result at the end.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "support/fake_interaction.h"
#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "platform/system_echo_client.h"
#include "platform/system_program_starter.h"
#include "tests/support/sim_process.h"
#include "ui/main/configurator.h"
#include "ui/update/updater_wait_indicator.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"
#include "update/updater_command_line.h"

namespace fs = std::filesystem;

// The simulator ends cleanly on SIGTERM; Windows has no SIGTERM for it, and it is ended.
#ifdef _WIN32
#define STOP_SIMULATOR(sim) (sim).stop()
#else
#define STOP_SIMULATOR(sim) QCOMPARE((sim).stop(), 0)
#endif
using namespace raduvaviri;
using namespace raduvaviri::testing;

namespace {

const char* ParGen_Document =
    "<GeneralParameter><Hardware_Type>%1</Hardware_Type><Can_Baud>5</Can_Baud><CAN_Type>0</CAN_Type>"
    "<TimeOut_Data>10</TimeOut_Data><How_Send>0</How_Send><Delay_Send>1000</Delay_Send><Net_Dev_Id>5</Net_Dev_Id>"
    "<Net_Baud>1</Net_Baud><Net_In>16</Net_In><Net_Out>8</Net_Out></GeneralParameter><!--SW_VERSION = 2.002-->";

// The serial firmware is 1.5 MiB; the TCP/IP one 3.5 MiB, just under the
// simulator's 4 MiB. Both simulators stand still part way until the wait
// indicator has shown the step under way (Linux; Windows has no SIGUSR1 to
// release them, and there the large firmware spans the looks at the document).
std::string firmware(char seed, std::size_t size = 1536 * 1024) {
    std::string bytes(size, '\0');
    std::uint32_t x = static_cast<unsigned char>(seed);
    for (char& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<char>(x >> 24);
    }
    return bytes;
}

struct Program {
    // address: the simulator's and the saved address; tests running at once use different ones.
    Program(int hardwareType, const std::string& address, std::chrono::milliseconds limit = std::chrono::milliseconds(150000)) {
        for (const char* updater : {"Ser_43916_Update", "TCP_43916_Update"}) {
            fs::copy_file(fs::path(RADUVAVIRI_BIN_DIR) / exe(updater), dir / exe(updater));
        }
        // A portable program folder, as the configurator below takes it: the updaters log here.
        writeFile(dir / Portable_Marker, "");
        writeFile(dir / "MASTER" / "sim43916.sim", firmware('s'));
        writeFile(dir / "MASTER" / "sim43916K.sim", firmware('k', 3584 * 1024));
        project = dir / "PROJECTS" / "Plant_A";
        fs::create_directories(project / "bin");
        writeFile(project / "ParGen.xml", QString::fromLatin1(ParGen_Document).arg(hardwareType).toStdString());
        writeFile(project / "Receive_Frame.xml",
                  "<Receive_Frames><row Enable=\"Y\" COBID=\"385\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" Delete=\"N\" "
                  "TimeOut=\"500\" Byte1=\"0\" Byte2=\"1\" Byte3=\"None\" Byte4=\"None\" Byte5=\"None\" Byte6=\"None\" "
                  "Byte7=\"None\" Byte8=\"None\" Mnemonic=\"\"/></Receive_Frames><!--SW_VERSION = 2.002-->");
        writeFile(project / "Receive_Info.xml",
                  "<Receive_Frames_Info><row B1=\"0\" B2=\"1\" B3=\"65535\" B4=\"65535\" B5=\"65535\" B6=\"65535\" "
                  "B7=\"65535\" B8=\"65535\"/></Receive_Frames_Info><!--SW_VERSION = 2.002-->");
        writeFile(dir / "Raduvaviri.xml",
                  "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj><lastipadd><ipaddress>" +
                      address + "</ipaddress><updateoption>0</updateoption><readback>1</readback></lastipadd>"
                                "</Conf_Settings>");
        DevicePlatform p = DevicePlatform::system();
        p.updaterLimit = limit;
        app = std::make_unique<Configurator>(ui, dir.path(), std::move(p));
    }

    // Presses "Update Device"; inside the update dialog runs act(), then closes it.
    void updateDevice(const std::function<void(TFBoot&)>& act) {
        bool reached = false;
        QTimer::singleShot(0, [&] {
            reached = true;
            act(app->bootDialog());
            app->bootDialog().reject();
        });
        QTest::mouseClick(app->mainWindow().Btn_CreateBin, Qt::LeftButton);
        QVERIFY2(reached, ui.lastMessage().c_str());
    }

    std::string log(const std::string& updater) const { return readFile(dir / (updater + ".log")); }

    TempProgramDir dir;
    fs::path project;
    FakeInteraction ui;
    std::unique_ptr<Configurator> app;
};

// The simulator's TFTP server alone, where the configurator sends: the given
// loopback address and port 2007.
test::SimProcess::Options tftpOnly(const std::string& address) {
    test::SimProcess::Options options;
    options.address = address;
    options.port = 2007;
    options.serial = false;
    return options;
}

// Notes what the wait indicator shows while an updater runs (the windows keep
// painting then, so timers fire); onPartial runs once, when a bar between empty
// and full is first seen.
struct IndicatorWatch {
    explicit IndicatorWatch(std::function<void()> onPartial = {}) : onPartial(std::move(onPartial)) {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* indicator = qobject_cast<UpdaterWaitIndicator*>(w); indicator && indicator->isVisible()) {
                    steps.insert(indicator->stepText());
                    const QProgressBar* bar = indicator->stepBar();
                    if (bar->maximum() > 0 && bar->value() > 0 && bar->value() < bar->maximum() && !partial) {
                        partial = true;
                        if (this->onPartial) this->onPartial();
                    }
                }
            }
        });
        timer.start(10);
    }
    std::function<void()> onPartial;
    QTimer timer;
    std::set<QString> steps;
    bool partial = false;  // a bar between empty and full was seen
};

}  // namespace

class TestUpdateDeviceEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void tcpUpdateReachesTheSimulator();
    void serialUpdateReachesTheSimulatorOnItsPseudoTerminal();
    void refusedImageShowsTheRefusal();
    void unusableAddressIsReported();
    void updaterRunningPastTheLimitIsFollowedToItsResult();
};

void TestUpdateDeviceEndToEnd::tcpUpdateReachesTheSimulator() {
    SystemEchoClient probe;
    if (!probe.open()) QSKIP(qPrintable("no ICMP socket may be opened here: " + toQ(probe.lastError())));

    // Through the configurator the port is always 2007: this test has its own
    // address (under wine the Windows tests run alone: the plain loopback address).
#ifdef _WIN32
    const std::string address = "127.0.0.1";
#else
    const std::string address = "127.0.0.61";
#endif
    Program program(1, address);
    test::TempFolder state("sim");
    test::SimProcess::Options options = tftpOnly(address);
#ifndef _WIN32
    // The write stands still a quarter of the way into the firmware until the
    // indicator has shown the step under way: a look at the status document
    // falls inside the step however fast the machine (the updater waits 5 s
    // for an answer; the release comes at the next look, and a bar seen part
    // way before the hold is reached releases it beforehand).
    options.extra = {"--hold-tftp-after", std::to_string(896 * 1024)};
#endif
    test::SimProcess sim(RADUVAVIRI_SIM, state / "device", options);
    QVERIFY2(sim.ready(), sim.output().c_str());

#ifdef _WIN32
    IndicatorWatch watch;
#else
    IndicatorWatch watch([&sim] { sim.release(); });
#endif
    int item = -1;
    program.updateDevice([&](TFBoot& boot) {
        QCOMPARE(boot.windowTitle(), QStringLiteral("Update Device by Ethernet (UDP)"));
        QCOMPARE(boot.E_IP[3]->text(), QString::fromStdString(address.substr(address.rfind('.') + 1)));
        item = boot.CB_Update_Options->currentIndex();
        QTest::mouseClick(boot.Btn_Update, Qt::LeftButton);
    });
    QCOMPARE(program.ui.messages.size(), std::size_t(1));
    QCOMPARE(program.ui.messages[0].icon, UserInteraction::Icon::Information);
    QVERIFY2(program.ui.messages[0].text == "The update is complete: firmware written, firmware read back, configuration written, configuration read back",
             program.ui.lastMessage().c_str());
    // The device holds exactly the firmware and the image the configurator built.
    QCOMPARE(readFile(state / "device" / "firmware.sim"), readFile(program.dir / "MASTER" / "sim43916K.sim"));
    QCOMPARE(readFile(state / "device" / "bank2.bin"), readFile(program.project / "bin" / "bank2.bin"));
    QVERIFY(!fs::exists(state / "device" / "bank.bin"));
    // The indicator showed the steps as they came (over loopback the small
    // image's steps may pass between two looks at the status document).
    QVERIFY2(watch.steps.count(QStringLiteral("Step 1 of 4: writing the firmware")) == 1,
             qPrintable(QStringList(watch.steps.begin(), watch.steps.end()).join('|')));
#ifndef _WIN32
    QVERIFY(watch.partial);
#endif
    QCOMPARE(program.app->context().workspace.ipaddress, address);
#ifdef _WIN32
    // ShellExecuteExW handed the updater the parameter text as the configurator built it.
    const std::string text = tcpParameterText(program.app->context().workspace, address, item, true);
    QVERIFY2(program.log("TCP_43916_Update").find("command line: ") != std::string::npos &&
                 program.log("TCP_43916_Update").find(" " + text + "\n") != std::string::npos,
             (text + "\n" + program.log("TCP_43916_Update")).c_str());
#endif
    STOP_SIMULATOR(sim);
}

void TestUpdateDeviceEndToEnd::serialUpdateReachesTheSimulatorOnItsPseudoTerminal() {
#ifdef _WIN32
    QSKIP("Windows has no pseudo-terminals: the serial updater is tested on Linux");
#else
    // The simulator registers its pseudo-terminal in the user's runtime folder,
    // where the port list finds it: a folder of this test's own.
    test::TempFolder runtime("runtime");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path().string()));
    test::TempFolder state("sim");
    // The simulator stands still a quarter of the way into the firmware (1.5 MiB)
    // until the indicator has shown the step under way: however fast the
    // machine, a look at the status document falls inside the step. The
    // updater waits 10 s for an answer; the release comes at the next look (on
    // a slow machine the bar may be seen, and the hold released, before it is reached).
    test::SimProcess::Options options;
    options.tftp = false;
    options.extra = {"--hold-serial-after", std::to_string(384 * 1024)};
    test::SimProcess sim(RADUVAVIRI_SIM, state / "device", options);
    QVERIFY2(sim.ready(), sim.output().c_str());
    const QString portName = QString::fromStdString(sim.serialDevice().substr(5));  // "pts/N"

    Program program(0, "127.0.0.1");
    IndicatorWatch watch([&sim] { sim.release(); });
    program.updateDevice([&](TFBoot& boot) {
        QCOMPARE(boot.windowTitle(), QStringLiteral("Update Device by Serial"));
        const int item = boot.CB_COM_Port->findData(portName);
        QVERIFY2(item >= 0, qPrintable(portName));
        QVERIFY2(boot.CB_COM_Port->itemText(item).contains(QStringLiteral("simulator")),
                 qPrintable(boot.CB_COM_Port->itemText(item)));
        boot.CB_COM_Port->setCurrentIndex(item);
        QTest::mouseClick(boot.Btn_Update, Qt::LeftButton);
    });
    qunsetenv("XDG_RUNTIME_DIR");
    QCOMPARE(program.ui.messages.size(), std::size_t(1));
    QVERIFY2(program.ui.messages[0].text == "The update is complete: firmware written, firmware read back, configuration written, configuration read back",
             (program.ui.lastMessage() + "\n" + program.log("Ser_43916_Update") + sim.output()).c_str());
    QCOMPARE(readFile(state / "device" / "firmware.sim"), readFile(program.dir / "MASTER" / "sim43916.sim"));
    QCOMPARE(readFile(state / "device" / "bank.bin"), readFile(program.project / "bin" / "bank.bin"));
    QCOMPARE(readFile(state / "device" / "bank2.bin"), readFile(program.project / "bin" / "bank2.bin"));
    QVERIFY2(watch.steps.count(QStringLiteral("Step 1 of 4: writing the firmware")) == 1,
             qPrintable(QStringList(watch.steps.begin(), watch.steps.end()).join('|')));
    QVERIFY(watch.partial);
    STOP_SIMULATOR(sim);
#endif
}

void TestUpdateDeviceEndToEnd::refusedImageShowsTheRefusal() {
    SystemEchoClient probe;
    if (!probe.open()) QSKIP(qPrintable("no ICMP socket may be opened here: " + toQ(probe.lastError())));
    const std::string address = "127.0.0.62";
    Program program(1, address);
    test::TempFolder state("sim");
    test::SimProcess::Options options = tftpOnly(address);
    options.extra = {"--refuse", "bank2.bin"};
    test::SimProcess sim(RADUVAVIRI_SIM, state / "device", options);
    QVERIFY2(sim.ready(), sim.output().c_str());

    program.updateDevice([](TFBoot& boot) {
        boot.CB_Update_Options->setCurrentIndex(2);
        QTest::mouseClick(boot.Btn_Update, Qt::LeftButton);
    });
    QCOMPARE(program.ui.messages.size(), std::size_t(1));
    QCOMPARE(program.ui.messages[0].icon, UserInteraction::Icon::Error);
    const std::string& text = program.ui.messages[0].text;
    // Once, in the table's words, with the steps done before the refusal.
    QVERIFY2(text.rfind("The update failed: writing the configuration\nReason: the device refused ", 0) == 0, text.c_str());
    QVERIFY2(text.find("\nSteps completed: ") != std::string::npos || text.find("\nNo step had completed.") != std::string::npos,
             text.c_str());
    QVERIFY2(text.find("Writing the configuration failed") == std::string::npos, text.c_str());
    QVERIFY2(text.find("refused by the simulator") != std::string::npos, text.c_str());
    QVERIFY2(text.find("Exit code: 5") != std::string::npos, text.c_str());
    QVERIFY(!fs::exists(state / "device" / "bank2.bin"));
    STOP_SIMULATOR(sim);
}

void TestUpdateDeviceEndToEnd::unusableAddressIsReported() {
    Program program(1, "127.0.0.1");
    program.updateDevice([](TFBoot& boot) {
        boot.E_IP[3]->setText(QStringLiteral("999"));
        QTest::mouseClick(boot.Btn_Update, Qt::LeftButton);
    });
    QCOMPARE(program.ui.lastMessage(), std::string("Error!!! Check the Ip Address"));
    QVERIFY(program.ui.messages.back().icon == UserInteraction::Icon::Error);
    QVERIFY(!fs::exists(program.dir / "TCP_43916_Update.log"));
}

void TestUpdateDeviceEndToEnd::updaterRunningPastTheLimitIsFollowedToItsResult() {
    // A device played by the test: it takes the write request and answers only
    // when told. The updater waits a minute for it, so it is still running when
    // the short wait ends however slow the machine, and it ends when the device
    // makes it give up.
    QUdpSocket device;
    QVERIFY2(device.bind(QHostAddress(QStringLiteral("127.0.0.63")), 2007), qPrintable(device.errorString()));
    Program program(1, "127.0.0.63", std::chrono::milliseconds(300));
    program.app->mainWindow().setUpdaterFollowUp(50, std::chrono::minutes(5));
    const fs::path updater = program.dir / exe("TCP_43916_Update");
    const std::string parameter = "--answer-timeout-ms=60000 --retries=1 127.0.0.63 2007 FW NO NO NO \"" +
                                  (program.dir / "MASTER" / "sim43916K.sim").string() + "\" \"" +
                                  (program.project / "bin" / "bank2.bin").string() + "\"";
    const ProgramRun run = program.app->mainWindow().Start_Program(updater, parameter, 0);
    program.app->mainWindow().reportUpdaterOutcome(updater, run);
    QVERIFY(run.started);
    QVERIFY(run.timedOut());
    // The wait ended at its limit, not with the updater: the updater is still there.
    QCOMPARE(program.app->platform().starter->processState(run.processId).state, ProcessState::Running);
    QCOMPARE(program.ui.messages.size(), std::size_t(1));
    QVERIFY2(program.ui.messages[0].text.find("still running") != std::string::npos, program.ui.lastMessage().c_str());
    QVERIFY(program.app->mainWindow().followingUpdater());

    // The packets the updater sends, by their TFTP opcode; the first of the
    // given opcode, with where it came from.
    QHostAddress peer;
    quint16 peerPort = 0;
    const auto awaitPacket = [&](int opcode) {
        for (;;) {
            if (!device.hasPendingDatagrams() && !device.waitForReadyRead(30000)) return false;
            QByteArray packet(static_cast<int>(std::max<qint64>(device.pendingDatagramSize(), 0)), '\0');
            device.readDatagram(packet.data(), packet.size(), &peer, &peerPort);
            if (packet.size() >= 2 && packet[0] == 0 && packet[1] == opcode) return true;
        }
    };
    const QByteArray ackOfBlock0("\0\4\0\0", 4);
    QVERIFY2(awaitPacket(2), "no write request");
    device.writeDatagram(ackOfBlock0, peer, peerPort);
    QVERIFY2(awaitPacket(3), "no first block");
    // Its first block acknowledged as block 0 again and again: libcurl gives up.
    for (int i = 0; i < 60; ++i) device.writeDatagram(ackOfBlock0, peer, peerPort);

    // The result follows when the updater gives up.
    QTRY_COMPARE_WITH_TIMEOUT(program.ui.messages.size(), std::size_t(2), 30000);
    QVERIFY2(program.ui.messages[1].text.find("Exit code: 4") != std::string::npos, program.ui.lastMessage().c_str());
    QVERIFY(!program.app->mainWindow().followingUpdater());
}

QTEST_MAIN(TestUpdateDeviceEndToEnd)
#include "tst_update_device_e2e.moc"
