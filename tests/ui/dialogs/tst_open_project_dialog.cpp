/*
 * Checks the dialog that lists the folders in PROJECTS and hands back the chosen one in Name_Conf.
 * The list is read from disk at showing time, so tests create or remove folders first and show the
 * dialog afterwards. Name_Conf follows the current row while the dialog is open, but the workspace
 * changes only when the main window sees the dialog accepted. Fixture tests show the dialog
 * without blocking; main window tests queue their input on a timer, because the click that opens
 * the modal dialog blocks until it closes.
 */
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <vector>

#include "support/fake_interaction.h"
#include "support/temp_program_dir.h"
#include "ui/dialogs/open_project_dialog.h"
#include "ui/main/configurator.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_convert.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using raduvaviri::testing::FakeInteraction;
using raduvaviri::testing::TempProgramDir;

namespace {

// The members depend on those above them, and destruction runs the other way: dialog first,
// temporary folder last.
struct OpenDialogFixture {
    TempProgramDir dir;
    FakeInteraction ui;
    AppContext ctx{ui};
    std::unique_ptr<TFOpenConf> dialog;

    OpenDialogFixture() {
        setUpFolders(ctx.workspace, dir.path());
        dialog = std::make_unique<TFOpenConf>(ctx);
    }
    void folder(const std::string& name) { fs::create_directories(ctx.workspace.Projects_Dir / name); }
    // Marks a project as open by setting the two workspace fields directly. It makes no folder, so
    // a test can have an open project that is not in the list.
    void openProject(const std::string& name) {
        ctx.workspace.projectname = name;
        ctx.workspace.Project_Dir = ctx.workspace.Projects_Dir / name;
    }
    void showDialog() {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Reads the texts from the widget and not from SL, so the tests see what the user sees.
    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < dialog->ListBox1->count(); ++i) names << dialog->ListBox1->item(i)->text();
        return names;
    }
};

// A double click as the window system delivers it: press, release, then the
// double click in place of the second press, and its release.
void doubleClick(QWidget* widget, const QPoint& at) {
    // The plain click comes first, so a row under the pointer is already the current one when the
    // double click arrives.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

}  // namespace

class TestOpenProjectDialog : public QObject {
    Q_OBJECT
private slots:
    void textsAndLayout();
    void noFoldersGivesAnEmptyList();
    void onlyFoldersAreListedByNameIgnoringCase();
    void openProjectIsPreselectedWhateverItsLetterCase_data();
    void openProjectIsPreselectedWhateverItsLetterCase();
    void clickAndArrowKeysChooseAndEnterConfirms();
    void listIsRebuiltAtEveryShowing();
    void mainWindowOpensTheChosenProject();
    void mainWindowWithAnEmptyListHasNoProject();
    void cancelLeavesTheOpenProject();
    void doubleClickOpensTheProjectClicked();
    void doubleClickBelowTheProjectsDoesNothingOnAProjectOpensIt();
};

void TestOpenProjectDialog::textsAndLayout() {
    OpenDialogFixture f;
    TFOpenConf& d = *f.dialog;
    QCOMPARE(d.windowTitle(), QStringLiteral("Open Configuration"));
    QCOMPARE(d.size(), QSize(377, 351));
    QCOMPARE(d.L_SW_Desc->text(), QStringLiteral("Open an Existing Configuration"));
    QCOMPARE(d.Label1->text(), QStringLiteral("List of Avaliable Configurations"));
    QCOMPARE(d.Label1->pos(), QPoint(16, 70));
    QCOMPARE(d.ListBox1->pos(), QPoint(16, 94));
    QCOMPARE(d.ListBox1->toolTip(), QStringLiteral("Select from this list the configuration to open"));
    QCOMPARE(d.Btn_OK->text(), QStringLiteral("OK"));
    QCOMPARE(d.Btn_OK->toolTip(), QStringLiteral("Open the Selected Configuration"));
    QCOMPARE(d.Btn_Cancel->toolTip(), QStringLiteral("Cancel open of Configuration"));
    QCOMPARE(d.P_Button->geometry(), QRect(0, 311, 377, 40));
    QCOMPARE(d.Btn_OK->size(), QSize(110, 28));

    // The list follows all four edges, the buttons the right edge.
    f.showDialog();
    // Taken after showing and before the resize, as the starting point for the comparisons below.
    const QRect list = d.ListBox1->geometry();
    const QRect ok = d.Btn_OK->geometry();
    const QRect cancel = d.Btn_Cancel->geometry();
    // Adds 100 to each side of the dialog: 377 by 351 becomes 477 by 451.
    d.resize(477, 451);
    // The top left corner stays and both sizes grow by 100, so the list is tied to all four edges.
    QCOMPARE(d.ListBox1->geometry(), list.adjusted(0, 0, 100, 100));
    QCOMPARE(d.P_Button->geometry(), QRect(0, 411, 477, 40));
    // The strip moves down by 100 but the buttons keep their y, because their positions are
    // relative to the strip they sit in.
    QCOMPARE(d.Btn_OK->geometry(), ok.translated(100, 0));
    QCOMPARE(d.Btn_Cancel->geometry(), cancel.translated(100, 0));
}

