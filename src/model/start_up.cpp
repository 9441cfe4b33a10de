/*
 * Runs the start sequence, in which later steps use what earlier ones stored in the workspace:
 * folders, settings, texts, project.
 */
#include "model/start_up.h"

#include "model/product.h"
#include "texts/language.h"
#include "texts/text_table.h"

namespace raduvaviri {

void startUp(Workspace& ws, TextTable& texts, const WorkspaceFolders& folders) {
    setUpFolders(ws, folders);
    readSettings(ws);
    ws.Window_Title = std::string(Window_Title_Text);
    Init_Language(texts, languageFolders(ws), ws.language, ws.Language_Version);
    // Needs Projects_Dir and projectname from above; Set_Files must follow, as it derives the
    // document paths from Project_Dir.
    reopenLastProject(ws);
    Set_Files(ws);
}

void startUp(Workspace& ws, TextTable& texts, const std::filesystem::path& programDir) {
    startUp(ws, texts, portableFolders(programDir));
}

}  // namespace raduvaviri
