// Building both images of a full project (512 receive and 512 transmit rules,
// every field filled) against pugixml's bare parse of the same five documents,
// all five held at once as the build holds them.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <pugixml.hpp>

#include "image/image_builder.h"
#include "model/workspace.h"
#include "model/xml_document.h"

#include "bench_summary.h"

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

// Binary mode keeps the text byte for byte on every platform. The stream closes on return, so each
// document is complete on disk before a benchmark loads it.
void writeText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Builds the 512 rows as text. An info row carries just the positions B1 to B8. A frame row
// carries the rule's fields and the same positions as Byte1 to Byte8, and the direction decides
// which of the timing fields it gets.
std::string rows(bool transmit, bool info) {
    std::string out;
    for (int i = 0; i < 512; ++i) {
        if (info) {
            out += "<row";
            // Positions run on from row to row and wrap at 455, the Net_In and Net_Out of the
            // parameters, so they stay within 0 to 454. With i = 56, k = 1 to 8 gives 449 to 454,
            // then 0 and 1.
            for (int k = 1; k <= 8; ++k) out += " B" + std::to_string(k) + "=\"" + std::to_string((i * 8 + k) % 455) + "\"";
            out += "/>";
            continue;
        }
        // COBID is written in decimal, from 256 for the first row to 767 for the last, so no
        // identifier repeats within a table and each fits in 11 bits. Even i takes the 11-bit
        // type, odd i the 29-bit one.
        out += "<row Enable=\"Y\" COBID=\"" + std::to_string(0x100 + i) + "\" CAN_Type=\"" +
               (i % 2 ? "2.0B (29 bits)" : "2.0A (11 bits)") + "\" Dim=\"8\" " +
               (transmit ? "OnChange=\"Y\" OnTimer=\"Y\" Time=\"250\""
                         : "Delete=\"Y\" TimeOut=\"1500\"");
        // Must stay the same formula as for B1 to B8 above, so that the frame and info documents
        // agree on every byte.
        for (int k = 1; k <= 8; ++k) out += " Byte" + std::to_string(k) + "=\"" + std::to_string((i * 8 + k) % 455) + "\"";
        out += " Mnemonic=\"Rule " + std::to_string(i + 1) + " of the plant\"/>";
    }
    return out;
}

