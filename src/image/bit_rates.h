#pragma once

#include <array>
#include <cstdint>

namespace raduvaviri {

// The bit rates of bank2.bin by the list indexes of ParGen.xml (Can_Baud and
// Net_Baud); an index outside a list gives its last rate.
inline constexpr std::array<std::uint32_t, 9> Can_Bitrates{10000,  20000,  50000,  100000, 125000,
                                                           250000, 500000, 800000, 1000000};
inline constexpr std::array<std::uint32_t, 3> Net_Bitrates{125000, 250000, 500000};

constexpr std::uint32_t canBitrate(std::int32_t index) {
    return index >= 0 && index < static_cast<std::int32_t>(Can_Bitrates.size())
               ? Can_Bitrates[static_cast<std::size_t>(index)]
               : Can_Bitrates.back();
}

constexpr std::uint32_t netBitrate(std::int32_t index) {
    return index >= 0 && index < static_cast<std::int32_t>(Net_Bitrates.size())
               ? Net_Bitrates[static_cast<std::size_t>(index)]
               : Net_Bitrates.back();
}

// The list index of a rate; -1 for a rate that is not in the list.
template <std::size_t N>
constexpr std::int32_t bitrateIndex(const std::array<std::uint32_t, N>& rates, std::uint32_t rate) {
    for (std::size_t i = 0; i < N; ++i) {
        if (rates[i] == rate) return static_cast<std::int32_t>(i);
    }
    return -1;
}

}  // namespace raduvaviri
