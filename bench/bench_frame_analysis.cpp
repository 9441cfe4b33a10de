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

namespace {

using namespace raduvaviri;

FrameTable fullTable(FrameTableKind kind) {
    FrameTable table(kind);
    table.context.Hard_Type = 1;
    for (int r = 1; r <= Frame_Table_Rows; ++r) {
        FrameRow& row = table.row(r);
        // Literals are moved in as strings: assigning them directly, gcc 12
        // at -O3 warns of overlapping copies that cannot happen (-Wrestrict).
        row[RuleField::Enable] = std::string("Y");
        row[RuleField::CobID] = std::to_string(0x100 + r);
        row[RuleField::Type] = std::string(r % 2 ? "2.0A (11 bits)" : "2.0B (29 bits)");
        row[RuleField::Dimension] = std::string("8");
        if (kind == FrameTableKind::Receive) {
            row[ReceiveField::Delete] = std::string("N");
            row[ReceiveField::TimeOut] = std::to_string(1000 + r);
        } else {
            row[TransmitField::OnChange] = std::string("Y");
            row[TransmitField::OnTimer] = std::string("Y");
            row[TransmitField::Time] = std::to_string(100 + r);
        }
        for (int k = 1; k <= 8; ++k) row[byteField(kind, k)] = std::to_string((r * 8 + k) % 455);
        row[mnemonicField(kind)] = "Frame " + std::to_string(r) + " of the boiler controller";
    }
    return table;
}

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
