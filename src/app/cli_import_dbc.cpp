#include "cli_import_dbc.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "can/dbc_import.h"
#include "can/dbc_reader.h"
#include "model/frame_table.h"
#include "model/integer.h"
#include "model/project_databases.h"
#include "model/workspace.h"
#include "texts/text_table.h"
#include "texts/utf8_path.h"

namespace fs = std::filesystem;

namespace raduvaviri {

namespace {

bool hasNode(const can::DbcDatabase& db, const std::string& node) {
    return std::any_of(db.nodes.begin(), db.nodes.end(), [&](const can::DbcNode& n) { return n.name == node; });
}

}  // namespace

int importDbc(const Workspace& ws, const ImportDbcRequest& request) {
    const TextTable texts;
    const fs::path file = pathFromUtf8(request.database);
    std::optional<int> start;
    if (request.start) {
        const auto position = parseInteger(*request.start);
        if (!position || *position < 0) {
            std::cerr << "raduvaviri-cli: --at takes a DeviceNet position, not \"" << *request.start << "\"\n";
            return 2;
        }
        start = *position;
    }
    std::string bytes;
    const can::DbcReadResult read = can::readDbcFile(file, &bytes);
    if (!read.ok()) {
        std::cerr << can::dbcReadErrorText(read.error, pathText(file.filename()), texts) << "\n";
        return 1;
    }
    const can::DbcDatabase& db = *read.database;
    if (!request.node.empty() && !hasNode(db, request.node)) {
        std::cerr << "raduvaviri-cli: " << pathText(file.filename()) << " has no node \"" << request.node << "\"\n";
        return 2;
    }
    std::vector<const can::DbcMessage*> chosen;
    bool unknown = false;
    for (const std::string& name : request.messages) {
        const can::DbcMessage* m = can::findDbcMessage(db, name);
        if (!m) {
            std::cerr << "raduvaviri-cli: " << pathText(file.filename()) << " has no message \"" << name << "\"\n";
            unknown = true;
        } else if (std::find(chosen.begin(), chosen.end(), m) == chosen.end()) {
            chosen.push_back(m);
        }
    }
    if (unknown) return 1;
    if (request.messages.empty()) {
        // With the converter's node alone: the messages its table naturally takes.
        const std::vector<bool> natural = can::naturalImportChoice(db, request.kind, request.node);
        for (std::size_t i = 0; i < natural.size(); ++i) {
            if (natural[i]) chosen.push_back(&db.messages[i]);
        }
    }

    auto table = std::make_unique<FrameTable>(request.kind);
    const FrameTablePaths paths = frameTablePaths(ws, request.kind);
    if (const LoadResult loaded = Load_Frame_Table(*table, request.kind, paths); !loaded.usable()) {
        std::cerr << loaded.message << "\n";
        return 1;
    }
    if (table->holdsFewerRowsThanDocument()) {
        std::cerr << pathText(paths.frame.filename()) << ": the document holds " << table->documentRows
                  << " rows and a table holds " << Frame_Table_Rows << "; saving it would drop the rows beyond them\n";
        return 1;
    }
    const can::DbcImportPlan plan = can::planDbcImport(*table, chosen, start);
    if (!plan.ok()) {
        std::cerr << can::dbcImportRefusalText(plan, *table, texts) << "\n";
        return 1;
    }
    const DatabaseCopy copy = prepareDatabaseCopy(ws.Project_Dir, file.filename(), std::move(bytes), texts);
    if (!copy.ok) {
        std::cerr << copy.error << "\n";
        return 1;
    }
    can::applyDbcImport(*table, plan);
    std::string error;
    std::vector<FileSetEntry> alongside;
    if (copy.entry) alongside.push_back(*copy.entry);
    if (!Save_Frame_Table(*table, paths, alongside, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    const int byte1 = byteField(request.kind, 1);
    for (const can::DbcImportedRule& rule : plan.rules) {
        std::cout << pathText(paths.frame.filename()) << ": row " << rule.row << ": " << rule.name << " ("
                  << rule.fields[RuleField::CobID] << "), " << rule.fields[RuleField::Dimension] << " bytes from position "
                  << rule.fields[byte1] << "\n";
    }
    return 0;
}

}  // namespace raduvaviri
