// Renders the receive and the transmit rule editors with a few rules, and the
// question Cancel asks after a change; without RADUVAVIRI_SCREENSHOTS it only
// checks that no text is cut off.

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include "screenshots/screenshot_language.h"
#include "support/screenshot.h"
#include "rule_editors/tst_rule_editors_fixture.h"
#include "ui/rule_editors/frame_map_window.h"
#include "ui/rule_editors/receive_rules_editor.h"
#include "ui/rule_editors/transmit_rules_editor.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/qt_user_interaction.h"

using namespace raduvaviri;
using raduvaviri::testing::EditorProject;

namespace {

// A few rules of every kind: enabled and disabled, both identifier types,
// unused bytes, and a long description.
FrameTable someRules(FrameTableKind kind) {
    // Rows of the table count from 1, so six rules are row(1) to row(6); the rows of the editor's
    // model count from 0.
    FrameTable table = testing::filledTable(kind, 6);
    table.row(2)[RuleField::Enable] = "N";
    table.row(3)[RuleField::Type] = "2.0B (29 bits)";
    table.row(3)[RuleField::CobID] = "0x18FF50E5";
    table.row(4)[RuleField::Dimension] = "4";
    // Row 4 has Dimension 4, so Byte5 to Byte8 are emptied to match it.
    for (int k = 5; k <= 8; ++k) table.row(4)[byteField(kind, k)] = "None";
    table.row(5)[mnemonicField(kind)] = "Boiler temperature";
    return table;
}

// someRules with a problem of each kind: row 2 takes row 1's CobID, row 5's
// Byte1 the position of row 1's Byte1 (a conflict for receive only), row 4 a
// position beyond its Dimension, and row 6 a position beyond the area.
FrameTable conflictingRules(FrameTableKind kind) {
    FrameTable table = someRules(kind);
    // someRules leaves row 2 disabled, so it is enabled again before it takes over the CobID.
    table.row(2)[RuleField::Enable] = "Y";
    table.row(2)[RuleField::CobID] = "1";
    // Copied from row 1 and not written as a number, so the two stay equal whatever position
    // filledTable gives for this kind.
    table.row(5)[byteField(kind, 1)] = table.row(1)[byteField(kind, 1)];
    // Byte6 was "None" after someRules; filling it gives a rule of Dimension 4 one position past
    // its fourth byte.
    table.row(4)[byteField(kind, 6)] = "300";
    table.row(6)[byteField(kind, 3)] = "460";
    return table;
}

// Compares each visible column's header text, with the style's margin on both sides, with the
// column's present width, and returns one line for each that is too narrow. Column 0 is not
// measured. With a margin of 4, a text of 50 px needs 58: a column of 58 passes, one of 57 is
// reported.
QStringList headersThatDoNotFit(QTableView* grid) {
    QStringList problems;
    QHeaderView* header = grid->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics metrics(header->font());
    for (int c = 1; c < grid->model()->columnCount(); ++c) {
        // A hidden column has width 0 and would be reported for any text.
        if (grid->isColumnHidden(c)) continue;
        const QString text = grid->model()->headerData(c, Qt::Horizontal).toString();
        const int needed = metrics.horizontalAdvance(text) + 2 * margin;
        if (needed > grid->columnWidth(c)) {
            problems << QStringLiteral("column %1 \"%2\" needs %3 px, has %4").arg(c).arg(text).arg(needed).arg(grid->columnWidth(c));
        }
    }
    return problems;
}

// The program's own question boxes; each question is rendered while it is on
// screen and then answered No.
class RenderedQuestions : public UserInteraction {
public:
    explicit RenderedQuestions(QString name) : name_(std::move(name)) {}
    // Messages are recorded and not shown, so no box waits for an answer and the test can require
    // that none came.
    void showMessage(Icon, const std::string& text) override { messages.push_back(text); }
    bool askYesNo(const std::string& text) override {
        questions.push_back(text);
        // Queued before the question is asked, because askYesNo below does not return while the
        // box is open. The callback runs from the event loop that serves the box.
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            // The result is kept for the test to check later. A failing QVERIFY here would leave
            // the callback before done(), and the box would stay open.
            clipped += testing::textsCutWithoutSign(box);
            testing::saveScreenshot(box, name_);
            box->done(QMessageBox::No);
        });
        // Puts up the real box and returns the answer that done() gave it, so the editor sees No
        // as if the user had pressed it.
        return QtUserInteraction().askYesNo(text);
    }
    void openUrl(const std::string&) override {}
    std::optional<std::filesystem::path> chooseFileToSave(const std::string&, const std::filesystem::path&,
                                                          const std::vector<std::string>&) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> chooseFileToOpen(const std::string&, const std::filesystem::path&,
                                                          const std::vector<std::string>&) override {
        return std::nullopt;
    }

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    QStringList clipped;

private:
    QString name_;
};

}  // namespace

