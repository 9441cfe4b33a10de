/*
 * Opens the main window on a prepared program folder, checks that its texts fit and then hands it
 * to saveScreenshot().
 */
#include <QLabel>
#include <QTest>

#include "support/fake_interaction.h"
#include "support/screenshot.h"
#include "support/temp_program_dir.h"
#include "ui/configurator.h"

using namespace raduvaviri;

// Renders the main window; without RADUVAVIRI_SCREENSHOTS it only checks that
// no label is cut off.
class TestScreenshotsMain : public QObject {
    Q_OBJECT
private slots:
    void mainWindowWithAProjectOpen() {
        testing::TempProgramDir dir;
        std::filesystem::create_directories(dir / "PROJECTS" / "Plant_A" / "bin");
        // The settings name the folder made above as the last project; both must exist before the
        // Configurator is built on them.
        testing::writeFile(dir / "Raduvaviri.xml",
                           "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj></Conf_Settings>");
        testing::FakeInteraction ui;
        Configurator app(ui, dir.path());
        app.mainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&app.mainWindow()));
        // A failed check returns from the test here, so no picture is taken of a window with
        // cut-off text.
        QVERIFY2(testing::unclippedTexts(&app.mainWindow()).isEmpty(),
                 qPrintable(testing::unclippedTexts(&app.mainWindow()).join('\n')));
        testing::saveScreenshot(&app.mainWindow(), QStringLiteral("main_window"));
    }
};

QTEST_MAIN(TestScreenshotsMain)
#include "tst_screenshots_main.moc"
