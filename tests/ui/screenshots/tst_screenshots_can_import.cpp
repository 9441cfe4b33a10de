// Renders the import of a CAN database: the dialog with a public database
// (cantools' abs.dbc) and the receive editor after an import beside its map;
// without RADUVAVIRI_SCREENSHOTS it only checks that no text is cut off.

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "rule_editors/tst_rule_editors_fixture.h"
#include "screenshots/screenshot_language.h"
#include "support/screenshot.h"
#include "ui/rule_editors/can_import_dialog.h"
#include "ui/rule_editors/frame_map_window.h"

using namespace raduvaviri;
using raduvaviri::testing::EditorProject;

namespace {

const std::filesystem::path Abs = std::filesystem::path(RADUVAVIRI_DBC_DIR) / "cantools-abs.dbc";

// Nodes of abs.dbc: ABS, DRS_MM5_10; the converter stands for the second.
void chooseConverter(CanImportDialog& d) { d.CB_Converter_Node->setCurrentIndex(2); }

// Joins two lists of problems, empty when all captions pass. In a translation a caption may be
// shortened if it is marked and its tool tip has the whole text, so the stricter unclippedTexts
// runs only for the built-in English.
QStringList cutTexts(QWidget* window) {
    return testing::textsCutWithoutSign(window) +
           (testing::translatedScreenshots() ? QStringList() : testing::unclippedTexts(window));
}

}  // namespace

class TestScreenshotsCanImport : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init before each test function, and a skip here skips that function, so neither
    // test runs without the database file.
    void init() {
        if (!std::filesystem::exists(Abs)) QSKIP("no public databases");
    }

    void importDialog() {
        const can::DbcReadResult read = can::readDbcFile(Abs);
        // Has to come before read.database is dereferenced for the dialog.
        QVERIFY(read.ok());
        TextTable texts;
        testing::loadScreenshotLanguage(texts);
        CanImportDialog dialog(*read.database, FrameTableKind::Receive, 455, texts, "cantools-abs.dbc");
        chooseConverter(dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Keeps the picture from showing an import with nothing chosen, which would pass the
        // caption check all the same.
        QVERIFY(!dialog.chosenMessages().empty());
        const QStringList clipped = cutTexts(&dialog);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
        testing::saveScreenshot(&dialog, QStringLiteral("can_import_dialog"));
    }

    void editorAfterAnImport() {
        EditorProject project;
        project.writeParGen(1);
        project.writeTable(testing::filledTable(FrameTableKind::Receive, 2));
        // Loaded before the editor is made, so that its captions can be taken from the chosen
        // language.
        testing::loadScreenshotLanguage(project.ctx.texts);
        auto editor = testing::makeEditor(FrameTableKind::Receive, project.ctx);
        QVERIFY(editor->FormShow());
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        // importFromDatabase does not return while its modal dialog is open, so the clicks are
        // scheduled beforehand. The timer fires in the dialog's own event loop, finds it as the
        // active modal widget, picks the converter and presses Import.
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<CanImportDialog*>(QApplication::activeModalWidget())) {
                chooseConverter(*d);
                d->Btn_Import->click();
            }
        });
        QVERIFY2(editor->importFromDatabase(Abs), project.ui.lastMessage().c_str());
        editor->showMap();
        QVERIFY(QTest::qWaitForWindowExposed(editor->mapWindow()));
        // Both windows are checked together, so one failure lists the cut captions of the editor
        // and of the map.
        const QStringList clipped = cutTexts(editor.get()) + cutTexts(editor->mapWindow());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
        testing::saveScreenshot(editor.get(), QStringLiteral("frame_editor_receive_imported"));
        testing::saveScreenshot(editor->mapWindow(), QStringLiteral("frame_map_receive_imported"));
    }
};

QTEST_MAIN(TestScreenshotsCanImport)
#include "tst_screenshots_can_import.moc"
