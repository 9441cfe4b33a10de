// The translations the program ships: complete, tied to their locale, and
// with the blanks at the ends of every text that the program joins to others.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "texts/language.h"
#include "texts/language_folder.h"
#include "texts/language_locale.h"
#include "texts/text_table.h"

#ifdef RADUVAVIRI_TRANSLATIONS_DIR

namespace raduvaviri {
namespace {

const std::filesystem::path Translations = RADUVAVIRI_TRANSLATIONS_DIR;

// Testing for empty first matters, since front() on an empty string is undefined; an empty text
// counts as having no blank.
bool startsBlank(const std::string& s) { return !s.empty() && s.front() == ' '; }
bool endsBlank(const std::string& s) { return !s.empty() && s.back() == ' '; }

class ShippedTranslation : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedTranslation, GivesEveryTextWithItsBlanks) {
    const std::filesystem::path file = Translations / (GetParam() + ".lng");
    TextTable table;
    // A single blank marks an entry as not yet given, because loading replaces only the entries
    // found in the file. Init_Language would not do here: it puts built-in texts in the gaps and
    // would hide a missing translation.
    for (int i = 0; i < table.size(); ++i) table.setText(i, " ");
    std::string version;
    ASSERT_TRUE(Load_Lang_File(table, file, version));
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(table.locale(), knownLanguageLocale(GetParam())) << "its //LOCALE line and its name disagree";
    // Needed beside the comparison above, which would also hold if both locales were empty.
    EXPECT_FALSE(table.locale().empty());
    for (int i = 0; i < table.size(); ++i) {
        const std::string& english = builtInText(i);
        const std::string& text = table.text(i);
        // A built-in text of one blank stands for a number the program has no text for, so the
        // file must leave the marker in place.
        if (english == " ") {
            EXPECT_EQ(text, " ") << "STR" << i << " is not a text of the program";
            continue;
        }
        EXPECT_NE(text, " ") << "STR" << i << " is missing";
        // Only the presence of a blank at each end is compared, not how many there are.
        EXPECT_EQ(startsBlank(text), startsBlank(english)) << "STR" << i << ": \"" << text << "\"";
        EXPECT_EQ(endsBlank(text), endsBlank(english)) << "STR" << i << ": \"" << text << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTranslation,
                         ::testing::Values("Deutsch", "Espanol", "Francais", "Italiano", "Polski"),
                         [](const auto& info) { return info.param; });

// Every file in the folder is one of those above.
TEST(ShippedTranslations, AreTheFiveLanguages) {
    // The list is in the order listLanguages returns. A new file must be added both here and to
    // the values above, or it is never checked for completeness.
    EXPECT_EQ(listLanguages(Translations),
              (std::vector<std::string>{"Deutsch.lng", "Espanol.lng", "Francais.lng", "Italiano.lng", "Polski.lng"}));
}

}  // namespace
}  // namespace raduvaviri

#endif
