// The two rule editors as dialogs: layout and texts, the columns and hints per
// hardware type, the byte lists, the cell editors, OK, Cancel and documents
// that cannot be used.

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <memory>

#include "rule_editors/tst_rule_editors_fixture.h"
#include "ui/main/configurator.h"
#include "ui/rule_editors/banded_scroll_bar.h"
#include "ui/rule_editors/frame_table_delegate.h"
#include "ui/rule_editors/receive_rules_editor.h"
#include "ui/rule_editors/transmit_rules_editor.h"
#include "ui/widgets/flat_button.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using raduvaviri::testing::EditorProject;
using raduvaviri::testing::cell;
using raduvaviri::testing::filledTable;
using raduvaviri::testing::makeEditor;

namespace {

// Anything that is not a TFReceiveCAN is taken for a TFTransmitCAN without a check, so a third
// kind of editor would need its own branch here.
const QStringList& hintList(FrameEditorBase& editor) {
    if (auto* receive = dynamic_cast<TFReceiveCAN*>(&editor)) return receive->Hint_ReceiveCAN();
    return static_cast<TFTransmitCAN&>(editor).Hint_TransmitCAN();
}

// Columns are counted among the visible ones, from 1, and row 0 is the header. The same unchecked
// cast as in hintList applies.
QString gridHint(FrameEditorBase& editor, int row, int visibleColumn) {
    if (auto* receive = dynamic_cast<TFReceiveCAN*>(&editor)) return receive->ACG_CAN_ReceiveGridHint(row, visibleColumn);
    return static_cast<TFTransmitCAN&>(editor).ACG_CAN_TransmitGridHint(row, visibleColumn);
}

// Both ends are included: range(536, 543) gives eight numbers, one for each byte column. With
// first greater than last the list is empty.
QList<int> range(int first, int last) {
    QList<int> r;
    for (int i = first; i <= last; ++i) r << i;
    return r;
}

}  // namespace

// Drives the dialogs through a project built afresh in each test, so documents, queued answers and
// recorded messages do not carry over. FormShow loads the documents and lays out the grid, and
// show puts the window on screen, which is why tests that need no window call FormShow alone.
// Edits go through the grid's model or its delegate, and results are read back from the grid, from
// the files and from the recorded questions and messages. The last test starts a whole
// Configurator instead.
class TestRuleEditors : public QObject {
    Q_OBJECT
private slots:
    void layoutFollowsTheDesign_data();
    void layoutFollowsTheDesign();
    void gridShowsTicksAndRowsWithFindings();
    void gridScrollBarsDrawAsQtDrawsThem();
    void columnsAndHintsFollowTheHardwareType_data();
    void columnsAndHintsFollowTheHardwareType();
    void hiddenColumnsKeepTheirCells();
    void languageChangeReachesHeadersAndTheNextHintList();
    void byteListsFollowMaxByteOfEachOpening_data();
    void byteListsFollowMaxByteOfEachOpening();
    void listEditorsOfferTheirEntriesOnly();
    void okSavesExactlyWhatTheGridHolds();
    void okRefusesWithTheFirstFailingMessage_data();
    void okRefusesWithTheFirstFailingMessage();
    void failedSaveKeepsTheDialogOpen();
    void cancelAndCloseBoxDiscard_data();
    void cancelAndCloseBoxDiscard();
    void damagedDocumentKeepsTheEditorClosed_data();
    void damagedDocumentKeepsTheEditorClosed();
    void mainWindowButtonsOpenTheEditors_data();
    void mainWindowButtonsOpenTheEditors();
};

// The first entry of widths is the fixed row header; the entry at position c after it belongs to
// model column c. Receive has 16 entries for 15 fields, transmit 17 for 16.
void TestRuleEditors::layoutFollowsTheDesign_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("buttonHints");
    QTest::addColumn<QList<int>>("widths");
    const QStringList buttons{"OK", "Cancel", "Delete Row", "Insert Row", "Copy Row", "Paste Row"};
    QTest::newRow("receive") << FrameTableKind::Receive << 1060 << "Receive CAN Frames Set Access" << buttons
                             << QStringList{"Confirm and save the Receive CAN Frames List",
                                            "Exit without save the Receive CAN Frames List",
                                            "Delete the selected Row in the table", "Insert a Row in the Table",
                                            "Copy all Fields of the Selected Row",
                                            "Paste the Copied Fields in the Selected Row"}
                             << QList<int>{40, 50, 90, 90, 70, 50, 75, 48, 48, 48, 48, 48, 48, 48, 48, 184};
    QTest::newRow("transmit") << FrameTableKind::Transmit << 1100 << "Transmit CAN Frames Set Access" << buttons
                              << QStringList{"Confirm and save the Transmit CAN Frames List",
                                             "Exit without save the Transmit CAN Frames List",
                                             "Delete the selected Row in the table", "Insert a Row in the Table",
                                             "Copy all Fields of the Selected Row",
                                             "Paste the Copied Fields in the Selected Row"}
                              << QList<int>{40, 50, 90, 90, 70, 75, 65, 70, 48, 48, 48, 48, 48, 48, 48, 48, 140};
}

