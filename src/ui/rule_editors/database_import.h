#pragma once

// DatabaseImport: an editor's "Import from CAN database...".

#include <filesystem>
#include <string>
#include <vector>

#include "model/file_set.h"

class QWidget;

namespace raduvaviri {

struct AppContext;
class FrameTableModel;

// Reads a CAN database, lets the user choose its messages (CanImportDialog)
// and makes them rules of the editor's table as one undo step; keeps the
// databases imported during an opening, whose copies OK commits with the
// table. Every refusal is one error box and changes nothing.
class DatabaseImport {
public:
    DatabaseImport(AppContext& ctx, FrameTableModel& model, QWidget* editor);

    // The import of a database file: the grid row of the first new rule, 0
    // when nothing was imported (refused, cancelled or nothing chosen).
    int run(const std::filesystem::path& file);

    // A new opening: no database imported yet.
    void clear() { imported_.clear(); }
    bool empty() const { return imported_.empty(); }

    // The copies of this opening's databases for the commit of OK (those the
    // project holds already left out); false with the reason when one is refused.
    bool copies(std::vector<FileSetEntry>& entries, std::string& error) const;

private:
    struct Imported {
        std::filesystem::path name;
        std::string bytes;
    };

    AppContext& ctx_;
    FrameTableModel& model_;
    QWidget* editor_;
    std::vector<Imported> imported_;
};

}  // namespace raduvaviri
