// The rule editors while editing: live validation (tint, tool tips, row
// headers, the count and the jump to the next problem), the DeviceNet I/O map
// window, and undo and redo of every edit.

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "rule_editors/tst_rule_editors_fixture.h"
#include "ui/rule_editors/frame_map_model.h"
#include "ui/rule_editors/frame_map_window.h"
#include "ui/rule_editors/receive_rules_editor.h"
#include "ui/rule_editors/rule_grid_actions.h"
#include "ui/rule_editors/transmit_rules_editor.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/screen_fit.h"

using namespace raduvaviri;
using raduvaviri::testing::EditorProject;
using raduvaviri::testing::filledTable;
using raduvaviri::testing::makeEditor;
using raduvaviri::testing::ShownEditor;

namespace {

// Four valid rules (positions 8r + k, all different) with three problems:
// row 2 uses row 1's CobID, row 3's Byte1 takes row 1's position 9 (a
// conflict for receive only), row 4's Byte2 is beyond the MAX_Byte of 455.
FrameTable problemTable(FrameTableKind kind) {
    // Row r gets CobID r and its Byte k position 8r + k, so row 1 holds 9 to 16 and row 4 holds 33
    // to 40. The three overwrites below leave positions 25 and 34 free. Many expected values in
    // the tests are worked out from these numbers, so a change here has to be carried through to
    // them.
    FrameTable table = filledTable(kind, 4);
    table.row(2)[RuleField::CobID] = "1";
    table.row(3)[byteField(kind, 1)] = "9";
    table.row(4)[byteField(kind, 2)] = "455";
    return table;
}

// Adds the kind and short accessors to the shown editor. Rows are counted from 1 here, as in the
// editor's messages, while the model and its headers count from 0. A field number is also the
// grid's column number.
struct OpenEditor : ShownEditor {
    FrameTableKind kind;

    // The kind must be the one the table was made for. Nothing checks this, and byte() would then
    // look up the columns of the other kind.
    OpenEditor(FrameTableKind k, const FrameTable& table) : ShownEditor(table), kind(k) {}
    FrameTableModel& model() const { return editor->model(); }
    QVariant cellData(int row, int field, int role) const { return model().data(index(row, field), role); }
    // A cell without a background brush yields the colour of a default QBrush, which is black, and
    // not an invalid colour. Whether a brush exists at all has to be tested on the QVariant.
    QColor tint(int row, int field) const { return cellData(row, field, Qt::BackgroundRole).value<QBrush>().color(); }
    // Turns the row back to counting from 1, so the result compares directly with {row, field}.
    // Without a current cell it is {0, -1}.
    QPair<int, int> current() const {
        return {grid()->currentIndex().row() + 1, grid()->currentIndex().column()};
    }
    int byte(int k) const { return byteField(kind, k); }
};

}  // namespace

// The class has no data members. Each test builds its own project and editor on the stack, so no
// table or undo stack passes from one test to the next.
class TestRuleEditorsLive : public QObject {
    Q_OBJECT
private slots:
    // Shared by the tests that run once for each kind. Qt Test doesn't run slots ending in _data
    // as tests, so this one needs no test called kinds; the other _data slots call it.
    void kinds_data() {
        QTest::addColumn<FrameTableKind>("kind");
        QTest::newRow("receive") << FrameTableKind::Receive;
        QTest::newRow("transmit") << FrameTableKind::Transmit;
    }