// A project folder with all five documents, removed when the program ends.
class FullProject {
public:
    // Writes the documents once. They must match what BM_BuildBothImages checks: changing the
    // number of rows changes the record count expected there.
    FullProject() {
        // The random number gives each run a folder of its own, so that runs at the same time do
        // not overwrite each other's documents.
        dir_ = fs::temp_directory_path() / ("raduvaviri-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        ws_.Project_Dir = dir_;
        // Project_Dir has to be set first: the File_ paths used below come from this call.
        Set_Files(ws_);
        const std::string comment = "<!--" + std::string(Version_Comment) + "-->";
        writeText(ws_.File_ParGen,
                  "<GeneralParameter><Hardware_Type>1</Hardware_Type><Can_Baud>5</Can_Baud><CAN_Type>0</CAN_Type>"
                  "<TimeOut_Data>10</TimeOut_Data><How_Send>0</How_Send><Delay_Send>1000</Delay_Send>"
                  "<Net_Dev_Id>5</Net_Dev_Id><Net_Baud>1</Net_Baud><Net_In>455</Net_In><Net_Out>455</Net_Out>"
                  "<Ethernet_IP1>192</Ethernet_IP1><Ethernet_IP2>168</Ethernet_IP2><Ethernet_IP3>0</Ethernet_IP3>"
                  "<Ethernet_IP4>10</Ethernet_IP4><Ethernet_SM1>255</Ethernet_SM1><Ethernet_SM2>255</Ethernet_SM2>"
                  "<Ethernet_SM3>255</Ethernet_SM3><Ethernet_SM4>0</Ethernet_SM4><Ethernet_GAT1>192</Ethernet_GAT1>"
                  "<Ethernet_GAT2>168</Ethernet_GAT2><Ethernet_GAT3>0</Ethernet_GAT3><Ethernet_GAT4>1</Ethernet_GAT4>"
                  "<Ethernet_En_GAT>1</Ethernet_En_GAT></GeneralParameter>" + comment);
        writeText(ws_.File_Receive_Frame, "<Receive_Frames>" + rows(false, false) + "</Receive_Frames>" + comment);
        writeText(ws_.File_Receive_Info, "<Receive_Frames_Info>" + rows(false, true) + "</Receive_Frames_Info>" + comment);
        writeText(ws_.File_Send_Frame, "<Transmit_Frames>" + rows(true, false) + "</Transmit_Frames>" + comment);
        writeText(ws_.File_Send_Info, "<Transmit_Frames_Info>" + rows(true, true) + "</Transmit_Frames_Info>" + comment);
    }
    // The error_code overload reports a failed removal without throwing, since an exception
    // leaving a destructor would end the program.
    ~FullProject() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const Workspace& workspace() const { return ws_; }

private:
    fs::path dir_;
    Workspace ws_;
};

// Built at the first call and destroyed at program exit, so every benchmark reads the same
// documents.
FullProject& project() {
    static FullProject p;
    return p;
}

// The parameters come first, then the four tables. The array holds copies of the paths, in the
// order both parsing benchmarks load them.
std::array<fs::path, 5> documentPaths() {
    const Workspace& ws = project().workspace();
    return {ws.File_ParGen, ws.File_Receive_Frame, ws.File_Receive_Info, ws.File_Send_Frame, ws.File_Send_Info};
}

// The floor: pugixml parses the five documents, holds them all until the
// iteration ends (as the build holds them until it closes them), and does
// nothing else.
void BM_PugixmlParseFiveDocuments(benchmark::State& state) {
    // The sizes are summed before the timed loop; this also creates the project outside the
    // measure.
    std::size_t bytes = 0;
    const std::array<fs::path, 5> paths = documentPaths();
    for (const auto& p : paths) bytes += fs::file_size(p);
    for (auto _ : state) {
        // Declared inside the loop, so freeing the five trees is part of each iteration's time, as
        // is allocating them.
        std::array<pugi::xml_document, 5> docs;
        for (std::size_t i = 0; i < docs.size(); ++i) {
            const bool ok = docs[i].load_file(paths[i].c_str());
            benchmark::DoNotOptimize(ok);
        }
        // Makes the compiler treat the parsed trees as read, so that it cannot drop writes to
        // them.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_PugixmlParseFiveDocuments)->Unit(benchmark::kMicrosecond);

// A floor for any build over pugixml's document model: the five documents
// parsed and held, and every attribute of every row visited once.
void BM_PugixmlParseAndVisitEveryAttribute(benchmark::State& state) {
    for (auto _ : state) {
        pugi::xml_document docs[5];
        unsigned sum = 0;
        for (std::size_t i = 0; i < 5; ++i) {
            docs[i].load_file(documentPaths()[i].c_str());
            // The first child of the document is its root element, and the root's children are the
            // rows. The children in the parameters document have no attributes, so they add
            // nothing to the sum.
            for (pugi::xml_node row = docs[i].first_child().first_child(); row; row = row.next_sibling()) {
                for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
                    // Reading one character of the name and one of the value touches both strings;
                    // an empty value yields its terminating zero.
                    sum += static_cast<unsigned char>(a.name()[0]) + static_cast<unsigned char>(a.value()[0]);
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PugixmlParseAndVisitEveryAttribute)->Unit(benchmark::kMicrosecond);

// Both images into their buffers, as "Update Device" builds them (without writing).
void BM_BuildBothImages(benchmark::State& state) {
    // One builder serves every iteration, so its construction is not timed.
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    for (auto _ : state) {
        ProjectDocuments& documents = builder->documents();
        documents.open(project().workspace());
        // Both builds read the documents opened just above, so close() must come after them.
        // Build_Bank2 does not run when Build_Bank fails.
        const bool ok = builder->Build_Bank(documents, error) && builder->Build_Bank2(documents, error);
        documents.close();
        // 1024 records are the 512 receive and 512 transmit rules. Checking the count and the
        // length keeps an incomplete build from passing as a fast one.
        if (!ok || builder->general().Record_Count != 1024 || builder->bank().length != 22045) {
            state.SkipWithError(error.c_str());
        }
    }
}
BENCHMARK(BM_BuildBothImages)->Unit(benchmark::kMicrosecond);

// The whole "Update Device" build, with both files written and flushed to disk.
void BM_BuildAndWriteImages(benchmark::State& state) {
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    for (auto _ : state) {
        if (!buildAndWriteImages(*builder, project().workspace(), error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_BuildAndWriteImages)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench_summary::TimeKeeper keeper;
    bench_summary::run(argc, argv, keeper);
    // The times are looked up by benchmark name after the run, so renaming a benchmark means
    // changing its string here too.
    const double floor = keeper.seconds("BM_PugixmlParseFiveDocuments") * 1e3;
    bench_summary::ratio("build both images / parse of the five documents (mean)",
                         keeper.seconds("BM_BuildBothImages") * 1e3, floor, 0);
    // Writing and flushing the files count in this ratio's upper part alone; the floor just reads
    // and parses.
    bench_summary::ratio("build and write both images / parse of the five documents (mean)",
                         keeper.seconds("BM_BuildAndWriteImages") * 1e3, floor, 0);
    return 0;
}
