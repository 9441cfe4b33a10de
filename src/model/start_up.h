#pragma once

#include <filesystem>

#include "model/workspace.h"

namespace raduvaviri {

class TextTable;

// Everything the program does at start before its window shows: the
// workspace's folders (created when missing), the settings, the window
// title, the interface texts in the set language, and the last project opened
// again when it still may be.
void startUp(Workspace& ws, TextTable& texts, const WorkspaceFolders& folders);
// The same for a portable program folder.
void startUp(Workspace& ws, TextTable& texts, const std::filesystem::path& programDir);

}  // namespace raduvaviri
