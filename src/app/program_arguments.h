#pragma once

#include <string>
#include <vector>

namespace raduvaviri {

// The program's arguments in UTF-8, the program itself first. On Windows they
// come from the wide command line: the narrow one holds only what the code
// page can spell, so a folder named outside it would not be found.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace raduvaviri
