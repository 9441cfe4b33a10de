// The grid of the rule editors: the Enter jump, the column auto-size, the
// check boxes and the four row operations with the shared copy buffer.

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <memory>

#include "rule_editors/tst_rule_editors_fixture.h"
#include "ui/rule_editors/frame_table_delegate.h"
#include "ui/rule_editors/receive_rules_editor.h"
#include "ui/rule_editors/transmit_rules_editor.h"
#include "ui/widgets/flat_button.h"

using namespace raduvaviri;
using raduvaviri::testing::EditorProject;
using raduvaviri::testing::cell;
using raduvaviri::testing::filledTable;
using raduvaviri::testing::makeEditor;
using raduvaviri::testing::ShownEditor;

namespace {

// An editor open on a project whose 512 rows all hold a distinct rule.
struct OpenEditor : ShownEditor {
    // The table as the editor read it, the reference for rows that must stay or move as a whole.
    FrameTable loaded;

    // `loaded` is initialised after the base class, when the editor has already read its
    // documents. By default all 512 rows are filled, each with its own CobID and Mnemonic, so a
    // row shifted by one never equals its neighbour; tests that don't move rows pass a smaller
    // number.
    OpenEditor(FrameTableKind kind, int hardwareType, int rules = Frame_Table_Rows)
        : ShownEditor(filledTable(kind, rules), hardwareType), loaded(shown ? editor->table() : FrameTable(kind)) {}
    // Field numbers and grid columns are the same; column 0 holds the row number, so the fields
    // start at 1.
    int currentField() const { return grid()->currentIndex().column(); }
    const FrameRow& row(int r) const { return editor->table().row(r); }
};

// clear() is called explicitly, so comparisons with this row do not depend on what a new FrameRow
// holds.
FrameRow emptyRow() {
    FrameRow row;
    row.clear();
    return row;
}

}  // namespace

// Each test opens its own editor and project, with its own settings, copy buffer and queue of
// answers, so the counts of questions and messages are exact. Answers are queued before the click
// that needs them, because the question is asked while the click is handled.
class TestRuleEditorsGrid : public QObject {
    Q_OBJECT
private slots:
    void enterJumpsToTheNextVisibleField_data();
    void enterJumpsToTheNextVisibleField();
    void enterInAnOpenEditorStoresAndJumps();
    void enterWithTheJumpOffKeepsTheGridsOwnBehaviour();
    void headerDoubleClickSizesOnlyWithTheSetting_data();
    void headerDoubleClickSizesOnlyWithTheSetting();
    void checkBoxesToggleOnTheBoxAndWithSpace();
    void checkBoxesAreCentred();
    void deleteRowShiftsEveryFieldUp_data();
    void deleteRowShiftsEveryFieldUp();
    void deleteAnsweredNoChangesNothing();
    void insertRowShiftsEveryFieldDown_data();
    void insertRowShiftsEveryFieldDown();
    void pasteIsRefusedWithoutAUsableCopy_data();
    void pasteIsRefusedWithoutAUsableCopy();
    void pasteAsksOnlyOverFieldsThatAreNotCheckBoxes_data();
    void pasteAsksOnlyOverFieldsThatAreNotCheckBoxes();
    void anEmptyRowIsCopiedToo();
};

