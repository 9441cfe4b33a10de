/*
 * Adds up the general block's bytes over offsets 0 to 2043, leaving out General_Sum itself at
 * 2044.
 */
#include "image/bank2_fields.h"

#include <cassert>

namespace raduvaviri::bank2_fields {

std::uint32_t generalSum(std::string_view block) {
    const auto end = static_cast<std::size_t>(general_block::General_Sum.offset);
    assert(block.size() >= end);
    std::uint32_t sum = 0;
    // The cast counts 0xFF as 255 even where char is signed.
    for (std::size_t i = 0; i < end; ++i) sum += static_cast<unsigned char>(block[i]);
    return sum;
}

}  // namespace raduvaviri::bank2_fields
