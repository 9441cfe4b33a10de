#pragma once

#include <optional>
#include <string>
#include <vector>

#include "image/image_project.h"

namespace raduvaviri {

class TextTable;

// The documents of a project that builds the images an ImageProject was read
// from, byte for byte, as the program writes them, and what the images do not
// hold: plain sentences the caller can show.
struct ProjectFromImages {
    std::optional<std::string> parGen;  // nothing: the project had no ParGen.xml
    std::string receiveFrame;
    std::string receiveInfo;
    std::string sendFrame;
    std::string sendInfo;
    std::vector<std::string> notes;
};

// The documents of the images. Values the images do not hold take the
// defaults of the documents (an empty Mnemonic, every rule enabled, numbers in
// decimal) and are named in the notes, in the words of the table given.
ProjectFromImages projectFromImages(const ImageProject& images, const TextTable& texts);

// Reads bank2.bin (and bank.bin when given) and gives its project; false with
// readImageProject's message when the images are refused.
bool decodeProject(std::string_view bank2, std::string_view bank2Name, const std::string_view* bank,
                   std::string_view bankName, const TextTable& texts, ProjectFromImages& out, std::string& error);

}  // namespace raduvaviri