void TestRuleEditors::layoutFollowsTheDesign() {
    QFETCH(FrameTableKind, kind);
    QFETCH(int, width);
    QFETCH(QString, caption);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, buttonHints);
    QFETCH(QList<int>, widths);
    EditorProject project;
    auto editor = makeEditor(kind, project.ctx);
    QVERIFY(editor->FormShow());
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));

    // The designed size holds where the screen holds it (the screen fitting is
    // tested on every size); wine has been seen to report a 1024-wide screen
    // on the full-HD display now and then, and the test then says so.
    const QSize room = editor->screen()->availableGeometry().size();
    // Asks for 100 pixels to spare each way: the transmit editor, 1100 wide, needs an area of at
    // least 1200 x 437, so a reported width of 1024 skips the test rather than failing it.
    if (room.width() < width + 100 || room.height() < 337 + 100) {
        QSKIP(qPrintable(QStringLiteral("the window system reports a usable area of %1x%2, too small for the design")
                             .arg(room.width())
                             .arg(room.height())));
    }
    QCOMPARE(editor->size(), QSize(width, 337));
    QCOMPARE(editor->windowTitle(), caption);
    QCOMPARE(editor->L_SW_Desc->text(), caption);
    QCOMPARE(editor->L_SW_Code->text(), QStringLiteral("SW43916"));
    QCOMPARE(editor->P_Title->geometry(), QRect(0, 0, width, 69));
    // Title, grid and buttons share the height without a gap: 69 + 228 + 40 = 337, which puts the
    // button panel's top at 297.
    QCOMPARE(editor->P_Button->geometry(), QRect(0, 337 - 40, width, 40));

    QTableView* grid = editor->grid();
    QCOMPARE(grid->objectName(), kind == FrameTableKind::Receive ? QStringLiteral("ACG_CAN_Receive")
                                                                 : QStringLiteral("ACG_CAN_Transmit"));
    QCOMPARE(grid->geometry(), QRect(0, 69, width, 337 - 69 - 40));
    QCOMPARE(grid->model()->rowCount(), 512);
    QCOMPARE(grid->verticalHeader()->width(), widths[0]);
    for (int c = 1; c < widths.size(); ++c) {
        // A hidden column keeps its width for when it shows again.
        const bool hidden = grid->isColumnHidden(c);
        // columnWidth gives 0 for a hidden column, so each column is shown while it is measured
        // and then put back as the editor had it.
        grid->setColumnHidden(c, false);
        QCOMPARE(grid->columnWidth(c), widths[c]);
        grid->setColumnHidden(c, hidden);
    }
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Enable"));
    // The last index is 15 for receive and 16 for transmit, so this also catches a column missing
    // from the model.
    QCOMPARE(grid->model()->headerData(widths.size() - 1, Qt::Horizontal).toString(), QStringLiteral("Mnemonic"));

    // Six buttons of 110 x 28 in one row, in this order from the left, each with its hint.
    const QList<FlatButton*> row{editor->Btn_OK,     editor->Btn_Cancel,  editor->Btn_DelRow,
                                 editor->Btn_InsRow, editor->Btn_CopyRow, editor->Btn_PasteRow};
    const QStringList names{"Btn_OK", "Btn_Cancel", "Btn_DelRow", "Btn_InsRow", "Btn_CopyRow", "Btn_PasteRow"};
    for (int i = 0; i < row.size(); ++i) {
        QCOMPARE(row[i]->objectName(), names[i]);
        QCOMPARE(row[i]->text(), buttons[i]);
        QCOMPARE(row[i]->toolTip(), buttonHints[i]);
        QCOMPARE(row[i]->size(), QSize(110, 28));
        // Buttons may touch but not overlap. One at x = 10 covers 10 to 119, so the next must
        // start at 120 or later.
        if (i > 0) QVERIFY(row[i]->x() > row[i - 1]->x() + 110 - 1);
        // In a dialog the Enter key can press an autoDefault button, which would let a key meant
        // for the grid save or discard the table.
        QVERIFY(!row[i]->autoDefault());
    }
    // The grid has the keyboard and the first rule's Enable cell is current.
    QCOMPARE(editor->currentRow(), 1);
    // On a real window system the focus comes with the window's activation, a moment later.
    QTRY_VERIFY(grid->hasFocus());

    // A width the user set lasts into the next opening.
    grid->setColumnWidth(RuleField::CobID, 123);
    // Model row 300 is rule 301, far from the start, so the last check below proves that reopening
    // goes back to the first rule while the column width is left alone.
    grid->setCurrentIndex(grid->model()->index(300, RuleField::Dimension));
    editor->reject();
    QVERIFY(editor->FormShow());
    QCOMPARE(grid->columnWidth(RuleField::CobID), 123);
    QCOMPARE(editor->currentRow(), 1);
}

void TestRuleEditors::columnsAndHintsFollowTheHardwareType_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<int>("hardwareType");  // -1: no ParGen.xml, which means 1
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<QList<int>>("hintTexts");
    const auto R = FrameTableKind::Receive;
    const auto T = FrameTableKind::Transmit;
    // Text numbers of the hints expected for the visible columns, in column order. A gap stands
    // for a hidden column: receive1 leaves out 534 for Delete, receive0 leaves out 532 for Type
    // and 535 for TimeOut.
    const QList<int> receive1 = QList<int>{530, 531, 532, 533, 535} + range(536, 543) + QList<int>{544};
    const QList<int> receive0 = QList<int>{530, 531, 533, 534} + range(536, 543) + QList<int>{544};
    // Leaves out 633 and 635 to 637 for the four hidden columns, so 12 of the 16 hints remain.
    const QList<int> transmit0 = QList<int>{631, 632, 634} + range(638, 645) + QList<int>{646};
    QTest::newRow("receive, 1") << R << 1 << QList<int>{ReceiveField::Delete} << receive1;
    QTest::newRow("receive, no ParGen") << R << -1 << QList<int>{ReceiveField::Delete} << receive1;
    QTest::newRow("receive, 0") << R << 0 << QList<int>{RuleField::Type, ReceiveField::TimeOut} << receive0;
    // Type 2 expects the same layout as type 0: the Type and TimeOut columns belong to type 1, not
    // to every type other than 0.
    QTest::newRow("receive, 2") << R << 2 << QList<int>{RuleField::Type, ReceiveField::TimeOut} << receive0;
    QTest::newRow("transmit, 1") << T << 1 << QList<int>{} << range(631, 646);
    QTest::newRow("transmit, 0") << T << 0
                                 << QList<int>{RuleField::Type, TransmitField::OnChange, TransmitField::OnTimer,
                                               TransmitField::Time}
                                 << transmit0;
}

