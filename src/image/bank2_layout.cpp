// bank2.bin: 1024 frame entries, then the general block that ends with the
// byte sum of everything before it in the block.
#include "image/bank2_layout.h"

#include "image/image_builder.h"

namespace raduvaviri {

int putFrameEntry(Image_Buffer& buffer, int position, const Frame_Record& r) {
    position = putU32(buffer, position, r.Cob_Id);
    position = putU32(buffer, position, r.Period_ms);
    position = putU32(buffer, position, r.TimeOut_ms);
    position = putU8(buffer, position, 0);
    position = putU8(buffer, position, r.Rule_Flags);
    position = putU8(buffer, position, r.Dim);
    position = putU8(buffer, position, 0);
    for (std::uint16_t p : r.Byte_Pos) position = putU16(buffer, position, p);
    return position;
}

int putGeneralBlock(Image_Buffer& buffer, int position, const Image_General& g) {
    const int start = position;
    int p = position;
    p = putU32(buffer, p, g.Can_Bitrate);
    p = putU32(buffer, p, g.Net_Bitrate);
    p = putU32(buffer, p, 0);
    p = putU32(buffer, p, 9600);
    p = putZeros(buffer, p, 2 * 2 + 2 * 4);
    p = putU32(buffer, p, g.Net_Node_Id);
    p = putZeros(buffer, p, 2 * 4);
    for (std::uint8_t b : g.Ip_Address) p = putU8(buffer, p, b);
    for (std::uint8_t b : g.Subnet_Mask) p = putU8(buffer, p, b);
    for (std::uint8_t b : g.Gateway) p = putU8(buffer, p, b);
    p = putU16(buffer, p, 10000);
    p = putU16(buffer, p, 10001);
    p = putU16(buffer, p, 10001);
    p = putU16(buffer, p, 0);
    p = putU32(buffer, p, 9600);
    // Reserved: two 2-byte and three 4-byte fields, 16 + 4 + 4 single bytes, two 2-byte and one 4-byte field.
    p = putZeros(buffer, p, 2 * 2 + 3 * 4 + 16 + 4 + 4 + 2 * 2 + 4);
    p = putU32(buffer, p, g.Record_Count);
    p = putU32(buffer, p, g.Net_In_Size);
    p = putU32(buffer, p, g.Net_Out_Size);
    p = putZeros(buffer, p, 4 + 4 + 53 * 4);
    p = putU32(buffer, p, g.Image_Marker);
    p = putZeros(buffer, p, General_Sum_Offset - (p - start));

    std::uint32_t sum = 0;
    for (int i = start; i < p; ++i) sum += buffer.bytes[static_cast<std::size_t>(i)];
    return putU32(buffer, p, sum);
}

int ImageBuilder::Put_Frames(int position) {
    for (const Frame_Record& r : frames_) position = putFrameEntry(bank2_, position, r);
    return position;
}

int ImageBuilder::Put_General(int position) { return putGeneralBlock(bank2_, position, general_); }

}  // namespace raduvaviri
