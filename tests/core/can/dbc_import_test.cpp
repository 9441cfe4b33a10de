// The import of CAN database messages as rules: placement, what refuses a
// message, and the texts that name the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "can/dbc_import.h"
#include "can/dbc_reader.h"
#include "model/frame_table.h"
#include "texts/text_table.h"

using namespace raduvaviri;
using namespace raduvaviri::can;

namespace {

// Two nodes, messages of each length kind; GenMsgCycleTime on two of them.
const char* const Database = R"(VERSION ""
BU_: Gateway Engine Brakes
BO_ 256 EngineData: 8 Engine
 SG_ EngineSpeed : 0|16@1+ (0.25,0) [0|16383] "rpm" Gateway
BO_ 512 BrakeState: 2 Brakes
 SG_ Pressure : 0|16@1+ (1,0) [0|65535] "kPa" Gateway
BO_ 2566914048 J1939Frame: 4 Engine
BO_ 768 GatewayCommand: 3 Gateway
BO_ 1024 FdFrame: 64 Engine
BO_ 1280 NoData: 0 Engine
BO_ 1536 AVeryLongMessageNameThatGoesOnAndOnPastWhatTheMnemonicKeepsOfItInTheRuleTable: 1 Engine
BA_DEF_ BO_ "GenMsgCycleTime" INT 0 65535;
BA_DEF_DEF_ "GenMsgCycleTime" 0;
BA_ "GenMsgCycleTime" BO_ 256 100;
BA_ "GenMsgCycleTime" BO_ 768 20;
)";

// Parses Database afresh and returns it by value, so a test keeps the result in a local that must
// outlive each DbcMessage reference or pointer taken from it. The check is EXPECT because gtest's
// ASSERT macros return without a value and cannot be used in a function that returns one.
DbcDatabase database() {
    DbcReadResult read = readDbcText(Database);
    EXPECT_TRUE(read.ok()) << read.error.text();
    return *read.database;
}

// Looks up through findDbcMessage, so name may also be an identifier written as text: "1536"
// stands for the message with the very long name.
const DbcMessage& message(const DbcDatabase& db, const std::string& name) {
    const DbcMessage* m = findDbcMessage(db, name);
    EXPECT_NE(m, nullptr) << name;
    return *m;
}

// With hardType 1 each rule's own Type field tells 11-bit from 29-bit identifiers, so one table
// can hold both. With 0, canType decides for the whole table: 0 for 11 bits, 1 for 29. maxByte is
// a count, so the default 32 gives positions 0 to 31.
FrameTable table(FrameTableKind kind, int hardType = 1, int canType = 0, int maxByte = 32) {
    FrameTable t(kind);
    t.context.Hard_Type = hardType;
    t.context.CAN_Type = canType;
    t.context.MAX_Byte = maxByte;
    return t;
}

// Fills one row as a rule whose bytes lie on consecutive positions. Rows and byte fields count
// from 1, positions from 0: dim 2 with firstPosition 12 writes "12" and "13" into byte fields 1
// and 2 and leaves the others as they were.
void setRule(FrameTable& t, int row, const std::string& cobId, int dim, int firstPosition,
             const std::string& type = "2.0A (11 bits)") {
    FrameRow& r = t.row(row);
    r[RuleField::CobID] = cobId;
    r[RuleField::Type] = type;
    r[RuleField::Dimension] = std::to_string(dim);
    // ReceiveField indexes the columns of a receive table, so this one is written only for that
    // kind.
    if (t.kind() == FrameTableKind::Receive) r[ReceiveField::TimeOut] = "0";
    for (int k = 1; k <= dim; ++k) r[byteField(t.kind(), k)] = std::to_string(firstPosition + k - 1);
}

// The order of names is the order of placement, and a repeated name passes the same message twice.
// Without start each message looks for the first free run; with it, placement goes on from that
// position. The table is const here: it changes only when applyDbcImport is given the plan.
DbcImportPlan plan(const FrameTable& t, const DbcDatabase& db, const std::vector<std::string>& names,
                   std::optional<int> start = std::nullopt) {
    std::vector<const DbcMessage*> chosen;
    for (const std::string& n : names) chosen.push_back(&message(db, n));
    return planDbcImport(t, chosen, start);
}

// Returns all eight byte fields, so a comparison also proves that those past the message's length
// stayed empty.
std::vector<std::string> bytesOf(const FrameTable& t, const FrameRow& row) {
    std::vector<std::string> bytes;
    for (int k = 1; k <= 8; ++k) bytes.push_back(row[byteField(t.kind(), k)]);
    return bytes;
}

}  // namespace

