// OK of the rule editors when the save would leave rows out: rows that hold
// something after the first empty CobID, and the rows of a frame document past
// the 512 the table holds.

#include <QTableView>

#include <algorithm>
#include <functional>
#include <memory>

#include "rule_editors/tst_rule_editors_fixture.h"
#include "ui/rule_editors/receive_rules_editor.h"
#include "ui/rule_editors/transmit_rules_editor.h"
#include "ui/widgets/flat_button.h"

using TableEdit = std::function<void(raduvaviri::FrameTable&)>;
// Test data columns travel as QVariant, so the function type has to be a declared metatype before
// addColumn and QFETCH can carry it. The macro has to stand at global scope, outside the
// namespaces below.
Q_DECLARE_METATYPE(TableEdit)

using namespace raduvaviri;
using raduvaviri::testing::EditorProject;
using raduvaviri::testing::filledTable;
using raduvaviri::testing::makeEditor;

namespace {

// emptyRow counts from 1, as the user reads it, while model indexes count from 0: a question about
// row 2 goes with model row 1. The tests compare the whole string, so every character has to match
// the editor's wording.
std::string rowListQuestion(int emptyRow, int held) {
    return "Row " + std::to_string(emptyRow) +
           " has an empty CobID, where the list of rules ends. Rows after it that will not be saved: " +
           std::to_string(held) + ". Save anyway?";
}

// The 512 is plain text here and does not follow Frame_Table_Rows if that changes.
std::string documentRowsQuestion(int rows) {
    return "The frame document holds " + std::to_string(rows) +
           " rows; only the first 512 are kept and the others are lost. Save anyway?";
}

// A frame document of the given number of rows: the valid rules of filledTable
// and, past 512, further rows of the same shape.
std::string frameDocumentOf(FrameTableKind kind, int rows) {
    // The cap keeps the table part at 512 rules. For 600 rows the loop below adds the other 88,
    // numbered 513 to 600; for 512 it adds none and the text stays as it is.
    std::string text = frameDocumentText(filledTable(kind, std::min(rows, Frame_Table_Rows)));
    const std::string end = std::string("</") + frameRootName(kind) + ">";
    std::string extra;
    for (int r = Frame_Table_Rows + 1; r <= rows; ++r) extra += "<row COBID=\"" + std::to_string(r) + "\"/>";
    // Inserting before the closing tag puts the extra rows last, so the first 512 stay the valid
    // rules. If the tag were not found, insert would throw std::out_of_range rather than build a
    // wrong document.
    text.insert(text.find(end), extra);
    return text;
}

// The number of row elements of a frame document as a fresh load counts them.
int savedRows(EditorProject& project, FrameTableKind kind) {
    // A new table loaded from disk is counted, so the result shows what was written and not what
    // the editor holds in memory.
    FrameTable table(kind);
    Load_Frame_Table(table, kind, frameTablePaths(project.ctx.workspace, kind));
    return table.documentRows;
}

}  // namespace

// Each test writes a project, opens an editor on it, clicks OK and then reads the questions and
// messages the fake user interface recorded. Answers have to be queued before the click that asks;
// with none queued the fake answers No.
class TestRuleEditorsOk : public QObject {
    Q_OBJECT
private slots:
    void deleteThenInsertAsksBeforeDroppingTheRulesAfterTheGap_data();
    void deleteThenInsertAsksBeforeDroppingTheRulesAfterTheGap();
    void onlyRowsThatHoldSomethingAreCounted_data();
    void onlyRowsThatHoldSomethingAreCounted();
    void theGapQuestionComesBeforeTheCheck();
    void documentRowsPastTheTableAreAskedAbout_data();
    void documentRowsPastTheTableAreAskedAbout();
};

void TestRuleEditorsOk::deleteThenInsertAsksBeforeDroppingTheRulesAfterTheGap_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<bool>("answer");
    QTest::newRow("receive, No") << FrameTableKind::Receive << false;
    QTest::newRow("receive, Yes") << FrameTableKind::Receive << true;
    QTest::newRow("transmit, No") << FrameTableKind::Transmit << false;
    QTest::newRow("transmit, Yes") << FrameTableKind::Transmit << true;
}

