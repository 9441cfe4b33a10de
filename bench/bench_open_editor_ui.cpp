// Opening the receive rule editor on a full table against loading the same
// table in the core alone.
//
// The project holds 512 receive rules with every field filled. "core load" is
// Load_Frame_Table by itself. "editor opening" is what the first click on
// "Receive Frames" costs: the program makes the dialog then (and its native
// window), the dialog loads the table, prepares the grid, shows, and the grid
// paints once. Each iteration makes a new dialog; closing and destroying it is
// not timed. "editor reopening" is a later click, on the dialog made before.
// Targets for the opening: at most 3 times the core load, and under 100 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/frame_table.h"
#include "ui/rule_editors/receive_rules_editor.h"

#include "bench_summary.h"
#include "editor_bench.h"
#include "full_table.h"

using namespace raduvaviri;
using namespace bench_editors;

namespace {

// The full receive table with every third rule disabled and the Delete
// field alternating.
FrameTable openedTable() {
    FrameTable table = bench_tables::fullTable(FrameTableKind::Receive);
    for (int r = 1; r <= Frame_Table_Rows; ++r) {
        table.row(r)[ReceiveField::Enable] = std::string(r % 3 ? "Y" : "N");
        table.row(r)[ReceiveField::Delete] = std::string(r % 2 ? "Y" : "N");
    }
    return table;
}

std::unique_ptr<ReceiveProject> project;
// Stands for the main window, the parent of the program's dialogs.
std::unique_ptr<QWidget> mainWindow;

std::vector<double> coreTimes;
std::vector<double> openTimes;
std::vector<double> reopenTimes;

// Load, show, and wait until the grid has painted once.
bool open(TFReceiveCAN& editor, PaintCounter& gridPaints) {
    gridPaints.paints = 0;
    if (!editor.FormShow()) return false;
    editor.show();
    return waitForPaint(gridPaints);
}

void close(TFReceiveCAN& editor) {
    editor.reject();
    QCoreApplication::processEvents();
}

// A new dialog, as the program makes it on first use, opened once.
std::unique_ptr<TFReceiveCAN> makeAndOpen(PaintCounter& gridPaints) {
    auto editor = std::make_unique<TFReceiveCAN>(project->ctx, mainWindow.get());
    editor->ACG_CAN_Receive->viewport()->installEventFilter(&gridPaints);
    if (!open(*editor, gridPaints)) return nullptr;
    return editor;
}

void BM_CoreLoad(benchmark::State& state) {
    FrameTable table(FrameTableKind::Receive);
    const FrameTablePaths paths = frameTablePaths(project->ctx.workspace, FrameTableKind::Receive);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const LoadResult loaded = Load_Frame_Table(table, FrameTableKind::Receive, paths);
        const double ms = msSince(start);
        if (loaded.status != LoadResult::Status::Ok || table.rowListLength() != Frame_Table_Rows) {
            state.SkipWithError("the table did not load whole");
            return;
        }
        coreTimes.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_OpenReceiveEditor(benchmark::State& state) {
    for (auto _ : state) {
        PaintCounter gridPaints;
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<TFReceiveCAN> editor = makeAndOpen(gridPaints);
        const double ms = msSince(start);
        if (!editor) {
            state.SkipWithError("the editor did not open and paint");
            return;
        }
        close(*editor);
        editor.reset();
        openTimes.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_ReopenReceiveEditor(benchmark::State& state) {
    PaintCounter gridPaints;
    std::unique_ptr<TFReceiveCAN> editor = makeAndOpen(gridPaints);
    if (!editor) {
        state.SkipWithError("the editor did not open and paint");
        return;
    }
    close(*editor);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!open(*editor, gridPaints)) {
            state.SkipWithError("the editor did not open and paint");
            return;
        }
        const double ms = msSince(start);
        close(*editor);
        reopenTimes.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

BENCHMARK(BM_CoreLoad)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenReceiveEditor)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenReceiveEditor)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    project = std::make_unique<ReceiveProject>(openedTable());
    mainWindow = makeDialogParent();

    bench_summary::TimeKeeper keeper;
    bench_summary::run(argc, argv, keeper);

    const double core = median(coreTimes);
    const double open = median(openTimes);
    const double reopen = median(reopenTimes);
    std::printf("\nmedian core load %.3f ms, editor opening (dialog made) %.3f ms, reopening %.3f ms\n", core, open,
                reopen);
    bench_summary::ratio("receive editor opening, dialog made / core load (median)", open, core, 3.0);
    bench_summary::limit("receive editor opening, dialog made (median)", open, 100.0);
    bench_summary::ratio("receive editor reopening / core load (median)", reopen, core, 0);
    mainWindow.reset();
    project.reset();
    return 0;
}
