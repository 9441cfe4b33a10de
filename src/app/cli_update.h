#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/workspace.h"

namespace raduvaviri {

// What raduvaviri-cli update is asked to do beside the project.
struct BatchUpdateRequest {
    std::vector<std::string> targets;   // TARGET and @FILE operands
    std::optional<std::string> steps;   // --steps FW,FR,PW,PR
    std::optional<std::string> firmware;  // --firmware FILE
    std::optional<std::string> jobs;      // --jobs N
    std::optional<std::string> report;    // --report FILE.json
    std::optional<std::string> answerTimeoutMs;  // --answer-timeout-ms N
};

// Builds the project's images as build does, then updates every target with
// them (and the firmware), several at once; a line per device as it ends and
// the table at the end on stdout, the report written when asked. 0 when every
// device succeeded, 1 when one failed or nothing could be sent, 2 for wrong
// arguments.
int updateDevices(const Workspace& ws, const BatchUpdateRequest& request);

}  // namespace raduvaviri