void TestOpenProjectDialog::noFoldersGivesAnEmptyList() {
    OpenDialogFixture f;
    testing::writeFile(f.ctx.workspace.Projects_Dir / "readme.txt", "not a project");
    f.showDialog();
    QCOMPARE(f.dialog->ListBox1->count(), 0);
    QVERIFY(f.dialog->SL.empty());
    QVERIFY(f.dialog->Name_Conf.empty());
    // OK on an empty list still accepts, with an empty Name_Conf. A caller must therefore look at
    // the name as well as the result.
    QTest::mouseClick(f.dialog->Btn_OK, Qt::LeftButton);
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QVERIFY(f.dialog->Name_Conf.empty());
}

void TestOpenProjectDialog::onlyFoldersAreListedByNameIgnoringCase() {
    OpenDialogFixture f;
    // Created out of order on purpose, so the sorted result cannot come from the order of
    // creation.
    for (const char* name : {"Zeta", "alpha", "Plant_B", "Mill 3", "Plant_A", "beta"}) f.folder(name);
    testing::writeFile(f.ctx.workspace.Projects_Dir / "ParGen.xml", "<GeneralParameter/>");
    // A file without an extension looks like a project by its name alone; it must be left out
    // because it is not a folder.
    testing::writeFile(f.ctx.workspace.Projects_Dir / "notes", "x");
    f.showDialog();
    // A plain byte comparison would put capitals first and give Mill 3, Plant_A, Plant_B, Zeta,
    // alpha, beta.
    const QStringList expected = {"alpha", "beta", "Mill 3", "Plant_A", "Plant_B", "Zeta"};
    QCOMPARE(f.listed(), expected);
    QCOMPARE(int(f.dialog->SL.size()), 6);
    // Nothing open: the first entry is the choice.
    QCOMPARE(f.dialog->ListBox1->currentRow(), 0);
    QCOMPARE(toQ(f.dialog->Name_Conf), expected.front());
    QCOMPARE(f.dialog->focusWidget(), static_cast<QWidget*>(f.dialog->ListBox1));
}

void TestOpenProjectDialog::openProjectIsPreselectedWhateverItsLetterCase_data() {
    QTest::addColumn<QString>("open");
    // Empty means that no entry matches the open project; the test then expects the first row to
    // be chosen and the search to return -1.
    QTest::addColumn<QString>("selected");
    QTest::newRow("same case") << "Plant_B" << "Plant_B";
    QTest::newRow("other case") << "PLANT_b" << "Plant_B";
    QTest::newRow("not in the list") << "Gone" << "";
    QTest::newRow("nothing open") << "" << "";
}

void TestOpenProjectDialog::openProjectIsPreselectedWhateverItsLetterCase() {
    QFETCH(QString, open);
    QFETCH(QString, selected);
    OpenDialogFixture f;
    for (const char* name : {"Plant_A", "Plant_B", "Plant_C"}) f.folder(name);
    // With an empty name the workspace stays untouched, which is the state of a program with
    // nothing open.
    if (!open.isEmpty()) f.openProject(fromQ(open));
    f.showDialog();
    const QString expected = selected.isEmpty() ? f.listed().front() : selected;
    QCOMPARE(f.dialog->ListBox1->currentItem()->text(), expected);
    QCOMPARE(toQ(f.dialog->Name_Conf), expected);
    // The search reports the position in the list: with Plant_A, Plant_B and Plant_C, both
    // "Plant_B" and "PLANT_b" give 1, while "Gone" gives -1. Falling back to the first row is done
    // by the showing and not by the search.
    QCOMPARE(f.dialog->Search_Open_Conf(fromQ(open)), selected.isEmpty() ? -1 : f.listed().indexOf(selected));
}