void TestRuleEditors::columnsAndHintsFollowTheHardwareType() {
    QFETCH(FrameTableKind, kind);
    QFETCH(int, hardwareType);
    QFETCH(QList<int>, hidden);
    QFETCH(QList<int>, hintTexts);
    EditorProject project;
    if (hardwareType >= 0) project.writeParGen(hardwareType);
    auto editor = makeEditor(kind, project.ctx);
    // A previous opening with the other layout must not leave anything behind.
    project.writeParGen(hardwareType == 0 ? 1 : 0);
    QVERIFY(editor->FormShow());
    if (hardwareType >= 0) {
        project.writeParGen(hardwareType);
    } else {
        // A missing document cannot be written, so the one from the first opening is removed. The
        // second FormShow has to notice that it is gone and fall back to type 1.
        fs::remove(project.ctx.workspace.File_ParGen);
    }
    QVERIFY(editor->FormShow());

    QTableView* grid = editor->grid();
    const int fields = fieldCount(kind);
    QVERIFY(grid->isColumnHidden(0));  // N is the fixed row header
    // Checked in both directions: a column hidden without need fails just as one shown by mistake
    // does.
    for (int f = 1; f <= fields; ++f) QCOMPARE(grid->isColumnHidden(f), hidden.contains(f));

    QStringList expected;
    for (int index : hintTexts) expected << toQ(project.ctx.text(index));
    // Comparing whole lists also fixes their length, so a hint for a hidden column would be
    // noticed.
    QCOMPARE(hintList(*editor), expected);

    // Header cells by visible column; every other cell has no hint.
    for (int c = 1; c <= expected.size(); ++c) QCOMPARE(gridHint(*editor, 0, c), expected[c - 1]);
    // One past the last visible column, the row number column and an ordinary cell must give an
    // empty hint, not an index out of range.
    QVERIFY(gridHint(*editor, 0, expected.size() + 1).isEmpty());
    QVERIFY(gridHint(*editor, 0, 0).isEmpty());
    QVERIFY(gridHint(*editor, 7, 2).isEmpty());
    int visible = 0;
    for (int f = 1; f <= fields; ++f) {
        if (grid->isColumnHidden(f)) continue;
        // The model works with field numbers and the hint list with visible positions, so visible
        // advances only for columns that are shown. Both ways of asking for a hint have to agree.
        QCOMPARE(grid->model()->headerData(f, Qt::Horizontal, Qt::ToolTipRole).toString(), expected[visible++]);
        QVERIFY(!grid->model()->data(grid->model()->index(3, f), Qt::ToolTipRole).isValid());
    }
}

// Type 1 hides Delete, but a value already in the document has to survive loading and saving, or
// opening the editor and pressing OK would lose data the user cannot see.
void TestRuleEditors::hiddenColumnsKeepTheirCells() {
    EditorProject project;
    project.writeParGen(1);
    FrameTable rules = filledTable(FrameTableKind::Receive, 3);
    rules.row(2)[ReceiveField::Delete] = "Y";
    project.writeTable(rules);
    TFReceiveCAN editor(project.ctx);
    QVERIFY(editor.FormShow());
    QVERIFY(editor.ACG_CAN_Receive->isColumnHidden(ReceiveField::Delete));
    QCOMPARE(cell(editor, 2, ReceiveField::Delete), QStringLiteral("Y"));
    // Calls the handler directly, as the dialog was not shown and there is no window to click in.
    editor.Btn_OKClick();
    QVERIFY2(project.ui.messages.empty(), project.ui.lastMessage().c_str());
    // The expected text is built from the same table that was written, including the "Y" in
    // Delete, so any cell dropped or altered on the way fails the comparison.
    QCOMPARE(testing::readFile(project.framePath(FrameTableKind::Receive)), frameDocumentText(rules));
}

