/*
 * Walks a signal's bits one at a time from its start bit, then folds neighbouring bits of the same
 * byte into runs.
 */
#include "can/signal_layout.h"

#include <algorithm>

namespace raduvaviri::can {

namespace {

constexpr std::uint32_t Max_Frame_Bits = 64 * 8;

}  // namespace

std::vector<SignalByteBits> signalByteBits(const DbcSignal& signal) {
    std::vector<SignalByteBits> bytes;
    if (signal.length == 0 || signal.length > Max_Frame_Bits || signal.startBit >= Max_Frame_Bits) return bytes;
    // The bits from the most significant (Motorola) or the least (Intel).
    std::vector<std::uint32_t> bits;
    bits.reserve(signal.length);
    std::uint32_t bit = signal.startBit;
    for (std::uint32_t i = 0; i < signal.length; ++i) {
        if (bit >= Max_Frame_Bits) return {};
        bits.push_back(bit);
        if (signal.byteOrder == ByteOrder::Intel) {
            ++bit;
        } else {
            // Below bit 0 the walk jumps to bit 7 of the next byte: 7 down to 0, then 15.
            bit = bit % 8 == 0 ? bit + 15 : bit - 1;
        }
    }
    // Runs grow only upwards, so Motorola bits are turned to rise: start 7, length 16 gives byte
    // 1, then byte 0.
    if (signal.byteOrder == ByteOrder::Motorola) std::reverse(bits.begin(), bits.end());
    for (const std::uint32_t b : bits) {
        const std::uint32_t byte = b / 8;
        if (!bytes.empty() && bytes.back().frameByte == byte && bytes.back().firstBit + bytes.back().bits == b % 8) {
            ++bytes.back().bits;
        } else {
            bytes.push_back({byte, b % 8, 1});
        }
    }
    return bytes;
}

}  // namespace raduvaviri::can