// Starts from three rules. Deleting row 1 moves rules 2 and 3 to rows 1 and 2, and inserting at
// row 2 pushes rule 3 down to row 3, which leaves row 2 empty with a rule behind it.
void TestRuleEditorsOk::deleteThenInsertAsksBeforeDroppingTheRulesAfterTheGap() {
    QFETCH(FrameTableKind, kind);
    QFETCH(bool, answer);
    EditorProject project;
    project.writeParGen(1);
    project.writeTable(filledTable(kind, 3));
    // Both files are kept as text so that a No can be shown to leave each of them unchanged.
    const std::string frameBefore = testing::readFile(project.framePath(kind));
    const std::string infoBefore = testing::readFile(project.infoPath(kind));
    auto editor = makeEditor(kind, project.ctx);
    QVERIFY(editor->FormShow());
    editor->show();
    QTableView* grid = editor->grid();

    // Rules 2 and 3 move up, and an empty row goes in between them.
    grid->setCurrentIndex(grid->model()->index(0, RuleField::Dimension));
    // Queued ahead because mouseClick returns only after the button's slot has run, too late to
    // supply an answer.
    project.ui.answers.push_back(true);
    QTest::mouseClick(editor->Btn_DelRow, Qt::LeftButton);
    grid->setCurrentIndex(grid->model()->index(1, RuleField::Dimension));
    QTest::mouseClick(editor->Btn_InsRow, Qt::LeftButton);
    // The length stops at the first empty CobID: row 1 counts, row 2 ends the list, and the rule
    // on row 3 is not included.
    QCOMPARE(editor->table().rowListLength(), 1);
    // Drops what the delete recorded, so the single question expected below can only come from OK.
    project.ui.clear();

    project.ui.answers.push_back(answer);
    QTest::mouseClick(editor->Btn_OK, Qt::LeftButton);
    QCOMPARE(project.ui.questions.size(), std::size_t(1));
    QCOMPARE(project.ui.questions[0], rowListQuestion(2, 1));
    QVERIFY2(project.ui.messages.empty(), project.ui.lastMessage().c_str());
    if (answer) {
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        QVERIFY(!editor->isVisible());
        // Only the rule before the gap reaches the file; the one on row 3 is given up.
        QCOMPARE(savedRows(project, kind), 1);
    } else {
        QVERIFY(editor->isVisible());
        // No puts the cursor on the CobID of the gap, row 2 for the user and model row 1 here.
        QCOMPARE(grid->currentIndex(), grid->model()->index(1, RuleField::CobID));
        QCOMPARE(testing::readFile(project.framePath(kind)), frameBefore);
        QCOMPARE(testing::readFile(project.infoPath(kind)), infoBefore);
        // The third rule is back on row 3 after moving up and down once, and refusing the save
        // leaves it in the editor.
        QCOMPARE(editor->table().row(3)[RuleField::CobID], std::string("3"));
    }
}

void TestRuleEditorsOk::onlyRowsThatHoldSomethingAreCounted_data() {
    using Edit = TableEdit;
    QTest::addColumn<int>("hardwareType");
    QTest::addColumn<Edit>("edit");  // on a table whose only rule is row 1
    QTest::addColumn<int>("held");   // 0: no question
    QTest::newRow("nothing after the gap") << 1 << Edit([](FrameTable&) {}) << 0;
    // Enable set to N leaves row 5 as good as empty, so OK saves without asking.
    QTest::newRow("unticked Enable is not a rule")
        << 1 << Edit([](FrameTable& t) { t.row(5)[RuleField::Enable] = "N"; }) << 0;
    QTest::newRow("blanks are nothing")
        << 1 << Edit([](FrameTable& t) { t.row(5)[ReceiveField::Mnemonic] = "   "; }) << 0;
    // Row 2 is where the list ends; counting starts at row 3, so its Dimension does not matter.
    QTest::newRow("the empty row itself is not counted")
        << 1 << Edit([](FrameTable& t) { t.row(2)[RuleField::Dimension] = "8"; }) << 0;
    QTest::newRow("a Mnemonic alone")
        << 1 << Edit([](FrameTable& t) { t.row(3)[ReceiveField::Mnemonic] = "spare"; }) << 1;
    // The only case with hardware type 0. A Type value with no CobID is enough to make row 9
    // count.
    QTest::newRow("a hidden field alone")
        << 0 << Edit([](FrameTable& t) { t.row(9)[RuleField::Type] = std::string(Type_29_Bits); }) << 1;
    // Counting goes on over the empty rows in between and reaches the last row of the table. Row
    // 100 has no CobID but counts through its Byte1, which makes three with rows 3 and 512.
    QTest::newRow("three rows up to 512") << 1 << Edit([](FrameTable& t) {
        t.row(3)[RuleField::CobID] = "7";
        t.row(100)[ReceiveField::Byte1] = "4";
        t.row(512)[RuleField::CobID] = "9";
    }) << 3;
}

void TestRuleEditorsOk::onlyRowsThatHoldSomethingAreCounted() {
    using Edit = TableEdit;
    QFETCH(int, hardwareType);
    QFETCH(Edit, edit);
    QFETCH(int, held);
    EditorProject project;
    project.writeParGen(hardwareType);
    project.writeTable(filledTable(FrameTableKind::Receive, 1));
    TFReceiveCAN editor(project.ctx);
    QVERIFY(editor.FormShow());
    editor.show();
    // The edit goes into the loaded table directly, past the grid, so it has to come after
    // FormShow and before the click on OK.
    edit(editor.table());

    QTest::mouseClick(editor.Btn_OK, Qt::LeftButton);  // the fake answers No
    QVERIFY2(project.ui.messages.empty(), project.ui.lastMessage().c_str());
    if (held == 0) {
        QVERIFY(project.ui.questions.empty());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    } else {
        QCOMPARE(project.ui.questions.size(), std::size_t(1));
        // The only rule is on row 1, so the gap is row 2 in each case and only the count differs.
        QCOMPARE(project.ui.questions[0], rowListQuestion(2, held));
        QVERIFY(editor.isVisible());
    }
}

