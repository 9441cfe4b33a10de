// Every window and dialog opens inside the usable area of its screen, at every
// scale factor and on small screens; where the screen holds a window at its
// designed size, the window keeps that size exactly and is centred. The test
// runs once per screen and scale factor (see CMakeLists.txt): the screen comes
// from the offscreen platform's configuration file, the factor from
// QT_SCALE_FACTOR, both read when the application starts.

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QTimer>
#include <QWindow>

#include "support/fake_interaction.h"
#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "ui/main/configurator.h"
#include "ui/rule_editors/frame_map_window.h"
#include "ui/rule_editors/receive_rules_editor.h"
#include "ui/rule_editors/transmit_rules_editor.h"
#include "ui/update/updater_wait_indicator.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/glyphs.h"
#include "ui/widgets/qt_user_interaction.h"
#include "ui/widgets/screen_fit.h"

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

// One window as the program shows it: how to prepare it, its caption, and
// the client size it is designed for (invalid for the wait indicator, which
// sizes itself).
struct Case {
    const char* name;
    std::function<QWidget*(Rig&)> window;
    QString caption;
    QSize design;
};

QList<Case> cases() {
    return {
        {"main window", [](Rig& r) -> QWidget* { return &r.app->mainWindow(); },
         QStringLiteral("Plant_A - Norvek - Configurator SW43916 - DeviceNet Slave / CAN "), QSize(694, 440)},
        {"new configuration", [](Rig& r) -> QWidget* { return &r.app->newDialog(); },
         QStringLiteral("Create New Configuration"), QSize(449, 162)},
        {"open configuration", [](Rig& r) -> QWidget* { return &r.app->openDialog(); },
         QStringLiteral("Open Configuration"), QSize(377, 351)},
        {"options", [](Rig& r) -> QWidget* { return &r.app->optionsDialog(); }, QStringLiteral("Software Options"),
         QSize(509, 373)},
        {"about", [](Rig& r) -> QWidget* { return &r.app->aboutDialog(); }, QStringLiteral("About..."),
         QSize(435, 198)},  // the product data, then the program and workspace folders
        {"communication, device without Ethernet", [](Rig& r) -> QWidget* { return &r.app->parGenDialog(); },
         QStringLiteral("Set Communication"), QSize(312, 546)},
        {"communication, device with Ethernet",
         [](Rig& r) -> QWidget* {
             r.app->parGenDialog().CB_Select_Device->setCurrentIndex(1);
             return &r.app->parGenDialog();
         },
         QStringLiteral("Set Communication"), QSize(312, 607)},
        {"receive rules", [](Rig& r) -> QWidget* { return &r.app->receiveDialog(); },
         QStringLiteral("Receive CAN Frames Set Access"), QSize(1060, 337)},
        {"transmit rules", [](Rig& r) -> QWidget* { return &r.app->transmitDialog(); },
         QStringLiteral("Transmit CAN Frames Set Access"), QSize(1100, 337)},
        {"update by serial",
         [](Rig& r) -> QWidget* {
             r.app->bootDialog().Form_Type = 0;
             return &r.app->bootDialog();
         },
         QStringLiteral("Update Device by Serial"), QSize(449, 268)},
        {"update by Ethernet",
         [](Rig& r) -> QWidget* {
             r.app->bootDialog().Form_Type = 1;
             return &r.app->bootDialog();
         },
         QStringLiteral("Update Device by Ethernet (UDP)"), QSize(449, 266)},
    };
}

QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

bool inside(const QRect& frame) { return area().contains(frame); }

QString describe(const QWidget* w) {
    QString text;
    QDebug(&text) << "frame" << w->frameGeometry() << "client" << w->geometry() << "area" << area() << "scale"
                  << w->devicePixelRatioF();
    return text;
}

// The client room of the screen for a window with the frame it has.
QSize room(const QWidget* w) {
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    return area().size().shrunkBy(QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                                           f.bottom() - g.bottom()));
}

bool holds(const QSize& room, const QSize& size) {
    return room.width() >= size.width() && room.height() >= size.height();
}

// The contents a window moved into a scroll area, or none.
QScrollArea* scrollOf(QWidget* w) { return w->findChild<QScrollArea*>(QStringLiteral("screenFitScroll")); }

void showAndSettle(QWidget* w) {
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
}

}  // namespace

