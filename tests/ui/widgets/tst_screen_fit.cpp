// Every window and dialog opens inside the usable area of its screen, at every
// scale factor and on small screens. Where the screen holds a window at its
// designed size, the window keeps that size exactly and is centred; where it
// does not, the window lays itself out again: every button it shows stays
// whole and inside the screen, and nothing scrolls but the grids and lists.
// The test runs once per screen and scale factor (see CMakeLists.txt): the
// screen comes from the offscreen platform's configuration file, the factor
// from QT_SCALE_FACTOR, both read when the application starts.

#include <functional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include "image/image_comparison.h"
#include "model/frame_table.h"
#include "rule_editors/tst_rule_editors_fixture.h"
#include "support/fake_interaction.h"
#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "ui/dialogs/general_parameters_dialog.h"
#include "ui/main/main_window.h"
#include "ui/main/configurator.h"
#include "ui/rule_editors/can_database.h"
#include "ui/rule_editors/can_import_dialog.h"
#include "ui/rule_editors/frame_map_model.h"
#include "ui/rule_editors/frame_map_window.h"
#include "ui/update/device_comparison_window.h"
#include "ui/update/update_dialog.h"
#include "ui/update/updater_wait_indicator.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/screen_fit.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using namespace raduvaviri::testing;

namespace {

// Two messages for the CAN import dialog.
constexpr const char* Database_Text =
    "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: ABS GATEWAY\n\n"
    "BO_ 256 Wheel_Speeds: 8 ABS\n SG_ Speed_FL : 0|16@1+ (0.01,0) [0|655.35] \"km/h\" GATEWAY\n\n"
    "BO_ 512 Brake_State: 2 ABS\n SG_ Pressure : 0|16@1+ (0.1,0) [0|6553.5] \"bar\" GATEWAY\n";

// The program with a project open whose rule tables hold a few rules, and
// the windows made apart from it (the device comparison, the CAN import).
struct Rig {
    Rig() {
        DevicePlatform p = offlinePlatform();
        const fs::path project = dir / "PROJECTS" / "Plant_A";
        fs::create_directories(project / "bin");
        writeFile(dir / "Raduvaviri.xml",
                  "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj></Conf_Settings>");
        for (const FrameTableKind kind : {FrameTableKind::Receive, FrameTableKind::Transmit}) {
            const FrameTable table = filledTable(kind, 3);
            const bool receive = kind == FrameTableKind::Receive;
            writeFile(project / (receive ? "Receive_Frame.xml" : "Send_Frame.xml"), frameDocumentText(table));
            writeFile(project / (receive ? "Receive_Info.xml" : "Send_Info.xml"), infoDocumentText(table));
        }
        app = std::make_unique<Configurator>(ui, dir.path(), std::move(p));
    }
    TempProgramDir dir;
    FakeInteraction ui;
    std::unique_ptr<Configurator> app;
    std::unique_ptr<QWidget> apart;
    can::DbcReadResult database;
};

// One window as the program shows it: how to prepare it, its caption, the
// client size it is designed for, and the buttons and links it must show.
struct Case {
    const char* name;
    std::function<QWidget*(Rig&)> window;
    QString caption;
    QSize design;
    QStringList shown;
};

const QStringList Rule_Editor_Buttons{"Btn_OK",       "Btn_Cancel",    "Btn_DelRow", "Btn_InsRow",
                                      "Btn_CopyRow",  "Btn_PasteRow",  "Btn_Import", "Btn_NextProblem"};

QList<Case> cases() {
    return {
        {"main window", [](Rig& r) -> QWidget* { return &r.app->mainWindow(); },
         QStringLiteral("Plant_A - Norvek - Configurator SW43916 - DeviceNet Slave / CAN "), QSize(694, 440),
         {"Btn_Info", "Btn_Opz", "Btn_Close", "Btn_New", "Btn_Open", "Btn_Recent", "Btn_Prm_Gen", "Btn_Receive_Frames",
          "Btn_Transmit_Frames", "Btn_Export_Dbc", "Btn_CreateBin", "L_Norvek"}},
        {"main window with the notice of a newer version",
         [](Rig& r) -> QWidget* {
             TFVozoruvuravIdidEdez& w = r.app->mainWindow();
             w.setUpdateCheck([] { return true; });
             // A tick of the update timer, as it comes.
             QMetaObject::invokeMethod(w.Timer_Update, "timeout", Qt::DirectConnection);
             return w.LL_Update->isHidden() ? nullptr : &w;
         },
         QStringLiteral("Plant_A - Norvek - Configurator SW43916 - DeviceNet Slave / CAN "), QSize(694, 440),
         {"Btn_Info", "Btn_Opz", "Btn_Close", "Btn_CreateBin", "L_Norvek", "LL_Update"}},
        {"new configuration", [](Rig& r) -> QWidget* { return &r.app->newDialog(); },
         QStringLiteral("Create New Configuration"), QSize(449, 162), {"Btn_From_Device", "Btn_OK", "Btn_Cancel"}},
        {"open configuration", [](Rig& r) -> QWidget* { return &r.app->openDialog(); },
         QStringLiteral("Open Configuration"), QSize(377, 351), {"Btn_OK", "Btn_Cancel"}},
        {"options", [](Rig& r) -> QWidget* { return &r.app->optionsDialog(); }, QStringLiteral("Software Options"),
         QSize(509, 373), {"Btn_OK", "Btn_Cancel"}},
        {"about", [](Rig& r) -> QWidget* { return &r.app->aboutDialog(); }, QStringLiteral("About..."),
         QSize(435, 198), {"Btn_OK"}},  // the product data, then the program and workspace folders
        {"communication, device without Ethernet", [](Rig& r) -> QWidget* { return &r.app->parGenDialog(); },
         QStringLiteral("Set Communication"), QSize(312, 546),
         {"Btn_OK", "Btn_Cancel", "Btn_Select_Device_Collapse", "Btn_CAN_Collapse", "Btn_DNET_Slave_Collapse"}},
        {"communication, device with Ethernet",
         [](Rig& r) -> QWidget* {
             r.app->parGenDialog().CB_Select_Device->setCurrentIndex(1);
             return &r.app->parGenDialog();
         },
         QStringLiteral("Set Communication"), QSize(312, 607),
         {"Btn_OK", "Btn_Cancel", "Btn_CAN_Collapse", "Btn_DNET_Slave_Collapse", "Btn_Ethernet_Collapse", "CB_En_GAT"}},
        {"receive rules", [](Rig& r) -> QWidget* { return &r.app->receiveDialog(); },
         QStringLiteral("Receive CAN Frames Set Access"), QSize(1060, 337), Rule_Editor_Buttons},
        {"transmit rules", [](Rig& r) -> QWidget* { return &r.app->transmitDialog(); },
         QStringLiteral("Transmit CAN Frames Set Access"), QSize(1100, 337), Rule_Editor_Buttons},
        {"update by serial",
         [](Rig& r) -> QWidget* {
             r.app->bootDialog().Form_Type = 0;
             return &r.app->bootDialog();
         },
         QStringLiteral("Update Device by Serial"), QSize(449, 268),
         {"Btn_Cancel", "Btn_Update", "Btn_COM_List", "Btn_Compare", "CB_Update_Option_Read_Back"}},
        {"update by Ethernet",
         [](Rig& r) -> QWidget* {
             r.app->bootDialog().Form_Type = 1;
             return &r.app->bootDialog();
         },
         QStringLiteral("Update Device by Ethernet (UDP)"), QSize(449, 266),
         {"Btn_Cancel", "Btn_Update", "Btn_Compare", "CB_Update_Option_Read_Back"}},
        {"device comparison",
         [](Rig& r) -> QWidget* {
             ImageComparison comparison;
             comparison.general = {{GeneralField::Can_Baud, false, "250K", "500K"},
                                   {GeneralField::Net_Out, false, "455", "100"}};
             comparison.receive.changed = {{{0x101, false}, {{RuleField::Dimension, "8", "4"}}}};
             comparison.transmit.kind = FrameTableKind::Transmit;
        comparison.transmit.onlyA = {{0x18FF50E5, true}};
             r.apart = std::make_unique<DeviceComparisonWindow>(
                 r.app->context(), comparison, [](const std::string&, std::string&) { return true; },
                 &r.app->bootDialog());
             return r.apart.get();
         },
         QStringLiteral("Comparison with the Device"), QSize(560, 420), {"Btn_Close", "Btn_Save"}},
        {"CAN import",
         [](Rig& r) -> QWidget* {
             r.database = can::readDbcText(Database_Text);
             if (!r.database.ok()) return nullptr;
             r.apart = std::make_unique<CanImportDialog>(*r.database.database, FrameTableKind::Receive, 455,
                                                         r.app->context().texts, QStringLiteral("abs.dbc"));
             return r.apart.get();
         },
         QStringLiteral("Import from CAN database - abs.dbc"), QSize(760, 480), {"Btn_Import", "Btn_Cancel"}},
    };
}

QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

bool inside(const QRect& frame) { return area().contains(frame); }

QString describe(const QWidget* w) {
    QString text;
    QDebug(&text) << w->objectName() << "frame" << w->frameGeometry() << "client" << w->geometry() << "area"
                  << area() << "scale" << w->devicePixelRatioF();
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

// A control of the window (not of a popup it owns) that the window shows.
bool shownIn(const QWidget* control, const QWidget* window) {
    return control->window() == window && control->isVisibleTo(window);
}

// The rectangle of a control in the coordinates of one of its ancestors.
QRect rectIn(const QWidget* control, const QWidget* ancestor) {
    return QRect(control->mapTo(ancestor, QPoint(0, 0)), control->size());
}

// Every button the window shows, and each named control, is whole: inside
// each of its parents up to the window, and inside the screen.
void checkReachable(QWidget* window, const QStringList& named) {
    QList<QWidget*> controls;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (shownIn(b, window)) controls << b;
    }
    for (const QString& name : named) {
        QWidget* control = window->findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        QVERIFY2(shownIn(control, window), qPrintable(name + QStringLiteral(" is not shown")));
        if (!controls.contains(control)) controls << control;
    }
    for (QWidget* control : controls) {
        for (QWidget* ancestor = control->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            QVERIFY2(ancestor->rect().contains(rectIn(control, ancestor)),
                     qPrintable(QStringLiteral("%1 cut off by %2 (%3 in %4x%5)")
                                    .arg(control->objectName(), ancestor->objectName())
                                    .arg(QDebug::toString(rectIn(control, ancestor)))
                                    .arg(ancestor->width())
                                    .arg(ancestor->height())));
            if (ancestor == window) break;
        }
        const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
        QVERIFY2(inside(onScreen), qPrintable(control->objectName() + QStringLiteral(" off the screen")));
    }
}

// No two buttons the window shows overlap, nor a button and a field.
void checkButtonsClear(QWidget* window) {
    QList<QWidget*> buttons;
    QList<QWidget*> fields;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!shownIn(w, window)) continue;
        if (qobject_cast<QAbstractButton*>(w)) {
            // Those of an item view (its corner) and of a field (a clear button) belong to it.
            if (!qobject_cast<QAbstractItemView*>(w->parentWidget()) && !qobject_cast<QLineEdit*>(w->parentWidget())) {
                buttons << w;
            }
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                   qobject_cast<QAbstractItemView*>(w)) {
            if (!qobject_cast<QAbstractSpinBox*>(w->parentWidget())) fields << w;
        }
    }
    for (int i = 0; i < buttons.size(); ++i) {
        const QRect a = rectIn(buttons[i], window);
        for (int j = i + 1; j < buttons.size(); ++j) {
            QVERIFY2(!a.intersects(rectIn(buttons[j], window)),
                     qPrintable(buttons[i]->objectName() + QStringLiteral(" over ") + buttons[j]->objectName()));
        }
        for (QWidget* field : fields) {
            if (field->isAncestorOf(buttons[i])) continue;
            QVERIFY2(!a.intersects(rectIn(field, window)),
                     qPrintable(buttons[i]->objectName() + QStringLiteral(" over ") + field->objectName()));
        }
    }
}