// Sets two faults at once, a Dimension of 9 on row 1 and an emptied CobID on row 2 with a rule
// still on row 3. Which of them the user hears about first shows the order of the steps in OK.
void TestRuleEditorsOk::theGapQuestionComesBeforeTheCheck() {
    EditorProject project;
    project.writeParGen(1);
    project.writeTable(filledTable(FrameTableKind::Transmit, 3));
    TFTransmitCAN editor(project.ctx);
    QVERIFY(editor.FormShow());
    editor.show();
    editor.table().row(1)[RuleField::Dimension] = "9";
    editor.table().row(2)[RuleField::CobID] = "";

    // No: back to the gap, the check does not run.
    QTest::mouseClick(editor.Btn_OK, Qt::LeftButton);
    QCOMPARE(project.ui.questions.size(), std::size_t(1));
    QVERIFY(project.ui.messages.empty());
    QCOMPARE(editor.grid()->currentIndex(), editor.grid()->model()->index(1, RuleField::CobID));

    // Yes: the check runs and stops the save.
    project.ui.answers.push_back(true);
    QTest::mouseClick(editor.Btn_OK, Qt::LeftButton);
    // The record is not cleared between the clicks: one question from the first and one from the
    // second.
    QCOMPARE(project.ui.questions.size(), std::size_t(2));
    QCOMPARE(project.ui.messages.size(), std::size_t(1));
    QCOMPARE(project.ui.messages[0].text, std::string("Error row 1!! Dimension must be between 1 and 8"));
    // The check moves the cursor to the faulty cell; row 1 of the message is model row 0.
    QCOMPARE(editor.grid()->currentIndex(), editor.grid()->model()->index(0, RuleField::Dimension));
    QVERIFY(editor.isVisible());
}

// 512 and 513 stand on either side of the limit. The answer of the 512 case is queued but not
// used, because no question comes.
void TestRuleEditorsOk::documentRowsPastTheTableAreAskedAbout_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<int>("documentRows");
    QTest::addColumn<bool>("answer");
    QTest::newRow("512 rows: no question") << FrameTableKind::Receive << 512 << false;
    QTest::newRow("513 rows, No") << FrameTableKind::Receive << 513 << false;
    QTest::newRow("513 rows, Yes") << FrameTableKind::Receive << 513 << true;
    QTest::newRow("600 rows, transmit, No") << FrameTableKind::Transmit << 600 << false;
    QTest::newRow("600 rows, transmit, Yes") << FrameTableKind::Transmit << 600 << true;
}

void TestRuleEditorsOk::documentRowsPastTheTableAreAskedAbout() {
    QFETCH(FrameTableKind, kind);
    QFETCH(int, documentRows);
    QFETCH(bool, answer);
    EditorProject project;
    project.writeParGen(1);
    const std::string document = frameDocumentOf(kind, documentRows);
    // Written as text because a table cannot hold the rows past 512. No info file is written with
    // it, which the last check of the No case relies on.
    testing::writeFile(project.framePath(kind), document);
    auto editor = makeEditor(kind, project.ctx);
    QVERIFY(editor->FormShow());
    editor->show();
    // documentRows tells how many rows the document had, not how many the table took: 600 stays
    // 600.
    QCOMPARE(editor->table().documentRows, documentRows);

    project.ui.answers.push_back(answer);
    QTest::mouseClick(editor->Btn_OK, Qt::LeftButton);
    QVERIFY2(project.ui.messages.empty(), project.ui.lastMessage().c_str());
    const bool asked = documentRows > Frame_Table_Rows;
    QCOMPARE(project.ui.questions.size(), std::size_t(asked ? 1 : 0));
    if (asked) QCOMPARE(project.ui.questions[0], documentRowsQuestion(documentRows));
    if (!asked || answer) {
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        // Saving leaves 512 rows in each accepted case; with 513 and Yes the last row is gone from
        // the file.
        QCOMPARE(savedRows(project, kind), Frame_Table_Rows);
    } else {
        QVERIFY(editor->isVisible());
        QCOMPARE(testing::readFile(project.framePath(kind)), document);
        // The test did not create this file, so its absence shows that a No stops the save before
        // either file is written.
        QVERIFY(!std::filesystem::exists(project.infoPath(kind)));
    }
}

QTEST_MAIN(TestRuleEditorsOk)
#include "tst_rule_editors_ok.moc"
