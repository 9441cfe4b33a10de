#pragma once

#include <string>

#include "image/image_comparison.h"

namespace raduvaviri {

class TextTable;

// A comparison as raduvaviri-cli diff prints it: one line per difference, the
// parameters and rule fields named by the texts of the communication settings
// dialog and of the rule editors ("CAN Baudrate: 250K -> 500K", "receive rule
// 0x181 (11 bits): Dimension 2 -> 3"), then a line saying whether the images
// are the same.
std::string comparisonText(const ImageComparison& comparison, const TextTable& texts);

// The same as one JSON object.
std::string comparisonJson(const ImageComparison& comparison, const TextTable& texts);

}  // namespace raduvaviri
