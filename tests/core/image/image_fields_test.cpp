// The field tables of bank.bin and bank2.bin, and reading and writing through them.
#include "image/bank2_layout.h"
#include "image/bank_fields.h"
#include "image_test_support.h"

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

// Checks that the field tables describe records which can be written and read without one field
// disturbing another. The same tables drive writeField, readField and writeFixedFields, so the
// tests walk every element of every record listed here, and a record missing from this array is
// not covered by those walks. Because a writer and a reader with the same mistake would agree with
// each other, separate cases compare the stored bytes with literal ones. The last test goes one
// level up, to whole frame entries and the general block with its sum.
const ImageRecord allRecords[] = {bank2_fields::Frame_Entry,  bank2_fields::General_Block, bank_fields::Header,
                                  bank_fields::Receive_Entry, bank_fields::Transmit_Entry, bank_fields::General_Section};

std::string recordBytes(const Image_Buffer& buffer, int at, int size) { return std::string(buffer.view(at, size)); }

// A value that fills every byte of the element with a byte of its own.
std::uint32_t distinctValue(int width, int seed) {
    std::uint32_t value = 0;
    // The first byte ends up highest: width 4 and seed 0 give 0x11121314. Each part must stay
    // within 0xFF or it would spill into its neighbour, so for width 4 the seed may go up to 235.
    for (int i = 0; i < width; ++i) value = value << 8 | static_cast<std::uint32_t>(0x11 + seed + i);
    return value;
}

// Every element of every field keeps its value, however the fields around it
// are written, and a store reaches no byte outside its element.
TEST(ImageFields, EveryElementOfEveryRecordReadsBackWhatWasWritten) {
    constexpr int at = 5;  // records start anywhere in an image
    for (const ImageRecord& record : allRecords) {
        SCOPED_TRACE(std::string(record.name));
        // A new buffer for each record keeps the values of one record from hiding a missing write
        // in the next.
        auto buffer = std::make_unique<Image_Buffer>();
        int seed = 0;
        for (const ImageField& f : record.fields) {
            for (int i = 0; i < f.count; ++i) {
                // The snapshot takes in the bytes before the record and eight after it, so a store
                // that runs over either edge is seen.
                const std::string before = recordBytes(*buffer, 0, at + record.size + 8);
                writeField(*buffer, at, f, distinctValue(f.width, seed++), i);
                const std::string after = recordBytes(*buffer, 0, at + record.size + 8);
                for (int k = 0; k < static_cast<int>(after.size()); ++k) {
                    const bool inside = k >= at + f.at(i) && k < at + f.at(i) + f.width;
                    if (!inside) {
                        EXPECT_EQ(before[k], after[k]) << f.name << "[" << i << "] changed byte " << k;
                    }
                }
            }
        }
        const std::string bytes(buffer->view(0, at + record.size));
        // The second pass starts the seeds again and must visit the elements in the same order as
        // the first. It runs after all the writes, so a field overwritten by a later, overlapping
        // one reads back wrong.
        seed = 0;
        for (const ImageField& f : record.fields) {
            for (int i = 0; i < f.count; ++i) {
                EXPECT_EQ(readField(bytes, at, f, i), distinctValue(f.width, seed++)) << f.name << "[" << i << "]";
            }
        }
    }
}

