// The grid's clipboard keys: Ctrl+C copies the selected cells as
// tab-separated text, Ctrl+V pastes such text (a spreadsheet's too) from the
// current cell, Delete clears and Ctrl+X cuts, each change one undo step.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTableView>
#include <QUndoStack>

#include <memory>

#include "model/frame_table_rows.h"
#include "rule_editors/tst_rule_editors_fixture.h"
#include "ui/widgets/flat_button.h"

using namespace raduvaviri;
using raduvaviri::testing::EditorProject;
using raduvaviri::testing::cell;
using raduvaviri::testing::filledTable;
using raduvaviri::testing::makeEditor;
using raduvaviri::testing::ShownEditor;

namespace {

// A cell: grid row and field.
struct At {
    // Counted from 1, as the grid shows it; the fixture's index() subtracts one to reach the
    // model's row, so 1 becomes model row 0.
    int row;
    // Doubles as the model column, because index() passes it on unchanged.
    int field;
};

// Opens an editor on a filled table and drives its grid by mouse and keyboard, so the tests go
// through the same events as a user. It also keeps the table as it was loaded, the reference for
// "nothing changed" and for undo.
struct ClipboardEditor : ShownEditor {
    FrameTable loaded;

    // The base class is built first, so `shown` and `editor` are already set when `loaded` is
    // initialised. The copy is taken from the editor after it has read the documents, not from
    // filledTable(), and falls back to a new table of the same kind when the editor did not open.
    ClipboardEditor(FrameTableKind kind, int hardwareType, int rules = 6)
        : ShownEditor(filledTable(kind, rules), hardwareType), loaded(shown ? editor->table() : FrameTable(kind)) {}
    using ShownEditor::index;
    // Declaring an index() here would hide the base's two-argument overload, which this one calls;
    // the using declaration above keeps it visible.
    QModelIndex index(At at) const { return index(at.row, at.field); }
    // Where a click selects the cell: beside the box of a check box, which a click would toggle.
    QPoint spot(At at) const {
        // visualRect() is in viewport coordinates, which is why select() clicks on the viewport
        // and not on the grid itself.
        const QRect rect = grid()->visualRect(index(at));
        if (isCheckBoxField(editor->kind(), at.field)) return {rect.left() + 2, rect.center().y()};
        return rect.center();
    }
    // A click on one cell, a shift click on another: the range between them.
    void select(At from, At to) const {
        // The scroll has to come before spot() is worked out: a cell outside the viewport has no
        // point a click could hit, and scrolling moves the rectangles of the other cells.
        grid()->scrollTo(index(from));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, spot(from));
        grid()->scrollTo(index(to));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier, spot(to));
    }
    // Hides the base's setCurrent(int, int) and does one thing more: it gives the grid the
    // keyboard focus. Making a cell current does not do that by itself.
    void setCurrent(At at) const {
        grid()->setCurrentIndex(index(at));
        grid()->setFocus();
    }
    // Sends the platform's own binding for the key, so the tests do not spell out Ctrl+C, Ctrl+V
    // or Ctrl+X.
    void key(QKeySequence::StandardKey standard) const { QTest::keySequence(grid(), QKeySequence(standard)); }
    QString text(At at) const { return cell(*editor, at.row, at.field); }
};

QString clipboardText() { return QGuiApplication::clipboard()->text(); }

const auto R = FrameTableKind::Receive;
const auto T = FrameTableKind::Transmit;

}  // namespace

// Each test opens its own project and editor, so the undo stack and the recorded messages start
// fresh and can be compared with exact counts. The clipboard is the one thing the tests share.
class TestRuleEditorsClipboard : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so text left on the
    // application-wide clipboard by one case cannot make the next one pass.
    void init() { QGuiApplication::clipboard()->clear(); }

    void copyGivesTheShownCellsAsTabSeparatedText_data();
    void copyGivesTheShownCellsAsTabSeparatedText();
    void pasteFillsFromTheCurrentCellAsOneStep_data();
    void pasteFillsFromTheCurrentCellAsOneStep();
    void pasteThatDoesNotFitIsRefused_data();
    void pasteThatDoesNotFitIsRefused();
    void copiedCellsPasteBackTheSame();
    void deleteAndCutClearTheSelectionAsOneStep();
    void keysInAnOpenCellEditorStayThere();
    void rowCopyAndPasteKeepTheirOwnBuffer();
};

