/*
 * Checks that the grid model is a faithful view of a FrameTable: tests write on one side and read
 * on the other, and the model works on the table it was given rather than on a copy. Model row r
 * stands for table row r + 1, and a column has its field's number, with column 0 showing the row
 * number. Two tests run edits and row operations under QAbstractItemModelTester, which checks the
 * model's signals and indexes at each change. The last one also records the table after each step
 * and compares these states while undoing and redoing.
 */
#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include "model/frame_table.h"
#include "ui/widgets/app_context.h"
#include "ui/rule_editors/frame_table_model.h"
#include "ui/widgets/qt_convert.h"
#include "ui/rule_editors/rule_grid_actions.h"
#include "support/fake_interaction.h"

using namespace raduvaviri;

// Lets the kind be stored in a QVariant and so be a column of test data. The macro has to stand
// outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(raduvaviri::FrameTableKind)

namespace {

// A table whose every field of rows 1 to 512 holds a distinct text ("r.f"),
// check-box fields alternating "Y" and "N".
void fillEveryField(FrameTable& table) {
    // Rows and fields both count from 1 here, unlike the model's rows, which count from 0.
    for (int r = 1; r <= Frame_Table_Rows; ++r) {
        for (int f = 1; f <= table.fieldCount(); ++f) {
            // A check box holds "Y" when row plus field is odd: field 1 of row 5 gives 6, so "N",
            // and the same field of row 6 gives "Y". A text field 2 of row 3 would hold "3.2". As
            // neighbouring rows differ in each field, a row moved to the wrong place shows.
            table.row(r)[f] = isCheckBoxField(table.kind(), f) ? ((r + f) % 2 ? "Y" : "N")
                                                               : std::to_string(r) + "." + std::to_string(f);
        }
    }
}

}  // namespace

// Each test builds its own table and model, so none depends on what another left behind. The table
// is declared before the model and therefore outlives it.
class TestFrameTableModel : public QObject {
    Q_OBJECT
private slots:
    void passesTheModelTesterThroughEveryChange_data();
    void passesTheModelTesterThroughEveryChange();
    void cellsShowTheFieldsVerbatim();
    void checkStateIsTickedOnlyForExactlyY_data();
    void checkStateIsTickedOnlyForExactlyY();
    void tickingWritesYAndUntickingN();
    void columnNAndOutOfRangeIndexesRefuseChanges();
    void editorFlagsFollowTheColumnKind();
    void columnColoursFollowTheDesign_data();
    void columnColoursFollowTheDesign();
    void headersAndHintsComeFromTheDialog();
    void undoAndRedoRestoreEveryStepUnderTheModelTester();
};

void TestFrameTableModel::passesTheModelTesterThroughEveryChange_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::newRow("receive") << FrameTableKind::Receive;
    QTest::newRow("transmit") << FrameTableKind::Transmit;
}

void TestFrameTableModel::passesTheModelTesterThroughEveryChange() {
    QFETCH(FrameTableKind, kind);
    FrameTable table(kind);
    fillEveryField(table);
    FrameTableModel model(table);
    // In QtTest mode a broken model rule fails the test at the change that caused it. The tester
    // is created after the model and destroyed before it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(model.rowCount(), 512);
    // One column more than the table has fields, for the row number in column 0.
    QCOMPARE(model.columnCount(), table.fieldCount() + 1);

    // A load, edits, and the four row operations, all watched by the tester.
    table.reset(kind);
    // The table is refilled behind the model's back, so tableLoaded() must follow at once: it is
    // how the model learns that its contents were replaced.
    fillEveryField(table);
    model.tableLoaded();
    QVERIFY(model.setData(model.index(4, RuleField::CobID), QStringLiteral("0x7FF")));
    // Row 5 already holds "N" in this field after the refill, and setting the same state again
    // still has to report success.
    QVERIFY(model.setData(model.index(4, RuleField::Enable), int(Qt::Unchecked), Qt::CheckStateRole));
    testing::FakeInteraction ui;
    AppContext ctx(ui);
    Grid_Delete_Row(3, model);
    Grid_Insert_Row(512, model);
    QVERIFY(!Grid_Paste_Row(model, 9, true, ctx));  // an empty buffer does not fit
    // The paste that should succeed needs an answer waiting, as nobody is there to give one. The
    // failed paste above had none queued.
    ui.answers.push_back(true);
    Grid_Copy_Row(model, 7, ctx.Row_Copy_Buffer);
    QVERIFY(Grid_Paste_Row(model, 9, true, ctx));
    // Shows that the row numbers of the grid actions count from 1, like those of the table: 7 and
    // 9 name the same rows on both sides.
    QCOMPARE(table.row(9), table.row(7));
}