void TestRuleEditors::languageChangeReachesHeadersAndTheNextHintList() {
    EditorProject project;
    // Type 0 hides four of the 16 transmit fields, which gives the 12 hints counted below.
    project.writeParGen(0);
    TFTransmitCAN editor(project.ctx);
    QVERIFY(editor.FormShow());
    QCOMPARE(editor.Hint_TransmitCAN().size(), 12);

    // Each replaced text is looked for in one place: 600 in the caption, 609 in the header of
    // Enable, 632 in the hint of CobID and 604 on the delete button.
    project.ctx.texts.setText(600, "Regole di trasmissione");
    project.ctx.texts.setText(609, "Abilita");
    project.ctx.texts.setText(632, "Identificatore");
    project.ctx.texts.setText(604, "Cancella");
    editor.Set_Lang();
    QCOMPARE(editor.windowTitle(), QStringLiteral("Regole di trasmissione"));
    QCOMPARE(editor.model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Abilita"));
    QCOMPARE(editor.Btn_DelRow->text(), QStringLiteral("Cancella"));
    // Set_Lang takes the whole range; the next opening keeps the visible columns' hints.
    QCOMPARE(editor.Hint_TransmitCAN().size(), 16);
    // FormShow rebuilds the hint list. After it the list matches the visible columns again, and
    // gridHint can use a visible column number as a position in it.
    QVERIFY(editor.FormShow());
    QCOMPARE(editor.Hint_TransmitCAN().size(), 12);
    QCOMPARE(editor.ACG_CAN_TransmitGridHint(0, 2), QStringLiteral("Identificatore"));
}

// The two limits differ, so an editor reading the wrong one fails. A limit of n gives "None" and
// the positions 0 to n - 1, that is n + 1 entries: 100 ends at "99" with 101 entries. With 0,
// "None" is first and last at once.
void TestRuleEditors::byteListsFollowMaxByteOfEachOpening_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<int>("netOut");
    QTest::addColumn<int>("netIn");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("entries");
    QTest::newRow("receive follows Net_Out") << FrameTableKind::Receive << 100 << 300 << "99" << 101;
    QTest::newRow("transmit follows Net_In") << FrameTableKind::Transmit << 100 << 300 << "299" << 301;
    QTest::newRow("MAX_Byte 0 leaves None") << FrameTableKind::Receive << 0 << 0 << "None" << 1;
}

void TestRuleEditors::byteListsFollowMaxByteOfEachOpening() {
    QFETCH(FrameTableKind, kind);
    QFETCH(int, netOut);
    QFETCH(int, netIn);
    QFETCH(QString, last);
    QFETCH(int, entries);
    EditorProject project;
    FrameTable rules = filledTable(kind, 2);
    // 400 lies within the default range but beyond every limit in the data rows, which makes it
    // the out-of-range position for the end of the test.
    rules.row(2)[byteField(kind, 3)] = "400";
    project.writeTable(rules);
    project.writeParGen(1);
    auto editor = makeEditor(kind, project.ctx);
    QVERIFY(editor->FormShow());
    // Without explicit limits the list is "None" plus 0 to 454, so 1 + 455 = 456 entries.
    QCOMPARE(editor->delegate().byteEntries().size(), 456);
    QCOMPARE(editor->delegate().byteEntries().last(), QStringLiteral("454"));

    // New limits reach an editor that already exists only through the next FormShow, so the same
    // object is opened again.
    project.writeParGen(1, netOut, netIn);
    QVERIFY(editor->FormShow());
    const QStringList list = editor->delegate().listEntries(byteField(kind, 1));
    QCOMPARE(list.size(), entries);
    QCOMPARE(list.first(), QStringLiteral("None"));
    QCOMPARE(list.last(), last);
    // Byte 1 and byte 8 stand for the eight byte columns, which share one list.
    QCOMPARE(editor->delegate().listEntries(byteField(kind, 8)), list);

    // A loaded position beyond the list stays until the user picks another entry.
    QTableView* grid = editor->grid();
    // Model row 1 is rule 2, the one holding 400.
    const QModelIndex index = grid->model()->index(1, byteField(kind, 3));
    // The delegate is called directly, so no view looks after the widget. The unique_ptr is
    // declared after the editor and is therefore destroyed before it, which takes the widget out
    // of the viewport before the viewport deletes its children.
    std::unique_ptr<QWidget> widget(editor->delegate().createEditor(grid->viewport(), QStyleOptionViewItem(), index));
    auto* combo = qobject_cast<QComboBox*>(widget.get());
    QVERIFY(combo);
    QCOMPARE(combo->count(), entries);
    editor->delegate().setEditorData(combo, index);
    // No entry matches "400", so nothing is selected. Falling back to the first entry would turn
    // the position into "None".
    QCOMPARE(combo->currentIndex(), -1);
    // Committing with nothing selected has to leave the cell alone; writing the empty current text
    // would wipe the loaded position.
    editor->delegate().setModelData(combo, grid->model(), index);
    QCOMPARE(cell(*editor, 2, byteField(kind, 3)), QStringLiteral("400"));
}

void TestRuleEditors::listEditorsOfferTheirEntriesOnly() {
    EditorProject project;
    // The limit of 20 gives 21 entries in the byte lists, "None" and 0 to 19.
    project.writeParGen(1, 20);
    TFReceiveCAN editor(project.ctx);
    QVERIFY(editor.FormShow());
    QTableView* grid = editor.ACG_CAN_Receive;
    // Builds the widget for a field of the first rule as the view would on editing, but leaves
    // ownership with the caller.
    auto editorFor = [&](int field) {
        return std::unique_ptr<QWidget>(
            editor.delegate().createEditor(grid->viewport(), QStyleOptionViewItem(), grid->model()->index(0, field)));
    };
    // These two cells get no editing widget, so neither text nor a list entry can be put into them
    // that way.
    for (int f : {ReceiveField::Enable, ReceiveField::Delete}) QVERIFY(!editorFor(f));
    for (int f : {ReceiveField::CobID, ReceiveField::Dimension, ReceiveField::TimeOut, ReceiveField::Mnemonic}) {
        auto widget = editorFor(f);
        QVERIFY2(qobject_cast<QLineEdit*>(widget.get()), qPrintable(QString::number(f)));
    }

    auto type = editorFor(ReceiveField::Type);
    auto* typeList = qobject_cast<QComboBox*>(type.get());
    QVERIFY(typeList);
    // A list that is not editable keeps the cell to the offered texts, which are also the texts
    // the document stores.
    QVERIFY(!typeList->isEditable());
    QCOMPARE(typeList->count(), 2);
    QCOMPARE(typeList->itemText(0), QStringLiteral("2.0A (11 bits)"));
    QCOMPARE(typeList->itemText(1), QStringLiteral("2.0B (29 bits)"));
    typeList->setCurrentIndex(1);
    editor.delegate().setModelData(typeList, grid->model(), grid->model()->index(0, ReceiveField::Type));
    QCOMPARE(cell(editor, 1, ReceiveField::Type), QStringLiteral("2.0B (29 bits)"));

    auto byte = editorFor(ReceiveField::Byte8);
    auto* byteList = qobject_cast<QComboBox*>(byte.get());
    QVERIFY(byteList);
    QVERIFY(!byteList->isEditable());
    QCOMPARE(byteList->count(), 21);
    // Position 20 is "19", since "None" takes position 0.
    byteList->setCurrentIndex(20);
    editor.delegate().setModelData(byteList, grid->model(), grid->model()->index(0, ReceiveField::Byte8));
    QCOMPARE(cell(editor, 1, ReceiveField::Byte8), QStringLiteral("19"));
}

