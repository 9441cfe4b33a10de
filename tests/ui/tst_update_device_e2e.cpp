// "Update Device" from end to end in a temporary program folder: the images are
// written, the update dialog starts the stand-in updater with the real process
// starter (and, for TCP/IP, a real ICMP echo to 127.0.0.1), and the stand-in's
// log tells exactly which arguments it received.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>

#include "support/fake_interaction.h"
#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "ui/configurator.h"
#include "ui/flat_button.h"
#include "ui/qt_convert.h"
#include "update/system_echo_client.h"
#include "update/system_program_starter.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;
using namespace raduvaviri;
using namespace raduvaviri::testing;

namespace {

// %1 takes the hardware type: the tests below use 0 for the serial updater and 1 for the TCP one.
const char* kParGen =
    "<GeneralParameter><Hardware_Type>%1</Hardware_Type><Can_Baud>5</Can_Baud><CAN_Type>0</CAN_Type>"
    "<TimeOut_Data>10</TimeOut_Data><How_Send>0</How_Send><Delay_Send>1000</Delay_Send><Net_Dev_Id>5</Net_Dev_Id>"
    "<Net_Baud>1</Net_Baud><Net_In>16</Net_In><Net_Out>8</Net_Out></GeneralParameter><!--SW_VERSION = 2.002-->";

std::string exe(const std::string& name) {
#ifdef _WIN32
    return name + ".exe";
#else
    return name;
#endif
}

// A complete program folder with one project and a Configurator running on it. The constructor
// writes every file first and builds the Configurator last, so that it finds the project and
// settings in place.
struct Program {
    explicit Program(int hardwareType, std::chrono::milliseconds limit = std::chrono::milliseconds(150000)) {
        for (const char* updater : {"Ser_43916_Update", "TCP_43916_Update"}) {
            fs::copy_file(fs::path(RADUVAVIRI_BIN_DIR) / exe(updater), dir / exe(updater));
        }
        writeFile(dir / "MASTER" / "sim43916.sim", "serial firmware");
        writeFile(dir / "MASTER" / "sim43916K.sim", "tcp firmware");
        project = dir / "PROJECTS" / "Plant_A";
        fs::create_directories(project / "bin");
        writeFile(project / "ParGen.xml", QString::fromLatin1(kParGen).arg(hardwareType).toStdString());
        writeFile(project / "Receive_Frame.xml",
                  "<Receive_Frames><row Enable=\"Y\" COBID=\"385\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" Delete=\"N\" "
                  "TimeOut=\"500\" Byte1=\"0\" Byte2=\"1\" Byte3=\"None\" Byte4=\"None\" Byte5=\"None\" Byte6=\"None\" "
                  "Byte7=\"None\" Byte8=\"None\" Mnemonic=\"\"/></Receive_Frames><!--SW_VERSION = 2.002-->");
        writeFile(project / "Receive_Info.xml",
                  "<Receive_Frames_Info><row B1=\"0\" B2=\"1\" B3=\"65535\" B4=\"65535\" B5=\"65535\" B6=\"65535\" "
                  "B7=\"65535\" B8=\"65535\"/></Receive_Frames_Info><!--SW_VERSION = 2.002-->");
        // The TCP test relies on these values: the address is expected in the dialog's fields and
        // as the updater's first argument.
        writeFile(dir / "Raduvaviri.xml",
                  "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj><lastipadd><ipaddress>"
                  "127.0.0.1</ipaddress><updateoption>0</updateoption><readback>1</readback></lastipadd>"
                  "</Conf_Settings>");
        DevicePlatform p = DevicePlatform::system();
        // Only the port list is replaced, so that ttyS0 is offered whatever ports the machine has;
        // the echo client and the program starter stay the real ones.
        p.ports = std::make_unique<FixedPorts>(std::vector<std::string>{"ttyS0"});
        p.updaterLimit = limit;
        app = std::make_unique<Configurator>(ui, dir.path(), std::move(p));
    }