// Which fields are hidden depends on the table kind and the hardware type. For Receive, type 1
// hides Delete, and type 0 hides Type and TimeOut; the expected targets follow from that.
void TestRuleEditorsGrid::enterJumpsToTheNextVisibleField_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<int>("hardwareType");
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("fromField");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toField");
    const auto R = FrameTableKind::Receive;
    const auto T = FrameTableKind::Transmit;
    QTest::newRow("receive, same row") << R << 1 << 4 << int(RuleField::CobID) << 4 << int(RuleField::Type);
    QTest::newRow("receive 1 skips hidden Delete") << R << 1 << 4 << int(RuleField::Dimension) << 4
                                                   << int(ReceiveField::TimeOut);
    QTest::newRow("receive 0 skips hidden Type") << R << 0 << 4 << int(RuleField::CobID) << 4 << int(RuleField::Dimension);
    QTest::newRow("receive 0 skips hidden TimeOut") << R << 0 << 4 << int(ReceiveField::Delete) << 4
                                                    << int(ReceiveField::Byte1);
    // After Mnemonic the jump goes to Enable of the next row, not to column 0, which only shows
    // the row number.
    QTest::newRow("last column to the next row") << R << 1 << 10 << int(ReceiveField::Mnemonic) << 11
                                                 << int(RuleField::Enable);
    QTest::newRow("row 512 wraps to row 1") << R << 1 << 512 << int(ReceiveField::Mnemonic) << 1 << int(RuleField::Enable);
    // OnChange, OnTimer and Time lie between Dimension and Byte1 and are all hidden here, so one
    // jump passes several hidden fields at once.
    QTest::newRow("transmit 0 skips four hidden") << T << 0 << 9 << int(RuleField::Dimension) << 9
                                                  << int(TransmitField::Byte1);
    QTest::newRow("transmit 1 keeps them") << T << 1 << 9 << int(TransmitField::OnTimer) << 9
                                           << int(TransmitField::Time);
    QTest::newRow("transmit row 512 wraps") << T << 0 << 512 << int(TransmitField::Mnemonic) << 1
                                            << int(RuleField::Enable);
}

void TestRuleEditorsGrid::enterJumpsToTheNextVisibleField() {
    QFETCH(FrameTableKind, kind);
    QFETCH(int, hardwareType);
    QFETCH(int, fromRow);
    QFETCH(int, fromField);
    QFETCH(int, toRow);
    QFETCH(int, toField);
    // Only three rules are loaded, so most start rows are empty: the jump goes by visible columns
    // and not by whether a row is used.
    OpenEditor open(kind, hardwareType, 3);
    // Set after the editor has opened, so the jump works only if the setting is read when the key
    // is pressed.
    open.project.ctx.workspace.enable_jump_field_tables = true;
    open.setCurrent(fromRow, fromField);
    QTest::keyClick(open.grid(), Qt::Key_Return);
    QCOMPARE(open.editor->currentRow(), toRow);
    QCOMPARE(open.currentField(), toField);
    QTest::keyClick(open.grid(), Qt::Key_Enter);  // the keypad key jumps as well
    // Only checks that the cell has changed again; where the second jump ends depends on the data
    // row.
    QVERIFY(open.editor->currentRow() != toRow || open.currentField() != toField);
    QVERIFY(open.editor->table() == open.loaded);
    // Enter must not have closed the dialog by way of a button.
    QVERIFY(open.editor->isVisible());
}

void TestRuleEditorsGrid::enterInAnOpenEditorStoresAndJumps() {
    OpenEditor open(FrameTableKind::Receive, 1, 3);
    open.project.ctx.workspace.enable_jump_field_tables = true;
    open.setCurrent(2, RuleField::CobID);
    QTest::keyClick(open.grid(), Qt::Key_F2);
    // Item views make their cell editors children of the viewport, so that is where the line edit
    // is found.
    auto* line = open.grid()->viewport()->findChild<QLineEdit*>();
    QVERIFY(line);
    line->selectAll();
    QTest::keyClicks(line, "0x123");
    QTest::keyClick(line, Qt::Key_Return);
    // Compared at once, without waiting: with the jump on, the text must be stored and the current
    // cell moved by the time the key click returns.
    QCOMPARE(cell(*open.editor, 2, RuleField::CobID), QStringLiteral("0x123"));
    QCOMPARE(open.editor->currentRow(), 2);
    QCOMPARE(open.currentField(), int(RuleField::Type));
}

