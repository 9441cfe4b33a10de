#include "model/file_set.h"

#include <memory>
#include <vector>

#include "model/atomic_file.h"

namespace raduvaviri {

// Provisional: every file written before any is renamed; no journal yet.
bool commitFileSet(std::span<const FileSetEntry> files, std::string& error) {
    std::vector<std::unique_ptr<AtomicFile>> pending;
    for (const FileSetEntry& f : files) {
        pending.push_back(std::make_unique<AtomicFile>(f.target));
        if (!pending.back()->write(f.content, error)) return false;
    }
    for (auto& p : pending) {
        if (!p->commit(error)) return false;
    }
    return true;
}

void recoverInterruptedCommit(const std::filesystem::path&) {}

}  // namespace raduvaviri