    // Presses "Update Device"; inside the update dialog runs act(), then closes it.
    void updateDevice(const std::function<void(TFBoot&)>& act) {
        // Stays false when the click below never gets as far as an event loop; the check at the
        // end then fails with the last message shown.
        bool reached = false;
        // Must be queued before the click, because the click does not return while the update
        // dialog is open. The dialog's own event loop fires the timer.
        QTimer::singleShot(0, [&] {
            reached = true;
            // A failed QCOMPARE or QVERIFY inside act() returns only from act(), so the dialog is
            // still closed below and the test cannot hang in it.
            act(app->bootDialog());
            app->bootDialog().reject();
        });
        QTest::mouseClick(app->mainWindow().Btn_CreateBin, Qt::LeftButton);
        QVERIFY2(reached, ui.lastMessage().c_str());
    }

    // Returns the arguments without the program's own path, in the order logged. A missing log
    // gives an empty list, which then fails the comparison with the expected one.
    std::vector<std::string> loggedArguments(const std::string& updater) const {
        std::ifstream in(dir / (updater + ".log"));
        std::vector<std::string> args;
        std::string line;
        while (std::getline(in, line)) {
            // A line "argv[2]: 2007" gives "2007", while "argv[0]: ..." and "exit: 0" are passed
            // over. The first ": " is the one after the index, so an argument that itself holds ":
            // " stays whole.
            if (line.rfind("argv[", 0) == 0 && line.rfind("argv[0]", 0) != 0) args.push_back(line.substr(line.find(": ") + 2));
        }
        return args;
    }
    std::string log(const std::string& updater) const { return readFile(dir / (updater + ".log")); }

    // The order of the members matters: they are destroyed in reverse, so app goes before the ui
    // it was given and before its folder is removed.
    TempProgramDir dir;
    fs::path project;
    FakeInteraction ui;
    std::unique_ptr<Configurator> app;
};

// Copied character by character because u8string() returns std::string in C++17 but std::u8string
// from C++20 on; this compiles with both.
std::string text(const fs::path& p) {
    const auto u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
}

}  // namespace

// Each test builds its own Program, so no log, message or workspace carries over from one to the
// next.
class TestUpdateDeviceEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void tcpUpdateStartsTheTcpUpdater();
    void serialUpdateStartsTheSerialUpdater();
    void unusableAddressIsReported();
    void updaterRunningPastTheLimitIsLeftRunning();
};

void TestUpdateDeviceEndToEnd::tcpUpdateStartsTheTcpUpdater() {
    SystemEchoClient probe;
    // The TCP update sends a real echo request, so where the system allows no ICMP socket the test
    // is skipped rather than failed.
    if (!probe.open()) QSKIP(qPrintable("no ICMP socket may be opened here: " + toQ(probe.lastError())));

    Program program(1);
    program.updateDevice([](TFBoot& boot) {
        QCOMPARE(boot.windowTitle(), QStringLiteral("Update Device by Ethernet (UDP)"));
        QCOMPARE(boot.E_IP[0]->text(), QStringLiteral("127"));
        QTest::mouseClick(boot.Btn_Update, Qt::LeftButton);
    });
    QVERIFY2(program.ui.messages.empty(), program.ui.lastMessage().c_str());
    // The update option stays at the saved 0, which gives FW FR PW PR. The last argument is the
    // image file itself, not its folder as in the serial test.
    const std::vector<std::string> expected = {
        "127.0.0.1", "2007", "FW", "FR", "PW", "PR", text(program.dir / "MASTER" / "sim43916K.sim"),
        text(program.project / "bin" / "bank2.bin")};
    QCOMPARE(program.loggedArguments("TCP_43916_Update"), expected);
    const std::string log = program.log("TCP_43916_Update");
    QVERIFY2(log.find("exit: 0") != std::string::npos, log.c_str());
    // The fixture leaves the bin folder empty, so this file can only come from the update just
    // run.
    QCOMPARE(fs::file_size(program.project / "bin" / "bank2.bin"), std::uintmax_t(34816));
    QCOMPARE(program.app->context().workspace.ipaddress, std::string("127.0.0.1"));
}

