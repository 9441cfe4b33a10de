// Reading images back: recognising bank.bin and bank2.bin and describing them.
#include "image/image_dump.h"
#include "image_test_support.h"

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

// Builds images from fixture projects, decodes them again and compares their text and JSON
// descriptions with expected strings, so a change of layout, wording or field order fails here.
// Most bytes come from the real builder through runBuildBank or runBuildBank2; hand-written bytes
// cover an image without a general section and input that must be refused. decodeImage gets
// nothing but the bytes, so it has to tell the two kinds apart by itself and explain a refusal in
// its error string. The project folder is gone once this helper returns, but the returned string
// owns its bytes.
std::string builtImage(const char* fixture, bool second) {
    TempProject project;
    project.copyFixture(fixture);
    const BuildRun run = second ? runBuildBank2(project) : runBuildBank(project);
    // ASSERT_TRUE can't be used in a function that returns a value, so a failed build is recorded
    // here and the test goes on with whatever the buffer holds.
    EXPECT_TRUE(run.ok) << run.error;
    return second ? run.bank2() : run.bank();
}

TEST(ImageDump, Bank2ListsTheGeneralValuesAndTheEntriesInUse) {
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(decodeImage(builtImage("bank2_example", true), image, error)) << error;
    EXPECT_EQ(dumpText(image),
              "bank2.bin, 34816 bytes\n"
              "Can_Bitrate: 250000\n"
              "Net_Bitrate: 250000\n"
              "Net_Node_Id: 5\n"
              "Ip_Address: 192.168.0.10\n"
              "Subnet_Mask: 255.255.255.0\n"
              "Gateway: 255.255.255.255\n"
              "Record_Count: 2\n"
              "Net_In_Size: 16\n"
              "Net_Out_Size: 8\n"
              "Image_Marker: 0x00060000\n"
              "General_Sum: 3399, computed 3399: matches\n"
              "entry 0: Cob_Id 0x181 (11-bit), Period_ms 0, TimeOut_ms 500, Rule_Flags 0x00 receive, Dim 2, "
              "Byte_Pos 0 1 none none none none none none\n"
              "entry 1: Cob_Id 0x201 (29-bit), Period_ms 100, TimeOut_ms 0, Rule_Flags 0x03 transmit on-change, "
              "Dim 1, Byte_Pos 2 none none none none none none none\n"
              "Unused entries: 1022, all cleared\n"
              "Fixed and reserved bytes: as the builder writes them\n");
    const std::string json = dumpJson(image);
    // rfind with position 0 can match at the start alone, so this checks a prefix: the size and
    // the general values must open the document. Image_Marker is decimal in JSON, 393216 for the
    // 0x00060000 of the text dump.
    EXPECT_EQ(json.rfind(R"({"image":"bank2.bin","size":34816,"general":{"Can_Bitrate":250000,"Net_Bitrate":250000,)"
                         R"("Net_Node_Id":5,"Ip_Address":"192.168.0.10","Subnet_Mask":"255.255.255.0",)"
                         R"("Gateway":"255.255.255.255","Record_Count":2,"Net_In_Size":16,"Net_Out_Size":8,)"
                         R"("Image_Marker":393216},)",
                         0),
              0u)
        << json;
    // JSON gives Cob_Id as stored, with the top bit marking a 29-bit identifier: 2147484161 is
    // 0x80000201, which the text dump shows as 0x201 (29-bit). Unmapped positions stay 65535 here
    // instead of "none".
    EXPECT_NE(json.find(R"("General_Sum":3399,"computed_sum":3399,"sum_matches":true,"entries":[{"Cob_Id":385,"extended":false,"Period_ms":0,"TimeOut_ms":500,"Rule_Flags":0,"Dim":2,"Byte_Pos":[0,1,65535,65535,65535,65535,65535,65535]},{"Cob_Id":2147484161,"extended":true)"),
              std::string::npos)
        << json;
}

TEST(ImageDump, BankListsTheSectionsGeneralValuesAndEntries) {
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(decodeImage(builtImage("bank_example", false), image, error)) << error;
    // The offsets follow from the entry sizes: the receive entry takes 22 bytes (12 to 34), the
    // transmit entry 21 (34 to 55), having no Delete byte, and the general section the last 17 (55
    // to 72).
    EXPECT_EQ(dumpText(image),
              "bank.bin, 72 bytes\n"
              "Receive section: offset 12, 1 entries\n"
              "Transmit section: offset 34, 1 entries\n"
              "General section: offset 55\n"
              "Can_Baud: 5\n"
              "CAN_Type: 0\n"
              "How_Send: 0\n"
              "Delay_Send: 1000\n"
              "Net_Dev_Id: 5\n"
              "Net_Baud: 1\n"
              "Receive entries: 1\n"
              "Transmit entries: 1\n"
              "TimeOut_Data: 10\n"
              "Net_In: 16\n"
              "Net_Out: 8\n"
              "receive 0: COBID 385, Dim 2, Delete 0, positions 0 1 none none none none none none\n"
              "transmit 0: COBID 513, Dim 1, positions 2 none none none none none none none\n");
    EXPECT_EQ(dumpJson(image),
              R"({"image":"bank.bin","size":72,"receive_offset":12,"transmit_offset":34,"general_offset":55,)"
              R"("general":{"Can_Baud":5,"CAN_Type":0,"How_Send":0,"Delay_Send":1000,"Net_Dev_Id":5,"Net_Baud":1,)"
              R"("receive_entries":1,"transmit_entries":1,"TimeOut_Data":10,"Net_In":16,"Net_Out":8},)"
              R"("receive":[{"COBID":385,"Dim":2,"Delete":0,"positions":[0,1,65535,65535,65535,65535,65535,65535]}],)"
              R"("transmit":[{"COBID":513,"Dim":1,"positions":[2,65535,65535,65535,65535,65535,65535,65535]}]})"
              "\n");
}

