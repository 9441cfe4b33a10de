#include "image/image_buffer.h"

#include <cassert>
#include <cstring>

namespace raduvaviri {

std::string_view Image_Buffer::content() const { return view(0, length); }

std::string_view Image_Buffer::view(int position, int count) const {
    assert(position >= 0 && count >= 0 && position + count <= Capacity);
    return {reinterpret_cast<const char*>(bytes.data()) + position, static_cast<std::size_t>(count)};
}

namespace {

std::uint8_t* at(Image_Buffer& buffer, int position, int width) {
    // Callers size their images within the buffer; a store beyond it is a programming error.
    assert(position >= 0 && position + width <= Image_Buffer::Capacity);
    (void)width;
    return buffer.bytes.data() + position;
}

}  // namespace

int putU8(Image_Buffer& buffer, int position, std::uint32_t value) {
    *at(buffer, position, 1) = static_cast<std::uint8_t>(value);
    return position + 1;
}

int putU16(Image_Buffer& buffer, int position, std::uint32_t value) {
    std::uint8_t* p = at(buffer, position, 2);
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    return position + 2;
}

int putU32(Image_Buffer& buffer, int position, std::uint32_t value) {
    std::uint8_t* p = at(buffer, position, 4);
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
    return position + 4;
}

int putU16BigEndian(Image_Buffer& buffer, int position, std::uint32_t value) {
    std::uint8_t* p = at(buffer, position, 2);
    p[0] = static_cast<std::uint8_t>(value >> 8);
    p[1] = static_cast<std::uint8_t>(value);
    return position + 2;
}

int putZeros(Image_Buffer& buffer, int position, int count) {
    std::memset(at(buffer, position, count), 0, static_cast<std::size_t>(count));
    return position + count;
}

}  // namespace raduvaviri
