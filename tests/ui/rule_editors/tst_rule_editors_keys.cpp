// The rule editors under the keyboard and the mouse as a user drives them:
// typing on the current cell right after a click, where the focus goes after
// OK's error and F8, Cancel and the close box after changes, the context menu
// and the width of the drop-down lists.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStyleHints>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QTableView>

#include <memory>

#include "rule_editors/tst_rule_editors_fixture.h"
#include "ui/widgets/flat_button.h"

using namespace raduvaviri;
using raduvaviri::testing::EditorProject;
using raduvaviri::testing::cell;
using raduvaviri::testing::filledTable;
using raduvaviri::testing::makeEditor;
using raduvaviri::testing::ShownEditor;

namespace {

// An editor open and active on a project with a few rules.
struct ActiveEditor : ShownEditor {
    using ShownEditor::ShownEditor;
    void clickCell(int row, int field) const {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(index(row, field)).center());
    }
};

// Keys as the keyboard sends them: each to the widget that has the focus then.
void typeAtFocus(const QString& text) {
    for (const QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}
void pressAtFocus(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

// The close box: the window system asks the window to close.
bool closeBox(QWidget* window) {
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
    return close.isAccepted();
}

// How a menu lays out an entry and a list its edit field, as they paint them.
struct MenuOption : QMenu {
    static QStyleOptionMenuItem of(const QMenu& menu, QAction* action) {
        QStyleOptionMenuItem option;
        (menu.*(&MenuOption::initStyleOption))(&option, action);
        return option;
    }
};
struct ListOption : QComboBox {
    static QRect editField(const QComboBox& list) {
        QStyleOptionComboBox option;
        (list.*(&ListOption::initStyleOption))(&option);
        return list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list);
    }
};

const std::string Exit_Question = "Do you want to exit without saving changes?";

}  // namespace

class TestRuleEditorsKeys : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // A click on the current cell leaves its edit pending for the double
        // click interval: long enough here that the keys always come within it.
        interval_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(60000);
    }
    void cleanup() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(interval_); }

    void typingOnTheCurrentCellEditsThatCell_data();
    void typingOnTheCurrentCellEditsThatCell();
    void cancelAndCloseBoxAskOnlyAfterChanges_data();
    void cancelAndCloseBoxAskOnlyAfterChanges();
    void escapeNeitherAsksNorCloses();
    void aCellEditorOpenAtTheEndStoresIntoALiveTable();
    void afterOksErrorTheKeysGoToTheFaultyCell_data();
    void afterOksErrorTheKeysGoToTheFaultyCell();
    void nextProblemPutsTheFocusOnTheGrid();
    void contextMenuShowsTheMapKeyOnce();
    void typeListShowsItsWholeEntries();

private:
    int interval_ = 400;
};

void TestRuleEditorsKeys::typingOnTheCurrentCellEditsThatCell_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("click");
    QTest::addColumn<QString>("typed");
    const auto R = FrameTableKind::Receive;
    const auto T = FrameTableKind::Transmit;
    // Other rows start with the first key typed: a keyboard search would jump to them.
    QTest::newRow("CobID right after a click") << R << int(RuleField::CobID) << true << "0x1FF";
    QTest::newRow("CobID without a click") << T << int(RuleField::CobID) << false << "0x1FF";
    QTest::newRow("Mnemonic right after a click") << T << int(TransmitField::Mnemonic) << true << "rear pump";
    QTest::newRow("TimeOut right after a click") << R << int(ReceiveField::TimeOut) << true << "1500";
}

void TestRuleEditorsKeys::typingOnTheCurrentCellEditsThatCell() {
    QFETCH(FrameTableKind, kind);
    QFETCH(int, field);
    QFETCH(bool, click);
    QFETCH(QString, typed);
    FrameTable table = filledTable(kind, 8);
    table.row(5)[RuleField::CobID] = "0x105";
    table.row(6)[mnemonicField(kind)] = "rear valve";
    table.row(7)[RuleField::CobID] = "07";
    if (kind == FrameTableKind::Receive) table.row(6)[ReceiveField::TimeOut] = "100";
    ActiveEditor e(table);
    QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
    e.setCurrent(2, field);
    if (click) e.clickCell(2, field);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.grid()));

    typeAtFocus(typed);
    pressAtFocus(Qt::Key_Return);

    // The cell editor stores its text on Enter through a queued call.
    QTRY_COMPARE(cell(*e.editor, 2, field), typed);
    for (int r = 1; r <= 8; ++r) {
        if (r != 2) QCOMPARE(e.editor->table().row(r), table.row(r));
    }
    QCOMPARE(e.grid()->currentIndex(), e.index(2, field));
    QCOMPARE(e.editor->undoStack().count(), 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.grid()));
}