TEST(ImageDump, BankWithoutGeneralSection) {
    DecodedImage image;
    std::string error;
    // Three little-endian offsets, all 12: both entry sections are empty and the file ends where
    // the general section would begin, which decodes as "none" and not as an error.
    ASSERT_TRUE(decodeImage(bytesFromHex("0C 00 00 00 0C 00 00 00 0C 00 00 00"), image, error)) << error;
    EXPECT_EQ(dumpText(image),
              "bank.bin, 12 bytes\nReceive section: offset 12, 0 entries\nTransmit section: offset 12, 0 entries\n"
              "General section: none\n");
    EXPECT_NE(dumpJson(image).find(R"("general":null)"), std::string::npos);
}

TEST(ImageDump, DamagedBank2IsShownAsSuch) {
    std::string image = builtImage("bank2_example", true);
    // Raising this byte from 8 to 9 raises the computed sum by one, from 3399 to 3400, while the
    // stored sum stays at 3399.
    image[32768 + 120] = 9;  // Net_Out_Size, not matched by General_Sum any more
    // Entries take 32 bytes and two are in use, so 64 starts entry 2 and the changed byte lies at
    // offset 76. It doesn't count towards General_Sum, which is why the sum is off by one and not
    // by two.
    image[64 + 12] = 1;      // a reserved byte of the first unused entry
    DecodedImage decoded;
    std::string error;
    // A wrong sum or a changed reserved byte doesn't make decoding fail; the damage is reported in
    // the dump instead.
    ASSERT_TRUE(decodeImage(image, decoded, error)) << error;
    EXPECT_FALSE(decoded.bank2.sumMatches());
    const std::string text = dumpText(decoded);
    EXPECT_NE(text.find("Net_Out_Size: 9\n"), std::string::npos) << text;
    EXPECT_NE(text.find("General_Sum: 3399, computed 3400: does not match\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Fixed and reserved bytes: 1 differ from what the builder writes, the first at offset 76\n"),
              std::string::npos)
        << text;
}

struct NeitherCase {
    const char* name;
    std::string bytes;
    std::string reason;
    // GoogleTest finds this friend by argument lookup and prints the case name in place of the raw
    // contents of the struct.
    friend void PrintTo(const NeitherCase& c, std::ostream* os) { *os << c.name; }
};

class NotAnImage : public ::testing::TestWithParam<NeitherCase> {};

TEST_P(NotAnImage, IsRefusedWithTheReason) {
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(decodeImage(GetParam().bytes, image, error));
    // The common opening names both formats; the second check ties each input to the particular
    // rule that turned it down.
    EXPECT_NE(error.find("neither a bank2.bin (34816 bytes) nor a bank.bin"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Each input breaks one rule. In PartialReceiveEntry the section runs from 12 to 13, one byte
// instead of a multiple of 22. In TransmitOffsetBeyondTheFile the offset 34 would fit one whole
// entry, but the file has just 12 bytes. Bank2ShortByOne misses the exact size of bank2.bin, is
// then judged as bank.bin, and fails because its first offset is 0.
const NeitherCase neitherCases[] = {
    {"Empty", "", "too short"},
    {"ElevenBytes", std::string(11, '\x0C'), "too short"},
    {"ReceiveSectionElsewhere", bytesFromHex("0D 00 00 00 0D 00 00 00 0D 00 00 00"), "does not start at 12"},
    {"PartialReceiveEntry", bytesFromHex("0C 00 00 00 0D 00 00 00 0D 00 00 00 00"), "whole receive entries"},
    {"TransmitOffsetBeyondTheFile", bytesFromHex("0C 00 00 00 22 00 00 00 22 00 00 00"), "whole receive entries"},
    {"PartialTransmitEntry", bytesFromHex("0C 00 00 00 0C 00 00 00 0D 00 00 00 00"), "whole transmit entries"},
    {"TrailingBytes", bytesFromHex("0C 00 00 00 0C 00 00 00 0C 00 00 00 00 00"), "end with the general section"},
    {"Bank2ShortByOne", std::string(34815, '\0'), "does not start at 12"},
    {"Text", "<GeneralParameter/>", "does not start at 12"},
};

// The names become part of the test names, so they must be unique and hold nothing but letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NotAnImage, ::testing::ValuesIn(neitherCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
