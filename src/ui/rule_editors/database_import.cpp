/*
 * Turns messages picked from a CAN database file into rules of the editor's table and remembers
 * the file's name and bytes for the later commit. run() reads the file, tries out the project
 * copy, shows the dialog and plans the rules; when one of these steps fails or is cancelled it
 * returns 0 with the table untouched. copies() works only from what run() remembered, so clear()
 * has to come before the first run() of a new opening.
 */
#include "ui/rule_editors/database_import.h"

#include "model/project_databases.h"
#include "ui/rule_editors/can_database.h"
#include "ui/rule_editors/can_import_dialog.h"
#include "ui/rule_editors/frame_table_model.h"
#include "ui/widgets/app_context.h"
#include "ui/widgets/qt_convert.h"

namespace fs = std::filesystem;

namespace raduvaviri {

DatabaseImport::DatabaseImport(AppContext& ctx, FrameTableModel& model, QWidget* editor)
    : ctx_(ctx), model_(model), editor_(editor) {}

int DatabaseImport::run(const fs::path& file) {
    const std::string fileName = pathText(file.filename());
    std::string bytes;
    const can::DbcReadResult read = can::readDbcFile(file, &bytes);
    if (!read.ok()) {
        ctx_.interaction.error(can::dbcReadErrorText(read.error, fileName, ctx_.texts));
        return 0;
    }
    // A name the project cannot keep is refused before the user chooses anything.
    if (const DatabaseCopy copy = prepareDatabaseCopy(ctx_.workspace.Project_Dir, file.filename(), bytes, ctx_.texts);
        !copy.ok) {
        ctx_.interaction.error(copy.error);
        return 0;
    }
    // The dialog holds a reference to this database and chosen points into its messages, so read
    // has to live until the plan is made.
    const can::DbcDatabase& database = *read.database;
    CanImportDialog dialog(database, model_.kind(), model_.table().context.MAX_Byte, ctx_.texts, toQ(fileName),
                           editor_);
    if (dialog.exec() != QDialog::Accepted) return 0;
    std::vector<const can::DbcMessage*> chosen;
    for (std::size_t i : dialog.chosenMessages()) chosen.push_back(&database.messages[i]);
    if (chosen.empty()) return 0;

    const can::DbcImportPlan plan = can::planDbcImport(model_.table(), chosen, dialog.start());
    if (!plan.ok()) {
        ctx_.interaction.error(can::dbcImportRefusalText(plan, model_.table(), ctx_.texts));
        return 0;
    }
    QList<FrameTableModel::CellValue> cells;
    for (const can::DbcImportedRule& rule : plan.rules) {
        // Field 0 is not written. Plan rows count from 1 and model rows from 0, so rule.row 5 goes
        // to model row 4.
        for (int f = 1; f <= model_.table().fieldCount(); ++f) {
            cells.push_back({model_.index(rule.row - 1, f), toQ(rule.fields[f]), Qt::EditRole});
        }
    }
    if (!model_.setCells(cells)) return 0;
    // The same name with other bytes counts as a new import, which copies() then prepares
    // separately.
    const bool known = std::any_of(imported_.begin(), imported_.end(),
                                   [&](const Imported& i) { return i.name == file.filename() && i.bytes == bytes; });
    if (!known) imported_.push_back({file.filename(), std::move(bytes)});
    return plan.rules.front().row;
}

// Entries added before a refusal stay in the vector.
bool DatabaseImport::copies(std::vector<FileSetEntry>& entries, std::string& error) const {
    for (const Imported& i : imported_) {
        DatabaseCopy copy = prepareDatabaseCopy(ctx_.workspace.Project_Dir, i.name, i.bytes, ctx_.texts);
        if (!copy.ok) {
            error = copy.error;
            return false;
        }
        if (copy.entry) entries.push_back(std::move(*copy.entry));
    }
    return true;
}

}  // namespace raduvaviri
