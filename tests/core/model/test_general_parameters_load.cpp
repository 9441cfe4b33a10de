#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/general_parameters.h"
#include "model/general_parameters_reader.h"
#include "test_frame_table_support.h"

namespace raduvaviri {
namespace {

using testing::TempFolderTest;

class GeneralParametersLoad : public TempFolderTest {
protected:
    // Writes the document as ParGen.xml, replacing one from an earlier call, so a test may load
    // several in turn. A wrong status is recorded as a failure but does not stop the test, and the
    // record is returned either way.
    GeneralParameters load(const std::string& document, LoadResult::Status expected = LoadResult::Status::Ok) {
        GeneralParameters p;
        const LoadResult r = loadGeneralParameters(write("ParGen.xml", document), p);
        EXPECT_EQ(r.status, expected) << r.message;
        return p;
    }
};

TEST_F(GeneralParametersLoad, MissingFileGivesTheNewProjectDefaults) {
    GeneralParameters p;
    // Both fields are moved off their defaults first. Otherwise a load that left the record
    // untouched would pass as well.
    p.Hardware_Type = 0;
    p.Net_In = "changed";
    const LoadResult r = loadGeneralParameters(path("ParGen.xml"), p);
    EXPECT_EQ(r.status, LoadResult::Status::Defaults);
    // Defaults counts as usable: a project without the file can still be edited.
    EXPECT_TRUE(r.usable());

    EXPECT_EQ(p.Hardware_Type, 1);  // device with Ethernet port
    EXPECT_EQ(p.Can_Baud, 8);
    EXPECT_EQ(p.CAN_Type, 0);
    EXPECT_EQ(p.TimeOut_Data, "10");
    EXPECT_EQ(p.How_Send, 0);
    EXPECT_EQ(p.Delay_Send, "1000");
    EXPECT_EQ(p.Net_Dev_Id, "10");
    EXPECT_EQ(p.Net_Baud, 2);
    EXPECT_EQ(p.Net_In, "455");
    EXPECT_EQ(p.Net_Out, "455");
    EXPECT_EQ(p.Ethernet_IP, (std::array<std::string, 4>{"192", "168", "0", "5"}));
    EXPECT_EQ(p.Ethernet_SM, (std::array<std::string, 4>{"255", "255", "255", "0"}));
    EXPECT_EQ(p.Ethernet_GAT, (std::array<std::string, 4>{"192", "168", "0", "1"}));
    EXPECT_FALSE(p.Ethernet_En_GAT);
}

TEST_F(GeneralParametersLoad, DocumentWithoutElementsDiffersFromMissingFileOnlyInHardwareType) {
    const GeneralParameters p = load("<GeneralParameter/>");
    GeneralParameters expected;  // new-project values
    expected.Hardware_Type = 0;  // a document without the element is for the device without Ethernet port
    EXPECT_EQ(p, expected);
    // Ties missingElementDefaults() to known values; the field rules below build their expected
    // records on it.
    EXPECT_EQ(p, missingElementDefaults());
}

struct FieldCase {
    const char* name;
    const char* elements;  // children of the root
    // An empty function means that the elements must have no effect, as for a name in the wrong
    // letter case.
    std::function<void(GeneralParameters&)> expect;  // turns the missing-element defaults into the expected record
};

// Joins the folder fixture, which supplies load(), with the parameter interface, which supplies
// GetParam().
class GeneralParametersFieldRules : public GeneralParametersLoad, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(GeneralParametersFieldRules, EachFieldIsReadOnItsOwn) {
    const FieldCase& c = GetParam();
    GeneralParameters expected = missingElementDefaults();
    c.expect(expected);
    EXPECT_EQ(load(std::string("<GeneralParameter>") + c.elements + "</GeneralParameter>"), expected);
}

// Shows the difference between list and number fields. For Can_Baud, "fast" and "3 " are no
// integers and give the default 8, "$3" is hexadecimal and gives 3, and 12 is an integer outside
// the list and gives -1. A stored -1 stays -1, so a list without selection survives a reload.
// TimeOut_Data keeps whatever text it finds: an empty element gives an empty text, whereas an
// element holding only a child element counts as having no value and leaves the default.
INSTANTIATE_TEST_SUITE_P(
    Fields, GeneralParametersFieldRules,
    ::testing::Values(
        // List fields: an integer selects, anything else takes the default, an index outside the list selects nothing.
        FieldCase{"HardwareOne", "<Hardware_Type>1</Hardware_Type>", [](auto& p) { p.Hardware_Type = 1; }},
        FieldCase{"HardwareTwo", "<Hardware_Type>2</Hardware_Type>", [](auto& p) { p.Hardware_Type = -1; }},
        FieldCase{"BaudWord", "<Can_Baud>fast</Can_Baud>", [](auto& p) { p.Can_Baud = 8; }},
        FieldCase{"BaudTwelve", "<Can_Baud>12</Can_Baud>", [](auto& p) { p.Can_Baud = -1; }},
        FieldCase{"BaudMinusOne", "<Can_Baud>-1</Can_Baud>", [](auto& p) { p.Can_Baud = -1; }},
        FieldCase{"BaudHex", "<Can_Baud>$3</Can_Baud>", [](auto& p) { p.Can_Baud = 3; }},
        FieldCase{"BaudEmpty", "<Can_Baud></Can_Baud>", [](auto& p) { p.Can_Baud = 8; }},
        FieldCase{"BaudChild", "<Can_Baud><v>3</v></Can_Baud>", [](auto& p) { p.Can_Baud = 8; }},
        FieldCase{"BaudTrailingBlank", "<Can_Baud>3 </Can_Baud>", [](auto& p) { p.Can_Baud = 8; }},
        FieldCase{"CanType", "<CAN_Type>1</CAN_Type>", [](auto& p) { p.CAN_Type = 1; }},
        FieldCase{"CanTypeOutside", "<CAN_Type>2</CAN_Type>", [](auto& p) { p.CAN_Type = -1; }},
        FieldCase{"HowSend", "<How_Send>1</How_Send>", [](auto& p) { p.How_Send = 1; }},
        FieldCase{"NetBaudOutside", "<Net_Baud>3</Net_Baud>", [](auto& p) { p.Net_Baud = -1; }},
        FieldCase{"NetBaud", "<Net_Baud>0</Net_Baud>", [](auto& p) { p.Net_Baud = 0; }},
        // Case matters: can_baud is not Can_Baud.
        FieldCase{"NameCase", "<can_baud>3</can_baud><CAN_TYPE>1</CAN_TYPE>", [](auto&) {}},
        // Number fields: the text unchanged, even when it is no number.
        FieldCase{"TimeOutWord", "<TimeOut_Data>word</TimeOut_Data>", [](auto& p) { p.TimeOut_Data = "word"; }},
        FieldCase{"TimeOutBlanks", "<TimeOut_Data> 12 </TimeOut_Data>", [](auto& p) { p.TimeOut_Data = " 12 "; }},
        FieldCase{"TimeOutOnlyBlank", "<TimeOut_Data> </TimeOut_Data>", [](auto& p) { p.TimeOut_Data = " "; }},
        FieldCase{"TimeOutEmpty", "<TimeOut_Data/>", [](auto& p) { p.TimeOut_Data = ""; }},
        FieldCase{"TimeOutChild", "<TimeOut_Data><a>1</a></TimeOut_Data>", [](auto&) {}},
        FieldCase{"NetInCdata", "<Net_In><![CDATA[12]]></Net_In>", [](auto& p) { p.Net_In = "12"; }},
        FieldCase{"Addresses", "<Ethernet_IP2>7</Ethernet_IP2><Ethernet_SM4>128</Ethernet_SM4><Ethernet_GAT1>x</Ethernet_GAT1>",
                  [](auto& p) {
                      // Element names count octets from 1 and the arrays from 0, so Ethernet_IP2
                      // lands in index 1.
                      p.Ethernet_IP[1] = "7";
                      p.Ethernet_SM[3] = "128";
                      p.Ethernet_GAT[0] = "x";
                  }},
        // The gateway is in use for the exact text "1" only.
        FieldCase{"GatewayOne", "<Ethernet_En_GAT>1</Ethernet_En_GAT>", [](auto& p) { p.Ethernet_En_GAT = true; }},
        FieldCase{"GatewayBlankOne", "<Ethernet_En_GAT> 1</Ethernet_En_GAT>", [](auto&) {}},
        FieldCase{"GatewayWord", "<Ethernet_En_GAT>yes</Ethernet_En_GAT>", [](auto&) {}},
        FieldCase{"GatewayHexOne", "<Ethernet_En_GAT>$1</Ethernet_En_GAT>", [](auto&) {}},
        FieldCase{"GatewayEmpty", "<Ethernet_En_GAT/>", [](auto&) {}},
        // The first element of a name counts.
        FieldCase{"FirstElementWins", "<Net_Out>1</Net_Out><Net_Out>2</Net_Out>", [](auto& p) { p.Net_Out = "1"; }}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST_F(GeneralParametersLoad, ReadsElementsInAnyOrder) {
    // The unknown element Extra must be skipped without changing the status, which load() expects
    // to be Ok.
    const GeneralParameters p = load(
        "<GeneralParameter><Ethernet_En_GAT>1</Ethernet_En_GAT><Net_Out>100</Net_Out><Hardware_Type>0</Hardware_Type>"
        "<Delay_Send>250</Delay_Send><How_Send>1</How_Send><Extra>9</Extra><Can_Baud>4</Can_Baud></GeneralParameter>");
    EXPECT_TRUE(p.Ethernet_En_GAT);
    EXPECT_EQ(p.Net_Out, "100");
    EXPECT_EQ(p.Hardware_Type, 0);
    EXPECT_EQ(p.Delay_Send, "250");
    EXPECT_EQ(p.How_Send, 1);
    EXPECT_EQ(p.Can_Baud, 4);
}

TEST_F(GeneralParametersLoad, AcceptsAByteOrderMarkAndADeclaration) {
    // The three escaped bytes are the UTF-8 byte order mark. The last escape ends before the angle
    // bracket because that is not a hexadecimal digit.
    EXPECT_EQ(load("\xEF\xBB\xBF<GeneralParameter><Net_In>1</Net_In></GeneralParameter>").Net_In, "1");
    EXPECT_EQ(load("<?xml version=\"1.0\"?><GeneralParameter><Net_In>2</Net_In></GeneralParameter>").Net_In, "2");
}

TEST_F(GeneralParametersLoad, NotWellFormedDocumentIsReportedWithFileAndReason) {
    const std::string text = "<GeneralParameter><Net_In>1</Net_Out></GeneralParameter>";
    GeneralParameters p;
    p.Net_In = "kept?";
    const LoadResult r = loadGeneralParameters(write("ParGen.xml", text), p);
    EXPECT_EQ(r.status, LoadResult::Status::Malformed);
    EXPECT_FALSE(r.usable());
    EXPECT_NE(r.message.find("ParGen.xml"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("mismatch"), std::string::npos) << r.message;  // pugixml's own words
    EXPECT_EQ(p, GeneralParameters{});
    EXPECT_EQ(testing::readText(path("ParGen.xml")), text);  // loading never writes
}

// An existing file of zero bytes is an error, unlike a missing file, which gives usable defaults.
TEST_F(GeneralParametersLoad, EmptyFileIsNotWellFormed) {
    GeneralParameters p;
    EXPECT_EQ(loadGeneralParameters(write("ParGen.xml", ""), p).status, LoadResult::Status::Malformed);
}

TEST_F(GeneralParametersLoad, FileThatCannotBeReadIsReported) {
    // A folder with the file's name exists but cannot be read as a document. This brings about the
    // read error without relying on file permissions.
    std::filesystem::create_directory(path("ParGen.xml"));
    GeneralParameters p;
    const LoadResult r = loadGeneralParameters(path("ParGen.xml"), p);
    EXPECT_EQ(r.status, LoadResult::Status::Unreadable);
    EXPECT_NE(r.message.find("ParGen.xml"), std::string::npos) << r.message;
}

// The update dialog's reading of Hardware_Type: unlike the editor, it takes a
// project without ParGen.xml as one without an Ethernet port.
TEST_F(GeneralParametersLoad, UpdateDialogHardwareType) {
    EXPECT_EQ(readHardwareType({}), 0);
    EXPECT_EQ(readHardwareType(path("ParGen.xml")), 0);  // no such file
    // Unlike loadGeneralParameters, this reading does not limit the value to the list: "$2" gives
    // 2 here, while the record would hold -1. The last document breaks off after a readable 1 and
    // still gives 0, since nothing is taken from a document that is not well-formed.
    const struct {
        const char* document;
        int expected;
    } cases[] = {
        {"<GeneralParameter><Hardware_Type>1</Hardware_Type></GeneralParameter>", 1},
        {"<GeneralParameter><Hardware_Type>$2</Hardware_Type></GeneralParameter>", 2},
        {"<GeneralParameter/>", 0},
        {"<GeneralParameter><Hardware_Type>one</Hardware_Type></GeneralParameter>", 0},
        {"<GeneralParameter><Hardware_Type>1", 0},  // not well-formed
    };
    // Each round overwrites the same file, and the document is printed on failure to show which
    // case it was.
    for (const auto& c : cases) EXPECT_EQ(readHardwareType(write("ParGen.xml", c.document)), c.expected) << c.document;
}

}  // namespace
}  // namespace raduvaviri