TEST(DbcImport, ReceiveRulesTakeTheFirstEmptyRowsAndTheFirstFreeRunThatHoldsEachMessage) {
    const DbcDatabase db = database();
    FrameTable t = table(FrameTableKind::Receive);
    setRule(t, 1, "0x10", 2, 0);  // positions 0, 1
    setRule(t, 3, "0x11", 1, 4);  // position 4; row 2 is empty
    const DbcImportPlan p = plan(t, db, {"BrakeState", "EngineData"});
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.rules.size(), 2u);
    EXPECT_EQ(p.rules[0].row, 2);
    EXPECT_EQ(p.rules[1].row, 4);
    applyDbcImport(t, p);
    // The two-byte message fits the hole at 2 and 3; the eight bytes go after position 4.
    EXPECT_EQ(bytesOf(t, t.row(2)), (std::vector<std::string>{"2", "3", "", "", "", "", "", ""}));
    EXPECT_EQ(bytesOf(t, t.row(4)), (std::vector<std::string>{"5", "6", "7", "8", "9", "10", "11", "12"}));
    const FrameRow& r = t.row(4);
    EXPECT_EQ(r[RuleField::Enable], "Y");
    EXPECT_EQ(r[RuleField::CobID], "0x100");
    EXPECT_EQ(r[RuleField::Type], "2.0A (11 bits)");
    EXPECT_EQ(r[RuleField::Dimension], "8");
    EXPECT_EQ(r[ReceiveField::Delete], "N");
    EXPECT_EQ(r[ReceiveField::TimeOut], "0");
    EXPECT_EQ(r[ReceiveField::Mnemonic], "EngineData");
    // The rules pass the check the editor runs on OK.
    EXPECT_TRUE(Controllo_dati(t, TextTable()).ok) << Controllo_dati(t, TextTable()).message;
}

TEST(DbcImport, AStartPlacesTheMessagesOneAfterTheOtherFromThere) {
    const DbcDatabase db = database();
    FrameTable t = table(FrameTableKind::Receive);
    setRule(t, 1, "0x10", 2, 12);  // 12 and 13 are used
    const DbcImportPlan p = plan(t, db, {"BrakeState", "GatewayCommand", "BrakeState"}, 10);
    ASSERT_FALSE(p.ok());  // the same message twice: its identifier is then in the table
    ASSERT_EQ(p.problems.size(), 1u);
    EXPECT_EQ(p.problems[0].refusal, DbcImportRefusal::IdentifierInTable);
    // Row 2 is where the first BrakeState was to go. The table itself holds nothing there yet, so
    // the plan checks identifiers against its own earlier rules too.
    EXPECT_EQ(p.problems[0].row, 2);

    FrameTable u = t;
    const DbcImportPlan q = plan(u, db, {"BrakeState", "GatewayCommand"}, 10);
    ASSERT_TRUE(q.ok());
    applyDbcImport(u, q);
    EXPECT_EQ(bytesOf(u, u.row(2)), (std::vector<std::string>{"10", "11", "", "", "", "", "", ""}));
    // Three bytes do not fit before 12: they go after the rule there.
    EXPECT_EQ(bytesOf(u, u.row(3)), (std::vector<std::string>{"14", "15", "16", "", "", "", "", ""}));
}

// The three messages show both ways of sending. GatewayCommand has a GenMsgCycleTime of 20, which
// becomes the timer's Time. BrakeState has only the attribute's default of 0, which counts as no
// cycle: it is sent on change and Time stays empty.
TEST(DbcImport, TransmitRulesSendOnTimerWithTheCycleTimeElseOnDataChange) {
    const DbcDatabase db = database();
    FrameTable t = table(FrameTableKind::Transmit);
    const DbcImportPlan p = plan(t, db, {"GatewayCommand", "BrakeState", "J1939Frame"});
    ASSERT_TRUE(p.ok());
    applyDbcImport(t, p);
    EXPECT_EQ(t.row(1)[TransmitField::OnChange], "N");
    EXPECT_EQ(t.row(1)[TransmitField::OnTimer], "Y");
    EXPECT_EQ(t.row(1)[TransmitField::Time], "20");
    EXPECT_EQ(t.row(2)[TransmitField::OnChange], "Y");
    EXPECT_EQ(t.row(2)[TransmitField::OnTimer], "N");
    EXPECT_EQ(t.row(2)[TransmitField::Time], "");
    // A DBC file marks a 29-bit identifier by setting bit 31: 2566914048 is 0x99000000, and
    // without the mark 0x19000000.
    EXPECT_EQ(t.row(3)[RuleField::CobID], "0x19000000");
    EXPECT_EQ(t.row(3)[RuleField::Type], "2.0B (29 bits)");
    // The earlier rules take three bytes (0 to 2) and two bytes (3 and 4), so this one begins at
    // 5.
    EXPECT_EQ(bytesOf(t, t.row(3))[0], "5");
    EXPECT_TRUE(Controllo_dati(t, TextTable()).ok) << Controllo_dati(t, TextTable()).message;
}

