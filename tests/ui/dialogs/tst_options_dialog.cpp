/*
 * Drives the real options dialog of a Configurator that works in a temporary program folder and
 * checks what the user sees, what the workspace holds and what reaches Raduvaviri.xml. A test
 * either shows the dialog directly, when only its own state matters, or goes through the main
 * window's button, when the effect of OK or Cancel is under test. Questions are answered from a
 * list prepared in FakeInteraction, and version queries go to 127.0.0.1. The dialog reads language
 * files, flags and switches when it is shown, so a test must put these in place before show().
 */
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "model/product.h"
#include "support/fake_interaction.h"
#include "support/loopback_http_server.h"
#include "support/temp_program_dir.h"
#include "ui/main/configurator.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace raduvaviri;
using raduvaviri::testing::FakeInteraction;
using raduvaviri::testing::LoopbackHttpServer;
using raduvaviri::testing::TempProgramDir;

namespace {

// A flag picture: a white corner pixel (transparent on screen) around a field of one colour.
void writeFlag(const fs::path& file, const QColor& colour) {
    // RGB32 has no alpha, so any transparency found later was made by the dialog and not stored in
    // the file.
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(colour);
    // This is the bottom left pixel: with 24 rows its position is (0, 23), the one flagFallsBack
    // reads back.
    image.setPixelColor(0, image.height() - 1, Qt::white);
    // A failed QVERIFY leaves only this helper; the calling test runs on but is already marked as
    // failed.
    QVERIFY(image.save(pathToQ(file), "BMP"));
}

// Samples a point well inside the field, away from the white corner that becomes transparent.
QColor flagColour(const QLabel* picture) {
    return picture->pixmap().toImage().pixelColor(10, 10);
}

// The name goes without its extension. Empty content is enough where only the listing matters,
// because a file without texts is still offered.
void writeLanguage(const fs::path& languageDir, const std::string& name, const std::string& lines = "") {
    testing::writeFile(languageDir / (name + ".lng"), lines);
}

// A program folder with the given language files (empty files unless given).
struct OptionsFixture {
    // The files are written before the Configurator is built, so it already finds them at its
    // start.
    explicit OptionsFixture(const std::vector<std::string>& languages = {}) {
        for (const auto& name : languages) writeLanguage(dir / "LANGUAGE", name);
        app = std::make_unique<Configurator>(ui, dir.path());
        // No test may reach the maker's site.
        app->versionCheck().setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(testing::closedLoopbackPort()));
    }
    // The same dialog object is returned on every call within a test, so showing it twice tests
    // what a second opening resets.
    TFSoftOptions& dialog() { return app->optionsDialog(); }
    Workspace& ws() { return app->context().workspace; }

    // The order of the members matters: they are destroyed from last to first, so the Configurator
    // goes before the interaction it was given and before its folder.
    TempProgramDir dir;
    FakeInteraction ui;
    std::unique_ptr<Configurator> app;
};

// Asks isHidden() and not isVisible(), since the latter is also false for a label whose tab page
// or window is not on screen. Only slots hidden on purpose are left out.
QStringList shownNames(const TFSoftOptions& d) {
    QStringList names;
    for (int k = 0; k < TFSoftOptions::Slots_Per_Page; ++k) {
        if (!d.L_L[static_cast<std::size_t>(k)]->isHidden()) names << d.L_L[static_cast<std::size_t>(k)]->text();
    }
    return names;
}

// Runs the main window's Options button; handler acts on the modal dialog.
void clickOptions(Configurator& app, const std::function<void(TFSoftOptions&)>& handler) {
    // Set inside the timer callback, so that a click which opens no dialog cannot pass as a test
    // whose checks all held.
    bool ran = false;
    // Queued before the click, because the click does not return until the modal dialog closes.
    // The dialog's own event loop then runs this callback, and the locals captured by reference
    // are still alive.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFSoftOptions*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        ran = true;
        // A failed check in the handler returns from the handler alone, so control comes back here
        // and the dialog can still be closed.
        handler(*dialog);
        // A failed check inside the handler must not leave the dialog open.
        if (dialog->isVisible()) dialog->reject();
    });
    QTest::mouseClick(app.mainWindow().Btn_Opz, Qt::LeftButton);
    // Runs after the dialog has closed.
    QVERIFY(ran);
}

}  // namespace