void TestRuleEditorsGrid::enterWithTheJumpOffKeepsTheGridsOwnBehaviour() {
    OpenEditor open(FrameTableKind::Transmit, 1, 3);
    QVERIFY(!open.project.ctx.workspace.enable_jump_field_tables);
    // The cast holds because makeEditor() builds a TFTransmitCAN for the Transmit kind.
    auto* transmit = static_cast<TFTransmitCAN*>(open.editor.get());
    // False means the key was not used up, so the grid still gets it and handles it in its own
    // way.
    QVERIFY(!transmit->ACG_CAN_TransmitKeyPress(Qt::Key_Return));
    // The last cell of the table: with the jump on, Enter here would wrap to row 1, so staying put
    // shows that the jump is really off.
    open.setCurrent(512, TransmitField::Mnemonic);
    QTest::keyClick(open.grid(), Qt::Key_Return);
    QCOMPARE(open.editor->currentRow(), 512);
    QCOMPARE(open.currentField(), int(TransmitField::Mnemonic));
    // No button is the default one, so Enter does not reach OK either.
    QVERIFY(open.editor->isVisible());
    QVERIFY(open.project.ui.messages.empty());

    // In an open cell editor Enter stores the text and stays on the cell.
    open.setCurrent(2, TransmitField::Time);
    QTest::keyClick(open.grid(), Qt::Key_F2);
    auto* line = open.grid()->viewport()->findChild<QLineEdit*>();
    QVERIFY(line);
    line->selectAll();
    QTest::keyClicks(line, "250");
    QTest::keyClick(line, Qt::Key_Return);
    // Waits, unlike the test with the jump on, because here the text may be stored by a queued
    // call after the key click has returned.
    QTRY_COMPARE(cell(*open.editor, 2, TransmitField::Time), QStringLiteral("250"));
    QCOMPARE(open.editor->currentRow(), 2);
    QCOMPARE(open.currentField(), int(TransmitField::Time));
}

// The middle and the edge are separate cases because QHeaderView reports a double click on a
// section and one on its resize handle through different signals.
void TestRuleEditorsGrid::headerDoubleClickSizesOnlyWithTheSetting_data() {
    QTest::addColumn<bool>("setting");
    QTest::addColumn<int>("where");  // 0: middle of the header cell, 1: its right edge, 2: a cell of row 1
    QTest::addColumn<bool>("sized");
    QTest::newRow("on, header cell") << true << 0 << true;
    QTest::newRow("on, header edge") << true << 1 << true;
    QTest::newRow("on, data cell") << true << 2 << false;
    QTest::newRow("off, header cell") << false << 0 << false;
    QTest::newRow("off, header edge") << false << 1 << false;
}

