#pragma once

#include "image/frame_record.h"
#include "image/image_buffer.h"
#include "image/image_general.h"

namespace raduvaviri {

inline constexpr int Frame_Entry_Size = 32;
inline constexpr int General_Record_Size = 348;
inline constexpr int General_Sum_Offset = 2044;  // in the general block

// One frame entry of bank2.bin at position; returns position + 32.
int putFrameEntry(Image_Buffer& buffer, int position, const Frame_Record& record);

// The general block of bank2.bin at position: the record, the padding and the
// byte sum of both; returns position + 2048.
int putGeneralBlock(Image_Buffer& buffer, int position, const Image_General& general);

}  // namespace raduvaviri
