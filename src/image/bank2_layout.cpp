/*
 * Translates between the frame and general records and their bytes in bank2.bin, with each place
 * and width taken from the field tables. Writing lays down a record's fixed fields first, then its
 * own values, and in the general block the byte sum last. Reading takes the values back but leaves
 * out the sum and the numbered fixed fields. The ImageBuilder methods run the writers on the
 * builder's own buffer and pass on the position after what was written.
 */
#include "image/bank2_layout.h"

#include <cassert>

#include "image/image_builder.h"

namespace raduvaviri {

namespace entry = bank2_fields::frame_entry;
namespace block = bank2_fields::general_block;

namespace {

// The array must have as many elements as the field, which the assert checks. Element i goes to
// index i of the field: Ip_Address starts at 40 with one byte each, so element 2 lands at offset
// 42.
template <std::size_t N, typename T>
void putArray(Image_Buffer& buffer, int record, const ImageField& field, const std::array<T, N>& values) {
    assert(field.count == static_cast<int>(N));
    for (int i = 0; i < field.count; ++i) writeField(buffer, record, field, values[static_cast<std::size_t>(i)], i);
}

// The mirror of putArray; the cast narrows each value to the array's element type.
template <std::size_t N, typename T>
void readArray(std::string_view bytes, std::size_t record, const ImageField& field, std::array<T, N>& values) {
    assert(field.count == static_cast<int>(N));
    for (int i = 0; i < field.count; ++i) values[static_cast<std::size_t>(i)] = static_cast<T>(readField(bytes, record, field, i));
}

}  // namespace

// position is the start of the entry, and the offsets in the table are relative to it. An entry at
// 64 has its Period_ms at 68 and returns 96.
int putFrameEntry(Image_Buffer& buffer, int position, const Frame_Record& r) {
    const int end = writeFixedFields(buffer, position, bank2_fields::Frame_Entry);
    writeField(buffer, position, entry::Cob_Id, r.Cob_Id);
    writeField(buffer, position, entry::Period_ms, r.Period_ms);
    writeField(buffer, position, entry::TimeOut_ms, r.TimeOut_ms);
    writeField(buffer, position, entry::Rule_Flags, r.Rule_Flags);
    writeField(buffer, position, entry::Dim, r.Dim);
    putArray(buffer, position, entry::Byte_Pos, r.Byte_Pos);
    return end;
}

int putGeneralBlock(Image_Buffer& buffer, int position, const Image_General& g) {
    const int end = writeFixedFields(buffer, position, bank2_fields::General_Block);
    writeField(buffer, position, block::Can_Bitrate, g.Can_Bitrate);
    writeField(buffer, position, block::Net_Bitrate, g.Net_Bitrate);
    writeField(buffer, position, block::Net_Node_Id, g.Net_Node_Id);
    putArray(buffer, position, block::Ip_Address, g.Ip_Address);
    putArray(buffer, position, block::Subnet_Mask, g.Subnet_Mask);
    putArray(buffer, position, block::Gateway, g.Gateway);
    writeField(buffer, position, block::Record_Count, g.Record_Count);
    writeField(buffer, position, block::Net_In_Size, g.Net_In_Size);
    writeField(buffer, position, block::Net_Out_Size, g.Net_Out_Size);
    // The field table also gives this field a fixed value; the record's value is written later and
    // is the one that stays.
    writeField(buffer, position, block::Image_Marker, g.Image_Marker);
    // Must stay the last write: the sum covers the fixed fields and the values above, so a change
    // after it would leave the stored sum out of step.
    writeField(buffer, position, block::General_Sum,
               bank2_fields::generalSum(buffer.view(position, bank2_fields::General_Block.size)));
    return end;
}

Frame_Record readFrameEntry(std::string_view bytes, std::size_t position) {
    Frame_Record r;
    r.Cob_Id = readField(bytes, position, entry::Cob_Id);
    r.Period_ms = readField(bytes, position, entry::Period_ms);
    r.TimeOut_ms = readField(bytes, position, entry::TimeOut_ms);
    r.Rule_Flags = static_cast<std::uint8_t>(readField(bytes, position, entry::Rule_Flags));
    r.Dim = static_cast<std::uint8_t>(readField(bytes, position, entry::Dim));
    readArray(bytes, position, entry::Byte_Pos, r.Byte_Pos);
    return r;
}

// General_Sum is not compared here; a caller that wants it checked has to use generalSum on the
// same block.
Image_General readGeneralBlock(std::string_view bytes, std::size_t position) {
    Image_General g;
    g.Can_Bitrate = readField(bytes, position, block::Can_Bitrate);
    g.Net_Bitrate = readField(bytes, position, block::Net_Bitrate);
    g.Net_Node_Id = readField(bytes, position, block::Net_Node_Id);
    readArray(bytes, position, block::Ip_Address, g.Ip_Address);
    readArray(bytes, position, block::Subnet_Mask, g.Subnet_Mask);
    readArray(bytes, position, block::Gateway, g.Gateway);
    g.Record_Count = readField(bytes, position, block::Record_Count);
    g.Net_In_Size = readField(bytes, position, block::Net_In_Size);
    g.Net_Out_Size = readField(bytes, position, block::Net_Out_Size);
    g.Image_Marker = readField(bytes, position, block::Image_Marker);
    return g;
}

// Entries follow each other without gaps, in the order of frames_. From position 0, 1024 entries
// of 32 bytes end at 32768, which is General_Block_Offset.
int ImageBuilder::Put_Frames(int position) {
    for (const Frame_Record& r : frames_) position = putFrameEntry(bank2_, position, r);
    return position;
}

// From position 32768 this returns 34816, which is Image_Size.
int ImageBuilder::Put_General(int position) { return putGeneralBlock(bank2_, position, general_); }

}  // namespace raduvaviri
