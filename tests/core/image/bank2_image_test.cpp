// bank2.bin: whole images of the documented examples, the general record from
// ParGen.xml, and the compiled rules.
#include "image_test_support.h"

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

// The size constructor is used because a string built from a literal would end at the first zero
// byte.
std::string zeros(std::size_t n) { return std::string(n, '\0'); }

// The frame table holds 1024 entries of 32 bytes, so a test that spells out two entries adds 1022
// of these to bring the general block to offset 32768.
std::string unusedEntries(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += unusedEntry();
    return out;
}

// The general block of the worked example, byte by byte as documented.
std::string workedExampleGeneralBlock() {
    // The block starts at offset 32768 (1024 × 32), and these four 16-byte lines bring it to
    // 32832. The zero runs below are written as differences of absolute image offsets, so a field
    // that moves changes two of those numbers. Values are little-endian: 90 D0 03 00 is 250000 and
    // 80 25 00 00 is 9600. The IP address, mask and gateway stand in reading order, C0 A8 00 0A
    // being 192.168.0.10.
    std::string block = bytesFromHex("90 D0 03 00 90 D0 03 00 00 00 00 00 80 25 00 00");
    block += bytesFromHex("00 00 00 00 00 00 00 00 00 00 00 00 05 00 00 00");
    block += bytesFromHex("00 00 00 00 00 00 00 00 C0 A8 00 0A FF FF FF 00");
    block += bytesFromHex("FF FF FF FF 10 27 11 27 11 27 00 00 80 25 00 00");
    block += zeros(32880 - 32832);
    // Record_Count is 2, for the two entries of the example, followed by the sizes 16 and 8.
    block += bytesFromHex("02 00 00 00 10 00 00 00 08 00 00 00");
    block += zeros(33112 - 32892);
    block += bytesFromHex("00 00 06 00");
    block += zeros(34812 - 33116);
    // The closing sum adds up the single bytes of the block before it: 0x0D47 is 3399. Any change
    // to a byte above must be carried into this value.
    block += bytesFromHex("47 0D 00 00");
    return block;
}

TEST(Bank2Image, WorkedExampleIsReproducedByteForByte) {
    TempProject project;
    project.copyFixture("bank2_example");
    const BuildRun run = runBuildBank2(project);
    ASSERT_TRUE(run.ok) << run.error;

    // Two 32-byte entries, the receive rule first. It has identifier 0x181, 500 at offset 8,
    // length 2 and positions 0 and 1; the other positions are FF FF. The transmit rule has
    // identifier 0x201 with bit 31 set for the extended format, 100 at offset 4, flags 3, length 1
    // and position 2.
    std::string expected = bytesFromHex(
        "81 01 00 00 00 00 00 00 F4 01 00 00 00 00 02 00"
        "00 00 01 00 FF FF FF FF FF FF FF FF FF FF FF FF"
        "01 02 00 80 64 00 00 00 00 00 00 00 00 03 01 00"
        "02 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF");
    expected += unusedEntries(1022);
    expected += workedExampleGeneralBlock();
    // Checks the hand-built expectation itself, so a miscounted zero run shows up here and not as
    // a difference in the image.
    ASSERT_EQ(expected.size(), 34816u);
    EXPECT_TRUE(sameBytes(run.bank2(), expected));
}

TEST(Bank2Image, ProjectWithoutDocumentsHoldsResetValues) {
    TempProject project;
    const BuildRun run = runBuildBank2(project);
    ASSERT_TRUE(run.ok) << run.error;

    // Without ParGen.xml the record keeps its reset values, which differ from the defaults used
    // for keys that are absent from an existing document: here the first bit rate is 250000, while
    // emptyDocumentGeneral() expects 1000000.
    std::string block = bytesFromHex("90 D0 03 00 90 D0 03 00 00 00 00 00 80 25 00 00");
    block += zeros(12) + zeros(4);  // reserved, then node address 0
    block += zeros(8) + bytesFromHex("C0 A8 02 CD FF FF FF 00 FF FF FF FF");
    block += bytesFromHex("10 27 11 27 11 27 00 00 80 25 00 00");
    block += zeros(48) + zeros(12);  // reserved, then Record_Count and both sizes 0
    block += zeros(220) + bytesFromHex("00 00 06 00") + zeros(1696);
    block += bytesFromHex("ED 0D 00 00");  // General_Sum 3565
    const std::string expected = unusedEntries(1024) + block;
    ASSERT_EQ(expected.size(), 34816u);
    EXPECT_TRUE(sameBytes(run.bank2(), expected));
}