void TestOpenProjectDialog::clickAndArrowKeysChooseAndEnterConfirms() {
    OpenDialogFixture f;
    for (const char* name : {"Plant_A", "Plant_B", "Plant_C"}) f.folder(name);
    f.showDialog();
    const QStringList names = f.listed();
    QListWidget* list = f.dialog->ListBox1;

    const QRect third = list->visualItemRect(list->item(2));
    // Mouse events go to the viewport, since visualItemRect gives viewport coordinates; the key
    // events go to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(toQ(f.dialog->Name_Conf), names[2]);
    QTest::keyClick(list, Qt::Key_Up);
    // Up moves from row 2 to row 1, and Name_Conf must follow from Plant_C to Plant_B without any
    // confirmation.
    QCOMPARE(toQ(f.dialog->Name_Conf), names[1]);

    // An Enter release whose press went elsewhere does not close the dialog.
    QTest::keyRelease(list, Qt::Key_Return);
    QVERIFY(f.dialog->isVisible());
    // Press and release together reach the list this time, so the dialog closes and keeps the name
    // the arrow key chose.
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(toQ(f.dialog->Name_Conf), names[1]);
}

void TestOpenProjectDialog::listIsRebuiltAtEveryShowing() {
    OpenDialogFixture f;
    f.folder("Plant_A");
    f.showDialog();
    QCOMPARE(f.listed(), QStringList{QStringLiteral("Plant_A")});
    f.dialog->reject();
    // fs::remove deletes only an empty folder, which this one is; further down PROJECTS still
    // holds Plant_Z and needs remove_all.
    fs::remove(f.ctx.workspace.Projects_Dir / "Plant_A");
    f.folder("Plant_Z");
    f.showDialog();
    QCOMPARE(f.listed(), QStringList{QStringLiteral("Plant_Z")});
    // Nothing is open in the workspace, so the only entry is chosen, and the name from the first
    // showing must be gone.
    QCOMPARE(f.dialog->Name_Conf, std::string("Plant_Z"));

    // PROJECTS gone: an empty list, no name.
    f.dialog->reject();
    fs::remove_all(f.ctx.workspace.Projects_Dir);
    f.showDialog();
    QCOMPARE(f.dialog->ListBox1->count(), 0);
    QVERIFY(f.dialog->Name_Conf.empty());
}

void TestOpenProjectDialog::mainWindowOpensTheChosenProject() {
    TempProgramDir dir;
    // PROJECTS is filled before the program object is built, so the folders are there from its
    // start.
    for (const char* name : {"Plant_A", "Plant_B"}) fs::create_directories(dir / "PROJECTS" / name);
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    QString chosen;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFOpenConf*>(QApplication::activeModalWidget());
        // If another widget is in front, chosen stays empty and the check after the click reports
        // it.
        if (d != &app.openDialog()) return;
        d->ListBox1->setCurrentRow(1);
        // Copied out while the dialog is open, so the test compares with the text shown and does
        // not assume which project is in row 1.
        chosen = d->ListBox1->currentItem()->text();
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(w.Btn_Open, Qt::LeftButton);
    QVERIFY(!chosen.isEmpty());
    const Workspace& ws = app.context().workspace;
    QCOMPARE(toQ(ws.projectname), chosen);
    QCOMPARE(ws.Project_Dir, dir / "PROJECTS" / pathFromQ(chosen));
    QCOMPARE(ws.File_ParGen, dir / "PROJECTS" / pathFromQ(chosen) / "ParGen.xml");
    QCOMPARE(w.L_Name_Conf_L2->text(), chosen);
}

