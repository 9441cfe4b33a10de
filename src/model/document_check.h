#pragma once

#include <optional>
#include <string>

#include "model/frame_table.h"
#include "model/general_parameters.h"
#include "model/workspace.h"

namespace raduvaviri {

class TextTable;

// A project document its dialog's OK refuses: the document's file name and
// the message the dialog gives.
struct DocumentFailure {
    std::string document;
    std::string message;
};

// Loads ParGen.xml as the communication settings dialog does and checks it as
// its OK does; the failure when it cannot be read or is refused.
std::optional<DocumentFailure> loadAndCheckGeneral(const Workspace& ws, const TextTable& texts,
                                                   GeneralParameters& parameters);

enum class RowLimit {
    Ignore,  // as the editor opens it: the rows beyond the table are not looked at
    Refuse,  // as a save would write it: a document holding more rows than the table fails
};

// Loads a rule table as its editor does and checks it as its OK does; the
// failure when it cannot be read or is refused.
std::optional<DocumentFailure> loadAndCheckTable(const Workspace& ws, FrameTableKind kind, const TextTable& texts,
                                                 RowLimit limit, FrameTable& table);

// The file name of a rule table's frame document.
const char* frameDocumentName(FrameTableKind kind);

}  // namespace raduvaviri
