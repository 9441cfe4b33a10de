/*
 * Tests Controllo_dati, which goes through a FrameTable row by row and reports the first field it
 * refuses, with a message put together from numbered texts. Most tests start from validTable,
 * whose rules are all accepted, and spoil one or two fields, so that a refusal can come from the
 * edit alone. The parameterized cases fix which values pass and which failure wins. The separate
 * tests below them replace texts in a TextTable to show which numbers each message uses and in
 * what order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/frame_table.h"
#include "texts/text_table.h"

namespace raduvaviri {
namespace {

constexpr auto Rx = FrameTableKind::Receive;
constexpr auto Tx = FrameTableKind::Transmit;

// A rule every check accepts: 11-bit, two data bytes.
void validRule(FrameTable& table, int r) {
    FrameRow& row = table.row(r);
    row[RuleField::Enable] = "Y";
    // All rules of a table get this same CobID, which the check accepts: duplicates are not among
    // the things it refuses.
    row[RuleField::CobID] = "100";
    row[RuleField::Type] = "2.0A (11 bits)";
    row[RuleField::Dimension] = "2";
    if (table.kind() == Rx) {
        row[ReceiveField::Delete] = "N";
        // Needed for Hard_Type 1, where an empty time-out is refused.
        row[ReceiveField::TimeOut] = "0";
    } else {
        row[TransmitField::OnChange] = "Y";
        // Switches the period check on, so that with Hard_Type 1 a case can spoil Time alone and
        // be refused.
        row[TransmitField::OnTimer] = "Y";
        row[TransmitField::Time] = "100";
    }
    row[byteField(table.kind(), 1)] = "0";
    // Byte2 lies within the Dimension of 2 and is checked, but "None" passes without a range test.
    row[byteField(table.kind(), 2)] = "None";
}

// Leaves MAX_Byte and CAN_Type at their defaults. The cases rely on both: the highest position is
// 454, and with Hard_Type 0 the frames are 11-bit.
FrameTable validTable(FrameTableKind kind, std::int32_t hardType, int rules = 3) {
    FrameTable table(kind);
    table.context.Hard_Type = hardType;
    for (int r = 1; r <= rules; ++r) validRule(table, r);
    return table;
}

struct CheckCase {
    const char* name;
    FrameTableKind kind;
    std::int32_t hardType;
    // Must use fields of the same table kind as the case, because the byte fields and the time
    // fields depend on it.
    std::function<void(FrameTable&)> edit;  // on a table of three valid rules
    const char* expected;                   // "" when accepted
};

class FrameTableCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(FrameTableCheck, FirstProblemGivesItsComposedMessage) {
    const CheckCase& c = GetParam();
    // Each case gets its own new table, so no edit carries over to another case.
    FrameTable table = validTable(c.kind, c.hardType);
    c.edit(table);
    const CheckResult r = Controllo_dati(table, TextTable{});
    EXPECT_EQ(r.message, c.expected);
    // An accepted table must have an empty message and a refused one must not; the two results may
    // not disagree.
    EXPECT_EQ(r.ok, std::string(c.expected).empty());
}

// Field shortcuts on row r.
auto set(int r, int field, const char* text) {
    // The closure keeps the pointer, not the characters, and runs later inside the test, so the
    // text must live that long, as string literals do.
    return [=](FrameTable& t) { t.row(r)[field] = text; };
}
// Sets two fields of one row, either to give a field the context it needs, such as a Type for a
// CobID, or to let two failures compete.
auto setBoth(int r, int f1, const char* t1, int f2, const char* t2) {
    return [=](FrameTable& t) {
        t.row(r)[f1] = t1;
        t.row(r)[f2] = t2;
    };
}

constexpr int Cob = RuleField::CobID;
constexpr int Typ = RuleField::Type;
constexpr int Dim = RuleField::Dimension;
// The upper limit is the largest 11-bit number, 2^11 - 1 = 2047. Row 2 is part of the text, so
// this fits just the cases that spoil row 2.
constexpr const char* k11 = "Error row 2!! CobID must be between 0 and 2047";
// The upper limit is the largest 29-bit number, 2^29 - 1 = 536870911, which the Cob29Max case
// writes in decimal.
constexpr const char* k29 = "Error row 2!! CobID must be between 0x00000000 and 0x1FFFFFFF";

// Limits are tested from both sides, such as 2047 and 2048 or 454 and 455. Numbers may be decimal
// or hexadecimal with 0x or $, so "$1C6" is 256 + 192 + 6 = 454 and passes. Leading blanks are
// accepted in a number, but a trailing one is refused. Type, Enable, OnTimer and "None" are
// trimmed on both sides; "None" and the 29-bit Type must then match in case, while "y" serves as
// well as "Y".
INSTANTIATE_TEST_SUITE_P(
    Rules, FrameTableCheck,
    ::testing::Values(
        CheckCase{"ValidReceive", Rx, 1, [](FrameTable&) {}, ""},
        CheckCase{"ValidTransmit", Tx, 1, [](FrameTable&) {}, ""},
        CheckCase{"ValidReceiveHardware0", Rx, 0, [](FrameTable&) {}, ""},
        // COB-ID ranges by identifier length.
        CheckCase{"Cob11Max", Rx, 1, set(2, Cob, "2047"), ""},
        CheckCase{"Cob11Hex", Rx, 1, set(2, Cob, "0x7FF"), ""},
        CheckCase{"Cob11LeadingBlanks", Rx, 1, set(2, Cob, "  5"), ""},
        CheckCase{"Cob11Over", Rx, 1, set(2, Cob, "2048"), k11},
        CheckCase{"Cob11Negative", Rx, 1, set(2, Cob, "-1"), k11},
        CheckCase{"Cob11TrailingBlank", Rx, 1, set(2, Cob, "5 "), k11},
        CheckCase{"Cob11Word", Tx, 1, set(2, Cob, "abc"), "Error row 2!! CobID must be between 0 and 2047"},
        CheckCase{"TypeTrimmed", Rx, 1, setBoth(2, Typ, " 2.0A (11 bits) ", Cob, "2048"), k11},
        CheckCase{"Cob29Max", Rx, 1, setBoth(2, Typ, "2.0B (29 bits)", Cob, "536870911"), ""},
        CheckCase{"Cob29Hex", Rx, 1, setBoth(2, Typ, "2.0B (29 bits)", Cob, "$1FFFFFFF"), ""},
        CheckCase{"Cob29Over", Rx, 1, setBoth(2, Typ, "2.0B (29 bits)", Cob, "0x20000000"), k29},
        CheckCase{"Cob29Transmit", Tx, 1, setBoth(2, Typ, "2.0B (29 bits)", Cob, "-5"),
                  "Error row 2!! CobID must be between 0x00000000 and 0x1FFFFFFF"},
        // Only the exact 29-bit entry makes a 29-bit frame; any other Type is 11-bit.
        CheckCase{"EmptyTypeIs11Bit", Rx, 1, setBoth(2, Typ, "", Cob, "0x18FF0001"), k11},
        CheckCase{"BlankTypeIs11BitTransmit", Tx, 1, setBoth(2, Typ, "   ", Cob, "0x18FF0001"), k11},
        CheckCase{"LowerCase29TypeIs11Bit", Rx, 1, setBoth(2, Typ, "2.0b (29 bits)", Cob, "2048"), k11},
        CheckCase{"UnknownTypeIs11Bit", Rx, 1, setBoth(2, Typ, "29", Cob, "2048"), k11},
        CheckCase{"EmptyTypeSmallCobPasses", Rx, 1, setBoth(2, Typ, "", Cob, "2047"), ""},
        CheckCase{"Type29Trimmed", Rx, 1, setBoth(2, Typ, "  2.0B (29 bits) ", Cob, "0x18FF0001"), ""},
        // Hardware 0: the global CAN_Type decides, the Type field is ignored.
        CheckCase{"GlobalCanType11", Rx, 0, setBoth(2, Typ, "2.0B (29 bits)", Cob, "2048"), k11},
        CheckCase{"GlobalCanType29", Rx, 0,
                  [](FrameTable& t) {
                      // With CAN_Type 1 all frames are 29-bit, so 2048 passes although the Type
                      // field of the row says 11 bits. The closure returned by setBoth is called
                      // at once on the same table.
                      t.context.CAN_Type = 1;
                      setBoth(2, Typ, "2.0A (11 bits)", Cob, "2048")(t);
                  },
                  ""},
        // Any other hardware type: the Type field decides, but no time check.
        CheckCase{"Hardware2TypeDecides", Rx, 2, setBoth(2, Typ, "2.0A (11 bits)", Cob, "2048"), k11},
        CheckCase{"Hardware2EmptyTypeIs11Bit", Tx, 2, setBoth(2, Typ, "", Cob, "2048"),
                  "Error row 2!! CobID must be between 0 and 2047"},
        CheckCase{"Hardware2Type29", Rx, 2, setBoth(2, Typ, "2.0B (29 bits)", Cob, "2048"), ""},
        CheckCase{"Hardware2NoTimeCheck", Rx, 2, set(2, ReceiveField::TimeOut, "abc"), ""},
        // Data length.
        CheckCase{"Dim1", Rx, 1, set(2, Dim, "1"), ""},
        CheckCase{"Dim8", Rx, 1, set(2, Dim, "8"), ""},
        CheckCase{"Dim0", Rx, 1, set(2, Dim, "0"), "Error row 2!! Dimension must be between 1 and 8"},
        CheckCase{"Dim9", Tx, 1, set(2, Dim, "9"), "Error row 2!! Dimension must be between 1 and 8"},
        CheckCase{"DimEmpty", Rx, 1, set(2, Dim, ""), "Error row 2!! Dimension must be between 1 and 8"},
        // Receive time-out, Hard_Type 1 only.
        CheckCase{"TimeOutMax", Rx, 1, set(2, ReceiveField::TimeOut, "100000000"), ""},
        CheckCase{"TimeOutOver", Rx, 1, set(2, ReceiveField::TimeOut, "100000001"),
                  "Error row 2!! TimeOut must be between 0 and 100000000 milliseconds"},
        CheckCase{"TimeOutEmpty", Rx, 1, set(2, ReceiveField::TimeOut, ""),
                  "Error row 2!! TimeOut must be between 0 and 100000000 milliseconds"},
        CheckCase{"TimeOutHardware0", Rx, 0, set(2, ReceiveField::TimeOut, "abc"), ""},
        // Transmit period, Hard_Type 1 and OnTimer "Y" only.
        CheckCase{"TimeOver", Tx, 1, set(2, TransmitField::Time, "100000001"),
                  "Error row 2!! Time must be between 0 and 100000000 milliseconds"},
        CheckCase{"TimeOnTimerTrimmedLower", Tx, 1, setBoth(2, TransmitField::OnTimer, " y ", TransmitField::Time, ""),
                  "Error row 2!! Time must be between 0 and 100000000 milliseconds"},
        CheckCase{"TimeOnTimerOff", Tx, 1, setBoth(2, TransmitField::OnTimer, "N", TransmitField::Time, "abc"), ""},
        CheckCase{"NeitherOnChangeNorOnTimer", Tx, 1,
                  [](FrameTable& t) {
                      // A rule that is sent neither on change nor by timer is still accepted.
                      t.row(2)[TransmitField::OnChange] = "N";
                      t.row(2)[TransmitField::OnTimer] = "N";
                  },
                  ""},
        CheckCase{"TimeHardware0", Tx, 0, set(2, TransmitField::Time, "abc"), ""},
        // Bytes: "None" exactly after trimming, else 0 to MAX_Byte - 1.
        CheckCase{"ByteMax", Rx, 1, set(2, byteField(Rx, 1), "454"), ""},
        CheckCase{"ByteHex", Rx, 1, set(2, byteField(Rx, 1), "$1C6"), ""},
        CheckCase{"ByteOver", Rx, 1, set(2, byteField(Rx, 1), "455"),
                  "Error row 2!! Byte1 must be between 0 and 454 or None"},
        CheckCase{"ByteNoneTrimmed", Rx, 1, set(2, byteField(Rx, 2), "  None "), ""},
        CheckCase{"ByteBlank", Rx, 1, set(2, byteField(Rx, 2), "   "), ""},
        CheckCase{"ByteNoneLowerCase", Rx, 1, set(2, byteField(Rx, 2), "none"),
                  "Error row 2!! Byte2 must be between 0 and 454 or None"},
        CheckCase{"ByteNoneUpperCase", Tx, 1, set(2, byteField(Tx, 2), "NONE"),
                  "Error row 2!! Byte2 must be between 0 and 454 or None"},
        CheckCase{"Byte8", Tx, 1, setBoth(2, Dim, "8", byteField(Tx, 8), "-1"),
                  "Error row 2!! Byte8 must be between 0 and 454 or None"},
        CheckCase{"ByteBeyondLengthExempt", Rx, 1, setBoth(2, Dim, "2", byteField(Rx, 3), "abc"), ""},
        CheckCase{"MaxByteZero", Rx, 1,
                  [](FrameTable& t) {
                      // The upper limit is MAX_Byte - 1, here -1, so no number can pass. A blank
                      // in row 1 and "None" in row 2 are still accepted, which leaves the "0" in
                      // row 3 as the first failure.
                      t.context.MAX_Byte = 0;
                      t.row(1)[byteField(Rx, 1)] = "";
                      t.row(2)[byteField(Rx, 1)] = "None";
                      t.row(3)[byteField(Rx, 1)] = "0";
                  },
                  "Error row 3!! Byte1 must be between 0 and -1 or None"},
        CheckCase{"MaxByteFromNetIn", Tx, 1,
                  [](FrameTable& t) {
                      // Positions count from 0, so with 100 bytes the last one is 99 and the value
                      // 100 is just outside.
                      t.context.MAX_Byte = 100;
                      t.row(2)[byteField(Tx, 2)] = "100";
                  },
                  "Error row 2!! Byte2 must be between 0 and 99 or None"},
        // Disabled rules are exempt from every check.
        CheckCase{"DisabledRuleExempt", Rx, 1,
                  [](FrameTable& t) {
                      // The empty Dimension and the letters in Byte1 would each be refused in an
                      // enabled rule. The CobID stays filled, so the row list goes on to row 3.
                      t.row(2)[RuleField::Enable] = "N";
                      t.row(2)[Dim] = "";
                      t.row(2)[byteField(Rx, 1)] = "letters";
                  },
                  ""},
        CheckCase{"EmptyEnableIsDisabled", Rx, 1, setBoth(2, RuleField::Enable, "", Cob, "99999"), ""},
        CheckCase{"LowerCaseEnableIsEnabled", Rx, 1, setBoth(2, RuleField::Enable, " y ", Cob, "99999"), k11},
        // The row list ends at the first CobID that is empty after trimming.
        CheckCase{"RowListEnds", Rx, 1,
                  [](FrameTable& t) {
                      // Blanks alone count as empty, so the list ends here and the bad CobID in
                      // row 3 is not reached.
                      t.row(2)[Cob] = "  ";
                      t.row(3)[Cob] = "99999";
                  },
                  ""},
        // The first failure wins: within a rule by step, across rules by row.
        CheckCase{"CobBeforeDim", Rx, 1, setBoth(2, Cob, "99999", Dim, "0"), k11},
        CheckCase{"DimBeforeTime", Rx, 1, setBoth(2, Dim, "0", ReceiveField::TimeOut, "-1"),
                  "Error row 2!! Dimension must be between 1 and 8"},
        CheckCase{"TimeBeforeBytes", Tx, 1, setBoth(2, TransmitField::Time, "-1", byteField(Tx, 1), "-1"),
                  "Error row 2!! Time must be between 0 and 100000000 milliseconds"},
        CheckCase{"Byte1BeforeByte2", Rx, 1, setBoth(2, byteField(Rx, 2), "x", byteField(Rx, 1), "x"),
                  "Error row 2!! Byte1 must be between 0 and 454 or None"},
        CheckCase{"EarlierRowWins", Rx, 1,
                  [](FrameTable& t) {
                      // The CobID is checked before the bytes within a rule, yet the byte in row 2
                      // wins over the CobID in row 3: a row is finished before the next one
                      // starts.
                      t.row(3)[Cob] = "99999";
                      t.row(2)[byteField(Rx, 2)] = "999";
                  },
                  "Error row 2!! Byte2 must be between 0 and 454 or None"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(FrameTableCheckMessages, ByteMessageIsComposedFromFiveParts) {
    TextTable texts;
    // The parts are joined as text 545, the row, text 552 with the name Byte2, the highest
    // position, and text 551. Row 3 and the value 455 thus give "Fehler Zeile " + "3" + ": Byte2
    // zwischen 0 und " + "454" + " oder None".
    texts.setText(545, "Fehler Zeile ");
    texts.setText(552, ": Byte2 zwischen 0 und ");
    texts.setText(551, " oder None");
    FrameTable table = validTable(Rx, 1);
    table.row(3)[byteField(Rx, 2)] = "455";
    const CheckResult r = Controllo_dati(table, texts);
    EXPECT_EQ(r.message, "Fehler Zeile 3: Byte2 zwischen 0 und 454 oder None");
    // Row and field come back as numbers too, so a caller can find the cell without reading the
    // message.
    EXPECT_EQ(r.row, 3);
    EXPECT_EQ(r.ruleField, byteField(Rx, 2));
}

TEST(FrameTableCheckMessages, TransmitTableUsesItsOwnTexts) {
    TextTable texts;
    // Each text becomes its own number in angle brackets, so the message itself shows which texts
    // were used and in what order.
    for (int i = 647; i <= 660; ++i) texts.setText(i, "<" + std::to_string(i) + ">");
    struct Case {
        std::function<void(FrameTable&)> edit;
        std::string expected;
    };
    // "x" is not a number and fails in any numeric field. Text 647 opens each message. Byte1 uses
    // 652 and text 653 closes the byte messages, so later bytes use 652 + k: Byte3 has 655 and
    // Byte8 has 660. The Dimension of 8 brings those bytes into the checked range.
    const Case cases[] = {
        {set(1, Cob, "x"), "<647>1<648>"},
        {setBoth(1, Typ, "2.0B (29 bits)", Cob, "x"), "<647>1<649>"},
        {set(1, Dim, "x"), "<647>1<650>"},
        {set(1, TransmitField::Time, "x"), "<647>1<651>"},
        {set(1, byteField(Tx, 1), "x"), "<647>1<652>454<653>"},
        {setBoth(1, Dim, "8", byteField(Tx, 3), "x"), "<647>1<655>454<653>"},
        {setBoth(1, Dim, "8", byteField(Tx, 8), "x"), "<647>1<660>454<653>"},
    };
    for (const Case& c : cases) {
        FrameTable table = validTable(Tx, 1, 1);
        c.edit(table);
        EXPECT_EQ(Controllo_dati(table, texts).message, c.expected);
    }
}

TEST(FrameTableCheckMessages, ReceiveByteTextsSkipTheSuffix) {
    TextTable texts;
    for (int i = 545; i <= 558; ++i) texts.setText(i, "<" + std::to_string(i) + ">");
    for (int k = 1; k <= 8; ++k) {
        FrameTable table = validTable(Rx, 1, 1);
        // With the usual Dimension of 2, Byte3 to Byte8 would be exempt and their messages would
        // not appear. The other bytes are left valid or blank, so Byte k is the first to fail.
        table.row(1)[Dim] = "8";
        table.row(1)[byteField(Rx, k)] = "x";
        // Text 551 is the common ending, so the byte texts go round it: Byte1 has 550, Byte2 has
        // 552 and Byte8 has 558.
        const int text = k == 1 ? 550 : 550 + k;
        EXPECT_EQ(Controllo_dati(table, texts).message,
                  "<545>1<" + std::to_string(text) + ">454<551>");
    }
}

TEST(FrameTableCheckMessages, EmptyTableAndFull512RowTablePass) {
    EXPECT_TRUE(Controllo_dati(FrameTable(Rx), TextTable{}).ok);  // row 1 has no CobID
    FrameTable full = validTable(Tx, 1, 512);
    // No empty CobID ends the list here, so the scan has to stop after row 512 by itself.
    EXPECT_TRUE(Controllo_dati(full, TextTable{}).ok);
    // Shows that the last row is really checked; a scan that stopped one row early would accept
    // this table.
    full.row(512)[Dim] = "9";
    EXPECT_EQ(Controllo_dati(full, TextTable{}).message, "Error row 512!! Dimension must be between 1 and 8");
}

}  // namespace
}  // namespace raduvaviri
