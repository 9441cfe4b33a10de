#pragma once

// Where a signal's bits lie in its frame, byte by byte.

#include <cstdint>
#include <vector>

#include "can/dbc_database.h"

namespace raduvaviri::can {

// The bits of a signal in one frame byte: byte 0 is the frame's first, bit 0
// the lowest of the byte.
struct SignalByteBits {
    std::uint32_t frameByte = 0;
    std::uint32_t firstBit = 0;
    std::uint32_t bits = 0;
    friend bool operator==(const SignalByteBits&, const SignalByteBits&) = default;
};

// The frame bytes a signal covers, least significant bits first, one entry a
// byte. Intel signals rise from their start bit; Motorola signals fall from
// theirs (the most significant bit) towards bit 0 of the byte and go on at
// bit 7 of the next byte. Empty for a signal of no bits or one that would run
// past byte 63 (a CAN FD frame's last).
std::vector<SignalByteBits> signalByteBits(const DbcSignal& signal);

}  // namespace raduvaviri::can
