/*
 * Walks the Options dialog and the About dialog of a real configurator through the states worth a
 * picture, checking the captions in each state before saving it. The language files, flags and
 * settings are written to a temporary program folder first, because the configurator is started on
 * that folder. The update check is pointed at a local server, so its two outcomes come from
 * replies set here.
 */
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QTest>

#include "support/fake_interaction.h"
#include "support/loopback_http_server.h"
#include "support/screenshot.h"
#include "support/temp_program_dir.h"
#include "screenshots/screenshot_language.h"
#include "ui/main/configurator.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"

using namespace raduvaviri;
using raduvaviri::testing::LoopbackHttpServer;

namespace {

// A simple three-band flag drawn for the pictures.
void writeFlag(const std::filesystem::path& file, const QColor& a, const QColor& b, const QColor& c) {
    // The bands are 13, 14 and 13 pixels wide and fill the width of 40; 2 white rows above and
    // below the 24 coloured ones make up the height of 28.
    QImage image(40, 28, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 2, 13, 24, a);
    p.fillRect(13, 2, 14, 24, b);
    p.fillRect(27, 2, 13, 24, c);
    // Painting has to end before the image is saved, while the painter is still in scope.
    p.end();
    image.save(pathToQ(file), "BMP");
}

// A failed QVERIFY2 returns from this helper only: the picture of that state is not saved, the
// test is marked as failed, and the caller goes on to the next state.
void checkAndSave(QWidget* window, const QString& name) {
    const QStringList clipped = testing::textsCutWithoutSign(window) +
                                (testing::translatedScreenshots() ? QStringList() : testing::unclippedTexts(window));
    QVERIFY2(clipped.isEmpty(), qPrintable(name + ": " + clipped.join('\n')));
    testing::saveScreenshot(window, name);
}

}  // namespace

// Renders the Options dialog on each of its pages and the About dialog; without
// RADUVAVIRI_SCREENSHOTS it only checks that no text is cut off.
class TestScreenshotsOptionsAbout : public QObject {
    Q_OBJECT
private slots:
    void optionsAndAbout() {
        testing::TempProgramDir dir;
        const auto lang = dir / "LANGUAGE";
        // Seven languages give the list a second page, which the click on Btn_Next turns to.
        for (const char* name : {"English", "Italiano", "Deutsch", "Francais", "Espanol", "Portugues", "Polski"}) {
            testing::writeFile(lang / (std::string(name) + ".lng"), "//VERSION 1.2\n");
        }
        writeFlag(lang / "Italiano.bmp", QColor(0, 146, 70), Qt::white, QColor(206, 43, 55));
        writeFlag(lang / "Francais.bmp", QColor(0, 35, 149), Qt::white, QColor(237, 41, 57));
        writeFlag(lang / "DefaultFlag.bmp", QColor(160, 160, 160), QColor(200, 200, 200), QColor(160, 160, 160));
        // Comes after the stub language files, because a chosen screenshot language is copied over
        // the stub of the same name. In the other order the stub would replace the real texts.
        testing::writeFile(dir / "Raduvaviri.xml",
                           testing::withScreenshotLanguage(
                               dir.path(), "<Conf_Settings><lastinternet><enable_internet>1</enable_internet>"
                                           "<enable_update>1</enable_update><enable_jump_field_tables>1"
                                           "</enable_jump_field_tables></lastinternet></Conf_Settings>"));
        testing::FakeInteraction ui;
        Configurator app(ui, dir.path());
        LoopbackHttpServer server(LoopbackHttpServer::reply("VER. 2.010"));
        // Set before the first click on Btn_Check_Update, so that the check asks the local server.
        app.versionCheck().setBaseUrl(server.baseUrl());

        TFSoftOptions& options = app.optionsDialog();
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        checkAndSave(&options, QStringLiteral("options_language"));
        QTest::mouseClick(options.Btn_Next, Qt::LeftButton);
        checkAndSave(&options, QStringLiteral("options_language_page2"));

        options.PC_Options->setCurrentWidget(options.TS_Con_Options);
        QTest::mouseClick(options.Btn_Check_Update, Qt::LeftButton);
        QVERIFY(!options.LL_Check_Update->isHidden());
        checkAndSave(&options, QStringLiteral("options_connection"));
        // The same button is pressed again with a lower version in the reply, 2.002 after 2.010,
        // to get the picture without an update.
        server.setResponse(LoopbackHttpServer::reply("VER. 2.002"));
        QTest::mouseClick(options.Btn_Check_Update, Qt::LeftButton);
        checkAndSave(&options, QStringLiteral("options_connection_no_update"));

        options.PC_Options->setCurrentWidget(options.TS_Soft_Settings);
        checkAndSave(&options, QStringLiteral("options_software"));
        options.reject();

        TFAbout& about = app.aboutDialog();
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        checkAndSave(&about, QStringLiteral("about"));
        about.reject();
    }
};

QTEST_MAIN(TestScreenshotsOptionsAbout)
#include "tst_screenshots_options_about.moc"