void TestRuleEditors::okSavesExactlyWhatTheGridHolds() {
    EditorProject project;  // no documents yet: the table opens reset, with Hard_Type 1
    TFReceiveCAN editor(project.ctx);
    QVERIFY(editor.FormShow());
    editor.show();
    QAbstractItemModel* model = editor.ACG_CAN_Receive->model();
    // Takes rules counted from 1, as messages and documents do, and turns them into model rows
    // counted from 0.
    auto set = [&](int row, int field, const QString& text) {
        QVERIFY(model->setData(model->index(row - 1, field), text));
    };
    set(1, ReceiveField::CobID, "0x10");
    set(1, ReceiveField::Dimension, "2");
    set(1, ReceiveField::TimeOut, "0");
    set(1, ReceiveField::Byte1, "5");
    set(1, byteField(FrameTableKind::Receive, 2), "None");
    set(1, ReceiveField::Mnemonic, "Pump & valve");
    set(2, ReceiveField::CobID, "7");
    set(2, byteField(FrameTableKind::Receive, 4), "letters");
    // Enable is changed through its check state, as a click on the box does, and not as text.
    // Model row 1 is rule 2, so its saved row must carry Enable="N".
    QVERIFY(model->setData(model->index(1, ReceiveField::Enable), int(Qt::Unchecked), Qt::CheckStateRole));
    set(4, ReceiveField::CobID, "9");  // after the empty CobID of row 3: not a rule

    // Queued before the click, because the question is asked and answered while the click is being
    // handled. Row 4 follows a gap, and the answer lets the save go on without it.
    project.ui.answers.push_back(true);  // save without it
    QTest::mouseClick(editor.Btn_OK, Qt::LeftButton);
    QCOMPARE(project.ui.questions.size(), std::size_t(1));
    QVERIFY2(project.ui.messages.empty(), project.ui.lastMessage().c_str());
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QVERIFY(!editor.isVisible());
    // Two rows are expected, as the list ends at the empty CobID of row 3. Row 1 has Enable="Y"
    // although the test does not set it, since a reset table starts that way, and the ampersand in
    // Mnemonic is escaped.
    QCOMPARE(testing::readFile(project.ctx.workspace.File_Receive_Frame),
             std::string("<Receive_Frames>"
                         "<row Enable=\"Y\" COBID=\"0x10\" CAN_Type=\"\" Dim=\"2\" Delete=\"\" TimeOut=\"0\" Byte1=\"5\" "
                         "Byte2=\"None\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" "
                         "Mnemonic=\"Pump &amp; valve\"/>"
                         "<row Enable=\"N\" COBID=\"7\" CAN_Type=\"\" Dim=\"\" Delete=\"\" TimeOut=\"\" Byte1=\"\" "
                         "Byte2=\"\" Byte3=\"\" Byte4=\"letters\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" "
                         "Mnemonic=\"\"/>"
                         "</Receive_Frames><!--SW_VERSION = 2.002-->"));
    // One info row per saved rule, disabled ones included. "None" and an empty byte both become
    // 65535, while a number such as 5 and a text such as "letters" go through unchanged.
    QCOMPARE(testing::readFile(project.ctx.workspace.File_Receive_Info),
             std::string("<Receive_Frames_Info>"
                         "<row B1=\"5\" B2=\"65535\" B3=\"65535\" B4=\"65535\" B5=\"65535\" B6=\"65535\" B7=\"65535\" "
                         "B8=\"65535\"/>"
                         "<row B1=\"65535\" B2=\"65535\" B3=\"65535\" B4=\"letters\" B5=\"65535\" B6=\"65535\" "
                         "B7=\"65535\" B8=\"65535\"/>"
                         "</Receive_Frames_Info><!--SW_VERSION = 2.002-->"));

    // The next opening shows what was saved, and the row after the list is gone.
    QVERIFY(editor.FormShow());
    // The ampersand has to come back as a plain character, so escaping and reading are checked
    // together.
    QCOMPARE(cell(editor, 1, ReceiveField::Mnemonic), QStringLiteral("Pump & valve"));
    QCOMPARE(cell(editor, 2, ReceiveField::Enable), QStringLiteral("N"));
    QCOMPARE(cell(editor, 4, ReceiveField::CobID), QString());
}

