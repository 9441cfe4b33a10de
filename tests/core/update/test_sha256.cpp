/*
 * Checks SHA-256 digests against known values and, off Windows, against what the sha256sum program
 * prints for the same bytes. The second test holds both ways of hashing to that one string:
 * sha256Hex over the whole input, and a Sha256 fed by several add calls with finish last. Without
 * sha256sum it is skipped, not failed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "update/sha256.h"

using namespace raduvaviri;

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The examples of FIPS 180-4 and its companion test vectors.
TEST(Sha256, GivesTheStandardsDigests) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) EXPECT_EQ(sha256Hex(bytesOf(c.message)), c.digest) << c.message.size() << " bytes";
}

#ifndef _WIN32
// Lengths on each side of the padding's edges, added whole and in uneven
// pieces, against coreutils' sha256sum.
TEST(Sha256, AgreesWithSha256sumAtTheBlockEdges) {
    if (std::system("sha256sum --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sha256sum";
    test::TempFolder folder;
    // Padding adds one byte and an eight-byte length, so 55 bytes still fit one 64-byte block and
    // 56 need a second; 119 and 120 are the same edge one block later.
    for (std::size_t size : {1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u, 4097u}) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
        const auto file = folder.path() / ("bytes" + std::to_string(size));
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before sha256sum reads it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(size));
        std::FILE* pipe = ::popen(("sha256sum '" + file.string() + "'").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char line[128] = {};
        ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
        ::pclose(pipe);
        const std::string expected(line, 64);
        EXPECT_EQ(sha256Hex(bytes), expected) << size << " bytes";

        Sha256 pieces;
        // Pieces run 1, 4, 13, 40, 51, 14 and so on, from 1 to 70 bytes, so they straddle block
        // boundaries. The step is never 0, and min cuts the last piece: 64 bytes go in as 1, 4,
        // 13, 40 and 6.
        for (std::size_t at = 0, step = 1; at < size; at += step, step = step * 3 % 70 + 1) {
            pieces.add(std::span(bytes).subspan(at, std::min(step, size - at)));
        }
        std::string hex;
        for (std::uint8_t b : pieces.finish()) {
            static constexpr char Digits[] = "0123456789abcdef";
            hex += Digits[b >> 4];
            hex += Digits[b & 15];
        }
        EXPECT_EQ(hex, expected) << size << " bytes in pieces";
    }
}
#endif

}  // namespace
