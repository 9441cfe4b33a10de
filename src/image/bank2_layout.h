#pragma once

#include <string_view>

#include "image/bank2_fields.h"
#include "image/frame_record.h"
#include "image/image_buffer.h"
#include "image/image_general.h"

namespace raduvaviri {

// One frame entry of bank2.bin at position; returns the position after it.
int putFrameEntry(Image_Buffer& buffer, int position, const Frame_Record& record);

// The general block of bank2.bin at position: the record, the padding and the
// byte sum of both; returns the position after it.
int putGeneralBlock(Image_Buffer& buffer, int position, const Image_General& general);

// The same read back from the bytes of an image; the entry or the block lies
// within bytes.
Frame_Record readFrameEntry(std::string_view bytes, std::size_t position);
Image_General readGeneralBlock(std::string_view bytes, std::size_t position);

}  // namespace raduvaviri