void TestRuleEditorsGrid::headerDoubleClickSizesOnlyWithTheSetting() {
    QFETCH(bool, setting);
    QFETCH(int, where);
    QFETCH(bool, sized);
    OpenEditor open(FrameTableKind::Receive, 1, 3);
    QVERIFY(QTest::qWaitForWindowExposed(open.editor.get()));
    // Set on an editor that is already open, so the setting has to be read at the double click.
    open.project.ctx.workspace.Double_Click_Auto_Size = setting;
    // The widest text sits in a row far below the visible ones.
    const QString longest = QStringLiteral("Main pump pressure, second circuit, spare");
    const int column = ReceiveField::Mnemonic;
    // Model row 399 is grid row 400. Sizing by the visible rows alone would miss this text and
    // leave the column too narrow.
    QVERIFY(open.grid()->model()->setData(open.grid()->model()->index(399, column), longest));
    // Measured after the text is set, so a difference later can come only from the double click.
    const int before = open.grid()->columnWidth(column);

    QHeaderView* header = open.grid()->horizontalHeader();
    const int left = header->sectionViewportPosition(column);
    if (where == 2) {
        auto* receive = static_cast<TFReceiveCAN*>(open.editor.get());
        // Calls the handler directly for a data cell; the header is not involved, and the width
        // must stay as it is.
        receive->ACG_CAN_ReceiveDblClickCell(1, column);
    } else {
        // With a section that starts at 300 and is 100 wide, the middle is 350 and the edge 399,
        // its last pixel.
        const int x = where == 0 ? left + header->sectionSize(column) / 2 : left + header->sectionSize(column) - 1;
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    const int after = open.grid()->columnWidth(column);
    if (!sized) {
        QCOMPARE(after, before);
        return;
    }
    // The upper bound matters too: a text of 400 pixels allows a width from 400 to 420, so the
    // column must fit the text and not just grow.
    const int textWidth = open.grid()->fontMetrics().horizontalAdvance(longest);
    QVERIFY2(after >= textWidth && after <= textWidth + 20,
             qPrintable(QStringLiteral("width %1 for text %2").arg(after).arg(textWidth)));
}

void TestRuleEditorsGrid::checkBoxesToggleOnTheBoxAndWithSpace() {
    OpenEditor open(FrameTableKind::Transmit, 1, 3);
    QVERIFY(QTest::qWaitForWindowExposed(open.editor.get()));
    QTableView* grid = open.grid();
    // Model rows count from 0, so this is grid row 3. Odd rows are loaded with OnTimer "N", which
    // gives the clicks below a known start.
    const QModelIndex onTimer = grid->model()->index(2, TransmitField::OnTimer);
    QCOMPARE(cell(*open.editor, 3, TransmitField::OnTimer), QStringLiteral("N"));
    const QRect rect = grid->visualRect(onTimer);

    // Two clicks on the box bring the value back to "N", so the click beside the box starts from a
    // known state.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(cell(*open.editor, 3, TransmitField::OnTimer), QStringLiteral("Y"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(cell(*open.editor, 3, TransmitField::OnTimer), QStringLiteral("N"));
    // Beside the box the click only selects the cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 2, rect.center().y()));
    QCOMPARE(cell(*open.editor, 3, TransmitField::OnTimer), QStringLiteral("N"));
    // The click beside the box still makes the cell current, which is what the Space key below
    // acts on.
    QCOMPARE(grid->currentIndex(), onTimer);
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(cell(*open.editor, 3, TransmitField::OnTimer), QStringLiteral("Y"));
    // A double click on the box toggles it twice and opens no editor.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    QVERIFY(!grid->viewport()->findChild<QLineEdit*>());
}

void TestRuleEditorsGrid::checkBoxesAreCentred() {
    // Hardware type 0, because type 1 hides Delete and a hidden column has no cell rectangle to
    // centre in.
    OpenEditor open(FrameTableKind::Receive, 0, 3);
    QVERIFY(QTest::qWaitForWindowExposed(open.editor.get()));
    QTableView* grid = open.grid();
    for (int field : {int(RuleField::Enable), int(ReceiveField::Delete)}) {
        QStyleOptionViewItem option;
        option.initFrom(grid);
        option.rect = grid->visualRect(grid->model()->index(0, field));
        const QRect box = FrameTableDelegate::checkBoxRect(option, grid);
        // An empty or tiny rectangle could pass the centre checks below, so the box must first
        // have a real size.
        QVERIFY(box.width() > 4);
        // One pixel of slack, since QRect::center() is rounded to whole pixels when a width or
        // height is even.
        QVERIFY(qAbs(box.center().x() - option.rect.center().x()) <= 1);
        QVERIFY(qAbs(box.center().y() - option.rect.center().y()) <= 1);
    }
}

void TestRuleEditorsGrid::deleteRowShiftsEveryFieldUp_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<int>("hardwareType");
    QTest::addColumn<int>("row");
    // Deleting row 7 moves rows 8 to 512 up into 7 to 511 and empties row 512.
    QTest::newRow("receive row 7, Delete hidden") << FrameTableKind::Receive << 1 << 7;
    QTest::newRow("transmit row 1, four hidden") << FrameTableKind::Transmit << 0 << 1;
    // There is no row below to move up, so the shift loop in the test has no step and only the
    // emptied row is checked.
    QTest::newRow("row 512 is only emptied") << FrameTableKind::Receive << 0 << 512;
}