    void failingCellsAreTintedWithTheirMessage_data() { kinds_data(); }
    void failingCellsAreTintedWithTheirMessage() {
        QFETCH(FrameTableKind, kind);
        OpenEditor e(kind, problemTable(kind));
        const bool receive = kind == FrameTableKind::Receive;

        // The error: the same message as OK gives, on the cell.
        QCOMPARE(e.tint(4, e.byte(2)), FrameTableModel::errorColour());
        // The upper bound is MAX_Byte - 1: with 455 positions the last one is 454, so the 455
        // typed into row 4 is the smallest value that fails.
        QCOMPARE(e.cellData(4, e.byte(2), Qt::ToolTipRole).toString(),
                 QStringLiteral("Error row 4!! Byte2 must be between 0 and 454 or None"));
        // The warnings: the CobID twice, and for receive the position written twice.
        QCOMPARE(e.tint(1, RuleField::CobID), FrameTableModel::warningColour());
        QCOMPARE(e.tint(2, RuleField::CobID), FrameTableModel::warningColour());
        QCOMPARE(e.cellData(2, RuleField::CobID, Qt::ToolTipRole).toString(),
                 QStringLiteral("Warning row 2!! The same CobID and identifier length as row 1: only one of the two "
                                "rules takes effect"));
        // Comparing the test for the warning colour with the flag covers both kinds in one line:
        // for receive the cell must be tinted, for transmit it must not be. Two transmit rules may
        // use the same position without a warning.
        QCOMPARE(e.tint(3, e.byte(1)) == FrameTableModel::warningColour(), receive);
        QCOMPARE(e.tint(1, e.byte(1)) == FrameTableModel::warningColour(), receive);
        // A good cell keeps its column's colour and has no tool tip.
        QCOMPARE(e.tint(3, RuleField::CobID), FrameTableModel::columnColour(kind, RuleField::CobID));
        QVERIFY(!e.cellData(3, RuleField::CobID, Qt::ToolTipRole).isValid());

        // The row numbers tell the failing rows, with every message of the row.
        const auto header = [&](int r, int role) { return e.model().headerData(r - 1, Qt::Vertical, role); };
        QCOMPARE(header(4, Qt::BackgroundRole).value<QBrush>().color(), FrameTableModel::errorColour());
        QCOMPARE(header(2, Qt::BackgroundRole).value<QBrush>().color(), FrameTableModel::warningColour());
        QVERIFY(!header(5, Qt::BackgroundRole).isValid());
        QVERIFY(header(4, Qt::ToolTipRole).toString().contains(QStringLiteral("Byte2 must be between")));

        // The count in the title area, and OK still stops at the check's first failure.
        QCOMPARE(e.editor->L_Problems->text(),
                 receive ? QStringLiteral("Errors: 1  Warnings: 4") : QStringLiteral("Errors: 1  Warnings: 2"));
        QVERIFY(e.editor->L_Problems->isVisible());
        QCOMPARE(e.editor->L_Problems->parentWidget(), e.editor->P_Title);

        // An edit is judged at once: mending the byte clears its tint and the count.
        QVERIFY(e.model().setData(e.index(4, e.byte(2)), QStringLiteral("None")));
        QCOMPARE(e.tint(4, e.byte(2)), FrameTableModel::columnColour(kind, e.byte(2)));
        QVERIFY(!e.cellData(4, e.byte(2), Qt::ToolTipRole).isValid());
        QVERIFY(e.editor->L_Problems->text().startsWith(QStringLiteral("Errors: 0")));
        // ... and breaking one tints it.
        QVERIFY(e.model().setData(e.index(3, RuleField::Dimension), QStringLiteral("9")));
        QCOMPARE(e.tint(3, RuleField::Dimension), FrameTableModel::errorColour());
        QCOMPARE(e.cellData(3, RuleField::Dimension, Qt::ToolTipRole).toString(),
                 QStringLiteral("Error row 3!! Dimension must be between 1 and 8"));
    }

