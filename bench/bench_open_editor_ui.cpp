// Opening the receive rule editor on a full table against loading the same
// table in the core alone.
//
// The project holds 512 receive rules with every field filled. "core load" is
// Load_Frame_Table by itself. "editor opening" is what a click on "Receive
// Frames" costs once the program runs: the dialog (created at start-up, as the
// program does) loads the table, prepares the grid, shows, and the grid paints
// once. The first opening, which also creates the native window, is reported
// apart. Targets: opening at most 3 times the core load, and under 100 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "model/frame_table.h"
#include "model/user_interaction.h"
#include "ui/app_context.h"
#include "ui/qt_convert.h"
#include "ui/tfreceivecan.h"

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

class SilentInteraction : public UserInteraction {
public:
    void showMessage(Icon, const std::string&) override {}
    bool askYesNo(const std::string&) override { return false; }
    void openUrl(const std::string&) override {}
};

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A project whose receive table has 512 rules, every field filled.
struct FullProject {
    QTemporaryDir dir;
    SilentInteraction ui;
    AppContext ctx{ui};

    FullProject() {
        Workspace& ws = ctx.workspace;
        ws.Project_Dir = pathFromQ(dir.path()) / "PROJECTS" / "Full";
        fs::create_directories(ws.Project_Dir / "bin");
        Set_Files(ws);
        writeText(ws.File_ParGen, "<ParGen><Hardware_Type>1</Hardware_Type><Net_Out>455</Net_Out></ParGen>");
        FrameTable table(FrameTableKind::Receive);
        for (int r = 1; r <= Frame_Table_Rows; ++r) {
            FrameRow& row = table.row(r);
            row[ReceiveField::Enable] = r % 3 ? "Y" : "N";
            row[ReceiveField::CobID] = std::to_string(0x100 + r);
            row[ReceiveField::Type] = r % 2 ? "2.0A (11 bits)" : "2.0B (29 bits)";
            row[ReceiveField::Dimension] = "8";
            row[ReceiveField::Delete] = r % 2 ? "Y" : "N";
            row[ReceiveField::TimeOut] = std::to_string(1000 + r);
            for (int k = 1; k <= 8; ++k) row[byteField(FrameTableKind::Receive, k)] = std::to_string((r * 8 + k) % 455);
            row[ReceiveField::Mnemonic] = "Frame " + std::to_string(r) + " from the boiler controller";
        }
        writeText(ws.File_Receive_Frame, frameDocumentText(table));
        writeText(ws.File_Receive_Info, infoDocumentText(table));
    }
};

std::unique_ptr<FullProject> project;
std::unique_ptr<TFReceiveCAN> editor;
PaintCounter gridPaints;

std::vector<double> coreTimes;
std::vector<double> openTimes;
double firstOpening = 0;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One opening: load, show, and wait until the grid has painted once.
bool openOnce() {
    gridPaints.paints = 0;
    if (!editor->FormShow()) return false;
    editor->show();
    QElapsedTimer guard;
    guard.start();
    while (gridPaints.paints == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (guard.elapsed() > 5000) return false;
    }
    return true;
}

void closeEditor() {
    editor->reject();
    QCoreApplication::processEvents();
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
        const auto start = std::chrono::steady_clock::now();
        if (!openOnce()) {
            state.SkipWithError("the editor did not open and paint");
            return;
        }
        const double ms = msSince(start);
        closeEditor();
        openTimes.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

BENCHMARK(BM_CoreLoad)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenReceiveEditor)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    project = std::make_unique<FullProject>();

    // Created once, as at program start; the first opening also creates the window.
    const auto start = std::chrono::steady_clock::now();
    editor = std::make_unique<TFReceiveCAN>(project->ctx);
    editor->ACG_CAN_Receive->viewport()->installEventFilter(&gridPaints);
    if (!openOnce()) {
        std::fprintf(stderr, "the editor did not open\n");
        return 1;
    }
    firstOpening = msSince(start);
    closeEditor();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double core = median(coreTimes);
    const double open = median(openTimes);
    std::printf("\ncreation and first opening: %.2f ms\n", firstOpening);
    std::printf("median core load %.3f ms, median editor opening %.3f ms, ratio %.2f (target <= 3.00, opening < 100 ms)\n",
                core, open, core > 0 ? open / core : 0.0);
    editor.reset();
    project.reset();
    return 0;
}