class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // As the program names itself.
        applyProgramIdentity();
        qInfo() << "screen" << QGuiApplication::primaryScreen()->geometry() << "available" << area() << "ratio"
                << QGuiApplication::primaryScreen()->devicePixelRatio();
    }

    void windowOpensInsideTheScreen_data() {
        QTest::addColumn<int>("index");
        const QList<Case> all = cases();
        for (int i = 0; i < all.size(); ++i) QTest::newRow(all[i].name) << i;
    }

    void windowOpensInsideTheScreen() {
        QFETCH(int, index);
        const Case c = cases()[index];
        Rig rig;
        rig.app->mainWindow().show();  // the owner of every dialog
        QVERIFY(QTest::qWaitForWindowExposed(&rig.app->mainWindow()));
        QWidget* w = c.window(rig);
        showAndSettle(w);

        QVERIFY2(inside(w->frameGeometry()), qPrintable(describe(w)));
        QCOMPARE(w->windowTitle(), c.caption);
        QCOMPARE(w->windowHandle()->title(), c.caption);

        if (holds(room(w), c.design)) {
            // Held at its designed size: exactly that, nothing scrolls, centred.
            QCOMPARE(w->size(), c.design);
            QVERIFY(!scrollOf(w));
            const QRect frame = w->frameGeometry();
            QCOMPARE(frame.left() - area().left(), (area().width() - frame.width()) / 2);
            QCOMPARE(frame.top() - area().top(), (area().height() - frame.height()) / 2);
        } else {
            QVERIFY(w->width() < c.design.width() || w->height() < c.design.height());
            if (QScrollArea* scroll = scrollOf(w)) {
                // What is cut off can be scrolled to: the contents keep their
                // designed size, or the minimum of a window that sizes itself.
                QWidget* content = scroll->widget();
                const QSize kept = w->minimumSize() == w->maximumSize() ? c.design : content->minimumSize();
                QVERIFY(!kept.isEmpty());
                QCOMPARE(content->size(), content->size().expandedTo(kept));
                const QSize shown = scroll->viewport()->size();
                QCOMPARE(scroll->horizontalScrollBar()->maximum(), std::max(0, content->width() - shown.width()));
                QCOMPARE(scroll->verticalScrollBar()->maximum(), std::max(0, content->height() - shown.height()));
            } else {
                // A window that sizes itself shrinks, down to its minimum, its
                // controls following.
                QVERIFY2(w->minimumSize() != w->maximumSize(), qPrintable(describe(w)));
                QCOMPARE(w->size(), w->size().expandedTo(w->minimumSize()));
                for (const QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    if (child->isWindow() || child->isHidden()) continue;
                    QVERIFY2(w->rect().contains(child->geometry()), qPrintable(child->objectName()));
                }
            }
        }
        w->close();
    }

    // A window without owner belongs to the screen it opens on; the editors and
    // the update dialog open from their owner's screen, their owner hidden here.
    void dialogWithoutVisibleOwnerStaysInside() {
        Rig rig;
        TFReceiveCAN& receive = rig.app->receiveDialog();
        showAndSettle(&receive);
        QVERIFY2(inside(receive.frameGeometry()), qPrintable(describe(&receive)));
    }

    // The DeviceNet I/O map of an editor opens inside the screen, beside the
    // editor where the screen is wide enough for both, the editor keeping its size.
    void mapWindowOpensBesideItsEditor() {
        Rig rig;
        rig.app->mainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.app->mainWindow()));
        for (FrameEditorBase* editor :
             {static_cast<FrameEditorBase*>(&rig.app->receiveDialog()), static_cast<FrameEditorBase*>(&rig.app->transmitDialog())}) {
            showAndSettle(editor);
            const QSize size = editor->size();
            editor->showMap();
            FrameMapWindow* map = editor->mapWindow();
            QVERIFY(QTest::qWaitForWindowExposed(map));
            QCoreApplication::processEvents();
            QVERIFY2(inside(map->frameGeometry()), qPrintable(describe(map)));
            QVERIFY2(inside(editor->frameGeometry()), qPrintable(describe(editor)));
            QCOMPARE(editor->size(), size);
            if (editor->frameGeometry().width() + map->frameGeometry().width() <= area().width()) {
                QVERIFY2(!map->frameGeometry().intersects(editor->frameGeometry()),
                         qPrintable(describe(map) + QStringLiteral(" / ") + describe(editor)));
            }
            editor->reject();
            QVERIFY(!map->isVisible());
        }
    }

    // Expanding the groups of the communication dialog while it is shown grows
    // it; it stays inside the screen.
    void communicationDialogGrowingWhileShownStaysInside() {
        Rig rig;
        TFParGen& d = rig.app->parGenDialog();
        d.GB_CAN_Visible = true;
        showAndSettle(&d);
        d.Btn_CAN_Collapse->click();
        QVERIFY(inside(d.frameGeometry()));
        d.Btn_CAN_Expande->click();
        d.CB_Select_Device->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QVERIFY2(inside(d.frameGeometry()), qPrintable(describe(&d)));
        if (holds(room(&d), QSize(312, 607))) {
            QCOMPARE(d.size(), QSize(312, 607));
        } else {
            QVERIFY(d.height() < 607);
            QScrollArea* scroll = scrollOf(&d);
            QVERIFY(scroll);
            QCOMPARE(scroll->widget()->size(), QSize(312, 607));
        }
    }

    // The notice shown while an updater runs stands over its owner.
    void waitIndicatorStaysInside() {
        Rig rig;
        rig.app->mainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.app->mainWindow()));
        UpdaterWaitIndicator indicator(&rig.app->mainWindow(), QStringLiteral("Ser_43916_Update"), 150);
        showAndSettle(&indicator);
        QVERIFY2(inside(indicator.frameGeometry()), qPrintable(describe(&indicator)));
        QCOMPARE(indicator.windowHandle()->title(), QStringLiteral("Ser_43916_Update"));
    }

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
        std::vector<QWidget*> windows{&rig.app->mainWindow()};
        for (const Case& c : cases()) windows.push_back(c.window(rig));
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

QTEST_MAIN(TestScreenFit)
#include "tst_screen_fit.moc"