void TestRuleEditorsGrid::deleteRowShiftsEveryFieldUp() {
    QFETCH(FrameTableKind, kind);
    QFETCH(int, hardwareType);
    QFETCH(int, row);
    OpenEditor open(kind, hardwareType);
    open.setCurrent(row, RuleField::CobID);
    open.project.ui.answers.push_back(true);
    QTest::mouseClick(open.editor->Btn_DelRow, Qt::LeftButton);

    QCOMPARE(open.project.ui.questions.size(), std::size_t(1));
    QCOMPARE(open.project.ui.questions[0], "Are you sure to delete the Row number " + std::to_string(row));
    // Rows above the deleted one must stay exactly as loaded.
    for (int r = 1; r < row; ++r) QVERIFY(open.row(r) == open.loaded.row(r));
    // Every field moves: Mnemonic and the hidden ones too.
    for (int r = row; r < 512; ++r) QVERIFY2(open.row(r) == open.loaded.row(r + 1), qPrintable(QString::number(r)));
    QVERIFY(open.row(512) == emptyRow());
    // An emptied Enable has no text at all, neither "Y" nor "N", and must still show as an
    // unticked box.
    QCOMPARE(open.grid()->model()->data(open.grid()->model()->index(511, RuleField::Enable), Qt::CheckStateRole).toInt(),
             int(Qt::Unchecked));
    // The row number belongs to the position and not to the rule, so it does not move with the
    // rows.
    QCOMPARE(open.grid()->model()->data(open.grid()->model()->index(511, 0)).toInt(), 512);
}

void TestRuleEditorsGrid::deleteAnsweredNoChangesNothing() {
    OpenEditor open(FrameTableKind::Transmit, 1);
    open.setCurrent(40, RuleField::Dimension);
    // The question is asked even though no answer is queued, and No must leave all 512 rows as
    // they were.
    QTest::mouseClick(open.editor->Btn_DelRow, Qt::LeftButton);  // the fake answers No
    QCOMPARE(open.project.ui.questions.size(), std::size_t(1));
    QCOMPARE(open.project.ui.questions[0], std::string("Are you sure to delete the Row number 40"));
    QVERIFY(open.editor->table() == open.loaded);
}

void TestRuleEditorsGrid::insertRowShiftsEveryFieldDown_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<int>("hardwareType");
    QTest::addColumn<int>("row");
    // Inserting at row 3 empties it and moves rows 3 to 511 down into 4 to 512, so the old row 512
    // has no place left.
    QTest::newRow("receive row 3, row 512's rule is lost") << FrameTableKind::Receive << 0 << 3;
    QTest::newRow("transmit row 1") << FrameTableKind::Transmit << 0 << 1;
    QTest::newRow("row 512 is only emptied") << FrameTableKind::Transmit << 1 << 512;
}

void TestRuleEditorsGrid::insertRowShiftsEveryFieldDown() {
    QFETCH(FrameTableKind, kind);
    QFETCH(int, hardwareType);
    QFETCH(int, row);
    OpenEditor open(kind, hardwareType);
    open.setCurrent(row, RuleField::Dimension);
    QTest::mouseClick(open.editor->Btn_InsRow, Qt::LeftButton);

    // Unlike deleting, inserting asks nothing, even when it pushes a filled row 512 out of the
    // table.
    QVERIFY(open.project.ui.questions.empty());
    for (int r = 1; r < row; ++r) QVERIFY(open.row(r) == open.loaded.row(r));
    QVERIFY(open.row(row) == emptyRow());
    for (int r = row + 1; r <= 512; ++r) QVERIFY2(open.row(r) == open.loaded.row(r - 1), qPrintable(QString::number(r)));
    // The inserted row's Enable is empty: unticked, and the rule counts as disabled.
    QCOMPARE(open.grid()->model()->data(open.grid()->model()->index(row - 1, RuleField::Enable), Qt::CheckStateRole).toInt(),
             int(Qt::Unchecked));
    QVERIFY(!open.editor->table().ruleEnabled(row));
}