void TestRuleEditorsKeys::cancelAndCloseBoxAskOnlyAfterChanges_data() {
    QTest::addColumn<bool>("viaCloseBox");
    QTest::addColumn<QString>("change");  // none, cell, undone, row, open editor
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");
    for (const bool box : {false, true}) {
        const QString how = box ? QStringLiteral("close box, ") : QStringLiteral("Cancel, ");
        auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(how + QLatin1String(name))); };
        row("no change") << box << "none" << false << false << true;
        row("edited cell, Yes") << box << "cell" << true << true << true;
        row("edited cell, No") << box << "cell" << false << true << false;
        row("edit undone") << box << "undone" << false << false << true;
        row("inserted row, No") << box << "row" << false << true << false;
        row("text typed in an open cell editor, No") << box << "open editor" << false << true << false;
    }
}

void TestRuleEditorsKeys::cancelAndCloseBoxAskOnlyAfterChanges() {
    QFETCH(bool, viaCloseBox);
    QFETCH(QString, change);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closes);
    const FrameTable table = filledTable(FrameTableKind::Receive, 4);
    ActiveEditor e(table);
    QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
    const std::string saved = testing::readFile(e.project.framePath(FrameTableKind::Receive));
    e.setCurrent(3, ReceiveField::Mnemonic);
    if (change != "none") {
        if (change == "row") {
            QTest::mouseClick(e.editor->Btn_InsRow, Qt::LeftButton);
        } else {
            typeAtFocus(QStringLiteral("spare"));
            if (change != "open editor") pressAtFocus(Qt::Key_Return);
            if (change != "open editor") QTRY_COMPARE(cell(*e.editor, 3, ReceiveField::Mnemonic), QStringLiteral("spare"));
            if (change == "undone") QTest::keyClick(e.grid(), Qt::Key_Z, Qt::ControlModifier);
        }
    }
    const FrameTable before = e.editor->table();
    e.project.ui.answers.push_back(answer);

    if (viaCloseBox) {
        QCOMPARE(closeBox(e.editor.get()), closes);
    } else {
        QTest::mouseClick(e.editor->Btn_Cancel, Qt::LeftButton);
    }

    QCOMPARE(e.project.ui.questions.size(), std::size_t(asked ? 1 : 0));
    if (asked) QCOMPARE(e.project.ui.questions[0], Exit_Question);
    QVERIFY(e.project.ui.messages.empty());
    QCOMPARE(e.editor->isVisible(), !closes);
    if (closes) QCOMPARE(e.editor->result(), int(QDialog::Rejected));
    QCOMPARE(testing::readFile(e.project.framePath(FrameTableKind::Receive)), saved);
    if (!closes) {
        // Staying open keeps every change, the typed text included.
        if (change == "open editor") QCOMPARE(cell(*e.editor, 3, ReceiveField::Mnemonic), QStringLiteral("spare"));
        if (change != "open editor") QVERIFY(e.editor->table() == before);
        QVERIFY(e.editor->hasChanges());
    }
    // The next opening shows the documents, whatever was discarded.
    QVERIFY(e.editor->FormShow());
    QVERIFY(e.editor->table() == table);
    QVERIFY(!e.editor->hasChanges());
}

void TestRuleEditorsKeys::escapeNeitherAsksNorCloses() {
    ActiveEditor e(filledTable(FrameTableKind::Transmit, 3));
    QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
    e.setCurrent(2, RuleField::CobID);
    pressAtFocus(Qt::Key_Escape);  // without changes
    QVERIFY(e.editor->isVisible());
    typeAtFocus(QStringLiteral("0x77"));
    pressAtFocus(Qt::Key_Return);
    QTRY_COMPARE(cell(*e.editor, 2, RuleField::CobID), QStringLiteral("0x77"));
    // In an open cell editor Escape drops what was typed there, and only that.
    typeAtFocus(QStringLiteral("99"));
    pressAtFocus(Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.grid()));
    pressAtFocus(Qt::Key_Escape);  // with changes
    QVERIFY(e.editor->isVisible());
    QVERIFY(e.project.ui.questions.empty());
    QCOMPARE(cell(*e.editor, 2, RuleField::CobID), QStringLiteral("0x77"));
    QCOMPARE(e.editor->undoStack().count(), 1);
}

void TestRuleEditorsKeys::aCellEditorOpenAtTheEndStoresIntoALiveTable() {
    // An editor destroyed while a cell editor is open: the cell editor stores
    // its text as it goes, while the table is still there (the sanitizer
    // build catches a store into a table already gone).
    auto e = std::make_unique<ActiveEditor>(filledTable(FrameTableKind::Receive, 2));
    QVERIFY(QTest::qWaitForWindowActive(e->editor.get()));
    e->setCurrent(1, ReceiveField::Mnemonic);
    typeAtFocus(QStringLiteral("left open"));
    QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    e->editor.reset();
    QVERIFY(!QApplication::focusWidget() || !qobject_cast<QLineEdit*>(QApplication::focusWidget()));
}

void TestRuleEditorsKeys::afterOksErrorTheKeysGoToTheFaultyCell_data() {
    QTest::addColumn<FrameTableKind>("kind");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("fix");
    QTest::newRow("receive Dimension") << FrameTableKind::Receive << int(RuleField::Dimension) << "4";
    QTest::newRow("transmit CobID") << FrameTableKind::Transmit << int(RuleField::CobID) << "0x7FF";
}