// The expected texts follow from filledTable(): CobID is the row number, Dimension is 8, Delete is
// Y in odd rows and N in even ones, and Byte8 is (8 * row + 8) % 455.
void TestRuleEditorsClipboard::copyGivesTheShownCellsAsTabSeparatedText_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<int>("hardwareType");
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("fromField");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toField");
    QTest::addColumn<QString>("text");
    // Even a single cell ends with a line feed, so one row gives one complete line.
    QTest::newRow("one cell") << R << 1 << 2 << int(RuleField::CobID) << 2 << int(RuleField::CobID) << "2\n";
    // Type lies inside this range but is hidden with hardware type 0, so each line has four
    // columns: Enable, CobID, Dimension and Delete.
    QTest::newRow("check boxes as Y and N") << R << 0 << 1 << int(RuleField::Enable) << 2 << int(ReceiveField::Delete)
                                            << "Y\t1\t8\tY\nY\t2\t8\tN\n";
    // Type is hidden with hardware type 0 and is left out.
    QTest::newRow("hidden Type left out") << T << 0 << 3 << int(RuleField::CobID) << 3 << int(RuleField::Dimension)
                                          << "3\t8\n";
    // The range runs from row 4 back to row 3 and from right to left, yet the text comes in grid
    // order: row 3 first with 3 * 8 + 8 = 32, then row 4 with 40, and Byte8 before Mnemonic.
    QTest::newRow("from the last column leftwards") << T << 1 << 4 << int(TransmitField::Mnemonic) << 3
                                                    << int(TransmitField::Byte8) << "32\trule 3\n40\trule 4\n";
}

void TestRuleEditorsClipboard::copyGivesTheShownCellsAsTabSeparatedText() {
    QFETCH(FrameTableKind, kind);
    QFETCH(int, hardwareType);
    QFETCH(int, fromRow);
    QFETCH(int, fromField);
    QFETCH(int, toRow);
    QFETCH(int, toField);
    QFETCH(QString, text);
    ClipboardEditor e(kind, hardwareType);
    // The window must be active before the clicks and keys, since setFocus() only gives a widget
    // the keyboard focus while its window is the active one.
    QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
    e.select({fromRow, fromField}, {toRow, toField});
    e.key(QKeySequence::Copy);
    QCOMPARE(clipboardText(), text);
    // Copying must leave no trace in the table or on the undo stack. This also shows that the
    // selecting clicks toggled no check box, as the range may start or end on one.
    QVERIFY(e.editor->table() == e.loaded);
    QCOMPARE(e.editor->undoStack().count(), 0);
}