TEST(DbcImport, MnemonicIsCutToWhatTheFieldKeeps) {
    const DbcDatabase db = database();
    FrameTable t = table(FrameTableKind::Receive);
    const DbcImportPlan p = plan(t, db, {"1536"});
    ASSERT_TRUE(p.ok());
    // The planned fields can be read before the plan is applied. The size equals the limit exactly
    // because the name is longer than it.
    EXPECT_EQ(p.rules[0].fields[ReceiveField::Mnemonic].size(), Max_Imported_Mnemonic_Chars);
    EXPECT_EQ(p.rules[0].fields[ReceiveField::Mnemonic].rfind("AVeryLongMessageName", 0), 0u);
}

// Every refusal, each named, and nothing planned when there is one.
TEST(DbcImport, RefusalsNameEachMessageAndPlanNothing) {
    const DbcDatabase db = database();
    struct Case {
        const char* what;
        int hardType;
        int canType;
        int maxByte;
        std::vector<std::string> messages;
        std::vector<DbcImportRefusal> refusals;
    };
    // Row 1 holds position 0 in every case. With 10 positions BrakeState takes 1 and 2, which
    // leaves 3 to 9, seven places for EngineData's eight bytes. With 8 positions seven are free
    // from the start. The CAN FD case adds BrakeState, which could be imported alone, to show that
    // one refusal empties the whole plan; the last case shows that checking goes on after the
    // first refusal.
    const Case cases[] = {
        {"CAN FD", 1, 0, 100, {"FdFrame", "BrakeState"}, {DbcImportRefusal::TooLong}},
        {"no data", 1, 0, 100, {"NoData"}, {DbcImportRefusal::NoData}},
        {"29-bit with 11-bit CAN_Type", 0, 0, 100, {"J1939Frame", "EngineData"}, {DbcImportRefusal::Needs11Bits}},
        {"11-bit with 29-bit CAN_Type", 0, 1, 100, {"J1939Frame", "EngineData"}, {DbcImportRefusal::Needs29Bits}},
        {"identifier in the table", 1, 0, 100, {"GatewayCommand"}, {DbcImportRefusal::IdentifierInTable}},
        {"no room", 1, 0, 10, {"BrakeState", "EngineData"}, {DbcImportRefusal::NoRoom}},
        {"two at once", 1, 0, 8, {"FdFrame", "EngineData"}, {DbcImportRefusal::TooLong, DbcImportRefusal::NoRoom}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameTable t = table(FrameTableKind::Receive, c.hardType, c.canType, c.maxByte);
        // The import writes identifiers in hexadecimal, so a match with this text shows that they
        // are compared as numbers: 768 is 0x300.
        setRule(t, 1, "768", 1, 0);  // GatewayCommand's identifier, in decimal
        const DbcImportPlan p = plan(t, db, c.messages);
        EXPECT_TRUE(p.rules.empty());
        // ASSERT, because the loop below indexes problems by the expected count.
        ASSERT_EQ(p.problems.size(), c.refusals.size());
        for (std::size_t i = 0; i < c.refusals.size(); ++i) EXPECT_EQ(p.problems[i].refusal, c.refusals[i]);
    }
}

TEST(DbcImport, AnIdentifierOfTheOtherLengthIsNotTheSame) {
    const DbcDatabase db = database();
    FrameTable t = table(FrameTableKind::Receive);
    setRule(t, 1, "0x300", 1, 0, "2.0B (29 bits)");  // 0x300 as a 29-bit identifier
    EXPECT_TRUE(plan(t, db, {"GatewayCommand"}).ok());
    // With one length for every rule, the Type field does not count.
    t.context.Hard_Type = 0;
    // Hard_Type 0 with CAN_Type 0 makes every rule 11-bit, so row 1's 0x300 now equals
    // GatewayCommand's identifier despite its 29-bit Type.
    EXPECT_FALSE(plan(t, db, {"GatewayCommand"}).ok());
}

TEST(DbcImport, AFullTableRefusesForWantOfRows) {
    const DbcDatabase db = database();
    FrameTable t = table(FrameTableKind::Receive, 1, 0, 455);
    // An identifier alone makes a row count as taken. No byte fields are set, so positions stay
    // free, and 2001 upwards never meets BrakeState's 512: the missing row is the only possible
    // refusal.
    for (int r = 1; r <= Frame_Table_Rows; ++r) t.row(r)[RuleField::CobID] = std::to_string(2000 + r);
    const DbcImportPlan p = plan(t, db, {"BrakeState"});
    ASSERT_EQ(p.problems.size(), 1u);
    EXPECT_EQ(p.problems[0].refusal, DbcImportRefusal::NoRow);
}

TEST(DbcImport, RefusalTextNamesEachMessageInTheTextTablesWords) {
    const DbcDatabase db = database();
    FrameTable t = table(FrameTableKind::Receive, 1, 0, 8);
    // This rule serves two of the refusals: 0x200 is BrakeState's identifier, and position 0
    // leaves only 1 to 7 for EngineData's eight bytes. The text's "up to 7" is MAX_Byte less one.
    setRule(t, 1, "0x200", 1, 0);
    const DbcImportPlan p = plan(t, db, {"FdFrame", "BrakeState", "EngineData"});
    EXPECT_EQ(dbcImportRefusalText(p, t, TextTable()),
              "Nothing was imported:\n"
              "Message FdFrame (0x400): it is longer than 8 bytes (CAN FD)\n"
              "Message BrakeState (0x200): its identifier is already in the table, row 1\n"
              "Message EngineData (0x100): its bytes do not fit into the free DeviceNet positions up to 7");
    TextTable translated;
    // Text 856 is the heading line, so replacing it must change how the whole text begins.
    translated.setText(856, "Rien:");
    EXPECT_EQ(dbcImportRefusalText(p, t, translated).rfind("Rien:\n", 0), 0u);
}

TEST(DbcImport, NaturalChoiceFollowsTheConvertersNode) {
    const DbcDatabase db = database();
    const std::vector<bool> receive = naturalImportChoice(db, FrameTableKind::Receive, "Gateway");
    const std::vector<bool> transmit = naturalImportChoice(db, FrameTableKind::Transmit, "Gateway");
    for (std::size_t i = 0; i < db.messages.size(); ++i) {
        const bool gatewaySends = db.messages[i].name == "GatewayCommand";
        const bool fits = db.messages[i].length >= 1 && db.messages[i].length <= 8;  // not FdFrame, NoData
        // J1939Frame is expected here although it has no signal that names Gateway as receiver:
        // the choice goes by the sender and the length, not by the signals' receivers.
        EXPECT_EQ(receive[i], !gatewaySends && fits) << db.messages[i].name;
        EXPECT_EQ(transmit[i], gatewaySends) << db.messages[i].name;
    }
    const std::vector<bool> none = naturalImportChoice(db, FrameTableKind::Receive, "");
    EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
}

// A text is matched as a name, with case significant, or as an identifier in decimal or
// hexadecimal. 29-bit identifiers are given without the file's marker bit, and an unknown message
// gives a null pointer.
TEST(DbcImport, MessagesAreFoundByNameOrIdentifier) {
    const DbcDatabase db = database();
    EXPECT_EQ(findDbcMessage(db, "BrakeState")->id, 512u);
    EXPECT_EQ(findDbcMessage(db, "0x200")->name, "BrakeState");
    EXPECT_EQ(findDbcMessage(db, "512")->name, "BrakeState");
    EXPECT_EQ(findDbcMessage(db, "0x19000000")->name, "J1939Frame");
    EXPECT_EQ(findDbcMessage(db, "brakestate"), nullptr);
    EXPECT_EQ(findDbcMessage(db, "0x999"), nullptr);
}

TEST(DbcImport, ReadErrorsAreTold) {
    const DbcReadResult bad = readDbcText("VERSION \"\"\nBO_ 12 X: 8 Y\n SG_ oops\n");
    ASSERT_FALSE(bad.ok());
    const std::string text = dbcReadErrorText(bad.error, "bad.dbc", TextTable());
    EXPECT_EQ(text.rfind("The CAN database cannot be read: bad.dbc\nline 4, column 1: ", 0), 0u) << text;
    EXPECT_NE(text.find("this is not what a DBC file holds here"), std::string::npos) << text;
    // A file that cannot be opened has no position to tell, so its text carries no line and
    // column. The name shown is the one passed to dbcReadErrorText, not the path that was read.
    const DbcReadResult missing = readDbcFile("/nonexistent/none.dbc");
    EXPECT_EQ(dbcReadErrorText(missing.error, "none.dbc", TextTable()),
              "The CAN database cannot be read: none.dbc\nthe file cannot be opened or read");
}