    // Two reasons for not judging a cell: its rule is disabled, or its row lies at or after the
    // first empty CobID, where the saved list ends. The second kind of row is marked in the row
    // header instead.
    void disabledRulesAndRowsLeftOutAreNotJudged() {
        OpenEditor e(FrameTableKind::Receive, problemTable(FrameTableKind::Receive));
        // Rows past the first empty CobID are never saved, so they are typed in here.
        const auto type = [&](int row, int field, const QString& text) {
            QVERIFY(e.model().setData(e.index(row, field), text));
        };
        type(4, RuleField::Enable, QStringLiteral("N"));  // its bad byte is exempt
        // Row 5 gets a Dimension but no CobID, which makes it the end of the list. Having some
        // content is what earns it the "Not saved" mark; the empty row 7 gets none.
        type(5, RuleField::Dimension, QStringLiteral("3"));
        type(6, RuleField::CobID, QStringLiteral("77"));
        type(6, RuleField::Dimension, QStringLiteral("x"));  // after the empty CobID of row 5: not checked
        QVERIFY(!e.cellData(4, e.byte(2), Qt::ToolTipRole).isValid());
        QVERIFY(!e.cellData(6, RuleField::Dimension, Qt::ToolTipRole).isValid());
        for (int r : {5, 6}) {
            QCOMPARE(e.model().headerData(r - 1, Qt::Vertical, Qt::ToolTipRole).toString(),
                     QStringLiteral("Not saved: the list of rules ends at the empty CobID of row 5"));
            QCOMPARE(e.model().headerData(r - 1, Qt::Vertical, Qt::BackgroundRole).value<QBrush>().color(),
                     FrameTableModel::notSavedColour());
        }
        QVERIFY(!e.model().headerData(6, Qt::Vertical, Qt::ToolTipRole).isValid());  // row 7 holds nothing
        // Giving row 5 its CobID brings both rows into the list.
        QVERIFY(e.model().setData(e.index(5, RuleField::CobID), QStringLiteral("5")));
        // Row 5 may now have a tool tip for some other reason, so just the "Not saved" text is
        // ruled out.
        QVERIFY(!e.model().headerData(4, Qt::Vertical, Qt::ToolTipRole).toString().startsWith(QStringLiteral("Not")));
        // The "x" typed into row 6 earlier was ignored while the row was outside the list. It
        // becomes an error without being edited again, so a change in one row must lead to a new
        // judgement of the rows after it.
        QCOMPARE(e.tint(6, RuleField::Dimension), FrameTableModel::errorColour());
    }

    void nextProblemGoesOnInReadingOrderAndWraps_data() { kinds_data(); }
    void nextProblemGoesOnInReadingOrderAndWraps() {
        QFETCH(FrameTableKind, kind);
        OpenEditor e(kind, problemTable(kind));
        // Key presses reach the F8 shortcut only when the window is active, so wait for that
        // before sending keys.
        QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
        // The order is by row, then by column within the row. Receive visits rows 1, 1, 2, 3 and 4
        // and then row 1 again; transmit lacks the two Byte1 stops and visits 1, 2 and 4 before it
        // wraps. The repeated first entry is the check of the wrap.
        QList<QPair<int, int>> expected{{1, RuleField::CobID}};
        if (kind == FrameTableKind::Receive) expected << QPair<int, int>{1, e.byte(1)};
        expected << QPair<int, int>{2, RuleField::CobID};
        if (kind == FrameTableKind::Receive) expected << QPair<int, int>{3, e.byte(1)};
        expected << QPair<int, int>{4, e.byte(2)} << QPair<int, int>{1, RuleField::CobID};
        // Start on a cell without a problem, ahead of the first one in row 1, so that the first
        // jump must land on that row's CobID.
        e.setCurrent(1, RuleField::Enable);
        for (int i = 0; i < expected.size(); ++i) {
            // F8 and the title area's button take turns.
            if (i % 2 == 0) {
                QTest::keyClick(e.grid(), Qt::Key_F8);
            } else {
                QTest::mouseClick(e.editor->Btn_NextProblem, Qt::LeftButton);
            }
            QCOMPARE(e.current(), expected[i]);
        }
        QVERIFY(e.editor->Btn_NextProblem->isEnabled());
        QCOMPARE(e.editor->Btn_NextProblem->parentWidget(), e.editor->P_Title);

        // Without problems the jump stays put and the button is disabled.
        OpenEditor clean(kind, filledTable(kind, 3));
        clean.setCurrent(2, RuleField::Dimension);
        // The return value tells whether there was a problem to go to. The current cell is
        // compared afterwards because a failed jump must not move it.
        QVERIFY(!clean.editor->goToNextProblem());
        QCOMPARE(clean.current(), (QPair<int, int>{2, RuleField::Dimension}));
        QVERIFY(!clean.editor->Btn_NextProblem->isEnabled());
        QCOMPARE(clean.editor->L_Problems->text(), QStringLiteral("Errors: 0  Warnings: 0"));
    }

