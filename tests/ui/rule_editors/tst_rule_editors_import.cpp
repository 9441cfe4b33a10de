// "Import from CAN database..." in both rule editors, headless on the real
// widgets: the dialog's choice, filters and sorting, one undo step, the
// refusals, and the database's copy committed with the table on OK.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include "tst_rule_editors_fixture.h"
#include "ui/rule_editors/can_import_dialog.h"
#include "ui/widgets/flat_button.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using namespace raduvaviri::testing;

namespace {

// Foo (0x12330, 8 bytes), Fum (0x12331, 5), Bar (0x12332, 4) and CanFd (0x12333,
// 64 bytes) are 29-bit and sent by FOO (Bar by BAR too); FOOBAR (0x30C, 8) by FIE.
// Nodes in order: FOO, BAR, FIE, FUM. GenMsgCycleTime: Fum 1 ms, the others 100 ms.
const fs::path Foobar = fs::path(RADUVAVIRI_DBC_DIR) / "cantools-foobar.dbc";

// Binary mode keeps line ends as they are, so two files compare byte for byte. A path that cannot
// be opened gives an empty string, and the comparison that uses it then fails.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs what the user does in the import dialog once it is shown; false when it was not.
class DialogDriver {
public:
    // Construct the driver before the call that opens the dialog: that call returns only after the
    // dialog has closed, so the action has to be queued already. The zero timer fires in the
    // dialog's own event loop, where it is the active modal widget.
    explicit DialogDriver(std::function<void(CanImportDialog&)> act) : act_(std::move(act)) {
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<CanImportDialog*>(QApplication::activeModalWidget());
            // With no import dialog open the action is not run and shown stays false, which is
            // what the tests of early refusals check.
            if (!dialog) return;
            shown = true;
            // The action must end by closing the dialog, through Import, Cancel or reject(), or
            // the call that opened it would not return.
            act_(*dialog);
        });
    }
    bool shown = false;

private:
    std::function<void(CanImportDialog&)> act_;
};

// The node list of the dialog: the converter's node chosen with the keyboard.
void chooseConverterNode(CanImportDialog& d, int entry) {
    // Home goes to the first entry whatever was chosen before, so entry counts from there. The
    // nodes start at entry 1: FIE, the third node, is entry 3.
    d.CB_Converter_Node->setFocus();
    QTest::keyClick(d.CB_Converter_Node, Qt::Key_Home);
    for (int i = 0; i < entry; ++i) QTest::keyClick(d.CB_Converter_Node, Qt::Key_Down);
}

// Filters only hide rows of the view while the model keeps them all, so the hidden ones are
// skipped here. The names come in the model's current row order, which makes the result show the
// sorting as well.
QStringList visibleNames(const CanImportDialog& d) {
    QStringList names;
    for (int r = 0; r < d.messages().rowCount(); ++r) {
        if (!d.ACG_Messages->isRowHidden(r)) names << d.messages().item(r, CanImportDialog::Name)->text();
    }
    return names;
}

}  // namespace

