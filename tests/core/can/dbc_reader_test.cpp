// The DBC reader on what a database holds: every section it keeps, the ones it
// reads past, the text encodings, and the limits of what it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "can/dbc_limits.h"
#include "can/dbc_reader.h"

namespace {

using namespace raduvaviri::can;

// Every section the reader keeps, and some it reads past, with CRLF line ends
// and // comments as tools write them.
const char* const All_Sections = R"dbc(// written by hand
VERSION "3.1 \"beta\""

NS_ :
	NS_DESC_
	CM_
	BA_DEF_
	SG_MUL_VAL_

BS_: 500 : 12,34

BU_: Engine Dash Gateway

VAL_TABLE_ OnOff 1 "On" 0 "Off" ;

BO_ 100 EngineData: 8 Engine
 SG_ Speed : 0|16@1+ (0.1,0) [0|6553.5] "km/h" Dash,Gateway
 SG_ Torque : 23|12@0- (0.5,-100) [-1124|923.5] "Nm"  Dash
 SG_ Ratio : 32|32@1- (1,0) [-3.4E+038|3.4E+038] "" Vector__XXX

BO_ 2566849534 Multiplexed: 8 Vector__XXX
 SG_ Selector M : 0|8@1+ (1,0) [0|255] "" Dash
 SG_ Page0 m0 : 8|8@1+ (1,0) [0|255] "" Dash
 SG_ SubSelector m1M : 8|4@1+ (1,0) [0|15] "" Dash
 SG_ Deep m3 : 12|4@1+ (1,0) [0|15] "" Dash

BO_ 300 NoSignals: 0 Gateway

BO_TX_BU_ 100 : Gateway,Engine;

EV_ Temperature: 1 [0|100] "degC" 20 7 DUMMY_NODE_VECTOR0 Vector__XXX;
ENVVAR_DATA_ Temperature: 4;
SGTYPE_ Counter : 8@1+ (1,0) [0|255] "" 0, OnOff;
SIG_TYPE_REF_ 100 Speed : Counter;
CAT_DEF_ 1 Body 0;
FILTER 0 ;

CM_ "The network; with a semicolon";
CM_ BU_ Engine "Engine control unit";
CM_ BO_ 100 "Engine data,
on two lines";
CM_ SG_ 100 Speed "Vehicle speed, \"filtered\"";
BA_DEF_ "BusType" STRING ;
BA_DEF_ BO_ "GenMsgCycleTime" INT 0 65535;
BA_DEF_ BO_ "VFrameFormat" ENUM "StandardCAN","ExtendedCAN","reserved","J1939PG";
BA_DEF_ SG_ "GenSigStartValue" FLOAT -1E+10 1E+10;
BA_DEF_ BU_ "NodeLayer" HEX 0 255;
BA_DEF_REL_ BU_SG_REL_ "GenSigTimeout" INT 0 65535;
BA_DEF_DEF_ "BusType" "CAN";
BA_DEF_DEF_ "GenMsgCycleTime" 1000;
BA_DEF_DEF_ "VFrameFormat" "StandardCAN";
BA_DEF_DEF_ "GenSigStartValue" 0;
BA_DEF_DEF_ "NodeLayer" 0;
BA_DEF_DEF_REL_ "GenSigTimeout" 0;
BA_ "BusType" "CAN FD";
BA_ "GenMsgCycleTime" BO_ 100 20;
BA_ "VFrameFormat" BO_ 2566849534 3;
BA_ "GenSigStartValue" SG_ 100 Speed 12.5;
BA_ "NodeLayer" BU_ Engine 7;
BA_REL_ "GenSigTimeout" BU_SG_REL_ Dash SG_ 100 Speed 500;
VAL_ 100 Speed 65535 "Invalid" 0 "Stopped" ;
VAL_ 2566849534 Selector 0 "Page 0" 1 "Sub pages" ;
VAL_ Temperature 0 "Cold" ;
SIG_VALTYPE_ 100 Ratio : 1;
SIG_GROUP_ 100 Drive 1 : Speed Torque;
SG_MUL_VAL_ 2566849534 Deep SubSelector 3-3, 5-7;
)dbc";