    void liveControlsKeepTheEditorsLayout_data() {
        QTest::addColumn<FrameTableKind>("kind");
        QTest::addColumn<int>("width");
        QTest::newRow("receive") << FrameTableKind::Receive << 1060;
        QTest::newRow("transmit") << FrameTableKind::Transmit << 1100;
    }
    void liveControlsKeepTheEditorsLayout() {
        QFETCH(FrameTableKind, kind);
        QFETCH(int, width);
        OpenEditor e(kind, problemTable(kind));
        QVERIFY(QTest::qWaitForWindowExposed(e.editor.get()));
        // The map is opened first, so the sizes below also prove that showing it doesn't resize
        // the editor.
        e.editor->showMap();
        QCOMPARE(e.editor->size(), QSize(width, 337));
        // The grid fills what is left between the upper 69 pixels and the lower 40: 337 - 69 - 40
        // = 228 pixels high, over the full width.
        QCOMPARE(e.grid()->geometry(), QRect(0, 69, width, 337 - 69 - 40));
        // The count and the button sit in the title area, clear of the description below them.
        const QRect count = e.editor->L_Problems->geometry();
        const QRect button = e.editor->Btn_NextProblem->geometry();
        QVERIFY(e.editor->P_Title->rect().contains(count));
        QVERIFY(e.editor->P_Title->rect().contains(button));
        QVERIFY(!count.intersects(button));
        QVERIFY(count.bottom() < e.editor->L_SW_Desc->geometry().top());
        QVERIFY(!count.intersects(e.editor->L_SW_Code->geometry()));
    }

