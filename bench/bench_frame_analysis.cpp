// Live validation of a full table: the analysis the rule editors and their
// DeviceNet I/O map run again after every edit.
//
// Each table holds 512 enabled rules with every field filled and eight bytes
// each, over the default area of 455 positions: every position is mapped
// about nine times, so the receive table is also the worst case of conflicts
// (a warning on every byte). Each iteration changes one cell, as typing does,
// and analyses the whole table. Target: under 1 ms, so that the editor
// follows the typing within one frame.

#include <benchmark/benchmark.h>

#include <string>

#include "model/frame_analysis.h"
#include "texts/text_table.h"

#include "bench_summary.h"
#include "full_table.h"

namespace {

using namespace raduvaviri;
using bench_tables::fullTable;

void reanalysis(benchmark::State& state, FrameTableKind kind) {
    const TextTable texts;
    FrameTable table = fullTable(kind);
    int edit = 0;
    std::size_t findings = 0;
    for (auto _ : state) {
        // One cell typed: a byte of a rule in the middle moves to another position.
        table.row(256)[byteField(kind, 3)] = std::to_string(edit++ % 455);
        const FrameAnalysis analysis(table, texts);
        findings = analysis.findings().size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = static_cast<double>(findings);
}

void BM_Reanalysis_Receive(benchmark::State& state) { reanalysis(state, FrameTableKind::Receive); }
void BM_Reanalysis_Transmit(benchmark::State& state) { reanalysis(state, FrameTableKind::Transmit); }
BENCHMARK(BM_Reanalysis_Receive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reanalysis_Transmit)->Unit(benchmark::kMicrosecond);

// The floor: the check OK runs, which stops at the first failure (here none).
void BM_Controllo_dati_Full(benchmark::State& state) {
    const TextTable texts;
    const FrameTable table = fullTable(FrameTableKind::Receive);
    for (auto _ : state) {
        const CheckResult result = Controllo_dati(table, texts);
        benchmark::DoNotOptimize(result.ok);
    }
}
BENCHMARK(BM_Controllo_dati_Full)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench_summary::TimeKeeper keeper;
    bench_summary::run(argc, argv, keeper);
    const double rx = keeper.seconds("BM_Reanalysis_Receive") * 1000.0;
    const double tx = keeper.seconds("BM_Reanalysis_Transmit") * 1000.0;
    const double check = keeper.seconds("BM_Controllo_dati_Full") * 1000.0;
    bench_summary::limit("re-analysis after one cell edit, 512 receive rules", rx, 1.0);
    bench_summary::limit("re-analysis after one cell edit, 512 transmit rules", tx, 1.0);
    bench_summary::ratio("receive re-analysis / Controllo_dati of the same table", rx, check, 0);
    return 0;
}
