// A commit journal as a received project folder may hold it: recovery acts
// only on files of the journal's own folder, so files beside that folder stay
// as they were, whatever the journal says.
#include "fuzz_support.h"
#include "model/file_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace raduvaviri;
    namespace fs = std::filesystem;
    const fs::path root = fuzz::scratch() / "journal";
    const fs::path project = root / "project";
    const fs::path outside = root / "home";
    fs::remove_all(root);
    fs::create_directories(project);
    fs::create_directories(outside);
    // Files a journal could name from outside its folder: empty, of public
    // content, and one with a backup beside it.
    const std::pair<const char*, const char*> victims[] = {
        {"victim", ""}, {".profile", "public text"}, {"notes.bak-1-2", "x"}, {"notes.raduvaviri-bak-0000000000000001", "x"}};
    for (const auto& [name, content] : victims) fuzz::writeFile(outside / name, content);
    fuzz::writeFile(project / "ParGen.xml", "<ParGen/>");
    fuzz::writeFile(commitJournalPath(project), fuzz::text(data, size));
    (void)recoverInterruptedCommit(project);
    for (const auto& [name, content] : victims) {
        fuzz::require(fs::exists(outside / name) && fuzz::readFile(outside / name) == content,
                      "recovery leaves files outside its folder alone");
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(outside)) ++files;
    fuzz::require(files == std::size(victims), "recovery writes nothing outside its folder");
    return 0;
}