// Every line feed gets a carriage return before it, also those inside quoted texts, which is why
// the two-line comment of EngineData differs between the two runs. The input must have plain line
// feeds: a CRLF already there would get a second carriage return.
std::string withCrLf(std::string text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The reference points into db, so the database has to outlive it. The first message of that name
// is taken.
const DbcMessage& messageNamed(const DbcDatabase& db, const std::string& name) {
    const auto it = std::find_if(db.messages.begin(), db.messages.end(), [&](const DbcMessage& m) { return m.name == name; });
    EXPECT_NE(it, db.messages.end()) << name;
    return *it;
}

// Looks in one message only, as signals of different messages may share a name. The reference
// lives as long as the message.
const DbcSignal& signalNamed(const DbcMessage& message, const std::string& name) {
    const auto it =
        std::find_if(message.signals.begin(), message.signals.end(), [&](const DbcSignal& s) { return s.name == name; });
    EXPECT_NE(it, message.signals.end()) << name;
    return *it;
}

// Gives the first entry of that name, or nullptr when the object has no such attribute, so the
// tests assert on the pointer before they read through it. The pointer is into the list passed in.
const DbcAttributeValue* attribute(const std::vector<DbcAttributeValue>& list, const std::string& name) {
    for (const DbcAttributeValue& a : list) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

// The parameter chooses the line ends: false for LF, true for CRLF.
class AllSections : public ::testing::TestWithParam<bool> {};

TEST_P(AllSections, EverySectionIsKept) {
    const std::string text = GetParam() ? withCrLf(All_Sections) : All_Sections;
    const DbcReadResult r = readDbcText(text);
    ASSERT_TRUE(r.ok()) << r.error.text();
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front().text();
    const DbcDatabase& db = *r.database;
    EXPECT_EQ(db.version, "3.1 \"beta\"");
    ASSERT_EQ(db.nodes.size(), 3u);
    EXPECT_EQ(db.nodes[0].name, "Engine");
    EXPECT_EQ(db.nodes[0].comment, "Engine control unit");
    ASSERT_NE(attribute(db.nodes[0].attributes, "NodeLayer"), nullptr);
    // The value is kept as text even for a number; quoted, checked for BusType below, records that
    // the file had it in quotation marks.
    EXPECT_EQ(attribute(db.nodes[0].attributes, "NodeLayer")->value, "7");
    EXPECT_EQ(db.comment, "The network; with a semicolon");
    ASSERT_NE(attribute(db.attributes, "BusType"), nullptr);
    EXPECT_EQ(attribute(db.attributes, "BusType")->value, "CAN FD");
    EXPECT_TRUE(attribute(db.attributes, "BusType")->quoted);

    ASSERT_EQ(db.valueTables.size(), 1u);
    EXPECT_EQ(db.valueTables[0].name, "OnOff");
    ASSERT_EQ(db.valueTables[0].values.size(), 2u);
    // The values stay in the order of the file, here 1 before 0, and are not sorted.
    EXPECT_EQ(db.valueTables[0].values[0].value, 1);
    EXPECT_EQ(db.valueTables[0].values[0].text, "On");

    ASSERT_EQ(db.messages.size(), 3u);
    const DbcMessage& engine = messageNamed(db, "EngineData");
    EXPECT_EQ(engine.id, 100u);
    EXPECT_FALSE(engine.extended);
    EXPECT_EQ(engine.length, 8u);
    // Engine comes from the BO_ line and Gateway from BO_TX_BU_. That section lists Engine again,
    // after Gateway, yet the name appears once and the sender of the BO_ line stays first.
    EXPECT_EQ(engine.transmitters, (std::vector<std::string>{"Engine", "Gateway"}));
    // A line break inside a quoted text is part of the text and is kept as the file has it, not
    // turned into one form.
    EXPECT_EQ(engine.comment, GetParam() ? "Engine data,\r\non two lines" : "Engine data,\non two lines");
    EXPECT_EQ(engine.cycleTimeMs, 20u);  // its own
    EXPECT_EQ(engine.frameFormat, "StandardCAN");  // the default
    EXPECT_EQ(engine.line, 16u);
    ASSERT_EQ(engine.signalGroups.size(), 1u);
    EXPECT_EQ(engine.signalGroups[0].name, "Drive");
    EXPECT_EQ(engine.signalGroups[0].signalNames, (std::vector<std::string>{"Speed", "Torque"}));

    const DbcSignal& speed = signalNamed(engine, "Speed");
    EXPECT_EQ(speed.startBit, 0u);
    EXPECT_EQ(speed.length, 16u);
    EXPECT_EQ(speed.byteOrder, ByteOrder::Intel);
    EXPECT_FALSE(speed.isSigned);
    EXPECT_DOUBLE_EQ(speed.factor, 0.1);
    EXPECT_DOUBLE_EQ(speed.maximum, 6553.5);
    EXPECT_EQ(speed.unit, "km/h");
    EXPECT_EQ(speed.receivers, (std::vector<std::string>{"Dash", "Gateway"}));
    EXPECT_EQ(speed.comment, "Vehicle speed, \"filtered\"");
    ASSERT_EQ(speed.values.size(), 2u);
    EXPECT_EQ(speed.values[0].value, 65535);
    EXPECT_EQ(speed.values[0].text, "Invalid");
    ASSERT_NE(attribute(speed.attributes, "GenSigStartValue"), nullptr);
    EXPECT_EQ(attribute(speed.attributes, "GenSigStartValue")->value, "12.5");
    EXPECT_EQ(speed.line, 17u);

    const DbcSignal& torque = signalNamed(engine, "Torque");
    // The start bit is kept as written, with no conversion for Motorola: 23 is the most
    // significant bit of the signal, bit 7 of byte 2.
    EXPECT_EQ(torque.startBit, 23u);
    EXPECT_EQ(torque.byteOrder, ByteOrder::Motorola);
    EXPECT_TRUE(torque.isSigned);
    EXPECT_DOUBLE_EQ(torque.offset, -100);
    EXPECT_DOUBLE_EQ(torque.minimum, -1124);
    EXPECT_TRUE(torque.receivers == std::vector<std::string>{"Dash"});

    const DbcSignal& ratio = signalNamed(engine, "Ratio");
    // The SG_ line alone only says signed; SIG_VALTYPE_ with 1, far below it, makes the signal a
    // float. The reader has to go back to a signal it has already read.
    EXPECT_EQ(ratio.valueType, SignalValueType::Float);
    EXPECT_DOUBLE_EQ(ratio.minimum, -3.4e38);
    // Vector__XXX stands for no node, so it leaves the list empty instead of becoming a receiver;
    // the same holds for the sender of Multiplexed below.
    EXPECT_TRUE(ratio.receivers.empty());

    const DbcMessage& mux = messageNamed(db, "Multiplexed");
    // Bit 31 of the number in the file marks a 29-bit identifier and is taken off: 2566849534 is
    // 0x98FF03FE, which leaves 0x18FF03FE and extended set.
    EXPECT_EQ(mux.id, 0x18FF03FEu);
    EXPECT_TRUE(mux.extended);
    EXPECT_TRUE(mux.transmitters.empty());
    EXPECT_EQ(mux.cycleTimeMs, 1000u);  // the default
    // The file gives an enum attribute as an index from 0 into the names of its BA_DEF_: 3 is the
    // fourth, J1939PG.
    EXPECT_EQ(mux.frameFormat, "J1939PG");
    const DbcSignal& selector = signalNamed(mux, "Selector");
    EXPECT_TRUE(selector.multiplexer);
    // A plain M selects others but is itself always present, so it has no value. That differs from
    // the value 0 of Page0, which is set.
    EXPECT_FALSE(selector.multiplexerValue);
    ASSERT_EQ(selector.values.size(), 2u);
    const DbcSignal& page0 = signalNamed(mux, "Page0");
    EXPECT_FALSE(page0.multiplexer);
    EXPECT_EQ(page0.multiplexerValue, 0u);
    // An m0 does not say which signal selects it. Without an SG_MUL_VAL_ line it belongs to the
    // signal marked with a plain M, not to SubSelector, which is a multiplexer as well.
    EXPECT_EQ(page0.multiplexerSignal, "Selector");
    const DbcSignal& sub = signalNamed(mux, "SubSelector");
    // m1M is both: present when Selector is 1, and itself the selector of Deep.
    EXPECT_TRUE(sub.multiplexer);
    EXPECT_EQ(sub.multiplexerValue, 1u);
    EXPECT_EQ(sub.multiplexerSignal, "Selector");
    const DbcSignal& deep = signalNamed(mux, "Deep");
    EXPECT_EQ(deep.multiplexerValue, 3u);
    // Only the SG_MUL_VAL_ line names SubSelector here; m3 on the SG_ line gives no more than the
    // value 3. The ranges 3-3 and 5-7 are kept beside that value and do not replace it.
    EXPECT_EQ(deep.multiplexerSignal, "SubSelector");
    ASSERT_EQ(deep.multiplexerRanges.size(), 2u);
    EXPECT_EQ(deep.multiplexerRanges[1].first, 5u);
    EXPECT_EQ(deep.multiplexerRanges[1].last, 7u);

    const DbcMessage& empty = messageNamed(db, "NoSignals");
    EXPECT_EQ(empty.length, 0u);
    EXPECT_TRUE(empty.signals.empty());

    const auto definition = std::find_if(db.attributeDefinitions.begin(), db.attributeDefinitions.end(),
                                         [](const DbcAttributeDefinition& d) { return d.name == "VFrameFormat"; });
    ASSERT_NE(definition, db.attributeDefinitions.end());
    EXPECT_EQ(definition->object, DbcObjectKind::Message);
    EXPECT_EQ(definition->type, DbcAttributeType::Enum);
    EXPECT_EQ(definition->enumValues.size(), 4u);
    // The default comes from BA_DEF_DEF_, a section apart from the definition, and may be absent,
    // so it is asserted before it is read.
    ASSERT_TRUE(definition->defaultValue);
    EXPECT_EQ(definition->defaultValue->value, "StandardCAN");
}

INSTANTIATE_TEST_SUITE_P(LineEnds, AllSections, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "CrLf" : "Lf"; });

// The signals of VECTOR__INDEPENDENT_SIG_MSG belong to no message; its length 0 does not hold them.
TEST(DbcReader, TheIndependentSignalsAreNoMessage) {
    // The 8 bits of Loose would be outside any ordinary message of length 0 and fail the read.
    // Here they go to a list of their own, and the message that follows is still read as usual.
    const DbcReadResult r = readDbcText(
        "BU_: A\n"
        "BO_ 3221225472 VECTOR__INDEPENDENT_SIG_MSG: 0 Vector__XXX\n"
        " SG_ Loose : 0|8@1+ (1,0) [0|0] \"\" Vector__XXX\n"
        "BO_ 1 Real: 1 A\n");
    ASSERT_TRUE(r.ok()) << r.error.text();
    ASSERT_EQ(r.database->messages.size(), 1u);
    EXPECT_EQ(r.database->messages[0].name, "Real");
    ASSERT_EQ(r.database->independentSignals.size(), 1u);
    EXPECT_EQ(r.database->independentSignals[0].name, "Loose");
}

// Where a signal ends, by byte order: the last bit of the last byte fits, one more does not.
struct PlacementCase {
    const char* name;
    // The part of an SG_ line from the start bit to the sign, such as 0|16@1+; the test puts the
    // rest of the line around it.
    const char* signal;
    bool fits;
};

class SignalPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(SignalPlacement, FitsItsMessageOrNot) {
    // The message has 2 bytes, so bits 0 to 15 are its room and anything in byte 2 is outside.
    const std::string text = std::string("BO_ 1 M: 2 Vector__XXX\n SG_ S : ") + GetParam().signal + " (1,0) [0|0] \"\" X\n";
    const DbcReadResult r = readDbcText(text);
    EXPECT_EQ(r.ok(), GetParam().fits) << r.error.text();
    if (!GetParam().fits) {
        EXPECT_EQ(r.error.kind, DbcError::Kind::SignalOutsideMessage);
    }
}

// Intel counts upwards: 1|16 ends at bit 16, the first of byte 2. Motorola goes down within a byte
// and then on to bit 7 of the next: 6|16 takes 7 bits of byte 0, 8 of byte 1 and needs one of byte
// 2; 9|2 is bits 9 and 8, while 8|2 is bit 8 and then bit 23. A signal of no bits is refused with
// the same kind of error.
INSTANTIATE_TEST_SUITE_P(
    ByteOrders, SignalPlacement,
    ::testing::Values(PlacementCase{"IntelToTheLastBit", "0|16@1+", true},
                      PlacementCase{"IntelOneBitMore", "1|16@1+", false},
                      PlacementCase{"IntelLastBitAlone", "15|1@1+", true},
                      PlacementCase{"MotorolaFromByte0Bit7", "7|16@0+", true},
                      PlacementCase{"MotorolaFromByte0Bit6", "6|16@0+", false},
                      PlacementCase{"MotorolaLowBitsOfByte1", "9|2@0+", true},
                      PlacementCase{"MotorolaFromByte1Bit0", "8|2@0+", false},
                      PlacementCase{"NoBits", "0|0@1+", false}),
    [](const auto& info) { return info.param.name; });

// Windows-1252 and UTF-8 give the same text; an error's column counts characters.
TEST(DbcReader, DecodesWindows1252AndUtf8Alike) {
    const std::string head = "BO_ 1 M: 1 X\n SG_ T : 0|8@1+ (1,0) [0|0] \"";
    // The single byte B0 is the degree sign in Windows-1252 but not valid UTF-8 on its own; C2 B0
    // is the same sign in UTF-8.
    for (const std::string& degree : {std::string("\xB0"), std::string("\xC2\xB0")}) {
        const DbcReadResult r = readDbcText(head + degree + "C\" X\n");
        ASSERT_TRUE(r.ok()) << r.error.text();
        // The literal is in two parts because C is a hexadecimal digit and would otherwise be read
        // as part of the escape before it.
        EXPECT_EQ(r.database->messages[0].signals[0].unit, "\xC2\xB0" "C");
        const DbcReadResult bad = readDbcText("CM_ \"" + degree + degree + "\" x");
        ASSERT_FALSE(bad.ok());
        // The opening CM_, space and quotation mark take columns 1 to 5, the two signs 6 and 7,
        // the closing mark 8, the space 9, and x is at 10. Counting the bytes of the UTF-8 form
        // would give 12.
        EXPECT_EQ(bad.error.column, 10u) << bad.error.text();
    }
}

// References to what is not defined are read past, with a warning at their place.
TEST(DbcReader, ReferencesToNothingAreWarnings) {
    const DbcReadResult r = readDbcText(
        "BU_: A A\n"
        "BO_ 1 M: 1 A\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" A\n"
        "CM_ SG_ 1 Gone \"a comment\";\n"
        "VAL_ 2 S 0 \"x\" ;\n"
        "BA_DEF_DEF_ \"Undefined\" 1;\n"
        "CM_ BU_ B \"who\";\n"
        "CM_ BO_ 1 \"kept\";\n");
    ASSERT_TRUE(r.ok()) << r.error.text();
    // The last line of the text follows all the warnings, so its comment shows that reading went
    // on after them.
    EXPECT_EQ(r.database->messages[0].comment, "kept");
    std::vector<std::string> texts;
    for (const DbcError& w : r.warnings) texts.push_back(w.text());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "line 1, column 8: the node A is named twice",
                         "line 4, column 11: the message M has no signal Gone: read past",
                         "line 5, column 6: no message has the identifier 2: read past",
                         "line 6, column 1: no attribute Undefined is defined (BA_DEF_): read past",
                         "line 7, column 9: no node is named B (BU_): read past",
                     }));
}