class TestRuleEditorsImport : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // init() runs before each test and each data row, so without the database file they are
        // all skipped rather than failed.
        if (!fs::exists(Foobar)) QSKIP("no public databases");
    }

    // The same node gives different messages by kind of table: FIE as transmitter gives its own
    // 0x30C, as receiver three messages that FOO sends. CanFd, 64 bytes long, is expected in no
    // row although FOO sends it too.
    void theConvertersNodeChoosesAndTheImportIsOneUndoStep_data() {
        QTest::addColumn<FrameTableKind>("kind");
        QTest::addColumn<int>("node");  // entry of the node list: 1 FOO, 3 FIE
        QTest::addColumn<QStringList>("cobIds");
        QTest::addColumn<QString>("firstTime");  // transmit: Time of the first rule
        QTest::newRow("receive, converter FIE") << FrameTableKind::Receive << 3
                                                << QStringList{"0x12330", "0x12331", "0x12332"} << QString();
        QTest::newRow("transmit, converter FOO")
            << FrameTableKind::Transmit << 1 << QStringList{"0x12330", "0x12331", "0x12332"} << QString("100");
        QTest::newRow("transmit, converter FIE") << FrameTableKind::Transmit << 3 << QStringList{"0x30C"}
                                                 << QString("100");
    }
    void theConvertersNodeChoosesAndTheImportIsOneUndoStep() {
        QFETCH(FrameTableKind, kind);
        QFETCH(int, node);
        QFETCH(QStringList, cobIds);
        QFETCH(QString, firstTime);
        EditorProject project;
        // Hardware type 1 admits the 29-bit identifiers; with 0 the import is refused, as the
        // refusal test below shows.
        project.writeParGen(1);
        project.writeTable(filledTable(kind, 1));  // row 1 maps positions 9 to 16
        auto editor = makeEditor(kind, project.ctx);
        QVERIFY(editor->FormShow());
        editor->show();
        // Queued before the click, as the answer to the file choice that the button asks for.
        project.ui.files.push_back(Foobar);
        const int steps = editor->undoStack().count();

        DialogDriver driver([&](CanImportDialog& d) {
            chooseConverterNode(d, node);
            QTest::mouseClick(d.Btn_Import, Qt::LeftButton);
        });
        QTest::mouseClick(editor->Btn_Import, Qt::LeftButton);
        QVERIFY(driver.shown);
        QVERIFY2(project.ui.messages.empty(), project.ui.lastMessage().c_str());
        QCOMPARE(editor->undoStack().count(), steps + 1);
        // This has to be a reference to the editor's own table: the checks after undo and redo
        // read through it, and a copy would still show the first import.
        const FrameTable& t = editor->table();
        for (int i = 0; i < cobIds.size(); ++i) QCOMPARE(toQ(t.row(2 + i)[RuleField::CobID]), cobIds[i]);
        // The row after the last expected rule must be empty, so a message too many is noticed:
        // with three identifiers in rows 2 to 4, that is row 5.
        QVERIFY(t.row(2 + int(cobIds.size()))[RuleField::CobID].empty());
        // The first message has 8 bytes in every data row. They fit into positions 0 to 7, below
        // the 9 to 16 of row 1, so its first byte goes to 0.
        QCOMPARE(t.row(2)[byteField(kind, 1)], std::string("0"));  // the first free run
        if (kind == FrameTableKind::Transmit) QCOMPARE(toQ(t.row(2)[TransmitField::Time]), firstTime);
        QCOMPARE(editor->currentRow(), 2);
        // The live validation sees the new rules at once: nothing to mend.
        QCOMPARE(editor->model().analysis().errorCount(), 0);

        editor->undoStack().undo();
        QVERIFY(t.row(2)[RuleField::CobID].empty());
        // Redo also brings the rules back for OK, which has to find them in the table to write
        // them.
        editor->undoStack().redo();
        QCOMPARE(toQ(t.row(2)[RuleField::CobID]), cobIds[0]);

        // OK writes the table and the database's copy together.
        QTest::mouseClick(editor->Btn_OK, Qt::LeftButton);
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        QVERIFY(fileText(project.framePath(kind)).find(cobIds[0].toStdString()) != std::string::npos);
        const fs::path copy = project.ctx.workspace.Project_Dir / "Databases" / "cantools-foobar.dbc";
        QCOMPARE(fileText(copy), fileText(Foobar));
    }

    void theContextMenuOffersTheImport() {
        EditorProject project;
        project.writeParGen(1);
        auto editor = makeEditor(FrameTableKind::Receive, project.ctx);
        QVERIFY(editor->FormShow());
        QVERIFY(editor->gridMenu()->actions().contains(editor->importAction()));
        QCOMPARE(editor->importAction()->text(), QString("Import from CAN database..."));
        QCOMPARE(editor->Btn_Import->text(), QString("Import from CAN database..."));
        // The entry runs the same import: cancelled, nothing changes.
        project.ui.files.push_back(Foobar);
        DialogDriver driver([](CanImportDialog& d) { QTest::mouseClick(d.Btn_Cancel, Qt::LeftButton); });
        editor->importAction()->trigger();
        QVERIFY(driver.shown);
        QVERIFY(!editor->hasChanges());
        QVERIFY(project.ui.messages.empty());
    }

    void filtersAndSortingShowTheMessagesAsAsked() {
        const can::DbcReadResult read = can::readDbcFile(Foobar);
        QVERIFY(read.ok());
        // The dialog is built without an editor and opened with show(), which does not block, so
        // the test drives it directly and needs no DialogDriver.
        CanImportDialog d(*read.database, FrameTableKind::Receive, 455, TextTable(), "cantools-foobar.dbc");
        d.show();
        QCOMPARE(d.messages().rowCount(), 5);
        QCOMPARE(d.messages().item(0, CanImportDialog::Identifier)->text(), QString("0x30C"));  // by identifier
        QCOMPARE(d.messages().item(0, CanImportDialog::Bits)->text(), QString("11"));
        QCOMPARE(d.messages().item(1, CanImportDialog::Bits)->text(), QString("29"));
        QCOMPARE(d.messages().item(4, CanImportDialog::Length)->text(), QString("64"));
        QCOMPARE(d.messages().item(4, CanImportDialog::CycleTime)->text(), QString("100"));

        // The name filter ignores case: "fo" finds both FOOBAR and Foo, listed by identifier,
        // 0x30C before 0x12330.
        QTest::keyClicks(d.E_Name_Filter, "fo");
        QCOMPARE(visibleNames(d), (QStringList{"FOOBAR", "Foo"}));
        d.CB_Sender->setFocus();
        QTest::keyClick(d.CB_Sender, Qt::Key_Down);  // FOO
        // Both filters apply together: FOOBAR still matches the name, but its sender is FIE.
        QCOMPARE(visibleNames(d), QStringList{"Foo"});
        d.E_Name_Filter->clear();
        QCOMPARE(visibleNames(d), (QStringList{"Foo", "Fum", "Bar", "CanFd"}));
        QTest::keyClick(d.CB_Sender, Qt::Key_Down);  // BAR, a BO_TX_BU_ sender of Bar
        QCOMPARE(visibleNames(d), QStringList{"Bar"});
        // The first entry sets no sender filter. With BAR still chosen, the search for Fum below
        // would show nothing, as only FOO sends it.
        QTest::keyClick(d.CB_Sender, Qt::Key_Home);

        // A click on a header sorts by its column; the filter follows the rows.
        QHeaderView* header = d.ACG_Messages->horizontalHeader();
        // A few pixels inside the section, because a press right on its border can be taken as the
        // start of a column resize.
        const int x = header->sectionViewportPosition(CanImportDialog::Length) + 5;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QStringList lengths;
        for (int r = 0; r < d.messages().rowCount(); ++r) {
            lengths << d.messages().item(r, CanImportDialog::Length)->text();
        }
        // Either direction is accepted, but the order must be numeric: sorted as text, "64" would
        // stand between "5" and "8".
        QVERIFY(lengths == (QStringList{"4", "5", "8", "8", "64"}) || lengths == (QStringList{"64", "8", "8", "5", "4"}));
        QTest::keyClicks(d.E_Name_Filter, "Fum");
        QCOMPARE(visibleNames(d), QStringList{"Fum"});

        // Space on a message's row ticks it.
        d.E_Name_Filter->clear();
        // Fum is the one message of 5 bytes, so its length finds its row in either sort direction.
        // The list was read before the name filter was set, but still holds because filtering does
        // not move rows.
        const int fumRow = int(lengths.indexOf(QStringLiteral("5")));
        d.ACG_Messages->setFocus();
        d.ACG_Messages->setCurrentIndex(d.messages().index(fumRow, CanImportDialog::Identifier));
        QTest::keyClick(d.ACG_Messages, Qt::Key_Space);
        // The choice is given as positions in the database, counted from 0, and not as rows of the
        // sorted list. It also shows that no other message was ticked.
        QCOMPARE(d.chosenMessages(), std::vector<std::size_t>{1});  // Fum, the database's second
        // An untouched start is no value at all, which differs from 0: one step up from it gives
        // the real position 0.
        QCOMPARE(d.start(), std::optional<int>());
        d.E_Start->setFocus();
        QTest::keyClick(d.E_Start, Qt::Key_Up);
        QCOMPARE(d.start(), std::optional<int>(0));
    }

    void aRefusalNamesTheMessagesAndChangesNothing_data() {
        QTest::addColumn<int>("hardwareType");
        QTest::addColumn<int>("netOut");
        QTest::addColumn<QString>("message");
        QTest::newRow("29-bit with Hardware_Type 0")
            << 0 << 455
            << "Nothing was imported:\nMessage Foo (0x12330): it has a 29-bit identifier, and the project's CAN_Type "
               "is 11-bit\nMessage Fum (0x12331): it has a 29-bit identifier, and the project's CAN_Type is 11-bit\n"
               "Message Bar (0x12332): it has a 29-bit identifier, and the project's CAN_Type is 11-bit";
        // With 16 the positions run from 0 to 15. Foo takes 8 and Fum 5, which leaves 3 for the 4
        // bytes of Bar, so Bar alone is named.
        QTest::newRow("not enough free positions")
            << 1 << 16
            << "Nothing was imported:\nMessage Bar (0x12332): its bytes do not fit into the free DeviceNet positions "
               "up to 15";
    }
    void aRefusalNamesTheMessagesAndChangesNothing() {
        QFETCH(int, hardwareType);
        QFETCH(int, netOut);
        QFETCH(QString, message);
        EditorProject project;
        project.writeParGen(hardwareType, netOut);
        auto editor = makeEditor(FrameTableKind::Receive, project.ctx);
        QVERIFY(editor->FormShow());
        // A copy this time, to compare with the table after the refusal.
        const FrameTable before = editor->table();
        DialogDriver driver([](CanImportDialog& d) {
            chooseConverterNode(d, 3);  // FIE: Foo, Fum and Bar
            QTest::mouseClick(d.Btn_Import, Qt::LeftButton);
        });
        QVERIFY(!editor->importFromDatabase(Foobar));
        QVERIFY(driver.shown);
        // All refused messages share one error box, with one line for each, even when three are
        // refused.
        QCOMPARE(project.ui.messages.size(), std::size_t(1));
        QCOMPARE(project.ui.messages[0].icon, UserInteraction::Icon::Error);
        QCOMPARE(toQ(project.ui.messages[0].text), message);
        QVERIFY(editor->table() == before);
        QVERIFY(!editor->hasChanges());
    }

    void anUnreadableDatabaseIsToldBeforeAnyChoice() {
        EditorProject project;
        project.writeParGen(1);
        const fs::path bad = project.dir / "bad.dbc";
        writeFile(bad, "VERSION \"\"\nBO_ 1 X: 8 Y\n SG_ oops\n");
        auto editor = makeEditor(FrameTableKind::Transmit, project.ctx);
        QVERIFY(editor->FormShow());
        // Should the dialog open after all, reject() closes it, and the test fails on shown
        // instead of waiting forever.
        DialogDriver driver([](CanImportDialog& d) { d.reject(); });
        QVERIFY(!editor->importFromDatabase(bad));
        QVERIFY(!driver.shown);
        // rfind with position 0 tests only how the message starts, so the reader's own wording
        // after the position may change.
        QVERIFY(project.ui.lastMessage().rfind("The CAN database cannot be read: bad.dbc\nline 4, column 1: ", 0) == 0);
    }

    void anotherDatabaseOfTheSameNameIsRefused() {
        EditorProject project;
        project.writeParGen(1);
        fs::create_directories(project.ctx.workspace.Project_Dir / "Databases");
        // The project already holds a file of this name with other contents. The import must
        // refuse before the dialog opens, not replace that file.
        writeFile(project.ctx.workspace.Project_Dir / "Databases" / "cantools-foobar.dbc", "VERSION \"\"\n");
        auto editor = makeEditor(FrameTableKind::Receive, project.ctx);
        QVERIFY(editor->FormShow());
        DialogDriver driver([](CanImportDialog& d) { d.reject(); });
        QVERIFY(!editor->importFromDatabase(Foobar));
        QVERIFY(!driver.shown);
        QCOMPARE(project.ui.lastMessage(), project.ctx.text(875) + "cantools-foobar.dbc");
    }
};

QTEST_MAIN(TestRuleEditorsImport)
#include "tst_rule_editors_import.moc"
