/*
 * Converts between integers and the bytes of an image one byte at a time, so the host's byte order
 * and alignment play no part. Reading and writing both find an element by adding the field's own
 * offset to the start of its record. writeFixedFields clears the whole record before storing
 * through writeField, so values that vary must be written after it.
 */
#include "image/image_fields.h"

#include <cassert>

namespace raduvaviri {

std::uint32_t readField(std::string_view bytes, std::size_t record, const ImageField& field, int index) {
    assert(index >= 0 && index < field.count);
    const std::size_t at = record + static_cast<std::size_t>(field.at(index));
    assert(at + static_cast<std::size_t>(field.width) <= bytes.size());
    std::uint32_t value = 0;
    for (int i = 0; i < field.width; ++i) {
        // The most significant byte is taken first, so a little-endian field is walked backwards:
        // bytes 34 12 give 0x12, then 0x1234.
        const int k = field.order == ByteOrder::Little ? field.width - 1 - i : i;
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
    }
    return value;
}

void writeField(Image_Buffer& buffer, int record, const ImageField& field, std::uint32_t value, int index) {
    assert(index >= 0 && index < field.count);
    const int at = record + field.at(index);
    // Images are sized within the buffer; a store beyond it is a programming error.
    assert(at >= 0 && at + field.width <= Image_Buffer::Capacity);
    for (int i = 0; i < field.width; ++i) {
        // Here i counts from the least significant byte, which a big-endian field keeps at its
        // highest position.
        const int k = field.order == ByteOrder::Little ? i : field.width - 1 - i;
        buffer.bytes[static_cast<std::size_t>(at + k)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

int writeFixedFields(Image_Buffer& buffer, int record, const ImageRecord& layout) {
    putZeros(buffer, record, layout.size);
    for (const ImageField& f : layout.fields) {
        if (!f.fixed) continue;
        for (int i = 0; i < f.count; ++i) writeField(buffer, record, f, *f.fixed, i);
    }
    return record + layout.size;
}

}  // namespace raduvaviri