// Qt Test calls the private slots one by one in the order declared here. A slot ending in _data
// fills the table for the slot of the same name, which then runs once per row. Each test builds
// its own program folder, so none relies on what another left behind.
class TestOptionsDialog : public QObject {
    Q_OBJECT
private slots:
    void sevenLanguagesMakeTwoPages();
    void noLanguageFilesGiveAnEmptyPage();
    void onlyPlainLanguageFilesAreListed();
    void flagFallsBack_data();
    void flagFallsBack();
    void showingStartsAgainOnPageOne();
    void decliningTheConfirmationChangesNothing();
    void switchThenCancelKeepsTheScreenButNotTheSetting();
    void switchThenOkStoresTheLanguage();
    void toolkitTextsFollowTheLanguage();
    void checkBoxesEnableEachOther_data();
    void checkBoxesEnableEachOther();
    void okWritesTheSwitches();
    void cancelKeepsTheSwitches();
    void checkButtonShowsTheResult_data();
    void checkButtonShowsTheResult();
    void okRearmsTheTimerAndTheTickAsksTheServer();
};

// Seven files on pages of six slots make two pages: six names on the first and one on the second.
void TestOptionsDialog::sevenLanguagesMakeTwoPages() {
    OptionsFixture f({"Italiano", "deutsch", "English", "Espanol", "francais", "Polski", "Zulu"});
    TFSoftOptions& d = f.dialog();
    d.show();
    QCOMPARE(d.PC_Options->currentWidget(), d.TS_Language);
    // The order ignores case: deutsch comes before English and francais before Italiano. A plain
    // byte comparison would put both lower case names after Zulu.
    QCOMPARE(d.SL_Languages, (std::vector<std::string>{"deutsch.lng", "English.lng", "Espanol.lng", "francais.lng",
                                                        "Italiano.lng", "Polski.lng", "Zulu.lng"}));
    QCOMPARE(d.L_Page_Lang->text(), QStringLiteral("Page 1 / 2"));
    // English is in use because nothing was stored in this new folder.
    QCOMPARE(d.L_Sel_Lang->text(), QStringLiteral("Selected Language : English"));
    QCOMPARE(shownNames(d), (QStringList{"deutsch", "English", "Espanol", "francais", "Italiano", "Polski"}));
    QVERIFY(d.Btn_Prev->isHidden());
    QVERIFY(!d.Btn_Next->isHidden());

    QTest::mouseClick(d.Btn_Next, Qt::LeftButton);
    // Page numbers count from 1, while the slot arrays count from 0.
    QCOMPARE(d.Show_Page, 2);
    QCOMPARE(d.L_Page_Lang->text(), QStringLiteral("Page 2 / 2"));
    QCOMPARE(shownNames(d), QStringList{"Zulu"});
    // Slots 1 to 5 have no language on this page, so what page 1 put there must be gone.
    for (int k = 1; k < 6; ++k) QVERIFY(d.I_L[static_cast<std::size_t>(k)]->isHidden());
    QVERIFY(!d.Btn_Prev->isHidden());
    QVERIFY(d.Btn_Next->isHidden());

    // Next on the last page stays there.
    d.Btn_NextClick(d.Btn_Next);
    QCOMPARE(d.Show_Page, 2);

    // The slot on page 2 names the seventh language.
    f.ui.answers = {false};
    // Slot 0 of page 2 stands for entry (2 - 1) * 6 + 0 = 6 counted from zero, which is Zulu. The
    // one queued answer is a refusal, so English stays in use.
    QTest::mouseClick(d.L_L[0], Qt::LeftButton);
    QCOMPARE(f.ui.questions, std::vector<std::string>{"Do you want to change the Language from English to Zulu?"});

    QTest::mouseClick(d.Btn_Prev, Qt::LeftButton);
    QCOMPARE(d.Show_Page, 1);
    QCOMPARE(d.L_Page_Lang->text(), QStringLiteral("Page 1 / 2"));
    QCOMPARE(shownNames(d).size(), 6);
    // Both directions go through this handler, and the button passed in tells which one is meant.
    // Called directly because Prev is hidden on page 1; the number must not drop below 1.
    d.Btn_NextClick(d.Btn_Prev);
    QCOMPARE(d.Show_Page, 1);
    d.reject();
}

