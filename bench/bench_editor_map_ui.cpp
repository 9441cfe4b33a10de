// The rule editors' live validation and DeviceNet I/O map against a full
// table: 512 receive rules with every field filled (every one of the 455
// positions mapped about nine times, so a conflict warning on every byte).
//
// "opening without map" is what bench_open_editor_ui calls the editor
// opening: a new dialog (the program makes it at the first click), its load,
// its show and the grid's first paint. "opening with map" is the same and the
// map window shown beside it, until the map has painted too. "reopening" is
// every later click, on the dialog made before. With and without are timed in
// turns, so that a busy machine weighs on both alike. Target: with the map at
// most 1.2 times without.
// "cell edit" is one cell typed into the open editor with the map shown: the
// model stores it, analyses the table again and tells the grid and the map
// what changed (painting follows at the next frame). Target: under 1 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "model/frame_table.h"
#include "ui/rule_editors/frame_map_window.h"
#include "ui/rule_editors/frame_table_model.h"
#include "ui/rule_editors/receive_rules_editor.h"

#include "bench_summary.h"
#include "editor_bench.h"
#include "full_table.h"

using namespace raduvaviri;
using namespace bench_editors;

namespace {

std::unique_ptr<ReceiveProject> project;
std::unique_ptr<QWidget> mainWindow;
std::vector<double> withoutMap;
std::vector<double> withMap;
std::vector<double> reopenWithoutMap;
std::vector<double> reopenWithMap;
std::vector<double> cellEdits;

// A dialog opened, with or without its map; the time until all has painted.
double openDialog(TFReceiveCAN& editor, bool map, std::chrono::steady_clock::time_point start) {
    PaintCounter gridPaints;
    PaintCounter mapPaints;
    editor.ACG_CAN_Receive->viewport()->installEventFilter(&gridPaints);
    editor.mapWindow()->view()->viewport()->installEventFilter(&mapPaints);
    if (!editor.FormShow()) return -1;
    editor.show();
    if (map) editor.showMap();
    if (!waitForPaint(gridPaints) || (map && !waitForPaint(mapPaints))) return -1;
    const double ms = msSince(start);
    editor.reject();
    QCoreApplication::processEvents();
    return ms;
}

// A new dialog, as the program makes it at the first click, opened.
double openOnce(bool map) {
    const auto start = std::chrono::steady_clock::now();
    auto editor = std::make_unique<TFReceiveCAN>(project->ctx, mainWindow.get());
    return openDialog(*editor, map, start);
}

void BM_OpenEditorWithAndWithoutMap(benchmark::State& state) {
    for (auto _ : state) {
        const double without = openOnce(false);
        const double with = openOnce(true);
        if (without < 0 || with < 0) {
            state.SkipWithError("the editor did not open and paint");
            return;
        }
        withoutMap.push_back(without);
        withMap.push_back(with);
        state.SetIterationTime((without + with) / 1000.0);
    }
}

void BM_ReopenEditorWithAndWithoutMap(benchmark::State& state) {
    // One dialog each, made and opened once before.
    TFReceiveCAN plain(project->ctx, mainWindow.get());
    TFReceiveCAN mapped(project->ctx, mainWindow.get());
    if (openDialog(plain, false, std::chrono::steady_clock::now()) < 0 ||
        openDialog(mapped, true, std::chrono::steady_clock::now()) < 0) {
        state.SkipWithError("the editor did not open and paint");
        return;
    }
    for (auto _ : state) {
        const double without = openDialog(plain, false, std::chrono::steady_clock::now());
        const double with = openDialog(mapped, true, std::chrono::steady_clock::now());
        if (without < 0 || with < 0) {
            state.SkipWithError("the editor did not open and paint");
            return;
        }
        reopenWithoutMap.push_back(without);
        reopenWithMap.push_back(with);
        state.SetIterationTime((without + with) / 1000.0);
    }
}

void BM_CellEditWithMap(benchmark::State& state) {
    auto editor = std::make_unique<TFReceiveCAN>(project->ctx, mainWindow.get());
    if (!editor->FormShow()) {
        state.SkipWithError("the editor did not open");
        return;
    }
    editor->show();
    editor->showMap();
    QCoreApplication::processEvents();
    FrameTableModel& model = editor->model();
    const QModelIndex cell = model.index(255, byteField(FrameTableKind::Receive, 3));
    int edit = 0;
    for (auto _ : state) {
        const QString text = QString::number(edit++ % 455);
        const auto start = std::chrono::steady_clock::now();
        model.setData(cell, text);
        const double ms = msSince(start);
        cellEdits.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        // The paint the edit asked for, outside the measure.
        QCoreApplication::processEvents();
    }
    editor->reject();
}

// One paint of the map's bytes on screen (about ten rows of eight), for the
// share of the map in the opening.
void BM_MapPaint(benchmark::State& state) {
    TFReceiveCAN editor(project->ctx, mainWindow.get());
    if (!editor.FormShow()) {
        state.SkipWithError("the editor did not open");
        return;
    }
    editor.show();
    editor.showMap();
    QCoreApplication::processEvents();
    for (auto _ : state) editor.mapWindow()->view()->viewport()->repaint();
    editor.reject();
}
BENCHMARK(BM_MapPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenEditorWithAndWithoutMap)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenEditorWithAndWithoutMap)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellEditWithMap)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    project = std::make_unique<ReceiveProject>(bench_tables::fullTable(FrameTableKind::Receive));
    mainWindow = makeDialogParent();

    bench_summary::TimeKeeper keeper;
    bench_summary::run(argc, argv, keeper);

    const double without = median(withoutMap);
    const double with = median(withMap);
    const double edit = median(cellEdits);
    std::printf("\nmedian receive editor opening without map %.3f ms, with map %.3f ms; cell edit %.3f ms\n", without,
                with, edit);
    const double reopenWithout = median(reopenWithoutMap);
    const double reopenWith = median(reopenWithMap);
    std::printf("median reopening without map %.3f ms, with map %.3f ms\n", reopenWithout, reopenWith);
    bench_summary::ratio("receive editor opening (dialog made) with map / without (median)", with, without, 1.2);
    bench_summary::ratio("receive editor reopening with map / without (median)", reopenWith, reopenWithout, 1.2);
    bench_summary::limit("cell edit with map shown, 512 receive rules (median)", edit, 1.0);
    mainWindow.reset();
    project.reset();
    return 0;
}
