#include "image/image_buffer.h"

#include <cassert>
#include <cstring>

namespace raduvaviri {

std::string_view Image_Buffer::content() const { return view(0, length); }

std::string_view Image_Buffer::view(int position, int count) const {
    assert(position >= 0 && count >= 0 && position + count <= Capacity);
    return {reinterpret_cast<const char*>(bytes.data()) + position, static_cast<std::size_t>(count)};
}

int putZeros(Image_Buffer& buffer, int position, int count) {
    // Callers size their images within the buffer; a store beyond it is a programming error.
    assert(position >= 0 && count >= 0 && position + count <= Image_Buffer::Capacity);
    std::memset(buffer.bytes.data() + position, 0, static_cast<std::size_t>(count));
    return position + count;
}

}  // namespace raduvaviri