void TestOptionsDialog::noLanguageFilesGiveAnEmptyPage() {
    OptionsFixture f;
    TFSoftOptions& d = f.dialog();
    d.show();
    QVERIFY(d.SL_Languages.empty());
    // No files would round to no pages, but the count shown is at least 1.
    QCOMPARE(d.L_Page_Lang->text(), QStringLiteral("Page 1 / 1"));
    QVERIFY(shownNames(d).isEmpty());
    for (QLabel* picture : d.I_L) QVERIFY(picture->isHidden());
    QVERIFY(d.Btn_Prev->isHidden());
    QVERIFY(d.Btn_Next->isHidden());
    // Closed before the folder is removed, so that the next show() has to read the folder again.
    d.reject();

    // A LANGUAGE folder that has gone away looks the same.
    fs::remove_all(f.ws().Language_Dir);
    // A folder that cannot be listed must count as an empty one and not raise an error out of
    // show().
    d.show();
    QCOMPARE(d.L_Page_Lang->text(), QStringLiteral("Page 1 / 1"));
    QVERIFY(shownNames(d).isEmpty());
    QVERIFY(d.Btn_Prev->isHidden());
    QVERIFY(d.Btn_Next->isHidden());
    d.reject();
}

// Puts one example of each kind of entry that must be refused beside two good files, then compares
// the whole list.
void TestOptionsDialog::onlyPlainLanguageFilesAreListed() {
    OptionsFixture f({"English", "Italiano"});
    const fs::path lang = f.ws().Language_Dir;
    // A directory is refused although its name has the right ending.
    fs::create_directories(lang / "Folder.lng");
    // Windows makes symbolic links only with a privilege ordinary users lack.
    std::error_code noLinks;
    // The link leads to a file that is itself listed, so its absence from the result shows that
    // links are refused as such. The error_code overload reports failure without throwing.
    fs::create_symlink(lang / "Italiano.lng", lang / "Link.lng", noLinks);
    if (!noLinks) fs::create_symlink(lang / "Missing.lng", lang / "Dangling.lng", noLinks);
#ifndef _WIN32
    // Elsewhere than on Windows creating links has to work, otherwise the link cases would
    // silently go untested.
    QVERIFY2(!noLinks, noLinks.message().c_str());
#endif
    testing::writeFile(lang / "Readme.txt", "");
    // The ending is compared with its case, so .LNG does not count as .lng.
    testing::writeFile(lang / "Upper.LNG", "");
    // Only the last extension counts, which is .bak here.
    testing::writeFile(lang / "English.lng.bak", "");
    testing::writeFile(lang / "Hidden.lng", "");
    fs::rename(lang / "Hidden.lng", lang / ".Hidden.lng");
    testing::writeFile(lang / "Locked.lng", "");
    // With no permissions left the file can be seen in the folder but not opened by an ordinary
    // user.
    fs::permissions(lang / "Locked.lng", fs::perms::none);
#ifndef _WIN32
    // root reads every file; the unreadable case only shows for other users.
    const bool lockedIsUnreadable = ::geteuid() != 0;
#else
    // Without write permission a Windows file is read-only, and such a file is not offered.
    const bool lockedIsUnreadable = true;
#endif

    f.dialog().show();
    // A leading dot does not exclude a file, and the dot sorts before the letters.
    std::vector<std::string> expected{".Hidden.lng", "English.lng", "Italiano.lng"};
    // The list has three entries, so begin() + 3 is its end; Locked belongs after Italiano in the
    // sorted order.
    if (!lockedIsUnreadable) expected.insert(expected.begin() + 3, "Locked.lng");
    QCOMPARE(f.dialog().SL_Languages, expected);
    f.dialog().reject();
    // Given back before the temporary folder goes away, because Windows refuses to delete a
    // read-only file.
    fs::permissions(lang / "Locked.lng", fs::perms::owner_all);
}

