// The converter's own database, read back and imported again, gives the rules
// it was made from: what an export holds is what the import takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "can/converter_database.h"
#include "can/dbc_import.h"
#include "can/dbc_reader.h"
#include "can/dbc_writer.h"
#include "can/project_databases.h"
#include "model/frame_analysis.h"
#include "model/frame_table.h"
#include "texts/text_table.h"

using namespace raduvaviri;
using namespace raduvaviri::can;

namespace {

// What the converter receives from Engine and Brakes (one of them 29-bit),
// and what it sends as Gateway, one message with a cycle time and one without.
const char* const Line_Database = R"(VERSION ""
BU_: Gateway Engine Brakes
BO_ 256 EngineData: 8 Engine
 SG_ EngineSpeed : 0|16@1+ (0.25,0) [0|16383] "rpm" Gateway
 SG_ Coolant : 16|8@1- (1,-40) [-40|215] "degC" Gateway
BO_ 512 BrakeState: 2 Brakes
 SG_ Pressure : 7|16@0+ (1,0) [0|65535] "kPa" Gateway
BO_ 2566914048 J1939Frame: 4 Engine
BO_ 768 GatewayCommand: 3 Gateway
BO_ 769 GatewayStatus: 1 Gateway
BA_DEF_ BO_ "GenMsgCycleTime" INT 0 65535;
BA_DEF_DEF_ "GenMsgCycleTime" 0;
BA_ "GenMsgCycleTime" BO_ 256 100;
BA_ "GenMsgCycleTime" BO_ 768 20;
)";

DbcDatabase read(const std::string& text) {
    DbcReadResult result = readDbcText(text);
    EXPECT_TRUE(result.ok()) << result.error.text() << "\n" << text;
    return result.ok() ? *result.database : DbcDatabase{};
}

FrameTable emptyTable(FrameTableKind kind) {
    FrameTable t(kind);
    t.context.Hard_Type = 1;
    t.context.MAX_Byte = 64;
    return t;
}

// The table with the messages of the database that an editor ticks at first
// for that table, the converter being node, imported.
FrameTable imported(const DbcDatabase& db, FrameTableKind kind, const std::string& node) {
    FrameTable table = emptyTable(kind);
    const std::vector<bool> chosen = naturalImportChoice(db, kind, node);
    std::vector<const DbcMessage*> messages;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i]) messages.push_back(&db.messages[i]);
    }
    const DbcImportPlan plan = planDbcImport(table, messages);
    EXPECT_TRUE(plan.ok());
    applyDbcImport(table, plan);
    return table;
}

TEST(ConverterDatabase, ImportedAgainGivesTheSameRules) {
    const DbcDatabase line = read(Line_Database);
    const FrameTable receive = imported(line, FrameTableKind::Receive, "Gateway");
    const FrameTable transmit = imported(line, FrameTableKind::Transmit, "Gateway");
    ASSERT_EQ(receive.rowListLength(), 3);
    ASSERT_EQ(transmit.rowListLength(), 2);

    const TextTable texts;
    const FrameAnalysis receiveAnalysis(receive, texts);
    const FrameAnalysis transmitAnalysis(transmit, texts);
    ProjectDatabases dbs;
    dbs.databases.push_back({"line.dbc", line});
    const ConverterDatabase exported = converterDatabase(receive, receiveAnalysis, transmit, transmitAnalysis, dbs);
    EXPECT_TRUE(exported.warnings.empty());
    const DbcDatabase back = read(dbcText(exported.database));

    // The converter's node is the one whose messages the export says it sends.
    const std::string node(converterNodeName());
    for (const auto& [kind, original] : {std::pair{FrameTableKind::Receive, &receive},
                                         std::pair{FrameTableKind::Transmit, &transmit}}) {
        const FrameTable again = imported(back, kind, node);
        ASSERT_EQ(again.rowListLength(), original->rowListLength());
        for (int r = 1; r <= original->rowListLength(); ++r) {
            for (int field = 0; field < Max_Frame_Fields; ++field) {
                EXPECT_EQ(again.row(r)[field], original->row(r)[field]) << "row " << r << " field " << field;
            }
        }
    }
    // The signals of the database's messages went along.
    const DbcMessage* engine = findDbcMessage(back, "EngineData");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(signalCount(*engine), 2u);
}

}  // namespace
