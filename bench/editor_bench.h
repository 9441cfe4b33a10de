#pragma once

// What the rule editor benchmarks share: a project holding a receive table,
// a parent for the dialogs, and waiting for a widget's first paint.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/frame_table.h"
#include "model/user_interaction.h"
#include "silent_interaction.h"
#include "ui/widgets/app_context.h"
#include "ui/widgets/qt_convert.h"

namespace bench_editors {

using bench_support::SilentInteraction;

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

// Runs the events until the counted widget has painted; false after 5 s.
inline bool waitForPaint(const PaintCounter& counter) {
    QElapsedTimer guard;
    guard.start();
    while (counter.paints == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (guard.elapsed() > 5000) return false;
    }
    return true;
}

// A project of hardware type 1 with a DeviceNet output area of 455 bytes
// whose receive documents hold the given table.
struct ReceiveProject {
    QTemporaryDir dir;
    SilentInteraction ui;
    raduvaviri::AppContext ctx{ui};

    explicit ReceiveProject(const raduvaviri::FrameTable& table) {
        using namespace raduvaviri;
        Workspace& ws = ctx.workspace;
        ws.Project_Dir = pathFromQ(dir.path()) / "PROJECTS" / "Full";
        std::filesystem::create_directories(ws.Project_Dir / "bin");
        Set_Files(ws);
        write(ws.File_ParGen, "<ParGen><Hardware_Type>1</Hardware_Type><Net_Out>455</Net_Out></ParGen>");
        write(ws.File_Receive_Frame, frameDocumentText(table));
        write(ws.File_Receive_Info, infoDocumentText(table));
    }

private:
    static void write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
};

// Stands for the main window, the parent of the program's dialogs: shown, at its designed size.
inline std::unique_ptr<QWidget> makeDialogParent() {
    auto window = std::make_unique<QWidget>();
    window->resize(694, 440);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

inline double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace bench_editors