// The rows give the order of choice: the language's own picture, then DefaultFlag.bmp, then none.
// Two colours tell which file was used.
void TestOptionsDialog::flagFallsBack_data() {
    QTest::addColumn<bool>("ownFlag");
    QTest::addColumn<bool>("defaultFlag");
    QTest::addColumn<QColor>("shown");  // invalid: no picture
    QTest::newRow("own flag") << true << true << QColor(Qt::red);
    QTest::newRow("own flag only") << true << false << QColor(Qt::red);
    QTest::newRow("default flag") << false << true << QColor(Qt::blue);
    QTest::newRow("no flag") << false << false << QColor();
}

void TestOptionsDialog::flagFallsBack() {
    QFETCH(bool, ownFlag);
    QFETCH(bool, defaultFlag);
    QFETCH(QColor, shown);
    OptionsFixture f({"Italiano"});
    const fs::path lang = f.ws().Language_Dir;
    // Written after the Configurator was built but before show(), which is when the pictures are
    // loaded.
    if (ownFlag) writeFlag(lang / "Italiano.bmp", Qt::red);
    if (defaultFlag) writeFlag(lang / "DefaultFlag.bmp", Qt::blue);

    TFSoftOptions& d = f.dialog();
    d.show();
    QCOMPARE(d.L_L[0]->text(), QStringLiteral("Italiano"));
    QVERIFY(!d.L_L[0]->isHidden());
    // Without a picture only the flag is hidden; the name beside it stays, as checked just above.
    QCOMPARE(d.I_L[0]->isHidden(), !shown.isValid());
    if (shown.isValid()) {
        QCOMPARE(flagColour(d.I_L[0]), shown);
        // The corner colour is see-through.
        QCOMPARE(d.I_L[0]->pixmap().toImage().pixelColor(0, 23).alpha(), 0);
    }
    d.reject();
}

// Leaves the dialog on page 2 and on another tab, then adds a file while it is closed. Opening it
// again must reset both and read the folder anew.
void TestOptionsDialog::showingStartsAgainOnPageOne() {
    OptionsFixture f({"A1", "A2", "A3", "A4", "A5", "A6", "A7"});
    TFSoftOptions& d = f.dialog();
    d.show();
    d.Btn_NextClick(d.Btn_Next);
    d.PC_Options->setCurrentWidget(d.TS_Soft_Settings);
    d.reject();
    // A0 sorts before A1, so a list kept from the first showing would give itself away in slot 0
    // as well as in the count.
    writeLanguage(f.ws().Language_Dir, "A0");
    d.show();
    QCOMPARE(d.Show_Page, 1);
    QCOMPARE(d.PC_Options->currentWidget(), d.TS_Language);
    QCOMPARE(d.SL_Languages.size(), std::size_t(8));
    QCOMPARE(d.L_L[0]->text(), QStringLiteral("A0"));
    d.reject();
}

// Looks at each place a switch would touch: the dialog's own texts, the main window and the stored
// setting.
void TestOptionsDialog::decliningTheConfirmationChangesNothing() {
    OptionsFixture f({"English", "Italiano"});
    // Real translations are needed here, since with an empty file the texts would stay English
    // even after a switch.
    writeLanguage(f.ws().Language_Dir, "Italiano", "STR302 =Lingua\nSTR15 =Nuova Configurazione\n");
    // Neither language has its own flag, so this one gives slot 1 a picture that can be clicked.
    writeFlag(f.ws().Language_Dir / "DefaultFlag.bmp", Qt::green);
    TFSoftOptions& d = f.dialog();
    d.show();
    // One refusal for each of the two clicks that follow.
    f.ui.answers = {false, false};
    // The picture and the label of a slot both ask.
    QTest::mouseClick(d.I_L[1], Qt::LeftButton);
    QTest::mouseClick(d.L_L[1], Qt::LeftButton);
    // The vector holds the same question twice, one for each click.
    QCOMPARE(f.ui.questions, std::vector<std::string>(2, "Do you want to change the Language from English to Italiano?"));
    QCOMPARE(d.Language_In_Use, std::string("English"));
    QCOMPARE(d.L_Sel_Lang->text(), QStringLiteral("Selected Language : English"));
    QCOMPARE(d.PC_Options->tabText(0), QStringLiteral("Language"));
    QCOMPARE(f.app->mainWindow().Btn_New->text(), QStringLiteral("New Configuration"));
    QCOMPARE(f.ws().language, std::string("English"));
    d.reject();
}

