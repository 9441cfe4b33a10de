/*
 * Loads an ImageProject from a path that may be a project folder, a folder with images, or a
 * single image file. loadImageSource decides which it is and records that in the source, together
 * with reports of interrupted writes it recovered. Images on disk go through readImages; a project
 * folder is built in memory by buildProject. Both end in readImageProject, so built and stored
 * images pass the same checks and give comparable results.
 */
#include "image/image_source.h"

#include <memory>
#include <optional>
#include <system_error>

#include "image/image_builder.h"
#include "image/text_join.h"
#include "model/file_io.h"
#include "model/file_set.h"
#include "model/project_layout.h"
#include "model/project_store.h"
#include "model/workspace.h"
#include "texts/utf8_path.h"

namespace raduvaviri {

namespace fs = std::filesystem;

namespace {

// A path that is missing or cannot be examined gives false and no exception.
bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Takes bank.bin from the folder of bank2 and reads it only when it is there. A bank.bin that
// exists but cannot be read is an error, not a missing one.
bool readImages(const fs::path& bank2, ImageProject& out, std::string& error) {
    std::string bank2Bytes;
    if (!readImageFile(bank2, static_cast<std::uintmax_t>(Bank2_Size), bank2Bytes, error)) return false;
    const fs::path bank = bank2.parent_path() / Bank_Image_Name;
    std::optional<std::string> bankBytes;
    if (isFile(bank)) {
        bankBytes.emplace();
        if (!readImageFile(bank, static_cast<std::uintmax_t>(Bank_Max_Size), *bankBytes, error)) return false;
    }
    const std::string bank2Name = pathText(bank2);
    const std::string bankName = pathText(bank);
    const std::string_view bankView = bankBytes ? std::string_view(*bankBytes) : std::string_view();
    return readImageProject(bank2Bytes, bank2Name, bankBytes ? &bankView : nullptr, bankName, out, error);
}

bool buildProject(const fs::path& dir, ImageProject& out, ImageSource& source, std::string& error) {
    Workspace ws;
    ws.Project_Dir = dir;
    Set_Files(ws);
    // Interrupted writes are dealt with before the build reads the documents, and the reports are
    // kept even if the build then fails.
    source.recoveries = recoverProjectFolders(ws);
    auto builder = std::make_unique<ImageBuilder>();
    if (!buildImages(*builder, ws, error)) {
        error = join("\"", pathText(dir), "\": ", error);
        return false;
    }
    const std::string bank = std::string(builder->bank().content());
    // Refers to the copy in bank, which lives until readImageProject has returned.
    const std::string_view bankView = bank;
    // These images have no file of their own, so messages name the folder they were built from.
    const std::string built = join(" built from \"", pathText(dir), "\"");
    const std::string bank2Name = join(Bank2_Image_Name, built);
    const std::string bankName = join(Bank_Image_Name, built);
    return readImageProject(builder->bank2().content(), bank2Name, &bankView, bankName, out, error);
}

}  // namespace

bool readImageFile(const fs::path& path, std::uintmax_t limit, std::string& bytes, std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error = join("\"", pathText(path), "\" cannot be read: ", ec.message());
        return false;
    }
    // The size is checked before reading so that a huge file is never loaded. The limit itself is
    // allowed, and bytes is assigned only on success.
    if (size > limit) {
        error = join("\"", pathText(path), "\" is ", std::to_string(size), " bytes long; an image is at most ",
                     std::to_string(limit), " bytes");
        return false;
    }
    std::optional<std::string> read = file_io::readSmallFile(path, limit);
    if (!read) {
        error = join("\"", pathText(path), "\" cannot be read");
        return false;
    }
    bytes = std::move(*read);
    return true;
}

bool loadImageSource(const fs::path& path, ImageProject& out, ImageSource& source, std::string& error) {
    source = ImageSource{};
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        // bank2.bin directly in the folder makes it an image folder. Without it the folder is
        // taken as a project, and a failure is then reported by the build.
        if (!isFile(path / Bank2_Image_Name)) {
            source.kind = ImageSourceKind::ProjectFolder;
            return buildProject(path, out, source, error);
        }
        source.kind = ImageSourceKind::ImageFolder;
        // A pair of images being replaced is read once that is finished or undone.
        if (std::string report = recoverInterruptedCommit(path); !report.empty()) {
            source.recoveries.push_back(std::move(report));
        }
        return readImages(path / Bank2_Image_Name, out, error);
    }
    if (!isFile(path)) {
        error = join("\"", pathText(path), "\" is neither a folder nor a file");
        return false;
    }
    source.kind = ImageSourceKind::Bank2File;
    // A bare file name has an empty parent path, so the current folder is used for the recovery
    // and for finding the partner file.
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (std::string report = recoverInterruptedCommit(folder); !report.empty()) {
        source.recoveries.push_back(std::move(report));
    }
    // A bank.bin stands for the pair it belongs to.
    const fs::path bank2 = path.filename() == fs::path(Bank_Image_Name) ? folder / Bank2_Image_Name : path;
    // Needed chiefly when bank.bin was named: path itself was tested above, but its partner was
    // not. A file with any other name is read as a bank2.bin.
    if (!isFile(bank2)) {
        error = join("\"", pathText(bank2), "\" does not exist: bank.bin is compared only with its bank2.bin");
        return false;
    }
    return readImages(bank2, out, error);
}

}  // namespace raduvaviri
