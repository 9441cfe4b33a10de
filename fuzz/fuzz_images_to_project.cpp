// Images read back into a project ("raduvaviri-cli diff" and the decoder to
// project path): the first 34816 bytes are bank2.bin, the rest, when there is
// any, bank.bin. Any bytes are read or refused with a reason naming the file;
// images that are read give documents that build them again byte for byte,
// and compare equal to themselves.
#include <memory>

#include "fuzz_support.h"
#include "image/image_builder.h"
#include "image/image_comparison.h"
#include "image/project_from_images.h"
#include "model/workspace.h"
#include "texts/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace raduvaviri;
    namespace fs = std::filesystem;
    const std::string_view input = fuzz::text(data, size);
    const std::size_t split = std::min<std::size_t>(size, static_cast<std::size_t>(Bank2_Size));
    const std::string_view bank2 = input.substr(0, split);
    const std::string_view bank = input.substr(split);
    const bool withBank = !bank.empty();

    static ImageProject* images = new ImageProject;
    std::string error;
    if (!readImageProject(bank2, "bank2.bin", withBank ? &bank : nullptr, "bank.bin", *images, error)) {
        fuzz::require(error.rfind("\"bank2.bin\": ", 0) == 0 || error.rfind("\"bank.bin\": ", 0) == 0,
                      "a refusal names the file");
        return 0;
    }
    fuzz::require(compareImageProjects(*images, *images).sameImages, "images compare equal to themselves");

    static const TextTable* texts = new TextTable;
    const ProjectFromImages project = projectFromImages(*images, *texts);
    const fs::path folder = fuzz::scratch() / "project";
    fs::create_directories(folder);
    Workspace ws;
    ws.Project_Dir = folder;
    Set_Files(ws);
    std::error_code ec;
    if (project.parGen) {
        fuzz::writeFile(ws.File_ParGen, *project.parGen);
    } else {
        fs::remove(ws.File_ParGen, ec);
    }
    fuzz::writeFile(ws.File_Receive_Frame, project.receiveFrame);
    fuzz::writeFile(ws.File_Receive_Info, project.receiveInfo);
    fuzz::writeFile(ws.File_Send_Frame, project.sendFrame);
    fuzz::writeFile(ws.File_Send_Info, project.sendInfo);

    static ImageBuilder* builder = new ImageBuilder;
    fuzz::require(buildImages(*builder, ws, error), "the documents of read images build");
    fuzz::require(builder->bank2().content() == bank2, "bank2.bin is built again byte for byte");
    fuzz::require(!withBank || builder->bank().content() == bank, "bank.bin is built again byte for byte");
    return 0;
}