// First changes one byte of the record by one and expects the sum to follow, then changes only a
// frame entry and expects the sum to stay although the image differs.
TEST(Bank2Image, GeneralSumCoversTheRecordButNotTheEntries) {
    TempProject project;
    auto sumOf = [](const std::string& image) {
        // The sum is the last four bytes of the 34816-byte image, low byte first. Reading through
        // unsigned char keeps bytes from 0x80 upwards from being sign-extended. The sum of the
        // 2044 bytes before it is at most 521220, so the result fits an int.
        const auto* p = reinterpret_cast<const unsigned char*>(image.data()) + 34812;
        return p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24;
    };
    // The five documents are given in the order ParGen, Receive_Frame, Receive_Info, Send_Frame,
    // Send_Info; an empty pair of braces leaves that document out.
    project.write({parGen("<Net_In>0</Net_In>"), {}, {}, {}, {}});
    const int sum0 = sumOf(runBuildBank2(project).bank2());
    project.write({parGen("<Net_In>1</Net_In>"), {}, {}, {}, {}});
    EXPECT_EQ(sumOf(runBuildBank2(project).bank2()), sum0 + 1);

    // All eight positions must be present. If one were missing, the row would turn to the info
    // document, which does not exist here, and map nothing; Byte1 3 and 4 would then give equal
    // images and the test would lose its point.
    const std::string bytes2to8 = R"x(Byte2="1" Byte3="1" Byte4="1" Byte5="1" Byte6="1" Byte7="1" Byte8="1")x";
    project.write({parGen("<Net_In>1</Net_In>"), receiveFrame(R"x(<row COBID="1" Byte1="3" )x" + bytes2to8 + "/>"), {}, {}, {}});
    const BuildRun a = runBuildBank2(project);
    project.write({parGen("<Net_In>1</Net_In>"), receiveFrame(R"x(<row COBID="1" Byte1="4" )x" + bytes2to8 + "/>"), {}, {}, {}});
    const BuildRun b = runBuildBank2(project);
    EXPECT_FALSE(sameBytes(a.bank2(), b.bank2()));
    EXPECT_EQ(sumOf(a.bank2()), sumOf(b.bank2()));
}

// Image_General and Row_Defaults from ParGen.xml.
struct GeneralCase {
    const char* name;
    // An empty string is not the same as nothing: it writes a ParGen.xml without elements, which
    // selects the key defaults instead of the reset values.
    std::optional<std::string> parGenElements;  // nothing: no ParGen.xml
    Image_General expected;
    Row_Defaults defaults;
    // GoogleTest finds this by argument-dependent lookup and prints the case name in failure
    // messages instead of the raw bytes of the struct.
    friend void PrintTo(const GeneralCase& c, std::ostream* os) { *os << c.name; }
};

// The parameterised tests run as Cases/Bank2General, while the plain TEST further down runs as
// Bank2General, so a filter for one name does not select the other.
class Bank2General : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(Bank2General, RecordFromParGen) {
    const GeneralCase& c = GetParam();
    TempProject project;
    if (c.parGenElements) project.write({parGen(*c.parGenElements), {}, {}, {}, {}});
    const BuildRun run = runBuildBank2(project);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.builder->general(), c.expected);
    EXPECT_EQ(run.builder->rowDefaults(), c.defaults);
    // The length is fixed: the table is written at its full 1024 entries even when no rule is
    // compiled.
    EXPECT_EQ(run.builder->bank2().length, 34816);
}

Image_General emptyDocumentGeneral() {
    Image_General g;
    g.Can_Bitrate = 1000000;
    g.Net_Bitrate = 500000;
    g.Net_Node_Id = 10;
    g.Net_In_Size = 455;
    g.Net_Out_Size = 455;
    g.Ip_Address = {192, 168, 0, 5};
    g.Subnet_Mask = {255, 255, 255, 0};
    g.Gateway = {255, 255, 255, 255};
    return g;
}

// Takes the record by value, so each case changes its own copy. The plain function pointer accepts
// only lambdas without captures.
Image_General with(Image_General g, void (*change)(Image_General&)) {
    change(g);
    return g;
}

