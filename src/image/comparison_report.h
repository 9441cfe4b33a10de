#pragma once

#include <string>
#include <vector>

#include "image/image_comparison.h"

namespace raduvaviri {

class TextTable;

// A comparison as raduvaviri-cli diff prints it: one line per difference, the
// parameters and rule fields named by the texts of the communication settings
// dialog and of the rule editors ("CAN Baudrate: 250K -> 500K", "receive rule
// 0x181 (11 bits): Dimension 2 -> 3"), then a line saying whether the images
// are the same.
std::string comparisonText(const ImageComparison& comparison, const TextTable& texts);

// One difference as a window lists it: what differs, in the same terms as
// comparisonText, and its values on both sides.
struct ComparisonRow {
    enum class Kind { Changed, OnlyA, OnlyB, OrderDiffers };
    Kind kind = Kind::Changed;
    std::string what;  // "CAN Baudrate", "receive rule 0x181 (11 bits): Dimension", "receive rules"
    std::string a;     // empty unless Changed
    std::string b;
};

// The differences of a comparison, in comparisonText's order (notes left out).
std::vector<ComparisonRow> comparisonRows(const ImageComparison& comparison, const TextTable& texts);

// The same as one JSON object.
std::string comparisonJson(const ImageComparison& comparison, const TextTable& texts);

}  // namespace raduvaviri
