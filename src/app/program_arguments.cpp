/*
 * Gives the arguments as UTF-8 strings: on Windows by splitting the wide command line, elsewhere
 * by copying argv.
 */
#include "program_arguments.h"

#include "texts/utf8_path.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace raduvaviri {

std::vector<std::string> programArguments(int argc, char** argv) {
#ifdef _WIN32
    int count = 0;
    // If the split fails, control falls through to the narrow argv below.
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        std::vector<std::string> arguments;
        for (int i = 0; i < count; ++i) arguments.push_back(pathText(std::filesystem::path(wide[i])));
        LocalFree(wide);
        return arguments;
    }
#endif
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace raduvaviri