// Each bad value lies just outside its range: 9 against 1 to 8, -1 against 0, 455 against 454, and
// 2048 against 2047, the largest number that fits 11 bits. The row number in the message counts
// from 1.
void TestRuleEditors::okRefusesWithTheFirstFailingMessage_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<int>("badRow");
    QTest::addColumn<int>("badField");
    QTest::addColumn<QString>("badText");
    QTest::addColumn<QString>("message");
    QTest::newRow("receive dimension") << FrameTableKind::Receive << 2 << int(RuleField::Dimension) << "9"
                                       << "Error row 2!! Dimension must be between 1 and 8";
    QTest::newRow("receive time-out") << FrameTableKind::Receive << 3 << int(ReceiveField::TimeOut) << "-1"
                                      << "Error row 3!! TimeOut must be between 0 and 100000000 milliseconds";
    QTest::newRow("transmit byte 2") << FrameTableKind::Transmit << 3 << byteField(FrameTableKind::Transmit, 2)
                                     << "455" << "Error row 3!! Byte2 must be between 0 and 454 or None";
    QTest::newRow("transmit 11-bit CobID") << FrameTableKind::Transmit << 1 << int(RuleField::CobID) << "2048"
                                           << "Error row 1!! CobID must be between 0 and 2047";
}

void TestRuleEditors::okRefusesWithTheFirstFailingMessage() {
    QFETCH(FrameTableKind, kind);
    QFETCH(int, badRow);
    QFETCH(int, badField);
    QFETCH(QString, badText);
    QFETCH(QString, message);
    EditorProject project;
    project.writeParGen(1);
    project.writeTable(filledTable(kind, 5));
    // Both documents are read before the editor opens, so a write during opening would show up as
    // well as one during the refused OK.
    const std::string frameBefore = testing::readFile(project.framePath(kind));
    const std::string infoBefore = testing::readFile(project.infoPath(kind));
    auto editor = makeEditor(kind, project.ctx);
    QVERIFY(editor->FormShow());
    editor->show();
    QAbstractItemModel* model = editor->grid()->model();
    // badRow counts from 1 as in the message, hence the - 1 for the model.
    QVERIFY(model->setData(model->index(badRow - 1, badField), badText));
    // A later failure is never reported.
    QVERIFY(model->setData(model->index(4, RuleField::Dimension), QStringLiteral("0")));
    // Taken after both edits, to prove that the refused OK neither resets nor corrects what the
    // user typed.
    const FrameTable edited = editor->table();

    QTest::mouseClick(editor->Btn_OK, Qt::LeftButton);
    // Exactly one message, although rule 5 has a Dimension of 0 as well: the bad rows lie in rules
    // 1 to 3, so the check has to stop before it gets there.
    QCOMPARE(project.ui.messages.size(), std::size_t(1));
    QCOMPARE(project.ui.messages[0].icon, UserInteraction::Icon::Error);
    QCOMPARE(toQ(project.ui.messages[0].text), message);
    QVERIFY(editor->isVisible());
    QVERIFY(editor->table() == edited);
    QCOMPARE(testing::readFile(project.framePath(kind)), frameBefore);
    QCOMPARE(testing::readFile(project.infoPath(kind)), infoBefore);
    // The failing cell becomes current, so the user lands where the correction is needed.
    QCOMPARE(editor->grid()->currentIndex(), model->index(badRow - 1, badField));
}

void TestRuleEditors::failedSaveKeepsTheDialogOpen() {
    EditorProject project;
    project.writeParGen(0);
    TFTransmitCAN editor(project.ctx);
    QVERIFY(editor.FormShow());
    editor.show();
    QAbstractItemModel* model = editor.ACG_CAN_Transmit->model();
    // CobID and Dimension make rule 1 complete enough to pass the checks, so that OK gets as far
    // as writing the files.
    QVERIFY(model->setData(model->index(0, RuleField::CobID), QStringLiteral("1")));
    QVERIFY(model->setData(model->index(0, RuleField::Dimension), QStringLiteral("1")));
    // The info document cannot be replaced: a folder stands in its place.
    fs::create_directories(project.ctx.workspace.File_Send_Info);

    QTest::mouseClick(editor.Btn_OK, Qt::LeftButton);
    // The wording is left open, as it depends on how the write failed; what counts is one error
    // that is not empty.
    QCOMPARE(project.ui.messages.size(), std::size_t(1));
    QCOMPARE(project.ui.messages[0].icon, UserInteraction::Icon::Error);
    QVERIFY(!project.ui.messages[0].text.empty());
    // The dialog stays with its edits, so the user can clear the obstacle and press OK again.
    QVERIFY(editor.isVisible());
    QCOMPARE(cell(editor, 1, RuleField::CobID), QStringLiteral("1"));
}

