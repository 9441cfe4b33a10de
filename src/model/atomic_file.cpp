#include "model/atomic_file.h"

#include <system_error>

#include "model/file_io.h"
#include "model/file_set.h"

namespace raduvaviri {

namespace fs = std::filesystem;

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() {
    if (written_) {
        std::error_code ec;
        fs::remove(temp_, ec);
    }
}

bool AtomicFile::write(std::string_view content, std::string& error) {
    if (written_) {
        std::error_code ec;
        fs::remove(temp_, ec);
        written_ = false;
    }
    file_io::WriteTarget where;
    if (!file_io::prepareTarget(target_, where, error)) return false;
    if (!file_io::linkLeadsToSameKind(target_, where, content, error)) return false;
    destination_ = where.destination;
    temp_ = file_io::temporaryName(destination_);
    std::string reason;
    if (!file_io::writeNewFile(temp_, content, where, reason)) {
        error = file_io::cannotWrite(target_, reason);
        return false;
    }
    written_ = true;
    return true;
}

bool AtomicFile::commit(std::string& error) {
    if (!written_) {
        error = file_io::cannotWrite(target_, "nothing was written");
        return false;
    }
    std::string reason;
    // After a failed rename written_ stays true, so commit() can be called again, and otherwise
    // the destructor removes the temporary file.
    if (!file_io::renameFile(temp_, destination_, reason)) {
        error = file_io::cannotWrite(target_, reason);
        return false;
    }
    // The temporary name no longer exists, so the destructor must leave it alone.
    written_ = false;
    // The new content is in place; a folder that cannot be synced only makes the rename less durable.
    (void)file_io::syncFolder(destination_.parent_path(), reason);
    return true;
}

bool writeFileAtomically(const fs::path& path, std::string_view content, std::string& error) {
    prepareFolderForSave(path.parent_path(), path.filename());
    AtomicFile file(path);
    return file.write(content, error) && file.commit(error);
}

}  // namespace raduvaviri
