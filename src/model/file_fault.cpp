/*
 * Holds one process-wide hook in a function-local static, built on first use and empty until one
 * is installed, so a step asked about without a hook gets 0; nothing here locks the hook against
 * concurrent replacement.
 */
#include "model/file_fault.h"

#include <utility>

namespace raduvaviri {

namespace {

FileFaultHook& hook() {
    static FileFaultHook installed;
    return installed;
}

}  // namespace

void setFileFaultHook(FileFaultHook h) { hook() = std::move(h); }

int fileFault(FileStep step, const std::filesystem::path& path, const std::filesystem::path& to) {
    const FileFaultHook& h = hook();
    return h ? h(step, path, to) : 0;
}

const char* fileStepName(FileStep step) {
    switch (step) {
        case FileStep::Write: return "write";
        case FileStep::Flush: return "flush";
        case FileStep::Sync: return "sync";
        case FileStep::Rename: return "rename";
    }
    return "?";
}

}  // namespace raduvaviri