// `fields` names the visible columns the paste should reach, and `expected` holds their texts row
// after row, so its size must be a multiple of the number of fields.
void TestRuleEditorsClipboard::pasteFillsFromTheCurrentCellAsOneStep_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<int>("hardwareType");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QList<int>>("fields");  // the fields that take the columns, in order
    QTest::addColumn<QStringList>("expected");  // row by row, the texts of those fields
    QTest::newRow("one value") << R << 1 << 3 << int(RuleField::CobID) << "0x1FF" << QList<int>{RuleField::CobID}
                               << QStringList{"0x1FF"};
    // The line end after the last row must not count as a third, empty row: two lines of three
    // cells give six expected texts.
    QTest::newRow("spreadsheet rows, CR LF and a last line end")
        << R << 1 << 2 << int(RuleField::CobID) << "0x10\t2.0B (29 bits)\t4\r\n0x11\t2.0A (11 bits)\t2\r\n"
        << QList<int>{RuleField::CobID, RuleField::Type, RuleField::Dimension}
        << QStringList{"0x10", "2.0B (29 bits)", "4", "0x11", "2.0A (11 bits)", "2"};
    // With hardware type 0 Dimension follows CobID on the screen.
    QTest::newRow("hidden Type skipped") << R << 0 << 5 << int(RuleField::CobID) << "77\t3\n"
                                         << QList<int>{RuleField::CobID, RuleField::Dimension}
                                         << QStringList{"77", "3"};
    QTest::newRow("hidden time fields skipped") << T << 0 << 1 << int(RuleField::Dimension) << "2\t5\t6"
                                                << QList<int>{RuleField::Dimension, TransmitField::Byte1,
                                                              TransmitField::Byte1 + 1}
                                                << QStringList{"2", "5", "6"};
    // A lone tab separates two empty cells, so this is one row of two columns. Empty cells
    // overwrite what was there; they do not leave Time and Byte1 as they were.
    QTest::newRow("empty cells empty the fields") << T << 1 << 4 << int(TransmitField::Time) << "\t\n"
                                                  << QList<int>{TransmitField::Time, TransmitField::Byte1}
                                                  << QStringList{"", ""};
    // Two rows from 511 and two columns from Byte8 end exactly at row 512 and Mnemonic, the
    // largest block that still fits here.
    QTest::newRow("up to the last column and row") << T << 1 << 511 << int(TransmitField::Byte8) << "1\tend a\n2\tend b"
                                                   << QList<int>{TransmitField::Byte8, TransmitField::Mnemonic}
                                                   << QStringList{"1", "end a", "2", "end b"};
    QTest::newRow("a check box takes the text") << R << 1 << 2 << int(RuleField::Enable) << "N"
                                                << QList<int>{RuleField::Enable} << QStringList{"N"};
    // The quotes enclose one cell, so the tab inside it is text and not a column break. The quotes
    // are dropped and the blanks at both ends are kept.
    QTest::newRow("texts verbatim, blanks and a quoted tab")
        << R << 1 << 6 << int(ReceiveField::Mnemonic) << "\" pump\tA \"\n" << QList<int>{ReceiveField::Mnemonic}
        << QStringList{" pump\tA "};
}