struct OrderCase {
    const char* name;
    ImageField field;
    std::uint32_t value;
    std::string bytes;     // as stored
    std::uint32_t stored;  // as read back
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class FieldByteOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(FieldByteOrder, StoresAndReadsTheBytesInItsOrder) {
    const OrderCase& c = GetParam();
    auto buffer = std::make_unique<Image_Buffer>();
    constexpr int record = 1;
    // Writing the last element brings the array index into play: with a count of 4 this is element
    // 3, and a field with a single element gives 0.
    const int last = c.field.count - 1;
    writeField(*buffer, record, c.field, c.value, last);
    // The raw bytes are compared as well, since a byte order swapped in both writeField and
    // readField would pass the read-back check.
    EXPECT_TRUE(sameBytes(recordBytes(*buffer, record + c.field.at(last), c.field.width), c.bytes));
    EXPECT_EQ(readField(buffer->view(0, 16), record, c.field, last), c.stored);
}

// A value wider than its field loses its high bits without an error: 0xAB1234 in two big-endian
// bytes is stored as 12 34 and reads back as 0x1234, and 0x1FF in one byte becomes 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldByteOrder,
    ::testing::Values(OrderCase{"Little4", {"a", 0, 4}, 0x12345678, bytesFromHex("78 56 34 12"), 0x12345678},
                      OrderCase{"Big4", {"a", 0, 4, ByteOrder::Big}, 0x12345678, bytesFromHex("12 34 56 78"), 0x12345678},
                      OrderCase{"Little2", {"a", 2, 2}, 0x1234, bytesFromHex("34 12"), 0x1234},
                      OrderCase{"Big2KeepsLowBits", {"a", 0, 2, ByteOrder::Big}, 0xAB1234, bytesFromHex("12 34"), 0x1234},
                      OrderCase{"OneByteKeepsLowBits", {"a", 3, 1}, 0x1FF, bytesFromHex("FF"), 0xFF},
                      OrderCase{"LastElementOfAnArray", {"a", 0, 2, ByteOrder::Little, {}, 4}, 0xBEEF,
                                bytesFromHex("EF BE"), 0xBEEF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageFields, FixedFieldsAreWrittenOverAClearedRecordAndNothingElse) {
    for (const ImageRecord& record : allRecords) {
        SCOPED_TRACE(std::string(record.name));
        auto buffer = std::make_unique<Image_Buffer>();
        // The filling makes a cleared byte (0) differ from an untouched one (0xAA); on a zeroed
        // buffer a missing clear would go unnoticed.
        buffer->bytes.fill(0xAA);
        constexpr int at = 3;
        // The return value is the offset just past the record, where a following record can start.
        EXPECT_EQ(writeFixedFields(*buffer, at, record), at + record.size);
        EXPECT_EQ(buffer->bytes[at - 1], 0xAA);
        EXPECT_EQ(buffer->bytes[static_cast<std::size_t>(at + record.size)], 0xAA);
        const std::string bytes(buffer->view(0, at + record.size));
        std::vector<bool> covered(static_cast<std::size_t>(record.size));
        for (const ImageField& f : record.fields) {
            for (int i = 0; i < f.count; ++i) {
                // A field without a fixed value must come out as 0, so what the buffer held before
                // can't leak into the image.
                EXPECT_EQ(readField(bytes, at, f, i), f.fixed.value_or(0)) << f.name << "[" << i << "]";
            }
            for (int k = f.offset; k < f.end(); ++k) covered[static_cast<std::size_t>(k)] = true;
        }
        for (int k = 0; k < record.size; ++k) {
            // Bytes that belong to no field in the table are the gaps of the record, and they must
            // be cleared too.
            if (!covered[static_cast<std::size_t>(k)]) {
                EXPECT_EQ(bytes[static_cast<std::size_t>(at + k)], 0) << "byte " << k;
            }
        }
    }
}

TEST(ImageFields, ReadingBackAFrameEntryAndAGeneralBlockGivesWhatWasPut) {
    Frame_Record entry;
    entry.Cob_Id = 0x80000123u;
    // The values are chosen to fail if a field is cut short: 70000 and 123456 don't fit in 16
    // bits, and position 300 below doesn't fit in 8.
    entry.Period_ms = 70000;
    entry.TimeOut_ms = 123456;
    entry.Rule_Flags = Frame_Record::Flag_Transmit | Frame_Record::Flag_On_Timer;
    entry.Dim = 8;
    entry.Byte_Pos = {0, 1, 2, 300, 4, 5, 6, Frame_Record::Not_Mapped};
    Image_General general;
    general.Can_Bitrate = 125000;
    general.Net_Bitrate = 500000;
    general.Net_Node_Id = 63;
    general.Ip_Address = {10, 1, 2, 3};
    general.Subnet_Mask = {255, 255, 0, 0};
    general.Gateway = {10, 1, 0, 254};
    general.Record_Count = 1;
    general.Net_In_Size = 16;
    general.Net_Out_Size = 8;
    general.Image_Marker = 0x01020304;

    auto buffer = std::make_unique<Image_Buffer>();
    const int blockAt = putFrameEntry(*buffer, 0, entry);
    // The returned offset is where the general block goes, so a wrong value would make the checks
    // below read the wrong place; hence the fatal assertion.
    ASSERT_EQ(blockAt, bank2_fields::Frame_Entry.size);
    const int end = putGeneralBlock(*buffer, blockAt, general);
    ASSERT_EQ(end, blockAt + bank2_fields::General_Block.size);
    const std::string bytes(buffer->view(0, end));
    EXPECT_EQ(readFrameEntry(bytes, 0), entry);
    EXPECT_EQ(readGeneralBlock(bytes, static_cast<std::size_t>(blockAt)), general);
    // Nothing above sets the sum, so putGeneralBlock has to store it. It is compared with
    // generalSum run over the finished block, from the block's own start and not from the start of
    // the buffer.
    EXPECT_EQ(readField(bytes, static_cast<std::size_t>(blockAt), bank2_fields::general_block::General_Sum),
              bank2_fields::generalSum(std::string_view(bytes).substr(static_cast<std::size_t>(blockAt))));
}

}  // namespace
