#include "texts/language_locale.h"

#include <utility>

namespace raduvaviri {

namespace {

bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpperOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The name folded for the table: ASCII letters in lower case, the accented
// letters of the table's own names (UTF-8) as their base letter.
std::string folded(std::string_view name) {
    static constexpr std::pair<std::string_view, char> Accents[] = {
        {"\xC3\xA7", 'c'}, {"\xC3\x87", 'c'},  // ç Ç
        {"\xC3\xB1", 'n'}, {"\xC3\x91", 'n'},  // ñ Ñ
        {"\xC3\xAA", 'e'}, {"\xC3\xA9", 'e'},  // ê é
        {"\xC3\xB4", 'o'}, {"\xC3\xB3", 'o'},  // ô ó
        {"\xC3\xA8", 'e'}, {"\xC3\xA1", 'a'},  // è á
        {"\xC4\x8D", 'c'}, {"\xC3\xAD", 'i'},  // č í
        {"\xC5\xA1", 's'}, {"\xC3\xBC", 'u'},  // š ü
        {"\xC3\xA0", 'a'},                     // à
    };
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        bool replaced = false;
        for (const auto& [accent, base] : Accents) {
            if (name.substr(i).starts_with(accent)) {
                out += base;
                i += accent.size();
                replaced = true;
                break;
            }
        }
        if (replaced) continue;
        const char c = name[i++];
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

struct KnownName {
    std::string_view name;  // folded
    std::string_view locale;
};

// The languages whose toolkit translations Debian ships, by the names a
// language file is likely to carry: the language's own name, its English name.
constexpr KnownName Known_Names[] = {
    {"english", "en"},     {"francais", "fr"},    {"french", "fr"},      {"deutsch", "de"},
    {"german", "de"},      {"italiano", "it"},    {"italian", "it"},     {"espanol", "es"},
    {"spanish", "es"},     {"castellano", "es"},  {"polski", "pl"},      {"polish", "pl"},
    {"nederlands", "nl"},  {"dutch", "nl"},       {"portugues", "pt_BR"}, {"portuguese", "pt_BR"},
    {"cestina", "cs"},     {"czech", "cs"},       {"dansk", "da"},       {"danish", "da"},
    {"suomi", "fi"},       {"finnish", "fi"},     {"magyar", "hu"},      {"hungarian", "hu"},
    {"slovencina", "sk"},  {"slovak", "sk"},      {"turkce", "tr"},      {"turkish", "tr"},
    {"catala", "ca"},      {"catalan", "ca"},
};

}  // namespace

std::string localeFromMark(std::string_view value) {
    std::size_t letters = 0;
    while (letters < value.size() && isLower(value[letters])) ++letters;
    if (letters < 2 || letters > 3) return {};
    if (letters == value.size()) return std::string(value);
    if (value.size() != letters + 3 || value[letters] != '_' || !isUpperOrDigit(value[letters + 1]) ||
        !isUpperOrDigit(value[letters + 2]))
        return {};
    return std::string(value);
}

std::string knownLanguageLocale(std::string_view languageName) {
    const std::string name = folded(languageName);
    for (const KnownName& known : Known_Names) {
        if (known.name == name) return std::string(known.locale);
    }
    return {};
}

}  // namespace raduvaviri