void TestRuleEditors::cancelAndCloseBoxDiscard_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void TestRuleEditors::cancelAndCloseBoxDiscard() {
    QFETCH(bool, closeBox);
    EditorProject project;
    project.writeParGen(1);
    project.writeTable(filledTable(FrameTableKind::Receive, 3));
    const std::string before = testing::readFile(project.ctx.workspace.File_Receive_Frame);
    TFReceiveCAN editor(project.ctx);
    QVERIFY(editor.FormShow());
    editor.show();
    QAbstractItemModel* model = editor.ACG_CAN_Receive->model();
    // A real change is needed for the question to be asked. Model row 1 is rule 2, whose Mnemonic
    // is "rule 2" in the filled table.
    QVERIFY(model->setData(model->index(1, ReceiveField::Mnemonic), QStringLiteral("changed")));
    project.ui.answers.push_back(true);  // exit without saving
    if (closeBox) {
        // QDialog turns close() into reject(), so the close box has to lead to the same question
        // and result as the Cancel button.
        editor.close();
    } else {
        QTest::mouseClick(editor.Btn_Cancel, Qt::LeftButton);
    }
    // Comparing the whole list also proves that the question is asked once, even where closing and
    // rejecting both take part.
    QCOMPARE(project.ui.questions, std::vector<std::string>{"Do you want to exit without saving changes?"});
    QVERIFY(!editor.isVisible());
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QCOMPARE(testing::readFile(project.ctx.workspace.File_Receive_Frame), before);
    // Opening again has to read the document afresh; the discarded text must not linger in the
    // editor, which is the same object.
    QVERIFY(editor.FormShow());
    QCOMPARE(cell(editor, 2, ReceiveField::Mnemonic), QStringLiteral("rule 2"));
}

// The editor has to stay closed in each case, even in the last, where the frame document holds
// every byte and the load has no need of the info document.
void TestRuleEditors::damagedDocumentKeepsTheEditorClosed_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<bool>("damageInfo");
    QTest::addColumn<bool>("frameHasEveryByte");
    QTest::newRow("receive frame document") << FrameTableKind::Receive << false << true;
    QTest::newRow("transmit frame document") << FrameTableKind::Transmit << false << true;
    QTest::newRow("info document that the load reads") << FrameTableKind::Receive << true << false;
    QTest::newRow("info document that the load passes over") << FrameTableKind::Transmit << true << true;
}

void TestRuleEditors::damagedDocumentKeepsTheEditorClosed() {
    QFETCH(FrameTableKind, kind);
    QFETCH(bool, damageInfo);
    QFETCH(bool, frameHasEveryByte);
    EditorProject project;
    project.writeParGen(1);
    project.writeTable(filledTable(kind, 2));
    // A frame row without byte attributes makes the load turn to the info document for them. It
    // replaces the complete table written just above.
    if (!frameHasEveryByte) {
        const std::string root = frameRootName(kind);
        testing::writeFile(project.framePath(kind), "<" + root + "><row COBID=\"1\"/></" + root + ">");
    }
    const fs::path damaged = damageInfo ? project.infoPath(kind) : project.framePath(kind);
    // The row element is not closed before the end tag of Rows, so an XML reader has to reject the
    // text.
    const std::string broken = "<Rows><row B1=\"1\"></Rows>";
    testing::writeFile(damaged, broken);

    auto editor = makeEditor(kind, project.ctx);
    bool shown = false;
    // execute() would block if the dialog opened, so this timer fires inside its event loop, notes
    // that it was shown and closes it. The test then fails at the check of shown instead of
    // hanging.
    QTimer::singleShot(0, editor.get(), [&] {
        if (QApplication::activeModalWidget() == editor.get()) {
            shown = true;
            editor->reject();
        }
    });
    QCOMPARE(editor->execute(), int(QDialog::Rejected));
    QVERIFY(!shown);
    QCOMPARE(project.ui.messages.size(), std::size_t(1));
    QCOMPARE(project.ui.messages[0].icon, UserInteraction::Icon::Error);
    const QString text = toQ(project.ui.messages[0].text);
    // The message has to name the damaged document, since the user sees one editor but two files
    // stand behind it.
    QVERIFY2(text.contains(pathToQ(damaged)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("not a well-formed")), qPrintable(text));
    // The damaged text has to be left as it was, so that whatever can still be rescued from it is
    // not overwritten.
    QCOMPARE(testing::readFile(damaged), broken);
}

void TestRuleEditors::mainWindowButtonsOpenTheEditors_data() {
    QTest::addColumn<bool>("receive");
    QTest::newRow("Receive Frames") << true;
    QTest::newRow("Transmit Frames") << false;
}

void TestRuleEditors::mainWindowButtonsOpenTheEditors() {
    QFETCH(bool, receive);
    testing::TempProgramDir dir;
    fs::create_directories(dir / "PROJECTS" / "Plant_A" / "bin");
    // Naming Plant_A as the last project makes the Configurator open it at start; the buttons are
    // tested with a project open, which the check after its construction confirms.
    testing::writeFile(dir / "Raduvaviri.xml",
                       "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj></Conf_Settings>");
    testing::FakeInteraction ui;
    Configurator app(ui, dir.path());
    QVERIFY(app.context().workspace.projectOpen());
    // Both branches are cast to the common base, because the conditional operator finds no common
    // type for pointers to two different editors.
    FrameEditorBase* expected = receive ? static_cast<FrameEditorBase*>(&app.receiveDialog())
                                        : static_cast<FrameEditorBase*>(&app.transmitDialog());
    QWidget* seen = nullptr;
    // click() does not return while the modal dialog is open. The timer, set beforehand, runs
    // inside the dialog's loop, records which window is modal and rejects it, so the test can go
    // on.
    QTimer::singleShot(0, expected, [&] {
        seen = QApplication::activeModalWidget();
        if (seen) static_cast<QDialog*>(seen)->reject();
    });
    (receive ? app.mainWindow().Btn_Receive_Frames : app.mainWindow().Btn_Transmit_Frames)->click();
    // seen stays null if no dialog came up, so this catches a dead button as well as one that
    // opens the other editor.
    QCOMPARE(seen, static_cast<QWidget*>(expected));
    QVERIFY2(ui.messages.empty(), ui.lastMessage().c_str());
    // Opening an editor and leaving it must not create a document that the project did not have.
    QVERIFY(!fs::exists(dir / "PROJECTS" / "Plant_A" / (receive ? "Receive_Frame.xml" : "Send_Frame.xml")));
}

