// The serial form preselects the port of the last serial update while the
// computer still has it.
#include <QComboBox>
#include <QTest>

#include "support/fake_interaction.h"
#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "ui/main/configurator.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using namespace raduvaviri::testing;

namespace {

// The computer's ports, as the test sets them between showings.
class ChangingPorts : public PortEnumerator {
public:
    explicit ChangingPorts(std::vector<std::string>& names) : names_(names) {}
    std::vector<std::string> ports() override { return names_; }

private:
    std::vector<std::string>& names_;
};

struct Run {
    Run(const TempProgramDir& dir, std::vector<std::string>& ports) {
        DevicePlatform p;
        p.ports = std::make_unique<ChangingPorts>(ports);
        p.echo = std::make_unique<ScriptedEcho>();
        p.clock = std::make_unique<ManualClock>();
        auto recorder = std::make_unique<RecordingStarter>();
        starter = recorder.get();
        p.starter = std::move(recorder);
        app = std::make_unique<Configurator>(ui, dir.path(), std::move(p));
    }
    TFBoot& showSerialForm() {
        TFBoot& b = app->bootDialog();
        b.Form_Type = 0;
        b.open();
        if (!QTest::qWaitForWindowExposed(&b)) qWarning("the update dialog was not shown");
        return b;
    }
    FakeInteraction ui;
    RecordingStarter* starter = nullptr;
    std::unique_ptr<Configurator> app;
};

}  // namespace

class TestUpdateDialogLastPort : public QObject {
    Q_OBJECT
private slots:
    void lastPortIsPreselectedWhileItIsThere();
};

void TestUpdateDialogLastPort::lastPortIsPreselectedWhileItIsThere() {
    TempProgramDir dir;
    fs::create_directories(dir / "PROJECTS" / "Plant_A" / "bin");
    writeFile(dir / "Raduvaviri.xml",
              "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj></Conf_Settings>");
    std::vector<std::string> ports{"ttyS0", "ttyUSB0", "ttyUSB1"};
    {
        Run run(dir, ports);
        // Nothing used yet: the first port.
        TFBoot& b = run.showSerialForm();
        QCOMPARE(b.CB_COM_Port->currentIndex(), 0);
        b.CB_COM_Port->setFocus();
        QTest::keyClick(b.CB_COM_Port, Qt::Key_Down);
        QTest::keyClick(b.CB_COM_Port, Qt::Key_Down);
        QCOMPARE(b.CB_COM_Port->currentText(), QStringLiteral("ttyUSB1"));
        QTest::mouseClick(b.Btn_Update, Qt::LeftButton);
        QCOMPARE(run.starter->started.size(), std::size_t(1));
        QCOMPARE(run.app->context().workspace.serialport, std::string("ttyUSB1"));
        b.reject();

        // Shown again, with another port plugged in before it.
        ports = {"ttyACM0", "ttyS0", "ttyUSB0", "ttyUSB1"};
        run.showSerialForm();
        QCOMPARE(b.CB_COM_Port->currentText(), QStringLiteral("ttyUSB1"));
        b.reject();
        run.app->mainWindow().close();  // the settings are written
    }
    {
        // The next run: the port from the settings.
        Run run(dir, ports);
        TFBoot& b = run.showSerialForm();
        QCOMPARE(b.CB_COM_Port->currentText(), QStringLiteral("ttyUSB1"));
        b.reject();

        // Unplugged: the first port; the setting stays for when it comes back.
        ports = {"ttyS0", "ttyUSB0"};
        run.showSerialForm();
        QCOMPARE(b.CB_COM_Port->currentIndex(), 0);
        QCOMPARE(run.app->context().workspace.serialport, std::string("ttyUSB1"));
        b.reject();
    }
}

QTEST_MAIN(TestUpdateDialogLastPort)
#include "tst_update_dialog_last_port.moc"