// The numbers are those of the texts the message must show, looked up through ctx.text(): 802 when
// this opening of the editor has made no copy, 801 when the buffer does not have the right size.
void TestRuleEditorsGrid::pasteIsRefusedWithoutAUsableCopy_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("message");
    QTest::newRow("no copy yet") << "none" << 802;
    QTest::newRow("copy, Cancel, reopen") << "reopen" << 802;
    QTest::newRow("copy made in the other dialog") << "other dialog" << 802;
    QTest::newRow("buffer of the wrong size") << "wrong size" << 801;
}

void TestRuleEditorsGrid::pasteIsRefusedWithoutAUsableCopy() {
    QFETCH(QString, scenario);
    QFETCH(int, message);
    OpenEditor open(FrameTableKind::Receive, 1, 5);
    AppContext& ctx = open.project.ctx;
    if (scenario == "reopen") {
        open.setCurrent(2, RuleField::CobID);
        QTest::mouseClick(open.editor->Btn_CopyRow, Qt::LeftButton);
        QVERIFY(open.editor->Do_Copy);
        QTest::mouseClick(open.editor->Btn_Cancel, Qt::LeftButton);
        // Opening again resets Do_Copy while the buffer in the shared context stays. It still has
        // the right size of 15, so the refusal rests on the flag alone.
        QVERIFY(open.editor->FormShow());
        open.editor->show();
        QVERIFY(!open.editor->Do_Copy);
        QCOMPARE(ctx.Row_Copy_Buffer.size(), std::size_t(15));  // the buffer itself outlives the opening
    } else if (scenario == "other dialog") {
        // A second dialog on the same context fills the shared buffer, but Do_Copy belongs to each
        // dialog, so the receive editor still counts as having no copy.
        TFTransmitCAN transmit(ctx);
        QVERIFY(transmit.FormShow());
        transmit.ACG_CAN_Transmit->setCurrentIndex(transmit.model().index(0, 1));
        // The handler is called directly because show() is not called on this dialog.
        transmit.Btn_CopyRowClick();
        // 16 entries would also be the wrong size for a receive row, yet 802 is expected: a
        // missing copy is reported before the size is looked at.
        QCOMPARE(ctx.Row_Copy_Buffer.size(), std::size_t(16));
    } else if (scenario == "wrong size") {
        open.setCurrent(2, RuleField::CobID);
        QTest::mouseClick(open.editor->Btn_CopyRow, Qt::LeftButton);
        // The copy was made in this dialog, so the flag is set; 14 entries where a receive row
        // needs 15 leave the size as the only reason to refuse.
        ctx.Row_Copy_Buffer.pop_back();
    }
    open.setCurrent(4, RuleField::CobID);
    const FrameTable before = open.editor->table();
    QTest::mouseClick(open.editor->Btn_PasteRow, Qt::LeftButton);

    QCOMPARE(open.project.ui.messages.size(), std::size_t(1));
    QCOMPARE(open.project.ui.messages[0].icon, UserInteraction::Icon::Error);
    QCOMPARE(open.project.ui.messages[0].text, ctx.text(message));
    // The refusal comes before the question about overwriting, although row 4 is filled.
    QVERIFY(open.project.ui.questions.empty());
    QVERIFY(open.editor->table() == before);
}

// The question depends on the target row's content: check box fields and texts made only of blanks
// do not count as use, but any other text does, even in a hidden field.
void TestRuleEditorsGrid::pasteAsksOnlyOverFieldsThatAreNotCheckBoxes_data() {
    QTest::addColumn<QList<int>>("usedFields");  // fields of the target row given a text; others empty
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("pasted");
    const QList<int> boxes{RuleField::Enable, ReceiveField::Delete};
    QTest::newRow("empty row") << QList<int>{} << "x" << false << false << true;
    QTest::newRow("only check boxes") << boxes << "Y" << false << false << true;
    // The answer is No, so a question asked here by mistake would also stop the paste and fail
    // both checks.
    QTest::newRow("only blanks") << QList<int>{RuleField::CobID, ReceiveField::Mnemonic} << "   " << false << false << true;
    QTest::newRow("Mnemonic, No") << QList<int>{ReceiveField::Mnemonic} << "spare" << false << true << false;
    QTest::newRow("Mnemonic, Yes") << QList<int>{ReceiveField::Mnemonic} << "spare" << true << true << true;
    // TimeOut is hidden with hardware type 0, so the user is asked about a value the grid does not
    // show; a paste would overwrite it as well.
    QTest::newRow("hidden TimeOut") << QList<int>{ReceiveField::TimeOut} << "0" << false << true << false;
}