void TestOpenProjectDialog::mainWindowWithAnEmptyListHasNoProject() {
    TempProgramDir dir;
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFOpenConf*>(QApplication::activeModalWidget());
        sawDialog = d == &app.openDialog();
        if (d) QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(w.Btn_Open, Qt::LeftButton);
    QVERIFY(sawDialog);
    // The accepted dialog carries no name here, so the main window must not open PROJECTS itself
    // as a project.
    QVERIFY(!app.context().workspace.projectOpen());
    QCOMPARE(w.L_Name_Conf->text(), QStringLiteral("None Configuration Opened "));
    QCOMPARE(w.L_Name_Conf_L2->text(), QStringLiteral("Use Step1 to open or create new configuration"));
}

void TestOpenProjectDialog::cancelLeavesTheOpenProject() {
    TempProgramDir dir;
    for (const char* name : {"Plant_A", "Plant_B"}) fs::create_directories(dir / "PROJECTS" / name);
    // Written before the Configurator is built, which reads it at start and opens Plant_A as the
    // last project.
    testing::writeFile(dir / "Raduvaviri.xml",
                       "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj></Conf_Settings>");
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFOpenConf*>(QApplication::activeModalWidget());
        if (!d) return;
        // Moves to a project other than the open one, so a Cancel that still took over the choice
        // would show as Plant_B below.
        d->ListBox1->setCurrentRow(d->Search_Open_Conf("Plant_B"));
        QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
    });
    QTest::mouseClick(app.mainWindow().Btn_Open, Qt::LeftButton);
    QVERIFY(!app.openDialog().isVisible());
    QCOMPARE(app.context().workspace.projectname, std::string("Plant_A"));
    QCOMPARE(app.context().workspace.Project_Dir, dir / "PROJECTS" / "Plant_A");
}

void TestOpenProjectDialog::doubleClickOpensTheProjectClicked() {
    TempProgramDir dir;
    for (const char* name : {"Plant_A", "Plant_B", "Plant_C"}) fs::create_directories(dir / "PROJECTS" / name);
    FakeInteraction ui;
    Configurator app(ui, dir.path());
    bool closedByTheDoubleClick = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TFOpenConf*>(QApplication::activeModalWidget());
        if (d != &app.openDialog()) return;
        QListWidget* list = d->ListBox1;
        doubleClick(list->viewport(), list->visualItemRect(list->item(1)).center());
        // Read before the fallback on the next line, which would also hide the dialog and make the
        // result look right.
        closedByTheDoubleClick = !d->isVisible();
        // Ends the modal loop if the double click did not, so the test fails at the check below
        // instead of hanging in the click.
        if (d->isVisible()) d->reject();
    });
    QTest::mouseClick(app.mainWindow().Btn_Open, Qt::LeftButton);
    QVERIFY(closedByTheDoubleClick);
    QCOMPARE(app.openDialog().result(), int(QDialog::Accepted));
    QCOMPARE(app.context().workspace.projectname, std::string("Plant_B"));
    QCOMPARE(app.context().workspace.Project_Dir, dir / "PROJECTS" / "Plant_B");
    QCOMPARE(app.mainWindow().L_Name_Conf_L2->text(), QStringLiteral("Plant_B"));
}

void TestOpenProjectDialog::doubleClickBelowTheProjectsDoesNothingOnAProjectOpensIt() {
    OpenDialogFixture f;
    for (const char* name : {"Plant_A", "Plant_B"}) f.folder(name);
    f.showDialog();
    QListWidget* list = f.dialog->ListBox1;
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    // Aims 20 pixels under the last row, in the blank part of the list, where there is no item to
    // open.
    doubleClick(list->viewport(), QPoint(last.center().x(), last.bottom() + 20));
    QVERIFY(f.dialog->isVisible());
    // The blank area must not change the choice either: Plant_A is still the row chosen at
    // showing.
    QCOMPARE(f.dialog->Name_Conf, std::string("Plant_A"));
    doubleClick(list->viewport(), list->visualItemRect(list->item(1)).center());
    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(f.dialog->Name_Conf, std::string("Plant_B"));
}

// Each of the two test files gets its own main() this way, so they have to be built as separate
// programs.
QTEST_MAIN(TestOpenProjectDialog)
#include "tst_open_project_dialog.moc"