void TestFrameTableModel::cellsShowTheFieldsVerbatim() {
    FrameTable table(FrameTableKind::Receive);
    table.row(3)[ReceiveField::Mnemonic] = "  Pump \xc3\xa9 ";  // blanks and a non-ASCII letter kept
    // Must come back as "$1A", not converted to another notation.
    table.row(3)[RuleField::CobID] = "$1A";
    FrameTableModel model(table);
    // The table holds the letter as the two UTF-8 bytes c3 a9; the model has to hand it out as the
    // one character U+00E9 and keep the blanks around it.
    QCOMPARE(model.data(model.index(2, ReceiveField::Mnemonic)).toString(), QStringLiteral("  Pump \u00e9 "));
    QCOMPARE(model.data(model.index(2, RuleField::CobID), Qt::EditRole).toString(), QStringLiteral("$1A"));
    QCOMPARE(model.data(model.index(2, 0)).toInt(), 3);
    // The last section, 511, is labelled 512: row labels count from 1.
    QCOMPARE(model.headerData(511, Qt::Vertical).toInt(), 512);

    // The way back keeps blanks too; trimming in setData() would change what is stored.
    QVERIFY(model.setData(model.index(2, ReceiveField::Mnemonic), QStringLiteral(" x ")));
    QCOMPARE(table.row(3)[ReceiveField::Mnemonic], std::string(" x "));
}

void TestFrameTableModel::checkStateIsTickedOnlyForExactlyY_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("Y") << "Y" << true;
    // Near misses that a comparison ignoring case or trimming blanks would take for ticked.
    QTest::newRow("y") << "y" << false;
    QTest::newRow("Y with a blank") << "Y " << false;
    QTest::newRow("N") << "N" << false;
    QTest::newRow("empty") << "" << false;
}

void TestFrameTableModel::checkStateIsTickedOnlyForExactlyY() {
    QFETCH(QString, text);
    QFETCH(bool, ticked);
    FrameTable table(FrameTableKind::Transmit);
    table.row(1)[TransmitField::OnTimer] = fromQ(text);
    FrameTableModel model(table);
    // Anything but "Y" reads as unticked, not as an invalid value, so the cell still shows a box.
    QCOMPARE(model.data(model.index(0, TransmitField::OnTimer), Qt::CheckStateRole).toInt(),
             int(ticked ? Qt::Checked : Qt::Unchecked));
    // Fields edited as text give no check state.
    QVERIFY(!model.data(model.index(0, TransmitField::Time), Qt::CheckStateRole).isValid());
}

void TestFrameTableModel::tickingWritesYAndUntickingN() {
    FrameTable table(FrameTableKind::Receive);
    // Starts from neither "Y" nor "N", so both writes below are real changes.
    table.row(2)[ReceiveField::Delete] = "";
    FrameTableModel model(table);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex cell = model.index(1, ReceiveField::Delete);
    QVERIFY(model.setData(cell, int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(table.row(2)[ReceiveField::Delete], std::string("Y"));
    QVERIFY(model.setData(cell, int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(table.row(2)[ReceiveField::Delete], std::string("N"));
    // One signal for each change; the first argument of the first one is the top left cell, which
    // must be the cell that was set.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), cell);
    // A text field has no check state to set.
    QVERIFY(!model.setData(model.index(1, ReceiveField::TimeOut), int(Qt::Checked), Qt::CheckStateRole));
    // The refused call must leave the field as it was, empty in a new table.
    QCOMPARE(table.row(2)[ReceiveField::TimeOut], std::string());
}

void TestFrameTableModel::columnNAndOutOfRangeIndexesRefuseChanges() {
    FrameTable table(FrameTableKind::Receive);
    const FrameTable before = table;
    FrameTableModel model(table);
    QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("7")));
    // A receive grid has columns 0 to 15, so 16 is the first one past the end; likewise row 512
    // below follows the last row, 511.
    QVERIFY(!model.setData(model.index(0, 16), QStringLiteral("x")));
    QVERIFY(!model.setData(model.index(512, 1), QStringLiteral("x")));
    QVERIFY(table == before);
    // Enabled alone: the row number can be neither selected, edited nor ticked.
    QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsEnabled);
}

void TestFrameTableModel::editorFlagsFollowTheColumnKind() {
    FrameTable table(FrameTableKind::Transmit);
    FrameTableModel model(table);
    for (int f = 1; f <= table.fieldCount(); ++f) {
        const Qt::ItemFlags flags = model.flags(model.index(0, f));
        // The boxes are written out here instead of asking isCheckBoxField(), so an error in that
        // function can't hide itself. A column is either ticked or edited as text, never both.
        const bool box = f == TransmitField::Enable || f == TransmitField::OnChange || f == TransmitField::OnTimer;
        QCOMPARE(bool(flags & Qt::ItemIsUserCheckable), box);
        QCOMPARE(bool(flags & Qt::ItemIsEditable), !box);
        QVERIFY(flags & Qt::ItemIsSelectable);
    }
}

void TestFrameTableModel::columnColoursFollowTheDesign_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<QColor>("colour");
    // A default QColor is invalid and stands for "no background" in the lists below.
    const QColor none;
    const QColor enable(0xFF, 0xD8, 0xB0), frame(0xE0, 0xFA, 0xFE), time(0xA8, 0xFF, 0xA8), bytes(0xFC, 0xD6, 0xF4);
    // The position in a list is the column number: 16 entries for receive and 17 for transmit,
    // which has a third time column. A column added to a table needs its entry here.
    const QList<QColor> receive{none, enable, frame, frame, frame, time, time, bytes, bytes, bytes,
                                bytes, bytes, bytes, bytes, bytes, none};
    const QList<QColor> transmit{none, enable, frame, frame, frame, time, time, time, bytes,
                                 bytes, bytes, bytes, bytes, bytes, bytes, bytes, none};
    for (int c = 0; c < receive.size(); ++c) {
        QTest::addRow("receive %d", c) << FrameTableKind::Receive << c << receive[c];
    }
    for (int c = 0; c < transmit.size(); ++c) {
        QTest::addRow("transmit %d", c) << FrameTableKind::Transmit << c << transmit[c];
    }
}

