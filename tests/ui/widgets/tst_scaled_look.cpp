// The look of the program's windows at every scale factor: signs and
// pictures drawn for the scale, sharp and centred; captions, labels, tool tips
// and messages as the texts they are. The test runs once per scale factor
// (see CMakeLists.txt), from QT_SCALE_FACTOR, read when the application starts.

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include "support/fake_interaction.h"
#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "ui/main/configurator.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/glyphs.h"
#include "ui/widgets/qt_user_interaction.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using namespace raduvaviri::testing;

namespace {

struct Rig {
    Rig() {
        DevicePlatform p;
        p.ports = std::make_unique<FixedPorts>(std::vector<std::string>{"ttyS0"});
        p.echo = std::make_unique<ScriptedEcho>();
        p.clock = std::make_unique<ManualClock>();
        p.starter = std::make_unique<RecordingStarter>();
        fs::create_directories(dir / "PROJECTS" / "Plant_A" / "bin");
        writeFile(dir / "Raduvaviri.xml",
                  "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj></Conf_Settings>");
        app = std::make_unique<Configurator>(ui, dir.path(), std::move(p));
    }
    TempProgramDir dir;
    FakeInteraction ui;
    std::unique_ptr<Configurator> app;
};

void showAndSettle(QWidget* w) {
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
}

}  // namespace