// Builds its objects by hand and not with OptionsFixture, because the first Configurator must end
// before a second one starts on the same folder. Choosing a language changes the screen at once,
// whereas the setting waits for OK.
void TestOptionsDialog::switchThenCancelKeepsTheScreenButNotTheSetting() {
    TempProgramDir dir;
    writeLanguage(dir / "LANGUAGE", "English");
    // The file starts with a UTF-8 byte order mark, which must not hide the version line. The
    // pilcrows are not shown; they mark the ends of a text so that its outer blanks survive:
    // "Pagina " followed by the numbers gives "Pagina 1 / 1".
    writeLanguage(dir / "LANGUAGE", "Italiano",
                  "\xEF\xBB\xBF//VERSION 1.4\nSTR302 =Lingua\nSTR305 =\u00B6Pagina \u00B6\n"
                  "STR15 =Nuova Configurazione\nSTR304 =Lingua scelta : \u00B6\n");
    FakeInteraction ui;
    {
        Configurator app(ui, dir.path());
        clickOptions(app, [&](TFSoftOptions& d) {
            ui.answers = {true};
            // English sorts first and takes slot 0, so slot 1 is Italiano.
            QTest::mouseClick(d.L_L[1], Qt::LeftButton);
            QCOMPARE(d.Language_In_Use, std::string("Italiano"));
            QCOMPARE(d.PC_Options->tabText(0), QStringLiteral("Lingua"));
            // The page label and the selected language are shown again after Set_Lang.
            QCOMPARE(d.L_Page_Lang->text(), QStringLiteral("Pagina 1 / 1"));
            QCOMPARE(d.L_Sel_Lang->text(), QStringLiteral("Lingua scelta : Italiano"));
            // Language_In_Use has changed already, but the workspace still holds the old language
            // while the dialog is open.
            QCOMPARE(app.context().workspace.language, std::string("English"));
            QTest::mouseClick(d.Btn_Cancel, Qt::LeftButton);
        });
        // Cancel does not bring the English texts back for the running program.
        QCOMPARE(app.mainWindow().Btn_New->text(), QStringLiteral("Nuova Configurazione"));
        QCOMPARE(app.context().workspace.language, std::string("English"));
        // The version belongs to the file whose texts are loaded, so it goes with the screen and
        // not with the setting.
        QCOMPARE(app.context().workspace.Language_Version, std::string("1.4"));
        // Cancel stores nothing; the file checked below appears when the main window closes.
        QVERIFY(!fs::exists(dir / "Raduvaviri.xml"));
        app.mainWindow().close();
    }
    // The next start uses the old language.
    QVERIFY(testing::readFile(dir / "Raduvaviri.xml").find("<language>English</language>") != std::string::npos);
    // The first Configurator was destroyed at the end of the block, so this one can know the
    // language only from the folder.
    Configurator again(ui, dir.path());
    QCOMPARE(again.mainWindow().Btn_New->text(), QStringLiteral("New Configuration"));
}

// The counterpart of the Cancel case: OK moves the language from the dialog into the workspace and
// saves it while the program is still running.
void TestOptionsDialog::switchThenOkStoresTheLanguage() {
    OptionsFixture f({"English", "Italiano"});
    writeLanguage(f.ws().Language_Dir, "Italiano", "STR15 =Nuova Configurazione\n");
    clickOptions(*f.app, [&](TFSoftOptions& d) {
        f.ui.answers = {true};
        // LangClick counts slots from 1, so 2 is the label L_L[1], Italiano.
        d.LangClick(2);
        QTest::mouseClick(d.Btn_OK, Qt::LeftButton);
    });
    QCOMPARE(f.ws().language, std::string("Italiano"));
    QVERIFY(testing::readFile(f.dir / "Raduvaviri.xml").find("<language>Italiano</language>") != std::string::npos);
    QCOMPARE(f.app->mainWindow().Btn_New->text(), QStringLiteral("Nuova Configurazione"));
}

