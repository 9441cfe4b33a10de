/*
 * Loads and analyses the receive table, then the transmit table, so both lists share one index,
 * and adds the project's databases.
 */
#include "can/project_rules.h"

#include "model/load_result.h"
#include "model/workspace.h"

namespace raduvaviri::can {

bool loadProjectRules(const Workspace& ws, const TextTable& texts, ProjectRules& rules,
                      std::vector<DocumentFailure>& failures) {
    for (FrameTableKind kind : {FrameTableKind::Receive, FrameTableKind::Transmit}) {
        auto table = std::make_unique<FrameTable>(kind);
        const LoadResult loaded = Load_Frame_Table(*table, kind, frameTablePaths(ws, kind));
        if (!loaded.usable()) failures.push_back({frameDocumentName(kind), loaded.message});
        // Before the move below, which leaves table null; the FrameTable itself keeps its address.
        rules.analyses.emplace_back(*table, texts);
        rules.tables.push_back(std::move(table));
    }
    rules.databases = loadProjectDatabases(ws.Project_Dir);
    // The caller passes failures in empty, as earlier entries would also give false.
    return failures.empty();
}

}  // namespace raduvaviri::can
