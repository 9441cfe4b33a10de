#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace raduvaviri::test {

// Bytes that look random and are the same for the same seed on every run.
inline std::vector<std::uint8_t> randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

// The same bytes as text, for readers that take a string.
inline std::string randomText(std::size_t size, unsigned seed) {
    const std::vector<std::uint8_t> bytes = randomBytes(size, seed);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace raduvaviri::test
