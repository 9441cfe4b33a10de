/*
 * Runs a build from an open project to the two image files. The documents are opened once,
 * bank.bin and then bank2.bin are compiled into the builder's own buffers, and only when both
 * succeed are the buffers handed over for writing as one set. The buffers and records live on in
 * the builder, so each build resets or overwrites what the last one left.
 */
#include "image/image_builder.h"

#include <system_error>

#include "image/text_join.h"
#include "model/file_set.h"
#include "model/project_layout.h"
#include "model/workspace.h"
#include "texts/utf8_path.h"

namespace raduvaviri {

namespace fs = std::filesystem;

fs::path bankPath(const fs::path& projectDir) { return binFolder(projectDir) / Bank_Image_Name; }
fs::path bank2Path(const fs::path& projectDir) { return binFolder(projectDir) / Bank2_Image_Name; }

void ImageBuilder::Reset_General() { general_ = Image_General{}; }

void ImageBuilder::Clear_Compiled_Frames() { frames_.fill(Frame_Record{}); }

bool ImageBuilder::Build_Bank2(ProjectDocuments& documents, std::string& error) {
    // Both resets come before any reading, because general_ and frames_ still hold the results of
    // the previous build.
    Reset_General();
    Clear_Compiled_Frames();
    if (!Read_General(documents, error)) return false;
    if (!Read_Frame_Rules(documents, error)) return false;
    bank2_.length = 0;
    // The frames start at 0 and their returned end is where the general block goes. The length
    // stays 0 until both are in place.
    const int frames = Put_Frames(0);
    bank2_.length = Put_General(frames);
    return true;
}

bool ImageBuilder::Write_Images(const fs::path& projectDir, std::string& error) const {
    const fs::path bin = binFolder(projectDir);
    std::error_code ec;
    // The images are the program's output, not the user's documents: they are
    // never written through a link, which a received project could point
    // anywhere (bin at "..", bank.bin at a file of the user's).
    for (const fs::path& p : {bin, bankPath(projectDir), bank2Path(projectDir)}) {
        // symlink_status looks at the link itself, where status would follow it to its target. A
        // path that does not exist yet is not a link and passes.
        if (fs::is_symlink(fs::symlink_status(p, ec))) {
            error = join("The images were not written: \"", pathText(p),
                         "\" is a symbolic link; the images go only into the project's own bin folder");
            return false;
        }
    }
    (void)recoverInterruptedCommit(bin);
    if (!fs::is_directory(bin, ec)) {
        fs::create_directory(bin, ec);
        // The second test covers a call that reports no error and still leaves no directory; ec
        // then has no message, so a fixed text is used.
        if (ec || !fs::is_directory(bin)) {
            error = join("Cannot create the folder \"", pathText(bin), "\": ",
                         ec ? ec.message() : std::string("a file of that name is in the way"));
            return false;
        }
    }
    // The updater sends both images to the device: they come from one build or
    // the earlier build's pair stays.
    const FileSetEntry images[] = {{bankPath(projectDir), std::string(bank_.content())},
                                   {bank2Path(projectDir), std::string(bank2_.content())}};
    return commitFileSet(images, error);
}

bool buildImages(ImageBuilder& builder, const Workspace& ws, std::string& error) {
    if (!ws.projectOpen()) {
        error = "The images were not built: no project is open";
        return false;
    }
    ProjectDocuments& documents = builder.documents();
    documents.open(ws);
    std::string reason;
    // The && skips bank2.bin when bank.bin fails, so reason holds the first failure. The documents
    // are closed on success and on failure alike, before the result is looked at.
    const bool built = builder.Build_Bank(documents, reason) && builder.Build_Bank2(documents, reason);
    documents.close();
    if (!built) {
        error = join("The images were not built: ", reason);
        return false;
    }
    return true;
}

bool buildAndWriteImages(ImageBuilder& builder, const Workspace& ws, std::string& error) {
    // A failed build returns before Write_Images, so the files in the bin folder are not touched.
    if (!buildImages(builder, ws, error)) return false;
    std::string reason;
    if (!builder.Write_Images(ws.Project_Dir, reason)) {
        error = join("The images were not written: ", reason);
        return false;
    }
    return true;
}

}  // namespace raduvaviri
