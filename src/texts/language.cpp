#include "texts/language.h"

namespace raduvaviri {

// Placeholder until the language file reader lands.
bool Load_Lang_File(TextTable&, const std::filesystem::path&, std::string&) { return false; }

void Init_Language(TextTable& table, const std::filesystem::path& languageDir, std::string& language,
                   std::string& version) {
    table.Fill_Default_Texts();
    version = "NO VER.";
    std::error_code ec;
    if (std::filesystem::exists(languageDir / (language + ".lng"), ec)) {
        Load_Lang_File(table, languageDir / (language + ".lng"), version);
        return;
    }
    language = "English";
    if (std::filesystem::exists(languageDir / "English.lng", ec)) Load_Lang_File(table, languageDir / "English.lng", version);
}

}  // namespace raduvaviri
