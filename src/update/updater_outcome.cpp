#include "update/updater_outcome.h"

#include "texts/text_table.h"

namespace raduvaviri {

int updaterExitText(int exitCode) {
    for (const UpdaterExitMeaning& meaning : Updater_Exit_Meanings) {
        if (exitCodeOf(meaning.code) == exitCode) return meaning.text;
    }
    return Other_Exit_Text;
}

std::string_view updaterExitName(int exitCode) { return builtInText(updaterExitText(exitCode)); }

}  // namespace raduvaviri