// The buttons of the program's own questions are Qt's: they change with the
// interface language, a file tied to its locale by its name or by its line.
void TestOptionsDialog::toolkitTextsFollowTheLanguage() {
    // A lambda and not a stored string, because the text has to be looked up again after each
    // change of language.
    const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
#ifdef _WIN32
    // A test program has no translations/ folder beside it.
    QSKIP("the toolkit's translations ship with the Windows packages only");
#endif
    // Sorted, the names take the slots 1 Brezhoneg, 2 English and 3 Italiano, which are the
    // numbers used below.
    OptionsFixture f({"English", "Italiano", "Brezhoneg"});
    // The locale line overrides what the name could give. German is chosen so that the effect can
    // be told from both other languages.
    writeLanguage(f.ws().Language_Dir, "Brezhoneg", "//LOCALE de\nSTR15 =Kefluniadur nevez\n");
    QCOMPARE(yes(), QStringLiteral("&Yes"));
    // Runs the whole path for one language, with the question answered by yes and OK pressed.
    const auto choose = [&](int slot) {
        clickOptions(*f.app, [&](TFSoftOptions& d) {
            f.ui.answers = {true};
            d.LangClick(slot);
            QTest::mouseClick(d.Btn_OK, Qt::LeftButton);
        });
    };
    choose(3);  // Italiano
    // The Italian file is empty, so the locale can come only from its name.
    QCOMPARE(f.app->context().texts.locale(), std::string("it"));
    QCOMPARE(yes(), QStringLiteral("&S\u00EC"));
    choose(1);  // Brezhoneg, whose line names German
    QCOMPARE(f.app->context().texts.locale(), std::string("de"));
    QCOMPARE(yes(), QStringLiteral("&Ja"));
    choose(2);  // English
    // Going back must also take away the German toolkit texts, or "&Ja" would remain.
    QCOMPARE(yes(), QStringLiteral("&Yes"));
}

// The update box is enabled exactly when internet is ticked, and the button exactly when both are
// ticked. In the row "update only" the tick is kept although its box is disabled.
void TestOptionsDialog::checkBoxesEnableEachOther_data() {
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("updateEnabled");
    QTest::addColumn<bool>("buttonEnabled");
    QTest::newRow("both off") << false << false << false << false;
    QTest::newRow("update only") << false << true << false << false;
    QTest::newRow("internet only") << true << false << true << false;
    QTest::newRow("both on") << true << true << true << true;
}

void TestOptionsDialog::checkBoxesEnableEachOther() {
    QFETCH(bool, internet);
    QFETCH(bool, update);
    QFETCH(bool, updateEnabled);
    QFETCH(bool, buttonEnabled);
    OptionsFixture f;
    // Set in the workspace before show(), which copies the settings into the boxes.
    f.ws().enable_internet = internet;
    f.ws().enable_update = update;
    TFSoftOptions& d = f.dialog();
    d.show();
    // As shown from the settings.
    QCOMPARE(d.CB_En_Con->isChecked(), internet);
    QCOMPARE(d.CB_Update->isChecked(), update);
    QCOMPARE(d.CB_Update->isEnabled(), updateEnabled);
    QCOMPARE(d.Btn_Check_Update->isEnabled(), buttonEnabled);
    // The same state reached by clicking from all off.
    d.CB_En_Con->setChecked(false);
    d.CB_Update->setChecked(false);
    QVERIFY(!d.CB_Update->isEnabled());
    // Internet is ticked first in every row, because a disabled update box would ignore the click
    // on the next line.
    d.CB_En_Con->setChecked(true);
    // The point lies on the box's indicator at the left edge. A check box reacts to clicks on its
    // indicator or text, and the centre of a wide one may be neither.
    if (update) QTest::mouseClick(d.CB_Update, Qt::LeftButton, {}, QPoint(6, d.CB_Update->height() / 2));
    // Brings internet to the row's final value; for "update only" it goes from on back to off
    // after update was ticked.
    d.CB_En_Con->setChecked(internet);
    QCOMPARE(d.CB_Update->isChecked(), update);  // unchecking internet keeps the tick
    QCOMPARE(d.CB_Update->isEnabled(), updateEnabled);
    QCOMPARE(d.Btn_Check_Update->isEnabled(), buttonEnabled);
    d.reject();
}