void TestFrameTableModel::columnColoursFollowTheDesign() {
    QFETCH(FrameTableKind, kind);
    QFETCH(int, column);
    QFETCH(QColor, colour);
    FrameTable table(kind);
    FrameTableModel model(table);
    const QVariant background = model.data(model.index(100, column), Qt::BackgroundRole);
    // An uncoloured column must return no value at all rather than an invalid brush, so that the
    // view falls back on its own background.
    if (!colour.isValid()) {
        QVERIFY(!background.isValid());
    } else {
        QCOMPARE(background.value<QBrush>().color(), colour);
    }
}

void TestFrameTableModel::headersAndHintsComeFromTheDialog() {
    FrameTable table(FrameTableKind::Receive);
    FrameTableModel model(table);
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    model.setHeaderTexts({QStringLiteral("N"), QStringLiteral("Enable")});
    model.setHeaderHints({QString(), QStringLiteral("hint one")});
    // One signal for the texts and one for the hints, which is what makes a visible header repaint
    // after a change of language.
    QCOMPARE(headers.size(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Enable"));
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("hint one"));
    // An empty hint gives no value, so no empty tool tip appears.
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    // Column 5 lies beyond the two texts given; a short list has to yield an empty caption.
    QVERIFY(model.headerData(5, Qt::Horizontal).toString().isEmpty());
}

void TestFrameTableModel::undoAndRedoRestoreEveryStepUnderTheModelTester() {
    FrameTable table(FrameTableKind::Receive);
    fillEveryField(table);
    // Twenty rules are enough to see every row operation; the rest empty.
    for (int r = 21; r <= Frame_Table_Rows; ++r) table.row(r).reset();
    FrameTableModel model(table);
    QUndoStack stack;
    // Set before the first change, since steps made without the stack could not be undone. It
    // follows the filling of the table, which is the state that undoing ends at.
    model.setUndoStack(&stack);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    testing::FakeInteraction ui;
    AppContext ctx(ui);

    // Each step, and the table after it.
    std::vector<FrameTable> states{table};
    QVERIFY(model.setData(model.index(4, RuleField::CobID), QStringLiteral("0x7FF")));
    states.push_back(table);
    QVERIFY(model.setData(model.index(4, RuleField::Enable), int(Qt::Checked), Qt::CheckStateRole));  // was "N"
    states.push_back(table);
    Grid_Delete_Row(3, model);
    states.push_back(table);
    // Row 512 was emptied above, so the insert lands on an empty row; it still counts as a step of
    // its own.
    Grid_Insert_Row(512, model);
    states.push_back(table);
    Grid_Insert_Row(1, model);
    states.push_back(table);
    Grid_Copy_Row(model, 7, ctx.Row_Copy_Buffer);
    ui.answers.push_back(true);
    QVERIFY(Grid_Paste_Row(model, 9, true, ctx));
    states.push_back(table);
    // Two edits, a delete, two inserts and a paste make six steps, however many rows each one
    // moves. Copying changes no table and adds none.
    QCOMPARE(stack.count(), 6);

    // states[0] is the table before the first step and states[i] the one after step i, seven in
    // all. The first undo takes back step 6 and must give states[5], the last one states[0].
    for (int i = 5; i >= 0; --i) {
        stack.undo();
        QVERIFY2(table == states[static_cast<std::size_t>(i)], qPrintable(QStringLiteral("undo to step %1").arg(i)));
    }
    // The first redo leads to states[1], so this loop runs from 1 to 6.
    for (int i = 1; i <= 6; ++i) {
        stack.redo();
        QVERIFY2(table == states[static_cast<std::size_t>(i)], qPrintable(QStringLiteral("redo to step %1").arg(i)));
    }
    // The analysis follows: the tooltips are those of a fresh analysis of the same table.
    const FrameAnalysis fresh(table, model.texts());
    // Compares the number of findings. An analysis the model had not renewed after the undo and
    // redo steps could differ from the fresh one.
    QCOMPARE(model.analysis().findings().size(), fresh.findings().size());
}

QTEST_MAIN(TestFrameTableModel)
#include "tst_frame_table_model.moc"