    void mapShowsTheAreaBesideTheEditor_data() { kinds_data(); }
    void mapShowsTheAreaBesideTheEditor() {
        QFETCH(FrameTableKind, kind);
        OpenEditor e(kind, problemTable(kind));
        QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
        // The map window object can be fetched before it is first shown; it is merely hidden until
        // F9.
        QVERIFY(!e.editor->mapWindow()->isVisible());
        QVERIFY(e.editor->gridMenu()->actions().contains(e.editor->mapAction()));
        QTest::keyClick(e.grid(), Qt::Key_F9);
        FrameMapWindow* map = e.editor->mapWindow();
        QVERIFY(map->isVisible());
        // The keyboard stays with the grid.
        QVERIFY(QApplication::activeWindow() == e.editor.get());
        QVERIFY(QTest::qWaitForWindowExposed(map));
        QCOMPARE(map->windowTitle(), kind == FrameTableKind::Receive
                                         ? QStringLiteral("DeviceNet I/O map of the receive rules (Net_Out)")
                                         : QStringLiteral("DeviceNet I/O map of the transmit rules (Net_In)"));

        // Beside the editor, inside the screen, the editor's size unchanged.
        const QRect area = availableArea(e.editor.get());
        // The long message prints the map's frame as x,y and width x height, since a failure here
        // depends on the screen the test runs on.
        QVERIFY2(area.contains(map->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(map->frameGeometry().x()).arg(map->frameGeometry().y()).arg(map->frameGeometry().width()).arg(map->frameGeometry().height())));
        QVERIFY(area.contains(e.editor->frameGeometry()));
        QVERIFY(!map->frameGeometry().intersects(e.editor->frameGeometry()));
        QCOMPARE(e.editor->size(), QSize(kind == FrameTableKind::Receive ? 1060 : 1100, 337));

        // 455 positions, eight to a row; rows 1 to 4 use 8r + 1 to 8r + 8.
        FrameMapModel& m = map->model();
        // 455 positions at eight to a row need 57 rows: 56 full ones for 0 to 447 and a last one
        // with seven cells, 448 to 454. The eighth cell of that row stands for no position, so it
        // gives -1 and can't be selected.
        QCOMPARE(m.rowCount(), 57);
        QCOMPARE(m.position(m.index(56, 6)), 454);
        QCOMPARE(m.position(m.index(56, 7)), -1);
        QCOMPARE(m.flags(m.index(56, 7)), Qt::NoItemFlags);
        // A cell's text is its position and, below it, row/byte of the first rule that uses it.
        // "+1" counts the further rules on the same position, as at 9, where the tool tip lists
        // them in full.
        QCOMPARE(m.data(m.indexOf(10)).toString(), QStringLiteral("10\n1/2"));
        QCOMPARE(m.data(m.indexOf(0)).toString(), QStringLiteral("0"));
        QVERIFY(!m.data(m.indexOf(0), Qt::BackgroundRole).isValid());  // free: plain
        QCOMPARE(m.data(m.indexOf(0), Qt::ToolTipRole).toString(), QStringLiteral("Position 0: free"));
        const bool receive = kind == FrameTableKind::Receive;
        QCOMPARE(m.data(m.indexOf(9)).toString(), QStringLiteral("9\n1/1 +1"));
        QCOMPARE(m.data(m.indexOf(9), Qt::ToolTipRole).toString(), QStringLiteral("Position 9\nrow 1 Byte1\nrow 3 Byte1"));
        // Both kinds list the two rules at position 9, but the warning colour and the conflict
        // count apply to receive alone.
        QCOMPARE(m.data(m.indexOf(9), Qt::BackgroundRole).value<QBrush>().color() == FrameTableModel::warningColour(),
                 receive);
        // Four rules with eight bytes make 32. One is lost because rows 1 and 3 share position 9,
        // another because 455 lies outside the map: 30 used, and 455 - 30 = 425 free.
        QCOMPARE(map->summary()->text(), receive ? QStringLiteral("Used: 30  Free: 425  Conflicts: 1")
                                                 : QStringLiteral("Used: 30  Free: 425  Conflicts: 0"));

        // Selecting a rule highlights its bytes.
        e.setCurrent(2, mnemonicField(kind));
        QCOMPARE(m.highlightedRow(), 2);
        // Position 17 is Byte1 of the selected row 2 (8 * 2 + 1). Position 10 belongs to row 1 and
        // keeps the ordinary colour for used bytes.
        QCOMPARE(m.data(m.indexOf(17), Qt::BackgroundRole).value<QBrush>().color(), FrameMapModel::highlightColour());
        QCOMPARE(m.data(m.indexOf(10), Qt::BackgroundRole).value<QBrush>().color(), FrameMapModel::usedColour());

        // Clicking a byte selects the rule's byte cell; clicking a shared byte again goes on to the next rule.
        const auto click = [&](int position) {
            const QRect cell = map->view()->visualRect(m.indexOf(position));
            QTest::mouseClick(map->view()->viewport(), Qt::LeftButton, {}, cell.center());
        };
        map->view()->scrollTo(m.indexOf(33));
        click(33);
        QCOMPARE(e.current(), (QPair<int, int>{4, e.byte(1)}));
        map->view()->scrollTo(m.indexOf(9));
        click(9);
        QCOMPARE(e.current(), (QPair<int, int>{1, e.byte(1)}));
        // The second click finds row 1's Byte1 already current and moves on to the next user of
        // the position, row 3.
        click(9);
        QCOMPARE(e.current(), (QPair<int, int>{3, e.byte(1)}));
        click(0);  // a free byte selects nothing
        QCOMPARE(e.current(), (QPair<int, int>{3, e.byte(1)}));

        // The map follows edits.
        QVERIFY(e.model().setData(e.index(3, e.byte(1)), QStringLiteral("0")));
        QCOMPARE(m.data(m.indexOf(0)).toString(), QStringLiteral("0\n3/1"));
        QCOMPARE(m.data(m.indexOf(9)).toString(), QStringLiteral("9\n1/1"));
        QVERIFY(map->summary()->text().endsWith(QStringLiteral("Conflicts: 0")));

        // Closing the editor closes its map.
        e.editor->reject();
        QVERIFY(!map->isVisible());
    }