// What the grid paints, on every platform and style: the Enable box ticked
// or not, and the row number of a rule with a finding tinted.
// The grid's scroll bars draw themselves band by band; every pixel must be
// the one Qt draws for the same bar, at the top, in the middle and at the end,
// enabled and disabled.
void TestRuleEditors::gridScrollBarsDrawAsQtDrawsThem() {
    EditorProject project;
    project.writeParGen(1);
    project.writeTable(filledTable(FrameTableKind::Receive, Frame_Table_Rows));
    auto editor = makeEditor(FrameTableKind::Receive, project.ctx);
    QVERIFY(editor->FormShow());
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    QTableView* grid = editor->grid();
    for (QScrollBar* bar : {grid->verticalScrollBar(), grid->horizontalScrollBar()}) {
        auto* banded = dynamic_cast<BandedScrollBar*>(bar);
        QVERIFY(banded);
        // The horizontal bar has nothing to scroll when the columns fit the window, so it is
        // passed over then. The vertical bar is not let off, as 512 rows have to give it a range.
        if (bar->orientation() == Qt::Horizontal && (!bar->isVisible() || bar->maximum() == 0)) continue;
        QVERIFY(bar->maximum() > 0);
        QVERIFY(banded->bandHeight() > 0);
        // Taller than two bands means at least three, so the seams between bands and a band
        // touching neither end of the bar are covered.
        if (bar->orientation() == Qt::Vertical) QVERIFY(bar->height() > 2 * banded->bandHeight());
        // With a range of 0 to 500 this gives 0, 250 and 500, placing the handle at the top,
        // across the middle and at the end.
        for (const int value : {bar->minimum(), (bar->minimum() + bar->maximum()) / 2, bar->maximum()}) {
            bar->setValue(value);
            for (const bool enabled : {true, false}) {
                bar->setEnabled(enabled);
                const QImage bands = bar->grab().toImage();
                // The same bar is drawn once in bands and once whole, with value, size and state
                // unchanged in between, so any differing pixel comes from the banding. Banding is
                // switched back on for the next round.
                banded->setBanded(false);
                const QImage whole = bar->grab().toImage();
                banded->setBanded(true);
                QVERIFY2(bands == whole, qPrintable(QStringLiteral("%1 bar at %2, %3")
                                                        .arg(bar->orientation() == Qt::Vertical ? "vertical" : "horizontal")
                                                        .arg(value)
                                                        .arg(enabled ? "enabled" : "disabled")));
            }
            // The inner loop ends with the bar disabled; it is enabled again so that state does
            // not carry over.
            bar->setEnabled(true);
        }
    }
}

void TestRuleEditors::gridShowsTicksAndRowsWithFindings() {
    EditorProject project;
    project.writeParGen(0);
    FrameTable table = filledTable(FrameTableKind::Receive, 3);
    // Rules 1 and 3 are ticked and have a finding, rule 2 is unticked and has none. Each picture
    // check below can therefore expect 1 to differ from 2 and to equal 3.
    table.row(2)[RuleField::Enable] = "N";
    table.row(3)[RuleField::CobID] = "1";  // the same CobID as row 1: a warning on rows 1 and 3
    project.writeTable(table);
    auto editor = makeEditor(FrameTableKind::Receive, project.ctx);
    QVERIFY(editor->FormShow());
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    auto* grid = editor->findChild<QTableView*>();
    QVERIFY(grid);
    QAbstractItemModel* model = grid->model();
    int enable = -1;
    // Looks the column up by its heading instead of relying on a fixed column number.
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Enable")) enable = c;
    }
    QVERIFY(enable >= 0);
    // Asks the model first: rule 1 has a background for its row number and rule 2 has none. If the
    // picture check fails later, this tells a wrong finding from wrong painting.
    QVERIFY(model->headerData(0, Qt::Vertical, Qt::BackgroundRole).canConvert<QBrush>());
    QVERIFY(!model->headerData(1, Qt::Vertical, Qt::BackgroundRole).isValid());
    grid->clearSelection();
    // Moves the current cell to rule 6, two columns to the right, so that no selection or focus
    // marking is painted over the cells being compared.
    grid->setCurrentIndex(model->index(5, enable + 2));

    const QImage cells = grid->viewport()->grab().toImage();
    // visualRect gives viewport coordinates, which is why the picture is taken of the viewport and
    // not of the whole grid.
    const auto cell = [&](int row) { return cells.copy(grid->visualRect(model->index(row, enable))); };
    QVERIFY2(cell(0) != cell(1), "a ticked and an unticked Enable box look the same");
    // Two ticked boxes in different rows look alike, so the difference just checked comes from the
    // tick.
    QCOMPARE(cell(0), cell(2));

    // Beside the number, where no text is drawn, a tinted section differs from a plain one.
    QHeaderView* rows = grid->verticalHeader();
    const QImage header = rows->grab().toImage();
    // Reads a pixel 3 in and 3 down from the section's corner, clear of its border as well as of
    // the number.
    const auto corner = [&](int row) {
        return header.pixelColor(3, rows->sectionViewportPosition(row) + 3);
    };
    QVERIFY2(corner(0) != corner(1), qPrintable(corner(0).name() + QStringLiteral(" ") + corner(1).name()));
    QCOMPARE(corner(0), corner(2));
    editor->reject();
}

QTEST_MAIN(TestRuleEditors)
#include "tst_rule_editors.moc"
