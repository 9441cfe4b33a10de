// The DeviceNet I/O map's "Export tag list...": the tags of the map's area,
// made from the editor's rules as they stand and the project's CAN databases,
// written to the file the user picks, headless on the real widgets.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QPushButton>
#include <QTest>

#include "tst_rule_editors_fixture.h"
#include "ui/rule_editors/frame_map_window.h"

namespace fs = std::filesystem;
using namespace raduvaviri;
using namespace raduvaviri::testing;

namespace {

// EngineData (0x30C, 8 bytes): Speed in frame bytes 1 and 2 (Intel), Temp in byte 3.
const char* const Engine_Dbc =
    "VERSION \"\"\nNS_ :\nBS_:\nBU_: CONV ENGINE\n"
    "BO_ 780 EngineData: 8 ENGINE\n"
    " SG_ Speed : 0|16@1+ (0.1,0) [0|6553.5] \"km/h\" CONV\n"
    " SG_ Temp : 16|8@1- (1,-40) [-40|215] \"degC\" CONV\n";

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A receive editor over one rule 0x30C whose frame bytes 1 to 8 go to positions 9 to 16.
struct MapRig {
    explicit MapRig(bool withDatabase) {
        project.writeParGen(1);
        FrameTable table = filledTable(FrameTableKind::Receive, 1);
        table.row(1)[RuleField::CobID] = "0x30C";
        project.writeTable(table);
        if (withDatabase) writeFile(project.ctx.workspace.Project_Dir / "Databases" / "engine.dbc", Engine_Dbc);
        editor = makeEditor(FrameTableKind::Receive, project.ctx);
        editor->FormShow();
        editor->show();
        editor->showMap();
    }
    FrameMapWindow& map() { return *editor->mapWindow(); }

    EditorProject project;
    std::unique_ptr<FrameEditorBase> editor;
};

}  // namespace

class TestRuleEditorsTagList : public QObject {
    Q_OBJECT
private slots:
    void theMapsAreaIsWrittenAsCsvOrJson_data();
    void theMapsAreaIsWrittenAsCsvOrJson();
    void theEditorsRulesAsTheyStandAreUsed();
    void withoutADatabaseNothingIsAsked();
    void aCancelledDialogWritesNothing();
};

void TestRuleEditorsTagList::theMapsAreaIsWrittenAsCsvOrJson_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("csv") << "tags.csv" << "Speed";
    QTest::newRow("json, any case") << "tags.JSON" << "\"signal\":\"Speed\"";
}

void TestRuleEditorsTagList::theMapsAreaIsWrittenAsCsvOrJson() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    MapRig rig(true);
    const fs::path out = rig.project.dir / name.toStdString();
    rig.project.ui.files.push_back(out);
    QCOMPARE(rig.map().exportButton()->text(), QStringLiteral("Export tag list..."));
    QTest::mouseClick(rig.map().exportButton(), Qt::LeftButton);
    QCOMPARE(rig.project.ui.fileDialogs, std::vector<std::string>{"Export tag list..."});
    const std::string text = fileText(out);
    QVERIFY2(text.find(expected.toStdString()) != std::string::npos, text.c_str());
    QVERIFY2(text.find("Temp") != std::string::npos, text.c_str());
    QVERIFY2(text.find("Net_Out") != std::string::npos, text.c_str());
    if (name.endsWith(".csv")) {
        // Speed's least significant bit is bit 0 of frame byte 1, on position 9.
        std::string speedLine = text.substr(text.find("Speed"));
        speedLine = speedLine.substr(0, speedLine.find('\n'));
        QVERIFY2(speedLine.find(",9,0,") != std::string::npos, speedLine.c_str());
    } else {
        QCOMPARE(text.front(), '{');
    }
    QCOMPARE(rig.project.ui.lastMessage(), "The tag list is written: 2 signals in " + pathText(out));
}

// A rule changed in the grid and not yet saved: the tag list follows the grid.
void TestRuleEditorsTagList::theEditorsRulesAsTheyStandAreUsed() {
    MapRig rig(true);
    QVERIFY(rig.editor->model().setData(rig.editor->model().index(0, RuleField::CobID), QStringLiteral("0x181")));
    const fs::path out = rig.project.dir / "tags.csv";
    rig.project.ui.files.push_back(out);
    QTest::mouseClick(rig.map().exportButton(), Qt::LeftButton);
    QVERIFY(fs::exists(out));
    QVERIFY2(fileText(out).find("Speed") == std::string::npos, fileText(out).c_str());
    QCOMPARE(rig.project.ui.lastMessage(), "The tag list is written: 0 signals in " + pathText(out));
}

void TestRuleEditorsTagList::withoutADatabaseNothingIsAsked() {
    MapRig rig(false);
    QTest::mouseClick(rig.map().exportButton(), Qt::LeftButton);
    QVERIFY(rig.project.ui.fileDialogs.empty());
    QCOMPARE(rig.project.ui.lastMessage(),
             std::string("The configuration has no CAN database: import one first (the copies are kept in its "
                         "Databases folder)."));
}

void TestRuleEditorsTagList::aCancelledDialogWritesNothing() {
    MapRig rig(true);
    QTest::mouseClick(rig.map().exportButton(), Qt::LeftButton);
    QCOMPARE(rig.project.ui.fileDialogs.size(), std::size_t{1});
    QVERIFY(rig.project.ui.messages.empty());
    QVERIFY(!fs::exists(rig.project.ctx.workspace.Project_Dir / "Line_3-Net_Out-tags.csv"));
}

QTEST_MAIN(TestRuleEditorsTagList)
#include "tst_rule_editors_tag_list.moc"