    // The map draws its rows once and keeps the pictures; after every kind of
    // change it must show what drawing it anew shows, and the change must show.
    void mapPicturesFollowTheTable_data() { kinds_data(); }
    void mapPicturesFollowTheTable() {
        QFETCH(FrameTableKind, kind);
        OpenEditor e(kind, problemTable(kind));
        QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
        e.editor->showMap();
        FrameMapWindow* map = e.editor->mapWindow();
        QVERIFY(QTest::qWaitForWindowExposed(map));
        QTableView* view = map->view();
        FrameMapModel& m = map->model();
        const auto shot = [&] { return view->viewport()->grab().toImage(); };
        // Throws the kept pictures away before grabbing, so this image can't contain an outdated
        // row. It is the reference the ordinary grab is compared with.
        const auto drawnAnew = [&] {
            FrameMapWindow::forgetPictures();
            return shot();
        };
        // A cell's colour, away from its texts and grid lines.
        const auto colourAt = [&](const QImage& image, int position) {
            const QRect cell = view->visualRect(m.indexOf(position));
            return QColor(image.pixel(cell.left() + 2, cell.top() + 2));
        };
        // Each cell in the colour the model gives it (free ones in the base colour).
        const auto showsTheModelsColours = [&](const QImage& image) {
            for (const int p : {0, 9, 10, 17, 25, 33, 41}) {
                const QVariant brush = m.data(m.indexOf(p), Qt::BackgroundRole);
                const QColor expected = brush.isValid() ? brush.value<QBrush>().color() : view->palette().color(QPalette::Base);
                if (colourAt(image, p) != expected) return false;
            }
            return true;
        };
        const QImage start = shot();
        QCOMPARE(start, drawnAnew());
        QVERIFY(showsTheModelsColours(start));
        QCOMPARE(colourAt(start, 0), view->palette().color(QPalette::Base));
        if (kind == FrameTableKind::Receive) QCOMPARE(colourAt(start, 9), FrameTableModel::warningColour());

        // The changes run in this order on the same editor and build on each other: the undo takes
        // back the move just before it. Inserting a change between those two would make the undo
        // revert something else.
        const std::vector<std::pair<const char*, std::function<void()>>> changes{
            {"a rule selected", [&] { e.setCurrent(2, mnemonicField(kind)); }},
            {"a byte moved to a free position", [&] { QVERIFY(e.model().setData(e.index(3, e.byte(1)), "0")); }},
            {"the move undone", [&] { e.editor->undoStack().undo(); }},
            {"a second rule on a byte", [&] { QVERIFY(e.model().setData(e.index(4, e.byte(1)), "10")); }},
            {"a rule disabled", [&] {
                 QVERIFY(e.model().setData(e.index(1, RuleField::Enable), int(Qt::Unchecked), Qt::CheckStateRole));
             }},
        };
        for (const auto& [name, change] : changes) {
            // This grab also fills the kept pictures again after the previous round, so the change
            // has something outdated to replace.
            const QImage before = shot();
            change();
            // Must be taken before drawnAnew(), which forgets the pictures; afterwards an outdated
            // one could no longer be noticed.
            const QImage after = shot();
            // Without this check a change that has no visible effect would pass the two
            // comparisons below.
            QVERIFY2(after != before, name);
            QVERIFY2(showsTheModelsColours(after), name);
            QVERIFY2(after == drawnAnew(), name);
        }
    }

