// libcurl's TFTP client as the Windows build links it (the static libcurl of
// scripts/deps-windows.sh), against tftpd-hpa on 127.0.0.1. scripts/test-windows.sh
// starts the server and names its port and its folder (as a Windows path) in
// RADUVAVIRI_TEST_TFTP_PORT and RADUVAVIRI_TEST_TFTP_DIR.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "tests/support/file_contents.h"

namespace {

namespace fs = std::filesystem;

// Bytes that differ from block to block and from file to file.
std::string patternBytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    std::uint32_t state = 2463534242u ^ seed;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state & 0xFF);
    }
    return bytes;
}

using raduvaviri::test::readText;

// One transfer's state: the bytes going out or coming in, libcurl's text
// lines and the last progress report.
struct Transfer {
    std::string_view out;
    std::size_t sent = 0;
    std::string in;
    std::string text;
    curl_off_t lastUpload = -1;
    curl_off_t lastDownload = -1;

    static std::size_t read(char* buffer, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const std::size_t n = std::min(size * count, self->out.size() - self->sent);
        std::copy_n(self->out.data() + self->sent, n, buffer);
        self->sent += n;
        return n;
    }
    static std::size_t write(char* data, std::size_t size, std::size_t count, void* user) {
        static_cast<Transfer*>(user)->in.append(data, size * count);
        return size * count;
    }
    static int debug(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
        if (type == CURLINFO_TEXT) static_cast<Transfer*>(user)->text.append(data, size);
        return 0;
    }
    static int progress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
        auto* self = static_cast<Transfer*>(user);
        self->lastDownload = dlnow;
        self->lastUpload = ulnow;
        return 0;
    }
};

class CurlTftpWindows : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK); }
    static void TearDownTestSuite() { curl_global_cleanup(); }

    void SetUp() override {
        const char* port = std::getenv("RADUVAVIRI_TEST_TFTP_PORT");
        const char* folder = std::getenv("RADUVAVIRI_TEST_TFTP_DIR");
        if (!port || !*port || !folder || !*folder) {
            GTEST_SKIP() << "No TFTP server: RADUVAVIRI_TEST_TFTP_PORT and RADUVAVIRI_TEST_TFTP_DIR are not set "
                            "(scripts/test-windows.sh starts tftpd-hpa and sets them)";
        }
        port_ = port;
        folder_ = folder;
        ASSERT_TRUE(fs::is_directory(folder_)) << "the server's folder " << folder_ << " is not reachable from here";
    }

    std::string url(const std::string& name) const { return "tftp://127.0.0.1:" + port_ + "/" + name; }

    // Runs one transfer with short waits and every callback the updaters use;
    // without TFTP's options (tsize, blksize) where asked.
    CURLcode run(const std::string& name, Transfer& transfer, bool upload, bool tftpOptions = true) const {
        CURL* curl = curl_easy_init();
        if (!curl) return CURLE_FAILED_INIT;
        curl_easy_setopt(curl, CURLOPT_URL, url(name).c_str());
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Transfer::debug);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_TFTP_NO_OPTIONS, tftpOptions ? 0L : 1L);
        if (upload) {
            curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Transfer::read);
            curl_easy_setopt(curl, CURLOPT_READDATA, &transfer);
            curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(transfer.out.size()));
        } else {
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::write);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        }
        const CURLcode result = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        return result;
    }

    std::string port_;
    fs::path folder_;
};

TEST(CurlBuildWindows, OffersTftpAndThreadedResolving) {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    ASSERT_NE(info, nullptr);
    std::string protocols;
    bool tftp = false;
    for (const char* const* protocol = info->protocols; *protocol; ++protocol) {
        protocols += std::string(protocols.empty() ? "" : " ") + *protocol;
        tftp = tftp || std::string_view(*protocol) == "tftp";
    }
    EXPECT_TRUE(tftp) << "protocols: " << protocols;
    EXPECT_NE(info->features & CURL_VERSION_ASYNCHDNS, 0) << "libcurl resolves names without a resolver thread";
    std::cout << "[   INFO   ] libcurl " << info->version << " for Windows, protocols: " << protocols << std::endl;
}

struct SizeCase {
    const char* label;
    std::size_t size;
};

class CurlTftpWindowsSizes : public CurlTftpWindows, public testing::WithParamInterface<SizeCase> {};

// What goes up lands in the server's folder byte for byte and comes down the
// same; a short last block and a whole one (followed by an empty one) end a
// transfer in each of its ways.
TEST_P(CurlTftpWindowsSizes, UploadedBytesComeBackTheSame) {
    const std::size_t size = GetParam().size;
    const std::string name = std::string("windows-") + GetParam().label + ".bin";
    const std::string bytes = patternBytes(size, static_cast<unsigned>(size));

    Transfer up;
    up.out = bytes;
    ASSERT_EQ(run(name, up, true), CURLE_OK) << up.text;
    EXPECT_EQ(up.sent, size);
    EXPECT_EQ(up.lastUpload, static_cast<curl_off_t>(size));
    EXPECT_TRUE(readText(folder_ / name) == bytes) << "the server's copy differs from what was sent";

    Transfer down;
    ASSERT_EQ(run(name, down, false), CURLE_OK) << down.text;
    EXPECT_EQ(down.in.size(), size);
    EXPECT_TRUE(down.in == bytes) << "the bytes read back differ from those sent";
    EXPECT_EQ(down.lastDownload, static_cast<curl_off_t>(size));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CurlTftpWindowsSizes,
                         testing::Values(SizeCase{"short_block", 511},
                                         SizeCase{"whole_block", 512}, SizeCase{"many_blocks", 70 * 1024 + 3}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.label); });

// An empty file goes up as one empty block. Coming down, libcurl 7.88 takes
// the server's tsize of 0 for a broken answer (on Linux as well): only a read
// without TFTP's options gets the empty file.
TEST_F(CurlTftpWindows, EmptyFileGoesUpButComesDownOnlyWithoutOptions) {
    Transfer up;
    ASSERT_EQ(run("windows-empty.bin", up, true), CURLE_OK) << up.text;
    ASSERT_TRUE(fs::exists(folder_ / "windows-empty.bin"));
    EXPECT_EQ(fs::file_size(folder_ / "windows-empty.bin"), 0u);

    Transfer withOptions;
    EXPECT_EQ(run("windows-empty.bin", withOptions, false), CURLE_TFTP_ILLEGAL) << withOptions.text;
    EXPECT_NE(withOptions.text.find("invalid tsize"), std::string::npos) << withOptions.text;

    Transfer withoutOptions;
    EXPECT_EQ(run("windows-empty.bin", withoutOptions, false, false), CURLE_OK) << withoutOptions.text;
    EXPECT_TRUE(withoutOptions.in.empty());
}

// The server's refusal arrives as TFTP's own error, and its text reaches the
// program through the debug callback's lines.
TEST_F(CurlTftpWindows, MissingFileIsReportedWithTheServersText) {
    Transfer down;
    EXPECT_EQ(run("windows-missing.bin", down, false), CURLE_TFTP_NOTFOUND) << down.text;
    EXPECT_TRUE(down.in.empty());
    EXPECT_NE(down.text.find("File not found"), std::string::npos) << down.text;
    EXPECT_FALSE(fs::exists(folder_ / "windows-missing.bin"));
}

}  // namespace