void TestRuleEditorsGrid::pasteAsksOnlyOverFieldsThatAreNotCheckBoxes() {
    QFETCH(QList<int>, usedFields);
    QFETCH(QString, text);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, pasted);
    OpenEditor open(FrameTableKind::Receive, 0, 5);  // TimeOut is hidden
    const int target = 20;
    QAbstractItemModel* model = open.grid()->model();
    // Row 20 lies beyond the five rules, but each field is emptied all the same, so the texts set
    // next are the only ones that can trigger the question.
    for (int f = 1; f <= 15; ++f) QVERIFY(model->setData(model->index(target - 1, f), QString()));
    for (int f : usedFields) QVERIFY(model->setData(model->index(target - 1, f), text));
    const FrameRow targetBefore = open.row(target);

    // Any cell of the row will do: the copy takes all fields, not just the current one.
    open.setCurrent(3, byteField(FrameTableKind::Receive, 4));
    QTest::mouseClick(open.editor->Btn_CopyRow, Qt::LeftButton);
    QCOMPARE(open.project.ctx.Row_Copy_Buffer.size(), std::size_t(15));
    // The buffer holds the fields from 1 on without the row number column, so a field's text is at
    // its number minus one.
    QCOMPARE(open.project.ctx.Row_Copy_Buffer[ReceiveField::Mnemonic - 1], std::string("rule 3"));
    // Queued even where no question is expected; it then simply stays unused.
    open.project.ui.answers.push_back(answer);
    open.setCurrent(target, RuleField::CobID);
    QTest::mouseClick(open.editor->Btn_PasteRow, Qt::LeftButton);

    QVERIFY(open.project.ui.messages.empty());
    QCOMPARE(open.project.ui.questions.size(), std::size_t(asked ? 1 : 0));
    if (asked) QCOMPARE(open.project.ui.questions[0], std::string("Row Already used. Do you want to overwrite the values?"));
    // A pasted row equals row 3 in every field, hidden ones and CobID included, so two rows now
    // carry the same CobID. After No the row is exactly what it was before.
    QVERIFY(open.row(target) == (pasted ? open.loaded.row(3) : targetBefore));
    QVERIFY(open.row(3) == open.loaded.row(3));
}

void TestRuleEditorsGrid::anEmptyRowIsCopiedToo() {
    OpenEditor open(FrameTableKind::Transmit, 1, 5);
    QAbstractItemModel* model = open.grid()->model();
    // Unticking through the check state writes "N" into Enable; the rest of row 300 stays empty.
    QVERIFY(model->setData(model->index(299, RuleField::Enable), int(Qt::Unchecked), Qt::CheckStateRole));
    open.setCurrent(300, RuleField::CobID);
    open.editor->Btn_CopyRowClick();
    // A transmit row has 16 fields, one more than a receive row; the entry for Enable comes first.
    std::vector<std::string> expected(16);
    expected[0] = "N";
    QCOMPARE(open.project.ctx.Row_Copy_Buffer, expected);
    open.project.ui.answers.push_back(true);
    // Row 2 holds a rule, so the empty copy replaces its texts only after the question, and no old
    // text may remain.
    open.setCurrent(2, RuleField::CobID);
    open.editor->Btn_PasteRowClick();
    QCOMPARE(open.project.ui.questions.size(), std::size_t(1));
    QVERIFY(open.row(2) == open.row(300));
    QCOMPARE(cell(*open.editor, 2, RuleField::Enable), QStringLiteral("N"));
}

// Q_OBJECT in a .cpp file needs the generated .moc included below the class.
QTEST_MAIN(TestRuleEditorsGrid)
#include "tst_rule_editors_grid.moc"