class TestScaledLook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { applyProgramIdentity(); }

    // The corner signs of the communication dialog: lines of whole device
    // pixels, nothing blended, in the middle of their 11-pixel button.
    void cornerSignsAreSharpAndCentred() {
        Rig rig;
        TFParGen& d = rig.app->parGenDialog();
        showAndSettle(&d);
        d.Btn_CAN_Collapse->click();
        const qreal scale = d.devicePixelRatio();
        const int thickness = std::max(1, qRound(scale));
        for (FlatButton* button : {d.Btn_DNET_Slave_Collapse, d.Btn_CAN_Expande}) {
            QVERIFY(button->isVisible());
            const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QColor face = button->palette().color(QPalette::Window);
            const QColor sign(64, 64, 64);
            QRect box;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c == sign) box |= QRect(x, y, 1, 1);
                }
            }
            QVERIFY2(!box.isEmpty(), qPrintable(button->objectName()));
            // Inside the sign's square only the sign and the face.
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    QVERIFY2(c == sign || c == face,
                             qPrintable(QStringLiteral("%1 at %2,%3").arg(c.name()).arg(x).arg(y)));
                }
            }
            QVERIFY(std::abs(box.left() - (image.width() - 1 - box.right())) <= 1);
            QVERIFY(std::abs(box.top() - (image.height() - 1 - box.bottom())) <= 1);
            // The horizontal line: whole pixels thick, in the middle of the sign.
            int rows = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) rows += image.pixelColor(box.left(), y) == sign ? 1 : 0;
            QCOMPARE(rows, thickness);
            QCOMPARE(image.pixelColor(box.left(), box.top() + (box.height() - thickness) / 2), sign);
        }
    }

    // The pictures on the buttons are drawn at the size they are shown in
    // device pixels, never scaled up from a smaller drawing, and stand in the
    // middle of a button without caption.
    void buttonPicturesAreDrawnForTheScaleAndCentred() {
        Rig rig;
        TFVozoruvuravIdidEdez& w = rig.app->mainWindow();
        showAndSettle(&w);
        const qreal scale = w.devicePixelRatio();
        for (const QSize logical : {QSize(16, 16), QSize(28, 28)}) {
            const QPixmap pm = glyphIcon(QStyle::SP_DialogApplyButton).pixmap(logical, scale);
            QCOMPARE(pm.size(), (QSizeF(logical) * scale).toSize());
            QCOMPARE(pm.devicePixelRatio(), scale);
        }
        auto* info = w.findChild<FlatButton*>(QStringLiteral("Btn_Info"));
        QVERIFY(info && info->text().isEmpty());
        const QImage image = info->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor face = info->palette().color(QPalette::Window);
        const int edge = qCeil(scale) + 1;  // past the border
        QRect box;
        for (int y = edge; y < image.height() - edge; ++y) {
            for (int x = edge; x < image.width() - edge; ++x) {
                if (image.pixelColor(x, y) != face) box |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!box.isEmpty());
        QVERIFY2(std::abs(box.left() - (image.width() - 1 - box.right())) <= 1,
                 qPrintable(QStringLiteral("%1..%2 of %3").arg(box.left()).arg(box.right()).arg(image.width())));
        QVERIFY2(std::abs(box.top() - (image.height() - 1 - box.bottom())) <= 1,
                 qPrintable(QStringLiteral("%1..%2 of %3").arg(box.top()).arg(box.bottom()).arg(image.height())));
    }

    // The program's message boxes carry its name as their caption, and the
    // name is not a display name the window system would add to every caption.
    void messageBoxesCarryTheProgramsName() {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Raduvaviri"));
        QCoreApplication::setApplicationName(QStringLiteral("Other"));
        const QString displayName = QGuiApplication::applicationDisplayName();
        applyProgramIdentity();
        QCOMPARE(displayName, QStringLiteral("Other"));  // follows the name: none of its own

        QString caption;
        QTimer::singleShot(0, [&caption] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                caption = box->windowHandle()->title();
                box->accept();
            }
        });
        QtUserInteraction interaction;
        interaction.showMessage(UserInteraction::Icon::Error, "Error! Project not Valid");
        QCOMPARE(caption, QStringLiteral("Raduvaviri"));
    }

    // Every label of every window shows its text as plain text (language
    // files, project names and a device's words reach labels), but for the
    // two that show a link and compose its markup escaped.
    void labelsShowPlainText() {
        Rig rig;
        Configurator& app = *rig.app;
        const std::vector<QWidget*> windows{&app.mainWindow(),   &app.newDialog(),     &app.openDialog(),
                                            &app.optionsDialog(), &app.aboutDialog(),   &app.parGenDialog(),
                                            &app.receiveDialog(), &app.transmitDialog(), &app.bootDialog()};
        int labels = 0;
        for (QWidget* w : windows) {
            for (QLabel* label : w->findChildren<QLabel*>()) {
                if (label->objectName() == QStringLiteral("LL_Update") ||
                    label->objectName() == QStringLiteral("LL_Check_Update"))
                    continue;
                ++labels;
                QVERIFY2(label->textFormat() == Qt::PlainText,
                         qPrintable(w->objectName() + QStringLiteral(": ") + label->objectName() +
                                    QStringLiteral(" \"") + label->text() + QStringLiteral("\"")));
            }
        }
        QVERIFY(labels > 20);
    }

    // A tool tip names a project or port name whole, or carries a language
    // file's text: shown as the text it is, the widget's own text unchanged.
    void toolTipsShowPlainText() {
        Rig rig;
        QWidget& w = rig.app->mainWindow();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* button = w.findChild<QWidget*>(QStringLiteral("Btn_CreateBin"));
        QVERIFY(button);
        const QString tip = QStringLiteral("<h1>Line 3</h1><img src=\"x.png\">");
        button->setToolTip(tip);
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &help);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), Qt::convertFromPlainText(tip, Qt::WhiteSpacePre));
        QCOMPARE(button->toolTip(), tip);
        QToolTip::hideText();

        // A cell's tip in an item view (the rule grid's findings) too.
        QTableView grid;
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), tip, Qt::ToolTipRole);
        grid.setModel(&model);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QPoint at = grid.visualRect(model.index(0, 0)).center();
        QHelpEvent cellHelp(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &cellHelp);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), Qt::convertFromPlainText(tip, Qt::WhiteSpacePre));
        QToolTip::hideText();
    }

    // A message or a question may carry a device's reason or a file name: a
    // text that looks like markup is shown as it is, in either box.
    void messagesAreShownAsPlainText() {
        const std::string text = "<h1>big</h1><img src=\"/usr/share/pixmaps/debian-logo.png\">";
        for (const bool question : {false, true}) {
            QString shown;
            Qt::TextFormat format = Qt::AutoText;
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    format = box->textFormat();
                    for (QLabel* label : box->findChildren<QLabel*>()) {
                        if (label->text() == box->text()) {
                            shown = label->text();
                            if (label->textFormat() != Qt::PlainText) format = label->textFormat();
                        }
                    }
                    box->done(QMessageBox::No);
                }
            });
            QtUserInteraction interaction;
            if (question) {
                QVERIFY(!interaction.askYesNo(text));
            } else {
                interaction.showMessage(UserInteraction::Icon::Error, text);
            }
            QCOMPARE(format, Qt::PlainText);
            QCOMPARE(shown, QString::fromStdString(text));
        }
    }
};

QTEST_MAIN(TestScaledLook)
#include "tst_scaled_look.moc"
