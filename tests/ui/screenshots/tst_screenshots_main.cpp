/*
 * Starts the whole configurator on a temporary program folder and takes a picture of its main
 * window once no caption is reported as cut. The project folder and the settings that name it as
 * the last project have to be on disk before the Configurator is made, since it is given only the
 * folder to start from.
 */
#include <QLabel>
#include <QTest>

#include "support/fake_interaction.h"
#include "support/screenshot.h"
#include "support/temp_program_dir.h"
#include "screenshots/screenshot_language.h"
#include "ui/main/configurator.h"

using namespace raduvaviri;

// Renders the main window; without RADUVAVIRI_SCREENSHOTS it only checks that
// no label is cut off, or cut without "…" in a translation.
class TestScreenshotsMain : public QObject {
    Q_OBJECT
private slots:
    void mainWindowWithAProjectOpen() {
        testing::TempProgramDir dir;
        std::filesystem::create_directories(dir / "PROJECTS" / "Plant_A" / "bin");
        testing::writeFile(dir / "Raduvaviri.xml",
                           testing::withScreenshotLanguage(
                               dir.path(), "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj></Conf_Settings>"));
        testing::FakeInteraction ui;
        Configurator app(ui, dir.path());
        app.mainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&app.mainWindow()));
        // The second list is left out for translations, where a marked and shortened caption is
        // accepted.
        const QStringList cut = testing::textsCutWithoutSign(&app.mainWindow()) +
                                (testing::translatedScreenshots() ? QStringList() : testing::unclippedTexts(&app.mainWindow()));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        testing::saveScreenshot(&app.mainWindow(), QStringLiteral("main_window"));
    }
};

QTEST_MAIN(TestScreenshotsMain)
#include "tst_screenshots_main.moc"
