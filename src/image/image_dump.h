#pragma once

#include <string>

#include "image/image_decoder.h"

namespace raduvaviri {

// A decoded image as readable text: the general values by name, then one line
// per entry; for bank2.bin also whether General_Sum matches the recomputed sum.
std::string dumpText(const DecodedImage& image);

// The same contents as one JSON object.
std::string dumpJson(const DecodedImage& image);

}  // namespace raduvaviri