void TestRuleEditorsKeys::afterOksErrorTheKeysGoToTheFaultyCell() {
    QFETCH(FrameTableKind, kind);
    QFETCH(int, field);
    QFETCH(QString, fix);
    FrameTable table = filledTable(kind, 5);
    table.row(3)[field] = field == RuleField::CobID ? "2048" : "0";
    ActiveEditor e(table);
    QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
    e.setCurrent(1, RuleField::CobID);

    QTest::mouseClick(e.editor->Btn_OK, Qt::LeftButton);
    QCOMPARE(e.project.ui.messages.size(), std::size_t(1));
    QVERIFY(e.editor->isVisible());
    QCOMPARE(e.grid()->currentIndex(), e.index(3, field));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.grid()));

    // Typing the fix goes into that cell; its Enter does not press OK.
    typeAtFocus(fix);
    pressAtFocus(Qt::Key_Return);
    QTRY_COMPARE(cell(*e.editor, 3, field), fix);
    QCOMPARE(e.project.ui.messages.size(), std::size_t(1));
    QVERIFY(e.editor->isVisible());

    QTest::mouseClick(e.editor->Btn_OK, Qt::LeftButton);
    QCOMPARE(e.project.ui.messages.size(), std::size_t(1));
    QVERIFY(!e.editor->isVisible());
    QCOMPARE(e.editor->result(), int(QDialog::Accepted));
}

void TestRuleEditorsKeys::nextProblemPutsTheFocusOnTheGrid() {
    FrameTable table = filledTable(FrameTableKind::Transmit, 5);
    table.row(4)[RuleField::Dimension] = "9";
    ActiveEditor e(table);
    QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
    e.editor->Btn_Cancel->setFocus();
    pressAtFocus(Qt::Key_F8);
    QCOMPARE(e.grid()->currentIndex(), e.index(4, RuleField::Dimension));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.grid()));
    typeAtFocus(QStringLiteral("8"));
    pressAtFocus(Qt::Key_Return);
    QTRY_COMPARE(cell(*e.editor, 4, RuleField::Dimension), QStringLiteral("8"));
}

void TestRuleEditorsKeys::contextMenuShowsTheMapKeyOnce() {
    ActiveEditor e(filledTable(FrameTableKind::Receive, 2));
    QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
    const QPoint at = e.grid()->visualRect(e.index(1, RuleField::CobID)).center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, e.grid()->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(e.grid()->viewport(), &request);
    QMenu* menu = e.editor->gridMenu();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // The map, then the import of a CAN database.
    QCOMPARE(menu->actions().size(), 2);
    QAction* entry = menu->actions().front();
    QCOMPARE(entry, e.editor->mapAction());
    QCOMPARE(menu->actions().back(), e.editor->importAction());
    // The menu paints the entry's text and its key after a tab.
    const QString shown = MenuOption::of(*menu, entry).text;
    QCOMPARE(shown, QStringLiteral("DeviceNet I/O map\tF9"));
    QCOMPARE(shown.count(QStringLiteral("F9")), 1);
    menu->hide();
}

void TestRuleEditorsKeys::typeListShowsItsWholeEntries() {
    ActiveEditor e(filledTable(FrameTableKind::Transmit, 3));
    QVERIFY(QTest::qWaitForWindowActive(e.editor.get()));
    QCOMPARE(e.grid()->columnWidth(RuleField::Type), 90);
    e.setCurrent(2, RuleField::Type);
    pressAtFocus(Qt::Key_F2);
    auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY(list);
    const QRect field = ListOption::editField(*list);
    const QFontMetrics metrics(list->font());
    for (const QString& entry : {QStringLiteral("2.0A (11 bits)"), QStringLiteral("2.0B (29 bits)")}) {
        QVERIFY2(metrics.horizontalAdvance(entry) <= field.width(),
                 qPrintable(QStringLiteral("%1 needs %2 px, the list shows %3").arg(entry)
                                .arg(metrics.horizontalAdvance(entry)).arg(field.width())));
    }
    // The list stays over its own cell, reaching over the cells to its right.
    QCOMPARE(list->geometry().left(), e.grid()->visualRect(e.index(2, RuleField::Type)).left());

    list->showPopup();
    QAbstractItemView* popup = list->view();
    QVERIFY(QTest::qWaitForWindowExposed(popup->window()));
    const int margin = popup->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, popup) + 1;
    for (int i = 0; i < list->count(); ++i) {
        const int needed = QFontMetrics(popup->font()).horizontalAdvance(list->itemText(i)) + 2 * margin;
        QVERIFY2(needed <= popup->viewport()->width(),
                 qPrintable(QStringLiteral("%1 needs %2 px, the popup has %3").arg(list->itemText(i)).arg(needed)
                                .arg(popup->viewport()->width())));
    }
    list->hidePopup();
}

QTEST_MAIN(TestRuleEditorsKeys)
#include "tst_rule_editors_keys.moc"
