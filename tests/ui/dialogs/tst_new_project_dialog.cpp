/*
 * Drives the dialog that names a new project, first alone on a temporary program folder and then
 * through the main window's own button. Refused names must give one error, leave the dialog open
 * and change nothing on disk or in the workspace; accepted names must create a folder holding only
 * bin and point the workspace paths at it. The fixture shows the dialog without blocking, so a
 * test can type, click and read the result in a straight line. The main window tests block inside
 * the click instead, and queue their input on a timer beforehand.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <set>

#include "support/fake_interaction.h"
#include "support/temp_program_dir.h"
#include "ui/dialogs/new_project_dialog.h"
#include "ui/main/configurator.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using raduvaviri::testing::FakeInteraction;
using raduvaviri::testing::TempProgramDir;

namespace {

// Every path below a folder, to tell that nothing was created.
std::set<fs::path> treeOf(const fs::path& folder) {
    // A set compares equal whatever order the file system lists entries in. Only paths are kept,
    // so a changed file content would not show up as a difference.
    std::set<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) paths.insert(entry.path());
    return paths;
}

// The dialog on its own, with the program folders of a temporary program folder.
struct NewDialogFixture {
    // Members are destroyed from the bottom up: the dialog goes before the ctx and ui it was built
    // on, and the folder on disk goes last. Keep this order when adding members.
    TempProgramDir dir;
    FakeInteraction ui;
    AppContext ctx{ui};
    std::unique_ptr<TFNew_Project> dialog;

    NewDialogFixture() {
        // The workspace paths must be set before the dialog is built on ctx, which is why the
        // dialog is a pointer filled here and not a plain member.
        setUpFolders(ctx.workspace, dir.path());
        dialog = std::make_unique<TFNew_Project>(ctx);
    }
    void showDialog() {
        // show() returns at once, unlike exec(), so the test itself can send the input; result()
        // still tells afterwards how the dialog was closed.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
};

}  // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills a table
// first, and the test of the same name then runs once per row, each time with a new fixture.
class TestNewProjectDialog : public QObject {
    Q_OBJECT
private slots:
    void textsAndLayout();
    void refusedNamesCreateNothing_data();
    void refusedNamesCreateNothing();
    void folderThatCannotBeCreated();
    void acceptedNamesAreKeptAsTyped_data();
    void acceptedNamesAreKeptAsTyped();
    void enterInTheNameBoxCreatesTheProject();
    void enterReleaseWithoutItsPressDoesNothing();
    void nameBoxIsClearedAtEveryShowing();
    void mainWindowShowsTheNewProject();
    void cancelChangesNothing();
};

void TestNewProjectDialog::textsAndLayout() {
    NewDialogFixture f;
    TFNew_Project& d = *f.dialog;
    QCOMPARE(d.windowTitle(), QStringLiteral("Create New Configuration"));
    // The numbers below hang together: the button strip starts at 122 and is 40 high, which ends
    // at 162, the dialog height. The name box starts at 16 and is 417 wide, which leaves 16 free
    // on the right of 449.
    QCOMPARE(d.size(), QSize(449, 162));
    QCOMPARE(d.L_SW_Code->text(), QStringLiteral("SW43916"));
    QCOMPARE(d.L_SW_Desc->text(), QStringLiteral("Create New Configuration"));
    QCOMPARE(d.Label1->text(), QStringLiteral("Name of the new Configuration"));
    QCOMPARE(d.Label1->pos(), QPoint(16, 70));
    QCOMPARE(d.E_New_Proj->geometry().topLeft(), QPoint(16, 94));
    QCOMPARE(d.E_New_Proj->width(), 417);
    QCOMPARE(d.E_New_Proj->toolTip(), QStringLiteral("Insert here the name of new configuration"));
    QCOMPARE(d.P_Button->geometry(), QRect(0, 122, 449, 40));
    QCOMPARE(d.Btn_From_Device->geometry(), QRect(16, 6, 179, 28));
    QCOMPARE(d.Btn_OK->geometry(), QRect(203, 6, 110, 28));
    QCOMPARE(d.Btn_Cancel->geometry(), QRect(321, 6, 110, 28));
    QCOMPARE(d.Btn_From_Device->text(), QStringLiteral("From a Device..."));
    QCOMPARE(d.Btn_From_Device->toolTip(), QStringLiteral("Read a device and make what it holds the new configuration"));
    QCOMPARE(d.Btn_OK->text(), QStringLiteral("OK"));
    QCOMPARE(d.Btn_OK->toolTip(), QStringLiteral("Confirm the Name of new Configuration"));
    QCOMPARE(d.Btn_Cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(d.Btn_Cancel->toolTip(), QStringLiteral("Cancel the New Configuration"));

    // Set_Lang takes the texts from the table again.
    f.ctx.texts.setText(102, "Nome della nuova configurazione");
    d.Set_Lang();
    QCOMPARE(d.Label1->text(), QStringLiteral("Nome della nuova configurazione"));
}

void TestNewProjectDialog::refusedNamesCreateNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("existing");  // a folder already in PROJECTS, or "file:" + a file
    // The number of the expected text in the context's table; the test looks it up, so rewording a
    // text does not break these rows.
    QTest::addColumn<int>("message");

    QTest::newRow("empty") << "" << "" << 107;
    // These rows also fix the order of the checks: an empty name gives 107 even when a folder
    // exists, and an unsafe name gives 105 before the 106 for an existing one is considered.
    QTest::newRow("empty beats everything") << "" << "Plant_A" << 107;
    QTest::newRow("folder exists") << "Plant_A" << "Plant_A" << 106;
    QTest::newRow("folder exists in other case") << "PLANT_a" << "Plant_A" << 106;
    // Ignoring case must go beyond ASCII: Ä and ä have to count as the same letter here.
    QTest::newRow("non-ASCII in other case") << QStringLiteral("FRÄSE") << QStringLiteral("fräse") << 106;
    QTest::newRow("a file of that name") << "notes" << "file:Notes" << 105;
    QTest::newRow("parent folder") << ".." << "" << 105;
    // This name resolves to PROJECTS itself, which exists, so a bare existence check would answer
    // 106 instead of 105.
    QTest::newRow("current folder, which exists") << "." << "" << 105;
    QTest::newRow("leaves PROJECTS") << "../escape" << "" << 105;
    QTest::newRow("leaves PROJECTS, backslash") << "..\\escape" << "" << 105;
    QTest::newRow("sub-folder") << "a/b" << "" << 105;
    QTest::newRow("colon") << "C:x" << "" << 105;
    QTest::newRow("asterisk") << "a*b" << "" << 105;
    QTest::newRow("question mark") << "a?" << "" << 105;
    QTest::newRow("quote") << "a\"b" << "" << 105;
    QTest::newRow("angle brackets") << "<a>" << "" << 105;
    QTest::newRow("bar") << "a|b" << "" << 105;
    QTest::newRow("tab") << "a\tb" << "" << 105;
    QTest::newRow("device name") << "CON" << "" << 105;
    // A device name stays refused with an extension and in lower case. A longer word that merely
    // starts with one is fine, as the CONSOLE row of the accepted names shows.
    QTest::newRow("device name, lower case, extension") << "lpt1.txt" << "" << 105;
    QTest::newRow("device name with number") << "com7" << "" << 105;
    QTest::newRow("trailing full stop") << "name." << "" << 105;
    QTest::newRow("trailing blank") << "name " << "" << 105;
    QTest::newRow("unsafe beats existing") << "Plant_A." << "Plant_A" << 105;
}

void TestNewProjectDialog::refusedNamesCreateNothing() {
    QFETCH(QString, name);
    QFETCH(QString, existing);
    QFETCH(int, message);
    NewDialogFixture f;
    if (existing.startsWith(QLatin1String("file:"))) {
        // mid(5) drops the five characters of "file:", so "file:Notes" makes a file called Notes.
        // The typed name is "notes", so the clash must be found despite the letter case.
        testing::writeFile(f.ctx.workspace.Projects_Dir / fromQ(existing.mid(5)), "x");
    } else if (!existing.isEmpty()) {
        fs::create_directories(f.ctx.workspace.Projects_Dir / pathFromQ(existing));
    }
    // A marker that must survive the refusal. The last check below also relies on a name alone not
    // making projectOpen() true.
    f.ctx.workspace.projectname = "Before";
    // Taken after the existing folder or file is made and before the dialog is used, so any
    // difference later comes from the dialog.
    const std::set<fs::path> before = treeOf(f.dir.path());
    f.showDialog();
    f.dialog->E_New_Proj->setText(name);
    QTest::mouseClick(f.dialog->Btn_OK, Qt::LeftButton);

    // Keep this ahead of the next lines: QCOMPARE leaves the test on a mismatch, so messages[0] is
    // not read from an empty list.
    QCOMPARE(f.ui.messages.size(), std::size_t(1));
    QVERIFY(f.ui.messages[0].icon == UserInteraction::Icon::Error);
    QCOMPARE(f.ui.messages[0].text, f.ctx.text(message));
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.dialog->E_New_Proj->text(), name);
    QVERIFY(treeOf(f.dir.path()) == before);
    QCOMPARE(f.ctx.workspace.projectname, std::string("Before"));
    QVERIFY(!f.ctx.workspace.projectOpen());
}

// Plant_B is a valid name, accepted in another test, so the error here comes from the failing file
// system call and not from the name check.
void TestNewProjectDialog::folderThatCannotBeCreated() {
    NewDialogFixture f;
    // PROJECTS is a file: no folder can be made inside it.
    fs::remove(f.ctx.workspace.Projects_Dir);
    testing::writeFile(f.ctx.workspace.Projects_Dir, "not a folder");
    f.showDialog();
    f.dialog->E_New_Proj->setText(QStringLiteral("Plant_B"));
    QTest::mouseClick(f.dialog->Btn_OK, Qt::LeftButton);
    // This text has a small "p" in "project"; the one for an empty name, checked in the Enter
    // test, has a capital. They are two different messages.
    QCOMPARE(f.ui.lastMessage(), std::string("Error! Name project is not valid"));
    QVERIFY(f.dialog->isVisible());
    QVERIFY(!f.ctx.workspace.projectOpen());
    QVERIFY(fs::is_regular_file(f.ctx.workspace.Projects_Dir));
}

void TestNewProjectDialog::acceptedNamesAreKeptAsTyped_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Plant_B";
    QTest::newRow("leading blank is not trimmed") << " Plant B";
    QTest::newRow("dots inside") << "v1.2 line";
    QTest::newRow("non-ASCII") << QStringLiteral("Fräse Nord");
    QTest::newRow("looks like a device") << "CONSOLE";
}

void TestNewProjectDialog::acceptedNamesAreKeptAsTyped() {
    QFETCH(QString, name);
    NewDialogFixture f;
    // An unrelated project is present, so a name is accepted because it differs and not because
    // PROJECTS is empty.
    fs::create_directories(f.ctx.workspace.Projects_Dir / "Plant_A");
    f.showDialog();
    f.dialog->E_New_Proj->setText(name);
    QTest::mouseClick(f.dialog->Btn_OK, Qt::LeftButton);
    QVERIFY2(f.ui.messages.empty(), f.ui.lastMessage().c_str());
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    const fs::path folder = f.ctx.workspace.Projects_Dir / pathFromQ(name);
    QVERIFY(fs::is_directory(folder / "bin"));
    QCOMPARE(f.ctx.workspace.projectname, fromQ(name));
    QCOMPARE(f.ctx.workspace.Project_Dir, folder);
    // The paths are already set although neither file exists yet; the tree comparison below proves
    // that only bin was made.
    QCOMPARE(f.ctx.workspace.File_ParGen, folder / "ParGen.xml");
    QCOMPARE(f.ctx.workspace.File_Send_Info, folder / "Send_Info.xml");
    // The new project has no documents yet, only its bin folder.
    QCOMPARE(treeOf(folder), (std::set<fs::path>{folder / "bin"}));
}

void TestNewProjectDialog::enterInTheNameBoxCreatesTheProject() {
    NewDialogFixture f;
    f.showDialog();
    QTest::keyClicks(f.dialog->E_New_Proj, QStringLiteral("Plant_C"));
    // keyClick sends a press and a release, the full pair that confirming takes.
    QTest::keyClick(f.dialog->E_New_Proj, Qt::Key_Return);
    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QVERIFY(fs::is_directory(f.ctx.workspace.Projects_Dir / "Plant_C" / "bin"));
    QCOMPARE(f.ctx.workspace.projectname, std::string("Plant_C"));

    // With an error, Enter shows the message once and the dialog stays.
    NewDialogFixture g;
    g.showDialog();
    // The keypad Enter is a different key code from Return, and both have to work. The box is
    // empty in this new fixture, so one press and release must give one message, not one for each
    // event.
    QTest::keyClick(g.dialog->E_New_Proj, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(g.ui.messages.size(), std::size_t(1));
    QCOMPARE(g.ui.lastMessage(), std::string("Error! Name Project is not valid"));
    QVERIFY(g.dialog->isVisible());
}

void TestNewProjectDialog::enterReleaseWithoutItsPressDoesNothing() {
    // The Enter that closes an error box is released in the name box: that
    // release alone must not check the name again.
    NewDialogFixture f;
    f.showDialog();
    QTest::keyRelease(f.dialog->E_New_Proj, Qt::Key_Return);
    // The name box is empty, so a name check would have left the empty-name message here. No
    // message means no check was made.
    QVERIFY(f.ui.messages.empty());
    QVERIFY(f.dialog->isVisible());
}

void TestNewProjectDialog::nameBoxIsClearedAtEveryShowing() {
    NewDialogFixture f;
    f.showDialog();
    f.dialog->E_New_Proj->setText(QStringLiteral("left over"));
    // The same dialog object is hidden and shown again, so the leftover text can only disappear
    // through the showing itself.
    f.dialog->hide();
    f.showDialog();
    QVERIFY(f.dialog->E_New_Proj->text().isEmpty());
    QCOMPARE(f.dialog->focusWidget(), static_cast<QWidget*>(f.dialog->E_New_Proj));
}

void TestNewProjectDialog::mainWindowShowsTheNewProject() {
    TempProgramDir dir;
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    bool sawDialog = false;
    // Must be queued before the click: Btn_New opens a modal dialog, and the click does not return
    // until it closes. The timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFNew_Project*>(QApplication::activeModalWidget());
        // Only recorded here and checked after the click, because a QVERIFY inside the lambda
        // would leave the lambda and not the test.
        sawDialog = d == &app.newDialog();
        if (!d) return;
        QTest::keyClicks(d->E_New_Proj, QStringLiteral("Plant_D"));
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(w.Btn_New, Qt::LeftButton);
    QVERIFY(sawDialog);
    QCOMPARE(w.L_Name_Conf->text(), QStringLiteral("Opened Configuration of the Converter : "));
    QCOMPARE(w.L_Name_Conf_L2->text(), QStringLiteral("Plant_D"));
    QCOMPARE(app.context().workspace.Project_Dir, dir / "PROJECTS" / "Plant_D");
    QCOMPARE(app.context().workspace.File_ParGen, dir / "PROJECTS" / "Plant_D" / "ParGen.xml");
}

void TestNewProjectDialog::cancelChangesNothing() {
    TempProgramDir dir;
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFNew_Project*>(QApplication::activeModalWidget());
        if (!d) return;
        // A valid name is typed first, so Cancel has something to discard and a folder would
        // appear if it were taken as OK.
        QTest::keyClicks(d->E_New_Proj, QStringLiteral("Plant_E"));
        QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
    });
    QTest::mouseClick(w.Btn_New, Qt::LeftButton);
    QVERIFY(!app.newDialog().isVisible());
    QVERIFY(!fs::exists(dir / "PROJECTS" / "Plant_E"));
    QVERIFY(!app.context().workspace.projectOpen());
    QCOMPARE(w.L_Name_Conf->text(), QStringLiteral("None Configuration Opened "));
}

// Supplies main() with a QApplication and runs the slots. The moc include that follows is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestNewProjectDialog)
#include "tst_new_project_dialog.moc"