    void mapModelPassesTheModelTester() {
        EditorProject project;
        project.writeParGen(1, 20);
        project.writeTable(problemTable(FrameTableKind::Receive));
        TFReceiveCAN editor(project.ctx);
        QVERIFY(editor.FormShow());
        FrameMapModel model(editor.model());
        // The tester listens to the model's signals and checks its consistency at each of them,
        // reporting through Qt Test. The edits below therefore need no checks of their own:
        // carrying them out is the test. It is declared after the model, so it is destroyed first.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 3);  // 20 positions
        model.setHighlightedRow(1);
        QVERIFY(editor.model().setData(editor.model().index(0, byteField(FrameTableKind::Receive, 1)), QStringLiteral("3")));
        Grid_Insert_Row(1, editor.model());
        editor.undoStack().undo();
        // A new MAX_Byte changes the number of rows.
        project.writeParGen(1, 100);
        QVERIFY(editor.FormShow());
        // 100 positions need 13 rows, twelve full ones for 0 to 95 and one for 96 to 99. The same
        // map model must follow when the editor is opened again, also down to the empty map with
        // MAX_Byte 0.
        QCOMPARE(model.rowCount(), 13);
        project.writeParGen(1, 0);
        QVERIFY(editor.FormShow());
        QCOMPARE(model.rowCount(), 0);
    }

