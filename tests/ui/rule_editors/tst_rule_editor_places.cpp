// The rule editors open where they were last closed, with the DeviceNet I/O
// map open when it was, while that place still fits a screen.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "rule_editors/tst_rule_editors_fixture.h"
#include "ui/rule_editors/frame_map_window.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/screen_fit.h"

using namespace raduvaviri;
using namespace raduvaviri::testing;

namespace {

// Returns a reference into the workspace, so a test can write the place an editor is to find
// before that editor opens.
RuleEditorPlace& placeOf(Workspace& ws, FrameTableKind kind) {
    return kind == FrameTableKind::Receive ? ws.receiveEditorPlace : ws.transmitEditorPlace;
}

// An editor of the project, shown as its button shows it.
struct Editor {
    // FormShow comes before show, as it loads the tables and applies the kept place. The wait
    // matters because a window system settles position and frame only once the window is on
    // screen.
    Editor(EditorProject& project, FrameTableKind kind) : editor(makeEditor(kind, project.ctx)) {
        QVERIFY(editor->FormShow());
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    }
    void cancel() { QTest::mouseClick(editor->Btn_Cancel, Qt::LeftButton); }
    // pos() counts the window frame and size() leaves it out, so the rectangle has the frame's
    // corner but the inner size. WindowPlace is compared in the same mixed terms.
    QRect place() const { return QRect(editor->pos(), editor->size()); }
    std::unique_ptr<FrameEditorBase> editor;
};

// Where an editor opens with nothing kept, and the frame round it.
struct Designed {
    QRect place;
    QMargins frame;
};
// Measures in a project of its own, so the place stored on cancel stays out of the project under
// test.
Designed designedPlace(FrameTableKind kind) {
    EditorProject fresh;
    Editor e(fresh, kind);
    const Designed designed{e.place(), frameMargins(e.editor.get())};
    e.cancel();
    return designed;
}

}  // namespace

// Needed for WindowPlace to travel through addColumn and QFETCH; the macro has to stand outside
// every namespace.
Q_DECLARE_METATYPE(raduvaviri::WindowPlace)

class TestRuleEditorPlaces : public QObject {
    Q_OBJECT
private slots:
    void keptPlaceIsTakenWhileItFits_data();
    void keptPlaceIsTakenWhileItFits();
    void closingKeepsThePlaceAndTheMapPerEditor();
};

void TestRuleEditorPlaces::keptPlaceIsTakenWhileItFits_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<WindowPlace>("kept");
    QTest::addColumn<bool>("atFarCorner");  // moved so that its frame ends at the area's bottom right
    QTest::addColumn<bool>("taken");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const FrameTableKind kind : {FrameTableKind::Receive, FrameTableKind::Transmit}) {
        const char* name = kind == FrameTableKind::Receive ? "receive" : "transmit";
        const WindowPlace size{0, 0, 1000, 500};
        QTest::addRow("%s: inside the screen", name) << kind << WindowPlace{40, 30, 1000, 500} << false << true;
        QTest::addRow("%s: at the screen's far corner", name) << kind << size << true << true;
        // The offset of 1,1 pushes the frame one pixel past both the right and the bottom edge,
        // the smallest overshoot that must be refused.
        QTest::addRow("%s: one pixel beyond the far corner", name) << kind << WindowPlace{1, 1, 1000, 500} << true
                                                                   << false;
        QTest::addRow("%s: on a screen no longer there", name)
            << kind << WindowPlace{area.right() + 200, 30, 1000, 500} << false << false;
        // With an area 1920 wide starting at 0, right() is 1919, so the window would start at 1619
        // and run far past the edge.
        QTest::addRow("%s: partly off the screen", name)
            << kind << WindowPlace{area.right() - 300, 30, 1000, 500} << false << false;
        QTest::addRow("%s: larger than the screen", name)
            << kind << WindowPlace{0, 0, area.width() + 100, 500} << false << false;
        QTest::addRow("%s: smaller than the editor allows", name) << kind << WindowPlace{40, 30, 50, 40} << false
                                                                  << false;
    }
}

void TestRuleEditorPlaces::keptPlaceIsTakenWhileItFits() {
    QFETCH(FrameTableKind, kind);
    QFETCH(WindowPlace, kept);
    QFETCH(bool, atFarCorner);
    QFETCH(bool, taken);
    const Designed designed = designedPlace(kind);
    if (atFarCorner) {
        // kept.left and top say how far beyond the corner.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize frame = QSize(kept.width, kept.height).grownBy(designed.frame);
        // QRect::right() is the last pixel inside, hence the + 1. For an area ending at 1919 and a
        // frame 1016 wide, left becomes 1919 + 1 - 1016 = 904 and the frame fills 904 to 1919.
        kept.left += area.right() + 1 - frame.width();
        kept.top += area.bottom() + 1 - frame.height();
    }
    EditorProject project;
    // Has to be set before the Editor is built, since its constructor already opens the dialog.
    placeOf(project.ctx.workspace, kind).window = kept;
    Editor e(project, kind);
    QCOMPARE(e.place(), taken ? QRect(kept.left, kept.top, kept.width, kept.height) : designed.place);
    // Only the window place was kept, so the map stays closed whether that place is taken or not.
    QVERIFY(!e.editor->mapWindow()->isVisible());
}

void TestRuleEditorPlaces::closingKeepsThePlaceAndTheMapPerEditor() {
    EditorProject project;
    Workspace& ws = project.ctx.workspace;
    {
        Editor receive(project, FrameTableKind::Receive);
        receive.editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(receive.editor.get()));
        // Both position and size are changed, so the reopened editor cannot match merely by
        // opening at its designed place.
        receive.editor->move(60, 70);
        receive.editor->resize(receive.editor->width() + 40, receive.editor->height() + 30);
        QTest::keyClick(receive.editor->grid(), Qt::Key_F9);
        QVERIFY(receive.editor->mapWindow()->isVisible());
        // Read while the editor is still open, to compare with what cancelling stores.
        const QRect moved = receive.place();
        receive.cancel();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(ws.receiveEditorPlace.window, (WindowPlace{moved.x(), moved.y(), moved.width(), moved.height()}));
        QVERIFY(ws.receiveEditorPlace.mapOpen);
        // The other editor keeps its own.
        QVERIFY(!ws.transmitEditorPlace.window.kept());

        // Opened again: where it was, with its map beside it.
        Editor again(project, FrameTableKind::Receive);
        QCOMPARE(again.place(), moved);
        QVERIFY(again.editor->mapWindow()->isVisible());
        // Closing the map on its own, before the editor, must clear mapOpen at the next cancel,
        // while the window place remains.
        again.editor->mapWindow()->close();
        again.cancel();
        QVERIFY(!ws.receiveEditorPlace.mapOpen);
    }
    Editor transmit(project, FrameTableKind::Transmit);
    QVERIFY(!transmit.editor->mapWindow()->isVisible());
    transmit.cancel();
    // The transmit editor was not moved, yet closing it is enough to have its place kept.
    QVERIFY(ws.transmitEditorPlace.window.kept());

    // The places reach the settings document.
    const std::string settings = settingsDocumentText(ws);
    // 60,70 is the position set by move() above; the second receive editor closed at the same
    // spot, so it still holds.
    QVERIFY2(settings.find("<receive_editor>60,70,") != std::string::npos, settings.c_str());
    QVERIFY(settings.find("<receive_map>0</receive_map>") != std::string::npos);
}

QTEST_MAIN(TestRuleEditorPlaces)
#include "tst_rule_editor_places.moc"
