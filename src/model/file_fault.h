#pragma once

#include <filesystem>
#include <functional>

namespace raduvaviri {

// The steps of replacing a file that can go wrong on a real disk.
enum class FileStep { Write, Flush, Sync, Rename };

// Asked before each step of the file writers (the content of a temporary file,
// its flush and fsync, a folder's fsync, every rename): 0 lets the step happen,
// an errno value makes it fail with that reason. path is the file or folder the
// step acts on; to is the new name of a rename, empty otherwise. Tests set a
// hook to fail or cut short a save at a chosen step; the program never does.
using FileFaultHook = std::function<int(FileStep step, const std::filesystem::path& path,
                                        const std::filesystem::path& to)>;

// Installs the hook; an empty one removes it.
void setFileFaultHook(FileFaultHook hook);

// The hook's answer for a step, 0 when no hook is installed.
int fileFault(FileStep step, const std::filesystem::path& path, const std::filesystem::path& to = {});

const char* fileStepName(FileStep step);

}  // namespace raduvaviri