// Checks the way from box to workspace field to saved element for four switches, one of them
// turned off so that both values occur.
void TestOptionsDialog::okWritesTheSwitches() {
    OptionsFixture f;
    clickOptions(*f.app, [&](TFSoftOptions& d) {
        d.CB_En_Con->setChecked(true);
        d.CB_Update->setChecked(true);
        d.CB_Soft_Set_Jump_Table->setChecked(true);
        d.CB_DoubleClick_Auto_Size->setChecked(false);
        QTest::mouseClick(d.Btn_OK, Qt::LeftButton);
    });
    QVERIFY(f.ws().enable_internet);
    QVERIFY(f.ws().enable_update);
    QVERIFY(f.ws().enable_jump_field_tables);
    QVERIFY(!f.ws().Double_Click_Auto_Size);
    const std::string saved = testing::readFile(f.dir / "Raduvaviri.xml");
    // Switches are saved as 1 or 0. On failure the whole file is printed, which shows what was
    // written in its place.
    QVERIFY2(saved.find("<enable_internet>1</enable_internet>") != std::string::npos, saved.c_str());
    QVERIFY(saved.find("<enable_update>1</enable_update>") != std::string::npos);
    QVERIFY(saved.find("<enable_jump_field_tables>1</enable_jump_field_tables>") != std::string::npos);
    QVERIFY(saved.find("<Double_Click_Auto_Size>0</Double_Click_Auto_Size>") != std::string::npos);
}

// Changes the boxes in the same manner but leaves by Cancel, so neither the workspace, the timer
// nor the disk may follow.
void TestOptionsDialog::cancelKeepsTheSwitches() {
    OptionsFixture f;
    // Set explicitly so that unticking the box is a real change that Cancel has to drop.
    f.ws().Double_Click_Auto_Size = true;
    clickOptions(*f.app, [&](TFSoftOptions& d) {
        QVERIFY(d.CB_DoubleClick_Auto_Size->isChecked());
        d.CB_En_Con->setChecked(true);
        d.CB_Update->setChecked(true);
        d.CB_DoubleClick_Auto_Size->setChecked(false);
        QTest::mouseClick(d.Btn_Cancel, Qt::LeftButton);
    });
    QVERIFY(!f.ws().enable_internet);
    QVERIFY(!f.ws().enable_update);
    QVERIFY(f.ws().Double_Click_Auto_Size);
    QVERIFY(!f.app->mainWindow().Timer_Update->isActive());
    QVERIFY(!fs::exists(f.dir / "Raduvaviri.xml"));
}

void TestOptionsDialog::checkButtonShowsTheResult_data() {
    QTest::addColumn<QByteArray>("response");  // empty: refused connection
    QTest::addColumn<bool>("newer");
    // Compared with the program's 2.002: 2.010 is newer and an equal version is not.
    QTest::newRow("newer") << LoopbackHttpServer::reply("VER. 2.010") << true;
    QTest::newRow("same") << LoopbackHttpServer::reply("VER. 2.002") << false;
    QTest::newRow("refused") << QByteArray() << false;
}

