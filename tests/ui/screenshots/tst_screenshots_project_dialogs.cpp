/*
 * Shows the New, Open and Communication settings dialogs of a Configurator that runs on a
 * temporary program folder, checks that their texts fit and saves a picture of each. A test first
 * writes the project folders and Raduvaviri.xml, then builds the Configurator on that path, shows
 * a dialog and passes it to checkAndSave. There the window must be exposed before it is measured,
 * and the picture is saved only when the joined list of problems is empty. Translated screenshots
 * drop some of the width checks, as a longer text may be shortened with a sign.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <filesystem>

#include "support/fake_interaction.h"
#include "support/screenshot.h"
#include "support/temp_program_dir.h"
#include "screenshots/screenshot_language.h"
#include "ui/main/configurator.h"
#include "ui/widgets/elided_text.h"
#include "ui/widgets/flat_button.h"

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

// List entries wider than their box and group captions that run into the
// corner buttons: the support check covers labels and buttons only.
QStringList clippedListsAndCaptions(QWidget* window) {
    QStringList problems;
    for (QComboBox* list : window->findChildren<QComboBox*>()) {
        // A translation may be longer: the list cuts it with "…" (see textsCutWithoutSign).
        if (elidesEntries(list) && testing::translatedScreenshots()) continue;
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.rect = list->rect();
        // The room that counts is the edit field the style leaves beside the arrow, so an entry
        // narrower than the whole box can still be reported. Every entry is measured, not just the
        // current one.
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i) {
            const int needed = list->fontMetrics().horizontalAdvance(list->itemText(i));
            if (needed > field.width()) {
                problems << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                                .arg(list->objectName(), list->itemText(i))
                                .arg(needed)
                                .arg(field.width());
            }
        }
    }
    // Group captions are drawn from x 6 on the frame line; the corner buttons start at x 280.
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
        // A caption 273 px wide ends at 6 + 273 = 279 and passes; at 274 px it reaches 280 and is
        // reported.
        const int right = 6 + group->fontMetrics().horizontalAdvance(group->title());
        if (right >= 280) problems << QStringLiteral("%1: caption reaches x %2").arg(group->objectName()).arg(right);
    }
    return problems;
}

// A failed QVERIFY leaves only this function. The calling test goes on with its next line, so its
// reject() still closes the dialog.
void checkAndSave(QWidget* window, const QString& name) {
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The lists are joined before the check, so one failure message names all the problems of the
    // window and not just the first kind.
    const QStringList clipped = testing::textsCutWithoutSign(window) + clippedListsAndCaptions(window) +
                                (testing::translatedScreenshots() ? QStringList() : testing::unclippedTexts(window));
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
    testing::saveScreenshot(window, name);
}

}  // namespace

// Renders the New, Open and Communication settings dialogs; without
// RADUVAVIRI_SCREENSHOTS it only checks that no text is cut off.
class TestScreenshotsProjectDialogs : public QObject {
    Q_OBJECT
private slots:
    void newAndOpenDialogs() {
        testing::TempProgramDir dir;
        for (const char* name : {"Plant_A", "Line 2 packaging", "Test bench", "Mill_North"}) {
            fs::create_directories(dir / "PROJECTS" / name / "bin");
        }
        // The last project named here is one of the folders made above. The file has to be in
        // place before the Configurator is built on this path.
        testing::writeFile(dir / "Raduvaviri.xml",
                           testing::withScreenshotLanguage(
                               dir.path(), "<Conf_Settings><lastproj><projectname>Test bench</projectname></lastproj></Conf_Settings>"));
        testing::FakeInteraction ui;
        Configurator app(ui, dir.path());

        TFNew_Project& newDialog = app.newDialog();
        newDialog.show();
        newDialog.E_New_Proj->setText(QStringLiteral("Plant_B"));
        checkAndSave(&newDialog, QStringLiteral("new_configuration"));
        newDialog.reject();

        TFOpenConf& openDialog = app.openDialog();
        openDialog.show();
        // One entry for each of the four folders made at the start; a name added there changes
        // this number too.
        QCOMPARE(openDialog.ListBox1->count(), 4);
        checkAndSave(&openDialog, QStringLiteral("open_configuration"));
        openDialog.reject();
    }

    void communicationSettings_data() {
        QTest::addColumn<int>("hardware");
        QTest::addColumn<bool>("collapseCan");
        // The hardware number ends up in ParGen.xml and in the picture's name. The collapsed form
        // is pictured for hardware 0 only.
        QTest::newRow("hardware 0") << 0 << false;
        QTest::newRow("hardware 1") << 1 << false;
        QTest::newRow("hardware 0, CAN collapsed") << 0 << true;
    }

    void communicationSettings() {
        QFETCH(int, hardware);
        QFETCH(bool, collapseCan);
        testing::TempProgramDir dir;
        fs::create_directories(dir / "PROJECTS" / "Plant_A" / "bin");
        testing::writeFile(dir / "PROJECTS" / "Plant_A" / "ParGen.xml",
                           "<GeneralParameter><Hardware_Type>" + std::to_string(hardware) +
                               "</Hardware_Type><How_Send>1</How_Send><Ethernet_En_GAT>1</Ethernet_En_GAT>"
                               "</GeneralParameter>");
        testing::writeFile(dir / "Raduvaviri.xml",
                           testing::withScreenshotLanguage(
                               dir.path(), "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj></Conf_Settings>"));
        testing::FakeInteraction ui;
        Configurator app(ui, dir.path());
        TFParGen& dialog = app.parGenDialog();
        // FormShow comes before the collapse click and before show(); if it returns false, the row
        // ends here without a picture.
        QVERIFY(dialog.FormShow());
        if (collapseCan) QTest::mouseClick(dialog.Btn_CAN_Collapse, Qt::LeftButton);
        dialog.show();
        // The rows give communication_settings_hw0, communication_settings_hw1 and
        // communication_settings_hw0_can_collapsed. Without the suffix the third row would use the
        // same name as the first.
        checkAndSave(&dialog, QStringLiteral("communication_settings_hw%1%2")
                                  .arg(hardware)
                                  .arg(collapseCan ? QStringLiteral("_can_collapsed") : QString()));
        dialog.reject();
    }
};

QTEST_MAIN(TestScreenshotsProjectDialogs)
#include "tst_screenshots_project_dialogs.moc"
