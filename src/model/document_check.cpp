#include "model/document_check.h"

#include "model/check_result.h"
#include "model/load_result.h"
#include "model/project_layout.h"

namespace raduvaviri {

const char* frameDocumentName(FrameTableKind kind) {
    return kind == FrameTableKind::Receive ? Receive_Frame_Document_Name.data() : Send_Frame_Document_Name.data();
}

std::optional<DocumentFailure> loadAndCheckGeneral(const Workspace& ws, const TextTable& texts,
                                                   GeneralParameters& parameters) {
    const LoadResult loaded = loadGeneralParameters(ws.File_ParGen, parameters);
    if (!loaded.usable()) return DocumentFailure{std::string(ParGen_Document_Name), loaded.message};
    if (const CheckResult result = Controllo_Dati(parameters, texts); !result.ok) {
        return DocumentFailure{std::string(ParGen_Document_Name), result.message};
    }
    return std::nullopt;
}

std::optional<DocumentFailure> loadAndCheckTable(const Workspace& ws, FrameTableKind kind, const TextTable& texts,
                                                 RowLimit limit, FrameTable& table) {
    const LoadResult loaded = Load_Frame_Table(table, kind, frameTablePaths(ws, kind));
    if (!loaded.usable()) return DocumentFailure{frameDocumentName(kind), loaded.message};
    if (limit == RowLimit::Refuse && table.holdsFewerRowsThanDocument()) {
        return DocumentFailure{frameDocumentName(kind),
                               "the document holds " + std::to_string(table.documentRows) + " rows and a table holds " +
                                   std::to_string(Frame_Table_Rows) + "; saving it would drop the rows beyond them"};
    }
    if (const CheckResult result = Controllo_dati(table, texts); !result.ok) {
        return DocumentFailure{frameDocumentName(kind), result.message};
    }
    return std::nullopt;
}

}  // namespace raduvaviri
