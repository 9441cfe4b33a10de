/*
 * Drives the real About dialog through a Configurator built over a temporary program folder, and
 * checks its texts, its layout, its links and the way it opens and closes. Each test creates the
 * folder, then a FakeInteraction, then the Configurator that refers to both, so the Configurator
 * is destroyed before the things it was given. Clicks and questions that would leave the program
 * end in the FakeInteraction, where a test reads them back or prepares the reply. Most tests show
 * the dialog without blocking and reject it at the end; one opens it modally from the main window.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <utility>
#include <vector>

#include "model/product.h"
#include "model/workspace_location.h"
#include "texts/utf8_path.h"
#include "support/fake_interaction.h"
#include "support/temp_program_dir.h"
#include "ui/main/configurator.h"
#include "ui/widgets/flat_button.h"

using namespace raduvaviri;
using raduvaviri::testing::FakeInteraction;
using raduvaviri::testing::TempProgramDir;

// Qt Test finds the private slots through the meta-object and runs a slot ending in _data first,
// to supply the rows of the test with the same name. Renaming one of such a pair means renaming
// the other.
class TestAboutDialog : public QObject {
    Q_OBJECT
private slots:
    void showsTheProductData_data();
    void showsTheProductData();
    void languageVersionFollowsASwitch();
    void logoAndAddressOpenTheHomePage_data();
    void logoAndAddressOpenTheHomePage();
    void informationButtonOpensItAndOkClosesIt();
    void noCaptionOverlapsItsValue_data();
    void noCaptionOverlapsItsValue();
};

// A language file that has no version line must give the same text as no file at all, so only the
// middle row expects a number.
void TestAboutDialog::showsTheProductData_data() {
    QTest::addColumn<QString>("languageFile");  // empty: none
    QTest::addColumn<QString>("version");
    QTest::newRow("no language file") << QString() << QStringLiteral("NO VER.");
    QTest::newRow("file with a version") << QStringLiteral("//VERSION 1.7\nSTR0 =Inizio\n") << QStringLiteral("1.7");
    QTest::newRow("file without a version") << QStringLiteral("STR0 =Inizio\n") << QStringLiteral("NO VER.");
}

void TestAboutDialog::showsTheProductData() {
    QFETCH(QString, languageFile);
    QFETCH(QString, version);
    TempProgramDir dir;
    // Written before the Configurator is built, so the file is already there whenever it looks for
    // languages.
    if (!languageFile.isEmpty()) testing::writeFile(dir / "LANGUAGE" / "English.lng", languageFile.toStdString());
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    TFAbout& about = app.aboutDialog();
    about.show();
    QCOMPARE(about.windowTitle(), QStringLiteral("About..."));
    // The product data in 435 x 162, then two rows of folders: program and workspace.
    QCOMPARE(about.size(), QSize(435, 198));
    // A long path is shortened on screen and given whole in the tool tip.
    auto whole = [](QLabel* l) { return l->toolTip().isEmpty() ? l->text() : l->toolTip(); };
    QCOMPARE(whole(about.folderValues[0]), QString::fromStdString(pathText(dir.path())));
    QCOMPARE(whole(about.folderValues[1]), QString::fromStdString(pathText(dir.path())));
    // The third folder row shows only when a separate language folder is given; here the
    // Configurator got a single path.
    QVERIFY(about.folderValues[2]->isHidden());
    QCOMPARE(about.Label1->text(), QStringLiteral("Software Raduvaviri "));
    QCOMPARE(about.Label2->text(), QStringLiteral("DeviceNet Slave / CAN - Converter"));
    QCOMPARE(about.captions[0]->text(), QStringLiteral("Software Code : "));
    QCOMPARE(about.L_SW_Code_Value->text(), QStringLiteral("SW43916"));
    QCOMPARE(about.captions[1]->text(), QStringLiteral("Version :"));
    QCOMPARE(about.L_Version_Value->text(), QStringLiteral("2.002"));
    QCOMPARE(about.captions[2]->text(), QStringLiteral("Document Code :"));
    QCOMPARE(about.L_Document_Code_Value->text(), QStringLiteral("MN43916"));
    QCOMPARE(about.captions[3]->text(), QStringLiteral("Language Ver :"));
    QCOMPARE(about.L_Language_Version_Value->text(), version);
    // Rows at 62, 77, 92, 107: captions at 143, values at 255.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(about.captions[static_cast<std::size_t>(i)]->pos(), QPoint(143, 62 + 15 * i));
    }
    QCOMPARE(about.L_Language_Version_Value->pos(), QPoint(255, 107));
    QCOMPARE(about.Image2->geometry(), QRect(32, 24, 96, 96));
    QCOMPARE(about.Btn_OK->geometry(), QRect(32, 132, 96, 22));
    QVERIFY(!about.Image2->pixmap().isNull());
    about.reject();
}

// The second file spells its keyword in lower case and has a space in its version, so the test
// also covers matching without regard to case and keeping the rest of the line.
void TestAboutDialog::languageVersionFollowsASwitch() {
    TempProgramDir dir;
    testing::writeFile(dir / "LANGUAGE" / "English.lng", "//VERSION 1.0\n");
    testing::writeFile(dir / "LANGUAGE" / "Italiano.lng", "//version 2.5 beta\n");
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    TFAbout& about = app.aboutDialog();
    about.show();
    QCOMPARE(about.L_Language_Version_Value->text(), QStringLiteral("1.0"));
    about.reject();

    TFSoftOptions& options = app.optionsDialog();
    options.show();
    // The reply has to be in place before LangClick, since nobody is there to answer a question.
    ui.answers = {true};
    options.LangClick(2);
    options.reject();
    // This is the same dialog object as before the switch, so a text filled in only once would
    // still read 1.0 here.
    about.show();
    QCOMPARE(about.L_Language_Version_Value->text(), QStringLiteral("2.5 beta"));
    about.reject();
}

void TestAboutDialog::logoAndAddressOpenTheHomePage_data() {
    QTest::addColumn<bool>("logo");
    QTest::newRow("logo") << true;
    QTest::newRow("address") << false;
}

void TestAboutDialog::logoAndAddressOpenTheHomePage() {
    QFETCH(bool, logo);
    TempProgramDir dir;
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    TFAbout& about = app.aboutDialog();
    about.show();
    QTest::mouseClick(logo ? about.Image2 : about.Label4, Qt::LeftButton);
    // Comparing the whole list also proves that one click opens the page exactly once.
    QCOMPARE(ui.urls, std::vector<std::string>{"http://www.norvek.it/HOME/default.asp?frompg=SW43916"});
    QCOMPARE(ui.urls.front(), homePageUrl());
    QVERIFY(about.isVisible());
    about.reject();
}

void TestAboutDialog::informationButtonOpensItAndOkClosesIt() {
    TempProgramDir dir;
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    bool shown = false;
    // Queued before the click because the click does not return while the modal dialog is open;
    // the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<TFAbout*>(QApplication::activeModalWidget());
        QVERIFY(about);
        shown = true;
        QTest::mouseClick(about->Btn_OK, Qt::LeftButton);
        // If OK failed to close the dialog, this ends the modal loop so that the test cannot hang;
        // the result is then Rejected and the check for Accepted fails.
        if (about->isVisible()) about->reject();
    });
    QTest::mouseClick(app.mainWindow().Btn_Info, Qt::LeftButton);
    QVERIFY(shown);
    QCOMPARE(app.aboutDialog().result(), int(QDialog::Accepted));
    QVERIFY(!app.aboutDialog().isVisible());
}

// The folder name matters only for the installed rows. With 200 characters in the shared root, all
// three folder paths become far too long for the window.
void TestAboutDialog::noCaptionOverlapsItsValue_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("folderName");
    QTest::newRow("portable") << false << QStringLiteral("p");
    QTest::newRow("installed") << true << QStringLiteral("share");
    QTest::newRow("installed, long folders") << true << QString(200, QLatin1Char('x'));
}

// Every row's value starts right of its caption (the widest one, "Shipped
// Languages :", included) and ends inside the window.
void TestAboutDialog::noCaptionOverlapsItsValue() {
    QFETCH(bool, installed);
    QFETCH(QString, folderName);
    TempProgramDir dir;
    WorkspaceFolders folders{dir.path(), dir.path(), {}, true};
    if (installed) {
        const std::filesystem::path root = dir / folderName.toStdString();
        folders = {root / "libexec", root / "home", root / "raduvaviri" / "LANGUAGE", false};
    }
    FakeInteraction ui;
    Configurator app(ui, folders);
    TFAbout& about = app.aboutDialog();
    about.show();
    // Positions and visibility are read only once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    std::vector<std::pair<QLabel*, QLabel*>> rows = {{about.captions[0], about.L_SW_Code_Value},
                                                     {about.captions[1], about.L_Version_Value},
                                                     {about.captions[2], about.L_Document_Code_Value},
                                                     {about.captions[3], about.L_Language_Version_Value}};
    for (std::size_t i = 0; i < about.folderCaptions.size(); ++i) {
        rows.emplace_back(about.folderCaptions[i], about.folderValues[i]);
    }
    int shown = 0;
    for (const auto& [caption, value] : rows) {
        if (!caption->isVisible()) continue;
        ++shown;
        QVERIFY2(value->isVisible(), qPrintable(caption->text()));
        // Measured from the text itself, because the label's own width need not match what is
        // drawn.
        const int captionEnd = caption->x() + caption->fontMetrics().horizontalAdvance(caption->text());
        QVERIFY2(captionEnd < value->x(), qPrintable(caption->text() + QStringLiteral(" reaches into ") + value->text()));
        QCOMPARE(caption->y(), value->y());
        // QRect::right() is x + width - 1, so in a window 435 wide the last column allowed is 434.
        QVERIFY2(value->geometry().right() < about.width(), qPrintable(value->text()));
    }
    // Four product rows plus two folder rows, or three when installed. Without this count, hidden
    // captions would be skipped and the test could pass having checked nothing.
    QCOMPARE(shown, installed ? 7 : 6);
    about.reject();
}

// The .moc include after this line is needed because the Q_OBJECT class is declared in a source
// file, not in a header.
QTEST_MAIN(TestAboutDialog)
#include "tst_about_dialog.moc"
