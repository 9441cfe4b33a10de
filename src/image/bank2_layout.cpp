/*
 * Writes the frame entries and the general block of bank2.bin and reads them back. Two tables bind
 * image fields to the members of Frame_Record and Image_General, and writing and reading walk the
 * same table, so both use the same places in the image. A write puts down the fixed fields, then
 * the members, and for the general block the sum last. A read returns the bound members alone; it
 * compares neither the fixed fields nor the sum. The ImageBuilder methods at the end apply the
 * writers to its own records.
 */
#include "image/bank2_layout.h"

#include <cassert>

#include "image/image_builder.h"

namespace raduvaviri {

namespace entry = bank2_fields::frame_entry;
namespace block = bank2_fields::general_block;

namespace {

// Takes single-valued members; for a std::array member the compiler picks the overload below. Thus
// bind needs no case for either kind.
void putValue(Image_Buffer& buffer, int record, const ImageField& field, std::uint32_t value) {
    writeField(buffer, record, field, value);
}

template <std::size_t N, typename T>
void putValue(Image_Buffer& buffer, int record, const ImageField& field, const std::array<T, N>& values) {
    // The member must have as many elements as the field has values, because the loop counts by
    // the field. Byte_Pos, for one, needs an array of eight.
    assert(field.count == static_cast<int>(N));
    for (int i = 0; i < field.count; ++i) writeField(buffer, record, field, values[static_cast<std::size_t>(i)], i);
}

template <typename T>
void readValue(std::string_view bytes, std::size_t record, const ImageField& field, T& value) {
    // The cast brings the value read back to the member's own type.
    value = static_cast<T>(readField(bytes, record, field));
}

template <std::size_t N, typename T>
void readValue(std::string_view bytes, std::size_t record, const ImageField& field, std::array<T, N>& values) {
    assert(field.count == static_cast<int>(N));
    for (int i = 0; i < field.count; ++i) values[static_cast<std::size_t>(i)] = static_cast<T>(readField(bytes, record, field, i));
}

// A field of the image bound to the member of Record it holds: both the
// writer and the reader of the record walk one list of these.
template <class Record>
struct MemberField {
    // Only the address is kept, so the field has to outlive the table; the ones bound below are
    // constants at namespace scope.
    const ImageField* field;
    void (*put)(Image_Buffer& buffer, int record, const ImageField& field, const Record& from);
    void (*read)(std::string_view bytes, std::size_t record, const ImageField& field, Record& to);
};

// The member is a template argument rather than a function argument, so the lambdas capture
// nothing and can turn into the plain function pointers of MemberField.
template <auto Member, class Record>
constexpr MemberField<Record> bind(const ImageField& field) {
    return {&field,
            [](Image_Buffer& buffer, int record, const ImageField& f, const Record& from) {
                putValue(buffer, record, f, from.*Member);
            },
            [](std::string_view bytes, std::size_t record, const ImageField& f, Record& to) {
                readValue(bytes, record, f, to.*Member);
            }};
}

// A new member of the record needs a line here to be written and read at all. The order of the
// lines does not matter to the image, since each field carries its own offset.
const MemberField<Frame_Record> Frame_Entry_Members[] = {
    bind<&Frame_Record::Cob_Id, Frame_Record>(entry::Cob_Id),
    bind<&Frame_Record::Period_ms, Frame_Record>(entry::Period_ms),
    bind<&Frame_Record::TimeOut_ms, Frame_Record>(entry::TimeOut_ms),
    bind<&Frame_Record::Rule_Flags, Frame_Record>(entry::Rule_Flags),
    bind<&Frame_Record::Dim, Frame_Record>(entry::Dim),
    bind<&Frame_Record::Byte_Pos, Frame_Record>(entry::Byte_Pos),
};

// General_Sum is no member: it is computed over the block once the rest is written.
const MemberField<Image_General> General_Block_Members[] = {
    bind<&Image_General::Can_Bitrate, Image_General>(block::Can_Bitrate),
    bind<&Image_General::Net_Bitrate, Image_General>(block::Net_Bitrate),
    bind<&Image_General::Net_Node_Id, Image_General>(block::Net_Node_Id),
    bind<&Image_General::Ip_Address, Image_General>(block::Ip_Address),
    bind<&Image_General::Subnet_Mask, Image_General>(block::Subnet_Mask),
    bind<&Image_General::Gateway, Image_General>(block::Gateway),
    bind<&Image_General::Record_Count, Image_General>(block::Record_Count),
    bind<&Image_General::Net_In_Size, Image_General>(block::Net_In_Size),
    bind<&Image_General::Net_Out_Size, Image_General>(block::Net_Out_Size),
    bind<&Image_General::Image_Marker, Image_General>(block::Image_Marker),
};

// The array is taken by reference so that its length is deduced and the loop covers the whole
// table.
template <class Record, std::size_t N>
void putMembers(Image_Buffer& buffer, int position, const MemberField<Record> (&members)[N], const Record& from) {
    for (const MemberField<Record>& m : members) m.put(buffer, position, *m.field, from);
}

template <class Record, std::size_t N>
Record readMembers(std::string_view bytes, std::size_t position, const MemberField<Record> (&members)[N]) {
    Record to;
    // Only members listed in the table are set from the image.
    for (const MemberField<Record>& m : members) m.read(bytes, position, *m.field, to);
    return to;
}

}  // namespace

int putFrameEntry(Image_Buffer& buffer, int position, const Frame_Record& r) {
    // The end of the entry comes from here; putMembers only fills in values and reports no
    // position.
    const int end = writeFixedFields(buffer, position, bank2_fields::Frame_Entry);
    putMembers(buffer, position, Frame_Entry_Members, r);
    return end;
}

int putGeneralBlock(Image_Buffer& buffer, int position, const Image_General& g) {
    const int end = writeFixedFields(buffer, position, bank2_fields::General_Block);
    putMembers(buffer, position, General_Block_Members, g);
    // The sum covers the fixed fields and the members, so it must be written after both. Anything
    // put into the block later would leave it out of date.
    writeField(buffer, position, block::General_Sum,
               bank2_fields::generalSum(buffer.view(position, bank2_fields::General_Block.size)));
    return end;
}

Frame_Record readFrameEntry(std::string_view bytes, std::size_t position) {
    return readMembers(bytes, position, Frame_Entry_Members);
}

Image_General readGeneralBlock(std::string_view bytes, std::size_t position) {
    return readMembers(bytes, position, General_Block_Members);
}

int ImageBuilder::Put_Frames(int position) {
    // Each call returns where the next entry starts: with entries of 32 bytes, one at 0 is
    // followed by one at 32. General_Block_Offset counts on Frame_Count entries standing before
    // the general block.
    for (const Frame_Record& r : frames_) position = putFrameEntry(bank2_, position, r);
    return position;
}

int ImageBuilder::Put_General(int position) { return putGeneralBlock(bank2_, position, general_); }

}  // namespace raduvaviri
