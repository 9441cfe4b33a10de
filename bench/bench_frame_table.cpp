// Load, check and save of a full receive table (512 rules, every field
// filled), each beside pugixml's own parse or save of the same documents.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <pugixml.hpp>

#include "model/frame_table.h"
#include "model/general_parameters.h"
#include "model/xml_document.h"
#include "texts/text_table.h"

#include "bench_summary.h"

namespace {

using namespace raduvaviri;
namespace fs = std::filesystem;

// The project folder of the benchmark, with ParGen.xml and a full receive table on disk.
struct Project {
    fs::path dir;
    FrameTablePaths paths;
    FrameTable table{FrameTableKind::Receive};

    Project() {
        dir = fs::temp_directory_path() / ("raduvaviri-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        paths = {dir / "ParGen.xml", dir / "Receive_Frame.xml", dir / "Receive_Info.xml"};
        std::string error;
        GeneralParameters parameters;
        if (!saveGeneralParameters(parameters, paths.parGen, error)) throw std::runtime_error(error);
        for (int r = 1; r <= Frame_Table_Rows; ++r) {
            FrameRow& row = table.row(r);
            row[RuleField::Enable] = "Y";
            row[RuleField::CobID] = std::to_string(0x100 + r);
            row[RuleField::Type] = r % 2 ? "2.0A (11 bits)" : "2.0B (29 bits)";
            row[RuleField::Dimension] = "8";
            row[ReceiveField::Delete] = "N";
            row[ReceiveField::TimeOut] = std::to_string(r * 10);
            for (int k = 1; k <= 8; ++k) row[byteField(FrameTableKind::Receive, k)] = std::to_string((r * 8 + k) % 455);
            row[ReceiveField::Mnemonic] = "Rule number " + std::to_string(r) + " of the converter";
        }
        if (!Save_Frame_Table(table, paths, error)) throw std::runtime_error(error);
    }
    ~Project() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Project& project() {
    static Project p;
    return p;
}

void BM_Load_Frame_Table(benchmark::State& state) {
    Project& p = project();
    FrameTable table;
    for (auto _ : state) {
        const LoadResult r = Load_Frame_Table(table, FrameTableKind::Receive, p.paths);
        if (r.status != LoadResult::Status::Ok) state.SkipWithError(r.message.c_str());
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_Load_Frame_Table)->Unit(benchmark::kMicrosecond);

// What the load reads: ParGen.xml and the frame document (every byte
// attribute is present, so the info document is not needed).
void BM_Pugixml_Parse(benchmark::State& state) {
    Project& p = project();
    for (auto _ : state) {
        pugi::xml_document parGen;
        pugi::xml_document frame;
        benchmark::DoNotOptimize(parGen.load_file(p.paths.parGen.c_str()));
        benchmark::DoNotOptimize(frame.load_file(p.paths.frame.c_str()));
    }
}
BENCHMARK(BM_Pugixml_Parse)->Unit(benchmark::kMicrosecond);

void BM_Controllo_dati(benchmark::State& state) {
    Project& p = project();
    const TextTable texts;
    for (auto _ : state) {
        const CheckResult r = Controllo_dati(p.table, texts);
        if (!r.ok) state.SkipWithError(r.message.c_str());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Controllo_dati)->Unit(benchmark::kMicrosecond);

void BM_Save_Frame_Table(benchmark::State& state) {
    Project& p = project();
    std::string error;
    for (auto _ : state) {
        if (!Save_Frame_Table(p.table, p.paths, error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_Save_Frame_Table)->Unit(benchmark::kMicrosecond);

// The two documents built and serialised, without touching the disk.
void BM_Frame_Documents_Text(benchmark::State& state) {
    Project& p = project();
    for (auto _ : state) {
        benchmark::DoNotOptimize(frameDocumentText(p.table));
        benchmark::DoNotOptimize(infoDocumentText(p.table));
    }
}
BENCHMARK(BM_Frame_Documents_Text)->Unit(benchmark::kMicrosecond);

// pugixml saving the same two documents, already in memory, straight over the files.
void BM_Pugixml_Save(benchmark::State& state) {
    Project& p = project();
    pugi::xml_document frame;
    pugi::xml_document info;
    frame.load_file(p.paths.frame.c_str());
    info.load_file(p.paths.info.c_str());
    const fs::path frameOut = p.dir / "pugixml_frame.xml";
    const fs::path infoOut = p.dir / "pugixml_info.xml";
    const unsigned flags = pugi::format_raw | pugi::format_no_declaration;
    for (auto _ : state) {
        benchmark::DoNotOptimize(frame.save_file(frameOut.c_str(), "", flags));
        benchmark::DoNotOptimize(info.save_file(infoOut.c_str(), "", flags));
    }
}
BENCHMARK(BM_Pugixml_Save)->Unit(benchmark::kMicrosecond);

// The same pugixml save through the atomic replacement every project document
// uses (temporary file, flush to disk, rename): the price of a save that a
// crash cannot leave half-written, apart from building the documents.
void BM_Pugixml_Save_Atomic(benchmark::State& state) {
    Project& p = project();
    pugi::xml_document frame;
    pugi::xml_document info;
    frame.load_file(p.paths.frame.c_str());
    info.load_file(p.paths.info.c_str());
    const fs::path frameOut = p.dir / "pugixml_frame.xml";
    const fs::path infoOut = p.dir / "pugixml_info.xml";
    std::string error;
    for (auto _ : state) {
        if (!saveXmlFile(frame, frameOut, error) || !saveXmlFile(info, infoOut, error)) {
            state.SkipWithError(error.c_str());
        }
    }
}
BENCHMARK(BM_Pugixml_Save_Atomic)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench_summary::TimeKeeper keeper;
    bench_summary::run(argc, argv, keeper);
    bench_summary::ratio("load of a full receive table / pugixml parse (mean)", keeper.seconds("BM_Load_Frame_Table") * 1e3,
                         keeper.seconds("BM_Pugixml_Parse") * 1e3, 0);
    bench_summary::ratio("save of a full receive table / pugixml atomic save (mean)",
                         keeper.seconds("BM_Save_Frame_Table") * 1e3, keeper.seconds("BM_Pugixml_Save_Atomic") * 1e3, 0);
    return 0;
}
