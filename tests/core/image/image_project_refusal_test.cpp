// Images that no build gives are refused with the file and the offset or field,
// whatever the bytes (a device's bytes are outside input).
#include <functional>

#include "image/bank2_fields.h"
#include "image_round_trip_support.h"
#include "tests/support/random_bytes.h"

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

// The worked example's images: a receive rule (entry 0) and a transmit rule (entry 1).
const Images& example() {
    static const Images images = [] {
        TempProject project;
        project.copyFixture("bank2_example");
        auto builder = std::make_unique<ImageBuilder>();
        return buildImagesOf(project, *builder);
    }();
    return images;
}

void put(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// General_Sum made right again, so that the change itself is what is refused.
void resum(std::string& bank2) {
    const std::size_t block = bank2_fields::General_Block_Offset;
    put(bank2, block + 2044, bank2_fields::generalSum(std::string_view(bank2).substr(block)), 4);
}

struct RefusalCase {
    std::string name;
    std::function<void(std::string& bank2, std::string& bank)> change;
    bool withBank;
    std::string message;  // a part of the expected message
};

std::vector<RefusalCase> refusalCases() {
    const std::size_t g = bank2_fields::General_Block_Offset;
    return {
        {"bank2_too_short", [](std::string& b2, std::string&) { b2.pop_back(); }, false,
         "\"bank2.bin\": the file is 34815 bytes long; a bank2.bin is 34816 bytes"},
        {"bank2_empty", [](std::string& b2, std::string&) { b2.clear(); }, false, "\"bank2.bin\": the file is 0 bytes"},
        {"sum_wrong", [g](std::string& b2, std::string&) { put(b2, g + 2044, 3400, 4); }, false,
         "\"bank2.bin\": General_Sum (offset 34812) is 3400 but the bytes of the general block add up to 3399"},
        {"padding_not_zero", [g](std::string& b2, std::string&) { b2[g + 1000] = 1; }, false,
         "General_Sum (offset 34812) is 3399 but the bytes of the general block add up to 3400"},
        {"reserved_general_byte",
         [g](std::string& b2, std::string&) { b2[g + 8] = 1; resum(b2); }, false,
         "\"bank2.bin\": the byte at offset 32776 lies in a fixed or reserved field"},
        {"fixed_field", [g](std::string& b2, std::string&) { put(b2, g + 12, 9601, 4); resum(b2); }, false,
         "the byte at offset 32780"},
        {"marker", [g](std::string& b2, std::string&) { put(b2, g + 344, 0x00070000, 4); resum(b2); }, false,
         "Image_Marker (offset 33112) is 0x70000 instead of 0x60000"},
        {"record_count_too_large", [g](std::string& b2, std::string&) { put(b2, g + 112, 1025, 4); resum(b2); },
         false, "Record_Count (offset 32880) is 1025; the image holds 1024 entries"},
        {"unused_entry_not_cleared", [](std::string& b2, std::string&) { b2[5 * 32] = 1; }, false,
         "entry 5 at offset 160 lies beyond Record_Count 2 and is not an unused entry"},
        {"can_bitrate", [g](std::string& b2, std::string&) { put(b2, g, 12345, 4); resum(b2); }, false,
         "Can_Bitrate (offset 32768) is 12345, which is none of the CAN bit rates"},
        {"net_bitrate", [g](std::string& b2, std::string&) { put(b2, g + 4, 1000000, 4); resum(b2); }, false,
         "Net_Bitrate (offset 32772) is 1000000"},
        {"node_address", [g](std::string& b2, std::string&) { put(b2, g + 28, 64, 4); resum(b2); }, false,
         "Net_Node_Id (offset 32796) is 64; a node address is 0 to 63"},
        {"net_in_size", [g](std::string& b2, std::string&) { put(b2, g + 116, 456, 4); resum(b2); }, false,
         "Net_In_Size (offset 32884) is 456"},
        {"dim_above_8", [](std::string& b2, std::string&) { b2[14] = 9; }, false,
         "\"bank2.bin\": entry 0 at offset 0: Dim (offset 14) is 9; a CAN frame holds 0 to 8 bytes"},
        {"position_beyond_dim", [](std::string& b2, std::string&) { put(b2, 16 + 4, 5, 2); }, false,
         "entry 0 at offset 0: Byte_Pos[3] (offset 20) is 5 beyond the data length 2"},
        {"position_outside_devicenet", [](std::string& b2, std::string&) { put(b2, 16, 455, 2); }, false,
         "Byte_Pos[1] (offset 16) is 455; a DeviceNet position is 0 to 454"},
        {"position_beyond_net_out", [](std::string& b2, std::string&) { put(b2, 16, 8, 2); }, false,
         "entry 0 maps byte 1 to position 8, beyond the 8 bytes of Net_Out"},
        {"flags_unknown", [](std::string& b2, std::string&) { b2[32 + 13] = 9; }, false,
         "entry 1 at offset 32: Rule_Flags (offset 45) is 9, which no rule gives"},
        {"receive_rule_with_period", [](std::string& b2, std::string&) { b2[32 + 13] = 0; }, false,
         "Period_ms (offset 36) is 100 in a receive rule"},
        {"transmit_rule_with_time_out", [](std::string& b2, std::string&) { b2[13] = 1; }, false,
         "TimeOut_ms (offset 8) is 500 in a transmit rule"},
        {"receive_after_transmit",
         [g](std::string& b2, std::string&) {
             put(b2, 64, 5, 4);  // entry 2: a receive rule of no bytes
             put(b2, g + 112, 3, 4);
             resum(b2);
         },
         false, "entry 2 at offset 64: Rule_Flags (offset 77) marks a receive rule after the transmit rules"},
        {"identifier_too_large", [](std::string& b2, std::string&) { put(b2, 0, 0xA0000000, 4); }, false,
         "Cob_Id (offset 0) is 0x20000000; a CAN identifier is at most 0x1FFFFFFF"},
        {"reserved_entry_byte", [](std::string& b2, std::string&) { b2[12] = 1; }, false,
         "the byte at offset 12 lies in a fixed or reserved field"},
        // bank.bin beside it: checked on its own and against bank2.bin.
        {"bank_header", [](std::string&, std::string& b) { put(b, 0, 13, 4); }, true,
         "\"bank.bin\": neither a bank2.bin (34816 bytes) nor a bank.bin: the receive section does not start at 12"},
        {"bank_too_long", [](std::string& b2, std::string& b) { b = b2; }, true,
         "\"bank.bin\": the file is 34816 bytes long; a bank.bin is at most 22045 bytes"},
        {"bank_can_baud_outside_list", [](std::string&, std::string& b) { b[55] = 9; }, true,
         "\"bank.bin\": Can_Baud (offset 55) is 9; the list has the entries 0 to 8, or 255 for none selected"},
        {"bank_can_baud_disagrees", [](std::string&, std::string& b) { b[55] = 6; }, true,
         "Can_Baud (offset 55) is 6 but bank2.bin holds the CAN bit rate 250000"},
        {"bank_node_disagrees", [](std::string&, std::string& b) { b[60] = 6; }, true,
         "Net_Dev_Id (offset 60) is 6 but bank2.bin holds 5"},
        {"bank_count_wrong", [](std::string&, std::string& b) { b[62] = 2; }, true,
         "Receive_Count (offset 62) is 2 but the section holds 1"},
        {"bank_identifier_disagrees", [](std::string&, std::string& b) { b[12] = static_cast<char>(0x82); }, true,
         "receive entry 0 at offset 12: COBID is 0x182 but entry 0 of bank2.bin holds 0x181"},
        {"bank_delete_not_a_flag", [](std::string&, std::string& b) { b[17] = 2; }, true,
         "receive entry 0 at offset 12: Delete is 2; a build writes 0 or 1"},
        {"bank_position_disagrees", [](std::string&, std::string& b) { put(b, 34 + 5, 3, 2); }, true,
         "transmit entry 0 at offset 34: Byte_Pos[1] is 3 but bank2.bin holds 2"},
        {"bank_without_general_section", [](std::string&, std::string& b) { b.resize(55); }, true,
         "\"bank.bin\": has no general section, as a project without ParGen.xml gives"},
        {"bank_lacks_a_section",
         [](std::string&, std::string& b) {
             b = b.substr(0, 34) + b.substr(55);  // no transmit entry
             put(b, 8, 34, 4);
             b[34 + 9] = 0;  // Transmit_Count
         },
         true, "\"bank.bin\": holds 0 transmit entries but bank2.bin holds 1 transmit rules"},
    };
}

class RefusedImage : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedImage, IsRefusedWithFileAndPlace) {
    const RefusalCase& c = GetParam();
    ASSERT_TRUE(example().ok) << example().error;
    Images images = example();
    c.change(images.bank2, images.bank);
    auto project = std::make_unique<ImageProject>();
    std::string error;
    EXPECT_FALSE(readImages(images, c.withBank, *project, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedImage, ::testing::ValuesIn(refusalCases()),
                         [](const auto& info) { return info.param.name; });

TEST(RefusedImage, TheUnchangedExampleIsRead) {
    for (bool withBank : {false, true}) {
        auto project = std::make_unique<ImageProject>();
        std::string error;
        ASSERT_TRUE(readImages(example(), withBank, *project, error)) << error;
        ASSERT_EQ(project->receive.size(), 1u);
        ASSERT_EQ(project->transmit.size(), 1u);
        EXPECT_EQ(project->receive[0].cobId, 0x181u);
        EXPECT_TRUE(project->transmit[0].extended);
        EXPECT_EQ(project->receive[0].clearOnTimeOut.has_value(), withBank);
    }
}

// Random changes of a valid pair never crash the reader: they are read or
// refused with a message naming one of the two files.
TEST(RefusedImage, RandomDamageIsReadOrRefusedWithAReason) {
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        Images images = example();
        std::string& target = i % 2 ? images.bank2 : images.bank;
        const int flips = std::uniform_int_distribution<int>(1, 4)(rng);
        for (int f = 0; f < flips; ++f) {
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, target.size() - 1)(rng);
            target[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
        }
        if (i % 4 == 1) resum(images.bank2);
        auto project = std::make_unique<ImageProject>();
        std::string error;
        if (!readImages(images, true, *project, error)) {
            EXPECT_TRUE(error.rfind("\"bank2.bin\": ", 0) == 0 || error.rfind("\"bank.bin\": ", 0) == 0) << error;
        }
    }
}

}  // namespace
