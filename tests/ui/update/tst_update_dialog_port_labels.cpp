/*
 * Opens the serial form of the update dialog on a platform of fakes and checks that its port list
 * shows a port's label while the updater is given the bare name. The fakes are handed over to the
 * configurator, so the test watches the start through a pointer kept from before the hand-over.
 * The starter records each request, and the recorded parameter is what the last check compares.
 */
#include <QComboBox>
#include <QTest>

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

// Ports of which one is a device simulator's pseudo-terminal, labelled as the
// system's port list labels it.
class PortsWithASimulator : public FixedPorts {
public:
    PortsWithASimulator() : FixedPorts({"ttyUSB0", "pts/3"}) {}
    std::string label(const std::string& name) override {
        return name == "pts/3" ? name + " (Raduvaviri simulator)" : name;
    }
};

}  // namespace

class TestUpdateDialogPortLabels : public QObject {
    Q_OBJECT
private slots:
    void theListShowsTheLabelAndTheUpdaterGetsTheName();
};

void TestUpdateDialogPortLabels::theListShowsTheLabelAndTheUpdaterGetsTheName() {
    TempProgramDir dir;
    FakeInteraction ui;
    DevicePlatform p;
    auto recorder = std::make_unique<RecordingStarter>();
    RecordingStarter* starter = recorder.get();
    p.ports = std::make_unique<PortsWithASimulator>();
    p.echo = std::make_unique<ScriptedEcho>();
    p.clock = std::make_unique<ManualClock>();
    p.starter = std::move(recorder);
    // The folder and the settings file come before the configurator, which takes Plant_A from them
    // as the last project.
    fs::create_directories(dir.path() / "PROJECTS" / "Plant_A" / "bin");
    writeFile(dir.path() / "Raduvaviri.xml",
              "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj></Conf_Settings>");
    Configurator app(ui, dir.path(), std::move(p));

    TFBoot& b = app.bootDialog();
    b.Form_Type = 0;
    b.open();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QCOMPARE(b.CB_COM_Port->count(), 2);
    QCOMPARE(b.CB_COM_Port->itemText(0), QStringLiteral("ttyUSB0"));
    QCOMPARE(b.CB_COM_Port->itemText(1), QStringLiteral("pts/3 (Raduvaviri simulator)"));

    // Index 1 is the simulator's entry. Taking the shown text as the port would put "pts/3
    // (Raduvaviri simulator)" into the parameter and fail the last comparison.
    b.CB_COM_Port->setCurrentIndex(1);
    b.CB_Update_Options->setCurrentIndex(0);
    QTest::mouseClick(b.Btn_Update, Qt::LeftButton);
    QCOMPARE(starter->started.size(), std::size_t(1));
    QCOMPARE(starter->started[0].parameter,
             serialParameterText(app.context().workspace, "pts/3", 0, app.context().workspace.readback));
    b.reject();
}

QTEST_MAIN(TestUpdateDialogPortLabels)
#include "tst_update_dialog_port_labels.moc"
