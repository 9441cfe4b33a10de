#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "screenshots/screenshot_language.h"
#include "support/screenshot.h"
#include "support/temp_program_dir.h"
#include "ui/main/configurator.h"
#include "ui/main/recent_projects_menu.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_user_interaction.h"

using namespace raduvaviri;

namespace {

const char* const General =
    "<GeneralParameter><Hardware_Type>0</Hardware_Type><Can_Baud>5</Can_Baud><CAN_Type>0</CAN_Type>"
    "<TimeOut_Data>10</TimeOut_Data><How_Send>0</How_Send><Delay_Send>1000</Delay_Send><Net_Dev_Id>5</Net_Dev_Id>"
    "<Net_Baud>1</Net_Baud><Net_In>64</Net_In><Net_Out>%1</Net_Out></GeneralParameter>";

// A receive rule of eight bytes written to first .. first + 7.
std::string receiveRule(int cobId, int first) {
    std::string row = "<row Enable=\"Y\" COBID=\"" + std::to_string(cobId) + "\" Dim=\"8\"";
    for (int b = 0; b < 8; ++b) row += " Byte" + std::to_string(b + 1) + "=\"" + std::to_string(first + b) + "\"";
    return row + "/>";
}

// Presses Update Device in a program folder whose project holds the given
// documents, and saves the message box that answers as name.png.
void shootUpdateCheck(int netOut, const std::string& rules, const QString& name) {
    testing::TempProgramDir dir;
    const std::filesystem::path project = dir / "PROJECTS" / "Plant_A";
    std::filesystem::create_directories(project / "bin");
    testing::writeFile(project / "ParGen.xml", QString::fromLatin1(General).arg(netOut).toStdString());
    testing::writeFile(project / "Receive_Frame.xml", "<Receive_Frames>" + rules + "</Receive_Frames>");
    testing::writeFile(dir / "Raduvaviri.xml",
                       testing::withScreenshotLanguage(
                           dir.path(), "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj></Conf_Settings>"));
    QtUserInteraction ui;
    Configurator app(ui, dir.path());
    auto& w = app.mainWindow();
    w.showUpdateDialog = [](int) {};
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown = QTest::qWaitForWindowExposed(box);
        const QStringList cut = testing::textsCutWithoutSign(box);
        if (cut.isEmpty()) testing::saveScreenshot(box, name);
        else qWarning("%s", qPrintable(cut.join('\n')));
        // No for the question: back to the main window.
        box->done(QMessageBox::No);
    });
    QTest::mouseClick(w.Btn_CreateBin, Qt::LeftButton);
    QVERIFY2(shown, qPrintable(name));
}

}  // namespace

// Renders what "Update Device" answers when the project's check fails and when
// its rule tables have warnings, and the main window's recent projects list;
// without RADUVAVIRI_SCREENSHOTS it only checks that no text is cut off.
class TestScreenshotsUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void checkFailed() {
        // Rules written for 64 bytes of Net_Out after it was lowered to 16.
        shootUpdateCheck(16, receiveRule(1, 0) + receiveRule(2, 26), QStringLiteral("update_check_failed"));
    }
    void warningsQuestion() {
        shootUpdateCheck(64, receiveRule(7, 0) + receiveRule(7, 0), QStringLiteral("update_check_warnings"));
    }
    void recentProjects() {
        testing::TempProgramDir dir;
        for (const char* name : {"Plant_A", "Line 3", "Test bench"}) std::filesystem::create_directories(dir / "PROJECTS" / name);
        testing::writeFile(dir / "Raduvaviri.xml",
                           testing::withScreenshotLanguage(
                               dir.path(), "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj>"
                                           "<recentproj><project1>Plant_A</project1><project2>Line 3</project2>"
                                           "<project3>Test bench</project3></recentproj></Conf_Settings>"));
        QtUserInteraction ui;
        Configurator app(ui, dir.path());
        auto& w = app.mainWindow();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.Btn_Recent, Qt::LeftButton);
        QTRY_VERIFY(w.Menu_Recent->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(w.Menu_Recent));
        testing::saveScreenshot(w.Menu_Recent, QStringLiteral("main_window_recent"));
        w.Menu_Recent->close();
    }
};

QTEST_MAIN(TestScreenshotsUpdateCheck)
#include "tst_screenshots_update_check.moc"
