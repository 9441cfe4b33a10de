/*
 * Builds language files from real French, German, Italian and Polish texts and checks that
 * Load_Lang_File gives back the same UTF-8 whichever encoding the file was saved in. One set of
 * translations feeds both routes: languageFile() turns it into UTF-8 file bytes, and windows1252()
 * re-encodes those bytes for the languages that fit the code page. The files carry no byte-order
 * mark, so the loader has to tell the encodings apart from the bytes. A last test does the same
 * with a French file from the test data folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "language_test_support.h"
#include "texts/language.h"

namespace raduvaviri {
namespace {

using test::expectBuiltInExcept;
using test::TempFolder;

// A u8 literal has the element type char8_t in C++20, which std::string does not accept, so the
// bytes are copied one by one.
std::string utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// The Windows-1252 bytes of a UTF-8 text whose characters that code page
// holds: U+0000 to U+00FF as their byte, plus the few of 0x80 to 0x9F the
// translations below use.
std::string windows1252(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // Plain char may be signed, and then a byte such as 0xC3 would be negative and fail both
        // range tests below.
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = b;
        std::size_t length = 1;
        // The three-byte test comes first because such lead bytes also pass the test for 0xC0. E2
        // 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC, the euro sign. The input must be complete
        // UTF-8 with characters of at most three bytes, since neither the following bytes nor the
        // end of the text are checked.
        if (b >= 0xE0) {
            cp = ((b & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
            length = 3;
        } else if (b >= 0xC0) {
            // C3 A9 gives 0xC0 | 0x29 = 0xE9, which is also its Windows-1252 byte.
            cp = ((b & 0x1F) << 6) | (text[i + 1] & 0x3F);
            length = 2;
        }
        i += length;
        switch (cp) {
        case 0x20AC: out += '\x80'; break;  // euro sign
        case 0x0153: out += '\x9C'; break;  // oe ligature
        case 0x2019: out += '\x92'; break;  // right single quotation mark
        default:
            // This reports a character without a byte, such as U+0142, but does not stop the
            // conversion, so the output then holds a wrong byte next to the failure. A new
            // character from 0x80 to 0x9F of the code page needs its own case above.
            EXPECT_LT(cp, 0x100u) << "no Windows-1252 byte for U+" << std::hex << static_cast<unsigned>(cp);
            out += static_cast<char>(cp);
        }
    }
    return out;
}

struct Translation {
    const char* language;
    bool fitsWindows1252;  // Polish letters such as "ł" exist only in UTF-8 files
    // Table index to expected UTF-8 text; it is both what the file is written from and what the
    // table is compared with.
    std::map<int, std::string> texts;
};

// Some texts begin or end with a blank, such as 404 and 559, and need the pilcrow frame to survive
// loading. The French ones also hold U+2019, U+0153 and U+20AC, the characters that windows1252()
// maps by hand.
std::vector<Translation> translations() {
    return {
            {"Francais", true,
             {{15, utf8(u8"Nouvelle configuration")},
              {100, utf8(u8"Créer une nouvelle configuration")},
              {404, utf8(u8" Sélectionner l’appareil ")},
              {408, utf8(u8"Débit")},
              {559, utf8(u8"Êtes-vous sûr de vouloir supprimer la ligne numéro ")},
              {736, utf8(u8"Appareil introuvable ! Vérifiez le cœur du réseau, coût 0 €")}}},
            {"Deutsch", true,
             {{14, utf8(u8"Konfigurator schließen")},
              {16, utf8(u8"Konfiguration öffnen")},
              {404, utf8(u8" Gerät auswählen ")},
              {408, utf8(u8"Übertragungsrate")},
              {533, utf8(u8"Größe des CAN-Rahmens in Byte (1 bis 8)")}}},
            {"Italiano", true,
             {{16, utf8(u8"Apri configurazione")},
              {408, utf8(u8"Velocità")},
              {464, utf8(u8"Uscire senza salvare? È possibile perché le modifiche andranno perse")},
              {736, utf8(u8"Perché il dispositivo non è stato trovato?")}}},
            {"Polski", false,
             {{14, utf8(u8"Zamknij konfigurator")},
              {16, utf8(u8"Otwórz konfigurację")},
              {105, utf8(u8"Błąd! Nieprawidłowa nazwa projektu")},
              {408, utf8(u8"Prędkość transmisji")},
              {504, utf8(u8"Usuń wiersz")},
              {559, utf8(u8"Czy na pewno usunąć wiersz numer ")},
              {736, utf8(u8"Urządzenie nie znalezione! Żądanie źródła ścieżki")}}},
    };
}

// A language file as an editor saves it: a version line, a remark and the
// entries, each text framed by pilcrows so that its blanks stay.
std::string languageFile(const Translation& t, const std::string& pilcrow) {
    // The remark line must leave the table and the version unchanged. The caller passes the
    // pilcrow as bytes in the encoding of the texts, because the pieces are joined without
    // conversion.
    std::string file = "//VERSION " + std::string(t.language) + " 1.0\r\n// remark\r\n";
    for (const auto& [index, text] : t.texts) file += "STR" + std::to_string(index) + " =" + pilcrow + text + pilcrow + "\r\n";
    return file;
}

class TranslatedLanguageFiles : public ::testing::TestWithParam<Translation> {};

TEST_P(TranslatedLanguageFiles, Utf8WithoutMarkIsReadAsUtf8) {
    const Translation& t = GetParam();
    const TempFolder folder;
    TextTable table;
    std::string version = "NO VER.";
    ASSERT_TRUE(Load_Lang_File(table, folder.write("Test.lng", languageFile(t, utf8(u8"¶"))), version));
    expectBuiltInExcept(table, t.texts);
    EXPECT_EQ(version, std::string(t.language) + " 1.0");
}

// The language becomes part of the test name, where GoogleTest accepts only ASCII letters, digits
// and underscores, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedLanguageFiles, ::testing::ValuesIn(translations()),
                         [](const auto& info) { return std::string(info.param.language); });

TEST(TranslatedLanguageFile, Windows1252IsStillReadAsWindows1252) {
    for (const Translation& t : translations()) {
        if (!t.fitsWindows1252) continue;  // Windows-1252 has no bytes for these letters
        SCOPED_TRACE(t.language);
        const TempFolder folder;
        TextTable table;
        std::string version = "NO VER.";
        // The whole file is converted at once, so the UTF-8 pilcrow C2 B6 turns into the single
        // byte B6 together with the texts.
        ASSERT_TRUE(Load_Lang_File(table, folder.write("Test.lng", windows1252(languageFile(t, utf8(u8"¶")))), version));
        expectBuiltInExcept(table, t.texts);
    }
}

// The French file the screenshots are rendered with, saved by an editor as
// UTF-8 without a byte-order mark.
TEST(TranslatedLanguageFile, FrenchTestLanguageFile) {
    const std::filesystem::path file = std::filesystem::path(RADUVAVIRI_TEST_DATA) / "texts" / "Francais.lng";
    // Binary mode keeps the line ends and bytes as stored, so the checks below see what is on
    // disk.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also ends up here as empty bytes, which keeps a wrong data path
    // from looking like a decoding failure.
    ASSERT_FALSE(bytes.empty()) << file;
    ASSERT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF") << "the file must have no byte-order mark";
    // Together with the missing mark this ensures that the load below depends on recognizing UTF-8
    // by its bytes.
    ASSERT_TRUE(test::isValidUtf8(bytes));

    TextTable table;
    std::string version = "NO VER.";
    ASSERT_TRUE(Load_Lang_File(table, file, version));
    EXPECT_EQ(version, "FR test 1");
    EXPECT_EQ(table.text(100), utf8(u8"Créer une nouvelle configuration"));
    EXPECT_EQ(table.text(404), utf8(u8" Sélectionner l’appareil utilisé pour la conversion "));
    EXPECT_EQ(table.text(19), utf8(u8"Nouvelle version disponible. Cliquez ici pour en savoir plus"));
}

}  // namespace
}  // namespace raduvaviri
