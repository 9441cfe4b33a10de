/*
 * Maps a device file name to its byte limit by exact, case-sensitive comparison; only an empty
 * file fits an unlisted name.
 */
#include "update/device_files.h"

#include "image/image_builder.h"

namespace raduvaviri {

std::uint64_t deviceFileLimit(std::string_view name) {
    if (name == Device_Firmware_Name) return Device_Firmware_Limit;
    if (name == Device_Bank_Name) return static_cast<std::uint64_t>(Bank_Max_Size);
    if (name == Device_Bank2_Name) return static_cast<std::uint64_t>(Bank2_Size);
    return 0;
}

}  // namespace raduvaviri