// Baud keys are indexes: Can_Baud 0 gives 10000 and $4, read as hexadecimal, gives 125000, while
// -1 and 9 fall back to the default. An IP byte keeps its low eight bits, so 300 becomes 44. The
// gateway is dropped when its flag is absent or 0; an empty flag or a word keeps it. TimeOut_Data
// is in seconds, so 3 becomes 3000 ms.
const GeneralCase generalCases[] = {
    {"NoDocumentKeepsResetValues", std::nullopt, Image_General{}, Row_Defaults{}},
    {"EmptyDocumentTakesKeyDefaults", "", emptyDocumentGeneral(), Row_Defaults{}},
    {"CanBaudMinusOne", "<Can_Baud>-1</Can_Baud>", emptyDocumentGeneral(), {}},
    {"CanBaudNine", "<Can_Baud>9</Can_Baud>", emptyDocumentGeneral(), {}},
    {"CanBaudZero", "<Can_Baud>0</Can_Baud>", with(emptyDocumentGeneral(), [](Image_General& g) { g.Can_Bitrate = 10000; }), {}},
    {"CanBaudHex", "<Can_Baud>$4</Can_Baud>", with(emptyDocumentGeneral(), [](Image_General& g) { g.Can_Bitrate = 125000; }), {}},
    {"NetBaudMinusOne", "<Net_Baud>-1</Net_Baud>", emptyDocumentGeneral(), {}},
    {"NetBaudZero", "<Net_Baud>0</Net_Baud>", with(emptyDocumentGeneral(), [](Image_General& g) { g.Net_Bitrate = 125000; }), {}},
    {"NodeAddressNotANumberTakesDefault", "<Net_Dev_Id>abc</Net_Dev_Id><Net_In> 16</Net_In>",
     with(emptyDocumentGeneral(), [](Image_General& g) { g.Net_In_Size = 16; }), {}},
    {"IpByteKeepsLowEightBits", "<Ethernet_IP4>300</Ethernet_IP4>",
     with(emptyDocumentGeneral(), [](Image_General& g) { g.Ip_Address = {192, 168, 0, 44}; }), {}},
    {"GatewayInUseIsKept", "<Ethernet_GAT4>254</Ethernet_GAT4><Ethernet_En_GAT>1</Ethernet_En_GAT>",
     with(emptyDocumentGeneral(), [](Image_General& g) { g.Gateway = {192, 168, 0, 254}; }), {}},
    {"GatewayFlagZeroDropsIt", "<Ethernet_En_GAT>0</Ethernet_En_GAT>", emptyDocumentGeneral(), {}},
    {"GatewayFlagEmptyKeepsIt", "<Ethernet_En_GAT></Ethernet_En_GAT>",
     with(emptyDocumentGeneral(), [](Image_General& g) { g.Gateway = {192, 168, 0, 1}; }), {}},
    {"GatewayFlagWordKeepsIt", "<Ethernet_En_GAT>no</Ethernet_En_GAT>",
     with(emptyDocumentGeneral(), [](Image_General& g) { g.Gateway = {192, 168, 0, 1}; }), {}},
    {"RowDefaultsFromDocument",
     "<CAN_Type>1</CAN_Type><TimeOut_Data>3</TimeOut_Data><How_Send>1</How_Send><Delay_Send>250</Delay_Send>",
     emptyDocumentGeneral(), Row_Defaults{1, 3000, 1, 250}},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Bank2General, ::testing::ValuesIn(generalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses one builder for two projects, the second without ParGen.xml, to show that each build starts
// from fresh row defaults.
TEST(Bank2General, RowDefaultsDoNotCarryOverFromAnEarlierProject) {
    TempProject first({parGen("<CAN_Type>1</CAN_Type><TimeOut_Data>3</TimeOut_Data><How_Send>1</How_Send>"), {}, {}, {}, {}});
    TempProject second({std::nullopt, receiveFrame(R"x(<row COBID="5" Delete="Y"/>)x"), {},
                        sendFrame(R"x(<row COBID="6"/>)x"), {}});
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    {
        ProjectDocuments docs(first.workspace());
        ASSERT_TRUE(builder->Build_Bank2(docs, error)) << error;
        // Proves that the first project really changed the defaults; otherwise the check after the
        // second build would show nothing. Delay_Send is absent there and stays at 1000.
        ASSERT_EQ(builder->rowDefaults(), (Row_Defaults{1, 3000, 1, 1000}));
    }
    ProjectDocuments docs(second.workspace());
    ASSERT_TRUE(builder->Build_Bank2(docs, error)) << error;
    // Left-over defaults would show in each entry: CAN_Type 1 would set bit 31 of both
    // identifiers, the timeout would be 3000 instead of 10000, and the transmit flags would be 5
    // (on timer) instead of 3 (on change).
    const std::vector<Frame_Record> expected{
        {.Cob_Id = 5, .TimeOut_ms = 10000, .Dim = 8},
        {.Cob_Id = 6, .Period_ms = 1000, .Rule_Flags = 3, .Dim = 8},
    };
    EXPECT_EQ(entriesInUse(*builder), expected);
}

}  // namespace