TEST(DbcReader, BoundsWhatItReads) {
    const DbcReadResult big = readDbcText(std::string(Max_Dbc_File_Bytes + 1, ' '));
    EXPECT_EQ(big.error.kind, DbcError::Kind::TooBig);
    EXPECT_EQ(big.error.line, 0u);
    const DbcReadResult longName = readDbcText("BU_: " + std::string(Max_Dbc_Name_Length + 1, 'N') + "\n");
    EXPECT_EQ(longName.error.kind, DbcError::Kind::TooLong);
    // The column is where the name starts, after the five characters of the keyword, colon and
    // space. The text has the limit written out, so a change of Max_Dbc_Name_Length needs a change
    // here.
    EXPECT_EQ(longName.error.text(), "line 1, column 6: a name of 257 characters (at most 256)");
    const DbcReadResult longText = readDbcText("CM_ \"" + std::string(Max_Dbc_Text_Length + 1, 't') + "\";");
    EXPECT_EQ(longText.error.kind, DbcError::Kind::TooLong);
    // No section is required: an empty text is a valid, empty database.
    EXPECT_TRUE(readDbcText("").ok());
    const DbcReadResult missing = readDbcFile(std::filesystem::path(RADUVAVIRI_TEST_DATA) / "can" / "no such file.dbc");
    EXPECT_EQ(missing.error.kind, DbcError::Kind::CannotRead);
}

// The public databases beside the source tree: each reads; the largest holds what its README says.
TEST(DbcReader, ReadsThePublicDatabases) {
    const std::filesystem::path folder = RADUVAVIRI_DBC_DIR;
    // The databases are optional, so a missing folder skips the test. A folder that is there but
    // holds no .dbc file fails at the count below.
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no public databases in " << folder;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".dbc") continue;
        ++files;
        const DbcReadResult r = readDbcFile(entry.path());
        // EXPECT instead of ASSERT, so one unreadable file does not hide the results of the
        // others.
        EXPECT_TRUE(r.ok()) << entry.path().filename() << ": " << r.error.text();
    }
    EXPECT_GT(files, 0);
    const DbcReadResult ford = readDbcFile(folder / "opendbc-ford_lincoln_base_pt.dbc");
    ASSERT_TRUE(ford.ok()) << ford.error.text();
    // Counts the signals that belong to messages; independent signals are in a separate list and
    // are not part of the 2150.
    std::size_t signals = 0;
    for (const DbcMessage& m : ford.database->messages) signals += m.signals.size();
    EXPECT_EQ(signals, 2150u);
}

}  // namespace
