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

#include "image/image_builder.h"
#include "model/workspace.h"
#include "support/fake_interaction.h"
#include "support/temp_program_dir.h"
#include "tests/support/sim_process.h"
#include "ui/main/configurator.h"
#include "ui/update/device_comparison_window.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using namespace raduvaviri::testing;

namespace {

std::string exe(const std::string& name) {
#ifdef _WIN32
    return name + ".exe";
#else
    return name;
#endif
}

std::string parGen(int hardwareType, int canBaud) {
    return "<GeneralParameter><Hardware_Type>" + std::to_string(hardwareType) + "</Hardware_Type><Can_Baud>" +
           std::to_string(canBaud) +
           "</Can_Baud><CAN_Type>0</CAN_Type><TimeOut_Data>10</TimeOut_Data><How_Send>0</How_Send>"
           "<Delay_Send>1000</Delay_Send><Net_Dev_Id>5</Net_Dev_Id><Net_Baud>1</Net_Baud><Net_In>16</Net_In>"
           "<Net_Out>8</Net_Out></GeneralParameter><!--SW_VERSION = 2.002-->";
}

void writeProject(const fs::path& dir, int hardwareType, int canBaud) {
    writeFile(dir / "ParGen.xml", parGen(hardwareType, canBaud));
    writeFile(dir / "Receive_Frame.xml",
              "<Receive_Frames><row Enable=\"Y\" COBID=\"385\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" Delete=\"N\" "
              "TimeOut=\"500\" Byte1=\"0\" Byte2=\"1\" Byte3=\"None\" Byte4=\"None\" Byte5=\"None\" Byte6=\"None\" "
              "Byte7=\"None\" Byte8=\"None\" Mnemonic=\"\"/></Receive_Frames><!--SW_VERSION = 2.002-->");
    writeFile(dir / "Receive_Info.xml",
              "<Receive_Frames_Info><row B1=\"0\" B2=\"1\" B3=\"65535\" B4=\"65535\" B5=\"65535\" B6=\"65535\" "
              "B7=\"65535\" B8=\"65535\"/></Receive_Frames_Info><!--SW_VERSION = 2.002-->");
}

struct Program {
    explicit Program(int hardwareType, const std::string& address) {
        fs::copy_file(fs::path(RADUVAVIRI_BIN_DIR) / exe("raduvaviri-cli"), dir / exe("raduvaviri-cli"));
        writeFile(dir / Portable_Marker, "");
        project = dir / "PROJECTS" / "Plant_A";
        fs::create_directories(project / "bin");
        writeProject(project, hardwareType, 5);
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

// The images of a project like Plant_A with another CAN baud rate, as a device holds them.
void seedDevice(const fs::path& device, int hardwareType, int canBaud, const fs::path& scratch) {
    const fs::path other = scratch / "Plant_B";
    writeProject(other, hardwareType, canBaud);
    Workspace ws;
    ws.Project_Dir = other;
    Set_Files(ws);
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    QVERIFY2(buildAndWriteImages(*builder, ws, error), error.c_str());
    fs::create_directories(device);
    for (const char* image : {"bank.bin", "bank2.bin"}) fs::copy_file(other / "bin" / image, device / image);
}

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
    seedDevice(state / "device", 1, 6, state.path());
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

        // A name that is no safe project name, then one that is taken, then a new one.
        const struct {
            const char* name;
            const char* message;
            UserInteraction::Icon icon;
        } tries[] = {
            {"CON", "Error! Name project is not valid", UserInteraction::Icon::Error},
            {"Plant_A", "Error! Name project is not valid because directory already exists", UserInteraction::Icon::Error},
            {"From_Device", "What the device holds was saved as the project From_Device", UserInteraction::Icon::Information},
        };
        for (const auto& t : tries) {
            w->E_Name->clear();
            QTest::keyClicks(w->E_Name, QString::fromLatin1(t.name));
            QTest::mouseClick(w->Btn_Save, Qt::LeftButton);
            QCOMPARE(program.ui.lastMessage(), std::string(t.message));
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
    test::TempFolder runtime("runtime");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path().string()));
    test::TempFolder state("sim");
    seedDevice(state / "device", 0, 5, state.path());
    test::SimProcess::Options options;
    options.tftp = false;
    test::SimProcess sim(RADUVAVIRI_SIM, state / "device", options);
    QVERIFY2(sim.ready(), sim.output().c_str());
    const QString portName = QString::fromStdString(sim.serialDevice().substr(5));  // "pts/N"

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
    QCOMPARE(sim.stop(), 0);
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

QTEST_MAIN(TestDeviceComparison)
#include "tst_device_comparison.moc"
