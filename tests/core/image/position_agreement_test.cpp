// bank.bin takes byte positions from the info documents, bank2.bin from the
// frame documents: a rule whose two documents disagree stops the build.
#include "image_test_support.h"

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

using Bytes = std::array<const char*, 8>;
// Base for with(): a case states the bytes it is about and the rest stay "None", which agrees with
// 65535 in an info row.
constexpr Bytes All_None{"None", "None", "None", "None", "None", "None", "None", "None"};

// k counts from 1, as in Byte1 to Byte8, and must stay within 1 to 8. The array comes in by value,
// so calls nest: with(with(All_None, 1, "0"), 2, "7") gives "0", "7" and six times "None". The
// text is kept as a pointer and must outlive the row being built; the cases pass literals.
Bytes with(Bytes bytes, int k, const char* text) {
    bytes[static_cast<std::size_t>(k - 1)] = text;
    return bytes;
}

// A rule row holding all eight Byte attributes, as the program writes it.
std::string frameRow(const std::string& dim, const Bytes& bytes, const std::string& enable = "Y") {
    std::string row = "<row Enable=\"" + enable + "\" COBID=\"1\" Dim=\"" + dim + "\"";
    // Leaving out one attribute would change the test: bank2.bin then follows the info row, and
    // the two documents have nothing to disagree about.
    for (int k = 1; k <= 8; ++k) row += " Byte" + std::to_string(k) + "=\"" + bytes[k - 1] + "\"";
    return row + "/>";
}

// An empty result stands for a build that succeeded.
std::string buildError(const TempProject& project) {
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    return buildImages(*builder, project.workspace(), error) ? std::string() : error;
}

// Documents whose two mappings differ, with the parts the message must name.
struct MismatchCase {
    // Ends up in the gtest name, so it must be unique in its table and hold just letters, digits
    // and underscores.
    const char* name;
    std::string receiveRows;
    std::string receiveInfoRows;
    std::vector<std::string> messageParts;
    friend void PrintTo(const MismatchCase& c, std::ostream* os) { *os << c.name; }
};

// The plain TESTs of the same suite name do not use this fixture; gtest lists the parameterized
// ones under "Cases/PositionMismatch", so the two kinds do not clash.
class PositionMismatch : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(PositionMismatch, StopsTheBuildNamingRowByteAndValues) {
    const MismatchCase& c = GetParam();
    // The order is general, receive frame, receive info, send frame, send info; {} leaves a
    // document out.
    TempProject project({{}, receiveFrame(c.receiveRows), receiveInfo(c.receiveInfoRows), {}, {}});
    const std::string error = buildError(project);
    ASSERT_FALSE(error.empty());
    // rfind from position 0 can match just at the start, so 0 means the message begins with this
    // text and names the frame document first.
    EXPECT_EQ(error.rfind("The images were not built: \"" + pathText(project.workspace().File_Receive_Frame) + "\", row ",
                          0),
              0u)
        << error;
    for (const std::string& part : c.messageParts) EXPECT_NE(error.find(part), std::string::npos) << error;
    EXPECT_NE(error.find("\"" + pathText(project.workspace().File_Receive_Info) + "\" gives B"), std::string::npos)
        << error;
}

