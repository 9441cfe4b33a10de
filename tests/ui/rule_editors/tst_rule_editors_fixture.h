#pragma once

// A project folder with the documents the rule editors read, for the editor tests.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QTableView>
#include <QTest>

#include "model/frame_table.h"
#include "model/workspace.h"
#include "support/fake_interaction.h"
#include "support/temp_program_dir.h"
#include "ui/rule_editors/frame_table_model.h"
#include "ui/rule_editors/receive_rules_editor.h"
#include "ui/rule_editors/rule_editor_base.h"
#include "ui/rule_editors/transmit_rules_editor.h"
#include "ui/widgets/app_context.h"
#include "ui/widgets/qt_convert.h"

Q_DECLARE_METATYPE(raduvaviri::FrameTableKind)

namespace raduvaviri::testing {

// One rule as the documents hold it: attribute name and text, in the given order.
using RuleAttributes = std::vector<std::pair<std::string, std::string>>;

struct EditorProject {
    TempProgramDir dir;
    FakeInteraction ui;
    AppContext ctx{ui};

    EditorProject() {
        ctx.workspace.Project_Dir = dir / "PROJECTS" / "Line_3";
        std::filesystem::create_directories(ctx.workspace.Project_Dir / "bin");
        Set_Files(ctx.workspace);
    }

    void writeParGen(int hardwareType, int netOut = 455, int netIn = 455) {
        writeFile(ctx.workspace.File_ParGen,
                  "<ParGen><Hardware_Type>" + std::to_string(hardwareType) + "</Hardware_Type><Net_In>" +
                      std::to_string(netIn) + "</Net_In><Net_Out>" + std::to_string(netOut) +
                      "</Net_Out></ParGen><!--SW_VERSION = 2.002-->");
    }

    std::filesystem::path framePath(FrameTableKind kind) const {
        return kind == FrameTableKind::Receive ? ctx.workspace.File_Receive_Frame : ctx.workspace.File_Send_Frame;
    }
    std::filesystem::path infoPath(FrameTableKind kind) const {
        return kind == FrameTableKind::Receive ? ctx.workspace.File_Receive_Info : ctx.workspace.File_Send_Info;
    }

    // Writes the frame document and the info document of a table as the program saves them.
    void writeTable(const FrameTable& table) {
        writeFile(framePath(table.kind()), frameDocumentText(table));
        writeFile(infoPath(table.kind()), infoDocumentText(table));
    }
};

// A table whose rows 1 to n are complete, valid rules with every field filled;
// each row's texts are distinct (CobID r, Mnemonic "rule r", ...).
inline FrameTable filledTable(FrameTableKind kind, int n) {
    FrameTable table(kind);
    for (int r = 1; r <= n; ++r) {
        FrameRow& row = table.row(r);
        row[RuleField::Enable] = "Y";
        row[RuleField::CobID] = std::to_string(r);
        row[RuleField::Type] = "2.0A (11 bits)";
        row[RuleField::Dimension] = "8";
        for (int k = 1; k <= 8; ++k) row[byteField(kind, k)] = std::to_string((r * 8 + k) % 455);
        row[mnemonicField(kind)] = "rule " + std::to_string(r);
        if (kind == FrameTableKind::Receive) {
            row[ReceiveField::Delete] = r % 2 ? "Y" : "N";
            row[ReceiveField::TimeOut] = std::to_string(100 * r);
        } else {
            row[TransmitField::OnChange] = r % 2 ? "Y" : "N";
            row[TransmitField::OnTimer] = r % 2 ? "N" : "Y";
            row[TransmitField::Time] = std::to_string(10 * r);
        }
    }
    return table;
}

inline QString cell(FrameEditorBase& editor, int row, int field) {
    return toQ(editor.model().field(row, field));
}

// The program's editor of the given table.
inline std::unique_ptr<FrameEditorBase> makeEditor(FrameTableKind kind, AppContext& ctx) {
    if (kind == FrameTableKind::Receive) return std::make_unique<TFReceiveCAN>(ctx);
    return std::make_unique<TFTransmitCAN>(ctx);
}

// An editor shown, and made the active window, on a project that holds the
// table given and the general parameters of the hardware type given; shown
// is false when the editor refused to open.
struct ShownEditor {
    EditorProject project;
    std::unique_ptr<FrameEditorBase> editor;
    bool shown = false;

    explicit ShownEditor(const FrameTable& table, int hardwareType = 1) {
        project.writeParGen(hardwareType);
        project.writeTable(table);
        editor = makeEditor(table.kind(), project.ctx);
        if (!editor->FormShow()) return;
        editor->show();
        editor->activateWindow();
        shown = true;
    }
    QTableView* grid() const { return editor->grid(); }
    // The cell of a grid row (from 1) and field.
    QModelIndex index(int row, int field) const { return editor->model().index(row - 1, field); }
    void setCurrent(int row, int field) const { grid()->setCurrentIndex(index(row, field)); }
};

}  // namespace raduvaviri::testing