// Pictures the editors on tables written for the purpose, and the question that Cancel leads to.
// Both tests write the project's files and load the language before the editor is built, then call
// FormShow, show the window and wait until it is exposed before they measure or click.
class TestScreenshotsRuleEditors : public QObject {
    Q_OBJECT
private slots:
    void ruleEditors_data() {
        QTest::addColumn<FrameTableKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("conflict");
        // The conflict flag chooses the table and also adds a picture of the map window, so the
        // four rows save six pictures: one for each plain row and two for each conflict row.
        QTest::newRow("receive") << FrameTableKind::Receive << "frame_editor_receive" << false;
        QTest::newRow("transmit") << FrameTableKind::Transmit << "frame_editor_transmit" << false;
        QTest::newRow("receive conflict") << FrameTableKind::Receive << "frame_editor_receive_conflict" << true;
        QTest::newRow("transmit conflict") << FrameTableKind::Transmit << "frame_editor_transmit_conflict" << true;
    }

    void ruleEditors() {
        QFETCH(FrameTableKind, kind);
        QFETCH(QString, name);
        QFETCH(bool, conflict);
        EditorProject project;
        project.writeParGen(1);
        project.writeTable(conflict ? conflictingRules(kind) : someRules(kind));
        testing::loadScreenshotLanguage(project.ctx.texts);
        std::unique_ptr<FrameEditorBase> editor;
        if (kind == FrameTableKind::Receive) {
            editor = std::make_unique<TFReceiveCAN>(project.ctx);
        } else {
            editor = std::make_unique<TFTransmitCAN>(project.ctx);
        }
        QVERIFY(editor->FormShow());
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        // Model row 2 is table row 3, the rule with the 29-bit identifier.
        editor->grid()->setCurrentIndex(editor->grid()->model()->index(2, RuleField::CobID));
        if (conflict) {
            // The map beside the editor, the rule with the shared position selected.
            editor->showMap();
            QVERIFY(QTest::qWaitForWindowExposed(editor->mapWindow()));
            // Model row 4 is table row 5, whose Byte1 was copied from row 1.
            editor->grid()->setCurrentIndex(editor->grid()->model()->index(4, byteField(kind, 1)));
            // The table must give at least one warning and one error for both kinds, although the
            // shared position counts as a conflict for receive only.
            QVERIFY(editor->model().analysis().warningCount() > 0);
            QVERIFY(editor->model().analysis().errorCount() > 0);
        }

        // In translated screenshots only texts cut without a sign count; the header widths and the
        // stricter text check apply to the untranslated ones.
        const QStringList clipped = testing::textsCutWithoutSign(editor.get()) +
                                    (testing::translatedScreenshots()
                                         ? QStringList()
                                         : testing::unclippedTexts(editor.get()) + headersThatDoNotFit(editor->grid()));
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
        testing::saveScreenshot(editor.get(), name);
        if (conflict) {
            FrameMapWindow* map = editor->mapWindow();
            const QStringList mapClipped = testing::textsCutWithoutSign(map) +
                                           (testing::translatedScreenshots() ? QStringList() : testing::unclippedTexts(map));
            QVERIFY2(mapClipped.isEmpty(), qPrintable(mapClipped.join('\n')));
            // replace() changes name itself, which is fine only after the editor's picture has
            // been saved under it: frame_editor_receive_conflict becomes
            // frame_map_receive_conflict.
            testing::saveScreenshot(map, name.replace(QStringLiteral("editor"), QStringLiteral("map")));
        }
    }

    void cancelQuestion_data() {
        QTest::addColumn<FrameTableKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("receive") << FrameTableKind::Receive << "frame_editor_receive_cancel_question";
        QTest::newRow("transmit") << FrameTableKind::Transmit << "frame_editor_transmit_cancel_question";
    }

    // Cancel after a change asks before the changes are thrown away.
    void cancelQuestion() {
        QFETCH(FrameTableKind, kind);
        QFETCH(QString, name);
        EditorProject project;
        project.writeParGen(1);
        project.writeTable(someRules(kind));
        RenderedQuestions questions(name);
        // The editor has to ask through questions, so it gets a second context made on that
        // object, with the workspace of the project written above. questions, ctx and editor are
        // declared in this order, so each outlives the one built on it.
        AppContext ctx(questions);
        ctx.workspace = project.ctx.workspace;
        testing::loadScreenshotLanguage(ctx.texts);
        auto editor = testing::makeEditor(kind, ctx);
        QVERIFY(editor->FormShow());
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        // The edit goes through the model, as Cancel asks only after a change; setData must return
        // true, or the click below would have nothing to ask about.
        QVERIFY(editor->model().setData(editor->model().index(2, mnemonicField(kind)), QStringLiteral("Spare pump")));

        QTest::mouseClick(editor->Btn_Cancel, Qt::LeftButton);
        // The click returns only after the question has been asked, pictured and answered, so the
        // results can be read at once.
        QCOMPARE(questions.questions.size(), std::size_t(1));
        // Compared with the text of the context the editor uses, so the check holds in whichever
        // language was loaded.
        QCOMPARE(questions.questions[0], ctx.text(464));
        QVERIFY2(questions.clipped.isEmpty(), qPrintable(questions.clipped.join('\n')));
        QVERIFY(editor->isVisible());  // answered No
        QVERIFY(questions.messages.empty());
    }
};

QTEST_MAIN(TestScreenshotsRuleEditors)
#include "tst_screenshots_rule_editors.moc"