// Parentheses in the message quote the text where it differs from the value read from it: "65535"
// and "seven" are shown, a plain "None" is not. In the first case Byte1 agrees (0 and 0), so
// Byte2, 7 against 0, is named. In RowNumberCountsDisabledRows row 1 is disabled and its 5 against
// 0 passes, row 2 agrees, and row 3 stops the build with 6 against 5.
const MismatchCase mismatchCases[] = {
    {"NumberAgainstNumber", frameRow("2", with(with(All_None, 1, "0"), 2, "7")), infoRow("0", "0"),
     {"row 1, Byte2 is 7 but", "gives B2 = 0: the two images would carry two different mappings"}},
    {"NumberAgainstNone", frameRow("1", with(All_None, 1, "3")), infoRow("65535"),
     {"Byte1 is 3 but", "gives B1 = none (\"65535\")"}},
    {"NoneAgainstNumber", frameRow("1", All_None), infoRow("3"), {"Byte1 is none but", "gives B1 = 3:"}},
    {"EmptyAgainstNumber", frameRow("1", with(All_None, 1, " ")), infoRow("3"), {"Byte1 is none (\" \") but", "B1 = 3:"}},
    {"TextThatIsNotANumberIsNone", frameRow("1", with(All_None, 1, "seven")), infoRow("7"),
     {"Byte1 is none (\"seven\")", "B1 = 7:"}},
    {"NegativeOneIsNone", frameRow("1", with(All_None, 1, "-1")), infoRow("4"), {"Byte1 is none (\"-1\")", "B1 = 4:"}},
    {"RowNumberCountsDisabledRows",
     frameRow("1", with(All_None, 1, "5"), "N") + frameRow("1", with(All_None, 1, "5")) + frameRow("1", with(All_None, 1, "6")),
     infoRow("0") + infoRow("5") + infoRow("5"), {"row 3, Byte1 is 6 but", "B1 = 5:"}},
    {"FirstDisagreeingByteIsNamed", frameRow("8", with(with(All_None, 3, "1"), 5, "2")), infoRow("65535"),
     {"Byte3 is 1 but", "B3 = none"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PositionMismatch, ::testing::ValuesIn(mismatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// bank.bin stops first on a Dim that is not a number; bank2.bin on its own reads it as 8.
TEST(PositionMismatch, Bank2ReadsADimThatIsNotANumberAsEight) {
    // The one position set is Byte8, which lies within the data length just if Dim is read as 8.
    TempProject project({{}, receiveFrame(frameRow("many", with(All_None, 8, "9"))), receiveInfo(infoRow("65535")), {}, {}});
    const BuildRun run = runBuildBank2(project);
    EXPECT_FALSE(run.ok);
    EXPECT_NE(run.error.find("row 1, Byte8 is 9 but"), std::string::npos) << run.error;
}

TEST(PositionMismatch, FullMessage) {
    // The send documents take the last two places, so this covers the transmit side too. "$7" is
    // hexadecimal and is quoted beside its value 7.
    TempProject project({{}, {}, {}, sendFrame(frameRow("2", with(with(All_None, 1, "0"), 2, "$7"))),
                         sendInfo(infoRow("0", "0"))});
    EXPECT_EQ(buildError(project), "The images were not built: \"" + pathText(project.workspace().File_Send_Frame) +
                                       "\", row 1, Byte2 is 7 (\"$7\") but \"" +
                                       pathText(project.workspace().File_Send_Info) +
                                       "\" gives B2 = 0: the two images would carry two different mappings");
}

// Documents the build accepts: where bank2.bin takes a position from the frame
// row, bank.bin carries the same one.
struct AgreementCase {
    const char* name;
    std::string receiveRows;
    std::string receiveInfoRows;
    // The eight positions expected in the first compiled record, those past the data length
    // included.
    std::array<std::uint16_t, 8> bank2Positions;
    friend void PrintTo(const AgreementCase& c, std::ostream* os) { *os << c.name; }
};

class PositionAgreement : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(PositionAgreement, BuildsAndBothImagesCarryTheSameMapping) {
    const AgreementCase& c = GetParam();
    TempProject project({{}, receiveFrame(c.receiveRows), receiveInfo(c.receiveInfoRows), {}, {}});
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    ASSERT_TRUE(buildImages(*builder, project.workspace(), error)) << error;
    // Guards the read of record 0 below. A disabled rule gives no record, so record 0 may come
    // from the second row, as in DisabledRuleIsNotCompared.
    ASSERT_GE(builder->general().Record_Count, 1u);
    const Frame_Record& compiled = builder->compiledFrames()[0];
    EXPECT_EQ(compiled.Byte_Pos, c.bank2Positions);

    // The first receive entry of bank.bin: COBID, Dim, Delete, then eight positions.
    const std::string bank(builder->bank().content());
    // Stops at the compiled data length: past it bank.bin may hold a position that bank2.bin does
    // not, such as the 9 in BeyondTheDataLengthIsNotCompared.
    for (int k = 1; k <= compiled.Dim && k <= 8; ++k) {
        // Three 16-bit fields take 6 bytes and each position 2, so byte 3 lies at Bank_Header_Size
        // + 10.
        const std::size_t at = Bank_Header_Size + 6 + 2 * static_cast<std::size_t>(k - 1);
        // Low byte first. Without the casts to unsigned char a byte of 0x80 or more could be
        // sign-extended and spoil the other half.
        const auto position = static_cast<std::uint16_t>(static_cast<unsigned char>(bank[at]) |
                                                         static_cast<unsigned char>(bank[at + 1]) << 8);
        EXPECT_EQ(position, compiled.Byte_Pos[static_cast<std::size_t>(k - 1)]) << "byte " << k;
    }
}

// Frame and info rows pair by their place in the document, disabled rows counted: in
// DisabledRuleIsNotCompared row 1 is passed over with 1 against 8, and row 2 agrees on 2. A Dim of
// 257, which is 256 + 1, counts as 1, so Byte2 = 3 against B2 = 0 lies beyond it and is not
// compared.
const AgreementCase agreementCases[] = {
    {"NoneAgainst65535", frameRow("2", with(All_None, 1, "4")), infoRow("4"), positions({4, F})},
    {"LeadingBlanks", frameRow("1", with(All_None, 1, " 7")), infoRow("7"), positions({7})},
    {"Hexadecimal", frameRow("2", with(with(All_None, 1, "$7"), 2, "0x10")), infoRow("7", "16"), positions({7, 16})},
    {"EmptyAndTextAgainst65535", frameRow("2", with(with(All_None, 1, ""), 2, "n/a")), infoRow("65535"), positions({F, F})},
    {"BeyondTheDataLengthIsNotCompared", frameRow("1", with(with(All_None, 1, "2"), 2, "3")), infoRow("2", "9"),
     positions({2})},
    {"DimKeepsItsLowBits", frameRow("257", with(All_None, 2, "3")), infoRow("65535", "0"), positions({F})},
    {"DisabledRuleIsNotCompared", frameRow("1", with(All_None, 1, "1"), "N") + frameRow("1", with(All_None, 1, "2")),
     infoRow("8") + infoRow("2"), positions({2})},
    {"EnableOtherThanExactlyYIsDisabled", frameRow("1", with(All_None, 1, "1"), "y") + frameRow("1", with(All_None, 1, "2")),
     infoRow("8") + infoRow("2"), positions({2})},
    // bank2.bin takes every position of a row lacking a Byte attribute from its info row.
    {"RowLackingAByteAttributeFollowsTheInfoRow", R"x(<row COBID="1" Dim="2" Byte1="9" Byte2="9"/>)x",
     infoRow("40", "41"), positions({40, 41})},
    {"RowBeyondTheInfoRowsIsNotCompared", frameRow("1", with(All_None, 1, "2")) + frameRow("1", with(All_None, 1, "5")),
     infoRow("2"), positions({2})},
};

INSTANTIATE_TEST_SUITE_P(Cases, PositionAgreement, ::testing::ValuesIn(agreementCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PositionAgreement, WithoutAnInfoDocumentNothingIsCompared) {
    // The same row stops the build in NumberAgainstNone, where an info row gives 65535.
    TempProject project({{}, receiveFrame(frameRow("1", with(All_None, 1, "3"))), {}, {}, {}});
    EXPECT_EQ(buildError(project), "");
}

TEST(PositionAgreement, AnInfoRowLackingAPositionStopsWithBankMessage) {
    // The info row is written by hand to leave B2 out, although Dim 2 needs it. B1 agrees, so the
    // absent attribute is the one thing that can stop the build.
    TempProject project({{}, receiveFrame(frameRow("2", with(with(All_None, 1, "1"), 2, "2"))),
                         receiveInfo(R"x(<row B1="1"/>)x"), {}, {}});
    EXPECT_EQ(buildError(project), "The images were not built: \"" + pathText(project.workspace().File_Receive_Info) +
                                       "\", row 1: the attribute \"B2\" is missing");
    // bank2.bin alone skips the missing position rather than reporting a disagreement.
    EXPECT_TRUE(runBuildBank2(project).ok);
}

}  // namespace