// Nothing scrolls but the grids and lists (item views): no scroll area of the
// window shows a scroll bar, and the window has not been put into one.
void checkNothingElseScrolls(QWidget* window) {
    QVERIFY2(!scrollOf(window), qPrintable(describe(window)));
    for (QAbstractScrollArea* scroll : window->findChildren<QAbstractScrollArea*>()) {
        if (!shownIn(scroll, window) || qobject_cast<QAbstractItemView*>(scroll)) continue;
        QVERIFY2(!scroll->horizontalScrollBar()->isVisibleTo(window) && !scroll->verticalScrollBar()->isVisibleTo(window),
                 qPrintable(scroll->objectName()));
    }
}

// The three checks on every page of the window's page controls.
void checkEveryPage(QWidget* window, const QStringList& named) {
    QList<QTabWidget*> pages = window->findChildren<QTabWidget*>();
    const int count = pages.isEmpty() ? 1 : pages.front()->count();
    for (int page = 0; page < count; ++page) {
        if (!pages.isEmpty()) pages.front()->setCurrentIndex(page);
        QCoreApplication::processEvents();
        checkReachable(window, page == 0 ? named : QStringList());
        if (QTest::currentTestFailed()) return;
        checkButtonsClear(window);
        if (QTest::currentTestFailed()) return;
        checkNothingElseScrolls(window);
        if (QTest::currentTestFailed()) return;
    }
    if (!pages.isEmpty()) pages.front()->setCurrentIndex(0);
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
        QVERIFY(w);
        showAndSettle(w);

        QVERIFY2(inside(w->frameGeometry()), qPrintable(describe(w)));
        QCOMPARE(w->windowTitle(), c.caption);
        QCOMPARE(w->windowHandle()->title(), c.caption);
        if (holds(room(w), c.design)) {
            // Held at its designed size: exactly that, centred.
            QCOMPARE(w->size(), c.design);
            const QRect frame = w->frameGeometry();
            QCOMPARE(frame.left() - area().left(), (area().width() - frame.width()) / 2);
            QCOMPARE(frame.top() - area().top(), (area().height() - frame.height()) / 2);
        } else {
            QVERIFY2(w->width() < c.design.width() || w->height() < c.design.height(), qPrintable(describe(w)));
        }
        // Laid out again or not, every button is whole and within reach.
        checkEveryPage(w, c.shown);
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

    // The DeviceNet I/O map of an editor covers nothing of it: beside it where
    // the screen is wide enough for both, else below it, else docked in it
    // beside the grid; the editor keeps its size. A click on a byte shows its
    // rule's cell, which the map then does not hide.
    void mapCoversNothingOfItsEditor_data() {
        QTest::addColumn<FrameTableKind>("kind");
        QTest::newRow("receive") << FrameTableKind::Receive;
        QTest::newRow("transmit") << FrameTableKind::Transmit;
    }
    void mapCoversNothingOfItsEditor() {
        QFETCH(FrameTableKind, kind);
        Rig rig;
        rig.app->mainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.app->mainWindow()));
        FrameEditorBase* editor = kind == FrameTableKind::Receive
                                      ? static_cast<FrameEditorBase*>(&rig.app->receiveDialog())
                                      : static_cast<FrameEditorBase*>(&rig.app->transmitDialog());
        QVERIFY(editor->FormShow());
        showAndSettle(editor);
        const QSize size = editor->size();
        QTest::keyClick(editor->grid(), Qt::Key_F9);
        FrameMapWindow* map = editor->mapWindow();
        QVERIFY(map->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(map));
        QCoreApplication::processEvents();
        QCOMPARE(editor->size(), size);
        QVERIFY2(inside(editor->frameGeometry()), qPrintable(describe(editor)));

        const QRect editorFrame = editor->frameGeometry();
        if (map->isWindow()) {
            QVERIFY2(inside(map->frameGeometry()), qPrintable(describe(map)));
            QVERIFY2(!map->frameGeometry().intersects(editorFrame),
                     qPrintable(describe(map) + QStringLiteral(" / ") + describe(editor)));
            if (editorFrame.width() + map->frameGeometry().width() <= area().width()) {
                QCOMPARE(map->placement(), FrameMapWindow::Placement::Beside);
            } else {
                QCOMPARE(map->placement(), FrameMapWindow::Placement::Below);
                QVERIFY(map->frameGeometry().top() > editorFrame.bottom());
            }
            checkReachable(map, {"Btn_Export_Tags"});
        } else {
            // Docked: a panel of the editor beside the grid, which keeps its first columns.
            QCOMPARE(map->placement(), FrameMapWindow::Placement::Docked);
            QCOMPARE(map->parentWidget(), editor);
            QVERIFY(editor->rect().contains(map->geometry()));
            QVERIFY2(!map->geometry().intersects(editor->grid()->geometry()),
                     qPrintable(QDebug::toString(map->geometry()) + QDebug::toString(editor->grid()->geometry())));
            QVERIFY(editor->grid()->width() >= 150);
            checkReachable(editor, Rule_Editor_Buttons + QStringList{"Btn_Export_Tags", "Btn_Map_Close"});
            checkButtonsClear(editor);
        }
        QVERIFY(!QTest::currentTestFailed());

        // Byte 1 of rule 1 is position 9 (filledTable).
        QAbstractItemView* view = map->view();
        const QModelIndex byte = map->model().indexOf(9);
        view->scrollTo(byte);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(byte).center());
        QTableView* grid = editor->grid();
        QCOMPARE(grid->currentIndex(), grid->model()->index(0, byteField(kind, 1)));
        const QRect cell(grid->viewport()->mapToGlobal(grid->visualRect(grid->currentIndex()).topLeft()),
                         grid->visualRect(grid->currentIndex()).size());
        QVERIFY(QRect(grid->viewport()->mapToGlobal(QPoint(0, 0)), grid->viewport()->size()).contains(cell));
        if (map->isWindow()) {
            QVERIFY(!map->frameGeometry().intersects(cell));
        } else {
            // Typing goes on in the grid.
            QCOMPARE(QApplication::focusWidget(), grid);
        }

        editor->reject();
        QVERIFY(!map->isVisible());
    }

    // Expanding the groups of the communication dialog while it is shown grows
    // it; it stays inside the screen, at its designed size where that fits,
    // else with its groups side by side, nothing cut off.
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
        }
        for (QGroupBox* group : {d.GB_Select_Device, d.GB_CAN, d.GB_DNET_Slave, d.GB_Ethernet}) {
            QVERIFY(group->isVisible());
            QVERIFY2(d.rect().contains(group->geometry()), qPrintable(group->objectName()));
        }
        checkReachable(&d, {"Btn_OK", "Btn_Cancel", "Btn_Ethernet_Collapse"});
        checkButtonsClear(&d);
        checkNothingElseScrolls(&d);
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
        checkReachable(&indicator, {});
    }
};

QTEST_MAIN(TestScreenFit)
#include "tst_screen_fit.moc"