void TestRuleEditorsClipboard::pasteFillsFromTheCurrentCellAsOneStep() {
    QFETCH(FrameTableKind, kind);
    QFETCH(int, hardwareType);
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(QString, clipboard);
    QFETCH(QList<int>, fields);
    QFETCH(QStringList, expected);
    // All 512 rows are filled, so a write to a wrong row or field replaces a text and shows up in
    // the comparison below.
    ClipboardEditor e(kind, hardwareType, Frame_Table_Rows);
    QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
    e.setCurrent({row, field});
    QGuiApplication::clipboard()->setText(clipboard);
    e.key(QKeySequence::Paste);

    QVERIFY(e.project.ui.messages.empty());
    FrameTable expectedTable = e.loaded;
    // The row count is derived from the data: six texts over three fields give two rows, and the
    // text for r = 1, c = 2 is expected[1 * 3 + 2], the last one.
    const int rows = int(expected.size() / fields.size());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < fields.size(); ++c) {
            expectedTable.row(row + r)[fields[c]] = expected[r * int(fields.size()) + c].toStdString();
        }
    }
    // Compares the whole table, not just the pasted block, and goes row by row so that a failure
    // names the row that differs.
    for (int r = 1; r <= Frame_Table_Rows; ++r) {
        QVERIFY2(e.editor->table().row(r) == expectedTable.row(r), qPrintable(QStringLiteral("row %1").arg(r)));
    }
    // The pasted cells are selected, the current cell stays, and the live
    // analysis has seen them as it sees typed values.
    QCOMPARE(e.grid()->currentIndex(), e.index({row, field}));
    // Checks the block's far corner: two rows pasted from row 2 reach row 2 + 2 - 1 = 3, in the
    // last of the fields.
    QVERIFY(e.grid()->selectionModel()->isSelected(e.index({row + rows - 1, fields.back()})));
    // The reference is an analysis made from scratch on the same table; the two are compared by
    // their number of findings.
    QCOMPARE(e.editor->model().analysis().findings().size(),
             FrameAnalysis(e.editor->table(), e.project.ctx.texts).findings().size());

    // One command for the whole block, so a single Ctrl+Z must restore every cell and a single
    // Ctrl+Y must write them all again.
    QCOMPARE(e.editor->undoStack().count(), 1);
    QTest::keyClick(e.grid(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(e.editor->table() == e.loaded);
    QTest::keyClick(e.grid(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(e.editor->table() == expectedTable);
}

// The widths in the messages count visible columns only, starting with the current one, and the
// heights count table rows starting with the current one.
void TestRuleEditorsClipboard::pasteThatDoesNotFitIsRefused_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<int>("hardwareType");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("message");
    // From Byte8 only Byte8 and Mnemonic remain, two columns for three cells.
    QTest::newRow("past the last column") << R << 1 << 2 << int(ReceiveField::Byte8) << "1\t2\t3"
                                          << "Nothing was pasted: the copied cells are 3 columns wide, and the grid "
                                             "shows 2 from the current cell to its right end.";
    // With hardware type 0 the four time fields are hidden: Dimension and the bytes follow.
    QTest::newRow("into what the hidden columns would take")
        << T << 0 << 2 << int(TransmitField::Byte8 - 1) << "1\t2\tx\ty"
        << "Nothing was pasted: the copied cells are 4 columns wide, and the grid shows 3 from the current cell to "
           "its right end.";
    // The widest row decides: the first line would fit with its single cell, but the second has
    // four and only Byte8 - 1, Byte8 and Mnemonic are left.
    QTest::newRow("a ragged row that is too wide") << R << 1 << 2 << int(ReceiveField::Byte8 - 1) << "1\n2\t3\t4\t5"
                                                   << "Nothing was pasted: the copied cells are 4 columns wide, and "
                                                      "the grid shows 3 from the current cell to its right end.";
    // Rows 510, 511 and 512 make three. The closing CR LF adds no row, so the text counts as four
    // rows and not five.
    QTest::newRow("past row 512") << T << 1 << 510 << int(RuleField::CobID) << "1\n2\n3\n4\r\n"
                                  << "Nothing was pasted: the copied cells are 4 rows high, and the table has 3 from "
                                     "the current row to its last row.";
}

void TestRuleEditorsClipboard::pasteThatDoesNotFitIsRefused() {
    QFETCH(FrameTableKind, kind);
    QFETCH(int, hardwareType);
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(QString, clipboard);
    QFETCH(QString, message);
    ClipboardEditor e(kind, hardwareType, Frame_Table_Rows);
    QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
    e.setCurrent({row, field});
    QGuiApplication::clipboard()->setText(clipboard);
    e.key(QKeySequence::Paste);
    // A refusal is all or nothing: one error message, no cell written, not even those that would
    // have fitted, and nothing on the undo stack.
    QCOMPARE(e.project.ui.messages.size(), std::size_t(1));
    QCOMPARE(e.project.ui.messages[0].icon, UserInteraction::Icon::Error);
    QCOMPARE(toQ(e.project.ui.messages[0].text), message);
    QVERIFY(e.editor->table() == e.loaded);
    QCOMPARE(e.editor->undoStack().count(), 0);
}

void TestRuleEditorsClipboard::copiedCellsPasteBackTheSame() {
    ClipboardEditor e(R, 1);
    QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
    // A tab and quotes inside a cell would split or change it if the copy did not quote them; the
    // round trip needs copy and paste to agree on the quoting.
    QVERIFY(e.editor->model().setData(e.index({2, ReceiveField::Mnemonic}), QStringLiteral("tab\there \"q\"")));
    e.select({1, ReceiveField::Byte8 - 1}, {3, ReceiveField::Mnemonic});
    e.key(QKeySequence::Copy);
    // Only rows 1 to 6 hold rules, so the 3 by 3 block lands in rows that were empty, and equal
    // texts there can only come from the paste.
    e.setCurrent({20, ReceiveField::Byte8 - 1});
    e.key(QKeySequence::Paste);
    for (int r = 0; r < 3; ++r) {
        for (int f = ReceiveField::Byte8 - 1; f <= ReceiveField::Mnemonic; ++f) QCOMPARE(e.text({20 + r, f}), e.text({1 + r, f}));
    }
    // Row 2 of the source is the second row of the block and arrives in row 21. The literal makes
    // sure the source still held this text when the two were compared.
    QCOMPARE(e.text({21, ReceiveField::Mnemonic}), QStringLiteral("tab\there \"q\""));
}

void TestRuleEditorsClipboard::deleteAndCutClearTheSelectionAsOneStep() {
    ClipboardEditor e(R, 1);  // Delete (5) is hidden
    QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
    e.select({2, RuleField::Dimension}, {3, ReceiveField::TimeOut});
    QTest::keyClick(e.grid(), Qt::Key_Delete);
    for (const int r : {2, 3}) {
        QCOMPARE(e.text({r, RuleField::Dimension}), QString());
        QCOMPARE(e.text({r, ReceiveField::TimeOut}), QString());
        // The hidden field between them is not touched.
        QCOMPARE(e.text({r, ReceiveField::Delete}), toQ(e.loaded.row(r)[ReceiveField::Delete]));
    }
    QCOMPARE(e.editor->undoStack().count(), 1);
    QTest::keyClick(e.grid(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(e.editor->table() == e.loaded);

    // Ctrl+X: the texts onto the clipboard and the cells cleared, one step.
    e.select({4, RuleField::Enable}, {4, RuleField::CobID});
    e.key(QKeySequence::Cut);
    QCOMPARE(clipboardText(), QStringLiteral("Y\t4\n"));
    QCOMPARE(e.text({4, RuleField::Enable}), QString());
    QCOMPARE(e.text({4, RuleField::CobID}), QString());
    // The count is still 1 because QUndoStack drops the undone Delete command when a new one is
    // pushed. A cut made of two commands would give 2.
    QCOMPARE(e.editor->undoStack().count(), 1);
    QTest::keyClick(e.grid(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(e.editor->table() == e.loaded);
    QVERIFY(e.project.ui.messages.empty());
}

void TestRuleEditorsClipboard::keysInAnOpenCellEditorStayThere() {
    ClipboardEditor e(T, 1);
    QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
    QGuiApplication::clipboard()->setText(QStringLiteral("pump"));
    e.setCurrent({2, TransmitField::Mnemonic});
    QTest::keyClick(e.grid(), Qt::Key_F2);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(line);
    // Also drops any selection the editor opened with, so the paste inserts before the old text
    // and does not replace it.
    line->setCursorPosition(0);
    QTest::keySequence(line, QKeySequence(QKeySequence::Paste));
    QTest::keyClick(line, Qt::Key_Delete);
    // "pump" goes in front of "rule 2" and leaves the cursor behind it, so Delete then removes the
    // "r": "pumprule 2" becomes "pumpule 2".
    QCOMPARE(line->text(), QStringLiteral("pumpule 2"));
    QTest::keyClick(line, Qt::Key_Return);
    // Waits for the text, because Qt's item delegates commit on Enter through a queued call that
    // runs only when events are processed.
    QTRY_COMPARE(e.text({2, TransmitField::Mnemonic}), QStringLiteral("pumpule 2"));
    QCOMPARE(e.text({3, TransmitField::Mnemonic}), QStringLiteral("rule 3"));
    // The one step is the finished cell edit; neither Ctrl+V nor Delete added a step of its own
    // from the grid.
    QCOMPARE(e.editor->undoStack().count(), 1);
}

void TestRuleEditorsClipboard::rowCopyAndPasteKeepTheirOwnBuffer() {
    ClipboardEditor e(R, 1);
    QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
    e.setCurrent({2, RuleField::CobID});
    QTest::mouseClick(e.editor->Btn_CopyRow, Qt::LeftButton);
    // Taken by value, so the comparison after Ctrl+C sees a change to the shared buffer.
    const RowCopyBuffer buffer = e.project.ctx.Row_Copy_Buffer;
    e.setCurrent({5, RuleField::CobID});
    e.key(QKeySequence::Copy);
    QCOMPARE(clipboardText(), QStringLiteral("5\n"));
    QCOMPARE(e.project.ctx.Row_Copy_Buffer, buffer);

    // Row 4 holds a rule, so pasting over it asks first; the queued answer lets it go ahead.
    e.project.ui.answers.push_back(true);
    e.setCurrent({4, RuleField::CobID});
    QTest::mouseClick(e.editor->Btn_PasteRow, Qt::LeftButton);
    QVERIFY(e.editor->table().row(4) == e.loaded.row(2));
    QCOMPARE(clipboardText(), QStringLiteral("5\n"));
}

// The class with Q_OBJECT is defined in this .cpp file, so moc's output has to be included after
// it.
QTEST_MAIN(TestRuleEditorsClipboard)
#include "tst_rule_editors_clipboard.moc"
