#pragma once

// Both rule tables of a project as its documents hold them, analysed, beside
// the project's CAN databases: what the tag list and the converter's own
// database are made from.
#include <memory>
#include <vector>

#include "can/project_databases.h"
#include "model/document_check.h"
#include "model/frame_analysis.h"
#include "model/frame_table.h"

namespace raduvaviri {
struct Workspace;
class TextTable;
}  // namespace raduvaviri

namespace raduvaviri::can {

struct ProjectRules {
    std::vector<std::unique_ptr<FrameTable>> tables;  // receive, transmit
    std::vector<FrameAnalysis> analyses;              // of each table
    ProjectDatabases databases;
};

// Loads both tables as the editors load them, and the project's databases;
// false with each document that cannot be read in failures (the tables are
// there all the same, as far as they could be read).
bool loadProjectRules(const Workspace& ws, const TextTable& texts, ProjectRules& rules,
                      std::vector<DocumentFailure>& failures);

}  // namespace raduvaviri::can
