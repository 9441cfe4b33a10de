#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "image/frame_record.h"
#include "image/image_builder.h"
#include "image/project_documents.h"
#include "model/workspace.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"
#include "texts/utf8_path.h"

namespace raduvaviri {

// Readable failures for compiled entries.
inline void PrintTo(const Frame_Record& r, std::ostream* os) {
    *os << "{Cob_Id 0x" << std::hex << r.Cob_Id << std::dec << ", Period " << r.Period_ms << ", TimeOut "
        << r.TimeOut_ms << ", Flags " << int(r.Rule_Flags) << ", Dim " << int(r.Dim) << ", Pos";
    for (auto p : r.Byte_Pos) *os << ' ' << p;
    *os << '}';
}

namespace test {

namespace fs = std::filesystem;

inline constexpr std::uint16_t F = Frame_Record::Not_Mapped;

// Byte positions: the given ones first, the rest not mapped.
inline std::array<std::uint16_t, 8> positions(std::initializer_list<std::uint16_t> first) {
    std::array<std::uint16_t, 8> out{F, F, F, F, F, F, F, F};
    std::size_t k = 0;
    for (auto p : first) out[k++] = p;
    return out;
}

inline void writeText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Bytes from hex text such as "0C 00 00 00"; blanks are ignored.
inline std::string bytesFromHex(const std::string& hex) {
    std::string out;
    std::string digits;
    for (char c : hex) {
        if (c == ' ' || c == '\n') continue;
        digits += c;
        if (digits.size() == 2) {
            out += static_cast<char>(std::stoi(digits, nullptr, 16));
            digits.clear();
        }
    }
    return out;
}

// Compares two images whole; a failure names the lengths and the first differing offset
// instead of printing kilobytes.
inline ::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    std::ostringstream out;
    out << "lengths " << actual.size() << " and " << expected.size() << ", first difference at offset " << i;
    auto byteAt = [](const std::string& s, std::size_t at) {
        std::ostringstream b;
        if (at < s.size()) b << std::hex << int(static_cast<unsigned char>(s[at])); else b << "end";
        return b.str();
    };
    out << ": 0x" << byteAt(actual, i) << " instead of 0x" << byteAt(expected, i);
    return ::testing::AssertionFailure() << out.str();
}

// The five documents of a project as text; nothing = the file does not exist.
struct Documents {
    std::optional<std::string> parGen;
    std::optional<std::string> receiveFrame;
    std::optional<std::string> receiveInfo;
    std::optional<std::string> sendFrame;
    std::optional<std::string> sendInfo;
};

// Documents wrapped in their roots, rows given as text.
inline std::string parGen(const std::string& elements) {
    return "<GeneralParameter>" + elements + "</GeneralParameter><!--SW_VERSION = 2.002-->";
}
inline std::string receiveFrame(const std::string& rows) {
    return "<Receive_Frames>" + rows + "</Receive_Frames><!--SW_VERSION = 2.002-->";
}
inline std::string receiveInfo(const std::string& rows) {
    return "<Receive_Frames_Info>" + rows + "</Receive_Frames_Info><!--SW_VERSION = 2.002-->";
}
inline std::string sendFrame(const std::string& rows) {
    return "<Transmit_Frames>" + rows + "</Transmit_Frames><!--SW_VERSION = 2.002-->";
}
inline std::string sendInfo(const std::string& rows) {
    return "<Transmit_Frames_Info>" + rows + "</Transmit_Frames_Info><!--SW_VERSION = 2.002-->";
}
// An info row with the eight positions.
inline std::string infoRow(const std::string& b1, const std::string& b2 = "65535", const std::string& b3 = "65535",
                           const std::string& b4 = "65535", const std::string& b5 = "65535",
                           const std::string& b6 = "65535", const std::string& b7 = "65535",
                           const std::string& b8 = "65535") {
    return "<row B1=\"" + b1 + "\" B2=\"" + b2 + "\" B3=\"" + b3 + "\" B4=\"" + b4 + "\" B5=\"" + b5 + "\" B6=\"" +
           b6 + "\" B7=\"" + b7 + "\" B8=\"" + b8 + "\"/>";
}

// A project folder in the temporary folder, removed at the end of the test.
class TempProject {
public:
    TempProject() : dir_(folder_.path()) {
        ws_.Project_Dir = dir_;
        Set_Files(ws_);
    }
    explicit TempProject(const Documents& docs) : TempProject() { write(docs); }
    TempProject(const TempProject&) = delete;
    TempProject& operator=(const TempProject&) = delete;

    void write(const Documents& docs) {
        put(ws_.File_ParGen, docs.parGen);
        put(ws_.File_Receive_Frame, docs.receiveFrame);
        put(ws_.File_Receive_Info, docs.receiveInfo);
        put(ws_.File_Send_Frame, docs.sendFrame);
        put(ws_.File_Send_Info, docs.sendInfo);
    }
    // Copies the documents of a fixture folder under tests/data/image.
    void copyFixture(const std::string& name) {
        for (const auto& entry : fs::directory_iterator(fs::path(RADUVAVIRI_TEST_DATA) / "image" / name)) {
            fs::copy_file(entry.path(), dir_ / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
    }

    const fs::path& dir() const { return dir_; }
    const Workspace& workspace() const { return ws_; }

private:
    static void put(const fs::path& p, const std::optional<std::string>& text) {
        std::error_code ec;
        if (text) {
            writeText(p, *text);
        } else {
            fs::remove(p, ec);
        }
    }
    TempFolder folder_{"image"};
    fs::path dir_;
    Workspace ws_;
};

// Runs one builder step on a project and gives the error (empty when it succeeded).
struct BuildRun {
    std::unique_ptr<ImageBuilder> builder = std::make_unique<ImageBuilder>();
    bool ok = false;
    std::string error;

    std::string bank() const { return std::string(builder->bank().content()); }
    std::string bank2() const { return std::string(builder->bank2().content()); }
};

inline BuildRun runBuildBank(const TempProject& project) {
    BuildRun run;
    ProjectDocuments docs(project.workspace());
    run.ok = run.builder->Build_Bank(docs, run.error);
    return run;
}

inline BuildRun runBuildBank2(const TempProject& project) {
    BuildRun run;
    ProjectDocuments docs(project.workspace());
    run.ok = run.builder->Build_Bank2(docs, run.error);
    return run;
}

// The compiled entries in use.
inline std::vector<Frame_Record> entriesInUse(const ImageBuilder& builder) {
    const auto count = builder.general().Record_Count;
    return {builder.compiledFrames().begin(), builder.compiledFrames().begin() + count};
}

// bank2.bin from its parts: the entries in use, then unused entries up to 1024, then the general block.
inline std::string unusedEntry() { return std::string(16, '\0') + std::string(16, '\xFF'); }

}  // namespace test
}  // namespace raduvaviri
