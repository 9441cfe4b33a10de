#include "model/start_up.h"

#include "model/product.h"
#include "texts/language.h"
#include "texts/text_table.h"

namespace raduvaviri {

void startUp(Workspace& ws, TextTable& texts, const std::filesystem::path& programDir) {
    setUpFolders(ws, programDir);
    readSettings(ws);
    ws.Window_Title = std::string(Window_Title_Text);
    Init_Language(texts, ws.Language_Dir, ws.language, ws.Language_Version);
    reopenLastProject(ws);
    Set_Files(ws);
}

}  // namespace raduvaviri