void TestUpdateDeviceEndToEnd::serialUpdateStartsTheSerialUpdater() {
    Program program(0);
    program.updateDevice([](TFBoot& boot) {
        QCOMPARE(boot.windowTitle(), QStringLiteral("Update Device by Serial"));
        // Option 2 puts NO in place of the first two words, where option 0 gives FW FR in the TCP
        // test. It must be chosen before the click.
        boot.CB_Update_Options->setCurrentIndex(2);
        QTest::mouseClick(boot.Btn_Update, Qt::LeftButton);
    });
    QVERIFY2(program.ui.messages.empty(), program.ui.lastMessage().c_str());
#ifdef _WIN32
    // Unescaped, this is \\.\ttyS0, the Windows device path form of the port name.
    const std::string port = "\\\\.\\ttyS0";
#else
    const std::string port = "/dev/ttyS0";
#endif
    std::string binFolder = text(program.project / "bin");
    // The serial updater is given the bin folder with a closing separator, which path::string
    // forms do not add by themselves.
    binFolder += static_cast<char>(fs::path::preferred_separator);
    const std::vector<std::string> expected = {port, "NO", "NO", "PW", "PR",
                                               text(program.dir / "MASTER" / "sim43916.sim"), binFolder};
    QCOMPARE(program.loggedArguments("Ser_43916_Update"), expected);
    const std::string log = program.log("Ser_43916_Update");
    QVERIFY2(log.find("exit: 0") != std::string::npos, log.c_str());
    QCOMPARE(program.app->context().workspace.updateoption, 2);
}

void TestUpdateDeviceEndToEnd::unusableAddressIsReported() {
    Program program(1);
    program.updateDevice([](TFBoot& boot) {
        boot.E_IP[3]->setText(QStringLiteral("999"));
        QTest::mouseClick(boot.Btn_Update, Qt::LeftButton);
    });
    QCOMPARE(program.ui.lastMessage(), std::string("Error!!! Check the Ip Address"));
    QVERIFY(program.ui.messages.back().icon == UserInteraction::Icon::Error);
    QVERIFY(!fs::exists(program.dir / "TCP_43916_Update.log"));
}

void TestUpdateDeviceEndToEnd::updaterRunningPastTheLimitIsLeftRunning() {
    // The three times belong together: the wait ends at 400 ms, the updater sleeps 4000 ms, and
    // the 3000 ms checked below lies between them with room for a slow machine.
    Program program(0, std::chrono::milliseconds(400));
    // Set before the start, since a child process takes its environment from its parent at that
    // moment.
    qputenv("RADUVAVIRI_STANDIN_SLEEP_MS", "4000");
    const auto start = std::chrono::steady_clock::now();
    // Called directly, without the dialog. The parameters are one text, so both paths are quoted
    // to stay single arguments if the temporary folder's name holds a space.
    const ProgramRun run = program.app->mainWindow().Start_Program(
        program.dir / exe("Ser_43916_Update"), "/dev/ttyS0 NO NO PW NO \"" + text(program.dir / "MASTER" / "sim43916.sim") +
                                                    "\" \"" + text(program.project / "bin") + "/\"",
        0);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Unset before the checks, as a failing one returns at once and would leave the variable to
    // any later updater.
    qunsetenv("RADUVAVIRI_STANDIN_SLEEP_MS");
    QVERIFY(run.started);
    QVERIFY(run.timedOut());
    QVERIFY2(waited < std::chrono::milliseconds(3000), "the wait ended at its limit, not with the updater");
    // The configurator takes input again while the updater goes on; end it here.
#ifndef _WIN32
    QVERIFY(run.processId > 0);
    // Signal 0 is not delivered; the call only tells whether the process id exists. It must come
    // before the SIGKILL and waitpid() below, which end the process and free its id.
    QCOMPARE(::kill(static_cast<pid_t>(run.processId), 0), 0);  // still running
    ::kill(static_cast<pid_t>(run.processId), SIGKILL);
    ::waitpid(static_cast<pid_t>(run.processId), nullptr, 0);
#endif
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestUpdateDeviceEndToEnd)
#include "tst_update_device_e2e.moc"
