#pragma once

#include <string>
#include <string_view>

namespace raduvaviri {

// A language file may name its locale in a line "//LOCALE <locale>" (any case,
// the first such line counts); older readers take it for a remark. A file
// without one is tied to a locale by its language name, from a table of the
// names languages are known by ("Francais", "Français", "French" give "fr"),
// so that language files written before the line existed still find their
// translations.

// The locale a "//LOCALE" line gives when it is well-formed: two or three
// lower-case letters, optionally "_" and two upper-case letters or digits
// ("fr", "pt_BR", "es_419" is not one). Empty for anything else, so that the
// value can never name anything but a locale.
std::string localeFromMark(std::string_view value);

// The locale of a language known by its name (letter case and the accents of
// the table's names ignored); empty for a name the table does not know.
std::string knownLanguageLocale(std::string_view languageName);

}  // namespace raduvaviri