void TestOptionsDialog::checkButtonShowsTheResult() {
    QFETCH(QByteArray, response);
    QFETCH(bool, newer);
    OptionsFixture f;
    LoopbackHttpServer server(response);
    // For the refused case the address stays at the closed port set by the fixture, so this server
    // must see no request.
    if (!response.isEmpty()) f.app->versionCheck().setBaseUrl(server.baseUrl());
    f.ws().enable_internet = true;
    f.ws().enable_update = true;
    TFSoftOptions& d = f.dialog();
    d.show();
    QVERIFY(d.LL_Check_Update->isHidden());
    QTest::mouseClick(d.Btn_Check_Update, Qt::LeftButton);
    // Checked without waiting, because the click returns only after the query has ended, whatever
    // its result.
    QVERIFY(!d.LL_Check_Update->isHidden());
    QCOMPARE(server.requests.size(), response.isEmpty() ? 0 : 1);
    if (newer) {
        QVERIFY(d.LL_Check_Update->text().contains(QStringLiteral("New Version Available. Click Here for more Details")));
        // Stands for a click on the link. The page opened is downloadPageUrl(), and the fake
        // interaction records it instead of starting a browser.
        emit d.LL_Check_Update->linkActivated(QStringLiteral("http://www.norvek.it/Home/download/download.asp#HD43916"));
        QVERIFY(d.LL_Check_Update->text().contains(toQ(downloadPageUrl())));
        QCOMPARE(f.ui.urls, std::vector<std::string>{downloadPageUrl()});
    } else {
        QCOMPARE(d.LL_Check_Update->text(), QStringLiteral("No Update Available"));
        // The notice with a link needs rich text; the plain answer must not keep that format.
        QCOMPARE(d.LL_Check_Update->textFormat(), Qt::PlainText);
    }
    // Shown again, the result is hidden.
    d.reject();
    d.show();
    QVERIFY(d.LL_Check_Update->isHidden());
    d.reject();
}

// Follows one timer through arming, two ticks and stopping. Each OK starts it again with the short
// first delay, and each tick goes on with the long interval.
void TestOptionsDialog::okRearmsTheTimerAndTheTickAsksTheServer() {
    OptionsFixture f;
    LoopbackHttpServer server(LoopbackHttpServer::reply("VER. 2.010"));
    // Set before the first OK, since from then on a tick may send a query.
    f.app->versionCheck().setBaseUrl(server.baseUrl());
    TFVozoruvuravIdidEdez& w = f.app->mainWindow();
    QVERIFY(!w.Timer_Update->isActive());

    const auto okWith = [&](bool internet, bool update) {
        clickOptions(*f.app, [&](TFSoftOptions& d) {
            d.CB_En_Con->setChecked(internet);
            d.CB_Update->setChecked(update);
            QTest::mouseClick(d.Btn_OK, Qt::LeftButton);
        });
    };

    // OK with both switches arms the first check 60 s ahead.
    okWith(true, true);
    QVERIFY(w.Timer_Update->isActive());
    QCOMPARE(w.Timer_Update->interval(), 60000);
    QCOMPARE(server.requests.size(), 0);

    // Shortened: the tick asks the server and shows the notice, then waits the
    // long interval.
    w.setTimerIntervals(10, 600000);
    // The shorter delay takes effect with this OK, which replaces the 60 s wait still running.
    okWith(true, true);
    // The tick needs a running event loop; QTRY_COMPARE keeps it going until the request arrives
    // or its time is up.
    QTRY_COMPARE(server.requests.size(), 1);
    QTRY_VERIFY(!w.LL_Update->isHidden());
    QVERIFY(w.LL_Update->text().contains(toQ(downloadPageUrl())));
    QCOMPARE(w.Timer_Update->interval(), 600000);
    QVERIFY(w.Timer_Update->isActive());

    // Re-armed by OK, the next tick finds no newer version and hides the notice.
    server.setResponse(LoopbackHttpServer::reply("VER. 2.002"));
    // Without this OK the second tick would be 600000 ms away, far beyond what QTRY_COMPARE waits
    // for.
    okWith(true, true);
    QTRY_COMPARE(server.requests.size(), 2);
    QTRY_VERIFY(w.LL_Update->isHidden());
    QCOMPARE(w.Timer_Update->interval(), 600000);
    QVERIFY(w.Timer_Update->isActive());

    // OK with one switch off stops it.
    okWith(true, false);
    QVERIFY(!w.Timer_Update->isActive());
    // Nothing left queued that would ask the server once more.
    const qsizetype asked = server.requests.size();
    // Gives a tick that was already pending the chance to run before the requests are counted
    // again.
    QCoreApplication::processEvents();
    QCOMPARE(server.requests.size(), asked);
}

// Supplies main() with an application object, which widgets need before they can be created. The
// .moc include after it is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestOptionsDialog)
#include "tst_options_dialog.moc"
