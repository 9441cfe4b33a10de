#pragma once

// raduvaviri-cli import-dbc: messages of a CAN database as rules of a table.

#include <optional>
#include <string>
#include <vector>

#include "model/frame_layout.h"

namespace raduvaviri {

struct Workspace;

struct ImportDbcRequest {
    std::string database;  // FILE.dbc
    FrameTableKind kind = FrameTableKind::Receive;
    std::string node;                  // --node: the converter's node, or empty
    std::optional<std::string> start;  // --at POSITION, as typed
    std::vector<std::string> messages;  // names or identifiers
};

// Imports the messages into the open project's table and copies the database
// into its Databases folder, in one commit: 0 when written, 1 with the reasons
// on stderr and nothing written, 2 for an --at or --node that names nothing.
int importDbc(const Workspace& ws, const ImportDbcRequest& request);

}  // namespace raduvaviri
