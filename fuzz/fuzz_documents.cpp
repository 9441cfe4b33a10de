// The project documents as a project folder brings them: the general
// parameters and a frame table's pair, read from files, and a language file.
// A pair that loads saves as text that loads to the same table.
#include "fuzz_support.h"
#include "model/frame_table.h"
#include "model/general_parameters.h"
#include "texts/language.h"
#include "texts/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace raduvaviri;
    namespace fs = std::filesystem;
    if (size < 2) return 0;
    // The first byte chooses the kind, the second where the input splits into
    // the frame document and the info document.
    const std::string_view rest = fuzz::text(data + 2, size - 2);
    const fs::path folder = fuzz::scratch();
    switch (data[0] % 3) {
    case 0: {
        fuzz::writeFile(folder / "ParGen.xml", rest);
        GeneralParameters parameters;
        if (loadGeneralParameters(folder / "ParGen.xml", parameters).usable()) {
            (void)generalParametersDocumentText(parameters);
        }
        break;
    }
    case 1: {
        const std::size_t cut = rest.size() * data[1] / 255;
        const FrameTablePaths paths{folder / "ParGen.xml", folder / "frame.xml", folder / "info.xml"};
        fuzz::writeFile(paths.frame, rest.substr(0, cut));
        fuzz::writeFile(paths.info, rest.substr(cut));
        const FrameTableKind kind = data[1] % 2 ? FrameTableKind::Receive : FrameTableKind::Transmit;
        FrameTable table(kind);
        if (!Load_Frame_Table(table, kind, paths).usable()) break;
        const std::string frame = frameDocumentText(table);
        const std::string info = infoDocumentText(table);
        fuzz::writeFile(paths.frame, frame);
        fuzz::writeFile(paths.info, info);
        FrameTable again(kind);
        fuzz::require(Load_Frame_Table(again, kind, paths).usable(), "a saved pair loads");
        fuzz::require(frameDocumentText(again) == frame && infoDocumentText(again) == info,
                      "a saved pair loads to the same table");
        break;
    }
    default: {
        fuzz::writeFile(folder / "Fuzz.lng", rest);
        TextTable table;
        std::string version;
        (void)Load_Lang_File(table, folder / "Fuzz.lng", version);
        break;
    }
    }
    return 0;
}
