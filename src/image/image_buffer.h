#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace raduvaviri {

// One image in memory: a fixed byte array and the number of bytes in use. Only
// the bytes below length are ever written to a file; bytes beyond it may hold
// whatever an earlier build left there.
struct Image_Buffer {
    static constexpr std::int32_t Capacity = 131072;

    std::array<std::uint8_t, Capacity> bytes{};
    std::int32_t length = 0;

    // Bytes 0 to length - 1.
    std::string_view content() const;
    // count bytes from position, within the buffer.
    std::string_view view(int position, int count) const;
};

// Clears count bytes from position; returns the position after them. Fields
// are written through the field tables of the images (image/image_fields.h).
int putZeros(Image_Buffer& buffer, int position, int count);

}  // namespace raduvaviri