    void eachEditIsOneUndoStep_data() {
        QTest::addColumn<FrameTableKind>("kind");
        QTest::addColumn<QString>("operation");
        // Each operation is run for both kinds. The names are matched as text in the test, and one
        // that isn't listed there would end up in its last branch, the paste.
        for (const char* op : {"text", "check box", "list", "delete", "insert", "insert at 512", "paste"}) {
            QTest::addRow("receive %s", op) << FrameTableKind::Receive << QString::fromLatin1(op);
            QTest::addRow("transmit %s", op) << FrameTableKind::Transmit << QString::fromLatin1(op);
        }
    }
    void eachEditIsOneUndoStep() {
        QFETCH(FrameTableKind, kind);
        QFETCH(QString, operation);
        // The whole table is filled, so comparing the tables before and after undo covers real
        // content in all rows.
        OpenEditor e(kind, filledTable(kind, Frame_Table_Rows));
        QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
        QCOMPARE(e.editor->undoStack().count(), 0);
        // A copy, not a reference, so it keeps the state from before the edit.
        const FrameTable before = e.editor->table();

        e.setCurrent(3, RuleField::CobID);
        if (operation == "text") {
            QVERIFY(e.model().setData(e.index(3, RuleField::CobID), QStringLiteral("0x7FF")));
        } else if (operation == "check box") {
            QVERIFY(e.model().setData(e.index(3, RuleField::Enable), int(Qt::Unchecked), Qt::CheckStateRole));
        } else if (operation == "list") {
            QVERIFY(e.model().setData(e.index(3, e.byte(8)), QStringLiteral("None")));
        } else if (operation == "delete") {
            // Deleting asks for confirmation, so the answer has to be queued before the click.
            // Pasting below works the same way.
            e.project.ui.answers.push_back(true);
            e.editor->Btn_DelRowClick();
        } else if (operation == "insert") {
            e.editor->Btn_InsRowClick();
        } else if (operation == "insert at 512") {
            e.setCurrent(512, RuleField::CobID);
            e.editor->Btn_InsRowClick();
        } else {
            e.setCurrent(7, RuleField::CobID);
            // Copying must not count as a step: the paste branch, too, ends with exactly one step
            // on the stack.
            e.editor->Btn_CopyRowClick();
            e.setCurrent(3, RuleField::CobID);
            e.project.ui.answers.push_back(true);
            e.editor->Btn_PasteRowClick();
        }
        const FrameTable after = e.editor->table();
        // Guards the undo checks: if the operation had changed nothing, before and after would be
        // equal and the comparisons below would prove nothing.
        QVERIFY(!(after == before));
        QCOMPARE(e.editor->undoStack().count(), 1);

        // Ctrl+Z undoes the step, Ctrl+Y redoes it, and so do the platform's keys.
        QTest::keyClick(e.grid(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(e.editor->table() == before);
        QTest::keyClick(e.grid(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(e.editor->table() == after);
        QTest::keySequence(e.grid(), QKeySequence(QKeySequence::Undo));
        QVERIFY(e.editor->table() == before);
        QTest::keySequence(e.grid(), QKeySequence(QKeySequence::Redo));
        QVERIFY(e.editor->table() == after);
        // The analysis follows undo and redo as it follows edits.
        e.editor->undoStack().undo();
        // After this undo the table equals before, so an analysis made from scratch of that copy
        // gives the expected number of findings.
        QCOMPARE(e.editor->model().analysis().findings().size(),
                 FrameAnalysis(before, e.project.ctx.texts).findings().size());
    }

    // An undo step that changes nothing would make Ctrl+Z appear dead, so refused or empty
    // operations must leave the stack as it was.
    void refusedOperationsAreNoSteps() {
        OpenEditor e(FrameTableKind::Receive, filledTable(FrameTableKind::Receive, 8));
        e.setCurrent(3, RuleField::CobID);
        e.project.ui.answers.push_back(false);
        e.editor->Btn_DelRowClick();  // answered No
        e.editor->Btn_PasteRowClick();  // nothing copied
        // Row 3 already holds CobID 3. setData still reports success for the unchanged text, but
        // puts no step on the stack.
        QVERIFY(e.model().setData(e.index(3, RuleField::CobID), QStringLiteral("3")));  // the same text
        QCOMPARE(e.editor->undoStack().count(), 0);
    }

    void undoStartsAfreshAtEveryOpeningAndCancelDiscards() {
        OpenEditor e(FrameTableKind::Transmit, filledTable(FrameTableKind::Transmit, 4));
        // The file as it is before any edit; after the cancel it must still have the same content.
        const std::string saved = testing::readFile(e.project.framePath(FrameTableKind::Transmit));
        QVERIFY(e.model().setData(e.index(2, RuleField::CobID), QStringLiteral("99")));
        e.editor->Btn_InsRowClick();
        QCOMPARE(e.editor->undoStack().count(), 2);
        e.project.ui.answers.push_back(true);  // exit without saving
        QTest::mouseClick(e.editor->Btn_Cancel, Qt::LeftButton);
        // One question for the whole cancel, although two edits are pending.
        QCOMPARE(e.project.ui.questions.size(), std::size_t(1));
        QVERIFY(!e.editor->isVisible());
        QCOMPARE(e.editor->result(), int(QDialog::Rejected));
        QCOMPARE(testing::readFile(e.project.framePath(FrameTableKind::Transmit)), saved);

        // The same editor object is opened again. The table must come from the file, with CobID 2
        // back in row 2 in place of the 99, and the old steps must be gone, as undoing them would
        // apply to a table they no longer fit.
        QVERIFY(e.editor->FormShow());
        QCOMPARE(e.editor->undoStack().count(), 0);
        QVERIFY(!e.editor->undoAction()->isEnabled());
        QCOMPARE(e.editor->table().row(2)[RuleField::CobID], std::string("2"));
    }

    void actionsHaveTheirKeys() {
        OpenEditor e(FrameTableKind::Receive, filledTable(FrameTableKind::Receive, 1));
        // The platform's own key for undo or redo may be the same as the fixed one or a different
        // one (redo is Ctrl+Shift+Z on some systems). Checking that the list contains each of them
        // holds in both cases.
        QVERIFY(e.editor->undoAction()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
        QVERIFY(e.editor->undoAction()->shortcuts().contains(QKeySequence(QKeySequence::Undo)));
        QVERIFY(e.editor->redoAction()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
        QVERIFY(e.editor->redoAction()->shortcuts().contains(QKeySequence(QKeySequence::Redo)));
        QCOMPARE(e.editor->nextProblemAction()->shortcut(), QKeySequence(Qt::Key_F8));
        QCOMPARE(e.editor->mapAction()->shortcut(), QKeySequence(Qt::Key_F9));
        QCOMPARE(e.editor->mapAction()->text(), QStringLiteral("DeviceNet I/O map"));
    }
};

// Provides main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file; without it the class's
// meta-object code would be missing at link time.
QTEST_MAIN(TestRuleEditorsLive)
#include "tst_rule_editors_live.moc"
