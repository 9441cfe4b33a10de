/*
 * Shows the update dialog, the wait indicator and the device comparison window, checks their texts
 * and saves a picture of each state. Each test writes its own program folder before it builds the
 * Configurator there, and passes its windows to checkAndSave. A dialog that holds up its caller is
 * driven from a zero timer queued beforehand; the other windows are shown directly. The wait
 * indicator gets a clock that the test moves, and tick() is called before each of its pictures.
 */
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "screenshots/screenshot_language.h"
#include "support/fake_interaction.h"
#include "support/screenshot.h"
#include "support/temp_program_dir.h"
#include "tests/support/manual_clock.h"
#include "ui/main/configurator.h"
#include "image/image_comparison.h"
#include "ui/update/device_comparison_window.h"
#include "ui/update/update_dialog.h"
#include "ui/update/updater_wait_indicator.h"
#include "ui/widgets/qt_convert.h"

using namespace raduvaviri;

namespace {

// The name goes into the failure message because one test saves several pictures. A failed check
// leaves only this function, so a caller still gets to the lines that close its window.
void checkAndSave(QWidget* window, const QString& name) {
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QStringList cut = testing::textsCutWithoutSign(window) +
                            (testing::translatedScreenshots() ? QStringList() : testing::unclippedTexts(window));
    QVERIFY2(cut.isEmpty(), qPrintable(name + ": " + cut.join('\n')));
    testing::saveScreenshot(window, name);
}

}  // namespace

// Renders the update dialog in its serial and TCP/IP forms and the wait
// indicator over it, busy, with a step's progress and once Cancel is pressed,
// and the comparison with a device; without RADUVAVIRI_SCREENSHOTS it only
// checks that no text is cut off.
class TestScreenshotsUpdate : public QObject {
    Q_OBJECT
private slots:
    // The update dialog as "New" from a device shows it, in both forms.
    void readIntoNewProjectDialog() {
        testing::TempProgramDir dir;
        testing::writeFile(dir / "Raduvaviri.xml", testing::withScreenshotLanguage(dir.path(), "<Conf_Settings/>"));
        testing::FakeInteraction ui;
        Configurator app(ui, dir.path());
        TFBoot& boot = app.bootDialog();
        bool shown = false;
        // readIntoNewProject does not return while its dialog is open, so the callback is queued
        // first and runs from the dialog's event loop. It must end with reject(), or the call
        // below would not come back. The locals it captures by reference stay alive because the
        // test is still inside that call.
        QTimer::singleShot(0, &boot, [&] {
            shown = true;
            checkAndSave(&boot, QStringLiteral("new_from_device_serial"));
            boot.CB_Device_Kind->setCurrentIndex(1);
            checkAndSave(&boot, QStringLiteral("new_from_device_tcp"));
            boot.reject();
        });
        // A rejected dialog must make the call return false, and shown then proves that the
        // callback ran and the false did not come from an early return.
        QVERIFY(!boot.readIntoNewProject(0, [](const std::filesystem::path&, std::string&) { return false; }));
        QVERIFY(shown);
    }
    void updateDialogAndWaitIndicator() {
        testing::TempProgramDir dir;
        std::filesystem::create_directories(dir / "PROJECTS" / "Plant_A" / "bin");
        testing::writeFile(
            dir / "Raduvaviri.xml",
            testing::withScreenshotLanguage(
                dir.path(), "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj></Conf_Settings>"));
        testing::FakeInteraction ui;
        Configurator app(ui, dir.path());
        TFBoot& boot = app.bootDialog();
        for (const int form : {0, 1}) {
            // The form is set while the dialog is hidden, and hide() ends each round so that the
            // next show() starts with the new form.
            boot.Form_Type = form;
            boot.show();
            checkAndSave(&boot, form == 0 ? QStringLiteral("update_serial") : QStringLiteral("update_tcp"));
            boot.hide();
        }

        // The loop left Form_Type at 1; the indicator is pictured over form 0.
        boot.Form_Type = 0;
        boot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&boot));
        const AppContext& ctx = app.context();
        // The busy block drawn 300 ms into the run, on a clock the test moves.
        test::ManualClock clock;
        UpdaterWaitIndicator indicator(&boot, QStringLiteral("Ser_43916_Update"), 150, ctx.texts, &clock);
        // 0 of 0 stands for a step without progress, which gives the busy picture.
        indicator.showStep(toQ(ctx.text(746)), 0, 0);
        indicator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&indicator));
        // The clock moves only after the window is exposed, and tick() follows it, so the picture
        // does not depend on how long the wait took.
        clock.sleep(300);
        indicator.tick();
        checkAndSave(&indicator, QStringLiteral("update_wait_busy"));
        // The step line is joined from three program texts around the numbers 2 and 4, and 620 of
        // 1000 puts the progress at 62 %.
        indicator.showStep(toQ(ctx.text(740) + "2" + ctx.text(741) + "4" + ctx.text(743)), 620, 1000);
        indicator.tick();
        checkAndSave(&indicator, QStringLiteral("update_wait_progress"));
        // Cancel pressed: the button greys out and the step line says the update stops.
        auto* cancel = indicator.findChild<QPushButton*>(QStringLiteral("Btn_Updater_Cancel"));
        // The button is found by its object name; if that changes, the test stops here and does
        // not click on null.
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(indicator.cancelRequested());
        // The click sets the request; tick() runs once more before the picture is taken.
        indicator.tick();
        checkAndSave(&indicator, QStringLiteral("update_wait_cancelling"));
        indicator.hide();
        boot.hide();
    }

    void deviceComparison() {
        testing::TempProgramDir dir;
        testing::writeFile(dir / "Raduvaviri.xml", testing::withScreenshotLanguage(dir.path(), ""));
        testing::FakeInteraction ui;
        Configurator app(ui, dir.path());
        // The result is filled in by hand, so no images are compared. 0x101 fits in 11 bits and
        // 0x18FF50E5 needs 29, which puts identifiers of both lengths in the window. Only transmit
        // has its kind set; receive keeps the default.
        ImageComparison comparison;
        comparison.general = {{GeneralField::Can_Baud, false, "250K", "500K"},
                              {GeneralField::Ethernet_IP1, true, "192.168.0.5", "192.168.0.7"}};
        comparison.receive.changed = {{{0x101, false}, {{RuleField::Dimension, "8", "4"}}}};
        comparison.transmit.kind = FrameTableKind::Transmit;
        comparison.transmit.onlyA = {{0x18FF50E5, true}};
        DeviceComparisonWindow window(app.context(), comparison, {}, &app.bootDialog());
        window.show();
        checkAndSave(&window, QStringLiteral("device_comparison"));
    }
};

QTEST_MAIN(TestScreenshotsUpdate)
#include "tst_screenshots_update.moc"
